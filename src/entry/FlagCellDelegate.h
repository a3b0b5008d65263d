#pragma once

#include <QStyledItemDelegate>

#include <set>

namespace veritam {

class DatasetModel;

/// Paints the yes/no flag cells of a record list: green where the value is the expected
/// one (kontrolovat true, a zmena_ flag false), pink otherwise, with a check box; the focused
/// cell is left as the grid draws it. A record whose last check failed has a red mark in its
/// "Poslední kontrola" cell, and the cell's tooltip says when and why. The proceedings' cell
/// shows their numbers, pink while a plomba came or went or a proceeding has unseen news.
/// A record whose object ceased is grey, its last check's cell saying when it ceased.
class FlagCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr QRgb kExpected = qRgb(179, 255, 159);
    static constexpr QRgb kUnexpected = qRgb(254, 207, 216);

    explicit FlagCellDelegate(const DatasetModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    /// Why the check of the index's record failed, and when; empty when it did not.
    QString failure(const QModelIndex& index) const;
    /// "zaniklo 12. 12. 2026" for a record whose object ceased; empty otherwise.
    QString ceased(const QModelIndex& index) const;
    /// The records (IDs) with unseen news of a proceeding.
    void setProceedingNews(std::set<int> records) { m_proceedingNews = std::move(records); }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    /// True with the expected value when the column is a flag column.
    bool expectedValue(const QString& field, bool* expected) const;
    void ObarviAnoNe(QPainter* painter, const QStyleOptionViewItem& option, bool value,
                     bool expected) const;

    /// Whether the index is the proceedings' cell of a record with something unseen.
    bool proceedingsUnseen(const QModelIndex& index) const;

    const DatasetModel& m_model;
    std::set<int> m_proceedingNews;
};

} // namespace veritam
