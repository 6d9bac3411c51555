/*
 * Settles a receivable and undoes the settlement, working inside the caller's transaction.
 * receberconta marks the CONTASREC row and its slips as paid, may open a new receivable for the
 * unpaid rest and posts the money as an account movement. Two links make the way back possible:
 * the new receivable stores its origin in IDCONTARECORIGEM, and the movement stores the receivable
 * in IDCONTAREC. estornarrecebida follows both, first removing the rest receivables, then voiding
 * the movement and reopening slips and receivable. Refusals are thrown as ErroRecebimento.
 */
#include "Recebimento.h"

#include <QDateTime>
#include <QVariantMap>
#include <cmath>

#include "Contexto.h"
#include "MovConta.h"
#include "boleto/Registro.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// Stores an empty text as null.
QVariant recebimentoTexto(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// Both null and 0 mean "no link" in these columns; the movement gets null for either, not a
// reference to a record 0.
QVariant recebimentoLink(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.toLongLong() != 0 ? v : QVariant();
}

} // namespace

// Empty when especie is blank or the company has no matching 'ES' group; tipocheque then answers
// false, so such a receipt writes no cheque history.
QString tipofaturamentoespecie(db::Transaction *transacao, int empresa, const QString &especie)
{
    if (especie.trimmed().isEmpty())
        return {};
    db::Query q(transacao->database(), transacao);
    q.setSQL(QStringLiteral("select first 1 TIPO2 from GRUPOFIN where TIPO = 'ES' and EMPRESA = :empresa "
                            "and DESCRICAO like :especie"));
    q.setParam(QStringLiteral("empresa"), empresa);
    q.setParam(QStringLiteral("especie"), especie);
    q.open();
    return q.isEmpty() ? QString() : q.asString(QStringLiteral("TIPO2"));
}

// Compares the text exactly, including case and the spaces inside.
bool tipocheque(const QString &tipo2)
{
    return tipo2 == QStringLiteral("Cheque (a Vista)") || tipo2 == QStringLiteral("Cheque (a Prazo)");
}

// The penalty is a flat percentage that does not grow with the days late. Paying on the due date
// itself costs nothing, and an invalid date on either side gives 0.
double multaatraso(const QDate &recebimento, const QDate &vencimento, double multavencto)
{
    return recebimento.isValid() && vencimento.isValid() && recebimento > vencimento ? multavencto : 0.0;
}

// multa is a percentage: 200.00 with 2 gives 204.00.
double valorareceber(double valor, double multa)
{
    return arredondarvalor(valor + valor * multa / 100.0);
}

double restorecebimento(double areceber, double recebido)
{
    const qint64 a = std::llround(arredondarvalor(areceber) * 100.0);
    const qint64 r = std::llround(arredondarvalor(recebido) * 100.0);
    return r < a ? double(a - r) / 100.0 : 0.0;
}

// Returns the number of the receivable opened for the rest, or 0 when none was. The caller
// supplies the amount due in r.areceber; it is not recalculated from the row here.
qint64 receberconta(db::Transaction *tr, const Recebimento &r)
{
    db::SavepointGuard guarda(tr);
    db::Query conta(tr->database(), tr);
    // The lock holds the row until the transaction ends, so two users cannot both find it open and
    // receive it twice. The fields read here also feed the movement further down.
    conta.setSQL(QStringLiteral("select * from CONTASREC where IDCONTAREC = :id with lock"));
    conta.setParam(QStringLiteral("id"), r.idcontarec);
    conta.open();
    if (conta.isEmpty())
        throw ErroRecebimento(QStringLiteral("Registro não localizado!"));
    // Stops a second receipt of the same receivable, which would post the money again.
    if (conta.asString(QStringLiteral("SITUACAO")) != contasrec::ARECEBER)
        throw ErroRecebimento(QStringLiteral("A conta não está \"a Receber\" (situação atual: \"%1\").")
                                  .arg(conta.asString(QStringLiteral("SITUACAO"))));

    const double recebido = arredondarvalor(r.valorrecebido);
    const double resto = restorecebimento(r.areceber, recebido);
    // The rest is recorded in one place only. With 204.00 due and 200.00 received, VALORDESCJUR
    // gets 4.00 when the difference is let go, but 0 when lancarsaldo moves those 4.00 to a new
    // receivable.
    db::Query::exec(tr,
                    QStringLiteral("update CONTASREC set DATAPAG = :data, VALORPAG = :valor, VALORDESCJUR = :desc, "
                                   "SITUACAO = :situacao, OBSFATURAMENTO = :obs where IDCONTAREC = :id"),
                    {{QStringLiteral("data"), r.data},
                     {QStringLiteral("valor"), recebido},
                     {QStringLiteral("desc"), r.lancarsaldo ? 0.0 : resto},
                     {QStringLiteral("situacao"), contasrec::RECEBIDA},
                     {QStringLiteral("obs"), recebimentoTexto(r.anotacoes.left(200))},
                     {QStringLiteral("id"), r.idcontarec}});

    // Settles all slips of the receivable; having none is no error.
    db::Query::exec(tr,
                    QStringLiteral("update CONTASREC_BOLETOS set HISTORICO = :hist, SITUACAO2 = :sit, "
                                   "DATAPAGTO = :data where IDCONTAREC = :id"),
                    {{QStringLiteral("hist"), QStringLiteral("Liquidado em ")
                                                  + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy - hh:mm"))},
                     {QStringLiteral("sit"), boleto::LIQUIDADO},
                     {QStringLiteral("data"), r.data},
                     {QStringLiteral("id"), r.idcontarec}});

    qint64 novo = 0;
    if (resto != 0 && r.lancarsaldo) {
        // Without a valid due date for the rest, it falls due today.
        const QDate vencimento = r.vencimentoresto.isValid() ? r.vencimentoresto : QDate::currentDate();
        // The number is drawn before the insert because it is both stored and returned.
        novo = db::Query::scalar(tr, QStringLiteral("select gen_id(GEN_CONTASREC_ID, 1) from RDB$DATABASE"))
                   .toLongLong();
        // Copies the origin row and replaces what differs. The casts are needed because Firebird
        // cannot infer the type of a bare parameter in a select list. The last column stores the
        // origin's number, by which saldosdoestorno finds this row again. The update above has not
        // touched any of the columns copied here.
        db::Query::exec(
                   tr,
                   QStringLiteral(
                       "insert into CONTASREC (IDCONTAREC, NOMECONTA, NDOC, PARCELA, SITUACAO, DATACAD, DATAVENCTO, "
                       "VALOR, IDCLIENTE, CLIENTE, IDPLANOCONTA, GRUPO, TIPODOC, EMPRESA, CENTROCUSTO, ESPECIE, "
                       "ANEXOS, IDOS, IDVENDA, IDCREDIARIO, IDCONTARECORIGEM) "
                       "select cast(:novo as integer), NOMECONTA, NDOC, 'XX/XX', cast(:situacao as varchar(9)), "
                       "cast(:hoje as date), cast(:vencto as date), cast(:valor as double precision), IDCLIENTE, CLIENTE, IDPLANOCONTA, GRUPO, TIPODOC, EMPRESA, CENTROCUSTO, ESPECIE, "
                       "'Não', IDOS, IDVENDA, 0, IDCONTAREC from CONTASREC where IDCONTAREC = :id"),
                   {{QStringLiteral("situacao"), contasrec::ARECEBER},
                    {QStringLiteral("hoje"), QDate::currentDate()},
                    {QStringLiteral("vencto"), vencimento},
                    {QStringLiteral("valor"), resto},
                    {QStringLiteral("novo"), novo},
                    {QStringLiteral("id"), r.idcontarec}});
    }

    // The movement carries the amount that came in, not the amount due; an unpaid rest gets its
    // own movement when it is received.
    MovConta m;
    m.idconta = r.idconta;
    m.data = r.data;
    m.descricao = conta.asString(QStringLiteral("NOMECONTA"));
    m.grupo = conta.asString(QStringLiteral("GRUPO"));
    m.idplanoconta = recebimentoLink(conta.value(QStringLiteral("IDPLANOCONTA")));
    m.valor = recebido;
    // estornarrecebida finds the movement by this number.
    m.idcontarec = r.idcontarec;
    const QString cliente = conta.asString(QStringLiteral("CLIENTE"));
    // Joined as "12 - Name"; without a client name the field is left unset, so no bare " - " is
    // stored.
    if (!cliente.isEmpty())
        m.cliforne = (conta.asString(QStringLiteral("IDCLIENTE")) + QStringLiteral(" - ") + cliente).left(150);
    m.formapagto = conta.asString(QStringLiteral("ESPECIE")).left(50);
    m.idvenda = recebimentoLink(conta.value(QStringLiteral("IDVENDA")));
    m.idos = recebimentoLink(conta.value(QStringLiteral("IDOS")));
    m.obsfaturamento = r.anotacoes.left(200);
    m.usuario = r.usuario;
    m.associada = true;
    lancarmovimento(tr, m);

    const int empresa = int(conta.asInteger(QStringLiteral("EMPRESA")));
    // For cheques the receivable's own number serves as IDCHEQUE.
    if (tipocheque(tipofaturamentoespecie(tr, empresa, conta.asString(QStringLiteral("ESPECIE")))))
        db::Query::exec(tr,
                        QStringLiteral("insert into HISTORICOCHEQUES (CODIGO, IDCHEQUE, DATA, STATUS) "
                                       "values (gen_id(GEN_HISTORICOCHEQUES_ID, 1), :id, :data, 'Baixado')"),
                        {{QStringLiteral("id"), r.idcontarec}, {QStringLiteral("data"), QDateTime::currentDateTime()}});
    guarda.release();
    return novo;
}

namespace {

// The rest receivables the receipt of the receivable opened, with their total; one already
// received (fully or partly) or whose slip the bank has refuses with ErroRecebimento.
QList<qint64> saldosdoestorno(db::Transaction *tr, qint64 idcontarec, double *total = nullptr)
{
    db::Query saldos(tr->database(), tr);
    // ENVIADOS counts the slips of each rest that are in a remittance or settled. Slips in another
    // state do not stand in the way.
    saldos.setSQL(QStringLiteral("select R.IDCONTAREC, R.VALOR, R.SITUACAO, R.VALORPAG, R.DATAVENCTO, "
                                 "(select count(*) from CONTASREC_BOLETOS B where B.IDCONTAREC = R.IDCONTAREC "
                                 "and B.SITUACAO2 in (:premessa, :pliquidado)) as ENVIADOS "
                                 "from CONTASREC R where R.IDCONTARECORIGEM = :id order by R.IDCONTAREC"));
    saldos.setParam(QStringLiteral("id"), idcontarec);
    saldos.setParam(QStringLiteral("premessa"), boleto::REMESSA);
    saldos.setParam(QStringLiteral("pliquidado"), boleto::LIQUIDADO);
    saldos.open();
    QList<qint64> ids;
    double soma = 0;
    for (saldos.first(); !saldos.eof(); saldos.next()) {
        const qint64 saldo = saldos.asInteger(QStringLiteral("IDCONTAREC"));
        // A paid amount counts as received even if the situation does not say so.
        const bool recebido = saldos.asString(QStringLiteral("SITUACAO")) == contasrec::RECEBIDA
                              || saldos.asFloat(QStringLiteral("VALORPAG")) != 0;
        if (recebido || saldos.asInteger(QStringLiteral("ENVIADOS")) > 0)
            throw ErroRecebimento(
                QStringLiteral("O saldo de %1 lançado por este recebimento (conta nº %2, vencimento %3) já foi %4.\n"
                               "Estorne o recebimento do saldo antes. O estorno não foi realizado.")
                    .arg(formatarvalor(saldos.asFloat(QStringLiteral("VALOR"))))
                    .arg(saldo)
                    .arg(saldos.asDate(QStringLiteral("DATAVENCTO")).toString(QStringLiteral("dd/MM/yyyy")))
                    .arg(recebido ? QStringLiteral("recebido") : QStringLiteral("enviado ao banco em boleto")));
        ids << saldo;
        soma += saldos.asFloat(QStringLiteral("VALOR"));
    }
    // Reached only when no rest was refused, so total is never set from a partial sum.
    if (total)
        *total = soma;
    return ids;
}

} // namespace

// Changes nothing, but throws like the reversal would, so it can be asked beforehand; 0 when the
// receipt opened no rest.
double saldolancado(db::Transaction *tr, qint64 idcontarec)
{
    double total = 0;
    saldosdoestorno(tr, idcontarec, &total);
    return total;
}

int removersaldos(db::Transaction *tr, qint64 idcontarec)
{
    db::SavepointGuard guarda(tr);
    // The whole list is checked before the first delete, so a refusal on the second rest leaves
    // the first one untouched.
    const QList<qint64> remover = saldosdoestorno(tr, idcontarec);
    for (qint64 saldo : remover) {
        // Slips go before the receivable they refer to.
        db::Query::exec(tr, QStringLiteral("delete from CONTASREC_BOLETOS where IDCONTAREC = :id"),
                        {{QStringLiteral("id"), saldo}});
        db::Query::exec(tr, QStringLiteral("delete from CONTASREC where IDCONTAREC = :id"), {{QStringLiteral("id"), saldo}});
    }
    guarda.release();
    return int(remover.size());
}

// Returns how many rest receivables were removed.
int estornarrecebida(db::Transaction *tr, qint64 idcontarec)
{
    db::SavepointGuard guarda(tr);
    // the rest receivable the receipt opened goes with it, unless money came in on it too
    const int removidos = removersaldos(tr, idcontarec);
    db::Query mov(tr->database(), tr);
    mov.setSQL(QStringLiteral("select first 1 IDICONTA, DESCRICAO from ICONTAS where IDCONTAREC = :id "
                              "order by IDICONTA"));
    mov.setParam(QStringLiteral("id"), idcontarec);
    mov.open();
    // The movement stays in the account as a trace, marked and without a value. Clearing
    // IDCONTAREC matters too: if the receivable is received again and reversed again, the search
    // above must find the new movement, not this one. The prefix takes 10 of the 150 characters,
    // so a long description loses its end.
    if (!mov.isEmpty())
        db::Query::exec(tr,
                        QStringLiteral("update ICONTAS set DESCRICAO = :desc, VALOR = null, IDCONTAREC = null "
                                       "where IDICONTA = :id"),
                        {{QStringLiteral("desc"),
                          (QStringLiteral("[ESTORNO] ") + mov.asString(QStringLiteral("DESCRICAO"))).left(150)},
                         {QStringLiteral("id"), mov.value(QStringLiteral("IDICONTA"))}});
    db::Query::exec(tr,
                    QStringLiteral("update CONTASREC_BOLETOS set HISTORICO = null, SITUACAO2 = :sit "
                                   "where IDCONTAREC = :id"),
                    {{QStringLiteral("sit"), boleto::NOVO}, {QStringLiteral("id"), idcontarec}});
    // Reopens the receivable itself, which makes it acceptable to receberconta again.
    estornarcancelada(tr, idcontarec);
    guarda.release();
    return removidos;
}

// Does not look at the current situation, so the caller must know that the row may be reopened. It
// touches neither movements nor slips nor rest receivables; a received one must go through
// estornarrecebida. An unknown number updates no row.
void estornarcancelada(db::Transaction *tr, qint64 idcontarec)
{
    db::Query::exec(tr,
                    QStringLiteral("update CONTASREC set OBSFATURAMENTO = null, VALORPAG = null, VALORDESCJUR = null, "
                                   "DATAPAG = null, SITUACAO = :sit where IDCONTAREC = :id"),
                    {{QStringLiteral("sit"), contasrec::ARECEBER}, {QStringLiteral("id"), idcontarec}});
}
