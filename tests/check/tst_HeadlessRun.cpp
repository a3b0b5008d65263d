// The full check run end to end: the program started headless against the portal simulator
// with the real browser, and against the API simulator, a real database and a real data
// folder.
#include "ApiSimulator.h"
#include "FileSystemLimits.h"
#include "PortalSimulator.h"
#include "SmtpServer.h"
#include "TestSupport.h"

#include "notice/NoticeOutbox.h"
#include "platform/CodePage1250.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"
#include "portal/PortalCredentials.h"
#include "portal/TBrowser_Form.h"
#include "store/Schema.h"
#include "store/SqliteConnection.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace veritam;
using namespace veritam::test;

namespace {

QJsonObject world(const char* owner = "Novák Jan") {
    QJsonObject s = QJsonDocument::fromJson(R"({
      "loginStep": true,
      "territories": [{"code": 602582, "name": "Benice"}, {"code": 774871, "name": "Ústí nad Labem"}],
      "municipalities": [{"code": 554782, "name": "Praha", "parts": [{"code": 1520, "name": "Běchovice"}]}],
      "objects": [
        {"id": "pkn", "kind": "parcel", "territory": 602582, "numbering": 2, "number": "345", "subdivision": "6",
         "area": "1254", "owners": [["OWNER", "1/1"]]},
        {"id": "st", "kind": "parcel", "territory": 602582, "numbering": 1, "number": "12", "area": "187",
         "owners": [["Obec Benice", ""]]},
        {"id": "pze", "kind": "parcel", "territory": 774871, "type": "PZE", "source": "6", "numbering": 2,
         "number": "1021", "area": "5310", "owners": [["Obec", ""]]},
        {"id": "broken", "kind": "parcel", "territory": 602582, "numbering": 2, "number": "902", "fault": "http500"},
        {"id": "b", "kind": "building", "municipality": 554782, "part": 1520, "buildingType": 1, "building": "45",
         "owners": [["Novák Jan", ""]]},
        {"id": "u", "kind": "unit", "municipality": 554782, "part": 1520, "buildingType": 1, "building": "1200",
         "unit": "14", "share": "6543/120000", "owners": [["Dvořák Tomáš", ""]]}
      ]})")
                        .object();
    QJsonArray objects = s[QStringLiteral("objects")].toArray();
    QJsonObject first = objects[0].toObject();
    first[QStringLiteral("owners")] =
        QJsonArray{QJsonArray{QString::fromUtf8(owner), QStringLiteral("1/1")}};
    objects[0] = first;
    s[QStringLiteral("objects")] = objects;
    return s;
}

using Run = ProgramRun;

/// Watched parcels, each given as its values of uzemi, typ_parcely, puvod_parcely,
/// druh_cislovani, cislo_1, cislo_2, nazev and kontrolovat in SQL form.
void insertParcels(OpenedStore& s, const QStringList& rows) {
    for (const QString& values : rows)
        s.exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, puvod_parcely, "
                              "druh_cislovani, cislo_1, cislo_2, nazev, kontrolovat) VALUES (1, ") +
               values + u')');
}

} // namespace

class TestHeadlessRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recordsExactlyTheChangesMadeBetweenRuns();
    void cannotStartWithoutDatabase();
    void refusalsEndTheRunBeforeFurtherSearches_data();
    void refusalsEndTheRunBeforeFurtherSearches();
    void expiredLoginRecordsNothingFalse_data();
    void expiredLoginRecordsNothingFalse();
    void proceedingsAndAnOddPageBetweenRuns();
    void portalGoneMidRunEndsTheRunAsRefused();
    void automaticRunClosesOnlyWithoutChanges();
    void killedRunLeavesSoundFiles();
    void fullDiskFailsTheRunAndLosesNothing();
    void fullDiskAtTheStartIsARecordingFailure();
    void throughTheApiAloneNoBrowserStarts();
    void throughBothThePortalOnlyForWhatChanged();
    void switchingSourcesTellsOneTruth();
    void theDaysLimitLeavesTheRestForTheNextRun();
    void windowLoginRunsOnlyOnALastingSession();
    void noticesTellTheNewsByMail();

private:
    Run run(const QString& dataFolder);
    /// Both simulators serve `state`.
    void serve(const QJsonObject& state) {
        m_sim->setState(state);
        m_api->setState(state);
    }
    std::unique_ptr<PortalSimulator> m_sim;
    std::unique_ptr<ApiSimulator> m_api;
};

void TestHeadlessRun::initTestCase() {
    m_sim = std::make_unique<PortalSimulator>(world());
    m_api = std::make_unique<ApiSimulator>(world());
}

Run TestHeadlessRun::run(const QString& dataFolder) {
    return runProgram({QStringLiteral("/autoload"), QStringLiteral("--headless"),
                       QStringLiteral("--files"), dataFolder});
}

void TestHeadlessRun::recordsExactlyTheChangesMadeBetweenRuns() {
    PreparedFolder prepared(true);
    const QString folder = prepared.folder.path();
    {
        OpenedStore s(folder);
        insertParcels(s, texts({"602582, 'PKN', 4, 2, 345, 6, 'Louka', 1",
                                "602582, 'PKN', 4, 1, 12, NULL, 'Stavební', 1",
                                "774871, 'PZE', 6, 2, 1021, NULL, 'Pole', 1",
                                "602582, 'PKN', 4, 2, 902, NULL, 'Rozbitá', 1",
                                "602582, 'PKN', 4, 2, 777, NULL, 'Nesledovaná', 0"}));
        s.exec(QStringLiteral("UPDATE parcely SET zmeny = 1"));
        s.exec(QStringLiteral(
            "INSERT INTO stavby (user_id, obec, cast_obce, typ_stavby, cislo_stavby, nazev, "
            "kontrolovat) VALUES (1, 554782, 1520, 1, 45, 'Dům', 1)"));
        s.exec(QStringLiteral(
            "INSERT INTO jednotky (user_id, obec, cast_obce, typ_stavby, cislo_stavby, "
            "cislo_jednotky, nazev, kontrolovat) VALUES (1, 554782, 1520, 1, 1200, 14, 'Byt', 1)"));
    }
    saveAccount(folder);
    m_sim->setState(world());
    m_sim->clearLog();

    // First run: nothing stored yet, so every object found is a change; the broken one fails.
    Run first = run(folder);
    QCOMPARE(first.exitCode, 1);
    QCOMPARE(first.lines.first(), QStringLiteral("Zahájena kontrola"));
    const qsizetype end = first.lines.indexOf(QStringLiteral("KONTROLA SKONČILA"));
    QVERIFY2(end > 0, qPrintable(first.lines.join(u'\n')));
    // The run ends with its totals.
    QVERIFY2(first.lines[end - 1].startsWith(QStringLiteral("Zkontrolováno záznamů: ")),
             qPrintable(first.lines[end - 1]));
    QVERIFY(first.lines.contains(QStringLiteral("Procházím parcelu č. 345 / 6 (Benice) Louka")));
    QVERIFY(first.lines.contains(QStringLiteral("Procházím parcelu č. st. 12 (Benice) Stavební")));
    QVERIFY(first.lines.contains(QStringLiteral("Procházím jednotku č. 1200/14 (Běchovice) Byt")));
    const qsizetype block = first.lines.indexOf(
        QStringLiteral("- parcela č. 902. Prosím zkontrolujte vstupní data. ")); // no stray " / "
    QVERIFY(block > 0);
    // The cause follows the record line, so a portal fault is not taken for wrong input.
    QVERIFY2(first.lines[block + 1].startsWith(QStringLiteral("Příčina: Stránku")) &&
                 first.lines[block + 1].contains(QStringLiteral("(HTTP 500)")),
             qPrintable(first.lines[block + 1]));
    // Only the program's own words: the engine's diagnostics are filtered out.
    QCOMPARE(first.err,
             QStringLiteral("Záznamů, které se nepodařilo zkontrolovat: 1 (viz výpis výše).\n"));
    QCOMPARE(first.lines.mid(end + 1),
             texts({"Změna u parcely p. č. 345 / 6, vlastní označení Louka: výměra, vlastníci, "
                    "ochrana, omezení, jiné zápisy",
                    "Změna u parcely p. č. st. 12, vlastní označení Stavební: výměra, vlastníci, "
                    "ochrana, omezení, jiné zápisy",
                    "Změna u parcely p. č. 1021, vlastní označení Pole: výměra, vlastníci, "
                    "ochrana, omezení, jiné zápisy",
                    "Změna u stavby 45, vlastní označení Dům: vlastníci, ochrana, omezení, "
                    "jiné zápisy",
                    "Změna u jednotky 14, vlastní označení Byt: podíl, vlastníci, ochrana, "
                    "omezení, jiné zápisy"}));
    for (const QJsonObject& request : m_sim->requests())
        QVERIFY(request[QStringLiteral("params")]
                    .toObject()[QStringLiteral("ctl00$bodyPlaceHolder$txtParcis")] !=
                QStringLiteral("777"));
    {
        OpenedStore s(folder);
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE zmeny = 1")).toInt(),
                 0);
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 3);
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_jednotek")).toInt(), 1);
        QCOMPARE(s.scalar(QStringLiteral("SELECT hash_podil FROM jednotky")).toString(),
                 QStringLiteral("6543/120000"));
    }

    // Second run, nothing changed on the portal: the page noise counts for nothing.
    Run second = run(folder);
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.lines.last(), QStringLiteral("KONTROLA SKONČILA"));
    {
        OpenedStore s(folder);
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 3);
        // The first run's changes stay marked until the user has seen them.
        QCOMPARE(
            s
                .scalar(QStringLiteral(
                    "SELECT COUNT(*) FROM parcely WHERE zmena_vlastnici = 1 OR zmena_vymera = 1"))
                .toInt(),
            3);
        s.dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    }

    // One owner changes on the portal: exactly that record's owners section is recorded.
    m_sim->setState(world("Nováková Marie"));
    Run third = run(folder);
    QCOMPARE(third.exitCode, 1);
    QCOMPARE(third.lines.last(),
             QStringLiteral("Změna u parcely p. č. 345 / 6, vlastní označení Louka: vlastníci"));
    OpenedStore s(folder);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 4);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_staveb")).toInt(), 1);
    auto louka = s.dm.OpenStatement(QStringLiteral("SELECT * FROM parcely WHERE nazev = 'Louka'"));
    QVERIFY(louka->yesNo(QStringLiteral("zmena_vlastnici")));
    QVERIFY(!louka->yesNo(QStringLiteral("zmena_vymera")));
    QVERIFY(!louka->yesNo(QStringLiteral("zmena_jine")));
    const QStringList log = CodePage1250::decode([&] {
                                QFile file(folder + QStringLiteral("history_log.txt"));
                                file.open(QIODevice::ReadOnly);
                                return file.readAll();
                            }())
                                .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(log.size(), 6);
    QVERIFY(log.last().startsWith(
        QStringLiteral(
            "Změna u parcely ID 1. Vlastní označení parcely Louka, cesta k souboru je: ") +
        folder + QStringLiteral("historie/parcely/parcela-id-1/")));
}

void TestHeadlessRun::cannotStartWithoutDatabase() {
    TempDataFolder folder;
    const Run result = run(folder.path());
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(QStringLiteral("Kontrolu nelze spustit")), qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(folder.path() + QStringLiteral("katastr_data.sqlite")));
}

namespace {

/// The search requests (those that press "Vyhledat"), oldest first, as "number".
QStringList searchesOf(const QList<QJsonObject>& requests) {
    QStringList result;
    for (const QJsonObject& r : requests) {
        const QJsonObject params = r[QStringLiteral("params")].toObject();
        if (params.contains(QStringLiteral("ctl00$bodyPlaceHolder$btnVyhledat")))
            result.append(params[QStringLiteral("ctl00$bodyPlaceHolder$txtParcis")].toString() +
                          params[QStringLiteral("ctl00$bodyPlaceHolder$txtBudova")].toString());
    }
    return result;
}

/// A data folder watching the world's parcels 345/6, st. 12 and 1021, with an account.
QString folderWithParcels(const PreparedFolder& prepared) {
    OpenedStore s(prepared.folder.path());
    insertParcels(s, texts({"602582, 'PKN', 4, 2, 345, 6, 'Louka', 1",
                            "602582, 'PKN', 4, 1, 12, NULL, 'Stavební', 1",
                            "774871, 'PZE', 6, 2, 1021, NULL, 'Pole', 1"}));
    saveAccount(prepared.folder.path());
    return prepared.folder.path();
}

/// The folder's runs go through `source` ("api", "oba"), with the simulator's key and no
/// pause between the API's calls.
void useApi(const QString& folder, const char* source) {
    ApiSettings::saveKey(folder, QStringLiteral("klic-api"));
    const QString file = DataFolder::settingsFile(folder);
    IniFile::write(file, QStringLiteral("api"), QStringLiteral("dotazu_za_sekundu"),
                   QStringLiteral("0"));
    IniFile::write(file, QStringLiteral("kontrola"), QStringLiteral("zdroj"),
                   QString::fromLatin1(source));
}

/// The portal's last check of 345/6 lies long back: a run through both sources asks it.
void portalSaw345LongAgo(const QString& folder) {
    OpenedStore(folder).exec(
        QStringLiteral("UPDATE parcely SET portal_kontrola = #2026-01-01 08.00.00# WHERE "
                       "cislo_1 = 345"));
}

/// The requests of the portal's viewer host that lead to objects' pages: "id" for a page the
/// search form reached, "přímo id" for a direct address; and "hledání" for each search.
QStringList objectPages(const QList<QJsonObject>& requests) {
    QStringList asked;
    for (const QJsonObject& r : requests) {
        const QString path = r[QStringLiteral("path")].toString();
        const QJsonObject params = r[QStringLiteral("params")].toObject();
        if (path == QLatin1String("/ZobrazObjekt"))
            asked.append(params[QStringLiteral("id")].toString());
        else if (path == QLatin1String("/ZobrazObjekt.aspx"))
            asked.append(QStringLiteral("přímo ") + params[QStringLiteral("id")].toString());
        else if (params.contains(QStringLiteral("ctl00$bodyPlaceHolder$btnVyhledat")))
            asked.append(QStringLiteral("hledání"));
    }
    return asked;
}

/// Starts the headless full run on the folder and returns at once.
void startHeadless(QProcess& process, const QString& folder) {
    process.setProcessEnvironment(programEnvironment());
    process.start(binFolder() + QStringLiteral("/veritam"),
                  {QStringLiteral("/autoload"), QStringLiteral("--headless"),
                   QStringLiteral("--files"), folder});
}

/// The state with one value of the objects named set (all of them without names).
QJsonObject withObjects(QJsonObject state, const QStringList& ids, const QString& key,
                        const QJsonValue& value) {
    QJsonArray objects = state[QStringLiteral("objects")].toArray();
    for (int i = 0; i < objects.size(); ++i) {
        QJsonObject o = objects[i].toObject();
        if (ids.isEmpty() || ids.contains(o[QStringLiteral("id")].toString()))
            o[key] = value;
        objects[i] = o;
    }
    state[QStringLiteral("objects")] = objects;
    return state;
}

QJsonObject withObjectFault(const QJsonObject& state, const QString& id, const QString& fault) {
    return withObjects(state, {id}, QStringLiteral("fault"), fault);
}

} // namespace

void TestHeadlessRun::refusalsEndTheRunBeforeFurtherSearches_data() {
    QTest::addColumn<QJsonObject>("state");
    QTest::addColumn<QStringList>("searches");
    QTest::addColumn<QString>("message");
    QJsonObject otherAccount = world();
    otherAccount[QStringLiteral("account")] =
        QJsonObject{{QStringLiteral("name"), QStringLiteral("jan")},
                    {QStringLiteral("password"), QStringLiteral("jine")}};
    QTest::newRow("refused login") << otherAccount << QStringList() << "odmítl přihlášení";
    QTest::newRow("traffic protection on the second parcel")
        << withObjectFault(world(), QStringLiteral("st"), QStringLiteral("protection"))
        << texts({"345", "12"}) << "„Omezení přístupu - Nahlížení do katastru nemovitostí“";
}

void TestHeadlessRun::refusalsEndTheRunBeforeFurtherSearches() {
    QFETCH(QJsonObject, state);
    QFETCH(QStringList, searches);
    QFETCH(QString, message);
    m_sim->setState(state);
    m_sim->clearLog();
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    const Run result = run(folder);
    QCOMPARE(result.exitCode, 3);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(searchesOf(m_sim->requests()), searches);
    // One login and nothing after the refusal: the page that refused is the last one asked.
    const QList<QJsonObject> requests = m_sim->requests();
    const auto firstSearch =
        std::find_if(requests.begin(), requests.end(), [](const QJsonObject& r) {
            return r[QStringLiteral("path")].toString().startsWith(QLatin1String("/Vyber"));
        });
    for (auto r = firstSearch; r != requests.end(); ++r)
        QVERIFY(!(*r)[QStringLiteral("host")].toString().startsWith(QLatin1String("login.")));
    QStringList pages;
    for (const QJsonObject& r : requests)
        if (!r[QStringLiteral("path")].toString().endsWith(QLatin1String(".css")))
            pages.append(r[QStringLiteral("path")].toString());
    if (searches.size() > 1)
        QCOMPARE(pages.last(), QStringLiteral("/ZobrazObjekt"));
    OpenedStore s(folder);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(),
             searches.size() > 1 ? 1 : 0); // only the parcel before the refusal
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT hash_vymera FROM parcely WHERE cislo_1 = 12")).toString(),
        QString());
}

void TestHeadlessRun::proceedingsAndAnOddPageBetweenRuns() {
    // The ZE parcel's title deed is LV 88.
    const QJsonObject start =
        withObjects(world(), {QStringLiteral("pze")}, QStringLiteral("lv"), 88);
    m_sim->setState(start);
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    {
        OpenedStore s(folder);
        s.exec(QStringLiteral(
            "INSERT INTO jednotky (user_id, obec, cast_obce, typ_stavby, cislo_stavby, "
            "cislo_jednotky, nazev, kontrolovat) VALUES (1, 554782, 1520, 1, 1200, 14, 'Byt', 1)"));
    }
    QCOMPARE(run(folder).exitCode, 1); // the first values
    OpenedStore(folder).dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    const auto proceedings = [&](const char* table, const char* where) {
        OpenedStore s(folder);
        return s
            .scalar(QStringLiteral("SELECT hash_prevod || '|' || zmena_prevod FROM %1 WHERE %2")
                        .arg(QString::fromLatin1(table), QString::fromLatin1(where)))
            .toString();
    };
    QCOMPARE(proceedings("parcely", "cislo_1 = 345"), QStringLiteral("|0"));

    // A proposal is filed on the parcel and the unit; the page of st. 12, between them, has
    // lost its sections; the ZE parcel has moved to another title deed.
    const QJsonObject moved =
        withObjects(world(), {QStringLiteral("pze")}, QStringLiteral("lv"), 89);
    const QJsonObject filed =
        withObjectFault(withObjects(moved, texts({"pkn", "u"}), QStringLiteral("proceedings"),
                                    QJsonArray{QStringLiteral("V-1234/2026-101")}),
                        QStringLiteral("st"), QStringLiteral("nosections"));
    m_sim->setState(filed);
    const Run second = run(folder);
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.lines.contains(QStringLiteral(
                 "Změna u parcely p. č. 345 / 6, vlastní označení Louka: nové řízení "
                 "V-1234/2026-101")) &&
                 second.lines.contains(QStringLiteral(
                     "Změna u jednotky 14, vlastní označení Byt: nové řízení V-1234/2026-101")),
             qPrintable(second.lines.join(u'\n')));
    QVERIFY(second.lines.contains(
        QStringLiteral("Příčina: Stránka objektu neobsahuje oddíly Vlastníci, jiní oprávnění, "
                       "Způsob ochrany nemovitosti, Omezení vlastnického práva, Jiné zápisy.")));
    QVERIFY(second.lines.contains(
        QStringLiteral("Procházím parcelu č. 1021 (Ústí nad Labem) Pole"))); // went on
    QVERIFY(second.lines.contains(
        QStringLiteral("Změna u parcely p. č. 1021, vlastní označení Pole: číslo LV")));
    QCOMPARE(proceedings("parcely", "cislo_1 = 345"), QStringLiteral("V-1234/2026-101|1"));
    QCOMPARE(proceedings("jednotky", "1"), QStringLiteral("V-1234/2026-101|1"));
    QCOMPARE(proceedings("parcely", "cislo_1 = 1021"), QStringLiteral("|0"));

    // The proceedings end.
    m_sim->setState(moved);
    const Run third = run(folder);
    QCOMPARE(third.exitCode, 1);
    QVERIFY(third.lines.contains(
        QStringLiteral("Změna u parcely p. č. 345 / 6, vlastní označení Louka: skončené řízení "
                       "V-1234/2026-101")));
    QCOMPARE(proceedings("parcely", "cislo_1 = 345"), QStringLiteral("|1"));
    QCOMPARE(proceedings("jednotky", "1"), QStringLiteral("|1"));
    OpenedStore s(folder);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 6);
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT hash_lv FROM parcely WHERE cislo_1 = 1021")).toString(),
        QStringLiteral("89"));
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT zmena_vlastnici FROM parcely WHERE cislo_1 = 345")).toInt(),
        0);
}

void TestHeadlessRun::portalGoneMidRunEndsTheRunAsRefused() {
    m_sim->setState(withObjectFault(world(), QStringLiteral("pkn"), QStringLiteral("delay:1500")));
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    {
        OpenedStore s(folder);
        insertParcels(s, texts({"602582, 'PKN', 4, 2, 902, NULL, 'Čtvrtá', 1",
                                "602582, 'PKN', 4, 2, 903, NULL, 'Pátá', 1"}));
    }
    QProcess process;
    startHeadless(process, folder);
    QByteArray out;
    QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("Procházím"), 60000);
    m_sim->stop(); // while the first parcel's page is on its way
    QVERIFY(process.waitForFinished(120000));
    out += process.readAllStandardOutput();
    m_sim = std::make_unique<PortalSimulator>(world());
    const QString printed = QString::fromUtf8(out);
    QCOMPARE(process.exitCode(), 3);
    QVERIFY2(printed.contains(QStringLiteral("KONTROLA UKONČENA: Portál neodpovídá")),
             qPrintable(printed));
    QCOMPARE(printed.count(QStringLiteral("Procházím")), 3); // the other two never asked
    OpenedStore s(folder);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 0);
}

void TestHeadlessRun::expiredLoginRecordsNothingFalse_data() {
    QTest::addColumn<QString>("visitors");
    QTest::newRow("code page for visitors") << "code";
    QTest::newRow("pages without owners for visitors") << "noowners";
}

void TestHeadlessRun::expiredLoginRecordsNothingFalse() {
    QFETCH(QString, visitors);
    m_sim->setState(world());
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    QCOMPARE(run(folder).exitCode, 1); // the first values
    OpenedStore(folder).dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    // A login now lasts a few pages: every lookup or two meets it expired.
    QJsonObject expiring = world();
    expiring[QStringLiteral("loginExpiresAfter")] = 8;
    expiring[QStringLiteral("visitors")] = visitors;
    m_sim->setState(expiring);
    const Run second = run(folder);
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.lines.filter(QStringLiteral("přihlašuji znovu")).size() >= 1,
             qPrintable(second.lines.join(u'\n')));
    QVERIFY(second.lines.filter(QStringLiteral("CHYBA")).isEmpty());
    OpenedStore s(folder);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 3);
    QCOMPARE(
        s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE zmena_vlastnici = 1")).toInt(),
        0);
}

namespace {

/// A data folder with one watched parcel of the simulator's world, and an account.
QString folderWithParcel(const PreparedFolder& prepared) {
    OpenedStore s(prepared.folder.path());
    insertParcels(s, texts({"602582, 'PKN', 4, 2, 345, 6, 'Louka', 1"}));
    s.exec(QStringLiteral("UPDATE user_table SET login = 'jan'"));
    saveAccount(prepared.folder.path());
    return prepared.folder.path();
}

} // namespace

void TestHeadlessRun::automaticRunClosesOnlyWithoutChanges() {
    m_sim->setState(world());
    PreparedFolder prepared(true);
    const QString folder = folderWithParcel(prepared);
    const auto start = [&](QProcess& process) {
        process.setProcessEnvironment(programEnvironment());
        process.start(binFolder() + QStringLiteral("/veritam"),
                      {QStringLiteral("/autoload"), QStringLiteral("/files"), folder});
    };
    // The first run records the parcel's first values: a change, so the program stays open.
    QProcess withChanges;
    start(withChanges);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(folder + QStringLiteral("history_log.txt")), 60000);
    QVERIFY(!withChanges.waitForFinished(3000));
    withChanges.kill();
    withChanges.waitForFinished();
    // Nothing has changed since: the program closes itself.
    QProcess unchanged;
    start(unchanged);
    QVERIFY(unchanged.waitForFinished(60000));
    QCOMPARE(unchanged.exitStatus(), QProcess::NormalExit);
    QCOMPARE(unchanged.exitCode(), 0);
}

void TestHeadlessRun::killedRunLeavesSoundFiles() {
    QJsonObject slow = world();
    QJsonArray objects = slow[QStringLiteral("objects")].toArray();
    for (int i = 0; i < objects.size(); ++i) {
        QJsonObject o = objects[i].toObject();
        o[QStringLiteral("fault")] = QStringLiteral("delay:300");
        objects[i] = o;
    }
    slow[QStringLiteral("objects")] = objects;
    m_sim->setState(slow);
    PreparedFolder prepared(true);
    const QString folder = folderWithParcel(prepared);
    {
        OpenedStore s(folder);
        for (int n = 0; n < 6; ++n)
            insertParcels(s, {QStringLiteral("602582, 'PKN', 4, 2, 345, 6, 'Louka %1', 1").arg(n)});
    }
    for (int round = 0; round < 3; ++round) {
        QProcess process;
        startHeadless(process, folder);
        QByteArray out;
        QTRY_VERIFY_WITH_TIMEOUT(
            (out += process.readAllStandardOutput()).count("Procházím") >= 3 + round, 60000);
        if (const qint64 pid = process.processId(); pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        process.waitForFinished();

        OpenedStore s(folder);
        QCOMPARE(s.scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                 QStringLiteral("ok"));
        QDir snapshots(folder + QStringLiteral("historie/parcely"));
        for (const QString& sub : snapshots.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir dir(snapshots.filePath(sub));
            for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
                QVERIFY2(file.fileName().endsWith(QLatin1String(".html")),
                         qPrintable(file.filePath()));
                QFile f(file.filePath());
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QByteArray content = f.readAll();
                QVERIFY(content.startsWith("<!DOCTYPE html>") && content.endsWith("\r\n"));
            }
        }
        QFile log(folder + QStringLiteral("history_log.txt"));
        if (log.open(QIODevice::ReadOnly))
            QVERIFY(log.readAll().endsWith("\r\n"));
    }
    m_sim->setState(world());
    const Run next = run(folder);
    QVERIFY(next.exitCode == 0 || next.exitCode == 1);
    QCOMPARE(next.lines.count(QStringLiteral("KONTROLA SKONČILA")), 1);
}

namespace {

/// The files of a folder tree, hidden ones too, with their contents; the browser's own
/// files, which the engine rewrites at will, aside.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.fileName().contains(QLatin1String("katastr_data.sqlite")) &&
            !file.fileName().startsWith(folder + TBrowser_Form::kProfileFolder) &&
            file.open(QIODevice::ReadOnly))
            files.insert(file.fileName(), file.readAll());
    }
    return files;
}

/// A data folder on the small disk with the prepared database, these parcels and an account.
QString folderOn(const SmallFileSystem& disk, const QStringList& parcels) {
    PreparedFolder prepared(true);
    const QString folder = disk.path();
    if (!QFile::copy(prepared.folder.path() + Schema::databaseFileName(),
                     folder + Schema::databaseFileName()))
        qFatal("the database cannot be copied to the small disk");
    OpenedStore s(folder);
    insertParcels(s, parcels);
    saveAccount(folder);
    return folder;
}

} // namespace

void TestHeadlessRun::fullDiskFailsTheRunAndLosesNothing() {
    SmallFileSystem disk(16 * 1024 * 1024);
    if (!disk.mounted())
        QSKIP("A tmpfs cannot be mounted here (needs root); the full disk is not tried.");
    const QString folder = folderOn(disk, texts({"602582, 'PKN', 4, 2, 345, 6, 'Louka', 1",
                                                 "602582, 'PKN', 4, 1, 12, NULL, 'Stavební', 1"}));
    m_sim->setState(world());
    QCOMPARE(run(folder).exitCode, 1);

    // The disk fills up while the database still has room in its journal, as on a nearly
    // full disk: a connection held open keeps the journal, and its space is used again.
    auto holder = std::make_unique<SqliteConnection>();
    holder->open(folder + Schema::databaseFileName());
    holder->exec(
        QStringLiteral("CREATE TABLE ballast (x); "
                       "INSERT INTO ballast VALUES (zeroblob(400000)); DROP TABLE ballast; "
                       "PRAGMA wal_checkpoint(RESTART)"));
    const QMap<QString, QByteArray> before = filesUnder(folder);
    disk.fill();
    m_sim->setState(world("Nováková Marie"));
    const Run full = run(folder);
    QCOMPARE(full.exitCode, 4);
    QVERIFY2(full.lines.filter(QStringLiteral("Změnu se nepodařilo zaznamenat")).size() == 1,
             qPrintable(full.lines.join(u'\n')));
    QVERIFY2(full.err.contains(QStringLiteral("na disku není volné místo")), qPrintable(full.err));
    disk.makeRoom();
    QMap<QString, QByteArray> after = filesUnder(folder);
    after.remove(folder + QStringLiteral("zaplneni.bin"));
    QCOMPARE(after, before); // nothing shrunk, emptied, half-written or left aside

    holder.reset();
    const Run roomy = run(folder);
    QCOMPARE(roomy.exitCode, 1);
    OpenedStore s(folder);
    QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 3);
}

void TestHeadlessRun::fullDiskAtTheStartIsARecordingFailure() {
    SmallFileSystem disk(16 * 1024 * 1024);
    if (!disk.mounted())
        QSKIP("A tmpfs cannot be mounted here (needs root); the full disk is not tried.");
    const QString folder = folderOn(disk, texts({"602582, 'PKN', 4, 2, 345, 6, 'Louka', 1"}));
    m_sim->setState(world());
    disk.fill(); // before the database's journal could be made
    const Run full = run(folder);
    disk.makeRoom();
    QCOMPARE(full.exitCode, 4);
    QVERIFY2(full.err.contains(QStringLiteral("není volné místo")) && full.err.contains(folder),
             qPrintable(full.err));
    QCOMPARE(run(folder).exitCode, 1); // with room again, the check is made
}

void TestHeadlessRun::throughTheApiAloneNoBrowserStarts() {
    QJsonObject state = withObjects(world(), {QStringLiteral("pkn")}, QStringLiteral("lv"), 4321);
    state = withObjects(state, {QStringLiteral("pkn")}, QStringLiteral("proceedings"),
                        QJsonArray{QStringLiteral("V-1234/2026-101")});
    serve(state);
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    useApi(folder, "api");
    m_sim->clearLog();
    m_api->clearLog();
    // A browser engine started would not find its resources, and the program would end there.
    qputenv("QTWEBENGINE_RESOURCES_PATH", "/nonexistent");
    const auto unset = qScopeGuard([] { qunsetenv("QTWEBENGINE_RESOURCES_PATH"); });

    // The first run: every object's first values, a call each, the proceeding's one more.
    const Run first = run(folder);
    QVERIFY2(first.exitCode == 1, qPrintable(first.lines.join(u'\n') + first.err));
    QVERIFY(first.lines.contains(QStringLiteral("Načteno z API katastru.")));
    QCOMPARE(m_api->requests().size(), 1 + 3 + 1); // the account, three objects, a proceeding
    QVERIFY(m_sim->requests().isEmpty());          // no login, no portal
    {
        OpenedStore s(folder);
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 3);
        QCOMPARE(
            s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE iskn_id IS NULL")).toInt(),
            0);
        QVERIFY(s.scalar(QStringLiteral("SELECT hash_vlastnici FROM parcely")).isNull());
        s.dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    }

    // A step of the proceeding and nothing else: news all the same, told once.
    QJsonObject stepped = state;
    stepped[QStringLiteral("proceedingDetails")] = QJsonDocument::fromJson(R"([{
        "number": "V-1234/2026-101", "operations": [["Založení řízení", "2026-12-01"],
        ["Rozhodnutí o povolení vkladu", "2026-12-10"]]}])")
                                                       .array();
    serve(stepped);
    const Run news = run(folder);
    QCOMPARE(news.exitCode, 1);
    QCOMPARE(news.lines.filter(QStringLiteral("Rozhodnutí o povolení vkladu")),
             texts({"Řízení V-1234/2026-101 (parcela 345/6 Louka): Rozhodnutí o povolení vkladu "
                    "10. 12. 2026",
                    "Řízení V-1234/2026-101 (parcela 345/6 Louka): Rozhodnutí o povolení vkladu "
                    "10. 12. 2026"})); // the log's line and the summary's
    QVERIFY(
        news.lines.contains(QStringLiteral("Zkontrolováno záznamů: 3, změn: 0, nezdařilo se: 0.")));

    // Between the runs: the area of st. 12 and the title deed of 345/6 change, the proceeding
    // ends; an owner changes, which the API does not show.
    state = withObjects(world("Nováková Marie"), {QStringLiteral("st")}, QStringLiteral("area"),
                        QStringLiteral("190"));
    state = withObjects(state, {QStringLiteral("pkn")}, QStringLiteral("lv"), 4400);
    serve(state);
    m_api->clearLog();
    const Run second = run(folder);
    QCOMPARE(second.exitCode, 1);
    const qsizetype end = second.lines.indexOf(QStringLiteral("KONTROLA SKONČILA"));
    QCOMPARE(second.lines.mid(end + 1),
             texts({"Změna u parcely p. č. 345 / 6, vlastní označení Louka: číslo LV, skončené "
                    "řízení V-1234/2026-101",
                    "Změna u parcely p. č. st. 12, vlastní označení Stavební: výměra"}));
    // Read by the ids remembered; the proceeding whose plomba went, once more.
    QCOMPARE(m_api->requests().size(), 1 + 3 + 1);
    QVERIFY(m_sim->requests().isEmpty());
}

void TestHeadlessRun::throughBothThePortalOnlyForWhatChanged() {
    serve(world());
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    useApi(folder, "oba");
    // The first run: the portal has seen nothing yet, so it sees every object, by their
    // direct addresses (the API has just given their ids).
    QCOMPARE(run(folder).exitCode, 1);
    QCOMPARE(objectPages(m_sim->requests()),
             texts({"přímo 1000001", "přímo 1000002", "přímo 1000003"}));
    {
        OpenedStore s(folder);
        QCOMPARE(s.scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE hash_vlastnici IS "
                                         "NOT NULL AND portal_kontrola IS NOT NULL"))
                     .toInt(),
                 3);
        s.dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    }

    // The area of st. 12 changes: the API sees it, and the portal is asked for that object
    // alone, one page; the owner of 345/6 changes unseen by the API.
    QJsonObject state = withObjects(world("Nováková Marie"), {QStringLiteral("st")},
                                    QStringLiteral("area"), QStringLiteral("190"));
    serve(state);
    m_sim->clearLog();
    const Run second = run(folder);
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(objectPages(m_sim->requests()), texts({"přímo 1000002"}));
    QVERIFY(second.lines.contains(QStringLiteral("Ověřuji na portálu.")));
    QVERIFY(second.lines.contains(
        QStringLiteral("Změna u parcely p. č. st. 12, vlastní označení Stavební: výměra")));
    QVERIFY(!second.lines.contains(
        QStringLiteral("Změna u parcely p. č. 345 / 6, vlastní označení Louka: vlastníci")));

    // Days later the portal sees 345/6 again and finds its new owner; its direct address
    // answers an error page, so the search form finds it.
    serve(withObjectFault(state, QStringLiteral("pkn"), QStringLiteral("nodirect")));
    portalSaw345LongAgo(folder);
    m_sim->clearLog();
    const Run third = run(folder);
    QCOMPARE(third.exitCode, 1);
    QCOMPARE(objectPages(m_sim->requests()), texts({"přímo 1000001", "hledání", "pkn"}));
    QCOMPARE(third.lines.last(),
             QStringLiteral("Změna u parcely p. č. 345 / 6, vlastní označení Louka: vlastníci"));

    // The traffic protection on an object's page ends the portal's part, said in the log;
    // the API's part goes on.
    serve(withObjectFault(world(), QStringLiteral("st"), QStringLiteral("protection")));
    OpenedStore(folder).exec(QStringLiteral("UPDATE parcely SET portal_kontrola = NULL"));
    const Run protected_ = run(folder);
    QCOMPARE(protected_.exitCode, 3);
    QCOMPARE(protected_.lines
                 .filter(QStringLiteral("Portál odmítl, další záznamy se kontrolují "
                                        "jen přes API: "))
                 .size(),
             1);
    QCOMPARE(protected_.lines.filter(QStringLiteral("Načteno z API katastru.")).size(), 3);
}

void TestHeadlessRun::switchingSourcesTellsOneTruth() {
    // 345/6 under a protection, which the portal's page writes in a table below its header
    // row and the API as a name alone; empty sections as the real portal writes them.
    QJsonObject state = withObjects(world(), {QStringLiteral("pkn")}, QStringLiteral("protection"),
                                    QJsonArray{QJsonArray{QStringLiteral("Památková zóna")}});
    serve(state);
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    const auto changeRows = [&folder] {
        return OpenedStore(folder)
            .scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel"))
            .toInt();
    };
    useApi(folder, "portal");
    QCOMPARE(run(folder).exitCode, 1); // the first values
    const int first = changeRows();

    // Nothing changes while the source does: no change, and no portal page through both.
    for (const char* source : {"oba", "oba", "api", "portal", "oba"}) {
        useApi(folder, source);
        m_sim->clearLog();
        const Run quiet = run(folder);
        QVERIFY2(quiet.exitCode == 0,
                 qPrintable(QString::fromLatin1(source) + quiet.lines.join(u'\n') + quiet.err));
        QCOMPARE(changeRows(), first);
        if (qstrcmp(source, "oba") == 0)
            QCOMPARE(objectPages(m_sim->requests()), QStringList());
    }

    // A protection added: one change, the portal asked for that object alone.
    state = withObjects(state, {QStringLiteral("st")}, QStringLiteral("protection"),
                        QJsonArray{QJsonArray{QStringLiteral("Chráněná krajinná oblast")}});
    serve(state);
    m_sim->clearLog();
    QCOMPARE(run(folder).exitCode, 1);
    QCOMPARE(changeRows(), first + 1);
    QCOMPARE(objectPages(m_sim->requests()), texts({"přímo 1000002"}));

    // An owner changed, which the portal sees when it is due.
    state = withObjects(
        state, {QStringLiteral("pkn")}, QStringLiteral("owners"),
        QJsonArray{QJsonArray{QStringLiteral("Nováková Marie"), QStringLiteral("1/1")}});
    serve(state);
    portalSaw345LongAgo(folder);
    m_sim->clearLog();
    const Run owner = run(folder);
    QCOMPARE(owner.exitCode, 1);
    QCOMPARE(changeRows(), first + 2);
    QCOMPARE(objectPages(m_sim->requests()), texts({"přímo 1000001"}));
    QCOMPARE(owner.lines.last(),
             QStringLiteral("Změna u parcely p. č. 345 / 6, vlastní označení Louka: vlastníci"));

    // The API failing for one record: the portal reads it, and the run is whole.
    serve(withObjects(state, {QStringLiteral("pze")}, QStringLiteral("apiFault"),
                      QStringLiteral("http500")));
    m_sim->clearLog();
    const Run failing = run(folder);
    QVERIFY2(failing.exitCode == 0, qPrintable(failing.lines.join(u'\n') + failing.err));
    QCOMPARE(objectPages(m_sim->requests()), texts({"přímo 1000003"}));
    QCOMPARE(changeRows(), first + 2);

    // Every check, through either source, is in the journal, which agrees with the data.
    QCOMPARE(OpenedStore(folder)
                 .scalar(QStringLiteral("SELECT group_concat(DISTINCT zdroj) FROM denik WHERE "
                                        "zdroj <> '' ORDER BY zdroj"))
                 .toString(),
             QStringLiteral("portál,API"));
    const ProgramRun verified =
        runProgram({QStringLiteral("--verify"), QStringLiteral("--files"), folder});
    QVERIFY2(verified.exitCode == 0, qPrintable(verified.lines.join(u'\n') + verified.err));
}

void TestHeadlessRun::theDaysLimitLeavesTheRestForTheNextRun() {
    // 13 calls of the day, the account's state takes one, 10 are kept back: two of the three
    // parcels, those checked longest ago.
    QJsonObject state = world();
    // The key expires in five days.
    const QDateTime expires = QDateTime::currentDateTime().addDays(5);
    state[QStringLiteral("api")] =
        QJsonObject{{QStringLiteral("limit"), 13},
                    {QStringLiteral("usedBefore"), 0},
                    {QStringLiteral("expires"), expires.toString(Qt::ISODateWithMs)}};
    serve(state);
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    useApi(folder, "api");
    OpenedStore(folder).exec(
        QStringLiteral("UPDATE parcely SET posledni_kontrola = #2026-12-01 08.00.00# WHERE "
                       "cislo_1 = 12"));
    const Run first = run(folder);
    QVERIFY2(first.exitCode == 1, qPrintable(first.lines.join(u'\n') + first.err));
    QVERIFY2(first.err.contains(QStringLiteral("Záznamů, na které nestačil denní limit dotazů "
                                               "API: 1; zkontrolují se příště.")),
             qPrintable(first.lines.join(u'\n') + first.err));
    QVERIFY(!first.lines.contains(QStringLiteral("Procházím parcelu č. st. 12 (Benice) Stavební")));
    const QString expiring = QStringLiteral("Klíč k API katastru platí jen do %1; obnovte ho na "
                                            "https://registrace.cuzk.gov.cz.")
                                 .arg(expires.date().toString(QStringLiteral("d. M. yyyy")));
    QVERIFY(first.lines.contains(expiring));
    QVERIFY(first.err.contains(expiring));

    // Another user of the key spends the rest of the day's calls: the limit comes part-way,
    // ends the API's part, and the rest wait.
    state[QStringLiteral("api")] = QJsonObject{{QStringLiteral("refuseAfter"), 2}};
    serve(state);
    const Run cut = run(folder);
    QVERIFY2(cut.lines.contains(QStringLiteral(
                 "KONTROLA UKONČENA: Denní limit dotazů API byl vyčerpán; co se nestihlo, "
                 "zkontroluje příští kontrola.")),
             qPrintable(cut.lines.join(u'\n')));
    QVERIFY2(cut.err.contains(QStringLiteral("Záznamů, na které nestačil denní limit dotazů API: "
                                             "2; zkontrolují se příště.")),
             qPrintable(cut.err));
    QVERIFY(cut.exitCode != 3); // one was checked

    // The next day every record is checked.
    serve(world());
    OpenedStore(folder).dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    const Run next = run(folder);
    QVERIFY2(next.exitCode <= 1, qPrintable(next.lines.join(u'\n') + next.err));
    QVERIFY(next.lines.contains(QStringLiteral("Procházím parcelu č. st. 12 (Benice) Stavební")));
    QVERIFY(!next.err.contains(QStringLiteral("nestačil")));
    QCOMPARE(OpenedStore(folder)
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE iskn_id IS NULL"))
                 .toInt(),
             0);
    // The key refused: nothing checked, the run refused.
    ApiSettings::saveKey(folder, QStringLiteral("jiny-klic"));
    const Run refused = run(folder);
    QCOMPARE(refused.exitCode, 3);
    QVERIFY2(refused.lines.contains(QStringLiteral("KONTROLA UKONČENA: ") +
                                    QStringLiteral("API katastru odmítlo klíč (HTTP 401): klíč "
                                                   "chybí, je chybný nebo mu skončila platnost. "
                                                   "Zadejte platný klíč v Nastavení → Klíč k API "
                                                   "katastru…; nový získáte zdarma na "
                                                   "https://registrace.cuzk.gov.cz.")),
             qPrintable(refused.lines.join(u'\n')));
}

namespace {

bool loginPageAsked(const QList<QJsonObject>& requests) {
    return std::any_of(requests.begin(), requests.end(), [](const QJsonObject& r) {
        return r[QStringLiteral("host")].toString().startsWith(QLatin1String("login."));
    });
}

/// What in the tree is not private: folders other than 0700, files other than 0600.
QStringList notPrivate(const QString& folder) {
    QStringList open;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink())
            continue;
        const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
        const QFile::Permissions wanted = entry.isDir() ? owner | QFile::ExeOwner : owner;
        if ((entry.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)) !=
            wanted)
            open.append(entry.filePath());
    }
    return open;
}

} // namespace

void TestHeadlessRun::windowLoginRunsOnlyOnALastingSession() {
    serve(world());
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    // The engine writes nothing of its own into the user's home.
    QTemporaryDir home;
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", homeBefore); });
    for (const char* xdg : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qunsetenv(xdg);
    const QString expired = QStringLiteral("Přihlášení k portálu vypršelo; přihlaste se v okně "
                                           "Nahlížení do KN, nebo nastavte zdroj api.");

    // A private person who has not logged in yet: nobody can log in now, so nothing but
    // the login's state is asked.
    PortalCredentials::saveLoginWay(folder, PortalCredentials::LoginWay::Window);
    m_sim->clearLog();
    const Run none = run(folder);
    QCOMPARE(none.exitCode, 3);
    QVERIFY2(none.err.contains(expired), qPrintable(none.err));
    QVERIFY(objectPages(m_sim->requests()).isEmpty());
    QVERIFY(!loginPageAsked(m_sim->requests()));

    // The account's login, kept by the browser's profile, serves the next start in the
    // window's way: no login is asked, the change is found.
    PortalCredentials::saveLoginWay(folder, PortalCredentials::LoginWay::Password);
    QCOMPARE(run(folder).exitCode, 1);
    OpenedStore(folder).dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    PortalCredentials::saveLoginWay(folder, PortalCredentials::LoginWay::Window);
    serve(world("Nováková Marie"));
    m_sim->clearLog();
    const Run kept = run(folder);
    QCOMPARE(kept.exitCode, 1);
    QVERIFY(!loginPageAsked(m_sim->requests()));
    QVERIFY(kept.lines.contains(
        QStringLiteral("Změna u parcely p. č. 345 / 6, vlastní označení Louka: vlastníci")));

    const QString profile = folder + TBrowser_Form::kProfileFolder;
    QVERIFY(QFileInfo(profile).isDir());
    QCOMPARE(notPrivate(folder).join(u' '), QString());
    QStringList outside;
    for (QDirIterator it(home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();)
        outside.append(it.next());
    QCOMPARE(outside.join(u' '), QString());

    // Through both sources, the session gone: the API's part runs, the portal's is skipped
    // and the run says why.
    QVERIFY(QDir(profile).removeRecursively());
    useApi(folder, "oba");
    OpenedStore(folder).exec(QStringLiteral("UPDATE parcely SET portal_kontrola = NULL"));
    m_sim->clearLog();
    m_api->clearLog();
    const Run both = run(folder);
    QCOMPARE(both.exitCode, 3); // the portal's refusal is told, as any other
    QCOMPARE(both.lines.filter(QStringLiteral("Procházím parcelu")).size(), 3);
    QVERIFY(m_api->requests().size() >= 3);
    QVERIFY2(both.lines.contains(QStringLiteral("Portál odmítl, další záznamy se kontrolují jen "
                                                "přes API: ") +
                                 expired),
             qPrintable(both.lines.join(u'\n')));
    QVERIFY(objectPages(m_sim->requests()).isEmpty());
}

void TestHeadlessRun::noticesTellTheNewsByMail() {
    const SmtpServer mail;
    serve(world());
    PreparedFolder prepared(true);
    const QString folder = folderWithParcels(prepared);
    const QString file = DataFolder::settingsFile(folder);
    for (const auto& [key, value] : {std::pair{"smtp_server", QStringLiteral("127.0.0.1")},
                                     std::pair{"smtp_port", QString::number(mail.port())},
                                     std::pair{"smtp_tls", QStringLiteral("ne")},
                                     std::pair{"prijemci", QStringLiteral("jana@example.cz")}})
        IniFile::write(file, QStringLiteral("oznameni"), QString::fromLatin1(key), value);
    const QStringList testNotice = {QStringLiteral("--test-notice"), QStringLiteral("--files"),
                                    folder};
    QCOMPARE(runProgram(testNotice).exitCode, 0);
    QCOMPARE(mail.messages().size(), 1);
    QCOMPARE(mail.messages()[0].header("Subject"), QStringLiteral("Veritam: zkušební zpráva"));

    // The first values are news: one message naming the three parcels.
    QCOMPARE(run(folder).exitCode, 1);
    QCOMPARE(mail.messages().size(), 2);
    QCOMPARE(mail.messages()[1].header("Subject"),
             QStringLiteral("Veritam: 3 změny (parcela 345/6 Louka, parcela st. 12 Stavební, "
                            "parcela 1021 Pole)"));
    QVERIFY(mail.messages()[1].text().contains(QStringLiteral("  Snímek: ") + folder));
    // Nothing changed: no message.
    OpenedStore(folder).dm.MarkSeen(RecordKind::Parcel, std::nullopt);
    QCOMPARE(run(folder).exitCode, 0);
    QCOMPARE(mail.messages().size(), 2);
    // The portal refuses the login: the refusal is news.
    QJsonObject otherAccount = world();
    otherAccount[QStringLiteral("account")] =
        QJsonObject{{QStringLiteral("name"), QStringLiteral("jan")},
                    {QStringLiteral("password"), QStringLiteral("jine")}};
    serve(otherAccount);
    QCOMPARE(run(folder).exitCode, 3);
    QCOMPARE(mail.messages().size(), 3);
    QCOMPARE(mail.messages()[2].header("Subject"), QStringLiteral("Veritam: kontrola neproběhla"));
    QVERIFY(
        mail.messages()[2].text().contains(QStringLiteral("Portál katastru odmítl přihlášení")));

    // A mail server gone: the run's status stays, the failure is said, the notice kept.
    IniFile::write(file, QStringLiteral("oznameni"), QStringLiteral("smtp_port"),
                   QStringLiteral("1"));
    const Run unsent = run(folder);
    QCOMPARE(unsent.exitCode, 3);
    QVERIFY2(unsent.err.contains(QStringLiteral("Oznámení e-mailem se nepodařilo odeslat")),
             qPrintable(unsent.err));
    QVERIFY(unsent.lines.filter(QStringLiteral("Oznámení e-mailem se nepodařilo odeslat")).size() ==
            1);
    QCOMPARE(NoticeOutbox::waiting(folder, NoticeOutbox::Channel::Mail).size(), 1);
    QCOMPARE(runProgram(testNotice).exitCode, 1);
}

QTEST_GUILESS_MAIN(TestHeadlessRun)
#include "tst_HeadlessRun.moc"
