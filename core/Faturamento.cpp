/*
 * Turns the instalments of a document into receivables in CONTASREC and, depending on the payment
 * kind, bank slips, account movements and a store-credit plan, and can also take all of that back.
 * The free functions at the top split and check amounts in whole cents before anything is written.
 * A Faturamento object then carries one document through the run: validar checks the payment
 * kinds, and faturarparcela or lancar write one instalment per call through receber and
 * movimentar. The functions keyed by link column and id serve the reversal, where boletoenviado
 * and recebidas must be asked before estornarfinanceiro deletes. All statements run in the
 * caller's transaction.
 */
#include "Faturamento.h"

#include <cmath>
#include <stdexcept>

#include "MovConta.h"
#include "boleto/Registro.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace faturamento {

// Rounding is needed because decimal amounts are seldom exact in binary: 1.15 * 100.0 gives
// 114.99999999999999, which a plain cast would cut to 114 cents, while llround gives 115.
qint64 centavos(double valor)
{
    return qint64(std::llround(valor * 100.0));
}

// Works in integers, so no cent is lost. 100.01 in 4 with 10 % runs as 10001 cents: entry 1000,
// rest 9001, three instalments of 3000, and the last one raised to 3001.
QList<qint64> dividir(qint64 total, int parcelas, double entrada)
{
    QList<qint64> plano;
    if (parcelas <= 0)
        return plano;
    // Must come before the entry is considered: an entry with a single instalment would leave
    // regulares at 0 and the division below would fail.
    if (parcelas == 1) {
        plano << total;
        return plano;
    }
    // -1 means no entry. An entry that truncates to 0 cents, such as 10 % of 5 cents, still counts
    // and becomes a first instalment of 0, which conferirplano then refuses.
    qint64 primeira = -1;
    int regulares = parcelas;
    if (entrada != 0) {
        // the entry truncated to the cent; the tiny addend keeps 10 % of 100.00 at 10.00
        primeira = qint64(std::floor(double(total) * entrada / 100.0 + 1e-6));
        regulares = parcelas - 1;
    }
    const qint64 resto = primeira >= 0 ? total - primeira : total;
    const qint64 parcela = resto / regulares;
    if (primeira >= 0)
        plano << primeira;
    for (int i = 0; i < regulares; ++i)
        plano << parcela;
    // The remainder can exceed one cent: 200 cents in 6 gives 33 each, 198 in all, so the last
    // becomes 35. The list is not empty here because regulares is at least 1.
    plano.last() += resto - parcela * regulares;
    return plano;
}

// Two digits is a minimum width, not a limit: position 12 of 120 gives "12/120".
QString textoparcela(int posicao, int total)
{
    return QStringLiteral("%1/%2").arg(posicao, 2, 10, QLatin1Char('0')).arg(total, 2, 10, QLatin1Char('0'));
}

// The rows are checked before the sum, so a zero or negative instalment is reported by its own
// name even when it also throws the sum off. An empty list passes with a total of 0 and fails on
// the sum with a positive one.
QString conferirplano(const QList<qint64> &valores, qint64 total, const QStringList &nomes, const QString &divergencia)
{
    for (int i = 0; i < valores.size(); ++i)
        if (valores.at(i) <= 0)
            return QStringLiteral("Parcela %1: o valor %2 não é aceito. Toda parcela deve ter valor maior que zero. "
                                  "Verifique!")
                .arg(i < nomes.size() ? nomes.at(i) : QString::number(i + 1))
                .arg(formatarvalor(reais(valores.at(i))));
    if (total < 0)
        return QString();
    qint64 soma = 0;
    for (qint64 v : valores)
        soma += v;
    if (soma == total)
        return QString();
    if (!divergencia.isEmpty())
        return divergencia;
    // The difference is sum minus total: 33.33 three times against 100.00 gives minus one cent, so
    // a negative figure means the instalments fall short.
    return QStringLiteral("A soma das parcelas (%1) não confere com o total (%2): diferença de %3. Verifique!")
        .arg(formatarvalor(reais(soma)), formatarvalor(reais(total)), formatarvalor(reais(soma - total)));
}

// Keeps its own copy of the document but only a pointer to the transaction, which must outlive the
// object. A bad link column throws here, before any query runs.
Faturamento::Faturamento(db::Transaction *transacao, const Documento &documento)
    : m_tra(transacao), m_doc(documento)
{
    // the link column is part of the statements: only the documents' own key columns
    if (m_doc.vinculo != QLatin1String("IDOS") && m_doc.vinculo != QLatin1String("IDVENDA")
        && m_doc.vinculo != QLatin1String("IDRECARGA"))
        throw std::invalid_argument("faturamento: vinculo deve ser IDOS, IDVENDA ou IDRECARGA");
    db::Query c(m_tra->database(), m_tra);
    c.setSQL(QStringLiteral("select CONTAPADRAOFAT, MULTAVENCTO from CONFIG where EMPRESA = :pempresa"));
    c.setParam(QStringLiteral("pempresa"), m_doc.empresa);
    c.open();
    // Without a CONFIG row both values stay invalid. movimentar then skips the default account and
    // ends at account 1.
    if (!c.isEmpty()) {
        m_contapadrao = c.value(QStringLiteral("CONTAPADRAOFAT"));
        m_multa = c.value(QStringLiteral("MULTAVENCTO"));
    }
}

// The fallback is read again at each call, so only a document that sets its own date is sure to
// carry the same one on all its rows.
QDate Faturamento::hoje() const
{
    return m_doc.hoje.isValid() ? m_doc.hoje : QDate::currentDate();
}

// Names are looked up per company among the 'ES' rows. If two rows share a name, the lowest
// IDGRUPO wins each time, so validar and faturarparcela settle on the same kind. An unknown name
// returns existe = false rather than throwing.
Faturamento::Especie Faturamento::especie(const QString &nome) const
{
    db::Query q(m_tra->database(), m_tra);
    q.setSQL(QStringLiteral("select first 1 TIPO2, CONTA from GRUPOFIN where EMPRESA = :pempresa and TIPO = 'ES' "
                            "and DESCRICAO = :nome order by IDGRUPO"));
    q.setParam(QStringLiteral("pempresa"), m_doc.empresa);
    q.setParam(QStringLiteral("nome"), nome);
    q.open();
    Especie e;
    if (q.isEmpty())
        return e;
    e.existe = true;
    e.tipo2 = q.asString(QStringLiteral("TIPO2"));
    e.conta = q.value(QStringLiteral("CONTA"));
    return e;
}

QString Faturamento::validar(const QList<Parcela> &parcelas) const
{
    for (int i = 0; i < parcelas.size(); ++i) {
        const Parcela &p = parcelas.at(i);
        // Skipped because faturarparcela writes nothing for a value of 0, so its payment kind does
        // not matter.
        if (p.valor == 0)
            continue;
        const int linha = p.linha > 0 ? p.linha : i + 1;
        const Especie e = especie(p.formapagto);
        if (!e.existe)
            return QStringLiteral("Parcela %1: a forma de pagamento \"%2\" não está cadastrada.")
                .arg(linha)
                .arg(p.formapagto);
        // Only slips need an account of their own; a cash kind without one falls back in
        // movimentar. The null test comes first and spares the query, and the company condition
        // refuses an account that belongs to another company.
        if (e.tipo2 == BOLETO_PRAZO) {
            const bool conta = !e.conta.isNull() && e.conta.isValid()
                               && db::Query::scalar(m_tra,
                                                    QStringLiteral("select count(*) from CONTAS where IDCONTA = :c "
                                                                   "and EMPRESA = :pempresa"),
                                                    {{QStringLiteral("c"), e.conta},
                                                     {QStringLiteral("pempresa"), m_doc.empresa}})
                                          .toLongLong()
                                      > 0;
            if (!conta)
                return QStringLiteral("Parcela %1: a forma de pagamento \"%2\" (Boleto) não tem uma conta bancária "
                                      "cadastrada para gerar o boleto.")
                    .arg(linha)
                    .arg(p.formapagto);
        }
    }
    return QString();
}

// Call validar first: an unknown payment kind is not reported here, it just returns a result with
// all ids at 0. The early returns all come before the first insert, so a skipped instalment leaves
// no rows behind.
Resultado Faturamento::faturarparcela(const Parcela &p)
{
    Resultado r;
    if (p.valor == 0)
        return r;
    const Especie e = especie(p.formapagto);
    if (!e.existe)
        return r;
    const QString &t = e.tipo2;
    // At most one of these four flags is true, since each tests the same text against different
    // constants. They decide everything that follows: the receivable's state, the slip, the
    // movement and the plan.
    const bool boleto = t == BOLETO_PRAZO;
    const bool prazo = t == CHEQUE_PRAZO || t == CARTAO_PRAZO || t == OUTROS_PRAZO;
    const bool vista = t == DINHEIRO_VISTA || t == CHEQUE_VISTA || t == CARTAO_VISTA || t == OUTROS_VISTA;
    const bool crediario = t == CREDIARIO_PRAZO;
    if (!boleto && !prazo && !vista && !crediario)
        return r;

    const QVariant idvinculo = m_doc.idvinculo;
    // The plan is written before the receivable, which carries its id. The id stays in m_crediario
    // even if the caller rolls back, so a new attempt needs a new object. VALORVENDA passes
    // through cents to drop stray fractions: 99.999 becomes 10000 cents and is stored as 100.00.
    if (crediario && m_crediario == 0) {
        m_crediario = db::Query::scalar(
                          m_tra,
                          QStringLiteral("insert into CREDIARIO (IDCREDIARIO, DATALANCAMENTO, SITUACAO, EMPRESA, "
                                         "IDCLIENTE, NOMECLIENTE, %1, NMOVIMENTO, IDPLANOCONTA, GRUPO, VALORVENDA) "
                                         "values (gen_id(GEN_CREDIARIO_ID, 1), :hoje, 'Aberto', :empresa, :idcliente, "
                                         ":cliente, :vinculo, :nmovimento, :idplanoconta, :grupo, :valorvenda) "
                                         "returning IDCREDIARIO")
                              .arg(m_doc.vinculo),
                          {{QStringLiteral("hoje"), hoje()},
                           {QStringLiteral("empresa"), m_doc.empresa},
                           {QStringLiteral("idcliente"), m_doc.idcliente},
                           {QStringLiteral("cliente"), m_doc.cliente.left(70)},
                           {QStringLiteral("vinculo"), idvinculo},
                           {QStringLiteral("nmovimento"), m_doc.nomeconta.left(40)},
                           {QStringLiteral("idplanoconta"), m_doc.idplanoconta},
                           {QStringLiteral("grupo"), m_doc.grupo},
                           {QStringLiteral("valorvenda"), reais(centavos(m_doc.valorvenda))}})
                          .toLongLong();
    }
    if (crediario)
        r.idcrediario = m_crediario;

    // Store-credit instalments are recorded under ESPECIE_CREDIARIO instead of the payment kind's
    // name. BLT_CONTA is filled only for slips, and other kinds get IDCREDIARIO 0, not NULL.
    r.idcontarec = receber(p, crediario ? ESPECIE_CREDIARIO : p.formapagto, vista, crediario ? m_crediario : 0,
                           boleto ? e.conta : QVariant());
    // The slip hangs on the receivable, so it comes after receber. criarboleto hands back only the
    // slip's id, hence the second query for its number.
    if (boleto) {
        r.idboleto = boleto::criarboleto(m_tra, r.idcontarec, e.conta.toLongLong(), m_multa);
        r.nossonumero = db::Query::scalar(m_tra,
                                          QStringLiteral("select NOSSONUMERO from CONTASREC_BOLETOS where IDBOLETO = :b"),
                                          {{QStringLiteral("b"), r.idboleto}})
                            .toLongLong();
    }
    if (vista)
        r.idiconta = movimentar(p, e.conta, r.idcontarec);
    return r;
}

namespace {

// The same check as in the constructor, for the functions below, which take the column name
// without a Faturamento object. It returns the name so that it can sit inside arg(), and a bad
// name throws before the statement is run. A new link column has to be added in both places.
QString faturamentoVinculo(const QString &vinculo)
{
    // the link column is part of the statements: only the documents' own key columns
    if (vinculo != QLatin1String("IDOS") && vinculo != QLatin1String("IDVENDA") && vinculo != QLatin1String("IDRECARGA"))
        throw std::invalid_argument("faturamento: vinculo deve ser IDOS, IDVENDA ou IDRECARGA");
    return vinculo;
}

} // namespace

// Slips in any other situation are ignored: they do not block a reversal, and estornarfinanceiro
// deletes them along with their receivables.
QVariant boletoenviado(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa)
{
    return db::Query::scalar(
        tra,
        QStringLiteral("select first 1 B.NOSSONUMERO from CONTASREC_BOLETOS B join CONTASREC R on R.IDCONTAREC = "
                       "B.IDCONTAREC where R.%1 = :pid and R.EMPRESA = :pempresa and B.SITUACAO2 in (:premessa, "
                       ":pliquidado) order by B.NOSSONUMERO")
            .arg(faturamentoVinculo(vinculo)),
        {{QStringLiteral("pid"), id},
         {QStringLiteral("pempresa"), empresa},
         {QStringLiteral("premessa"), boleto::REMESSA},
         {QStringLiteral("pliquidado"), boleto::LIQUIDADO}});
}

// Testing VALORPAG as well as SITUACAO catches partial receipts, where some money came in but the
// row is not yet "Recebida". coalesce makes a NULL amount count as 0.
QStringList recebidas(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa)
{
    db::Query q(tra->database(), tra);
    q.setSQL(QStringLiteral("select NDOC, PARCELA, VALORPAG, DATAPAG from CONTASREC where %1 = :pid and EMPRESA = :pempresa "
                            "and (SITUACAO = :precebida or coalesce(VALORPAG, 0) <> 0) order by DATAVENCTO, IDCONTAREC")
                 .arg(faturamentoVinculo(vinculo)));
    q.setParam(QStringLiteral("pid"), id);
    q.setParam(QStringLiteral("pempresa"), empresa);
    q.setParam(QStringLiteral("precebida"), QStringLiteral("Recebida"));
    q.open();
    QStringList r;
    for (q.first(); !q.eof(); q.next()) {
        QString t = q.asString(QStringLiteral("NDOC")).trimmed();
        const QString parcela = q.asString(QStringLiteral("PARCELA")).trimmed();
        // Both parts are optional: with no NDOC the text starts at "parcela 02/03", and with
        // neither it starts at the colon.
        if (!parcela.isEmpty())
            t += (t.isEmpty() ? QStringLiteral("parcela ") : QStringLiteral(" parcela ")) + parcela;
        t += QStringLiteral(": ") + formatarvalor(q.asFloat(QStringLiteral("VALORPAG"))) + QStringLiteral(" recebido");
        const QDate data = q.asDate(QStringLiteral("DATAPAG"));
        if (data.isValid())
            t += QStringLiteral(" em ") + data.toString(QStringLiteral("dd/MM/yyyy"));
        r << t;
    }
    return r;
}

// Call it only with a non-empty list, since the text states that receipts exist whatever it is
// given.
QString recusarecebidas(const QStringList &recebidas, const QString &documento, const QString &fim)
{
    return documento + QStringLiteral(" possui parcela(s) já recebida(s):\n") + recebidas.join(QLatin1Char('\n'))
           + QStringLiteral("\n\nEstorne os recebimentos no Contas a Receber antes. ") + fim;
}

// Checks nothing itself: received instalments and slips already sent would be deleted too, so
// callers must ask boletoenviado and recebidas first. A statement that throws leaves before
// release(), so the savepoint is not released with only part of the rows gone.
void estornarfinanceiro(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa)
{
    const QString v = faturamentoVinculo(vinculo);
    const QVariantMap p = {{QStringLiteral("pid"), id}, {QStringLiteral("pempresa"), empresa}};
    db::SavepointGuard guarda(tra);
    // Slips go first because they are found through their receivables. Once CONTASREC is emptied,
    // the subselect would match nothing and the slip rows would stay behind.
    db::Query::exec(tra,
                    QStringLiteral("delete from CONTASREC_BOLETOS where IDCONTAREC in (select IDCONTAREC from "
                                   "CONTASREC where %1 = :pid and EMPRESA = :pempresa)")
                        .arg(v),
                    p);
    // account movements carry no company: the document's key is enough
    db::Query::exec(tra, QStringLiteral("delete from ICONTAS where %1 = :pid").arg(v), {{QStringLiteral("pid"), id}});
    db::Query::exec(tra, QStringLiteral("delete from CONTASREC where %1 = :pid and EMPRESA = :pempresa").arg(v), p);
    if (v != QLatin1String("IDRECARGA")) // a refill writes no store-credit plan
        db::Query::exec(tra, QStringLiteral("delete from CREDIARIO where %1 = :pid and EMPRESA = :pempresa").arg(v), p);
    guarda.release();
}

// Does not look formapagto up in GRUPOFIN, so any text is accepted. The empty account passed to
// movimentar makes it start at the company's default.
Resultado Faturamento::lancar(const Parcela &p, bool recebida)
{
    Resultado r;
    if (p.valor == 0)
        return r;
    r.idcontarec = receber(p, p.formapagto, recebida, 0, QVariant());
    if (recebida)
        r.idiconta = movimentar(p, QVariant(), r.idcontarec);
    return r;
}

// Writes the one CONTASREC row of an instalment and gets its generated id back from the same
// statement. A received row is paid in full on the billing date; an open one has VALORPAG and
// DATAPAG as NULL, which recebidas relies on to tell them apart.
qint64 Faturamento::receber(const Parcela &p, const QString &especie, bool recebida, qint64 idcrediario,
                            const QVariant &bltconta)
{
    const double valor = reais(p.valor);
    return db::Query::scalar(
               m_tra,
               QStringLiteral("insert into CONTASREC (IDCONTAREC, NOMECONTA, PARCELA, NDOC, DATACAD, DATAVENCTO, VALOR, "
                              "IDCLIENTE, CLIENTE, EMPRESA, IDPLANOCONTA, GRUPO, CENTROCUSTO, ESPECIE, %1, ANEXOS, "
                              "IDCREDIARIO, SITUACAO, VALORPAG, DATAPAG, BLT_CONTA) values (gen_id(GEN_CONTASREC_ID, 1), "
                              ":nomeconta, :parcela, :ndoc, :hoje, :vencto, :valor, :idcliente, :cliente, :empresa, "
                              ":idplanoconta, :grupo, :centrocusto, :especie, :vinculo, 'Não', :idcrediario, :situacao, "
                              ":valorpag, :datapag, :bltconta) returning IDCONTAREC")
                   .arg(m_doc.vinculo),
               {{QStringLiteral("nomeconta"), m_doc.nomeconta.left(70)},
                {QStringLiteral("parcela"), p.parcela},
                {QStringLiteral("ndoc"), p.ndoc},
                {QStringLiteral("hoje"), hoje()},
                {QStringLiteral("vencto"), p.vencto},
                {QStringLiteral("valor"), valor},
                {QStringLiteral("idcliente"), m_doc.idcliente},
                {QStringLiteral("cliente"), m_doc.cliente},
                {QStringLiteral("empresa"), m_doc.empresa},
                {QStringLiteral("idplanoconta"), m_doc.idplanoconta},
                {QStringLiteral("grupo"), m_doc.grupo},
                {QStringLiteral("centrocusto"), m_doc.centrocusto},
                {QStringLiteral("especie"), especie},
                {QStringLiteral("vinculo"), m_doc.idvinculo},
                {QStringLiteral("idcrediario"), idcrediario},
                {QStringLiteral("situacao"), recebida ? QStringLiteral("Recebida") : QStringLiteral("a Receber")},
                {QStringLiteral("valorpag"), recebida ? QVariant(valor) : QVariant()},
                {QStringLiteral("datapag"), recebida ? QVariant(hoje()) : QVariant()},
                {QStringLiteral("bltconta"), bltconta}})
        .toLongLong();
}

// Writes the account movement of money received at once. It runs after receber because it stores
// the receivable's id.
qint64 Faturamento::movimentar(const Parcela &p, const QVariant &contaespecie, qint64 idcontarec)
{
    MovConta m;
    // NULL and 0 both count as no account. With CONTA NULL and CONTAPADRAOFAT 7 the movement goes
    // to account 7; with both missing it goes to account 1.
    qint64 conta = 1;
    if (!contaespecie.isNull() && contaespecie.isValid() && contaespecie.toLongLong() != 0)
        conta = contaespecie.toLongLong();
    else if (!m_contapadrao.isNull() && m_contapadrao.isValid() && m_contapadrao.toLongLong() != 0)
        conta = m_contapadrao.toLongLong();
    const QVariant idvinculo = m_doc.idvinculo;
    m.idconta = conta;
    m.data = p.datamovimento.isValid() ? p.datamovimento : hoje();
    m.descricao = m_doc.nomeconta;
    m.grupo = m_doc.grupo;
    m.idplanoconta = m_doc.idplanoconta;
    m.valor = reais(p.valor);
    m.idcontarec = idcontarec;
    m.cliforne = m_doc.idcliente + QStringLiteral(" - ") + m_doc.cliente;
    m.formapagto = p.formapagto;
    m.usuario = m_doc.usuario;
    m.associada = true;
    // Exactly one of the three ids is set, because the constructor admits no other column.
    // estornarfinanceiro later finds the movement by this key alone.
    if (m_doc.vinculo == QLatin1String("IDOS"))
        m.idos = idvinculo;
    else if (m_doc.vinculo == QLatin1String("IDVENDA"))
        m.idvenda = idvinculo;
    else if (m_doc.vinculo == QLatin1String("IDRECARGA"))
        m.idrecarga = idvinculo;
    return lancarmovimento(m_tra, m);
}

} // namespace faturamento
