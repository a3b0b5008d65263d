#pragma once

#include "check/WatchSource.h"
#include "portal/ApiClient.h"

#include <map>
#include <optional>

namespace veritam {

/// The authority's API as a source: the object read by the id the record remembers (found
/// by the record's values the first time, and once more when the id is gone), the sections
/// the API gives, a page of its values as the snapshot. A proceeding that came is named
/// with its state (a call of its own). No login; the owners, restrictions and other records
/// are not the API's to give.
class ApiSource : public WatchSource {
public:
    explicit ApiSource(ApiSettings settings);

    SourceKind kind() const override { return SourceKind::Api; }
    /// The key and the account's state (one call).
    std::optional<CheckOutcome> prepare() override;
    std::variant<SourceReading, CheckOutcome> read(const WatchedRecord& record) override;
    void interrupt() override { m_api.interrupt(); }
    /// Those of the same stem number in its territory, and those whose definition points lie
    /// near its last one: two calls.
    std::vector<SuccessorParcel> successors(const WatchedRecord& record) override;

    /// The account as `prepare` read it.
    const ApiAccount& account() const { return m_account; }
    ApiClient& client() { return m_api; }
    /// A proceeding's detail, read once per operation however many objects name it; nothing
    /// when the API gives it no more. Throws ApiError.
    std::optional<ApiProceeding> detail(qint64 id);

private:
    /// What is known of the proceedings that came, by number; a detail the API does not
    /// give leaves its proceeding without a note.
    std::map<QString, QString> notesOnNew(const WatchedRecord& record, const Reading& reading,
                                          const ApiObject& object);

    ApiClient m_api;
    ApiAccount m_account;
    std::map<qint64, std::optional<ApiProceeding>> m_details;
};

} // namespace veritam
