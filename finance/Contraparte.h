#pragma once

// The other party of a finance document: a customer ("Cliente"), or a supplier ("Fornecedor")
// or employee ("Funcionário") as the payables' "Tipo" says. Its picker, its register form and
// its look-up by code, shared by the payable, receivable, cash entry, fixed payable and store
// credit forms.
#include <QString>

class QEvent;
class QWidget;

namespace db { class Dataset; }

namespace contraparte {

inline const QString CLIENTE = QStringLiteral("Cliente");

// Opens the picker of the kind (customers, suppliers, else employees).
void localizar(const QString &tipo, QWidget *parent);

// Opens the register form of the kind on a new row; a row it did not save is dropped. A
// database failure is shown.
void cadastrar(const QString &tipo, QWidget *parent);

// Looks the code up and fills the document's columns: customers (active ones, COD ending with
// it) IDCLIENTE and CLIENTE; suppliers (COD ending with it) IDFORNE and FORNECEDOR; employees
// (a salesman with that key) FORNECEDOR. False when nothing was found. Throws db::DbError.
bool porcodigo(db::Dataset *ds, const QString &tipo, const QString &codigo);

// A key press of Enter (either key).
bool teclaenter(const QEvent *event);

} // namespace contraparte
