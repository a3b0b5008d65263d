#pragma once

#include "analysis/ChangeRecorder.h"
#include "analysis/TitleDeedPage.h"
#include "check/CheckOutcome.h"
#include "portal/ApiClient.h"
#include "store/TitleDeedBook.h"

#include <QString>

#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace veritam {

struct WatchedRecord;

/// A watched title deed's page, read right after the page of the record it is reached from.
struct DeedReading {
    WatchedDeed deed;
    TitleDeed read;
    QString page;
};

/// What a source read of one record: the sections it gives, and the page that becomes the
/// snapshot when the reading records a change.
struct SourceReading {
    Reading reading;
    QString page;
    /// The authority's id of the object, where the source names it (the portal opens the
    /// object's page by it; the record remembers it).
    std::optional<qint64> objectId;
    /// The authority's ids of the pending proceedings, by number, where the source names them.
    std::map<QString, qint64> proceedingIds;
    /// The title deed watched through the record, where the portal read it.
    std::optional<DeedReading> titleDeed;
    /// The deed watched through the record, which the record's page shows it is on no more.
    std::optional<WatchedDeed> deedLeft;
};

/// A parcel that may have followed a ceased one: of its stem number, or at its place.
struct SuccessorParcel {
    ApiParcel parcel;
    bool sameStem = false;
    bool samePlace = false;
};

/// Where a record's values come from: the portal's pages or the authority's API. A source
/// maps its own errors to outcomes; what is compared and recorded is the check step's.
class WatchSource {
public:
    virtual ~WatchSource() = default;

    virtual SourceKind kind() const = 0;
    /// Makes the source ready for an operation (a login; the key and the account's calls).
    /// Nothing when ready, else the outcome that ends this source's part (Refused,
    /// Interrupted).
    virtual std::optional<CheckOutcome> prepare() = 0;
    /// Reads one record: its reading, or the outcome that stands for it (Failed, Refused,
    /// Interrupted).
    virtual std::variant<SourceReading, CheckOutcome> read(const WatchedRecord& record) = 0;
    /// The parcels that may have followed a ceased one; none where the source cannot tell.
    /// Throws ApiError.
    virtual std::vector<SuccessorParcel> successors(const WatchedRecord& record) {
        (void)record;
        return {};
    }
    /// Ends a wait under way at once.
    virtual void interrupt() = 0;
};

} // namespace veritam
