/*
 * Takes back what billing an order created and, for a deletion, removes the order's detail rows
 * too. impedimento gives the text that refuses either action; estornar and excluir do not call it
 * themselves, so the caller must ask first. Both write within a savepoint of the caller's
 * transaction, so a failure part way undoes that call's work and keeps what the caller did before.
 */
#include "EstornoOS.h"

#include "Faturamento.h"
#include "MovEstoque.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace estornoos {

QVariant boletoenviado(db::Transaction *tra, qint64 idordem, int empresa)
{
    return faturamento::boletoenviado(tra, QStringLiteral("IDOS"), idordem, empresa);
}

QString recusa(const QVariant &nossonumero, bool exclusao)
{
    return QStringLiteral("A OS possui boleto já enviado em remessa ou liquidado (nosso número %1).\n").arg(nossonumero.toString())
           + (exclusao ? QStringLiteral("A exclusão não foi realizada.") : QStringLiteral("O estorno não foi realizado."));
}

QString impedimento(db::Transaction *tra, qint64 idordem, int empresa, bool exclusao)
{
    // The slip is checked first, so an order with both a sent slip and a received instalment gets
    // the slip's message.
    if (const QVariant enviado = boletoenviado(tra, idordem, empresa); enviado.isValid())
        return recusa(enviado, exclusao);
    if (const QStringList r = faturamento::recebidas(tra, QStringLiteral("IDOS"), idordem, empresa); !r.isEmpty())
        return faturamento::recusarecebidas(r, QStringLiteral("A OS"),
                                            exclusao ? QStringLiteral("A exclusão não foi realizada.")
                                                     : QStringLiteral("O estorno não foi realizado."));
    return QString();
}

void estornar(db::Transaction *tra, qint64 idordem, int empresa)
{
    const QVariantMap p = {{QStringLiteral("pid"), idordem}};
    db::SavepointGuard guarda(tra);
    estoque::excluirmovimentos(tra, QStringLiteral("IDOS"), idordem, empresa);
    faturamento::estornarfinanceiro(tra, QStringLiteral("IDOS"), idordem, empresa);
    db::Query::exec(tra, QStringLiteral("delete from FATOS where IDOS = :pid"), p);
    db::Query::exec(tra, QStringLiteral("update OSPROD set BAIXA = 'Sim' where IDORDEM = :pid and BAIXA = 'Baixado'"), p);
    guarda.release();
}

void excluir(db::Transaction *tra, qint64 idordem, int empresa)
{
    const QVariantMap p = {{QStringLiteral("pid"), idordem}};
    db::SavepointGuard guarda(tra);
    for (const char *t : {"OSPROD", "OSSERV", "OSSERVTERC", "OSHORAS"})
        db::Query::exec(tra, QStringLiteral("delete from %1 where IDORDEM = :pid").arg(QLatin1String(t)), p);
    // This opens a second savepoint inside the one above. The product lines are already deleted,
    // so its update of OSPROD finds no rows here.
    estornar(tra, idordem, empresa);
    for (const char *t : {"OSIMAGENS", "OSHIST"})
        db::Query::exec(tra, QStringLiteral("delete from %1 where IDORDEM = :pid").arg(QLatin1String(t)), p);
    guarda.release();
}

} // namespace estornoos
