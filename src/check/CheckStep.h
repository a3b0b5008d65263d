#pragma once

#include "check/CheckOutcome.h"
#include "check/RunNewsItem.h"
#include "check/SourcePlan.h"
#include "check/WatchSource.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veritam {

class PortalSession;
class TDM1;
struct WatchedRecord;

/// The check of one record, the same for the full run, the single check and the editor's
/// first lookup: the sources the plan names read it, in turn, and what they read is
/// compared with the values stored at the last check and recorded once — at most one
/// change row and one snapshot (the portal's page when the portal read it, else the API's),
/// the check's stamps in the same statement. A source that refuses is asked no more in this
/// operation; the other goes on where the plan lets it.
class CheckStep {
public:
    enum class Mode {
        Compare,     ///< with the values stored at the last check
        FirstValues, ///< a new record: its first values, no comparison and no flags
    };

    /// `api`, `portal`: the sources, none where the plan does not read one.
    CheckStep(TDM1& dm, SourcePlan plan, std::unique_ptr<WatchSource> api,
              std::unique_ptr<WatchSource> portal);
    ~CheckStep();
    CheckStep(CheckStep&&) = default;

    /// Readies what must be ready before the first record: the API's key and account where
    /// the plan reads it, the portal's login where it is the only source (through both, the
    /// portal logs in at its first record). Nothing, or the outcome that ends the operation.
    std::optional<CheckOutcome> begin();

    /// Checks one record; `apiAllowed` false: the API's calls do not reach it today. Throws
    /// RecordingError when a change was found but not recorded, and the database's error
    /// when the check could not be written.
    CheckOutcome check(const WatchedRecord& record, Mode mode = Mode::Compare,
                       const std::function<void(const Comparison&)>& recorded = {},
                       bool apiAllowed = true);

    /// Asks a source no more in this operation; told through `onPartEnded`.
    void endPart(SourceKind source, const CheckOutcome& why);
    /// Why a source is asked no more; nothing while it is asked.
    const std::optional<CheckOutcome>& partEnded(SourceKind source) const;
    /// Whether every source of the plan has ended its part.
    bool allEnded() const;
    void interrupt();
    const SourcePlan& plan() const { return m_plan; }

    /// A source refused (or its key is missing): it is asked no more.
    std::function<void(SourceKind, const CheckOutcome&)> onPartEnded;
    /// A line for the run log: what each source did with the record.
    std::function<void(const QString&)> onNote;
    /// News besides the record's change: what appeared on a title deed watched through it or
    /// left it, the deed's new way in.
    std::function<void(const RunNewsItem&)> onNews;
    /// A record made for an object that appeared on a title deed that watches its new ones;
    /// its first values are still to be read.
    std::function<void(RecordKind, int)> onRecordAdded;

private:
    struct Part {
        std::unique_ptr<WatchSource> source;
        bool prepared = false;
        std::optional<CheckOutcome> ended;
        bool open() const { return source && !ended; }
    };
    Part& part(SourceKind source) { return source == SourceKind::Api ? m_api : m_portal; }
    const Part& part(SourceKind source) const {
        return source == SourceKind::Api ? m_api : m_portal;
    }
    /// Readies a source at its first use; nothing when ready, else what ended its part or
    /// the operation.
    std::optional<CheckOutcome> ready(Part& part);
    /// One source's reading of the record; an outcome when it had none. A refusal ends the
    /// source's part.
    std::variant<SourceReading, CheckOutcome> readFrom(Part& part, const WatchedRecord& record);
    /// Whether the record's object has ceased, as the sources' failures tell: recorded once
    /// with its possible successors, or looked at again while ceased; nothing for an
    /// ordinary failure.
    std::optional<CheckOutcome> ceasing(const WatchedRecord& record,
                                        const std::optional<CheckOutcome>& apiFailure,
                                        const std::optional<CheckOutcome>& portalFailure, Mode mode,
                                        const std::function<void(const Comparison&)>& recorded);
    /// Which proceedings the record's reading shows, for them to be followed.
    void noteProceedings(const WatchedRecord& record, const SourceReading& read);
    /// Records the title deed read with the record, or finds it another way in when the
    /// record has left it.
    void noteTitleDeed(const WatchedRecord& record, const SourceReading& read);
    void tell(const RunNewsItem& news) const {
        if (onNews)
            onNews(news);
    }
    void note(const QString& line) const {
        if (onNote)
            onNote(line);
    }

    TDM1& m_dm;
    SourcePlan m_plan;
    Part m_api;
    Part m_portal;
};

/// The sources a plan names: the portal's through `session`, which logs in anew or, for a
/// saved record's lookup, uses a login it holds.
CheckStep makeCheckStep(TDM1& dm, const SourcePlan& plan, PortalSession& session,
                        bool loginUnlessHeld = false);

} // namespace veritam
