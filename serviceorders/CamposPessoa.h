#pragma once

// The customer of a service order or refill, typed by code into the document's row
// (IDCLIENTE, NOMECLIENTE, SOLICITANTE); the salesman and the technician are looked up by
// registros::funcionario.
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace db { class Dataset; }
namespace ui { class DBEdit; }

namespace campospessoa {

// The customer code: Enter clears the name and looks the customer up (an empty code opens
// the picker); leaving a code that was not looked up yet does the same without the picker.
// The look-up takes the first active customer of the company (by registration) whose code
// ends with the text: its code, its name, and its contact as the requester when that is
// empty. A name the picker writes counts as looked up.
class CodigoCliente : public QObject {
    Q_OBJECT
public:
    // How the form runs an action that may fail (its own messages).
    using Executar = std::function<void(const std::function<void()> &)>;

    CodigoCliente(db::Dataset *doc, ui::DBEdit *codigo, Executar executar, QWidget *form);

    // Enter: answers whether a customer was found (the form then moves the focus on).
    bool enter();
    // The row shown anew: its code counts as looked up.
    void mostrar();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool buscar(bool aoEnter);
    void saida();

    db::Dataset *m_doc;
    ui::DBEdit *m_codigo;
    Executar m_executar;
    QWidget *m_form;
    QString m_buscado;
};

} // namespace campospessoa
