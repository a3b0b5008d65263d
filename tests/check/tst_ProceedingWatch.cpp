// Proceedings followed by full runs through the API simulator on loopback: each read once per
// run however many watched objects show it, its news told once, its end told when the plomba
// has gone, and its reads first in the day's budget. A real database and data folder.
#include "ApiSimulator.h"
#include "FixtureSession.h"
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

// The one proceeding number in every world; each watched object lists it while `plomba` is true,
// and the tests find its rizeni row, its news and its log lines by it.
const QString kNumber = QStringLiteral("V-1234/2026-101");

/// A proceeding's detail for the simulator's state.
struct Detail {
    QString state = QStringLiteral("V řízení");
    // Payment flag of the detail; the "paid" row sets it to "U" and expects the news "úhrada:
    // uhrazeno".
    QString payment = QStringLiteral("N");
    // Both steps dated 2026-11-30, the day the proceeding was received; the default Detail is the
    // baseline reading, and rows append later steps to it so that exactly those steps are new.
    QList<QPair<QString, QString>> steps = {
        {QStringLiteral("Založení řízení"), QStringLiteral("2026-11-30")},
        {QStringLiteral("Zaplombování"), QStringLiteral("2026-11-30")}};
    // Passed to the simulator as the detail's "gone" field; only
    // aDetailNoLongerGivenEndsWithoutAnOutcome sets it.
    bool gone = false;
};

/// Parcel 345/6 in Benice and unit 1200/14 in Běchovice; the proceeding on both while
/// `plomba`. `used`: calls of the day's 500 made before the run.
QJsonObject world(const Detail& detail, bool plomba = true, int used = 0) {
    // Each step becomes a two-element [name, date] array, the form the simulator's "operations"
    // field takes.
    QJsonArray steps;
    for (const auto& [name, date] : detail.steps)
        steps.append(QJsonArray{name, date});
    QJsonObject state = QJsonDocument::fromJson(R"({
      "territories": [{"code": 602582, "name": "Benice"}],
      "municipalities": [{"code": 554782, "name": "Praha", "parts": [{"code": 1520, "name": "Běchovice"}]}],
      "objects": [
        {"id": "p", "iskn": 11, "kind": "parcel", "territory": 602582, "numbering": 2, "number": "345",
         "subdivision": "6", "area": "1254", "lv": 4321},
        {"id": "u", "iskn": 31, "kind": "unit", "municipality": 554782, "part": 1520, "buildingType": 1,
         "building": "1200", "unit": "14", "share": "6543/120000"}
      ]})")
                            .object();
    // QJsonArray and QJsonObject hand out copies, so each object is changed, written back into the
    // array, and the array is written back into the state; skipping either write-back would leave
    // the proceedings unset.
    QJsonArray objects = state[QStringLiteral("objects")].toArray();
    for (qsizetype i = 0; i < objects.size(); ++i) {
        QJsonObject o = objects[i].toObject();
        // An empty list on both objects is how a run sees the plomba gone.
        o[QStringLiteral("proceedings")] = plomba ? QJsonArray{kNumber} : QJsonArray{};
        objects[i] = o;
    }
    state[QStringLiteral("objects")] = objects;
    // A single detail, so every read counted in Run::detailReads is of kNumber.
    state[QStringLiteral("proceedingDetails")] =
        QJsonArray{QJsonObject{{QStringLiteral("number"), kNumber},
                               {QStringLiteral("received"), QStringLiteral("2026-11-30")},
                               {QStringLiteral("state"), detail.state},
                               {QStringLiteral("payment"), detail.payment},
                               {QStringLiteral("operations"), steps},
                               {QStringLiteral("gone"), detail.gone}}};
    // Calls spent before the run; 487 leaves 500 - 487 = 13 for the run.
    state[QStringLiteral("api")] = QJsonObject{{QStringLiteral("usedBefore"), used}};
    return state;
}

} // namespace

// Lets Detail be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(Detail)

class TestProceedingWatch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void eachNewsToldOnceForAllItsObjects_data();
    void eachNewsToldOnceForAllItsObjects();
    void theEndToldAfterThePlombaOrTheFollowingLapses_data();
    void theEndToldAfterThePlombaOrTheFollowingLapses();
    void aDetailNoLongerGivenEndsWithoutAnOutcome();
    void proceedingsComeFirstInTheDaysBudget();
    void throughThePortalAloneAKeyStillFollows_data();
    void throughThePortalAloneAKeyStillFollows();

private:
    // What one full run leaves behind, copied out before the run object is destroyed.
    struct Run {
        QStringList log;
        QStringList summary;
        std::vector<RunNewsItem> news;
        // Records the run put off, as returned by deferredRecords(); the budget test expects 1.
        int deferred = 0;
        int detailReads = 0; ///< calls for a proceeding's detail, by id or by number
    };
    Run run(const QJsonObject& state);
    void source(const char* word);
    // Reads one column of kNumber's rizeni row; the result is null when the row is missing or the
    // column is unset.
    QVariant proceeding(const char* column) {
        return m_store->scalar(QStringLiteral("SELECT %1 FROM rizeni WHERE cislo = '%2'")
                                   .arg(QLatin1String(column), kNumber));
    }
    // Moves the clock the data module reads, so the next run falls on a later day.
    void advance(int days) { m_now = m_now.addDays(days); }

    // Built once for the whole case; run() replaces its state and clears its log each time, so
    // nothing carries over between tests through it.
    std::unique_ptr<ApiSimulator> m_api;
    // Recreated in init(), so each test starts from an empty database and data folder.
    std::unique_ptr<StoreFixture> m_store;
    // Portal pages served by number; only the portal-source test fills them.
    FixtureSession m_portal;
    QDateTime m_now;
};

void TestProceedingWatch::initTestCase() {
    // The initial world is a placeholder; every run() sets its own state first.
    m_api = std::make_unique<ApiSimulator>(world({}));
}

void TestProceedingWatch::init() {
    // The two rows below are the simulator's objects "p" (parcel 345/6 in territory 602582) and
    // "u" (unit 1200/14 in part 1520), both watched (kontrolovat = 1).
    m_store = std::make_unique<StoreFixture>(true);
    m_store->exec(QStringLiteral(
        "INSERT INTO parcely (user_id, uzemi, typ_parcely, puvod_parcely, druh_cislovani, "
        "cislo_1, cislo_2, nazev, kontrolovat) VALUES (1, 602582, 'PKN', 4, 2, 345, 6, 'Louka', "
        "1)"));
    m_store->exec(
        QStringLiteral("INSERT INTO jednotky (user_id, obec, cast_obce, typ_stavby, cislo_stavby, "
                       "cislo_jednotky, nazev, kontrolovat) VALUES (1, 554782, 1520, 1, 1200, 14, "
                       "'Byt', 1)"));
    // A fixed start, 2026-12-01 08:00, the day after the proceeding was received, so day counts
    // are the same on every machine.
    m_now = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
    // The lambda reads m_now on each call, so advance() takes effect without setting the clock
    // again.
    m_store->dm.setClock([this] { return m_now; });
    // Every test starts with the API as the source; the portal test switches with its own
    // source("portal").
    source("api");
}

void TestProceedingWatch::source(const char* word) {
    const QString folder = m_store->folder.path();
    // The key is saved for either source; the portal test forgets it when it needs a run without
    // one.
    ApiSettings::saveKey(folder, QStringLiteral("klic-api"));
    const QString file = DataFolder::settingsFile(folder);
    // Zero for the API's rate and the portal's pause, so a run does not wait between calls.
    IniFile::write(file, QStringLiteral("api"), QStringLiteral("dotazu_za_sekundu"),
                   QStringLiteral("0"));
    IniFile::write(file, QStringLiteral("portal"), QStringLiteral("prodleva_s"),
                   QStringLiteral("0"));
    // Sets the source the full run reads from: "api" or "portal".
    IniFile::write(file, QStringLiteral("kontrola"), QStringLiteral("zdroj"),
                   QString::fromLatin1(word));
}

TestProceedingWatch::Run TestProceedingWatch::run(const QJsonObject& state) {
    m_api->setState(state);
    // Clearing first means the counted requests are this run's alone.
    m_api->clearLog();
    RecordingRunWindow window;
    bool autoStart = false;
    bool autoRun = false;
    // Both auto flags are false, as they would be for a run started by hand.
    FullCheckRun full(m_store->dm, m_portal, window, autoStart, autoRun);
    full.checkAll();
    // detailReads starts at 0 and is counted from the simulator's request log below.
    Run r{window.log, window.summary, full.news(), full.deferredRecords(), 0};
    // Any path containing "/Rizeni/" is counted, so reads by id and reads by number both count.
    for (const QJsonObject& request : m_api->requests())
        if (request[QStringLiteral("path")].toString().contains(QStringLiteral("/Rizeni/")))
            ++r.detailReads;
    // Each call is one day, so successive run() calls are successive days; the ending test counts
    // days this way.
    advance(1);
    return r;
}

void TestProceedingWatch::eachNewsToldOnceForAllItsObjects_data() {
    // Each row appends one difference to the default detail; "told" is the text expected after the
    // parenthesised object list.
    QTest::addColumn<Detail>("later");
    QTest::addColumn<QString>("told");
    Detail step;
    step.steps.append(
        {QStringLiteral("Rozhodnutí o povolení vkladu"), QStringLiteral("2026-12-10")});
    // The step's ISO date 2026-12-10 is expected as "10. 12. 2026".
    QTest::newRow("a new step") << step << "Rozhodnutí o povolení vkladu 10. 12. 2026";
    Detail state;
    state.state = QStringLiteral("Probíhá zpracování");
    QTest::newRow("a new state") << state << "stav: Probíhá zpracování";
    Detail payment;
    payment.payment = QStringLiteral("U");
    QTest::newRow("paid") << payment << "úhrada: uhrazeno";
}

void TestProceedingWatch::eachNewsToldOnceForAllItsObjects() {
    QFETCH(Detail, later);
    QFETCH(QString, told);
    // The first run: the proceeding new on both objects, its detail read once; the first
    // reading is its baseline, no news of its own.
    const Run first = run(world({}));
    // Two objects show the proceeding, yet its detail is read only once.
    QCOMPARE(first.detailReads, 1);
    QVERIFY(first.news.empty());
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM rizeni")).toInt(), 1);
    // One link row for each of the two objects.
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM rizeni_objekty")).toInt(), 2);
    QVERIFY(!proceeding("nacteno").isNull());
    // The history names the proceedings pending at each change.
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT rizeni FROM zmeny_jednotek")).toString(),
             kNumber);

    const Run second = run(world(later));
    // Still one read with two objects; the news line names both objects in a single line.
    QCOMPARE(second.detailReads, 1);
    QCOMPARE(second.news.size(), 1u);
    const QString line = QStringLiteral("Řízení %1 (parcela 345/6 Louka, jednotka 1200/14 Byt): %2")
                             .arg(kNumber, told);
    QCOMPARE(second.news[0].text, line);
    // Appears exactly once in the summary and once in the log, not once for each object.
    QCOMPARE(second.summary.filter(kNumber), QStringList{line});
    QCOMPARE(second.log.filter(kNumber), QStringList{line});
    QVERIFY(proceeding("novinky").toBool());

    // The same detail again: it is read, but nothing is new, so nothing is told.
    const Run third = run(world(later));
    QCOMPARE(third.detailReads, 1);
    QVERIFY(third.news.empty());
    QVERIFY(third.summary.filter(kNumber).isEmpty());
}

void TestProceedingWatch::theEndToldAfterThePlombaOrTheFollowingLapses_data() {
    // Counted from the first run without the plomba, which is day 1 of the loop below.
    QTest::addColumn<int>("endOnDay"); // after the plomba went; 0: never
    QTest::addColumn<QString>("told");
    QTest::newRow("the end shown as the plomba goes")
        << 1
        << "Řízení V-1234/2026-101 skončilo: Provedení vkladu 12. 12. 2026, Ukončení řízení "
           "12. 12. 2026";
    QTest::newRow("the end shown days later")
        << 5
        << "Řízení V-1234/2026-101 skončilo: Provedení vkladu 12. 12. 2026, Ukončení řízení "
           "12. 12. 2026";
    QTest::newRow("no end shown within the days followed") << 0 << QString();
}

void TestProceedingWatch::theEndToldAfterThePlombaOrTheFollowingLapses() {
    QFETCH(int, endOnDay);
    QFETCH(QString, told);
    // The proceeding is followed for 6 days after its plomba goes.
    IniFile::write(DataFolder::settingsFile(m_store->folder.path()), QStringLiteral("kontrola"),
                   QStringLiteral("rizeni_dni"), QStringLiteral("6"));
    Detail ended;
    ended.steps.append({QStringLiteral("Provedení vkladu"), QStringLiteral("2026-12-12")});
    ended.steps.append({QStringLiteral("Ukončení řízení"), QStringLiteral("2026-12-12")});
    // The baseline run with the plomba present; the loop then runs with it gone.
    run(world({}));
    // Day by day after the plomba went: each run reads the detail once until it is closed.
    QStringList endings;
    int reads = 0;
    for (int day = 1; day <= 9; ++day) {
        // From day endOnDay on, the detail carries the two ending steps; with endOnDay 0 it never
        // does.
        const Run r = run(world(day >= endOnDay && endOnDay > 0 ? ended : Detail{}, false));
        reads += r.detailReads;
        for (const RunNewsItem& n : r.news)
            endings.append(n.text);
        // Day 1 also reports the plomba going as a change of the records.
        if (day == 1) // the plomba's going is the records' change, as before
            QVERIFY(r.summary.join(u'\n').contains(QStringLiteral("skončené řízení ") + kNumber));
        // With no end: reads on day 1 and the six days after, so day 7 is the last read and the
        // one that logs the stop.
        if (endOnDay == 0 && day == 7)
            QCOMPARE(r.log.filter(QStringLiteral("se přestalo sledovat")).size(), 1);
    }
    // Told exactly once, on the day the ending steps first appear, or never.
    QCOMPARE(endings, told.isEmpty() ? QStringList() : QStringList{told});
    // Read on the day the plomba went and each day after until the end or the sixth day.
    QCOMPARE(reads, endOnDay > 0 ? endOnDay : 7);
    // In every row the proceeding ends up marked as ended, with or without a told end.
    QVERIFY(!proceeding("ukonceno").isNull());
}

void TestProceedingWatch::aDetailNoLongerGivenEndsWithoutAnOutcome() {
    run(world({}));
    Detail gone;
    gone.gone = true;
    // The plomba is gone and the detail is no longer given.
    const Run r = run(world(gone, false));
    QCOMPARE(r.detailReads, 1);
    QVERIFY(r.news.empty());
    QCOMPARE(r.log.filter(QStringLiteral("už nevydává")).size(), 1);
    QVERIFY(r.summary.filter(QStringLiteral("skončilo")).isEmpty());
    QVERIFY(!proceeding("ukonceno").isNull());
    // The proceeding ends with no news and no "skončilo" summary line; only the log tells why.
    QVERIFY(!proceeding("novinky").toBool());
    // Once ended, the proceeding is not read again.
    QCOMPARE(run(world(gone, false)).detailReads, 0);
}

void TestProceedingWatch::proceedingsComeFirstInTheDaysBudget() {
    run(world({}));
    // Twelve calls left after the account's own: ten kept back, one for the proceeding, one
    // for a record.
    Detail step;
    step.steps.append(
        {QStringLiteral("Rozhodnutí o povolení vkladu"), QStringLiteral("2026-12-10")});
    // With 487 used, the proceeding's read and its news still happen while one record is put off.
    const Run r = run(world(step, true, 487));
    QVERIFY2(r.deferred == 1, qPrintable(r.log.join(u'\n')));
    QCOMPARE(r.detailReads, 1);
    QCOMPARE(r.news.size(), 1u);
}

void TestProceedingWatch::throughThePortalAloneAKeyStillFollows_data() {
    QTest::addColumn<bool>("key");
    QTest::newRow("with a key") << true;
    QTest::newRow("without") << false;
}

void TestProceedingWatch::throughThePortalAloneAKeyStillFollows() {
    QFETCH(bool, key);
    // From now on the full run reads the portal, not the API.
    source("portal");
    if (!key)
        ApiSettings::forgetKey(m_store->folder.path());
    // Only parcels remain: 345/6 from init and 346 below, each showing the proceeding on its page.
    m_store->exec(QStringLiteral("DELETE FROM jednotky"));
    m_store->exec(
        QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, puvod_parcely, "
                       "druh_cislovani, cislo_1, nazev, kontrolovat) VALUES (1, 602582, 'PKN', 4, "
                       "2, 346, 'Pole', 1)"));
    const QString page = informationPage(QStringLiteral("Novák Jan"), kNumber);
    // Pages are served by parcel number; both pages carry kNumber.
    m_portal.pages[QStringLiteral("345")] = {page};
    m_portal.pages[QStringLiteral("346")] = {page};
    const Run r = run(world({}));
    // Without an id from an object, the proceeding is found by its number, once.
    QVERIFY2(r.detailReads == (key ? 1 : 0), qPrintable(r.log.join(u'\n')));
    // Without a key the proceeding is never read, so nacteno stays null.
    QCOMPARE(!proceeding("nacteno").isNull(), key);
    // The missing key is logged once for the run, not once for each parcel.
    QCOMPARE(r.log.filter(QStringLiteral("se sledují jen s klíčem")).size(), key ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestProceedingWatch)
#include "tst_ProceedingWatch.moc"
