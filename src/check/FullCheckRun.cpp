/*
 * Runs one full check of the watched records and reports what it found. checkAll opens a portal
 * operation when needed and starts a fresh Tally. It builds a CheckStep over the API and portal
 * sources the SourcePlan names and wires its callbacks into partEnded, tell and the added-records
 * list. It then plans the API calls and runs one pass per record kind, each record going through
 * checkRecord and handle. Last come the first values of added records, the proceedings and the
 * closing report. m_tally, InterruptRequested and m_step are shared by all these steps, and
 * stopping() is how the loops learn that the run is over.
 */
#include "check/FullCheckRun.h"

#include "analysis/ChangeRecorder.h"
#include "analysis/LogLines.h"
#include "check/ApiSource.h"
#include "check/CheckStep.h"
#include "check/PortalSource.h"
#include "check/RunWindow.h"
#include "check/TrustedTime.h"
#include "platform/UserMessages.h"
#include "portal/CheckSettings.h"
#include "portal/PortalSession.h"
#include "portal/PortalSettings.h"
#include "store/DatabaseError.h"
#include "store/Dataset.h"
#include "store/ProceedingBook.h"
#include "store/TDM1.h"
#include "store/TitleDeedBook.h"
#include "store/WatchedRecord.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace veritam {

namespace {

/// Lookups in a row that may fail to reach the portal (a time limit, no connection) before
/// the portal counts as gone.
constexpr int kUnreachableInARow = 3;
/// Calls of the day's limit kept back: for proceedings' details, a search again, the user.
constexpr int kApiReserve = 10;
/// A key that expires within so many days is said at every run.
constexpr int kKeyWarningDays = 14;
/// A record whose object ceased is looked up again after so many days, in case it is back.
constexpr int kCeasedRecheckDays = 7;

} // namespace

// The two bool references belong to the caller and must outlive this object; checkAll consumes the
// first and sets the second at every run.
FullCheckRun::FullCheckRun(TDM1& dm, PortalAccess portal, RunWindow& window,
                           bool& autoStartRequested, bool& autoRunActive)
    : m_dm(dm)
    , m_portal(std::move(portal))
    , m_window(window)
    , m_autoStartRequested(autoStartRequested)
    , m_autoRunActive(autoRunActive) {}

FullCheckRun::~FullCheckRun() = default;

// True on an interrupt, on a run-ending refusal, or once every source's part has ended; the loops
// test it before and after each record.
bool FullCheckRun::stopping() const {
    return InterruptRequested || !m_tally.refusal.isEmpty() || (m_step && m_step->allEnded());
}

// Outside a run only the flag is set, and checkAll clears it when it starts, so an early interrupt
// never reaches the next run.
void FullCheckRun::interrupt() {
    InterruptRequested = true;
    if (!m_running)
        return;
    // Without a step yet (during the login), the session is interrupted directly, but only if one
    // has already been made.
    if (m_step)
        m_step->interrupt();
    else if (PortalSession* session = m_portal.made())
        session->interrupt();
    if (m_following)
        m_following->interrupt();
    // Quitting the nested loop makes pauseBeforeLookup return at once instead of waiting out the
    // pause.
    if (m_pauseLoop)
        m_pauseLoop->quit();
}

void FullCheckRun::checkAll() {
    const SourcePlan plan = SourcePlan::load(m_dm.dataFolder());
    std::unique_ptr<PortalSession::Operation> operation;
    // The portal's one browser serves one operation at a time, whatever this run asks.
    if (PortalSession* session = plan.readsPortal() ? &m_portal.session() : m_portal.made()) {
        // Creating the operation may throw; the run then returns before any state, control or the
        // tally has been touched.
        try {
            operation = std::make_unique<PortalSession::Operation>(*session);
        } catch (const PortalError& e) {
            m_dm.messages().showMessage(e.message());
            return;
        }
    }
    // The request is consumed here, so a later manual run is not taken for an automatic one.
    m_autoRunActive = m_autoStartRequested;
    m_autoStartRequested = false;
    m_running = true;
    m_tally = Tally();
    m_tally.pause = PortalSettings::load(m_dm.dataFolder()).pause;
    m_window.setCheckButtonCaption(QStringLiteral("Kontroluji záznamy"));
    m_window.ZapnoutOvladaciZarizeni(false);
    m_window.clearSummary();
    // Cleared only after the operation was obtained: an interrupt that arrived while waiting for
    // it is dropped.
    InterruptRequested = false;
    m_window.normParcels();
    m_window.addLogLine(LogLines::runStarted());
    if (const QString line = plan.runLine(); !line.isEmpty())
        m_window.addLogLine(line);
    // Lets the window paint the disabled controls and the first log lines before the long work
    // starts.
    QCoreApplication::processEvents();

    std::unique_ptr<ApiSource> api;
    if (plan.readsApi())
        api = std::make_unique<ApiSource>(plan.api());
    // Non-owning: the source moves into the CheckStep below, so this pointer is valid only while
    // m_step lives and is cleared before m_step is reset.
    m_api = api.get();
    std::unique_ptr<PortalSource> portal;
    if (plan.readsPortal()) {
        portal = std::make_unique<PortalSource>(m_dm, m_portal.session());
        portal->onNote = [this](const QString& line) { m_window.addLogLine(line); };
        portal->onPageRead = [this](const WatchedRecord& record) {
            if (kindTable(record.kind).pageLoadedLine)
                m_window.addLogLine(LogLines::pageLoaded());
        };
        // Answers whether the lookup may go on: false once an interrupt came, including one that
        // cut the pause short.
        portal->beforeLookup = [this] {
            pauseBeforeLookup();
            return !InterruptRequested;
        };
    }
    m_step = std::make_unique<CheckStep>(m_dm, plan, std::move(api), std::move(portal));
    m_step->onNote = [this](const QString& line) { m_window.addLogLine(line); };
    m_step->onNews = [this](const RunNewsItem& news) { tell(news); };
    m_step->onRecordAdded = [this](RecordKind kind, int id) {
        m_tally.added.emplace_back(kind, id);
    };
    if (plan.mode() == SourcePlan::Mode::Api)
        if (const int deeds = watchedTitleDeeds(); deeds > 0)
            m_window.addLogLine(LogLines::titleDeedsThroughApi(deeds));
    m_step->onPartEnded = [this](SourceKind source, const CheckOutcome& why) {
        partEnded(source, why);
    };

    // begin yields an outcome only when the run cannot start normally. If the API's part ended
    // during begin, partEnded has set apiStopped, and the block after the passes decides instead
    // of a refusal here.
    if (const std::optional<CheckOutcome> end = m_step->begin()) {
        // Interrupted during the login, also from the portal window's login bar.
        if (end->result == CheckOutcome::Result::Interrupted)
            InterruptRequested = true;
        else if (m_tally.apiStopped.isEmpty())
            refuse(end->cause, end->told);
    }
    // Must run before the passes, which read withinLimit to decide which records the API may be
    // asked about.
    if (m_api && !m_step->partEnded(SourceKind::Api))
        planApiCalls();
    // Any exception from a pass ends all remaining kinds; only its text is kept, and the closing
    // report turns it into a refusal line and an error.
    if (!stopping()) {
        try {
            for (RecordKind kind : kAllRecordKinds)
                pass(kind);
        } catch (const std::exception& e) {
            // A pass's own statements failed: the remaining passes are skipped. The
            // database cannot be written (a full disk), so the run is no normal one.
            m_tally.writeFailure = errorText(e);
        }
    }
    // The portal went away with fewer records left than would have told it: the run was no
    // whole one all the same.
    if (m_tally.unreachableInARow > 0 && !InterruptRequested && m_tally.writeFailure.isEmpty())
        portalGone();
    // Added records are read after the passes and before the proceedings, while the step still
    // exists.
    readAddedRecords();
    m_dm.Obnovit_Query(m_dm.Lv_Query); // the title deeds read with their records
    followProceedings(plan);
    // The API refused while no portal went on in its place.
    if (!m_tally.apiStopped.isEmpty() && m_step->allEnded()) {
        // Assigns rather than adds, replacing the counts from planApiCalls and handle; e.g. 50
        // selected and 30 checked leave 20 deferred, never fewer than zero.
        if (plan.mode() == SourcePlan::Mode::Api)
            m_tally.deferred = std::max(m_tally.selected - m_tally.checked, 0);
        // Nothing checked: the run did not take place.
        if (m_tally.checked == 0)
            refuse(m_tally.apiStopped);
        else
            m_window.addLogLine(LogLines::runRefused(m_tally.apiStopped));
    }
    // Logged whether or not the user was told; refusalTold only keeps it out of the dialog below.
    if (!m_tally.refusal.isEmpty())
        m_window.addLogLine(LogLines::runRefused(m_tally.refusal));
    if (!m_tally.writeFailure.isEmpty())
        m_window.addLogLine(LogLines::runRefused(QStringLiteral("do databáze nelze zapisovat: ") +
                                                 m_tally.writeFailure));
    // The chain's head time-stamped, when an authority is named: a word in the log, no
    // more; its failure is no failure of the run.
    if (const QString stamped = TrustedTime::stampHead(m_dm); !stamped.isEmpty())
        m_window.addLogLine(stamped);
    if (m_tally.deferred > 0) {
        const QString line = QStringLiteral("Na příští kontrolu zbývá záznamů: %1 (denní limit "
                                            "dotazů API).")
                                 .arg(m_tally.deferred);
        m_window.addLogLine(line);
        m_window.addSummaryLine(line);
    }
    m_window.addLogLine(
        LogLines::totals(m_tally.checked, m_tally.changes, m_tally.failed, m_tally.deferred));
    m_window.addLogLine(InterruptRequested ? LogLines::runInterrupted(m_tally.checked)
                                           : LogLines::runEnded());
    // While the controls are still locked: a notice may wait for its server.
    if (m_autoRunActive && onAutomaticRunEnded)
        onAutomaticRunEnded();
    m_window.setCheckButtonCaption(QStringLiteral("Zkontrolovat záznamy"));
    m_window.ZapnoutOvladaciZarizeni(true);
    // The order matters: m_api points into the step's source and is cleared before the step is
    // destroyed, and the portal operation is released last.
    m_running = false;
    m_api = nullptr;
    m_step.reset();
    operation.reset();
    // All failures are gathered into one error dialog rather than one message each.
    QStringList errors;
    if (!m_tally.refusal.isEmpty() && !m_tally.refusalTold)
        errors.append(QStringLiteral("Kontrola byla ukončena. ") + m_tally.refusal);
    if (!m_tally.portalRefusal.isEmpty())
        errors.append(QStringLiteral("Portál odmítl, záznamy se dál kontrolovaly jen přes API. ") +
                      m_tally.portalRefusal);
    if (!m_tally.writeFailure.isEmpty())
        errors.append(QStringLiteral("Kontrola skončila předčasně: do databáze nelze zapisovat "
                                     "(%1).")
                          .arg(m_tally.writeFailure));
    if (m_tally.unrecorded > 0)
        errors.append(QStringLiteral("Kontrola skončila s chybou: změny, které se nepodařilo "
                                     "zaznamenat: %1 (viz výpis). Příčina: %2.")
                          .arg(m_tally.unrecorded)
                          .arg(m_tally.unrecordedCause));
    // recordingFailed reads the tally, which still holds this run's counts.
    if (recordingFailed())
        errors.append(QStringLiteral("Odstraňte příčinu (například uvolněte místo na disku) a "
                                     "spusťte kontrolu znovu; co se nezaznamenalo, kontrola "
                                     "najde znovu."));
    if (!errors.isEmpty())
        m_dm.messages().showError(errors.join(QStringLiteral("\n\n")));
    // An automatic run that found nothing to summarise quits the application; with a summary, the
    // window is shown instead.
    if (m_window.summaryHasText())
        m_window.showSummary();
    else if (m_autoRunActive)
        m_window.quitApplication();
}

// The first refusal wins; later ones are dropped, so the stored cause and told flag stay those of
// the first.
void FullCheckRun::refuse(const QString& why, bool told) {
    if (!m_tally.refusal.isEmpty())
        return;
    m_tally.refusal = why;
    m_tally.refusalTold = told;
}

// Called by the CheckStep when a source stops being asked.
void FullCheckRun::partEnded(SourceKind source, const CheckOutcome& why) {
    const bool both = m_step->plan().mode() == SourcePlan::Mode::Both;
    if (source == SourceKind::Api) {
        // The API's stop never refuses here: checkAll decides after the passes, and stopping()
        // catches the case where no part is left.
        m_tally.apiStopped = why.cause;
        if (both && !m_step->partEnded(SourceKind::Portal))
            m_window.addLogLine(QStringLiteral("API katastru odmítlo další dotazy, záznamy se "
                                               "dál kontrolují na portálu: ") +
                                why.cause);
        return;
    }
    if (both && !m_step->partEnded(SourceKind::Api)) {
        // The API goes on; the portal is asked no more.
        m_tally.portalRefusal = why.cause;
        m_window.addLogLine(
            QStringLiteral("Portál odmítl, další záznamy se kontrolují jen přes API: ") +
            why.cause);
        return;
    }
    // Reached for the portal when it is the only source, or when the API's part has ended too.
    refuse(why.cause, why.told);
}

void FullCheckRun::planApiCalls() {
    const ApiAccount& account = m_api->account();
    const QDateTime now = m_dm.now();
    // Also true for a key already expired, whose day count is negative; e.g. 10 days left gives
    // the notice in the log and the summary.
    if (account.keyExpires.isValid() && now.daysTo(account.keyExpires) <= kKeyWarningDays) {
        m_tally.apiNotice =
            QStringLiteral("Klíč k API katastru platí jen do %1; obnovte ho na %2.")
                .arg(account.keyExpires.date().toString(QStringLiteral("d. M. yyyy")),
                     ApiSettings::registrationPage());
        m_window.addLogLine(m_tally.apiNotice);
        m_window.addSummaryLine(m_tally.apiNotice); // an automatic run must not lose it
    }
    // The records the day's calls reach: those checked longest ago first.
    struct Waiting {
        QDateTime checked;
        int kind;
        int id;
    };
    std::vector<Waiting> waiting;
    for (RecordKind kind : kAllRecordKinds) {
        // Uses the same selection statement as pass, so the planned set matches the records the
        // passes will visit.
        const auto rows = m_dm.OpenStatement(kindTable(kind).selectionStatement);
        for (rows->first(); !rows->eof(); rows->next())
            waiting.push_back({rows->value(QStringLiteral("posledni_kontrola")).toDateTime(),
                               static_cast<int>(kind), rows->integer(QStringLiteral("ID"))});
    }
    // Counts every marked record, including those within the limit; checkAll later derives the
    // deferred count from it.
    m_tally.selected = static_cast<int>(waiting.size());
    // The proceedings followed come first: records wait for the next run before they do.
    const int calls = std::max(account.left() - kApiReserve - ProceedingWatch::toRead(m_dm), 0);
    // When all records fit, withinLimit stays empty, which pass reads as every record allowed.
    if (static_cast<int>(waiting.size()) <= calls)
        return;
    // The stable sort keeps the kinds' order among records with equal check times.
    std::ranges::stable_sort(waiting, [](const Waiting& a, const Waiting& b) {
        // Never checked comes first.
        return (a.checked.isValid() ? a.checked : QDateTime()) <
               (b.checked.isValid() ? b.checked : QDateTime());
    });
    // The first calls entries of the sorted list are the only records the API may be asked about.
    m_tally.withinLimit.emplace();
    for (int i = 0; i < calls; ++i)
        m_tally.withinLimit->insert(
            {waiting[static_cast<std::size_t>(i)].kind, waiting[static_cast<std::size_t>(i)].id});
    const int beyond = static_cast<int>(waiting.size()) - calls;
    // When the portal is read too, the records beyond the limit go to the portal alone and are not
    // deferred.
    const bool portalInstead = m_step->plan().readsPortal();
    if (!portalInstead)
        m_tally.deferred = beyond;
    m_window.addLogLine(QStringLiteral("Denní limit dotazů API (zbývá %1) nestačí na všechny "
                                       "záznamy: přes API se zkontroluje %2 nejdéle "
                                       "nekontrolovaných, %3 %4.")
                            .arg(account.left())
                            .arg(calls)
                            .arg(beyond)
                            .arg(portalInstead ? QStringLiteral("se zkontroluje jen na portálu")
                                               : QStringLiteral("počká na příští kontrolu")));
}

void FullCheckRun::pass(RecordKind kind) {
    const KindTable& k = kindTable(kind);
    Dataset& list = m_dm.recordQuery(kind);
    try {
        // The reset statement runs before the selection is opened, inside the try, so its failure
        // also refreshes the list and ends the passes.
        m_dm.ExecuteStatement(k.resetStatement);
        Dataset rows(m_dm.ADOConnection, QStringLiteral("Kontrola_Query"), {k.selectionStatement});
        rows.open();
        const int total = rows.recordCount();
        int done = 0;
        for (rows.first(); !rows.eof(); rows.next()) {
            if (stopping())
                break;
            const WatchedRecord record = WatchedRecord::read(kind, rows);
            // No withinLimit set means the day's calls reach every record.
            const bool withinLimit =
                !m_tally.withinLimit ||
                m_tally.withinLimit->contains({static_cast<int>(kind), record.id});
            // Skipped without counting done, so the status count may stop short of the total.
            if (!withinLimit && !m_step->plan().readsPortal())
                continue; // the next run's
            if (std::ranges::find(m_tally.added, std::pair{kind, record.id}) != m_tally.added.end())
                continue; // made this run: its first values come after the passes
            // The recheck counts from the last check of the ceased object, or else from the date
            // it ceased; e.g. ceased on day 1 and never rechecked, it is skipped until day 8.
            if (record.ceased &&
                m_dm.now() <
                    record.ceasedChecked.value_or(*record.ceased).addDays(kCeasedRecheckDays))
                continue; // ceased: neither checked nor failed until its week is over
            m_window.addLogLine(LogLines::visiting(record, WatchedRecord::placeName(m_dm, record)));
            const bool ended = checkRecord(record, withinLimit);
            // A record cut short by the stop is counted neither as done nor as checked.
            if (stopping())
                break;
            ++done;
            // done counts every visited record for the status; checked counts only those whose
            // check came to an end.
            if (ended)
                ++m_tally.checked;
            m_window.setStatus(k.statusText + QString::number(done) + u'/' + QString::number(total),
                               static_cast<int>(kind), done, total);
        }
    } catch (...) {
        m_dm.Obnovit_Query(list);
        throw;
    }
    m_dm.Obnovit_Query(list);
    // Only the last kind's pass clears the status line.
    if (kind == kAllRecordKinds.back())
        m_window.setStatus(QString(), static_cast<int>(kind), 0, 0);
}

void FullCheckRun::pauseBeforeLookup() {
    // A person reading the portal takes a while per object; so does the run.
    if (m_tally.lookups++ == 0 || m_tally.pause.count() <= 0 || stopping())
        return;
    // A nested event loop keeps the window responsive during the pause; interrupt reaches it
    // through m_pauseLoop.
    QEventLoop loop;
    m_pauseLoop = &loop;
    // The timer belongs to the loop and goes away with it when the function returns.
    QTimer::singleShot(m_tally.pause, &loop, &QEventLoop::quit);
    loop.exec();
    m_pauseLoop = nullptr;
}

bool FullCheckRun::checkRecord(const WatchedRecord& record, bool apiAllowed) {
    // The step calls this for each change it records: the change is counted, kept for the notices
    // and written to the log and the summary.
    const auto recorded = [&](const Comparison& comparison) {
        ++m_tally.changes;
        m_tally.changedRecords.push_back(
            {record.kind, record.id, LogLines::notification(record, comparison),
             LogLines::named(record), LogLines::changes(comparison), comparison.snapshot});
        m_window.addLogLine(LogLines::changed(comparison));
        m_window.addSummaryLine(LogLines::summary(record, comparison));
    };
    try {
        const CheckOutcome outcome =
            m_step->check(record, CheckStep::Mode::Compare, recorded, apiAllowed);
        handle(record, outcome);
        // Outcomes that are neither checked() nor Failed return false, so the pass does not count
        // them as checked.
        return outcome.checked() || outcome.result == CheckOutcome::Result::Failed;
    } catch (const RecordingError& e) {
        // The next record may still be recorded (another writer gone, a little room left).
        if (m_tally.unrecorded++ == 0)
            m_tally.unrecordedCause = e.cause();
        m_window.addLogLine(LogLines::unrecorded(record, e.message()));
    } catch (const std::exception& e) {
        // Any other exception counts as a failed record, and the pass goes on to the next one.
        fail(record, errorText(e));
    }
    return true;
}

void FullCheckRun::handle(const WatchedRecord& record, const CheckOutcome& outcome) {
    // An interrupted lookup neither extends nor breaks the streak; e.g. two unreachable lookups
    // and then a reachable one bring it back to 0.
    if (outcome.portalAsked && outcome.result != CheckOutcome::Result::Interrupted)
        m_tally.unreachableInARow = outcome.portalUnreachable ? m_tally.unreachableInARow + 1 : 0;
    switch (outcome.result) {
    case CheckOutcome::Result::Unchanged:
    case CheckOutcome::Result::Changed:
        break;
    case CheckOutcome::Result::Refused: // the source's part ended: partEnded has said so
        ChangeRecorder::RecordRefusal(m_dm, record, outcome.cause);
        break;
    case CheckOutcome::Result::Deferred:
        ++m_tally.deferred;
        m_window.addLogLine(QStringLiteral("Přes API dnes na řadu nepřijde a portál se už "
                                           "neptá: zkontroluje se příště."));
        break;
    case CheckOutcome::Result::Interrupted:
        // Also from the portal window's login bar, which knows no run.
        InterruptRequested = true;
        break;
    case CheckOutcome::Result::Failed:
        fail(record, outcome.cause);
        // Besides the count and log line from fail, the failure is stored with the record.
        ChangeRecorder::RecordFailure(m_dm, record, outcome.cause); // shown in the lists
        break;
    }
    // The third unreachable lookup in a row ends the portal's part.
    if (m_tally.unreachableInARow >= kUnreachableInARow)
        portalGone();
}

void FullCheckRun::portalGone() {
    // The streak is reset before the check below, so it is cleared even when the portal has
    // already ended; the count read goes into the message, 3 here or fewer after the passes.
    const int lookups = std::exchange(m_tally.unreachableInARow, 0);
    if (m_step->partEnded(SourceKind::Portal))
        return;
    m_step->endPart(SourceKind::Portal,
                    CheckOutcome::refused(
                        QStringLiteral("Portál neodpovídá: %1 vyhledání po sobě se nepodařilo "
                                       "(stránka se nenačetla včas nebo portál nebyl dostupný). "
                                       "Zkuste kontrolu později.")
                            .arg(lookups)));
}

void FullCheckRun::followProceedings(const SourcePlan& plan) {
    // No proceedings are read after an interrupt or after the database refused writes.
    if (InterruptRequested || !m_tally.writeFailure.isEmpty())
        return;
    ProceedingWatch watch(m_dm, CheckSettings::load(m_dm.dataFolder()).proceedingDays);
    try {
        const std::vector<StoredProceeding> proceedings =
            ProceedingBook::followed(m_dm.ADOConnection);
        if (proceedings.empty())
            return;
        // The portal alone asked no keyring for the key so far; the proceedings need it.
        const ApiSettings api = plan.mode() == SourcePlan::Mode::Portal
                                    ? ApiSettings::load(m_dm.dataFolder())
                                    : plan.api();
        if (api.key.isEmpty()) {
            m_window.addLogLine(
                LogLines::proceedingsWithoutKey(static_cast<int>(proceedings.size())));
            return;
        }
        // When the API was read and its part ended (the day's limit), the proceedings are skipped
        // with the API's cause.
        if (m_api && m_step->partEnded(SourceKind::Api)) {
            m_window.addLogLine(QStringLiteral("Průběh řízení se dnes nesledoval: ") +
                                m_step->partEnded(SourceKind::Api)->cause);
            return;
        }
        // Through the portal alone the key serves the proceedings only.
        std::optional<ApiClient> own;
        // The API source's client is reused when it exists; otherwise a local client lives until
        // this function returns.
        ApiClient& client = m_api ? m_api->client() : own.emplace(api);
        // Set so interrupt can reach the client while the proceedings are read; cleared after the
        // follow and in the database error handler.
        m_following = &client;
        const auto read = [&](const StoredProceeding& p) -> std::optional<ApiProceeding> {
            // Without the ISKN id the proceeding is searched by its number; with it, the API
            // source's detail is used when there is one.
            if (!p.isknId)
                return client.findProceeding(p.number);
            return m_api ? m_api->detail(*p.isknId) : client.proceeding(*p.isknId);
        };
        const ProceedingWatch::Result followed = watch.follow(proceedings, read);
        m_following = nullptr;
        for (const QString& line : followed.notes)
            m_window.addLogLine(line);
        for (const RunNewsItem& news : followed.news)
            tell(news);
        // An interrupt here also marks the run interrupted, so the closing log says so.
        if (followed.interrupted)
            InterruptRequested = true;
        else if (!followed.stopped.isEmpty())
            m_window.addLogLine(QStringLiteral("Průběh řízení se nedočetl: ") + followed.stopped);
    } catch (const DatabaseError& e) {
        m_following = nullptr;
        m_window.addLogLine(QStringLiteral("Průběh řízení se nepodařilo zapsat: ") + e.message());
    }
}

void FullCheckRun::readAddedRecords() {
    // The list is taken out of the tally so each added record is read once; a stop leaves the rest
    // for the next run.
    for (const auto& [kind, id] : std::exchange(m_tally.added, {})) {
        if (stopping())
            return;
        try {
            const std::optional<WatchedRecord> record = WatchedRecord::load(m_dm, kind, id);
            // A record that cannot be loaded any more is skipped without a log line.
            if (!record)
                continue;
            m_window.addLogLine(
                LogLines::visiting(*record, WatchedRecord::placeName(m_dm, *record)));
            const CheckOutcome outcome = m_step->check(*record, CheckStep::Mode::FirstValues);
            // In FirstValues mode, Changed means the first values were stored; a cause that is not
            // empty means they were not.
            if (outcome.result == CheckOutcome::Result::Changed)
                m_window.addLogLine(QStringLiteral("Výchozí stav uložen."));
            else if (!outcome.cause.isEmpty())
                m_window.addLogLine(QStringLiteral("Výchozí stav se neuložil, uloží ho příští "
                                                   "kontrola: ") +
                                    outcome.cause);
        } catch (const std::exception& e) {
            m_window.addLogLine(QStringLiteral("Výchozí stav se neuložil, uloží ho příští "
                                               "kontrola: ") +
                                errorText(e));
        }
    }
}

// Goes to both the log and the summary, so the window shows the summary even when the run found no
// change.
void FullCheckRun::tell(const RunNewsItem& news) {
    m_window.addLogLine(news.text);
    m_window.addSummaryLine(news.text);
    m_tally.news.push_back(news);
}

int FullCheckRun::watchedTitleDeeds() {
    try {
        return static_cast<int>(TitleDeedBook::all(m_dm.ADOConnection).size());
    } catch (const DatabaseError&) {
        return 0;
    }
}

// Only counts and logs the failure; storing it with the record is left to the caller, as handle
// does.
void FullCheckRun::fail(const WatchedRecord& record, const QString& cause) {
    ++m_tally.failed;
    m_window.addLogLine(LogLines::failure(record, cause));
}

} // namespace veritam
