// A title deed watched whole, end to end: the program itself, its browser and the portal
// simulator's LV page; objects that come onto the LV or leave it, a new one watched at once,
// and the record it is reached from leaving it.
#include "PortalSimulator.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

/// Parcels 345/6 and 123/8 on LV 4321 in Benice, 125/1 on LV 4400; `lvs` moves them:
/// object id and its LV.
QJsonObject world(const std::map<QString, int>& lvs = {}) {
    QJsonObject s = QJsonDocument::fromJson(R"({
      "loginStep": true,
      "territories": [{"code": 602582, "name": "Benice"}],
      "objects": [
        {"id": "a", "kind": "parcel", "territory": 602582, "number": "345", "subdivision": "6",
         "area": "1254", "lv": 4321, "owners": [["Novák Jan", "1/1"]]},
        {"id": "b", "kind": "parcel", "territory": 602582, "number": "123", "subdivision": "8",
         "area": "800", "lv": 4321, "owners": [["Novák Jan", "1/1"]]},
        {"id": "c", "kind": "parcel", "territory": 602582, "number": "125", "subdivision": "1",
         "area": "310", "lv": 4400, "owners": [["Svoboda Petr", "1/1"]]}
      ]})")
                        .object();
    QJsonArray objects = s[QStringLiteral("objects")].toArray();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QJsonObject o = objects[i].toObject();
        if (const auto moved = lvs.find(o[QStringLiteral("id")].toString()); moved != lvs.end())
            o[QStringLiteral("lv")] = moved->second;
        objects[i] = o;
    }
    s[QStringLiteral("objects")] = objects;
    return s;
}

} // namespace

class TestTitleDeedWatch : public QObject {
    Q_OBJECT
private slots:
    void objectsComingAndGoingAreToldOnce();

private:
    ProgramRun run(const QString& folder) {
        return runProgram({QStringLiteral("/autoload"), QStringLiteral("--headless"),
                           QStringLiteral("--files"), folder});
    }
    ProgramRun watch(const QString& folder, const char* kind, const char* id) {
        return runProgram({QStringLiteral("--watch-lv"), QString::fromLatin1(kind),
                           QString::fromLatin1(id), QStringLiteral("--files"), folder});
    }
    int deedPages() {
        int n = 0;
        for (const QJsonObject& r : m_sim->requests())
            n += r[QStringLiteral("path")].toString() == QLatin1String("/SeznamLV") ? 1 : 0;
        return n;
    }

    std::unique_ptr<PortalSimulator> m_sim;
};

void TestTitleDeedWatch::objectsComingAndGoingAreToldOnce() {
    m_sim = std::make_unique<PortalSimulator>(world());
    PreparedFolder prepared(true);
    const QString folder = prepared.folder.path();
    OpenedStore(folder).exec(QStringLiteral(
        "INSERT INTO parcely (user_id, uzemi, typ_parcely, puvod_parcely, druh_cislovani, "
        "cislo_1, cislo_2, nazev, kontrolovat) VALUES (1, 602582, 'PKN', 4, 2, 345, 6, 'Louka', "
        "1)"));
    saveAccount(folder);
    const auto scalar = [&](const char* sql) {
        return OpenedStore(folder).scalar(QString::fromUtf8(sql));
    };

    // No LV is known before the record's first check; a record that is not, and a kind the
    // program does not know, are refused.
    QCOMPARE(watch(folder, "parcela", "1").exitCode, 1);
    QCOMPARE(run(folder).exitCode, 1); // the record's first values
    QCOMPARE(watch(folder, "parcela", "9").exitCode, 1);
    QCOMPARE(watch(folder, "budova", "1").exitCode, 2);
    const ProgramRun watched = watch(folder, "parcela", "1");
    QVERIFY2(watched.exitCode == 0, qPrintable(watched.err));
    QCOMPARE(watch(folder, "parcela", "1").exitCode, 0); // watched already: said, no second
    QCOMPARE(scalar("SELECT COUNT(*) FROM lv").toInt(), 1);

    // The first reading of the LV, one page more: its first values, no news.
    m_sim->clearLog();
    const ProgramRun first = run(folder);
    QVERIFY2(first.exitCode == 0, qPrintable(first.lines.join(u'\n') + first.err));
    QCOMPARE(deedPages(), 1);
    QCOMPARE(scalar("SELECT seznam_objektu FROM lv").toString(),
             QStringLiteral("parcela 123/8\nparcela 345/6"));
    QCOMPARE(scalar("SELECT COUNT(*) FROM zmeny_lv").toInt(), 1);

    // 125/1 comes onto the LV, 123/8 leaves it; the LV watches its new objects.
    OpenedStore(folder).exec(QStringLiteral("UPDATE lv SET sledovat_nove = 1"));
    m_sim->setState(world({{QStringLiteral("b"), 4400}, {QStringLiteral("c"), 4321}}));
    const ProgramRun moved = run(folder);
    QCOMPARE(moved.exitCode, 1);
    const QString news = QStringLiteral("LV 4321 (Benice): přibyla parcela 125/1; odešla "
                                        "parcela 123/8");
    QCOMPARE(moved.lines.filter(QStringLiteral("LV 4321 (Benice):")), QStringList({news, news}));
    // The new one is watched with its first values, read in the same run.
    QCOMPARE(scalar("SELECT COUNT(*) FROM parcely WHERE cislo_1 = 125 AND cislo_2 = 1 AND "
                    "hash_vymera = '310'")
                 .toInt(),
             1);
    QCOMPARE(scalar("SELECT COUNT(*) FROM zmeny_lv").toInt(), 2);

    // Told once: the next run has nothing to tell.
    const ProgramRun again = run(folder);
    QVERIFY2(again.exitCode == 0, qPrintable(again.lines.join(u'\n')));
    QVERIFY(again.lines.filter(QStringLiteral("LV 4321 (Benice):")).isEmpty());

    // 345/6 leaves the LV: the watch is reached through 125/1 from now on.
    m_sim->setState(world(
        {{QStringLiteral("a"), 5000}, {QStringLiteral("b"), 4400}, {QStringLiteral("c"), 4321}}));
    const ProgramRun left = run(folder);
    const QString wayIn = QStringLiteral("LV 4321: parcela 345/6 Louka už na tomto LV není; LV "
                                         "se dál čte přes parcela 125/1 z LV 4321.");
    QCOMPARE(left.lines.filter(QStringLiteral("už na tomto LV není")),
             QStringList({wayIn, wayIn})); // the log's line and the summary's
    QCOMPARE(scalar("SELECT p.cislo_1 FROM lv, parcely AS p WHERE lv.zaznam = p.ID").toInt(), 125);
}

QTEST_GUILESS_MAIN(TestTitleDeedWatch)
#include "tst_TitleDeedWatch.moc"
