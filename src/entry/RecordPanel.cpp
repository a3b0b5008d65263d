/*
 * Builds the record editor's entry panel for one record kind entirely from its kind table. It
 * holds a search line, one grid per place over that place's code list in the data module, and one
 * control per editor field, each bound through a FieldBinding to the kind's record query. Form
 * rows follow the table's order, and a number field marked sameRow joins the line of the number
 * before it, after a slash. The tab order follows the order of building, and setReadOnly and
 * refused act on all bindings together.
 */
#include "entry/RecordPanel.h"

#include "entry/FieldBinding.h"
#include "entry/RecordGrid.h"
#include "store/Dataset.h"
#include "store/DatasetModel.h"
#include "store/RecordKind.h"
#include "store/TDM1.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace veritam {

RecordGrid* editorGrid(const QString& name, Dataset& q, const std::vector<GridColumn>& columns,
                       QWidget* parent) {
    QList<DatasetModel::Column> shown;
    for (const GridColumn& c : columns)
        shown.append({c.field, c.title});
    // Model and grid are both children of parent, so they live as long as it does.
    auto* model = new DatasetModel(q, parent);
    model->setColumns(shown);
    auto* g = new RecordGrid(*model, parent);
    g->setObjectName(name);
    // Every title readable; names get room, the last column takes the rest.
    for (int c = 0; c < shown.size(); ++c)
        g->setReadableWidth(c, shown[c].field.contains(QLatin1String("nazev")) ? 200 : 70);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

RecordPanel::RecordPanel(RecordKind kind, TDM1& dm, UserMessages& messages, QWidget* parent)
    : QWidget(parent)
    , m_dm(dm)
    , m_messages(messages)
    , m_kind(kind) {
    const KindTable& t = kindTable(kind);
    auto* form = new QGridLayout(this);
    std::vector<QWidget*> tabOrder;

    m_search = new QLineEdit(this);
    m_search->setObjectName(t.editorSearch);
    m_search->setPlaceholderText(t.searchHint);
    form->addWidget(new QLabel(t.searchLabel, this), 0, 0);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(m_search, 1);
    m_nothingFound = new QLabel(QStringLiteral("Nic nenalezeno – zkuste kratší část názvu."), this);
    m_nothingFound->setObjectName(t.editorSearch + QStringLiteral("_Nic"));
    m_nothingFound->setVisible(false);
    searchRow->addWidget(m_nothingFound);
    form->addLayout(searchRow, 0, 1);
    tabOrder.push_back(m_search);

    auto* lists = new QHBoxLayout;
    for (const PlaceColumn& place : t.places) {
        RecordGrid* g = editorGrid(place.grid, dm.*place.list, place.gridColumns, this);
        g->setMinimumHeight(90);
        // The first list, the one searched, gets the most room.
        lists->addWidget(g, m_grids.empty() ? 3 : 2);
        m_grids.push_back(g);
        tabOrder.push_back(g);
    }
    RecordGrid* first = m_grids.front();
    // Enter in the search moves the focus to the first grid, the one the search narrows.
    connect(m_search, &QLineEdit::returnPressed, first, [first] { first->setFocus(); });
    form->addLayout(lists, 1, 0, 1, 2);

    int row = 2;
    QHBoxLayout* numbers = nullptr;
    for (const EditorField& field : t.editorFields) {
        QWidget* c = control(field);
        tabOrder.push_back(c);
        if (field.sameRow && numbers) {
            // Both widgets go before the trailing stretch, at count()-1. For example, [A, stretch]
            // becomes [A, "/", B, stretch].
            numbers->insertWidget(numbers->count() - 1, new QLabel(QStringLiteral("/"), this));
            numbers->insertWidget(numbers->count() - 1, c);
            continue;
        }
        // A check box carries its own label text, so column 0 is left empty.
        if (field.form == EditorField::Form::Check) {
            form->addWidget(c, row++, 1);
            continue;
        }
        form->addWidget(new QLabel(field.label, this), row, 0);
        if (field.form == EditorField::Form::Number) {
            numbers = new QHBoxLayout;
            numbers->addWidget(c);
            numbers->addStretch();
            form->addLayout(numbers, row++, 1);
        } else {
            // Reset so that a sameRow field after a non-number field starts its own row.
            numbers = nullptr;
            form->addWidget(c, row++, 1);
        }
    }
    form->setColumnStretch(1, 1);
    // Chains the widgets in building order: search, grids, then the field controls.
    for (std::size_t i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

QWidget* RecordPanel::control(const EditorField& field) {
    Dataset& q = m_dm.recordQuery(m_kind);
    switch (field.form) {
    case EditorField::Form::Number:
    case EditorField::Form::Text: {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(field.name);
        if (field.form == EditorField::Form::Text) {
            // A text field cannot take more than the longest text RecordValues allows.
            edit->setMaxLength(static_cast<int>(RecordValues::kLongestText));
            m_bindings.push_back(new FieldBinding(q, field.column, edit, m_messages));
            return edit;
        }
        // Any text may be typed; one that is no number is said, never silently dropped.
        edit->setMaximumWidth(120);
        auto* binding =
            new FieldBinding(q, field.column, edit, m_messages, [&field, &q](const QString& text) {
                return RecordValues::number(field, text, q);
            });
        // The binding's notes on how a number was read are forwarded as the panel's noted signal.
        connect(binding, &FieldBinding::noted, this, &RecordPanel::noted);
        m_bindings.push_back(binding);
        return edit;
    }
    case EditorField::Form::Check: {
        auto* box = new QCheckBox(field.label, this);
        box->setObjectName(field.name);
        m_bindings.push_back(new FieldBinding(q, field.column, box, m_messages));
        return box;
    }
    case EditorField::Form::Choice:
        break;
    }
    auto* box = new QGroupBox(this);
    box->setObjectName(field.name);
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(6, 2, 6, 2);
    auto* group = new QButtonGroup(box);
    const int count = static_cast<int>(field.choices.size());
    // Buttons fill column by column, with rows = ceil(count / choiceColumns). For example, 5
    // choices in 2 columns give 3 rows: choices 0–2 in column 0 and 3–4 in column 1. Each button's
    // ID is its choice's index.
    const int rows = (count + field.choiceColumns - 1) / field.choiceColumns;
    for (int i = 0; i < count; ++i) {
        auto* radio = new QRadioButton(field.choices[i], box);
        group->addButton(radio, i);
        layout->addWidget(radio, i % rows, i / rows);
    }
    m_bindings.push_back(new FieldBinding(q, field.column, group, field.values, m_messages));
    return box;
}

QString RecordPanel::refused() const {
    // Returns the first refusal in the order the controls were built.
    for (const FieldBinding* b : m_bindings)
        if (!b->refused().isEmpty())
            return b->refused();
    return {};
}

void RecordPanel::setReadOnly(bool readOnly) {
    m_search->setReadOnly(readOnly);
    for (FieldBinding* b : m_bindings)
        b->setReadOnly(readOnly);
    // The grids are disabled, not made read-only, so the current place rows cannot be changed
    // either.
    for (RecordGrid* g : m_grids)
        g->setEnabled(!readOnly);
}

void RecordPanel::showNothingFound(bool nothing) {
    m_nothingFound->setVisible(nothing);
}

} // namespace veritam
