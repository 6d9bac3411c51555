#pragma once

// The people of a service order or refill, typed by code into the document's row: the
// customer (IDCLIENTE, NOMECLIENTE, SOLICITANTE), the salesman (IDVENDEDOR, VENDEDOR) and the
// technician (IDTECNICO, TECNICO), with their pickers.
#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace db { class Dataset; }
namespace ui { class DBEdit; }

namespace campospessoa {

// Runs a registered screen of another subsystem; tells the user when it is not there.
void tela(const QString &nome, const QString &legenda, QWidget *pai,
          const std::function<void(QDialog &)> &preset = {});

// The customer picker, which writes the chosen customer into the document.
void buscacliente(QWidget *pai);
// The employee picker for the salesman (tipo 1), the technician (tipo 2) or an hours line's
// first (3) or second (4) technician.
void buscafuncionario(int tipo, QWidget *pai);

// Enter in the salesman's (tipo 1) or technician's (tipo 2) code: the name is cleared; an
// empty code opens the picker; otherwise the company's employee of that id with the role
// gives the name. Answers whether one was found (the form then moves the focus on).
bool funcionario(db::Dataset *doc, ui::DBEdit *codigo, int tipo, QWidget *pai);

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
