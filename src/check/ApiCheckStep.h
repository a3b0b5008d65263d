#pragma once

#include "check/CheckStep.h"

#include <vector>

namespace veritam {

class ApiClient;
struct ApiObject;
enum class RecordKind;

/// The check of one record through the authority's API: the object read by the id the
/// record remembers (found by the record's values the first time, and once more when the
/// id is gone), its watched values compared with those stored at the last check, a change
/// recorded with a page of the values as its snapshot. A proceeding that came is named with
/// its state (one call of its own). The owners, restrictions and other records, which the
/// API does not give, keep what a portal check stored.
class ApiCheckStep {
public:
    ApiCheckStep(TDM1& dm, ApiClient& api);

    /// Throws RecordingError when a change was found but not recorded, and the database's
    /// error when the check could not be written.
    CheckOutcome check(const WatchedRecord& record, CheckStep::Mode mode = CheckStep::Mode::Compare,
                       const std::function<void(const Comparison&)>& recorded = {});

    /// The sections the API gives, of those the kind watches.
    static std::vector<Section> given(RecordKind kind);

private:
    /// What is known of the proceedings that came, by number; a detail the API does not
    /// give leaves its proceeding without a note.
    std::map<QString, QString> notesOnNew(const WatchedRecord& record, const Reading& reading,
                                          const ApiObject& object);

    TDM1& m_dm;
    ApiClient& m_api;
};

} // namespace veritam
