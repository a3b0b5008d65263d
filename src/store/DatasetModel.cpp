/*
 * Shows a Dataset's snapshot to Qt item views, optionally through a Column list that picks fields,
 * orders them and gives their titles. The constructor connects each paired dataset signal to the
 * matching begin/end model call, so the view's rows always match the dataset's. m_datasetColumns
 * caches each listed field's dataset index, and is refreshed on every reset. Cells are editable
 * only on the current row while the dataset is editing, and setData passes the value to
 * Dataset::setValue. The vertical header marks the current row.
 */
#include "store/DatasetModel.h"

#include "store/Dataset.h"

namespace veritam {

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset) {
    connect(&dataset, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    // Remapped before the reset ends because a rerun query can move or drop fields.
    connect(&dataset, &Dataset::wasReset, this, [this] {
        mapColumns();
        endResetModel();
    });
    connect(&dataset, &Dataset::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(&dataset, &Dataset::rowInserted, this, [this](int) { endInsertRows(); });
    connect(&dataset, &Dataset::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(&dataset, &Dataset::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(&dataset, &Dataset::rowChanged, this, [this](int row) {
        // Rows out of range, including -1, and a model with no columns are ignored.
        if (row >= 0 && row < rowCount() && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(&dataset, &Dataset::currentRowChanged, this, [this](int row) {
        // Only the indicator of the row left and of the row entered change.
        for (const int r : {m_indicatorRow, row})
            if (r >= 0 && r < rowCount())
                emit headerDataChanged(Qt::Vertical, r, r);
        // Remembered so the next change can repaint the header of the row being left.
        m_indicatorRow = row;
        emit currentRowChanged(row);
    });
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_dataset.recordCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Without a Column list, every dataset field is shown, in result order.
    return static_cast<int>(m_columns.isEmpty() ? m_dataset.fieldNames().size() : m_columns.size());
}

void DatasetModel::setColumns(QList<Column> columns) {
    // A reset because the column count and titles change.
    beginResetModel();
    m_columns = std::move(columns);
    mapColumns();
    endResetModel();
}

void DatasetModel::mapColumns() {
    // Looked up once per reset, not for every cell painted.
    m_datasetColumns.clear();
    for (const Column& c : m_columns)
        m_datasetColumns.push_back(m_dataset.fieldIndex(c.field));
}

QString DatasetModel::fieldOf(int column) const {
    // Out-of-range columns give an empty name.
    if (!m_columns.isEmpty())
        return column >= 0 && column < m_columns.size() ? m_columns[column].field : QString();
    const QStringList fields = m_dataset.fieldNames();
    return column >= 0 && column < fields.size() ? fields[column] : QString();
}

int DatasetModel::datasetColumn(int column) const {
    // A listed field missing from the result maps to -1, so its cells show nothing and refuse
    // edits.
    if (m_columns.isEmpty())
        return column;
    return column >= 0 && column < static_cast<int>(m_datasetColumns.size())
               ? m_datasetColumns[static_cast<std::size_t>(column)]
               : -1;
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int column = datasetColumn(index.column());
    if (column < 0)
        return {};
    switch (role) {
    // Display shows formatted text, while Edit gives the typed value to editors.
    case Qt::DisplayRole:
        return m_dataset.displayText(index.row(), column);
    case Qt::EditRole:
        return m_dataset.rowValue(index.row(), column);
    case Qt::AccessibleTextRole: {
        // A flag's cell is drawn as a check box: a screen reader says what it shows.
        const QVariant v = m_dataset.rowValue(index.row(), column);
        if (v.typeId() == QMetaType::Bool)
            return v.toBool() ? QStringLiteral("ano") : QStringLiteral("ne");
        return m_dataset.displayText(index.row(), column);
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Horizontal titles come from the Column list, otherwise from the field names.
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (!m_columns.isEmpty())
            return section >= 0 && section < m_columns.size() ? QVariant(m_columns[section].title)
                                                              : QVariant();
        return fieldOf(section).isEmpty() ? QVariant() : QVariant(fieldOf(section));
    }
    // The row indicator marks the current row.
    return section == m_dataset.currentRow() ? QStringLiteral("\u25B8") : QString();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The model never starts an edit itself; the dataset must already be in insert or edit.
    const bool editable = m_dataset.isEditing() && index.row() == m_dataset.currentRow();
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable |
           (editable ? Qt::ItemIsEditable : Qt::NoItemFlags);
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const int column = datasetColumn(index.column());
    if (column < 0)
        return false;
    // setValue can throw DatabaseError, for example on non-integer text, and that reaches the
    // caller. The field is matched by name, so with duplicate names the first one receives the
    // value.
    m_dataset.setValue(m_dataset.fieldNames()[column], value);
    return true;
}

int DatasetModel::columnOf(const QString& field) const {
    if (m_columns.isEmpty())
        return m_dataset.fieldIndex(field);
    // A field not in the list gives -1; duplicates resolve to the first listed column.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace veritam
