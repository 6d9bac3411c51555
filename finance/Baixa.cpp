/*
 * Fills the account, group and chart-of-accounts lists that the payable and receivable dialogs
 * share, and puts their list back on the right row after a change. Only the current company's
 * accounts and groups are read. Most functions here let db::DbError through to the caller, while
 * carregarcontas shows it itself.
 */
#include "Baixa.h"

#include <QComboBox>
#include <QLineEdit>

#include "LookupPlanoConta.h"
#include "Contexto.h"
#include "DM.h"
#include "EscolhaPlanoConta.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/Messages.h"

namespace baixa {

QLineEdit *leitura(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    // Read-only alone would still let Tab stop here.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

void listarcontas(QComboBox *cb)
{
    db::Query contas(DM->Database, DM->Transaction);
    contas.setSQL(QStringLiteral("select IDCONTA, NOME from CONTAS where EMPRESA = :pempresa order by NOME"));
    contas.setParam(QStringLiteral("pempresa"), empresaatual());
    contas.open();
    // Cleared only once the query is open, so a failure to open it keeps the entries already
    // there.
    cb->clear();
    for (contas.first(); !contas.eof(); contas.next())
        cb->addItem(contas.asString(QStringLiteral("NOME")), contas.asInteger(QStringLiteral("IDCONTA")));
}

void carregarcontas(QComboBox *cb, qint64 preferida, QWidget *pai)
{
    try {
        listarcontas(cb);
        // Zero stands for no preference and leads to the company's default account.
        const QVariant escolhida =
            preferida != 0 ? QVariant(preferida)
                           : db::Query::scalar(DM->Transaction,
                                               QStringLiteral("select CONTAPADRAOFAT from CONFIG where EMPRESA = :e"),
                                               {{QStringLiteral("e"), empresaatual()}});
        // findData gives -1 for an account that is not in the list, so the combo box then shows no
        // choice, just as it does without a default.
        cb->setCurrentIndex(escolhida.isValid() ? cb->findData(escolhida.toLongLong()) : -1);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), pai);
    }
    // Placed after the catch, so the lock also holds when the lists could not be read.
    if (!permitidoatual(QStringLiteral("FIN_MOV_PERMCAIXAS")))
        cb->setEnabled(false);
}

void reabrir(db::Dataset *q, const QString &chave, const QString &sqll, const QVariantMap &params, qint64 id)
{
    // A pending edit is dropped first, because both the refresh and the reopening below replace
    // the row's values.
    if (q->editing())
        q->cancel();
    if (sqll.isEmpty()) {
        if (q->active() && q->recNo() >= 0)
            q->refresh();
        return;
    }
    q->close();
    q->setSQL(sqll);
    // Parameters of the previous query must not linger in the new one.
    q->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    q->locate(chave, id);
}

// Adds to the combo boxes without clearing them, so a second call on the same form would double
// the entries. One query serves all four lists, told apart by TIPO; banco may be null, and its
// rows are then skipped.
void carregarlistas(QComboBox *tipodoc, QComboBox *centrocusto, QComboBox *especie, QComboBox *banco,
                    TLookupPlanoConta *plano, const QString &tipoplano)
{
    db::Query grupos(DM->Database, DM->Transaction);
    grupos.setSQL(QStringLiteral("select TIPO, DESCRICAO from GRUPOFIN where EMPRESA = :pempresa order by DESCRICAO"));
    grupos.setParam(QStringLiteral("pempresa"), empresaatual());
    grupos.open();
    for (grupos.first(); !grupos.eof(); grupos.next()) {
        const QString tipo = grupos.asString(QStringLiteral("TIPO"));
        const QString nome = grupos.asString(QStringLiteral("DESCRICAO"));
        if (tipo == QLatin1String("TD"))
            tipodoc->addItem(nome);
        else if (tipo == QLatin1String("CC"))
            centrocusto->addItem(nome);
        else if (tipo == QLatin1String("ES"))
            especie->addItem(nome);
        else if (banco && tipo == QLatin1String("BC"))
            banco->addItem(nome);
    }
    db::Dataset *p = DM->PlanodecontaQuery;
    p->close();
    p->setSQL(QStringLiteral("select * from PLANODECONTA where TIPO = :tipo order by DESCRICAO"));
    p->setParam(QStringLiteral("tipo"), tipoplano);
    p->open();
    // Has to follow the open, so that the drop-down shows the accounts of the new type.
    plano->reloadList();
}

void escolherplano(db::Dataset *q, TLookupPlanoConta *plano, const QString &tipoplano, QWidget *pai)
{
    // Closing the picker without a choice gives an empty result and changes nothing. A choice
    // stays in the pending edit, which the caller's form has to post.
    if (const auto p = escolherplanoconta(tipoplano, pai)) {
        if (!q->editing())
            q->edit();
        q->setValue(QStringLiteral("IDPLANOCONTA"), p->idplanoconta);
        q->setValue(QStringLiteral("GRUPO"), p->descricao);
        plano->reloadList();
    }
}

} // namespace baixa
