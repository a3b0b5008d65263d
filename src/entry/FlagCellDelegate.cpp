/*
 * Draws a record list's cells from the values of the DatasetModel's rows. initStyleOption greys
 * the rows of ceased objects and colours the proceedings column. paint adds the red failure corner
 * and the coloured check box of the flag columns, and helpEvent picks one tooltip. Each cell's
 * state is worked out anew from its row's values through the helper methods; the only data kept is
 * the set of record IDs given to setProceedingNews. A field the query lacks has index -1, and each
 * helper then treats the cell as a plain one.
 */
#include "entry/FlagCellDelegate.h"

#include "store/Dataset.h"
#include "store/DatasetModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace veritam {

FlagCellDelegate::FlagCellDelegate(const DatasetModel& model, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model) {}

bool FlagCellDelegate::expectedValue(const QString& field, bool* expected) const {
    // Field names are compared without regard to case, so "Kontrolovat" counts too.
    if (field.compare(QLatin1String("kontrolovat"), Qt::CaseInsensitive) == 0) {
        *expected = true;
        return true;
    }
    if (field.startsWith(QLatin1String("zmena_"), Qt::CaseInsensitive)) {
        *expected = false;
        return true;
    }
    return false;
}

QString FlagCellDelegate::failure(const QModelIndex& index) const {
    // Only the last-check column carries a failure; other columns get no mark and no failure tip.
    if (m_model.fieldOf(index.column()) != QLatin1String("posledni_kontrola"))
        return {};
    const Dataset& q = m_model.dataset();
    const int cause = q.fieldIndex(QStringLiteral("chyba_kontroly"));
    const int when = q.fieldIndex(QStringLiteral("chyba_datum"));
    // Both fields must exist and the cause must be non-empty; a date with no cause is no failure.
    if (cause < 0 || when < 0 || q.rowValue(index.row(), cause).toString().isEmpty())
        return {};
    return QStringLiteral("Kontrola %1 se nezdařila: %2")
        .arg(q.displayText(index.row(), when), q.rowValue(index.row(), cause).toString());
}

namespace {

// The proceedings column's field name, compared with fieldOf in initStyleOption and helpEvent.
const QString kProceedings = QStringLiteral("hash_prevod");

} // namespace

bool FlagCellDelegate::proceedingsUnseen(const QModelIndex& index) const {
    const Dataset& q = m_model.dataset();
    const int flag = q.fieldIndex(QStringLiteral("zmena_prevod"));
    const int id = q.fieldIndex(QStringLiteral("ID"));
    // Unseen either by the row's own zmena_prevod flag or by its ID being in the set given to
    // setProceedingNews.
    return (flag >= 0 && q.rowValue(index.row(), flag).toBool()) ||
           (id >= 0 && m_proceedingNews.contains(q.rowValue(index.row(), id).toInt()));
}

QString FlagCellDelegate::ceased(const QModelIndex& index) const {
    const Dataset& q = m_model.dataset();
    const int when = q.fieldIndex(QStringLiteral("zaniklo"));
    // A null zaniklo value means the object has not ceased.
    if (when < 0 || q.rowValue(index.row(), when).isNull())
        return {};
    return QStringLiteral("zaniklo ") +
           q.rowValue(index.row(), when).toDateTime().toString(QStringLiteral("d. M. yyyy"));
}

void FlagCellDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    // The base fills in the text and palette first, so the changes below override them.
    QStyledItemDelegate::initStyleOption(option, index);
    // A record whose object ceased: greyed, its last check's cell saying when it ceased.
    if (const QString gone = ceased(index); !gone.isEmpty()) {
        option->palette.setColor(QPalette::Text, QColor(128, 128, 128));
        option->palette.setColor(QPalette::HighlightedText, QColor(220, 220, 220));
        if (m_model.fieldOf(index.column()) == QLatin1String("posledni_kontrola"))
            option->text = gone;
    }
    if (m_model.fieldOf(index.column()) != kProceedings)
        return;
    // Coloured as the flags are, in the current row too.
    option->backgroundBrush = QColor::fromRgb(proceedingsUnseen(index) ? kUnexpected : kExpected);
    // The selected state is cleared, so the selection highlight does not cover the colour.
    option->state &= ~QStyle::State_Selected;
}

bool FlagCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                 const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip) {
        // The failure text comes first, then the ceased text; in the proceedings column the
        // proceedings tip replaces either.
        QString tip = failure(index);
        if (tip.isEmpty() && !ceased(index).isEmpty())
            tip = QStringLiteral("Objekt už v katastru není (%1); kontroluje se jednou týdně pro "
                                 "případ, že se vrátí. Možné nástupce lze sledovat z místní "
                                 "nabídky.")
                      .arg(ceased(index));
        if (m_model.fieldOf(index.column()) == kProceedings && proceedingsUnseen(index))
            tip = QStringLiteral("Řízení přibylo, skončilo nebo má nové kroky: podrobnosti v "
                                 "okně Řízení.");
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
    }
    // Other events, and cells with no tip, get the base class's handling.
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void FlagCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    QStyledItemDelegate::paint(painter, option, index);
    if (!failure(index).isEmpty()) {
        // A red corner: seen at a glance, the date beside it still readable.
        const QRect r = option.rect;
        // For example, a 20-pixel row gives min(18, 9) = 9, and an 8-pixel row gives 6.
        const int size = std::min(r.height() - 2, 9);
        // One pixel in from the top-right corner; the triangle runs `size` pixels left and `size`
        // down from there.
        const QPoint corner = r.topRight() + QPoint(-1, 1);
        const QPolygon mark({corner, corner - QPoint(size, 0), corner + QPoint(0, size)});
        // save and restore keep the pen and brush set here from reaching later painting.
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(200, 0, 0));
        painter->drawPolygon(mark);
        painter->restore();
    }
    bool expected = false;
    // Columns other than kontrolovat and the zmena_ flags stop here, keeping only the base
    // painting and the corner.
    if (!expectedValue(m_model.fieldOf(index.column()), &expected))
        return;
    if (option.state & QStyle::State_HasFocus)
        return; // the grid's focused cell stays as the grid drew it
    // EditRole gives the stored value rather than the displayed text.
    ObarviAnoNe(painter, option, index.data(Qt::EditRole).toBool(), expected);
}

void FlagCellDelegate::ObarviAnoNe(QPainter* painter, const QStyleOptionViewItem& option,
                                   bool value, bool expected) const {
    // Covers whatever the base painted in the cell with the green or pink fill.
    painter->fillRect(option.rect, QColor::fromRgb(value == expected ? kExpected : kUnexpected));
    QStyleOptionButton box;
    const QRect area = option.rect.adjusted(1, 1, -1, -1);
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    // The indicator is clamped to the cell less a 1-pixel border, so it fits small cells, and is
    // centred in that area.
    const int size =
        std::min({style->pixelMetric(QStyle::PM_IndicatorWidth), area.width(), area.height()});
    box.rect = QRect(0, 0, size, size);
    box.rect.moveCenter(area.center());
    box.state = QStyle::State_Enabled | (value ? QStyle::State_On : QStyle::State_Off);
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
}

} // namespace veritam
