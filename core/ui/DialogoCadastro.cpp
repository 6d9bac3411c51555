/*
 * Turns an Enter without modifiers into a focus move, so QDialog does not press its default button
 * for it.
 */
#include "DialogoCadastro.h"

#include <QKeyEvent>

namespace ui {

void DialogoCadastro::keyPressEvent(QKeyEvent *event)
{
    // The Enter of the keypad carries KeypadModifier, which is masked out before the test.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace ui
