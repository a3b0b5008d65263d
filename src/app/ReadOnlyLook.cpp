/*
 * Gives text fields the window's background colour while they are read-only, through one event
 * filter on the application. The filter watches every widget's polish and read-only-change events
 * and recolours only line edits, text edits and spin boxes.
 */
#include "app/ReadOnlyLook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

namespace veritam {

namespace {

/// Whether a text field is read-only; nothing for a widget that is no text field.
std::optional<bool> readOnly(const QWidget* widget) {
    // QPlainTextEdit does not derive from QTextEdit, so each type is tested on its own.
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->isReadOnly();
    return std::nullopt;
}

class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;

    // Polish catches each field when it is first prepared for showing, and ReadOnlyChange catches
    // every later switch. Returning false lets the event carry on to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::Polish)
            if (auto* widget = qobject_cast<QWidget*>(watched))
                if (const std::optional<bool> locked = readOnly(widget))
                    show(widget, *locked);
        return false;
    }

private:
    // Colours come from the application's palette for this widget's class. An editable field gets
    // that palette's Base back, which replaces any other Base set on it; a locked field gets its
    // Window colour.
    static void show(QWidget* widget, bool locked) {
        QPalette palette = widget->palette();
        const QPalette standard = QApplication::palette(widget);
        palette.setBrush(QPalette::Base, locked ? standard.brush(QPalette::Window)
                                                : standard.brush(QPalette::Base));
        widget->setPalette(palette);
    }
};

} // namespace

void installReadOnlyLook() {
    static const char* const kName = "veritam_ReadOnlyLook";
    // Without an application nothing is installed. An existing direct child with this name means
    // the filter is already installed, so a second call adds nothing.
    if (!qApp || qApp->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return;
    auto* look = new ReadOnlyLook(qApp);
    look->setObjectName(QString::fromLatin1(kName));
    qApp->installEventFilter(look);
}

} // namespace veritam
