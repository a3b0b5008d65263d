#pragma once

#include "check/PortalAccess.h"
#include "check/ProceedingWatch.h"
#include "check/SourcePlan.h"
#include "store/SectionTable.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QEventLoop;

namespace veritam {

class ApiClient;
class ApiSource;
class CheckStep;
struct CheckOutcome;
enum class SourceKind : unsigned;
class RunWindow;
class TDM1;
struct WatchedRecord;
enum class RecordKind;

/// A record in which a run recorded a change.
struct ChangedRecord {
    RecordKind kind;
    int id;
    QString notice;   ///< what changed, as a desktop notification names it
    QString title;    ///< the record as the notice names it: "parcela 123/4 Zahrada"
    QString changes;  ///< the sections that changed, proceedings with their numbers
    QString snapshot; ///< the change's snapshot file
};

/// The full check run: every record marked for checking, parcels, then buildings, then
/// units, each looked up where the settings say (the portal, the authority's API, or the
/// API and, for what changed there or was not seen there for days, the portal) and compared
/// with its last check. The run keeps a human pace on the portal (a pause between two
/// lookups) and stops asking it at its first refusal: a refused login, a page that is no
/// object's page while the visitor is logged in, three lookups in a row that cannot reach
/// the portal. Through the API it asks no more than the day's limit allows, oldest checks
/// first, and stops at the API's refusal.
class FullCheckRun {
public:
    FullCheckRun(TDM1& dm, PortalAccess portal, RunWindow& window, bool& autoStartRequested,
                 bool& autoRunActive);
    ~FullCheckRun();

    /// Checks every record marked for checking (the main window's "Zkontrolovat záznamy",
    /// the automatic and the headless run); returns when the run has ended (after the change
    /// summary, if shown, was closed).
    void checkAll();
    /// "Přerušit": no further record is looked up; a page wait or pause ends at once.
    void interrupt();

    bool InterruptRequested = false;
    /// Runs when an automatic run has ended, before its summary or the program's end: the
    /// notices of its news.
    std::function<void()> onAutomaticRunEnded;
    bool running() const { return m_running; }
    /// Changes recorded by the last run.
    int changesRecorded() const { return m_tally.changes; }
    /// What the last run told besides the records' changes, once each.
    const std::vector<RunNewsItem>& news() const { return m_tally.news; }
    /// Whether the last run found anything to tell: a change or news of a proceeding.
    bool foundNews() const { return m_tally.changes > 0 || !m_tally.news.empty(); }
    /// Records of the last run whose check failed (not found, a server error, ...).
    int failedRecords() const { return m_tally.failed; }
    /// Records the last run checked.
    int checkedRecords() const { return m_tally.checked; }
    /// The records in which the last run recorded a change, in the order it found them.
    const std::vector<ChangedRecord>& changedRecords() const { return m_tally.changedRecords; }
    /// The last run could not record what it found: a change (a full disk, a database that
    /// could not be written), or anything at all.
    bool recordingFailed() const {
        return m_tally.unrecorded > 0 || !m_tally.writeFailure.isEmpty();
    }
    /// Why the portal or the API refused and the last run stopped asking it; empty when
    /// neither did.
    QString refusal() const {
        return m_tally.refusal.isEmpty() ? m_tally.portalRefusal : m_tally.refusal;
    }
    /// Records the last run left for the next one: the API's limit did not reach them.
    int deferredRecords() const { return m_tally.deferred; }
    /// What the user should hear of the API even without a change (a key about to expire).
    QString apiNotice() const { return m_tally.apiNotice; }

private:
    bool stopping() const;
    /// Ends the run at a refusal; `told`: the user has been told already.
    void refuse(const QString& why, bool told = false);
    /// A source refused and is asked no more: through both sources the other goes on (the
    /// run log says so), else the run ends.
    void partEnded(SourceKind source, const CheckOutcome& why);
    /// The API's account read: a key about to expire, the records the day's calls reach.
    void planApiCalls();
    void pass(RecordKind kind);
    void pauseBeforeLookup();
    /// Whether the record's check came to an end (checked or failed).
    bool checkRecord(const WatchedRecord& record, bool apiAllowed);
    /// Handles what a check came to.
    void handle(const WatchedRecord& record, const CheckOutcome& outcome);
    void fail(const WatchedRecord& record, const QString& cause);
    /// The last lookups could not reach the portal: it is asked no more.
    void portalGone();
    /// Reads the proceedings on watched objects once, where a key lets the run.
    void followProceedings(const SourcePlan& plan);
    /// Reads the first values of the records made this run for objects that appeared on a
    /// watched title deed.
    void readAddedRecords();
    /// News in the log and the summary, kept for the notices.
    void tell(const RunNewsItem& news);
    /// How many title deeds are watched; none when that cannot be read.
    int watchedTitleDeeds();

    TDM1& m_dm;
    PortalAccess m_portal;
    RunWindow& m_window;
    bool& m_autoStartRequested;
    bool& m_autoRunActive;
    bool m_running = false;
    std::unique_ptr<CheckStep> m_step;
    ApiSource* m_api = nullptr;       ///< the step's, while a run reads the API
    ApiClient* m_following = nullptr; ///< while the proceedings are read
    /// What one run counts and decides; every run starts from a fresh one.
    struct Tally {
        int changes = 0;
        std::vector<ChangedRecord> changedRecords;
        int failed = 0;
        int unrecorded = 0;
        QString unrecordedCause; ///< of the first change not recorded
        QString writeFailure;    ///< why a pass's own statements failed
        QString refusal;
        bool refusalTold = false;
        QString portalRefusal; ///< through both sources: the portal is asked no more
        QString apiStopped;    ///< the API refused further calls (the day's limit)
        /// Records the API's calls left reach, by kind and ID; none: every record.
        std::optional<std::set<std::pair<int, int>>> withinLimit;
        int selected = 0; ///< records marked for checking, when the API counted them
        int deferred = 0;
        QString apiNotice;
        std::chrono::seconds pause{0};
        int lookups = 0;
        int unreachableInARow = 0;
        int checked = 0; ///< records of all passes whose check came to an end
        std::vector<RunNewsItem> news;
        std::vector<std::pair<RecordKind, int>> added; ///< records made, first values unread
    };
    Tally m_tally;
    QEventLoop* m_pauseLoop = nullptr;
};

} // namespace veritam
