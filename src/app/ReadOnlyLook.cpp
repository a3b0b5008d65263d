#include "app/ReadOnlyLook.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace veritam {

namespace {

bool readOnly(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return text->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return text->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->isReadOnly();
    return false;
}

class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ReadOnlyChange || event->type() == QEvent::Polish)
            if (auto* widget = qobject_cast<QWidget*>(watched); widget && isField(widget))
                show(widget);
        return false;
    }

private:
    static bool isField(const QWidget* widget) {
        return qobject_cast<const QLineEdit*>(widget) ||
               qobject_cast<const QPlainTextEdit*>(widget) ||
               qobject_cast<const QTextEdit*>(widget) ||
               qobject_cast<const QAbstractSpinBox*>(widget);
    }

    static void show(QWidget* widget) {
        QPalette palette = widget->palette();
        const QPalette standard = QApplication::palette(widget);
        palette.setBrush(QPalette::Base, readOnly(widget) ? standard.brush(QPalette::Window)
                                                          : standard.brush(QPalette::Base));
        widget->setPalette(palette);
    }
};

} // namespace

void installReadOnlyLook() {
    static const char* const kName = "veritam_ReadOnlyLook";
    if (!qApp || qApp->findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return;
    auto* look = new ReadOnlyLook(qApp);
    look->setObjectName(QString::fromLatin1(kName));
    qApp->installEventFilter(look);
}

} // namespace veritam
