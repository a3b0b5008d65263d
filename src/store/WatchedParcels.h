#pragma once

#include <QString>

#include <optional>

namespace veritam {

class SqliteConnection;

/// A parcel as a list or the API designates it: enough to find it among the watched ones or
/// to watch it.
struct ParcelDesignation {
    qint64 territory = 0;
    QString type = QStringLiteral("PKN"); ///< PKN or PZE
    int numbering = 2;                    ///< 1 building parcel ("st."), 2 land parcel
    qint64 stem = 0;
    std::optional<qint64> subdivision;

    /// "st. 777/1", as the lists write it.
    QString text() const;
};

/// The parcels the program watches of its own accord: one that came onto a watched title
/// deed, a possible successor of a ceased one. Every function throws DatabaseError.
namespace WatchedParcels {

/// The watched parcel of this territory and number (its type and ZE source aside), if any.
std::optional<int> find(SqliteConnection& db, const ParcelDesignation& parcel);
/// Watches the parcel under the user's own name `name`, marked for checking, its first values
/// still to be read; returns its ID.
int add(SqliteConnection& db, const ParcelDesignation& parcel, const QString& name);

} // namespace WatchedParcels

} // namespace veritam
