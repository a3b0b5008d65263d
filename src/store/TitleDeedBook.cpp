/*
 * Keeps the table "lv" of watched title deeds through prepared statements on the shared SQLite
 * connection. It adds a deed reached through a watched record, finds the deed reached through a
 * given record, lists every deed, looks for another watched record naming the same deed, and moves
 * a deed onto another record. Rows are turned into WatchedDeed by one column list and one
 * index-based reader, so the SELECTs and the reader must agree on column order. Each function runs
 * its statements one after another, with no transaction opened here.
 */
#include "store/TitleDeedBook.h"

#include "store/SqliteConnection.h"
#include "store/TDM1.h"
#include "store/WatchedRecord.h"

namespace veritam::TitleDeedBook {

namespace {

// deedOf reads these columns by position, so any change to this order must be made in deedOf too.
const QString kColumns = QStringLiteral("ID, uzemi, cislo_lv, nazev, druh, zaznam, sledovat_nove, "
                                        "hash_vlastnici, seznam_objektu");

// The kind is cast straight from the stored integer. NULL owners or objects stay empty optionals,
// which read() reports as a deed never read; for example, a row with text in hash_vlastnici but
// NULL seznam_objektu still gives read() == false.
WatchedDeed deedOf(const SqliteStatement& row) {
    WatchedDeed d;
    d.id = row.value(0).toInt();
    d.territory = row.value(1).toLongLong();
    d.number = row.value(2).toString();
    d.name = row.value(3).toString();
    d.kind = static_cast<RecordKind>(row.value(4).toInt());
    d.recordId = row.value(5).toInt();
    d.watchNew = row.value(6).toBool();
    if (!row.value(7).isNull())
        d.owners = row.value(7).toString();
    if (!row.value(8).isNull())
        d.objects = row.value(8).toString();
    return d;
}

} // namespace

// A blank number returns NoTitleDeed with ID 0 before any statement runs. Otherwise the first
// existing watch found, whether reached through this same record or carrying the same number in
// the same territory, returns Already. Only when there is none is a row inserted (user_id 1) and
// New returned with its ID.
WatchResult watch(TDM1& dm, const WatchedRecord& record, const QString& named,
                  const QString& territoryName) {
    // Trimmed, so " 1001 " counts as "1001". The result keeps the text, but it is bound as an
    // integer, and a text that is not a whole number binds as 0.
    const QString number = record.storedText(Section::TitleDeed).trimmed();
    if (number.isEmpty())
        return {Watched::NoTitleDeed, 0, {}};
    const RecordKind kind = record.kind;
    // A building's or unit's territory is known once the deed's page names it.
    const qint64 territory =
        kind == RecordKind::Parcel ? record.value(QStringLiteral("uzemi")).toLongLong() : 0;
    SqliteConnection& db = dm.ADOConnection;
    {
        // The second alternative needs uzemi to equal the bound territory. A deed inserted below
        // with territory 0 stores NULL, and NULL = 0 is not true in SQL, so another building
        // naming deed 1001 does not match that row by number; it matches only through the first
        // alternative.
        SqliteStatement same(db, QStringLiteral("SELECT ID FROM lv WHERE (druh = ?1 AND zaznam = "
                                                "?2) OR (cislo_lv = ?3 AND uzemi = ?4)"));
        same.bind(1, static_cast<int>(kind));
        same.bind(2, record.id);
        same.bind(3, number.toLongLong());
        same.bind(4, territory);
        if (same.step())
            return {Watched::Already, same.value(0).toInt(), number};
    }
    SqliteStatement add(db, QStringLiteral("INSERT INTO lv (user_id, uzemi, cislo_lv, "
                                           "nazev_uzemi, nazev, druh, zaznam, pres) VALUES (1, "
                                           "?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    // NULL when the territory is not known; deedOf reads a NULL back as 0, matching WatchedDeed's
    // "not yet named".
    add.bind(1, territory > 0 ? QVariant(territory) : QVariant());
    add.bind(2, number.toLongLong());
    // An empty territory name is stored as NULL rather than as an empty text.
    add.bind(3, territoryName.isEmpty() ? QVariant() : QVariant(territoryName));
    add.bind(4, record.name);
    add.bind(5, static_cast<int>(kind));
    add.bind(6, record.id);
    add.bind(7, named);
    add.run();
    // last_insert_rowid is kept per connection, so this is the ID of the insert just run, provided
    // nothing else inserts on db in between.
    SqliteStatement id(db, QStringLiteral("SELECT last_insert_rowid()"));
    id.step();
    return {Watched::New, id.value(0).toInt(), number};
}

// Only a deed marked kontrolovat = 1 counts. With no ORDER BY, if several rows match, the first
// row SQLite yields is taken; none gives nullopt.
std::optional<WatchedDeed> reachedFrom(SqliteConnection& db, RecordKind kind, int recordId) {
    SqliteStatement row(db, QStringLiteral("SELECT %1 FROM lv WHERE druh = ?1 AND zaznam = ?2 AND "
                                           "kontrolovat = 1")
                                .arg(kColumns));
    row.bind(1, static_cast<int>(kind));
    row.bind(2, recordId);
    if (!row.step())
        return std::nullopt;
    return deedOf(row);
}

// Every deed, whatever its kontrolovat flag, in order of cislo_lv; an empty table gives an empty
// vector.
std::vector<WatchedDeed> all(SqliteConnection& db) {
    SqliteStatement rows(db, QStringLiteral("SELECT %1 FROM lv ORDER BY cislo_lv").arg(kColumns));
    std::vector<WatchedDeed> deeds;
    while (rows.step())
        deeds.push_back(deedOf(rows));
    return deeds;
}

// Walks kAllRecordKinds in order and asks each kind's record table for a record whose hash_lv
// equals the deed's number. The first kind with a hit wins, and within it the lowest ID; no hit
// anywhere gives nullopt.
std::optional<std::pair<RecordKind, int>> anotherWayIn(TDM1& dm, const WatchedDeed& deed) {
    for (RecordKind kind : kAllRecordKinds) {
        const KindTable& k = kindTable(kind);
        // A parcel must lie in the deed's territory; numbers repeat from one to another.
        SqliteStatement rows(dm.ADOConnection,
                             QStringLiteral("SELECT ID FROM %1 WHERE hash_lv = ?1 AND NOT (?2 = "
                                            "%2 AND ID = ?3)%3 ORDER BY ID")
                                 .arg(k.recordTable)
                                 .arg(static_cast<int>(kind))
                                 .arg(kind == RecordKind::Parcel && deed.territory > 0
                                          ? QStringLiteral(" AND uzemi = ?4")
                                          : QString()));
        // ?4 is bound only under the same condition that added the territory clause to the text,
        // so the two conditions must stay identical or the statement gets an unbound or missing
        // parameter.
        rows.bind(1, deed.number);
        // The exclusion compares the deed's kind with the kind spliced into the text. For a deed
        // reached from parcel 4, parcely skips ID 4, but stavby keeps its own ID 4 because the two
        // kind values differ there.
        rows.bind(2, static_cast<int>(deed.kind));
        rows.bind(3, deed.recordId);
        if (kind == RecordKind::Parcel && deed.territory > 0)
            rows.bind(4, deed.territory);
        // Only the first row is read; ORDER BY ID makes it the lowest ID.
        if (rows.step())
            return std::pair{kind, rows.value(0).toInt()};
    }
    return std::nullopt;
}

// Rewrites only druh, zaznam and pres of deed deedId; territory, owners and objects stay as they
// were. An ID with no row updates nothing.
void reachFrom(SqliteConnection& db, int deedId, RecordKind kind, int recordId,
               const QString& named) {
    SqliteStatement update(db, QStringLiteral("UPDATE lv SET druh = ?2, zaznam = ?3, pres = ?4 "
                                              "WHERE ID = ?1"));
    update.bind(1, deedId);
    update.bind(2, static_cast<int>(kind));
    update.bind(3, recordId);
    update.bind(4, named);
    update.run();
}

} // namespace veritam::TitleDeedBook
