/*
 * Builds WatchedRecord, a snapshot of one row of a kind's record table, and answers lookups about
 * it. read is the single mapping from a query row. load fetches a row by ID and passes it through
 * read. findSame looks for a row with equal search values, and placeName looks up the record's
 * place in the code lists. A column the query lacks leaves its field at the default instead of
 * failing, so queries over different column sets can all be read.
 */
#include "store/WatchedRecord.h"

#include "store/Dataset.h"
#include "store/TDM1.h"

namespace veritam {

// A column the kind does not search by and a column holding empty text both give an empty string,
// so callers cannot tell them apart.
QString WatchedRecord::value(const QString& column) const {
    const auto it = search.find(column);
    return it == search.end() ? QString() : it->second;
}

WatchedRecord WatchedRecord::read(RecordKind kind, const Dataset& row) {
    const KindTable& k = kindTable(kind);
    WatchedRecord record;
    record.kind = kind;
    record.id = row.integer(QStringLiteral("ID"));
    record.name = row.text(QStringLiteral("nazev"));
    // Every search column is kept as text, whatever its stored type.
    for (const QString& column : k.searchColumns)
        record.search[column] = row.text(column);
    // isknId stays unset when the column is absent or NULL.
    if (row.hasField(QStringLiteral("iskn_id")))
        if (const QVariant v = row.value(QStringLiteral("iskn_id")); !v.isNull())
            record.isknId = v.toLongLong();
    // An absent column and a NULL value both give nullopt.
    const auto time = [&row](const char* column) -> std::optional<QDateTime> {
        const QString name = QString::fromLatin1(column);
        if (!row.hasField(name) || row.value(name).isNull())
            return std::nullopt;
        return row.value(name).toDateTime();
    };
    record.portalChecked = time("portal_kontrola");
    record.ceased = time("zaniklo");
    record.ceasedChecked = time("zaniklo_overeno");
    // notFound stays 0 when the query lacks the column.
    if (row.hasField(QStringLiteral("nenalezeno")))
        record.notFound = row.value(QStringLiteral("nenalezeno")).toInt();
    if (row.hasField(QStringLiteral("definicni_bod")))
        record.point = row.text(QStringLiteral("definicni_bod"));
    // Only the kind's compared sections are read. An absent or NULL column stays nullopt, so
    // "never written" stays distinct from a stored empty text, while storedText still reads both
    // as empty.
    for (Section s : k.compared) {
        const QString& column = sectionRow(s).stored;
        if (!row.hasField(column))
            continue;
        if (const QVariant v = row.value(column); !v.isNull())
            record.stored[index(s)] = v.toString();
    }
    return record;
}

std::optional<WatchedRecord> WatchedRecord::load(TDM1& dm, RecordKind kind, int id) {
    // The ID is pasted into the text as a number; the table name comes from kindTable.
    const auto row =
        dm.OpenStatement(QStringLiteral("SELECT * FROM ") + kindTable(kind).recordTable +
                         QStringLiteral(" WHERE ID = ") + QString::number(id));
    // Anything other than exactly one row, such as zero after a delete, gives nothing.
    if (row->recordCount() != 1)
        return std::nullopt;
    return read(kind, *row);
}

// The record itself, if it is stored, also matches, so the result can be record.id itself when it
// has the lowest matching ID. With no search columns, "WHERE 1" matches every row and the lowest
// ID is returned.
std::optional<int> WatchedRecord::findSame(TDM1& dm, const WatchedRecord& record) {
    const KindTable& k = kindTable(record.kind);
    // Compared as the search gives them, as text: an empty number and none are alike.
    QString sql = QStringLiteral("SELECT ID FROM ") + k.recordTable + QStringLiteral(" WHERE 1");
    for (qsizetype i = 0; i < k.searchColumns.size(); ++i)
        sql += QStringLiteral(" AND IFNULL(CAST(%1 AS TEXT), '') = ?%2")
                   .arg(k.searchColumns[i])
                   .arg(i + 1);
    SqliteStatement same(dm.ADOConnection, sql + QStringLiteral(" ORDER BY ID LIMIT 1"));
    for (qsizetype i = 0; i < k.searchColumns.size(); ++i)
        same.bind(static_cast<int>(i) + 1, record.value(k.searchColumns[i]));
    if (!same.step())
        return std::nullopt;
    return same.value(0).toInt();
}

// A parcel uses its uzemi code against kat_uzemi_obce.ku_kod; other kinds use cast_obce against
// kat_casti_obce.kod.
QString WatchedRecord::placeName(TDM1& dm, const WatchedRecord& record) {
    const bool parcel = record.kind == RecordKind::Parcel;
    bool number = false;
    const qlonglong code =
        record.value(parcel ? QStringLiteral("uzemi") : QStringLiteral("cast_obce"))
            .toLongLong(&number);
    // An empty or non-numeric code returns empty text without a query, so only a whole number is
    // pasted into the SQL. For example, uzemi "602582" gives "... WHERE ku_kod = 602582".
    if (!number)
        return {};
    const auto row = dm.OpenStatement(
        (parcel ? QStringLiteral("SELECT ku_nazev AS nazev FROM kat_uzemi_obce WHERE ku_kod = %1")
                : QStringLiteral("SELECT nazev FROM kat_casti_obce WHERE kod = %1"))
            .arg(code));
    // The first row's name when several match; empty when none does.
    return row->recordCount() > 0 ? row->text(QStringLiteral("nazev")) : QString();
}

} // namespace veritam
