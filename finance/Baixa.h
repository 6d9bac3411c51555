#pragma once

// What the dialogs of payables and receivables share: the entry forms' lists, and the paying,
// receiving and duplicating dialogs' fields and list.
#include <QString>
#include <QVariantMap>

class QComboBox;
class TLookupPlanoConta;
class QLineEdit;
class QWidget;

namespace db { class Dataset; }

namespace baixa {

// A read-only field of the account shown.
QLineEdit *leitura(QWidget *pai, const char *nome);

// The current company's accounts by name (item data IDCONTA). Throws db::DbError.
void listarcontas(QComboBox *contas);

// "Conta para Faturamento": the company's accounts by name (item data IDCONTA), the given one
// chosen, else the company's default billing account; locked for a user without
// FIN_MOV_PERMCAIXAS. A database failure is shown and leaves the list as read.
void carregarcontas(QComboBox *contas, qint64 preferida, QWidget *pai);

// Reopens the list's dataset on its query (or reloads its current row when there is none) and
// goes back to the account with that key when it is still listed.
void reabrir(db::Dataset *lista, const QString &chave, const QString &sqll, const QVariantMap &params, qint64 id);

// The company's document types, cost centres, payment kinds and (when given) banks from
// GRUPOFIN by name, and the chart of accounts of that type ("Receitas", "Despesas") in
// DM.PlanodecontaQuery for the plan's drop-down. Throws db::DbError.
void carregarlistas(QComboBox *tipodoc, QComboBox *centrocusto, QComboBox *especie, QComboBox *banco,
                    TLookupPlanoConta *plano, const QString &tipoplano);

// Enter in the plan's drop-down: the chart-of-accounts picker of that type; the entry chosen
// goes into the account's IDPLANOCONTA and GRUPO.
void escolherplano(db::Dataset *conta, TLookupPlanoConta *plano, const QString &tipoplano, QWidget *pai);

} // namespace baixa
