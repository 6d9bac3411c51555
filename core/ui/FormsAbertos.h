#pragma once

// The forms that are open now, by name, so that a picker can reach the form that opened it
// through the tag the caller set (`svar`, `variavel`, `sparam`) without a global instance:
//
//     // the service-order list, before running the multiple-opening form:
//     ui::runModal("TCadOSMultiForm");            // registered under its screen name
//     // the customer picker, on OK with svar "osmulti":
//     if (QWidget *f = ui::formaberto("TCadOSMultiForm"))
//         f->findChild<QLineEdit *>("sEdit1")->setText(cod);
//
// ui::runModal and ui::executar register the form they run for as long as it runs (under the
// screen name, or the form's class name); a form opened some other way registers itself.
#include <QString>

class QWidget;

namespace ui {

// Registers the form under the name until it is destroyed or removed.
void registrarform(const QString &nome, QWidget *form);
void removerform(QWidget *form);
// The open form of that name (the latest registered when several are), or null.
QWidget *formaberto(const QString &nome);

// Registers a form for the lifetime of the guard.
class FormAberto {
public:
    FormAberto(const QString &nome, QWidget *form);
    ~FormAberto();
    FormAberto(const FormAberto &) = delete;
    FormAberto &operator=(const FormAberto &) = delete;

private:
    QWidget *m_form;
};

} // namespace ui
