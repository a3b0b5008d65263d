#pragma once

#include "store/RecordKind.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace veritam {

class SqliteConnection;
class TDM1;
struct WatchedRecord;

/// A title deed (LV) watched whole, reached through the page of one watched record.
struct WatchedDeed {
    int id = 0;
    qint64 territory = 0;                 ///< the territory's code; 0 until its page has named it
    QString number;                       ///< "1001"
    QString name;                         ///< the user's own name for it
    RecordKind kind = RecordKind::Parcel; ///< the record it is reached from
    int recordId = 0;
    bool watchNew = false;          ///< objects that appear on it are watched at once
    std::optional<QString> owners;  ///< as stored at the last reading; none: never read
    std::optional<QString> objects; ///< the objects' keys, one to a line; none: never read

    bool read() const { return objects.has_value(); }
};

/// The watched title deeds (table "lv"). Every function throws DatabaseError.
namespace TitleDeedBook {

enum class Watched {
    New,         ///< watched from now on
    Already,     ///< watched before
    NoTitleDeed, ///< the record's checks have named no LV yet
};
struct WatchResult {
    Watched outcome;
    int deedId = 0;
    QString number;
};

/// Watches the title deed the record's last check named, reached through that record;
/// `named`: the record as the list names it; `territoryName`: a parcel's territory.
WatchResult watch(TDM1& dm, const WatchedRecord& record, const QString& named,
                  const QString& territoryName);
/// The watch reached through the record, if one is.
std::optional<WatchedDeed> reachedFrom(SqliteConnection& db, RecordKind kind, int recordId);
std::vector<WatchedDeed> all(SqliteConnection& db);
/// Another watched record whose last check named the deed (a parcel in its territory, a
/// building or unit whose LV number it shares), the one it is reached from excepted.
std::optional<std::pair<RecordKind, int>> anotherWayIn(TDM1& dm, const WatchedDeed& deed);
/// The deed is reached through this record from now on; `named`: the record as the list
/// names it.
void reachFrom(SqliteConnection& db, int deedId, RecordKind kind, int recordId,
               const QString& named);

} // namespace TitleDeedBook

} // namespace veritam
