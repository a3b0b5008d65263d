/*
 * Builds one record list: a coloured 21-pixel strip with the title, a note and an exclusive pair
 * of toggle buttons, with the record grid below it tinted the same colour. The buttons' clicks are
 * passed on as normClicked and maxClicked; what they do is left to the owner. minimumSizeHint
 * keeps at least three grid rows visible.
 */
#include "app/RecordListPanel.h"

#include "entry/RecordGrid.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace veritam {

RecordListPanel::RecordListPanel(const QString& title, QColor colour, DatasetModel& model,
                                 QWidget* parent)
    : QWidget(parent) {
    // The fixed height is also what minimumSizeHint adds for the strip.
    auto* strip = m_strip = new QWidget(this);
    strip->setFixedHeight(21);
    // Without auto-fill the strip would not paint the Window colour set below.
    strip->setAutoFillBackground(true);
    QPalette stripPalette = strip->palette();
    stripPalette.setColor(QPalette::Window, colour);
    strip->setPalette(stripPalette);

    auto* label = new QLabel(title, strip);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSize(10);
    label->setFont(bold);

    m_note = new QLabel(strip);
    m_note->setObjectName(QStringLiteral("note"));
    // The left margin keeps the note 12 pixels away from the title.
    m_note->setContentsMargins(12, 0, 0, 0);

    m_norm = new QToolButton(strip);
    m_norm->setText(QStringLiteral("Zmenšit"));
    m_norm->setToolTip(QStringLiteral("Ukázat všechny tři seznamy pod sebou"));
    m_max = new QToolButton(strip);
    m_max->setText(QStringLiteral("Zvětšit"));
    m_max->setToolTip(QStringLiteral("Zvětšit tento seznam na celé okno"));
    for (QToolButton* b : {m_norm, m_max}) {
        b->setCheckable(true);
        // No focus, so clicking a button leaves keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
    }
    // The panel starts in the "norm" state.
    m_norm->setChecked(true);
    auto* pair = new QButtonGroup(this);
    // Exclusive, so checking one button unchecks the other and the checked one cannot be unchecked
    // by clicking it. A click on it still emits clicked.
    pair->setExclusive(true);
    pair->addButton(m_norm);
    pair->addButton(m_max);
    connect(m_norm, &QToolButton::clicked, this, &RecordListPanel::normClicked);
    connect(m_max, &QToolButton::clicked, this, &RecordListPanel::maxClicked);

    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(4, 0, 0, 0);
    stripLayout->setSpacing(0);
    stripLayout->addWidget(label);
    // The stretch factor of 1 gives the note all spare width and pushes the two buttons to the
    // right edge.
    stripLayout->addWidget(m_note, 1);
    stripLayout->addWidget(m_norm);
    stripLayout->addWidget(m_max);

    m_grid = new RecordGrid(model, this);
    QPalette gridPalette = m_grid->palette();
    gridPalette.setColor(QPalette::Base, colour);
    m_grid->setPalette(gridPalette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(m_grid);
}

void RecordListPanel::setNote(const QString& note) {
    m_note->setText(note);
    // The tooltip repeats the note, so its full text can be read when the strip cuts it short.
    m_note->setToolTip(note);
}

QString RecordListPanel::note() const {
    return m_note->text();
}

QSize RecordListPanel::minimumSizeHint() const {
    // The strip, the titles and three rows: a list that shows less is no list.
    constexpr int kRows = 3;
    // Header height plus three default rows, a horizontal scroll bar and the frame on both sides.
    // For example, 24 + 3×30 + 17 + 2×1 = 133, and 154 with the 21-pixel strip.
    const int grid = m_grid->horizontalHeader()->sizeHint().height() +
                     kRows * m_grid->verticalHeader()->defaultSectionSize() +
                     m_grid->horizontalScrollBar()->sizeHint().height() + 2 * m_grid->frameWidth();
    // The width stays the QWidget default; only the height is raised.
    return {QWidget::minimumSizeHint().width(), m_strip->height() + grid};
}

} // namespace veritam
