#include "Registro.h"

#include <QDate>
#include <QDeadlineTimer>

#include "Numeracao.h"
#include "Titulo.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace boleto {

qint64 proximonossonumero(db::Transaction *transacao, qint64 idconta, int espera)
{
    QDeadlineTimer prazo(qMax(0, espera));
    unsigned long pausa = 10;
    for (;;) {
        try {
            db::Query q(transacao->database(), transacao);
            q.setSQL(QStringLiteral("update CONTAS set NOSSONUM = coalesce(NOSSONUM, 0) + 1 where IDCONTA = :idconta "
                                    "returning NOSSONUM"));
            q.setParam(QStringLiteral("idconta"), idconta);
            q.open();
            if (q.isEmpty() || q.isNull(QStringLiteral("NOSSONUM")))
                throw Erro(QStringLiteral("Conta %1 do boleto não encontrada.").arg(idconta));
            return q.asInteger(QStringLiteral("NOSSONUM"));
        } catch (const db::DbError &e) {
            if (!e.isRowInUse())
                throw;
            if (prazo.hasExpired())
                throw db::DbError(QStringLiteral("Outro terminal está gerando boletos desta conta. "
                                                 "Aguarde um instante e tente novamente."),
                                  {db::DbError::LockConflict}, e.sqlCode(), e.engineMessage());
            pausaconflito(qMin<unsigned long>(pausa, qMax<qint64>(1, prazo.remainingTime())));
            pausa = qMin<unsigned long>(pausa * 2, 200);
        }
    }
}

qint64 criarboleto(db::Transaction *transacao, qint64 idcontarec, qint64 idconta, const QVariant &multa)
{
    const qint64 numero = proximonossonumero(transacao, idconta);
    const QVariant instrucao = db::Query::scalar(
        transacao, QStringLiteral("select OBS from CONTAS where IDCONTA = :idconta"), {{QStringLiteral("idconta"), idconta}});
    return db::Query::scalar(
               transacao,
               QStringLiteral("insert into CONTASREC_BOLETOS (IDBOLETO, IDCONTAREC, NOSSONUMERO, SITUACAO2, ACEITE, "
                              "DATAGERA, INSTRUCAO, MULTA) values (gen_id(GEN_CONTASREC_BOLETOS_ID, 1), :idcontarec, "
                              ":numero, :situacao, :aceite, :hoje, :instrucao, :multa) returning IDBOLETO"),
               {{QStringLiteral("idcontarec"), idcontarec},
                {QStringLiteral("numero"), numero},
                {QStringLiteral("situacao"), NOVO},
                {QStringLiteral("aceite"), QStringLiteral("Não")},
                {QStringLiteral("hoje"), QDate::currentDate()},
                {QStringLiteral("instrucao"), instrucao},
                {QStringLiteral("multa"), multa.isValid() && !multa.isNull() ? multa : QVariant()}})
        .toLongLong();
}

} // namespace boleto
