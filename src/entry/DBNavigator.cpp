/*
 * Builds a row of ten tool buttons over a Dataset, runs each button's action on it, and keeps the
 * buttons enabled to suit the dataset's state. The constructor wires each click to BtnClick, and
 * the dataset's state, reset and current-row signals to updateButtons, so enablement follows the
 * dataset without outside calls. BtnClick turns a rule's refusal (SilentAbort) into silence and a
 * DatabaseError into a shown message. It emits clicked only when the action went through.
 */
#include "entry/DBNavigator.h"

#include "platform/UserMessages.h"
#include "store/DatabaseError.h"
#include "store/Dataset.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QToolButton>

namespace veritam {

namespace {

// Captions in Button order: index i is the caption of Button i, so this array and the enum must
// change together.
const std::array<const char*, 10> kCaptions = {"První",     "Předchozí", "Další",   "Poslední",
                                               "Nový",      "Smazat",    "Upravit", "Ulož",
                                               "Neukládat", "Obnovit"};

} // namespace

DBNavigator::DBNavigator(Dataset& dataset, UserMessages& messages, QWidget* parent)
    : QWidget(parent)
    , m_dataset(dataset)
    , m_messages(messages) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The loop index 0–9 is also the Button value, cast below, so the button at position i runs
    // action i.
    for (int i = 0; i < 10; ++i) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromUtf8(kCaptions[static_cast<std::size_t>(i)]));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::TabFocus);
        const auto which = static_cast<Button>(i);
        // `which` is captured by value, so each lambda runs its own button's action.
        connect(b, &QToolButton::clicked, this, [this, which] { BtnClick(which); });
        // The editor works with these five; moving along the list is the grid's job.
        b->setVisible(which >= Insert && which <= Cancel);
        layout->addWidget(b);
        m_buttons[static_cast<std::size_t>(i)] = b;
    }
    setFixedHeight(52);
    for (auto signal : {&Dataset::stateChanged, &Dataset::wasReset})
        connect(&dataset, signal, this, &DBNavigator::updateButtons);
    connect(&dataset, &Dataset::currentRowChanged, this, &DBNavigator::updateButtons);
    // Sets the first enablement before any dataset signal has arrived.
    updateButtons();
}

void DBNavigator::DecorateNavigator(const QList<QIcon>& images, bool glyphs) {
    for (int i = 0; i < 10; ++i) {
        QToolButton* b = m_buttons[static_cast<std::size_t>(i)];
        b->setText(QString::fromUtf8(kCaptions[static_cast<std::size_t>(i)]));
        // QList::value gives an empty icon for an index past the list's end, so a short list
        // leaves the later buttons without a glyph.
        b->setIcon(glyphs ? images.value(i) : QIcon());
        b->setIconSize(QSize(22, 22));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
}

void DBNavigator::BtnClick(Button which) {
    // A call from code obeys the same enablement as a click, so for example Post while not editing
    // does nothing.
    if (!m_buttons[which]->isEnabled())
        return;
    try {
        switch (which) {
        case First:
            m_dataset.setCurrentRow(0);
            break;
        case Prior:
            // Clamped at 0, so Prior on the first row stays there instead of asking for row -1.
            m_dataset.setCurrentRow(std::max(0, m_dataset.currentRow() - 1));
            break;
        case Next:
            m_dataset.next();
            break;
        case Last:
            m_dataset.setCurrentRow(m_dataset.recordCount() - 1);
            break;
        case Insert:
            m_dataset.insert();
            break;
        case Delete:
            // A "Ne" answer returns before deleting and before clicked is emitted.
            if (!askToDelete(window(), m_recordName ? m_recordName() : QString()))
                return;
            m_dataset.deleteRecord();
            break;
        case Edit:
            m_dataset.edit();
            break;
        case Post:
            // A guard that refuses returns without posting or emitting clicked; the row stays in
            // edit.
            if (m_postGuard && !m_postGuard())
                return;
            m_dataset.post();
            break;
        case Cancel:
            m_dataset.cancel();
            break;
        case Refresh:
            m_dataset.requery();
            break;
        }
    } catch (const SilentAbort&) {
        return; // a rule refused, or did the deletion itself; it has said what it had to say
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
        return;
    }
    // Reached only when the action finished without a throw or an early return.
    emit clicked(which);
}

bool DBNavigator::askToDelete(QWidget* parent, const QString& record) {
    const QString question =
        record.isEmpty() ? QStringLiteral("Smazat záznam?")
                         : QStringLiteral("Smazat záznam „%1“ i s jeho historií změn?").arg(record);
    // No is the default button, so pressing Enter alone does not delete.
    return QMessageBox::question(parent, parent->windowTitle(), question,
                                 QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

void DBNavigator::updateButtons() {
    const bool editing = m_dataset.isEditing();
    const bool open = m_dataset.isOpen();
    const bool onRow = open && m_dataset.currentRow() >= 0;
    // Navigation, Delete and Edit need an open dataset with a current row and no edit under way.
    for (Button b : {First, Prior, Next, Last, Delete, Edit, Refresh})
        m_buttons[b]->setEnabled(onRow && !editing);
    // Overrides the loop: Refresh needs an open dataset but not a current row, so an open, empty
    // dataset can still be requeried.
    m_buttons[Refresh]->setEnabled(open && !editing);
    m_buttons[Insert]->setEnabled(open && !editing);
    // Post and Cancel are the reverse of the rest: enabled only while a row is being edited or
    // inserted.
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
}

} // namespace veritam
