/*
 * Finds and adds the parcels of table "parcely" by their designation, and renders a designation as
 * the lists write it. find and add bind the territory, numbering, stem and subdivision through the
 * same helper, so a parcel added is found again by the same four values.
 */
#include "store/WatchedParcels.h"

#include "store/SqliteConnection.h"

#include <QVariant>

namespace veritam {

// "st. " only for numbering 1, and "/subdivision" only when there is one. For example, numbering
// 1, stem 777, subdivision 1 gives "st. 777/1"; numbering 2, stem 12, no subdivision gives "12".
QString ParcelDesignation::text() const {
    return (numbering == 1 ? QStringLiteral("st. ") : QString()) + QString::number(stem) +
           (subdivision ? u'/' + QString::number(*subdivision) : QString());
}

namespace WatchedParcels {

namespace {

/// Binds the territory, numbering, stem and subdivision as ?1 to ?4.
void bindNumber(SqliteStatement& statement, const ParcelDesignation& parcel) {
    statement.bind(1, parcel.territory);
    statement.bind(2, parcel.numbering);
    statement.bind(3, parcel.stem);
    // No subdivision binds NULL, not 0.
    statement.bind(4, parcel.subdivision ? QVariant(*parcel.subdivision) : QVariant());
}

} // namespace

std::optional<int> find(SqliteConnection& db, const ParcelDesignation& parcel) {
    // "IS ?4" rather than "=" lets a NULL subdivision match a stored NULL; with "=" a parcel
    // without one would never be found. The parcel type is not compared, and duplicates yield the
    // lowest ID.
    SqliteStatement same(db, QStringLiteral("SELECT ID FROM parcely WHERE uzemi = ?1 AND "
                                            "druh_cislovani = ?2 AND cislo_1 = ?3 AND cislo_2 "
                                            "IS ?4 ORDER BY ID LIMIT 1"));
    bindNumber(same, parcel);
    if (!same.step())
        return std::nullopt;
    return same.value(0).toInt();
}

// Checks for no duplicate itself, so callers look with find first. The row gets user_id 1 and
// kontrolovat 1, and its ID comes from last_insert_rowid on the same connection.
int add(SqliteConnection& db, const ParcelDesignation& parcel, const QString& name) {
    SqliteStatement insert(db, QStringLiteral("INSERT INTO parcely (user_id, uzemi, "
                                              "druh_cislovani, cislo_1, cislo_2, typ_parcely, "
                                              "nazev, kontrolovat) VALUES (1, ?1, ?2, ?3, ?4, "
                                              "?5, ?6, 1)"));
    bindNumber(insert, parcel);
    insert.bind(5, parcel.type);
    insert.bind(6, name);
    insert.run();
    SqliteStatement id(db, QStringLiteral("SELECT last_insert_rowid()"));
    id.step();
    return id.value(0).toInt();
}

} // namespace WatchedParcels

} // namespace veritam
