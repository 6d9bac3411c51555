#pragma once

// Routines the edit forms of the registers share: the company's lookup lists, the city
// drop-down over the cities of a state, and the CPF/CNPJ check when its field is left.
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QDialog;
class QWidget;

namespace db {
class Dataset;
class Query;
} // namespace db
namespace ui { class DBEdit; }

namespace registros {

// The current company (the main window's).
int empresa();

// The 27 states in the registers' order and "EX" for abroad.
const QStringList &ufs();

// The descriptions of the company's lookup list of that type (GRUPOFIN), by description.
QStringList grupofin(const QString &tipo);

// Entering a city drop-down: without a state, the focus goes to the state's control and
// "Preencha primeiro a UF" is shown (false); otherwise the city list (DM.CidadesQuery unless
// another is given) is reloaded on the cities of the state, by name, and the drop-down lists
// them, keeping its text.
bool entrarcidade(QComboBox *cidade, QWidget *controleuf, const QString &uf, QWidget *parent,
                  db::Dataset *cidades = nullptr);

// The id of the city the drop-down shows, from the city list (DM.CidadesQuery unless another
// is given; the state's row first), written into the field; nothing when the drop-down is
// empty or the city is not listed.
void gravaridcidade(db::Dataset *ds, const QString &campo, const QString &cidade, const QString &uf,
                    db::Dataset *cidades = nullptr);

// The checks of a CPF or CNPJ field as it is left (only the messages; nothing blocks the
// save): digits only, validity with the offer to format it, and, for a new row, a warning
// when a row of the table (any company) holds the same document.
void conferircnpjcpf(ui::DBEdit *campo, const QString &tabela, bool novo, const QString &aviso, QWidget *parent);

// A document's "Cadastrar" beside its customer: the customer form on a new row of
// DM.CliQuery (opened when closed); a customer the form did not save is dropped.
void cadastrarcliente(QWidget *parent);

// Runs a registered screen of another subsystem; tells the user when it is not there.
void tela(const QString &nome, const QString &legenda, QWidget *parent,
          const std::function<void(QDialog &)> &preset = {});

// The customer picker, which writes the chosen customer into the open document.
void buscacliente(QWidget *parent);
// The employee picker for a salesman (tipo 1), a technician (tipo 2) or an hours line's first
// (3) or second (4) technician.
void buscafuncionario(int tipo, QWidget *parent);

// A customer code typed without its leading zeros: the first active customer of the company
// (by registration) whose code ends with the text, opened in c; false when there is none.
bool localizarcliente(db::Query &c, const QString &codigo);

// "Dados" beside a document's customer: the customer form on that customer (a code typed
// without its zeros), changes saved only by the form.
void dadoscliente(const QString &codigo, QWidget *parent);

// An employee's code typed into a document (idCampo): the name field is cleared; an empty
// code opens the picker of that kind; otherwise the company's employee of that id with the
// role (papel: VENDEDOR, TECNICO) gives the name. Answers whether one was found.
bool funcionario(db::Dataset *doc, ui::DBEdit *codigo, const QString &idCampo, const QString &nomeCampo,
                 const QString &papel, int tipo, QWidget *parent);

} // namespace registros
