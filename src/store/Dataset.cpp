/*
 * Runs a query's SQL, after JetSql translates it to SQLite, with the named parameters bound. It
 * reads every result row into an in-memory snapshot, converting each value to its column's field
 * type, then serves navigation, field access and an edit buffer over that snapshot. Edits change
 * the snapshot row in place and keep the pre-edit copy in m_original; post writes the modified
 * columns to the update table with INSERT or UPDATE keyed by ID, and cancel restores the copy or
 * drops the inserted row. Each structural change is bracketed by a pair of Qt signals so an
 * attached model can follow it, and the Event callbacks run after the state has changed. Moving to
 * another row posts a pending edit first.
 */
#include "store/Dataset.h"

#include "store/DatabaseError.h"
#include "store/JetSql.h"
#include "store/SqliteConnection.h"

#include <QDateTime>

namespace veritam {

namespace {

// The regional short date and long time of a Czech desktop.
const QString kDateTimeFormat = QStringLiteral("d.M.yyyy H:mm:ss");
// The text layout that convert tries first on date-time columns, before falling back to ISO.
const QString kStoredDateTime = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The substring tests run in this order and the first match wins: "BOOLEAN" gives YesNo,
// "DATETIME" DateTime, "BIGINT" Integer, "VARCHAR(50)" Text, "DOUBLE" Number. The tests are
// case-sensitive, so a lowercase declaration, an empty one, or an expression column with no
// declared type gives Unknown.
Dataset::FieldType typeFromDeclaration(const QString& declared) {
    using T = Dataset::FieldType;
    if (declared.contains(QLatin1String("BOOL")))
        return T::YesNo;
    if (declared.contains(QLatin1String("DATE")) || declared.contains(QLatin1String("TIME")))
        return T::DateTime;
    if (declared.contains(QLatin1String("INT")))
        return T::Integer;
    if (declared.contains(QLatin1String("CHAR")) || declared.contains(QLatin1String("TEXT")))
        return T::Text;
    if (declared.contains(QLatin1String("REAL")) || declared.contains(QLatin1String("DOUB")) ||
        declared.contains(QLatin1String("FLOA")) || declared.contains(QLatin1String("NUM")))
        return T::Number;
    return T::Unknown;
}

// Two nulls are equal, and a null never equals a non-null. If either side is not a QString, both
// sides are compared as doubles when both convert, so qlonglong 5 matches "5" or 5.0. Otherwise,
// for example "abc" against 5, the texts are compared exactly.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const bool numericA = a.typeId() != QMetaType::QString;
    const bool numericB = b.typeId() != QMetaType::QString;
    if (numericA || numericB) {
        const double da = a.toDouble(&okA);
        const double db = b.toDouble(&okB);
        if (okA && okB)
            return da == db;
    }
    return a.toString() == b.toString();
}

} // namespace

// Only stores the settings; no SQL runs until open or requery.
Dataset::Dataset(SqliteConnection& connection, QString name, QStringList sqlLines, QObject* parent)
    : QObject(parent)
    , m_connection(connection)
    , m_name(std::move(name))
    , m_sql(std::move(sqlLines)) {
    setObjectName(m_name);
}

// With no lines yet, the given line becomes the only one.
void Dataset::setLastSqlLine(const QString& line) {
    if (m_sql.isEmpty())
        m_sql.append(line);
    else
        m_sql.last() = line;
}

// Names match case-insensitively; an existing entry keeps its first spelling and position, and a
// new one is appended. Binding uses the stored spelling.
void Dataset::setParam(const QString& name, const QVariant& value) {
    for (auto& [key, v] : m_params) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            v = value;
            return;
        }
    }
    m_params.emplace_back(name, value);
}

// An unknown name gives a null QVariant.
QVariant Dataset::param(const QString& name) const {
    for (const auto& [key, v] : m_params)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Emptying the cached column list makes the next writeBack read the new table's columns.
void Dataset::setUpdateTable(const QString& table) {
    m_updateTable = table;
    m_updateColumns.clear();
}

// Stored lowercase so displayText's lowercase lookup matches any spelling.
void Dataset::setYesNoAsWords(const QStringList& fields) {
    m_yesNoWords.clear();
    for (const QString& f : fields)
        m_yesNoWords.insert(f.toLower());
}

// ---------------------------------------------------------------------------
// Opening

void Dataset::execute() {
    // The lines are joined with CRLF before translation, and each parameter is bound as ':' plus
    // its name. Everything is built in locals first, so a throw leaves the previous snapshot and
    // state untouched and sends no signal.
    SqliteStatement statement(m_connection, JetSql::toSqlite(m_sql.join(QStringLiteral("\r\n"))));
    for (const auto& [key, v] : m_params)
        statement.bind(u':' + key, v);

    QStringList fields;
    std::vector<FieldType> types;
    for (int c = 0; c < statement.columnCount(); ++c) {
        fields.append(statement.columnName(c));
        types.push_back(typeFromDeclaration(statement.columnDeclaredType(c)));
    }
    // Checked case-insensitively before any row is read.
    for (const QString& required : m_requiredFields) {
        if (!fields.contains(required, Qt::CaseInsensitive))
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(m_name, required));
    }
    std::vector<std::vector<QVariant>> rows;
    while (statement.step()) {
        std::vector<QVariant> row;
        row.reserve(fields.size());
        for (int c = 0; c < fields.size(); ++c)
            row.push_back(convert(statement.value(c), types[static_cast<std::size_t>(c)]));
        rows.push_back(std::move(row));
    }

    // The aboutToReset/wasReset pair brackets the swap so a model resets around it.
    emit aboutToReset();
    m_fields = std::move(fields);
    m_types = std::move(types);
    m_rows = std::move(rows);
    // An empty result leaves no current row with eof set; otherwise row 0 is current.
    m_current = m_rows.empty() ? -1 : 0;
    m_eof = m_rows.empty();
    // Drops any edit buffer; a pending edit is not written here.
    m_modified.clear();
    m_original.clear();
    m_state = State::Browse;
    emit wasReset();
    emit stateChanged();
    emit currentRowChanged(m_current);
}

// Null passes through. For YesNo, any nonzero integer is true, and text such as "abc" reads as 0
// and becomes false. For DateTime, the stored layout is tried, then ISO, and unparseable text is
// kept as it was. Every other type passes through unchanged. setValue also runs edits through
// this.
QVariant Dataset::convert(const QVariant& stored, FieldType type) {
    if (stored.isNull())
        return stored;
    switch (type) {
    case FieldType::YesNo:
        return QVariant(stored.toLongLong() != 0);
    case FieldType::DateTime: {
        QDateTime dt = QDateTime::fromString(stored.toString(), kStoredDateTime);
        if (!dt.isValid())
            dt = QDateTime::fromString(stored.toString(), Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : stored;
    }
    default:
        return stored;
    }
}

// Does nothing when already open; requery is the way to run it again. On failure the dataset is
// closed, so it ends Inactive, and the error is rethrown.
void Dataset::open() {
    if (isOpen())
        return;
    try {
        execute();
    } catch (...) {
        close();
        throw;
    }
    if (!m_rows.empty())
        fire(afterScroll);
}

// Signals are sent only when there was a result to clear. A pending edit is discarded, not
// written.
void Dataset::close() {
    const bool wasOpen = isOpen() || !m_fields.isEmpty();
    if (wasOpen)
        emit aboutToReset();
    m_state = State::Inactive;
    m_rows.clear();
    m_fields.clear();
    m_types.clear();
    m_current = -1;
    m_eof = true;
    m_modified.clear();
    m_original.clear();
    if (wasOpen) {
        emit wasReset();
        emit stateChanged();
    }
}

// Unlike open, this runs on an open dataset and fires afterScroll even with no rows. Cancelling a
// pending insert removes that row before the rerun.
void Dataset::requery() {
    if (isEditing()) {
        if (isModified())
            post();
        else
            cancel();
    }
    try {
        execute();
    } catch (...) {
        close();
        throw;
    }
    fire(afterScroll);
}

// ---------------------------------------------------------------------------
// Navigation

void Dataset::fire(const Event& event) {
    // An unset Event is skipped.
    if (event)
        event(*this);
}

// eof follows the row, so -1 means eof. afterScroll is left to the callers.
void Dataset::setCurrent(int row) {
    m_current = row;
    m_eof = row < 0;
    emit currentRowChanged(row);
}

// stateChanged is sent only on an actual change.
void Dataset::setState(State state) {
    if (m_state != state) {
        m_state = state;
        emit stateChanged();
    }
}

// On an empty result, only eof is set, with no signal or event. Otherwise afterScroll fires even
// when row 0 was already current.
void Dataset::first() {
    if (m_rows.empty()) {
        m_eof = true;
        return;
    }
    if (isEditing())
        post();
    setCurrent(0);
    fire(afterScroll);
}

// At the last row only eof is set and the current row stays. With 3 rows and row 2 current, 3 >= 3
// stops; with no current row, row 0 becomes current.
void Dataset::next() {
    if (m_current + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    setCurrentRow(m_current + 1);
}

void Dataset::setCurrentRow(int row) {
    // Out-of-range rows and the current row are ignored with no afterScroll.
    if (row < 0 || row >= recordCount() || row == m_current)
        return;
    if (isEditing())
        post();
    setCurrent(row);
    fire(afterScroll);
}

void Dataset::clearCurrentRow() {
    // Nothing happens when no row is current.
    if (m_current < 0)
        return;
    if (isEditing())
        post();
    setCurrent(-1);
    fire(afterScroll);
}

bool Dataset::locate(const QString& field, const QVariant& value) {
    // An unknown field throws. Rows are scanned from the top and the first match wins.
    const int column = fieldIndex(field);
    if (column < 0)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(m_name, field));
    for (int r = 0; r < recordCount(); ++r) {
        if (sameValue(m_rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)],
                      value)) {
            // The edit is posted only when moving, so an edit of the matching current row stays
            // open. A throwing post stops the move.
            if (isEditing() && r != m_current)
                post();
            setCurrent(r);
            fire(afterScroll);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Fields

int Dataset::fieldIndex(const QString& field) const {
    // Case-insensitive; with duplicate names the first wins; -1 when absent.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Dataset::FieldType Dataset::fieldType(int column) const {
    return column >= 0 && column < static_cast<int>(m_types.size())
               ? m_types[static_cast<std::size_t>(column)]
               : FieldType::Unknown;
}

// Out-of-range positions give a null QVariant, so with no current row value() returns null instead
// of throwing.
QVariant Dataset::rowValue(int row, int column) const {
    if (row < 0 || row >= recordCount() || column < 0 || column >= m_fields.size())
        return {};
    return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

QVariant Dataset::value(const QString& field) const {
    const int column = fieldIndex(field);
    if (column < 0)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(m_name, field));
    return rowValue(m_current, column);
}

// Bools always become "True"/"False" here, whatever setYesNoAsWords says; a null gives an empty
// string.
QString Dataset::text(const QString& field) const {
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDateTime)
        return dateTimeText(v.toDateTime());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return v.toString();
}

// A null or non-numeric value gives 0.
int Dataset::integer(const QString& field) const {
    return value(field).toInt();
}

bool Dataset::yesNo(const QString& field) const {
    return value(field).toBool();
}

void Dataset::setValue(const QString& field, const QVariant& value) {
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(m_name));
    const int column = fieldIndex(field);
    if (column < 0)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(m_name, field));
    // Writes straight into the snapshot row; cancel restores it from m_original. The current row
    // is valid in both edit states because insert and edit set it.
    QVariant v = value;
    // An edit box cleared by the user is an empty value, not a text of length zero.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty() &&
        fieldType(column) != FieldType::Text)
        v = QVariant();
    // The text is trimmed and must parse whole: " 42 " becomes 42, while "4.2" throws a message
    // naming the field.
    if (fieldType(column) == FieldType::Integer && v.typeId() == QMetaType::QString) {
        bool whole = false;
        const qlonglong number = v.toString().trimmed().toLongLong(&whole);
        if (!whole)
            throw DatabaseError(
                QStringLiteral("„%1“ není celé číslo; pole %2 přijímá jen celá čísla.")
                    .arg(v.toString(), field));
        v = number;
    }
    m_rows[static_cast<std::size_t>(m_current)][static_cast<std::size_t>(column)] =
        convert(v, fieldType(column));
    // Marked even when the value did not change, so post writes it.
    m_modified.insert(column);
    emit rowChanged(m_current);
}

QString Dataset::dateTimeText(const QDateTime& moment) {
    return moment.toString(kDateTimeFormat);
}

QString Dataset::displayText(int row, int column) const {
    const QVariant v = rowValue(row, column);
    // Returning on null also covers out-of-range positions, which makes m_fields[column] below in
    // range.
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Bool) {
        if (m_yesNoWords.count(m_fields[column].toLower()))
            return v.toBool() ? QStringLiteral("ano") : QStringLiteral("ne");
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (v.typeId() == QMetaType::QDateTime)
        return dateTimeText(v.toDateTime());
    return v.toString();
}

// ---------------------------------------------------------------------------
// Editing

void Dataset::requireBrowse() {
    // Posting here means insert and edit always start from Browse.
    if (!isOpen())
        throw DatabaseError(
            QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(m_name));
    if (isEditing())
        post();
}

void Dataset::insert() {
    requireBrowse();
    // The blank row of nulls goes at the current index, or at 0 with no current row, so it appears
    // above the old current row. With row 3 current, the new row is 3 and the old one moves to 4.
    const int row = std::max(m_current, 0);
    emit rowAboutToBeInserted(row);
    m_rows.insert(m_rows.begin() + row, std::vector<QVariant>(m_fields.size()));
    // With no original row kept, cancel removes the inserted row instead of restoring it.
    m_original.clear();
    m_modified.clear();
    emit rowInserted(row);
    setCurrent(row);
    setState(State::Insert);
    fire(afterInsert);
    fire(afterScroll);
}

void Dataset::edit() {
    // Also does nothing while inserting.
    if (isEditing())
        return;
    requireBrowse();
    if (m_current < 0)
        throw DatabaseError(QStringLiteral("%1: Cannot edit an empty dataset").arg(m_name));
    // The pre-edit copy serves cancel and supplies the ID for the UPDATE.
    m_original = m_rows[static_cast<std::size_t>(m_current)];
    m_modified.clear();
    setState(State::Edit);
    fire(afterEdit);
}

void Dataset::post() {
    if (!isEditing())
        return;
    // If beforePost or writeBack throws, nothing below runs and the row stays in edit with its
    // values.
    fire(beforePost);
    writeBack();
    m_modified.clear();
    m_original.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
    fire(afterPost);
}

void Dataset::writeBack() {
    if (m_updateTable.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Dataset is read-only").arg(m_name));
    // The table's column names are read once and cached until setUpdateTable.
    if (m_updateColumns.isEmpty()) {
        SqliteStatement info(m_connection,
                             QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
        info.bind(1, m_updateTable);
        while (info.step())
            m_updateColumns.append(info.value(0).toString());
    }
    QStringList columns;
    std::vector<QVariant> values;
    // The set iterates in ascending column order, which fixes the binding order. With columns 2
    // and 5 modified, the SQL is UPDATE "T" SET "A" = ?, "B" = ? WHERE ID = ?, with ID bound
    // third. Fields that are not table columns, and ID itself, are skipped.
    for (const int column : m_modified) {
        const QString& name = m_fields[column];
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
            !m_updateColumns.contains(name, Qt::CaseInsensitive))
            continue;
        QVariant v = m_rows[static_cast<std::size_t>(m_current)][static_cast<std::size_t>(column)];
        if (fieldType(column) == FieldType::YesNo && v.isNull())
            v = false; // yes/no is never empty
        columns.append(u'"' + name + u'"');
        values.push_back(v);
    }
    QString sql;
    if (m_state == State::Insert) {
        // An insert with nothing to write still creates a row, with the table's defaults.
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(m_updateTable);
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < columns.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(m_updateTable, columns.join(u','), marks.join(u','));
        }
    } else {
        // An edit with nothing to write runs no SQL.
        if (columns.isEmpty())
            return;
        QStringList sets;
        for (const QString& c : columns)
            sets.append(c + QStringLiteral(" = ?"));
        sql = QStringLiteral("UPDATE \"%1\" SET %2 WHERE ID = ?")
                  .arg(m_updateTable, sets.join(QStringLiteral(", ")));
        const int idColumn = fieldIndex(QStringLiteral("ID"));
        // The ID comes from the pre-edit copy.
        values.push_back(idColumn >= 0 ? m_original[static_cast<std::size_t>(idColumn)]
                                       : QVariant());
    }
    SqliteStatement statement(m_connection, sql);
    for (std::size_t i = 0; i < values.size(); ++i)
        statement.bind(static_cast<int>(i) + 1, values[i]);
    statement.run();
}

void Dataset::cancel() {
    if (!isEditing())
        return;
    // Removing the inserted row leaves the same index current, or the new last row. For example,
    // removing row 4 of 5 makes row 3 current, and removing the only row gives min(0, -1) = -1.
    if (m_state == State::Insert) {
        const int row = m_current;
        emit rowAboutToBeRemoved(row);
        m_rows.erase(m_rows.begin() + row);
        emit rowRemoved(row);
        m_modified.clear();
        setState(State::Browse);
        setCurrent(std::min(row, recordCount() - 1));
        fire(afterCancel);
        // The current row is another one now; its followers must follow it.
        fire(afterScroll);
        return;
    }
    m_rows[static_cast<std::size_t>(m_current)] = m_original;
    m_original.clear();
    m_modified.clear();
    setState(State::Browse);
    emit rowChanged(m_current);
    fire(afterCancel);
}

void Dataset::deleteRecord() {
    // An inserted row never reached the table, so dropping it is enough.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // A pending edit is cancelled, not posted, before the delete.
    if (isEditing())
        cancel();
    if (!isOpen() || m_current < 0)
        throw DatabaseError(QStringLiteral("%1: Cannot delete from an empty dataset").arg(m_name));
    // Runs before the read-only check; an exception thrown there ends the call before any SQL.
    fire(beforeDelete);
    if (m_updateTable.isEmpty())
        throw DatabaseError(QStringLiteral("%1: Dataset is read-only").arg(m_name));
    SqliteStatement statement(m_connection,
                              QStringLiteral("DELETE FROM \"%1\" WHERE ID = ?").arg(m_updateTable));
    // value throws when the result has no ID field.
    statement.bind(1, value(QStringLiteral("ID")));
    statement.run();
    const int row = m_current;
    emit rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + row);
    emit rowRemoved(row);
    // The next row takes the deleted one's index, or the previous row when the last was deleted.
    setCurrent(std::min(row, recordCount() - 1));
    fire(afterScroll);
}

} // namespace veritam
