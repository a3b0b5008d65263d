// The check of one record through the authority's API, against the API simulator on
// loopback, a real database and a real data folder; and a record checked by the portal
// (fixture pages) and the API in turn.
#include "ApiSimulator.h"
#include "FixtureSession.h"
#include "TestSupport.h"

#include "analysis/Fingerprint.h"
#include "analysis/SectionDiff.h"
#include "check/ApiSource.h"
#include "check/CheckStep.h"
#include "check/PortalSource.h"
#include "check/SingleCheck.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/ApiClient.h"
#include "portal/PortalCredentials.h"
#include "store/WatchedRecord.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace veritam;
using namespace veritam::test;

namespace {

/// Parcel 345/6 in Benice (LV 4321, a protection) and unit 1200/14 in Běchovice.
QJsonObject world() {
    // The simulator's whole state. Object "p" is the parcel with authority id 11, a title deed
    // number and one protection; "u" is the unit with its share. The proceedingDetails entry
    // supplies the note once a parcel lists that proceeding number.
    return QJsonDocument::fromJson(R"({
      "territories": [{"code": 602582, "name": "Benice"}],
      "municipalities": [{"code": 554782, "name": "Praha", "parts": [{"code": 1520, "name": "Běchovice"}]}],
      "objects": [
        {"id": "p", "iskn": 11, "kind": "parcel", "territory": 602582, "numbering": 2, "number": "345",
         "subdivision": "6", "area": "1254", "lv": 4321, "protection": [["Památková zóna"]],
         "owners": [["Novák Jan", "1/1"]]},
        {"id": "u", "iskn": 31, "kind": "unit", "municipality": 554782, "part": 1520, "buildingType": 1,
         "building": "1200", "unit": "14", "share": "6543/120000", "owners": [["Dvořák Tomáš", ""]]}
      ],
      "proceedingDetails": [{"number": "V-1234/2026-101", "received": "2026-11-30", "state": "V řízení"}]})")
        .object();
}

// Returns a copy of state with one field of the first object, the parcel, replaced. The array and
// object are copied out, edited and written back because Qt JSON elements are values, not
// references. Calls can be chained.
QJsonObject withParcel(QJsonObject state, const char* key, const QJsonValue& value) {
    QJsonArray objects = state[QStringLiteral("objects")].toArray();
    QJsonObject parcel = objects[0].toObject();
    parcel[QString::fromLatin1(key)] = value;
    objects[0] = parcel;
    state[QStringLiteral("objects")] = objects;
    return state;
}

/// The portal's page of the same parcel, as a logged-in visitor sees it.
QString portalPage() {
    // %1 takes loggedInHeader(). The area, deed number, owner and protection match world(), so the
    // portal and the API read the same parcel alike.
    return QStringLiteral(
               "<html><head><title>Informace o pozemku</title></head><body>%1"
               "<h1>Informace o pozemku</h1><table>"
               "<tr><td class=\"nazev\">Výměra [m2]:</td><td><b>1254</b></td></tr>"
               "<tr><td class=\"nazev\">Číslo LV:</td><td><a href=\"/LV?t=1\">4321</a></td></tr>"
               "</table><h2>Vlastníci, jiní oprávnění</h2><table><tr><td>Novák Jan</td>"
               "<td>1/1</td></tr></table><h2>Způsob ochrany nemovitosti</h2><table><tr><td>"
               "Památková zóna</td></tr></table><h2>Omezení vlastnického práva</h2>"
               "<p>Nejsou evidována žádná omezení.</p><h2>Jiné zápisy</h2><p>Nejsou evidovány "
               "žádné jiné zápisy.</p></body></html>\r\n")
        .arg(loggedInHeader());
}

} // namespace

class TestApiCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void recordsOnlyWhatTheApiShowsChanged();
    void aGoneIdIsLookedForOnce_data();
    void aGoneIdIsLookedForOnce();
    void refusalsAndFaults_data();
    void refusalsAndFaults();
    void switchingSourcesReportsNothing();
    void anEarlierFormIsRestatedOnce_data();
    void anEarlierFormIsRestatedOnce();
    void singleCheckGoesWhereTheSettingsSay_data();
    void singleCheckGoesWhereTheSettingsSay();

private:
    // Reloads row 1 of the kind from the database on every call, so each check starts from the
    // hashes the previous check stored.
    WatchedRecord record(RecordKind kind) { return *WatchedRecord::load(m_store->dm, kind, 1); }
    CheckOutcome check(RecordKind kind) { return m_step->check(record(kind)); }
    /// The check step through the API alone, with this client's settings.
    std::unique_ptr<CheckStep> apiStep(const ApiSettings& settings) {
        // m_client is taken from the source before it is moved into the step. The step then owns
        // the client, so the pointer stays valid only while that step lives; the step has no
        // portal source.
        auto source = std::make_unique<ApiSource>(settings);
        m_client = &source->client();
        return std::make_unique<CheckStep>(m_store->dm,
                                           SourcePlan(SourcePlan::Mode::Api, settings, 7),
                                           std::move(source), nullptr);
    }
    QVariant parcel(const char* column) {
        return m_store->scalar(
            QStringLiteral("SELECT %1 FROM parcely WHERE ID = 1").arg(QLatin1String(column)));
    }

    std::unique_ptr<ApiSimulator> m_api;
    std::unique_ptr<StoreFixture> m_store;
    // Points into the source of the step built most recently by apiStep(), including the
    // short-lived steps built in refusalsAndFaults.
    ApiClient* m_client = nullptr; ///< the step's
    std::unique_ptr<CheckStep> m_step;
};

void TestApiCheck::initTestCase() {
    // One simulator serves the whole run; init() resets its state before every case.
    m_api = std::make_unique<ApiSimulator>(world());
}

// Before each case, a fresh store holds one parcel and one unit, both with ID 1, and a step
// through the API alone uses a key the simulator accepts.
void TestApiCheck::init() {
    m_api->setState(world());
    m_store = std::make_unique<StoreFixture>(true);
    m_store->exec(QStringLiteral(
        "INSERT INTO parcely (user_id, uzemi, typ_parcely, puvod_parcely, druh_cislovani, "
        "cislo_1, cislo_2, nazev, kontrolovat) VALUES (1, 602582, 'PKN', 4, 2, 345, 6, 'Louka', "
        "1)"));
    m_store->exec(
        QStringLiteral("INSERT INTO jednotky (user_id, obec, cast_obce, typ_stavby, cislo_stavby, "
                       "cislo_jednotky, nazev, kontrolovat) VALUES (1, 554782, 1520, 1, 1200, 14, "
                       "'Byt', 1)"));
    ApiSettings settings = ApiSettings::load(m_store->folder.path());
    settings.key = QStringLiteral("klic-api");
    settings.perSecond = 0;
    m_step = apiStep(settings);
    // begin() spends one call on the account's state. That is why the first check below brings the
    // count to two.
    QVERIFY(!m_step->begin()); // the account's state: one call
}

void TestApiCheck::recordsOnlyWhatTheApiShowsChanged() {
    // The first check: the first state, the authority's id remembered, one call.
    QCOMPARE(check(RecordKind::Parcel).result, CheckOutcome::Result::Changed);
    // 1 for begin() plus 1 for the search by number gives 2. The authority id found, 11, is stored
    // for later checks.
    QCOMPARE(m_client->calls(), 2);
    QCOMPARE(parcel("iskn_id").toLongLong(), 11);
    // The deed number is stored as plain text, while the protection is stored as its Fingerprint.
    QCOMPARE(parcel("hash_lv").toString(), QStringLiteral("4321"));
    QCOMPARE(parcel("hash_ochrana").toString(), Fingerprint(QStringLiteral("Památková zóna")));
    QVERIFY(parcel("hash_vlastnici").isNull()); // the API names no owners
    QCOMPARE(check(RecordKind::Unit).result, CheckOutcome::Result::Changed);
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT hash_podil FROM jednotky")).toString(),
             QStringLiteral("6543/120000"));

    // Nothing changed: read by the id, one call.
    m_store->exec(QStringLiteral("UPDATE parcely SET hash_vlastnici = 'Z PORTALU'"));
    QCOMPARE(check(RecordKind::Parcel).result, CheckOutcome::Result::Unchanged);
    // The unit check above took one call and this check by id took one more, so 2 + 1 + 1 = 4.
    QCOMPARE(m_client->calls(), 4);

    // The area, the protection, the title deed and a proposal filed.
    QJsonObject changed = withParcel(world(), "area", QStringLiteral("1300"));
    changed = withParcel(changed, "lv", 4400);
    changed = withParcel(
        changed, "protection",
        QJsonArray{QJsonArray{QStringLiteral("Zóna")}, QJsonArray{QStringLiteral("Park")}});
    changed = withParcel(changed, "proceedings", QJsonArray{QStringLiteral("V-1234/2026-101")});
    m_api->setState(changed);
    const CheckOutcome outcome = check(RecordKind::Parcel);
    QCOMPARE(outcome.result, CheckOutcome::Result::Changed);
    // Changed sections are listed in Section order, not in the order the fields were edited.
    QCOMPARE(outcome.comparison.changed,
             (std::vector<Section>{Section::Area, Section::Protection, Section::Proceedings,
                                   Section::TitleDeed}));
    // The note is built from the matching proceedingDetails entry.
    QCOMPARE(outcome.comparison.proceedingNotes.at(QStringLiteral("V-1234/2026-101")),
             QStringLiteral("přijato 30. 11. 2026, V řízení"));
    // 4 + 2 = 6: the object by its id, then the detail of the newly listed proceeding.
    QCOMPARE(m_client->calls(), 6); // the object and its new proceeding
    QCOMPARE(parcel("hash_vlastnici").toString(), QStringLiteral("Z PORTALU")); // untouched
    // zmena_lv marks the change of the deed number.
    QCOMPARE(parcel("zmena_lv").toBool(), true);

    // The snapshot reads as a portal page does, for the history and --diff.
    const QString snapshot =
        m_store->scalar(QStringLiteral("SELECT filename FROM zmeny_parcel ORDER BY ID DESC"))
            .toString();
    QFile file(m_store->folder.path() + snapshot);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The stored snapshot parses like a portal page. Protections come back sorted, "Park" before
    // "Zóna", and joined by newlines.
    const std::optional<SectionDiff::Snapshot> read = SectionDiff::readSnapshot(file.readAll());
    QVERIFY(read);
    QCOMPARE(read->sections.vymera, QStringLiteral("1300"));
    QCOMPARE(read->sections.lv, QStringLiteral("4400"));
    QCOMPARE(read->sections.ochrana, QStringLiteral("Park\nZóna"));
    QCOMPARE(read->sections.rizeni, QStringLiteral("V-1234/2026-101"));
    // The snapshot does not claim to give owners, so a section the API never read cannot be
    // displayed as removed.
    QVERIFY(!read->gives(Section::Owners)); // never shown as removed

    // The proceeding ends; the next check knows it was there.
    m_api->setState(withParcel(changed, "proceedings", QJsonArray{}));
    const CheckOutcome ended = check(RecordKind::Parcel);
    // The removal is found by comparing against the proceedings the previous check recorded.
    QCOMPARE(ended.comparison.proceedingsRemoved, QStringList{QStringLiteral("V-1234/2026-101")});
}

void TestApiCheck::aGoneIdIsLookedForOnce_data() {
    QTest::addColumn<QJsonValue>("iskn"); // the parcel's id now; null: gone from the cadastre
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("cause");
    QTest::newRow("the object under a new id")
        << QJsonValue(12) << int(CheckOutcome::Result::Unchanged) << "";
    // Gone: ceased, recorded as a change of its own, no failure.
    QTest::newRow("gone") << QJsonValue() << int(CheckOutcome::Result::Changed) << "";
}

// After a first check stores id 11, the parcel either moves to id 12 or is renumbered to 999 under
// id 99, so that nothing matches it any more.
void TestApiCheck::aGoneIdIsLookedForOnce() {
    QFETCH(QJsonValue, iskn);
    QFETCH(int, result);
    QFETCH(QString, cause);
    QCOMPARE(check(RecordKind::Parcel).result, CheckOutcome::Result::Changed);
    m_api->setState(
        iskn.isNull() ? withParcel(withParcel(world(), "number", QStringLiteral("999")), "iskn", 99)
                      : withParcel(world(), "iskn", iskn));
    const int before = m_client->calls();
    const CheckOutcome outcome = check(RecordKind::Parcel);
    QCOMPARE(int(outcome.result), result);
    QCOMPARE(outcome.cause, cause);
    // The id, then the search; once ceased, the parcels of its stem and those at its place.
    QCOMPARE(m_client->calls() - before, iskn.isNull() ? 4 : 2);
    QCOMPARE(parcel("iskn_id").toLongLong(), iskn.isNull() ? 11 : 12);
}

void TestApiCheck::refusalsAndFaults_data() {
    QTest::addColumn<QJsonObject>("state");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("unreachable");
    QTest::newRow("a key the API refuses")
        << world() << "jiny-klic" << int(CheckOutcome::Result::Refused) << false;
    // The simulator's quota starts fully used, so the first lookup is refused.
    QJsonObject limited = world();
    limited[QStringLiteral("api")] =
        QJsonObject{{QStringLiteral("limit"), 5}, {QStringLiteral("usedBefore"), 5}};
    QTest::newRow("the day's limit")
        << limited << "klic-api" << int(CheckOutcome::Result::Refused) << false;
    // An apiFault on the parcel makes the simulator answer its lookup badly. A body of another
    // shape is Failed, just like a server error.
    QTest::newRow("a body of another shape")
        << withParcel(world(), "apiFault", QStringLiteral("badbody")) << "klic-api"
        << int(CheckOutcome::Result::Failed) << false;
    QTest::newRow("a server error") << withParcel(world(), "apiFault", QStringLiteral("http500"))
                                    << "klic-api" << int(CheckOutcome::Result::Failed) << false;
}

void TestApiCheck::refusalsAndFaults() {
    QFETCH(QJsonObject, state);
    QFETCH(QString, key);
    QFETCH(int, result);
    QFETCH(bool, unreachable);
    m_api->setState(state);
    // The settings are copied from the current client so that the key is the only difference. The
    // step built here is temporary and replaces m_client, while m_step stays as it was.
    ApiSettings settings = m_client->settings();
    settings.key = key;
    const CheckOutcome outcome = apiStep(settings)->check(record(RecordKind::Parcel));
    QCOMPARE(int(outcome.result), result);
    QCOMPARE(outcome.unreachable, unreachable);
    QVERIFY(!outcome.cause.isEmpty());
    // Never a change: nothing stored, nothing recorded.
    QVERIFY(parcel("hash_vymera").isNull());
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 0);
}

// Both sources store their readings in the same hash columns. A record read by one and then by the
// other therefore reports no change while both see the same data.
void TestApiCheck::switchingSourcesReportsNothing() {
    FixtureSession portal;
    portal.pages[QStringLiteral("345")] = {portalPage()};
    QCOMPARE(portal.login(), LoginOutcome::LoggedIn);
    CheckStep portalStep(m_store->dm, SourcePlan(SourcePlan::Mode::Portal, {}, 7), nullptr,
                         std::make_unique<PortalSource>(m_store->dm, portal));
    CheckStep& apiStep = *m_step;
    // Through the portal first, then the API, then the portal again.
    QCOMPARE(portalStep.check(record(RecordKind::Parcel)).result, CheckOutcome::Result::Changed);
    QCOMPARE(apiStep.check(record(RecordKind::Parcel)).result, CheckOutcome::Result::Unchanged);
    QCOMPARE(portalStep.check(record(RecordKind::Parcel)).result, CheckOutcome::Result::Unchanged);
    // The API first: the owners, which it never read, come with the portal, unreported.
    m_store->exec(QStringLiteral("UPDATE parcely SET hash_vymera = NULL, hash_vlastnici = NULL, "
                                 "hash_ochrana = NULL, hash_omezeni = NULL, hash_jine = NULL, "
                                 "hash_prevod = NULL, hash_lv = NULL"));
    QCOMPARE(apiStep.check(record(RecordKind::Parcel)).result, CheckOutcome::Result::Changed);
    // The API never fills the owners hash. The portal check that follows fills it with owner and
    // share joined by a tab, yet still reports Unchanged.
    QVERIFY(parcel("hash_vlastnici").isNull());
    QCOMPARE(portalStep.check(record(RecordKind::Parcel)).result, CheckOutcome::Result::Unchanged);
    QCOMPARE(parcel("hash_vlastnici").toString(), Fingerprint(QStringLiteral("Novák Jan\t1/1")));
}

void TestApiCheck::anEarlierFormIsRestatedOnce_data() {
    QTest::addColumn<bool>("throughApi");
    QTest::newRow("the API") << true;
    QTest::newRow("the portal, header row of TH cells") << false;
}

// The protection table gains a TH header row. The current portal reading skips it and stores the
// fingerprint of the protection alone.
void TestApiCheck::anEarlierFormIsRestatedOnce() {
    // Versions before read the real portal's header cell as a kind of protection.
    QFETCH(bool, throughApi);
    FixtureSession portal;
    QString page = portalPage();
    page.replace(QStringLiteral("<h2>Způsob ochrany nemovitosti</h2><table>"),
                 QStringLiteral("<h2>Způsob ochrany nemovitosti</h2><table><tr><th>Název</th>"
                                "</tr>"));
    portal.pages[QStringLiteral("345")] = {page};
    CheckStep portalStep(m_store->dm, SourcePlan(SourcePlan::Mode::Portal, {}, 7), nullptr,
                         std::make_unique<PortalSource>(m_store->dm, portal));
    CheckStep& step = throughApi ? *m_step : portalStep;
    QCOMPARE(portalStep.check(record(RecordKind::Parcel)).result, CheckOutcome::Result::Changed);
    const QString now = Fingerprint(QStringLiteral("Památková zóna"));
    QCOMPARE(parcel("hash_ochrana").toString(), now);
    // This is the form an earlier reading would have stored, with the header text in front. The
    // next check restates it to the current form, rewrites the hash and reports Unchanged, leaving
    // only the first check's change row.
    const QString earlier = Fingerprint(QStringLiteral("Název\nPamátková zóna"));
    m_store->exec(QStringLiteral("UPDATE parcely SET hash_ochrana = '%1'").arg(earlier));
    QCOMPARE(step.check(record(RecordKind::Parcel)).result, CheckOutcome::Result::Unchanged);
    QCOMPARE(parcel("hash_ochrana").toString(), now);
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 1);
    // Only the same reading: another protection in the earlier form is a change.
    m_store->exec(QStringLiteral("UPDATE parcely SET hash_ochrana = '%1'")
                      .arg(Fingerprint(QStringLiteral("Název\nPřírodní park"))));
    QCOMPARE(step.check(record(RecordKind::Parcel)).result, CheckOutcome::Result::Changed);
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 2);
}

void TestApiCheck::singleCheckGoesWhereTheSettingsSay_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("logins");
    QTest::addColumn<bool>("throughApi");
    QTest::newRow("the API alone: no login") << "api" << 0 << true;
    QTest::newRow("both, in turn") << "oba" << 1 << true;
    QTest::newRow("the portal") << "portal" << 1 << false;
}

// The setting kontrola/zdroj chooses the source for a single check. "api" logs in nothing, while
// "oba" and "portal" each log in once and look up one page.
void TestApiCheck::singleCheckGoesWhereTheSettingsSay() {
    QFETCH(QString, source);
    QFETCH(int, logins);
    QFETCH(bool, throughApi);
    const QString folder = m_store->folder.path();
    ApiSettings::saveKey(folder, QStringLiteral("klic-api"));
    IniFile::write(DataFolder::settingsFile(folder), QStringLiteral("kontrola"),
                   QStringLiteral("zdroj"), source);
    FixtureSession portal;
    portal.pages[QStringLiteral("345")] = {portalPage()};
    m_store->refresh(m_store->dm.Parcely_Query);
    // The single check runs through the portal session given here, and only when the settings
    // choose the portal or both.
    Kontrola_JednohoClick(m_store->dm, portal, RecordKind::Parcel);
    QCOMPARE(m_store->messages.messages.last(), QStringLiteral("Kontrola je u konce."));
    QCOMPARE(portal.logins, logins);
    QCOMPARE(portal.looked.size(), logins);
    // iskn_id is filled only when the API took part; every source ends with one change row and the
    // final message.
    QCOMPARE(!parcel("iskn_id").isNull(), throughApi);
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestApiCheck)
#include "tst_ApiCheck.moc"
