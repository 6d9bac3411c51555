/*
 * Turns a plain Enter on a focused push or tool button into a click, through one event filter on
 * the application object, which sees the key before the button does.
 */
#include "Teclado.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace ui {

namespace {

class TecladoDialogos : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *k = static_cast<QKeyEvent *>(event);
        // Enter with Ctrl, Shift or Alt passes through. The keypad flag is masked out because the
        // keypad's Enter carries it. A held key must not click again and again.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            || (k->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || k->isAutoRepeat())
            return false;
        // only the button that has the focus, not a parent the key travels on to
        auto *botao = qobject_cast<QAbstractButton *>(watched);
        if (!botao || botao != QApplication::focusWidget())
            return false;
        if (!qobject_cast<QPushButton *>(botao) && !qobject_cast<QToolButton *>(botao))
            return false;
        if (!botao->isEnabled() || !botao->isVisible())
            return false;
        botao->click();
        // Consumes the key, so that it does not also reach the button or a dialog's default
        // button.
        return true;
    }
};

} // namespace

void instalarteclado()
{
    static QObject *instalado = nullptr;
    if (instalado || !QCoreApplication::instance())
        return;
    instalado = new TecladoDialogos(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(instalado);
    // The filter dies with its application object; clearing the pointer lets a later application
    // install a new one.
    QObject::connect(instalado, &QObject::destroyed, [] { instalado = nullptr; });
}

} // namespace ui
