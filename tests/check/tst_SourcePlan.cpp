// Which sources read a record, and what is recorded, in every source mode: the check step
// over fake sources (no browser, no simulator), a real database and data folder.
#include "FakeSource.h"
#include "TestSupport.h"

#include "analysis/Fingerprint.h"
#include "check/CheckStep.h"
#include "store/WatchedRecord.h"

#include <QFile>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

// How the fake API source answers in a case; apiAnswer turns each value into one answer: a
// reading, a failure, a "gone" failure or a refusal.
enum class Api { Same, Changed, Failed, Gone, KeyRefused, Limit };
// The fake portal reads either the unchanged world or a changed one, or it refuses the read.
enum class Portal { Same, Changed, Refused };

// Only the protection section depends on `changed`. The other sections are fixed, so a changed
// reading differs from the baseline stored in init in ochrana alone.
TParseKatastr world(bool changed) {
    TParseKatastr s;
    s.vymera = QStringLiteral("120");
    s.vlastnici = QStringLiteral("Novák Jan\t1/1");
    s.ochrana = changed ? QStringLiteral("Památková zóna\nPřírodní park")
                        : QStringLiteral("Památková zóna");
    s.lv = QStringLiteral("4321");
    return s;
}

// Gone is a failure built with the extra `true` argument and the `gone` flag set, while KeyRefused
// and Limit are both refusals with different causes. The return after the switch is reached only
// for a value outside the enum.
std::variant<TParseKatastr, CheckOutcome> apiAnswer(Api api) {
    switch (api) {
    case Api::Same:
        return world(false);
    case Api::Changed:
        return world(true);
    case Api::Failed:
        return CheckOutcome::failed(QStringLiteral("Server API odpověděl chybou 500."));
    case Api::Gone: {
        CheckOutcome o = CheckOutcome::failed(QStringLiteral("Objekt už v katastru není."), true);
        o.gone = true;
        return o;
    }
    case Api::KeyRefused:
        return CheckOutcome::refused(QStringLiteral("API katastru klíč odmítlo."));
    case Api::Limit:
        return CheckOutcome::refused(QStringLiteral("Denní limit dotazů API je vyčerpán."));
    }
    return world(false);
}

} // namespace

// Qt calls init before each test function, so every test starts from a fresh store. That store
// holds one watched parcel and a baseline taken from the unchanged world.
class TestSourcePlan : public QObject {
    Q_OBJECT
private slots:
    void init();
    void whichSourcesReadAndWhatIsRecorded_data();
    void whichSourcesReadAndWhatIsRecorded();
    void aRefusalEndsOnlyThatSourcesPart();

private:
    // Each recorded change adds one row to zmeny_parcel, so this count tells whether a check
    // recorded anything.
    int changeRows() {
        return m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt();
    }
    // Reloads the parcel with ID 1, which is the only row init inserts. This gives the current
    // stored values and the current portal stamp.
    WatchedRecord record() { return *WatchedRecord::load(m_store->dm, RecordKind::Parcel, 1); }
    std::unique_ptr<StoreFixture> m_store;
};

// The `true` argument is passed on to StoreFixture. The store's data folder is used later to find
// snapshot files.
void TestSourcePlan::init() {
    m_store = std::make_unique<StoreFixture>(true);
    m_store->exec(QStringLiteral(
        "INSERT INTO parcely (user_id, uzemi, typ_parcely, puvod_parcely, druh_cislovani, "
        "cislo_1, cislo_2, nazev, kontrolovat) VALUES (1, 602582, 'PKN', 4, 2, 345, 6, 'Louka', "
        "1)"));
    // Checked before through the portal: the world as it is.
    ChangeRecorder::StoreBaseline(m_store->dm, record(), world(false));
}

// Each row gives the mode, whether a key is set, both fakes' answers and whether the portal is
// due. It then lists the reads each source should see, the result, and the tail of the recorded
// page.
void TestSourcePlan::whichSourcesReadAndWhatIsRecorded_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("key");
    QTest::addColumn<int>("api");
    QTest::addColumn<int>("portal");
    QTest::addColumn<bool>("portalDue"); // the portal's last check is old
    QTest::addColumn<int>("apiReads");
    QTest::addColumn<int>("portalReads");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("snapshot"); // the page of the one change row; empty: none
    using M = SourcePlan::Mode;
    using R = CheckOutcome::Result;
    // Rows are written as typed structs for readability and then flattened to ints, because the
    // QTest columns are declared as int.
    struct Case {
        const char* name;
        M mode;
        bool key;
        Api api;
        Portal portal;
        bool due;
        int apiReads, portalReads;
        R result;
        const char* snapshot;
    };
    // Example: in "oba: the API differs, the portal does not", both sources are read and the
    // portal's unchanged reading decides, so there is no row. In "oba: unchanged, portal not due",
    // the portal is not read at all, even though it would report a change.
    const Case cases[] = {
        {"portal: unchanged", M::Portal, true, Api::Same, Portal::Same, false, 0, 1, R::Unchanged,
         ""},
        {"portal: changed", M::Portal, true, Api::Same, Portal::Changed, false, 0, 1, R::Changed,
         "portál"},
        {"portal: refused", M::Portal, true, Api::Same, Portal::Refused, false, 0, 1, R::Refused,
         ""},
        {"api: unchanged", M::Api, true, Api::Same, Portal::Changed, true, 1, 0, R::Unchanged, ""},
        {"api: changed", M::Api, true, Api::Changed, Portal::Changed, true, 1, 0, R::Changed,
         "API"},
        {"api: failed", M::Api, true, Api::Failed, Portal::Same, true, 1, 0, R::Failed, ""},
        // Ceased: a change of its own, under the notice that says so.
        {"api: gone", M::Api, true, Api::Gone, Portal::Same, true, 1, 0, R::Changed,
         "už v katastru není</b></p>\n"},
        {"api: key refused", M::Api, true, Api::KeyRefused, Portal::Same, true, 1, 0, R::Refused,
         ""},
        {"api: limit spent", M::Api, true, Api::Limit, Portal::Same, true, 1, 0, R::Refused, ""},
        {"api without a key: said, never the portal", M::Api, false, Api::Same, Portal::Same, true,
         0, 0, R::Refused, ""},
        {"oba: unchanged, portal not due", M::Both, true, Api::Same, Portal::Changed, false, 1, 0,
         R::Unchanged, ""},
        {"oba: unchanged, portal due", M::Both, true, Api::Same, Portal::Same, true, 1, 1,
         R::Unchanged, ""},
        {"oba: owner changed, portal due", M::Both, true, Api::Same, Portal::Changed, true, 1, 1,
         R::Changed, "portál"},
        {"oba: changed, both see it", M::Both, true, Api::Changed, Portal::Changed, false, 1, 1,
         R::Changed, "portál"},
        {"oba: the API differs, the portal does not", M::Both, true, Api::Changed, Portal::Same,
         false, 1, 1, R::Unchanged, ""},
        {"oba: changed, the portal refuses", M::Both, true, Api::Changed, Portal::Refused, false, 1,
         1, R::Changed, "API"},
        {"oba: the API fails", M::Both, true, Api::Failed, Portal::Changed, false, 1, 1, R::Changed,
         "portál"},
        {"oba: gone from the API", M::Both, true, Api::Gone, Portal::Same, false, 1, 1,
         R::Unchanged, ""},
        {"oba: key refused", M::Both, true, Api::KeyRefused, Portal::Same, false, 1, 1,
         R::Unchanged, ""},
        {"oba: limit spent", M::Both, true, Api::Limit, Portal::Changed, false, 1, 1, R::Changed,
         "portál"},
        {"oba without a key: the portal alone", M::Both, false, Api::Same, Portal::Same, false, 0,
         1, R::Unchanged, ""},
    };
    // The row name doubles as the case's description in test output.
    for (const Case& c : cases)
        QTest::newRow(c.name) << int(c.mode) << c.key << int(c.api) << int(c.portal) << c.due
                              << c.apiReads << c.portalReads << int(c.result)
                              << QString::fromUtf8(c.snapshot);
}

void TestSourcePlan::whichSourcesReadAndWhatIsRecorded() {
    QFETCH(int, mode);
    QFETCH(bool, key);
    QFETCH(int, api);
    QFETCH(int, portal);
    QFETCH(bool, portalDue);
    QFETCH(int, apiReads);
    QFETCH(int, portalReads);
    QFETCH(int, result);
    QFETCH(QString, snapshot);
    // A due portal check is set 7 days back and a fresh one 1 day back. The plan below is built
    // with 7.
    const QDateTime now = m_store->dm.now();
    m_store->dm.UpdateFields(
        1, QStringLiteral("parcely"),
        {{QStringLiteral("portal_kontrola"), now.addDays(portalDue ? -7 : -1)}});
    // Without a key, `settings.key` keeps its default.
    ApiSettings settings;
    if (key)
        settings.key = QStringLiteral("klic-api");
    // The plan alone decides which sources exist. CheckStep receives null for a source the plan
    // does not read.
    const SourcePlan plan(SourcePlan::Mode(mode), settings, 7);
    auto apiSource = std::make_unique<FakeSource>(SourceKind::Api);
    auto portalSource = std::make_unique<FakeSource>(SourceKind::Portal);
    FakeSource& fromApi = *apiSource;
    FakeSource& fromPortal = *portalSource;
    fromApi.answer = apiAnswer(Api(api));
    if (Portal(portal) == Portal::Refused)
        fromPortal.answer = CheckOutcome::refused(QStringLiteral("Ochrana provozu portálu."));
    else
        fromPortal.answer = world(Portal(portal) == Portal::Changed);
    fromPortal.stamp = now;
    // A source that is not handed over stays owned by its local unique_ptr. This keeps fromApi and
    // fromPortal valid, so their read counts can still be checked.
    CheckStep step(m_store->dm, plan, plan.readsApi() ? std::move(apiSource) : nullptr,
                   plan.readsPortal() ? std::move(portalSource) : nullptr);
    // begin can settle the whole operation before any record is read. An example is API mode
    // without a key, which ends Refused with zero reads. In that case its outcome is the one
    // compared.
    const std::optional<CheckOutcome> begun = step.begin();
    const CheckOutcome outcome = begun ? *begun : step.check(record());

    QCOMPARE(int(outcome.result), result);
    // When the plan skips the API, the fake was never handed over, so zero reads is the only
    // possibility.
    QCOMPARE(fromApi.reads, plan.readsApi() ? apiReads : 0);
    QCOMPARE(fromPortal.reads, portalReads);
    QCOMPARE(changeRows(), snapshot.isEmpty() ? 0 : 1);
    if (!snapshot.isEmpty()) {
        // The row's filename is relative to the data folder. The page's end names the source that
        // saw the change ("portál" or "API"), or it is the gone notice.
        QFile file(m_store->folder.path() +
                   m_store->scalar(QStringLiteral("SELECT filename FROM zmeny_parcel")).toString());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).endsWith(snapshot));
        // The owners stay as the portal stored them when the API alone read the record.
        QCOMPARE(m_store->scalar(QStringLiteral("SELECT hash_vlastnici FROM parcely")).toString(),
                 Fingerprint(world(false).vlastnici));
    }
    // Refusals and failures must always carry a reason.
    if (outcome.result == CheckOutcome::Result::Refused ||
        outcome.result == CheckOutcome::Result::Failed)
        QVERIFY(!outcome.cause.isEmpty());
    // The portal's stamp only where its reading was recorded.
    const bool portalStood = portalReads > 0 && Portal(portal) != Portal::Refused;
    // A stamp recorded now lies within an hour. An untouched one stays 1 or 7 days old, far beyond
    // 3600 seconds.
    const QDateTime stamped =
        m_store->scalar(QStringLiteral("SELECT portal_kontrola FROM parcely")).toDateTime();
    QCOMPARE(qAbs(stamped.secsTo(now)) < 3600, portalStood);
}

// Uses the record from init across three checks.
void TestSourcePlan::aRefusalEndsOnlyThatSourcesPart() {
    // Through both: the API's refused key ends its part; the portal reads this record and the
    // next; later the portal refuses too, and the operation has nothing left to ask.
    ApiSettings settings;
    settings.key = QStringLiteral("klic-api");
    auto apiSource = std::make_unique<FakeSource>(SourceKind::Api);
    auto portalSource = std::make_unique<FakeSource>(SourceKind::Portal);
    FakeSource& fromApi = *apiSource;
    FakeSource& fromPortal = *portalSource;
    fromApi.answer = apiAnswer(Api::KeyRefused);
    fromPortal.answer = world(false);
    CheckStep step(m_store->dm, SourcePlan(SourcePlan::Mode::Both, settings, 7),
                   std::move(apiSource), std::move(portalSource));
    QStringList ended;
    // The handler records the source kind as an int next to the cause. The expected "2 …" is
    // SourceKind::Api's value.
    step.onPartEnded = [&](SourceKind source, const CheckOutcome& why) {
        ended.append(QString::number(int(source)) + u' ' + why.cause);
    };
    // With a key present, begin does not end the operation.
    QVERIFY(!step.begin());
    QCOMPARE(step.check(record()).result, CheckOutcome::Result::Unchanged);
    QCOMPARE(step.check(record()).result, CheckOutcome::Result::Unchanged);
    // The API was asked once. After its refusal its part ended, so the second record did not ask
    // it.
    QCOMPARE(fromApi.reads, 1);
    QCOMPARE(fromPortal.reads, 2);
    QCOMPARE(fromPortal.prepared, 1); // logged in at its first record, once
    QCOMPARE(ended, QStringList{QStringLiteral("2 API katastru klíč odmítlo.")});
    // The portal's part is still open, so the step can go on.
    QVERIFY(!step.allEnded());
    fromPortal.answer = CheckOutcome::refused(QStringLiteral("Ochrana provozu portálu."));
    // The portal's refusal becomes the record's result and ends the last open part.
    QCOMPARE(step.check(record()).result, CheckOutcome::Result::Refused);
    QVERIFY(step.allEnded());
    // None of the three checks recorded a change.
    QCOMPARE(changeRows(), 0);
}

QTEST_GUILESS_MAIN(TestSourcePlan)
#include "tst_SourcePlan.moc"
