#pragma once

// The edit forms of the registers (customers, suppliers, employees, products): Enter moves
// the focus to the next field as Tab does; a field that uses Enter itself takes the key
// first (an event filter that consumes it, or a memo). Escape presses reject(), which a form
// overrides to cancel its pending changes.
#include <QDialog>

namespace ui {

class DialogoCadastro : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace ui
