// The full run's and the single check's decisions, through a portal session that serves
// small fixture pages: a real database and data folder, no browser.
#include "FixtureSession.h"
#include "RecordingRunWindow.h"
#include "TestSupport.h"

#include "analysis/ChangeRecorder.h"
#include "analysis/Fingerprint.h"
#include "check/FullCheckRun.h"
#include "check/SingleCheck.h"
#include "platform/DataFolder.h"
#include "platform/IniFile.h"
#include "portal/PortalCredentials.h"
#include "portal/PortalSession.h"
#include "store/WatchedRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <deque>
#include <functional>

using namespace veritam;
using namespace veritam::test;

namespace {

// The logged-in header on a page means the session is live; the protection and maintenance pages
// below carry it.
const QString kLoggedIn = loggedInHeader();
const QString kLoggedOut = loggedOutHeader();

// Narrow-string overload for the data rows; an empty proceedings string means the page lists none.
QString informationPage(const char* owner, const char* proceedings = "") {
    return test::informationPage(QString::fromUtf8(owner), QString::fromUtf8(proceedings));
}

/// The page of a parcel that holds none of its sections.
QString withoutSections(const QString& header) {
    // The header decides how the page is taken: with kLoggedIn the record alone fails; with
    // kLoggedOut the login is treated as expired.
    return QStringLiteral("<html><head><title>Informace o pozemku</title></head><body>") + header +
           QStringLiteral("<h1>Informace o pozemku</h1><table><tr><td class=\"nazev\">Parcelní "
                          "číslo:</td><td>2</td></tr></table></body></html>\r\n");
}

// The "not found" page; the record fails with "Portál objekt nenašel" and the run goes on.
const QString kNotFound = notFoundPage();
// A page with no header and only the "Jiné zápisy" section; the renewal test treats it as an
// expired login.
const QString kWithoutOwners =
    QStringLiteral("<html><body><h2>Jiné zápisy</h2><p>Bez zápisu.</p></body></html>\r\n");
// A form with a captcha image and the search button, with no header; also treated as an expired
// login.
const QString kCodePage =
    QStringLiteral("<html><body><form><img id=\"captchaImage\" src=\"/captcha.png\"><input "
                   "id=\"ctl00_bodyPlaceHolder_btnVyhledat\"></form></body></html>\r\n");
// The page title becomes part of the refusal text ("Omezení přístupu"); with the logged-in header
// it ends the run.
const QString kProtection =
    QStringLiteral(
        "<html><head><title>Omezení přístupu</title></head><body>%1<h1>Omezení přístupu</h1>"
        "<p>Příliš mnoho dotazů.</p></body></html>\r\n")
        .arg(kLoggedIn);
// Any other titled page while logged in also ends the run, quoting its title.
const QString kMaintenance =
    QStringLiteral(
        "<html><head><title>Údržba</title></head><body>%1<h1>Probíhá údržba</h1></body></html>\r\n")
        .arg(kLoggedIn);

} // namespace

class TestRunLogic : public QObject {
    Q_OBJECT
private slots:
    void init();
    void pagesDecideWhatIsRecorded_data();
    void pagesDecideWhatIsRecorded();
    void refusedOrMissingLoginLooksNothingUp_data();
    void refusedOrMissingLoginLooksNothingUp();
    void expiredLoginIsRenewedOnce_data();
    void expiredLoginIsRenewedOnce();
    void lookupsThatCannotReachThePortalEndTheRun_data();
    void lookupsThatCannotReachThePortalEndTheRun();
    void failedLookupIsMarkedUntilACheckSucceeds();
    void interruptEndsThePauseAtOnce();
    void failedPassStatementEndsTheRunAsFailed();
    void unrecordedChangeFailsTheRunAndTheNextRecordsIt();
    void singleCheckComparesOnlyAnInformationPage();
    void secondOperationIsRefused();
    void titleDeedPageIsReadOnlyWhenItIsOne_data();
    void titleDeedPageIsReadOnlyWhenItIsOne();
    void titleDeedsAreSaidUnreadThroughTheApiAlone();

private:
    /// Parcels 1, 2 and 3, each with its owner "A" stored as at an earlier check.
    void watchThreeParcels();
    // Change rows for parcels written so far, across all runs of the test.
    int changeRows() {
        return m_store->scalar(QStringLiteral("SELECT COUNT(*) FROM zmeny_parcel")).toInt();
    }
    // The stored owners' fingerprint; tests compare it with Fingerprint("A") to show the baseline
    // was left untouched.
    QString storedOwners(int number) {
        return m_store
            ->scalar(
                QStringLiteral("SELECT hash_vlastnici FROM parcely WHERE cislo_1 = %1").arg(number))
            .toString();
    }
    // The run lives on the stack; m_run points to it only during checkAll(), so lookup hooks can
    // call interrupt(), and it is reset to null before the run is destroyed.
    void runFull() {
        FullCheckRun run(m_store->dm, *m_session, *m_window, m_autoStart, m_autoRun);
        m_run = &run;
        run.checkAll();
        // Results are copied out because the run object ends with this method.
        m_refusal = run.refusal();
        m_failed = run.failedRecords();
        m_changes = run.changesRecorded();
        m_recordingFailed = run.recordingFailed();
        m_run = nullptr;
    }

    std::unique_ptr<StoreFixture> m_store;
    std::unique_ptr<FixtureSession> m_session;
    std::unique_ptr<RecordingRunWindow> m_window;
    bool m_autoStart = false;
    bool m_autoRun = false;
    // Valid only while runFull() is inside checkAll().
    FullCheckRun* m_run = nullptr;
    // Non-empty when the run was refused, that is, ended early.
    QString m_refusal;
    int m_failed = 0;
    int m_changes = 0;
    // Set when a change or a pass over a table could not be written.
    bool m_recordingFailed = false;
};

void TestRunLogic::init() {
    // A fresh store, session and window for each test, so counters such as logins and looked start
    // at zero.
    m_store = std::make_unique<StoreFixture>(true); // the list joins the code lists
    m_session = std::make_unique<FixtureSession>();
    m_window = std::make_unique<RecordingRunWindow>();
    // No pause between lookups; interruptEndsThePauseAtOnce raises it to 600.
    IniFile::write(DataFolder::settingsFile(m_store->folder.path()), QStringLiteral("portal"),
                   QStringLiteral("prodleva_s"), QStringLiteral("0"));
    watchThreeParcels();
}

void TestRunLogic::watchThreeParcels() {
    // Three watched parcels in territory 602582 with cislo_1 1 to 3 and names p1 to p3.
    for (int n = 1; n <= 3; ++n)
        m_store->exec(
            QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, druh_cislovani, "
                           "cislo_1, nazev, kontrolovat) VALUES (1, 602582, 'PKN', 2, %1, "
                           "'p%1', 1)")
                .arg(n));
    // The stored values of a check that saw owner "A" and area 120.
    TParseKatastr seen;
    seen.vymera = QStringLiteral("120");
    seen.vlastnici = QStringLiteral("A");
    seen.jine = QStringLiteral("Bez zápisu.");
    // The baselines are stored for ids 1 to 3, taken as the three rows just inserted into the
    // fresh table.
    for (int id = 1; id <= 3; ++id) {
        WatchedRecord parcel;
        parcel.id = id;
        ChangeRecorder::StoreBaseline(m_store->dm, parcel, seen);
    }
    // Unchanged pages by default, so a run over them records nothing.
    for (const QString& n : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        m_session->pages[n] = {informationPage("A")};
}

void TestRunLogic::pagesDecideWhatIsRecorded_data() {
    // Stored into hash_prevod before the run; an empty value means no proceedings were pending.
    QTest::addColumn<QString>("stored"); // parcel 2's proceedings at the last check
    QTest::addColumn<QString>("page");   // what parcel 2's lookup brings
    QTest::addColumn<int>("changes");    // change rows after the run
    QTest::addColumn<int>("failed");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QStringList>("looked"); // parcels looked up
    QTest::addColumn<QString>("logged");     // a line the run log or the summary must hold
    // The run reaches parcel 3 unless a refusal stops it at parcel 2.
    const QStringList all = texts({"1", "2", "3"});
    QTest::newRow("an information page with a change")
        << "" << informationPage("B") << 1 << 0 << false << all << "Změna u parcely p. č. 2";
    QTest::newRow("no change") << "" << informationPage("A") << 0 << 0 << false << all
                               << "Procházím parcelu č. 3";
    QTest::newRow("a proceeding added")
        << "" << informationPage("A", "Z-55/2026-101") << 1 << 0 << false << all
        << "Změna u parcely p. č. 2, vlastní označení p2: nové řízení Z-55/2026-101";
    // V-1234 was pending, and the page lists none, so it has ended: one change.
    QTest::newRow("a proceeding ended")
        << "V-1234/2026-101" << informationPage("A") << 1 << 0 << false << all
        << "Změna: skončené řízení V-1234/2026-101.";
    // A page that fails one record leaves the run going, so parcel 3 is still looked up.
    QTest::newRow("the page without sections fails the record alone")
        << "" << withoutSections(kLoggedIn) << 0 << 1 << false << all
        << "Příčina: Stránka objektu neobsahuje oddíly Vlastníci, jiní oprávnění, Způsob "
           "ochrany nemovitosti, Omezení vlastnického práva, Jiné zápisy.";
    QTest::newRow("the search form again: not found")
        << "" << kNotFound << 0 << 1 << false << all
        << "Příčina: Portál objekt nenašel: „Nenalezeno.“ Zkontrolujte čísla a kódy záznamu.";
    // A refusal at parcel 2 ends the run, so parcel 3 is never looked up.
    QTest::newRow("the traffic protection ends the run")
        << "" << kProtection << 0 << 0 << true << texts({"1", "2"})
        << "KONTROLA UKONČENA: Portál místo údajů o objektu ukázal stránku „Omezení přístupu“";
    QTest::newRow("any other page while logged in ends the run")
        << "" << kMaintenance << 0 << 0 << true << texts({"1", "2"})
        << "KONTROLA UKONČENA: Portál místo údajů o objektu ukázal stránku „Údržba“";
}

void TestRunLogic::pagesDecideWhatIsRecorded() {
    QFETCH(QString, stored);
    QFETCH(QString, page);
    QFETCH(int, changes);
    QFETCH(int, failed);
    QFETCH(bool, refused);
    QFETCH(QStringList, looked);
    QFETCH(QString, logged);
    // Only parcel 2's stored proceedings differ between rows; parcels 1 and 3 stay unchanged.
    m_store->exec(
        QStringLiteral("UPDATE parcely SET hash_prevod = '%1' WHERE cislo_1 = 2").arg(stored));
    m_session->pages[QStringLiteral("2")] = {page};
    runFull();
    QCOMPARE(m_session->looked, looked);
    QCOMPARE(m_session->logins, 1); // nothing was taken for an expired login
    QCOMPARE(changeRows(), changes);
    QCOMPARE(m_failed, failed);
    QCOMPARE(!m_refusal.isEmpty(), refused);
    const QString shown = (m_window->log + m_window->summary).join(u'\n');
    QVERIFY2(shown.contains(logged), qPrintable(shown));
    // With no change, the stored owners of parcel 2 stay the old baseline.
    if (changes == 0)
        QCOMPARE(storedOwners(2), Fingerprint(QStringLiteral("A"))); // the baseline is kept
    // Even a refused run closes its log with the ended line and re-enables the window.
    QCOMPARE(m_window->log.last(), QStringLiteral("KONTROLA SKONČILA"));
    QVERIFY(m_window->enabled);
    // A refusal adds exactly one error message; a failed record adds none.
    QCOMPARE(m_store->messages.errors.size(), refused ? 1 : 0);
    // Each lookup in the journal, as it came to be: the refusal too, at the record it met.
    const QString expected = refused   ? QStringLiteral("beze změny|odmítnuto")
                             : failed  ? QStringLiteral("beze změny|nezdařilo se|beze změny")
                             : changes ? QStringLiteral("beze změny|změna|beze změny")
                                       : QStringLiteral("beze změny|beze změny|beze změny");
    QCOMPARE(
        m_store->scalar(QStringLiteral("SELECT group_concat(vysledek, '|') FROM denik")).toString(),
        expected);
}

void TestRunLogic::refusedOrMissingLoginLooksNothingUp_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<int>("errors"); // the missing account was told by the login itself
    QTest::newRow("refused") << static_cast<int>(LoginOutcome::Refused) << 1;
    QTest::newRow("no credentials") << static_cast<int>(LoginOutcome::NoCredentials) << 0;
}

void TestRunLogic::refusedOrMissingLoginLooksNothingUp() {
    QFETCH(int, outcome);
    QFETCH(int, errors);
    // The only login of the run gets this outcome.
    m_session->loginOutcomes = {static_cast<LoginOutcome>(outcome)};
    runFull();
    QVERIFY(m_session->looked.isEmpty());
    QVERIFY(!m_refusal.isEmpty());
    QCOMPARE(m_store->messages.errors.size(), errors);
    if (errors)
        QVERIFY(m_store->messages.errors[0].contains(QStringLiteral("\"O programu\"")));
    // Started, the refusal, the zero totals, ended; no lookup lines in between.
    QCOMPARE(m_window->log.size(), 4); // started, the refusal, the totals, ended
    QCOMPARE(m_window->log[2],
             QStringLiteral("Zkontrolováno záznamů: 0, změn: 0, nezdařilo se: 0."));
    QCOMPARE(changeRows(), 0);
}

void TestRunLogic::expiredLoginIsRenewedOnce_data() {
    QTest::addColumn<QString>("loggedOut");
    QTest::addColumn<int>("secondLogin");
    QTest::addColumn<bool>("refused");
    QTest::newRow("code page, login renewed")
        << kCodePage << static_cast<int>(LoginOutcome::LoggedIn) << false;
    QTest::newRow("no owners, login renewed")
        << kWithoutOwners << static_cast<int>(LoginOutcome::LoggedIn) << false;
    QTest::newRow("code page, renewal refused")
        << kCodePage << static_cast<int>(LoginOutcome::Refused) << true;
    QTest::newRow("the header's login link, login renewed")
        << withoutSections(kLoggedOut) << static_cast<int>(LoginOutcome::LoggedIn) << false;
}

void TestRunLogic::expiredLoginIsRenewedOnce() {
    QFETCH(QString, loggedOut);
    QFETCH(int, secondLogin);
    QFETCH(bool, refused);
    // Parcel 2's first lookup meets the expired login; the repeated one its page.
    m_session->pages[QStringLiteral("2")] = {loggedOut, informationPage("A")};
    // The first outcome is the run's opening login, the second the renewal.
    m_session->loginOutcomes = {LoginOutcome::LoggedIn, static_cast<LoginOutcome>(secondLogin)};
    runFull();
    // Exactly one renewal, whether it succeeds or is refused.
    QCOMPARE(m_session->logins, 2);
    // A renewed login repeats parcel 2; a refused renewal ends the run before parcel 3.
    QCOMPARE(m_session->looked, refused ? texts({"1", "2"}) : texts({"1", "2", "2", "3"}));
    QCOMPARE(!m_refusal.isEmpty(), refused);
    // The expired-login page is never compared as though it were data.
    QCOMPARE(changeRows(), 0); // nothing false recorded
    QCOMPARE(m_failed, 0);
    QCOMPARE(storedOwners(2), Fingerprint(QStringLiteral("A")));
}

void TestRunLogic::lookupsThatCannotReachThePortalEndTheRun_data() {
    QTest::addColumn<int>("cause");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("unreachable"); // parcels whose lookup cannot reach it
    QTest::addColumn<QStringList>("looked");
    QTest::addColumn<bool>("refused");
    const int timeLimit = static_cast<int>(PortalError::Cause::TimeLimit);
    // Unreachable stands in this table for a refused connection.
    const int refused = static_cast<int>(PortalError::Cause::Unreachable);
    const QString late = QStringLiteral("Stránka se nenačetla do 60 s.");
    const QString down = QStringLiteral("Portál není dostupný (ERR_CONNECTION_REFUSED).");
    const QStringList all = texts({"1", "2", "3", "4", "5"});
    // Parcels 2, 3 and 4 fail in a row, and the third failure ends the run, so parcel 5 is never
    // looked up; failed = 3.
    QTest::newRow("three time limits in a row")
        << timeLimit << late << texts({"2", "3", "4", "5"}) << texts({"1", "2", "3", "4"}) << true;
    QTest::newRow("three refused connections in a row")
        << refused << down << texts({"2", "3", "4", "5"}) << texts({"1", "2", "3", "4"}) << true;
    // Gone with fewer records left than would have told it.
    QTest::newRow("gone for the last two") << refused << down << texts({"4", "5"}) << all << true;
    QTest::newRow("gone for the last one") << timeLimit << late << texts({"5"}) << all << true;
    // Parcel 4 succeeds after two failures, so the run is not refused.
    QTest::newRow("back after a moment") << timeLimit << late << texts({"2", "3"}) << all << false;
}

void TestRunLogic::lookupsThatCannotReachThePortalEndTheRun() {
    QFETCH(int, cause);
    QFETCH(QString, message);
    QFETCH(QStringList, unreachable);
    QFETCH(QStringList, looked);
    QFETCH(bool, refused);
    // Parcels 4 and 5 are added so that three failures in a row can happen before the last record.
    for (int n = 4; n <= 5; ++n)
        m_store->exec(QStringLiteral("INSERT INTO parcely (user_id, uzemi, typ_parcely, "
                                     "druh_cislovani, cislo_1, nazev, kontrolovat) VALUES (1, "
                                     "602582, 'PKN', 2, %1, 'p%1', 1)")
                          .arg(n));
    m_session->pages[QStringLiteral("4")] = {informationPage("B")};
    m_session->pages[QStringLiteral("5")] = {informationPage("B")};
    // The hook captures the fetched row by reference and throws before the page would be served.
    m_session->onLookup = [&](const QString& number) {
        if (unreachable.contains(number))
            throw PortalError(message, static_cast<PortalError::Cause>(cause));
    };
    runFull();
    QCOMPARE(m_session->looked, looked);
    // Worked: in the first row, looked is 1 to 4 and unreachable 2 to 5, giving 3.
    const qsizetype failed = std::ranges::count_if(
        looked, [&](const QString& number) { return unreachable.contains(number); });
    QCOMPARE(m_failed, failed);
    // Each failed record logs its cause once.
    QCOMPARE(m_window->log.filter(QStringLiteral("Příčina: ") + message).size(), failed);
    QCOMPARE(m_refusal.contains(QStringLiteral("Portál neodpovídá")), refused);
    QCOMPARE(m_window->log.filter(QStringLiteral("KONTROLA UKONČENA")).size(), refused ? 1 : 0);
}

void TestRunLogic::failedLookupIsMarkedUntilACheckSucceeds() {
    const auto parcel2 = [this](const char* column) {
        return m_store->scalar(
            QStringLiteral("SELECT %1 FROM parcely WHERE cislo_1 = 2").arg(QLatin1String(column)));
    };
    // A "not found" page on the first run, an information page on the second.
    m_session->pages[QStringLiteral("2")] = {kNotFound, informationPage("A")};
    runFull();
    QCOMPARE(m_failed, 1);
    QVERIFY2(parcel2("chyba_kontroly")
                 .toString()
                 .startsWith(QStringLiteral("Portál objekt "
                                            "nenašel")),
             qPrintable(parcel2("chyba_kontroly").toString()));
    QVERIFY(parcel2("chyba_datum").toDateTime().isValid());
    // The failed lookup sets the error and its date but not the time of the last check.
    QVERIFY(parcel2("posledni_kontrola").isNull()); // no check of it came to its end
    runFull();
    QCOMPARE(m_failed, 0);
    // A successful check clears the error and sets the last check.
    QVERIFY(parcel2("chyba_kontroly").isNull());
    QVERIFY(parcel2("posledni_kontrola").toDateTime().isValid());
}

void TestRunLogic::interruptEndsThePauseAtOnce() {
    // A ten-minute pause, so a run that waited it out would fail the elapsed-time bound.
    IniFile::write(DataFolder::settingsFile(m_store->folder.path()), QStringLiteral("portal"),
                   QStringLiteral("prodleva_s"), QStringLiteral("600"));
    // "Přerušit" pressed a moment into the pause after the first lookup.
    m_session->onLookup = [this](const QString&) {
        // Scheduled 50 ms after the first lookup, inside the pause; it uses m_run, which runFull()
        // sets.
        QTimer::singleShot(50, [this] { m_run->interrupt(); });
    };
    QElapsedTimer clock;
    clock.start();
    runFull();
    // 60 s is far below the 600 s pause.
    QVERIFY2(clock.elapsed() < 60000, "the pause was waited out");
    QCOMPARE(m_session->looked, texts({"1"}));
    QCOMPARE(m_session->interrupts, 1);
    // An interrupt is not a refusal: m_refusal stays empty and the last line reports the
    // interrupt.
    QVERIFY(m_refusal.isEmpty());
    QCOMPARE(m_window->log.last(), QStringLiteral("KONTROLA PŘERUŠENA, zkontrolované záznamy: 1"));
}

void TestRunLogic::failedPassStatementEndsTheRunAsFailed() {
    // A watched building, so the run has a pass over stavby after the parcels.
    m_store->exec(
        QStringLiteral("INSERT INTO stavby (user_id, obec, cislo_stavby, nazev, kontrolovat) "
                       "VALUES (1, 554782, 45, 'dům', 1)"));
    // Renaming the table makes that pass fail, after the parcels have been looked up.
    m_store->exec(QStringLiteral("ALTER TABLE stavby RENAME TO stavby_pryc"));
    runFull();
    QCOMPARE(m_session->looked, texts({"1", "2", "3"})); // the parcels, then nothing
    QVERIFY(m_window->log.filter(QStringLiteral("KONTROLA UKONČENA: do databáze nelze zapisovat"))
                .size() == 1);
    QCOMPARE(m_window->log.last(), QStringLiteral("KONTROLA SKONČILA"));
    QVERIFY(m_window->enabled);
    QVERIFY(m_recordingFailed);
    QCOMPARE(m_store->messages.errors.size(), 1);
}

void TestRunLogic::unrecordedChangeFailsTheRunAndTheNextRecordsIt() {
    // Every parcel now shows owner B, so each has a change.
    m_session->pages[QStringLiteral("1")] = {informationPage("B")};
    m_session->pages[QStringLiteral("2")] = {informationPage("B")};
    m_session->pages[QStringLiteral("3")] = {informationPage("B")};
    // The change row of parcel 2 is refused, as a full disk or a crashed write would.
    m_store->dm.ADOConnection.exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE INSERT ON zmeny_parcel WHEN NEW.id_parcely = "
        "(SELECT ID FROM parcely WHERE cislo_1 = 2) BEGIN SELECT RAISE(ABORT, 'plno'); END"));
    runFull();
    QCOMPARE(m_session->looked, texts({"1", "2", "3"})); // the run went on
    // Parcels 1 and 3 are recorded; the run goes on past parcel 2.
    QCOMPARE(m_changes, 2);
    QCOMPARE(m_window->summary.size(), 2);
    const QStringList blocks = m_window->log.filter(QStringLiteral("CHYBA"));
    QCOMPARE(blocks.size(), 1);
    QVERIFY2(blocks[0].contains(QStringLiteral("parcela č. 2")) &&
                 blocks[0].contains(QStringLiteral("Změnu se nepodařilo zaznamenat")) &&
                 blocks[0].contains(QStringLiteral("plno")),
             qPrintable(blocks[0]));
    QVERIFY(m_recordingFailed);
    QCOMPARE(m_store->messages.errors.size(), 1);
    QVERIFY(m_store->messages.errors[0].contains(QStringLiteral("plno")));
    // Parcel 2's baseline stays A, so the next run finds the change again.
    QCOMPARE(storedOwners(2), Fingerprint(QStringLiteral("A")));

    m_store->dm.ADOConnection.exec(QStringLiteral("DROP TRIGGER refuse"));
    runFull();
    // Parcels 1 and 3 already hold B; only parcel 2 changes.
    QCOMPARE(m_changes, 1); // parcel 2's change, found again
    QVERIFY(!m_recordingFailed);
    QCOMPARE(storedOwners(2), Fingerprint(QStringLiteral("B")));
    // Worked: two rows from the first run plus one from the second.
    QCOMPARE(changeRows(), 3);
}

void TestRunLogic::singleCheckComparesOnlyAnInformationPage() {
    // None of these is an information page, so each must throw and leave the baseline alone.
    const QString pages[] = {kNotFound, kWithoutOwners, kProtection, kCodePage};
    Dataset& list = m_store->dm.Parcely_Query;
    // A single check works on the query's current row; its cislo_1 picks the pages served.
    m_store->refresh(list);
    const QString number = list.text(QStringLiteral("cislo_1"));
    for (const QString& page : pages) {
        m_session->pages[number] = {page};
        QVERIFY_THROWS_EXCEPTION(
            PortalError, Kontrola_JednohoClick(m_store->dm, *m_session, RecordKind::Parcel));
        QCOMPARE(storedOwners(number.toInt()), Fingerprint(QStringLiteral("A")));
    }
    // Only an information page is compared: one change row.
    m_session->pages[number] = {informationPage("B")};
    Kontrola_JednohoClick(m_store->dm, *m_session, RecordKind::Parcel);
    QCOMPARE(changeRows(), 1);
    QCOMPARE(m_store->messages.messages.last(), QStringLiteral("Kontrola je u konce."));
}

void TestRunLogic::titleDeedPageIsReadOnlyWhenItIsOne_data() {
    QTest::addColumn<QString>("deedPage");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("objects"); // as stored after the run
    // The LV's page lists parcel 1, stored as "parcela 1".
    QTest::newRow("the LV's page")
        << QStringLiteral("<html><body>%1<h1>Seznam nemovitostí na LV</h1><table><tr><td "
                          "class=\"nazev\">Číslo LV:</td><td>4321</td></tr></table><h2>Pozemky"
                          "</h2><table><thead><tr><th>Parcelní číslo</th></tr></thead><tbody><tr>"
                          "<td><a href=\"/o\">1</a></td></tr></tbody></table></body></html>\r\n")
               .arg(kLoggedIn)
        << false << QStringLiteral("parcela 1");
    // A refusal while reading the LV ends the run, so parcels 2 and 3 are not looked up.
    QTest::newRow("the traffic protection: no more pages") << kProtection << true << QString();
    // Any other page leaves the LV unread and logs it, and the run goes on.
    QTest::newRow("another page: the LV waits") << kMaintenance << false << QString();
}

void TestRunLogic::titleDeedPageIsReadOnlyWhenItIsOne() {
    QFETCH(QString, deedPage);
    QFETCH(bool, refused);
    QFETCH(QString, objects);
    // Parcel 1's LV is watched; its page links the LV.
    m_store->exec(QStringLiteral("UPDATE parcely SET hash_lv = '4321' WHERE cislo_1 = 1"));
    m_store->exec(QStringLiteral("INSERT INTO lv (user_id, uzemi, cislo_lv, druh, zaznam) VALUES "
                                 "(1, 602582, 4321, 0, 1)"));
    // The LV number row with a link is inserted before "</table>" in parcel 1's page.
    const QString page = informationPage("A").replace(
        QStringLiteral("</table>"),
        QStringLiteral("<tr><td class=\"nazev\">Číslo LV:</td><td><a href=\"/lv?t=1\">4321</a>"
                       "</td></tr></table>"));
    m_session->pages[QStringLiteral("1")] = {page};
    for (const char* n : {"2", "3"})
        m_session->pages[QString::fromLatin1(n)] = {informationPage("A")};
    // The page served when the LV is opened.
    m_session->deedPages = {deedPage};
    runFull();
    // Every row opens the LV exactly once.
    QCOMPARE(m_session->deedsOpened, 1);
    QCOMPARE(!m_refusal.isEmpty(), refused);
    QCOMPARE(m_session->looked.size(), refused ? 1 : 3); // a refusal: nothing more is asked
    QCOMPARE(m_store->scalar(QStringLiteral("SELECT seznam_objektu FROM lv")).toString(), objects);
    if (!refused && objects.isEmpty())
        QVERIFY(m_window->log.contains(
            QStringLiteral("LV 4321 se dnes nepřečetl: portál neukázal stránku tohoto LV.")));
    if (objects.isEmpty())
        return;
    // A single check of the record reads its LV too, and says what came onto it.
    m_session->deedPages = {QString(deedPage).replace(
        QStringLiteral("</tbody>"),
        QStringLiteral("<tr><td><a href=\"/o\">5</a></td></tr></tbody>"))};
    Dataset& list = m_store->dm.Parcely_Query;
    m_store->refresh(list);
    // Moves the query to parcel 1, the record whose page links the LV.
    QVERIFY(list.locate(QStringLiteral("cislo_1"), 1));
    Kontrola_JednohoClick(m_store->dm, *m_session, RecordKind::Parcel);
    QCOMPARE(m_store->messages.messages.last(),
             QStringLiteral("Kontrola je u konce.\nLV 4321: přibyla parcela 5"));
    // Owners shown for the first time (read so far without them) are stored, not told.
    m_session->deedPages = {QString(m_session->deedPages.front())
                                .replace(QStringLiteral("<h2>Pozemky"),
                                         QStringLiteral("<h2>Vlastníci, jiní oprávnění</h2><table>"
                                                        "<tr><td>Novák Jan</td></tr></table>"
                                                        "<h2>Pozemky"))};
    Kontrola_JednohoClick(m_store->dm, *m_session, RecordKind::Parcel);
    QCOMPARE(m_store->messages.messages.last(), QStringLiteral("Kontrola je u konce."));
    // The owners were stored though nothing was told.
    QVERIFY(!m_store->scalar(QStringLiteral("SELECT hash_vlastnici FROM lv")).isNull());
}

void TestRunLogic::titleDeedsAreSaidUnreadThroughTheApiAlone() {
    m_store->exec(QStringLiteral("INSERT INTO lv (user_id, uzemi, cislo_lv, druh, zaznam) VALUES "
                                 "(1, 602582, 4321, 0, 1)"));
    // With the API as source, nothing is looked up on the portal, and the watched LVs are reported
    // as unread once.
    IniFile::write(DataFolder::settingsFile(m_store->folder.path()), QStringLiteral("kontrola"),
                   QStringLiteral("zdroj"), QStringLiteral("api"));
    runFull();
    QCOMPARE(m_window->log.filter(QStringLiteral("listy vlastnictví")),
             QStringList{QStringLiteral("Sledované listy vlastnictví (1) se přes API číst "
                                        "nedají; čtou se jen při kontrole přes portál.")});
    QVERIFY(m_session->looked.isEmpty());
}

void TestRunLogic::secondOperationIsRefused() {
    // An operation held on the session for the whole test, so every other operation is refused.
    const PortalSession::Operation first(*m_session);
    runFull();
    // The full run looks nothing up and says another operation is running.
    QVERIFY(m_session->looked.isEmpty());
    QVERIFY(m_store->messages.messages.last().contains(QStringLiteral("jiné operaci")));
    QVERIFY_THROWS_EXCEPTION(PortalError,
                             Kontrola_JednohoClick(m_store->dm, *m_session, RecordKind::Parcel));
}

QTEST_GUILESS_MAIN(TestRunLogic)
#include "tst_RunLogic.moc"
