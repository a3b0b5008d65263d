/*
 * Binds one field of a Dataset's current row to a QLineEdit, QCheckBox or QButtonGroup. Each
 * public constructor delegates to the private one, which connects the dataset's signals to
 * refresh. It then sets m_show (row to control) and m_lock (how the control looks when locked),
 * connects the control's user signal to write, shows the value and starts read-only. write puts a
 * value into the row only while the binding is writable and the dataset is editing; otherwise, or
 * on a DatabaseError, the control is redrawn from the row.
 */
#include "entry/FieldBinding.h"

#include "platform/UserMessages.h"
#include "store/DatabaseError.h"
#include "store/Dataset.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace veritam {

FieldBinding::FieldBinding(Dataset& dataset, QString field, UserMessages& messages,
                           QObject* control)
    : QObject(control) // goes with its control; the query outlives the window
    , m_dataset(dataset)
    , m_field(std::move(field))
    , m_messages(messages) {
    // Another record, or the end of an edit: a refused text goes with it.
    const auto anew = [this] {
        // Cleared first, so the refresh replaces a refused text still standing in the edit.
        m_refused.clear();
        refresh();
    };
    for (auto signal : {&Dataset::wasReset, &Dataset::stateChanged})
        connect(&dataset, signal, this, anew);
    connect(&dataset, &Dataset::currentRowChanged, this, anew);
    // Only a change of the current row matters. A refused text stays for the user to mend, and
    // m_typing skips the refresh caused by the binding's own setValue.
    connect(&dataset, &Dataset::rowChanged, this, [this](int row) {
        // The text being typed stays as typed ("1520/7"); the saved record shows the value.
        if (row == m_dataset.currentRow() && m_refused.isEmpty() && !m_typing)
            refresh();
    });
}

FieldBinding::FieldBinding(Dataset& dataset, QString field, QLineEdit* edit, UserMessages& messages)
    : FieldBinding(dataset, std::move(field), messages, edit) {
    m_show = [this, edit] {
        // With no current row, or no such field in the query, the edit shows an empty text.
        const QString text = m_dataset.currentRow() >= 0 && m_dataset.hasField(m_field)
                                 ? m_dataset.text(m_field)
                                 : QString();
        if (edit->text() != text) // keeps the cursor while the user types
            edit->setText(text);
    };
    // A read-only edit still shows its text and lets it be selected and copied.
    m_lock = [edit](bool locked) { edit->setReadOnly(locked); };
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) { write(text); });
    // m_show and m_lock are set above because refresh and setReadOnly call them.
    refresh();
    setReadOnly(true);
}

FieldBinding::FieldBinding(Dataset& dataset, QString field, QLineEdit* edit, UserMessages& messages,
                           Reader read)
    : FieldBinding(dataset, std::move(field), edit, messages) {
    // Removes the plain write connection made by the delegated constructor, so each edit goes
    // through the reader alone.
    disconnect(edit, &QLineEdit::textEdited, this, nullptr);
    connect(edit, &QLineEdit::textEdited, this, [this, read](const QString& text) {
        if (m_readOnly || !m_dataset.isEditing()) {
            refresh();
            return;
        }
        const RecordValues::Reading reading = read(text);
        // Stored before the test so refused() reports it; an empty refusal clears an earlier one.
        m_refused = reading.refused;
        // A refused text is neither written nor refreshed away; it stays in the edit.
        if (!m_refused.isEmpty())
            return;
        m_typing = true;
        write(reading.value);
        // Where the reader names a second column the query has, it is set too; an error there is
        // shown, and the main value stays written.
        if (!reading.alsoColumn.isEmpty() && m_dataset.hasField(reading.alsoColumn)) {
            try {
                m_dataset.setValue(reading.alsoColumn, reading.alsoValue);
            } catch (const DatabaseError& e) {
                m_messages.showError(e.message());
            }
        }
        // Cleared only after both writes, so a rowChanged from either leaves the typed text alone.
        m_typing = false;
        emit noted(reading.note); // also an empty one: a note of an earlier text goes
    });
}

FieldBinding::FieldBinding(Dataset& dataset, QString field, QCheckBox* box, UserMessages& messages)
    : FieldBinding(dataset, std::move(field), messages, box) {
    m_show = [this, box] {
        // Keeps the box's signals quiet while setChecked shows the row's value.
        const QSignalBlocker blocker(box);
        box->setChecked(m_dataset.currentRow() >= 0 && m_dataset.hasField(m_field) &&
                        m_dataset.yesNo(m_field));
    };
    // A locked box takes no keyboard focus; a mouse click still reaches write, which discards it
    // and redraws the box.
    m_lock = [box](bool locked) { box->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus); };
    connect(box, &QCheckBox::clicked, this, [this](bool checked) { write(checked); });
    refresh();
    setReadOnly(true);
}

FieldBinding::FieldBinding(Dataset& dataset, QString field, QButtonGroup* group,
                           QList<QVariant> values, UserMessages& messages)
    : FieldBinding(dataset, std::move(field), messages, group) {
    m_show = [this, group, values] {
        const QVariant value = m_dataset.currentRow() >= 0 && m_dataset.hasField(m_field)
                                   ? m_dataset.value(m_field)
                                   : QVariant();
        // No button stands checked for an empty value or one without a button.
        group->setExclusive(false);
        for (QAbstractButton* button : group->buttons()) {
            const QSignalBlocker blocker(button);
            // QList::value yields a null QVariant for an id outside `values`. Values are compared
            // as strings, so 1 and "1" match.
            const QVariant own = values.value(group->id(button));
            button->setChecked(!value.isNull() && own.toString() == value.toString());
        }
        group->setExclusive(true);
    };
    m_lock = [group](bool locked) {
        for (QAbstractButton* button : group->buttons())
            button->setFocusPolicy(locked ? Qt::NoFocus : Qt::StrongFocus);
    };
    connect(group, &QButtonGroup::idClicked, this,
            [this, values](int id) { write(values.value(id)); });
    refresh();
    setReadOnly(true);
}

void FieldBinding::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    // m_lock must already be set when this runs, as each public constructor sees to.
    m_lock(readOnly);
}

void FieldBinding::refresh() {
    m_show();
}

void FieldBinding::write(const QVariant& value) {
    // A click on a read-only control changes nothing; the control shows the value again.
    if (m_readOnly || !m_dataset.isEditing()) {
        refresh();
        return;
    }
    try {
        m_dataset.setValue(m_field, value);
    } catch (const DatabaseError& e) {
        m_messages.showError(e.message());
        // Redraws the row's value, so the control does not keep showing what was not stored.
        refresh();
    }
}

} // namespace veritam
