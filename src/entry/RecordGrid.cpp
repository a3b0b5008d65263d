/*
 * Shows a DatasetModel as a read-only table that selects whole rows, and keeps its current row in
 * step with the dataset's current row in both directions. When the user moves the selection, the
 * dataset's row moves too, except while the dataset is editing or while the view is just taking
 * the focus. When the dataset moves or the model resets, the change comes back through
 * followCurrentRow, which selects the whole row and keeps the current column. Clicks, title clicks
 * and Ctrl+Delete go out as signals, and the records set through setProceedingNews are handed to
 * the flag delegate.
 */
#include "entry/RecordGrid.h"

#include "entry/FlagCellDelegate.h"
#include "store/Dataset.h"
#include "store/DatasetModel.h"

#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>

namespace veritam {

// The delegate is a child of the view, so the view owns it, and it is given the model as well.
RecordGrid::RecordGrid(DatasetModel& model, QWidget* parent)
    : QTableView(parent)
    , m_model(model)
    , m_flags(new FlagCellDelegate(model, this)) {
    setModel(&model);
    setItemDelegate(m_flags);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false); // Tab goes on to the next control, as in a form
    setShowGrid(true);
    setWordWrap(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // Row height is the font's line height plus 4 pixels. The Fixed resize mode below keeps the
    // user from changing it.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setMinimumWidth(14);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // The grid and the query agree on the current row, whichever moves it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // The row check ends the echo when followCurrentRow set the index itself. The
                // editing and focusing checks keep the query's row still while a record is open
                // and while focusInEvent lets the base class pick a row on its own.
                Dataset& q = m_model.dataset();
                if (current.isValid() && current.row() != q.currentRow() && !q.isEditing() &&
                    !m_focusing)
                    q.setCurrentRow(current.row());
            });
    connect(&model, &DatasetModel::currentRowChanged, this, &RecordGrid::followCurrentRow);
    // A reset clears the view's current index, so the selection is rebuilt from the query's row.
    connect(&model, &QAbstractItemModel::modelReset, this,
            [this] { followCurrentRow(m_model.dataset().currentRow()); });
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(visualColumn(index)); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit titleClicked(m_model.fieldOf(logical)); });
}

void RecordGrid::setProceedingNews(std::set<int> records) {
    m_flags->setProceedingNews(std::move(records));
    viewport()->update();
}

int RecordGrid::visualColumn(const QModelIndex& index) const {
    // Maps the logical column to its position after any moves; the +1 makes the row indicator
    // position 0. For example, logical column 2 dragged to the front has visual index 0 and is
    // reported as 1.
    return horizontalHeader()->visualIndex(index.column()) + 1;
}

void RecordGrid::setReadableWidth(int column, int minimum) {
    // The header's hint holds the title, its margins and the room of the sort arrow.
    int width = std::max(minimum, horizontalHeader()->sectionSizeHint(column));
    const Dataset& q = m_model.dataset();
    // A date and time column must also fit a fixed sample date-time text, plus the focus-frame
    // margin (plus one) on each side and one more pixel.
    if (q.fieldType(q.fieldIndex(m_model.fieldOf(column))) == Dataset::FieldType::DateTime) {
        const QString longest =
            Dataset::dateTimeText(QDateTime(QDate(2028, 12, 28), QTime(23, 58, 58)));
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        width = std::max(width, fontMetrics().horizontalAdvance(longest) + 2 * margin + 1);
    }
    setColumnWidth(column, width);
}

void RecordGrid::reserveSortArrow() {
    horizontalHeader()->setSortIndicatorShown(true);
    // The arrow is shown on section -1, which is no column. The header still reserves the arrow's
    // room, so this belongs before setReadableWidth, which reads the header's hints.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void RecordGrid::showSortOrder(const QString& field, Qt::SortOrder order) {
    horizontalHeader()->setSortIndicator(m_model.columnOf(field), order);
}

void RecordGrid::followCurrentRow(int row) {
    // A negative row means the query has no current record, so nothing is selected. A row past the
    // model's end is ignored. The same row does nothing, which also keeps the selection handler
    // from firing back.
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    if (row >= m_model.rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // The current column is kept so the horizontal position stays put. For example, a current cell
    // (3,2) and a query row of 5 give cell (5,2), with all of row 5 selected.
    const int column = current.isValid() ? current.column() : 0;
    selectionModel()->setCurrentIndex(m_model.index(row, column),
                                      QItemSelectionModel::ClearAndSelect |
                                          QItemSelectionModel::Rows);
}

void RecordGrid::focusInEvent(QFocusEvent* event) {
    // The view makes its first row current when it gets the focus without one; a pick list
    // the user has not picked from must not pick by itself. An arrow key picks.
    const bool none = !currentIndex().isValid();
    // m_focusing is raised only around the base handler and only when no index was current. This
    // way a row the base class picks is not passed on to the query.
    m_focusing = none;
    QTableView::focusInEvent(event);
    m_focusing = false;
    if (!none)
        return;
    if (const int row = m_model.dataset().currentRow(); row >= 0)
        followCurrentRow(row);
    else
        selectionModel()->clearCurrentIndex();
}

void RecordGrid::keyPressEvent(QKeyEvent* event) {
    // The modifiers must be exactly Ctrl, so Ctrl+Shift+Delete goes to the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
        emit deleteRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace veritam
