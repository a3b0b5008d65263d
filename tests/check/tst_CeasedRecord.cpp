// A watched parcel that ceased to exist: told once as a change of its own with its possible
// successors, no failure of later runs, looked at again weekly; through the portal alone
// after two runs in a row that found nothing. Full runs against the API simulator and a
// session of fixture pages, a real database; the successors watched by the program itself.
#include "ApiSimulator.h"
#include "FixtureSession.h"
#include "PortalSimulator.h"
#include "RecordingRunWindow.h"
#include "TestSupport.h"

#include "check/FullCheckRun.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

/// Parcel 777 in Benice, or, once it `ceased`, 777/1 and 777/2 on its land; 900 lies far off.
QJsonObject world(bool ceased) {
    QJsonObject s = QJsonDocument::fromJson(R"({
      "territories": [{"code": 602582, "name": "Benice"}],
      "objects": [
        {"id": "p1", "iskn": 71, "kind": "parcel", "territory": 602582, "number": "777",
         "subdivision": "1", "area": "600", "point": [-743010.5, -1043012.25]},
        {"id": "p2", "iskn": 72, "kind": "parcel", "territory": 602582, "number": "777",
         "subdivision": "2", "area": "400", "point": [-742991, -1042990]},
        {"id": "far", "iskn": 73, "kind": "parcel", "territory": 602582, "number": "900",
         "area": "50", "point": [-745000, -1045000]}
      ]})")
                        .object();
    QJsonArray objects = s[QStringLiteral("objects")].toArray();
    if (ceased)
        return s;
    objects = {objects[2], QJsonDocument::fromJson(R"({"id": "p", "iskn": 70, "kind": "parcel",
        "territory": 602582, "number": "777", "area": "1000", "point": [-743000, -1043000]})")
                               .object()};
    s[QStringLiteral("objects")] = objects;
    return s;
}

} // namespace

class TestCeasedRecord : public QObject {
    Q_OBJECT
private slots:
    void init();
    void ceasedParcelIsToldOnceWithItsSuccessors();
    void throughThePortalAloneAfterTwoRunsThatFoundNothing();

private:
    struct Run {
        QStringList log;
        QStringList summary;
        int failed = 0;
        int changes = 0;
    };
    Run run() {
        RecordingRunWindow window;
        bool autoStart = false;
        bool autoRun = false;
        FullCheckRun full(m_store->dm, m_portal, window, autoStart, autoRun);
        full.checkAll();
        return {window.log, window.summary, full.failedRecords(), full.changesRecorded()};
    }
    QVariant parcel777(const char* column) {
        return m_store->scalar(
            QStringLiteral("SELECT %1 FROM parcely WHERE ID = 1").arg(QLatin1String(column)));
    }

    std::unique_ptr<StoreFixture> m_store;
    FixtureSession m_portal;
    QDateTime m_now;
};

void TestCeasedRecord::init() {
    m_store = std::make_unique<StoreFixture>(true);
    m_store->exec(QStringLiteral(
        "INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, cislo_1, nazev, "
        "kontrolovat) VALUES (1, 602582, 'PKN', 2, 777, 'Zahrada', 1)"));
    m_now = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
    m_store->dm.setClock([this] { return m_now; });
    IniFile::write(DataFolder::settingsFile(m_store->folder.path()), QStringLiteral("portal"),
                   QStringLiteral("prodleva_s"), QStringLiteral("0"));
}

void TestCeasedRecord::ceasedParcelIsToldOnceWithItsSuccessors() {
    ApiSimulator api(world(false));
    const QString folder = m_store->folder.path();
    ApiSettings::saveKey(folder, QStringLiteral("klic-api"));
    const QString file = DataFolder::settingsFile(folder);
    IniFile::write(file, QStringLiteral("api"), QStringLiteral("dotazu_za_sekundu"),
                   QStringLiteral("0"));
    IniFile::write(file, QStringLiteral("kontrola"), QStringLiteral("zdroj"),
                   QStringLiteral("api"));
    QCOMPARE(run().changes, 1); // its first values, with its definition point
    QCOMPARE(parcel777("definicni_bod").toString(), QStringLiteral("-743000.00 -1043000.00"));

    // Split in two on its land: its id is gone and no search finds 777.
    api.setState(world(true));
    m_now = m_now.addDays(1);
    const Run ceased = run();
    const QString told =
        QStringLiteral("Změna u parcely p. č. 777, vlastní označení Zahrada: Parcela 777 už v "
                       "katastru není. Možní nástupci: 777/1, 777/2 (stejné kmenové číslo, v "
                       "místě původní parcely)");
    QCOMPARE(ceased.summary, QStringList{told});
    QCOMPARE(ceased.failed, 0);
    QCOMPARE(parcel777("zaniklo").toDateTime(), m_now);
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 2);

    // No failure and nothing told in the next runs; looked at again after a week.
    for (int days : {1, 7}) {
        m_now = m_now.addDays(days);
        api.clearLog();
        const Run later = run();
        QCOMPARE(later.failed, 0);
        QCOMPARE(later.changes, 0);
        QVERIFY(later.summary.isEmpty());
        QCOMPARE(api.requests().size() > 1, days == 7); // the account alone, or the parcel too
    }
    QCOMPARE(parcel777("zaniklo_overeno").toDateTime(), m_now);

    // The successors watched with one command, each with its first values.
    const ProgramRun watched =
        runProgram({QStringLiteral("--watch-successors"), QStringLiteral("parcela"),
                    QStringLiteral("1"), QStringLiteral("--files"), folder});
    QVERIFY2(watched.exitCode == 0, qPrintable(watched.lines.join(u'\n') + watched.err));
    QCOMPARE(m_store
                 ->scalar(QStringLiteral("SELECT COUNT(*) FROM parcely WHERE cislo_1 = 777 "
                                         "AND cislo_2 IN (1, 2) AND hash_vymera IS NOT NULL"))
                 .toInt(),
             2);
    QCOMPARE(runProgram({QStringLiteral("--watch-successors"), QStringLiteral("parcela"),
                         QStringLiteral("2"), QStringLiteral("--files"), folder})
                 .exitCode,
             1); // a parcel without successors
}

void TestCeasedRecord::throughThePortalAloneAfterTwoRunsThatFoundNothing() {
    m_portal.pages[QStringLiteral("777")] = {informationPage(QStringLiteral("Novák Jan"))};
    QCOMPARE(run().changes, 1); // its first values
    m_portal.pages[QStringLiteral("777")] = {notFoundPage()};
    const Run first = run();
    QCOMPARE(first.failed, 1); // once may be the portal's moment
    QVERIFY(parcel777("zaniklo").isNull());
    const Run second = run();
    QCOMPARE(second.failed, 0);
    QCOMPARE(second.summary,
             QStringList{QStringLiteral("Změna u parcely p. č. 777, vlastní označení Zahrada: "
                                        "Parcela 777: pravděpodobně zaniklo, portál ho dvakrát "
                                        "po sobě nenašel")});
    const qsizetype looked = m_portal.looked.size();
    QCOMPARE(run().failed, 0);
    QCOMPARE(m_portal.looked.size(), looked); // not asked again within the week

    // Back after a week: no longer ceased.
    m_now = m_now.addDays(8);
    m_portal.pages[QStringLiteral("777")] = {informationPage(QStringLiteral("Novák Jan"))};
    const Run back = run();
    QVERIFY(back.log.contains(QStringLiteral("Objekt je v katastru znovu.")));
    QVERIFY(parcel777("zaniklo").isNull());
}

QTEST_GUILESS_MAIN(TestCeasedRecord)
#include "tst_CeasedRecord.moc"
