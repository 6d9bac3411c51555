/*
 * Carries bank slips through their life on the receivables: preparing titles, writing the
 * remittance file, matching a return, settling and cancelling. The functions share the caller's
 * transaction and two tables, CONTASREC for the receivable and CONTASREC_BOLETOS for its slip,
 * whose states must move together. carregaboletos stores the full slip number, and conferirretorno
 * later finds the receivable by that same text, so a slip has to be prepared before a return can
 * match it. Problems are raised as boleto::Erro with a message for the user. The operations that
 * complete a change commit it themselves with commitRetaining, while carregaboletos leaves that to
 * its caller.
 */
#include "Boletos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

#include "MovConta.h"
#include "Query.h"
#include "Transaction.h"
#include "VexaUtils.h"
#include "boleto/Bancos.h"
#include "boleto/Remessa.h"

namespace boletos {

namespace {

// Value of GRUPOFIN.TIPO2 that conferirretorno requires of a receivable's ESPECIE. It is compared
// as text, so it must stay identical to what the table holds.
const QString kBoletoPrazo = QStringLiteral("Boleto (a Prazo)");

// Joins ids for the error messages: 12 and 15 become "12, 15".
QString boletosLista(const QList<qint64> &ids)
{
    QStringList l;
    for (qint64 id : ids)
        l << QString::number(id);
    return l.join(QStringLiteral(", "));
}

// The receivable and its slip row, read by the receivable's key.
struct BoletosLinha {
    qint64 idcontarec = 0;
    // Zero means that the left join found no slip row; carregaboletos refuses such a receivable.
    qint64 idboleto = 0;
    QString situacao;
    QString situacao2;
    QString idcliente, cliente, ndoc, parcela, nomeconta, grupo, especie;
    QDate datacad, datavencto;
    double valor = 0;
    // Kept as variants so that they pass on to the movement just as the query gave them, without
    // turning a missing link into a number.
    QVariant idvenda, idos;
    QString especie2, aceite, instrucao, demonstrativo;
    qint64 nossonumero = 0;
    double moradiaria = 0, multa = 0;
};

// Reads the first row only. Should a receivable have several slips, the one with the lowest
// IDBOLETO is taken, the same choice boletosnosestados makes. A receivable without a slip still
// comes back, with its slip fields empty; an unknown id throws.
BoletosLinha boletosLer(db::Transaction *t, qint64 id)
{
    db::Query q(t->database(), t);
    q.setSQL(QStringLiteral(
        "select R.IDCONTAREC, R.SITUACAO, R.IDCLIENTE, R.CLIENTE, R.NDOC, R.PARCELA, R.NOMECONTA, R.GRUPO, "
        "R.ESPECIE, R.DATACAD, R.DATAVENCTO, R.VALOR, R.IDVENDA, R.IDOS, B.IDBOLETO, B.SITUACAO2, B.ESPECIE2, "
        "B.ACEITE, B.INSTRUCAO, B.DEMONSTRATIVO, B.NOSSONUMERO, B.MORADIARIA, B.MULTA "
        "from CONTASREC R left join CONTASREC_BOLETOS B on B.IDCONTAREC = R.IDCONTAREC "
        "where R.IDCONTAREC = :id order by B.IDBOLETO"));
    q.setParam(QStringLiteral("id"), id);
    q.open();
    if (q.isEmpty())
        throw boleto::Erro(QStringLiteral("Conta a receber %1 não localizada.").arg(id));
    BoletosLinha l;
    l.idcontarec = id;
    l.idboleto = q.asInteger(QStringLiteral("IDBOLETO"));
    l.situacao = q.asString(QStringLiteral("SITUACAO"));
    l.situacao2 = q.asString(QStringLiteral("SITUACAO2"));
    l.idcliente = q.asString(QStringLiteral("IDCLIENTE"));
    l.cliente = q.asString(QStringLiteral("CLIENTE"));
    l.ndoc = q.asString(QStringLiteral("NDOC"));
    l.parcela = q.asString(QStringLiteral("PARCELA"));
    l.nomeconta = q.asString(QStringLiteral("NOMECONTA"));
    l.grupo = q.asString(QStringLiteral("GRUPO"));
    l.especie = q.asString(QStringLiteral("ESPECIE"));
    l.datacad = q.asDate(QStringLiteral("DATACAD"));
    l.datavencto = q.asDate(QStringLiteral("DATAVENCTO"));
    l.valor = q.asFloat(QStringLiteral("VALOR"));
    l.idvenda = q.value(QStringLiteral("IDVENDA"));
    l.idos = q.value(QStringLiteral("IDOS"));
    l.especie2 = q.asString(QStringLiteral("ESPECIE2"));
    l.aceite = q.asString(QStringLiteral("ACEITE"));
    l.instrucao = q.asString(QStringLiteral("INSTRUCAO"));
    l.demonstrativo = q.asString(QStringLiteral("DEMONSTRATIVO"));
    l.nossonumero = q.asInteger(QStringLiteral("NOSSONUMERO"));
    l.moradiaria = q.asFloat(QStringLiteral("MORADIARIA"));
    l.multa = q.asFloat(QStringLiteral("MULTA"));
    return l;
}

} // namespace

// Guard that settling, cancelling and remitting run before their first write, so one closed slip
// stops the whole batch with nothing changed. acao completes the sentence "não podem ser ...", so
// it must be a plural participle such as "cancelados". The message lists every offending id,
// letting the user unmark them all at once.
void recusarencerrados(db::Transaction *transacao, const QList<qint64> &ids, const QString &acao)
{
    const QList<qint64> encerrados = boletosnosestados(transacao, ids, {LIQUIDADO, CANCELADO});
    if (!encerrados.isEmpty())
        throw boleto::Erro(QStringLiteral("Boleto(s) já liquidado(s) ou cancelado(s) não podem ser %1.\r"
                                          "Desmarque-o(s) e tente novamente.\r\rCód: %2")
                               .arg(acao, boletosLista(encerrados)));
}

// Reads within the given transaction and so sees its uncommitted changes; gerarremessa relies on
// this to get the counters it has just raised. An unknown account throws instead of giving an
// empty Conta.
Conta lerconta(db::Transaction *transacao, qint64 idconta)
{
    db::Query q(transacao->database(), transacao);
    q.setSQL(QStringLiteral("select * from CONTAS where IDCONTA = :id"));
    q.setParam(QStringLiteral("id"), idconta);
    q.open();
    if (q.isEmpty())
        throw boleto::Erro(QStringLiteral("Conta %1 não localizada.").arg(idconta));
    Conta c;
    c.idconta = idconta;
    c.nome = q.asString(QStringLiteral("NOME"));
    c.cedente = boleto::cedenteDaConta(q);
    c.dirremessa = q.asString(QStringLiteral("DIRREMESSA")).trimmed();
    c.numremessa = int(q.asInteger(QStringLiteral("NUMREMESSA")));
    c.numremessadata = q.asDate(QStringLiteral("NUMREMESSADATA"));
    c.numremessageral = int(q.asInteger(QStringLiteral("NUMREMESSAGERAL")));
    c.tarifabancaria = q.asFloat(QStringLiteral("TARIFABANCARIA"));
    return c;
}

// Returns the ids whose slip is in one of the given states, in the order received. An id given
// twice can come back twice. The state is read afresh from the database, not taken from what a
// screen shows.
QList<qint64> boletosnosestados(db::Transaction *transacao, const QList<qint64> &ids, const QStringList &estados)
{
    QList<qint64> achados;
    for (qint64 id : ids) {
        const QVariant s = db::Query::scalar(
            transacao, QStringLiteral("select first 1 SITUACAO2 from CONTASREC_BOLETOS where IDCONTAREC = :id "
                                      "order by IDBOLETO"),
            {{QStringLiteral("id"), id}});
        if (estados.contains(s.toString()))
            achados << id;
    }
    return achados;
}

// Builds one title per receivable, then stores each full slip number. The two passes matter: a
// receivable missing its slip throws before any number is written. The changes are not committed
// here, so the caller must do it.
QList<boleto::Titulo> carregaboletos(db::Transaction *transacao, const Conta &conta, const QList<qint64> &ids,
                                     int empresa)
{
    const boleto::RegraBanco &banco = boleto::regraBancoOuErro(conta.cedente.numeroBanco);
    QList<boleto::Titulo> titulos;
    QList<qint64> idboletos;
    QStringList completos;
    for (qint64 id : ids) {
        const BoletosLinha l = boletosLer(transacao, id);
        if (l.idboleto == 0)
            throw boleto::Erro(QStringLiteral("A conta a receber %1 não tem boleto.").arg(id));
        boleto::Titulo t;
        t.cedente = conta.cedente;
        t.textoLivre = l.demonstrativo;
        db::Query cli(transacao->database(), transacao);
        cli.setSQL(QStringLiteral("select * from CLIENTES where COD = :cod and EMPRESA = :pempresa"));
        cli.setParam(QStringLiteral("cod"), l.idcliente);
        cli.setParam(QStringLiteral("pempresa"), empresa);
        cli.open();
        // With no matching client in this company the title goes on with the default sacado, and
        // no error is raised at this point.
        if (!cli.isEmpty()) {
            boleto::Sacado s = boleto::sacadoDoCliente(cli);
            s.nome = RemoverAcentos(s.nome);
            s.cpfCnpj = boleto::semPontuacao(s.cpfCnpj);
            s.logradouro = RemoverAcentos(s.logradouro);
            s.bairro = RemoverAcentos(s.bairro);
            s.cidade = RemoverAcentos(s.cidade);
            s.cep = boleto::somenteDigitos(s.cep);
            t.sacado = s;
        }
        t.vencimento = l.datavencto;
        t.dataDocumento = l.datacad;
        t.dataProcessamento = QDateTime::currentDateTime();
        // A blank species falls back to "DM"; a filled one is passed on as stored.
        t.especieDoc = l.especie2.trimmed().isEmpty() ? QStringLiteral("DM") : l.especie2;
        t.aceite = l.aceite == QLatin1String("Sim");
        t.numeroDocumento = l.ndoc;
        t.nossoNumero = l.nossonumero;
        // The title carries the receivable's own key as its "seu número", whereas nossoNumero
        // comes from the slip row.
        t.seuNumero = QString::number(l.idcontarec);
        t.parcela = l.parcela;
        QString instrucao = l.instrucao;
        // The pair must be replaced before the lone return. The other way round, "A\r\nB" would
        // become "A\n\nB" and gain an empty line; in this order it gives the two lines "A" and
        // "B".
        instrucao.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Splitting an empty text would give a list with one empty line, so it is skipped.
        if (!instrucao.isEmpty())
            t.mensagem = instrucao.split(QLatin1Char('\n'));
        // Appended after the split, because the assignment above replaces the whole list. The
        // Brazilian locale is set explicitly so that the text does not depend on the workstation:
        // 2 gives "multa de 2,00 %".
        if (l.multa != 0)
            t.mensagem << QStringLiteral("Apos vencimento cobrar multa de ")
                              + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(l.multa, 'f', 2)
                              + QStringLiteral(" %");
        t.percentualMulta = l.multa;
        t.localPagamento = QStringLiteral("Pagar preferencialmente nas agencias do banco ")
                           + QString::fromUtf8(banco.nome);
        t.valorMoraJuros = l.moradiaria;
        t.valor = l.valor;
        // Has to follow the assignments above, since the calculation takes the filled title.
        const boleto::Calculo c = boleto::calcular(t);
        titulos << t;
        idboletos << l.idboleto;
        completos << c.nossoNumeroCompleto;
    }
    // idboletos and completos were filled in the same pass, so index i refers to the same slip in
    // both.
    for (int i = 0; i < idboletos.size(); ++i)
        db::Query::exec(transacao,
                        QStringLiteral("update CONTASREC_BOLETOS set NOSSONUMCOMPLETO = :completo where IDBOLETO = :id"),
                        {{QStringLiteral("completo"), completos.at(i)}, {QStringLiteral("id"), idboletos.at(i)}});
    return titulos;
}

// Settles slips by hand, in two phases. First the whole list is checked, and any closed slip or
// receivable stops it with nothing written. Then each receivable is settled and committed by
// itself: if the third of five fails, the first two stay settled and the exception ends the run.
// Returns how many were settled.
int liquidarboletos(db::Transaction *transacao, qint64 idconta, const QList<qint64> &ids, const QDate &data,
                    const QDateTime &agora, const QString &usuario)
{
    recusarencerrados(transacao, ids, QStringLiteral("liquidados"));
    QList<qint64> fechadas;
    // The slip's state and the receivable's state are separate columns, so a receivable received
    // by another route is caught here even when its slip still looks open.
    for (qint64 id : ids)
        if (boletosLer(transacao, id).situacao != QLatin1String("a Receber"))
            fechadas << id;
    if (!fechadas.isEmpty())
        throw boleto::Erro(QStringLiteral("Conta(s) a receber que não estão mais em aberto não podem ser liquidadas.\r"
                                          "Desmarque-a(s) e tente novamente.\r\rCód: %1")
                               .arg(boletosLista(fechadas)));
    int feitos = 0;
    for (qint64 id : ids) {
        const BoletosLinha l = boletosLer(transacao, id);
        // Slip, receivable and account movement form one unit; the savepoint is released only
        // after all three went through.
        db::SavepointGuard guarda(transacao);
        db::Query::exec(transacao,
                        QStringLiteral("update CONTASREC_BOLETOS set SITUACAO2 = :sit, DATAPAGTO = :data, "
                                       "HISTORICO = :hist where IDCONTAREC = :id"),
                        {{QStringLiteral("sit"), LIQUIDADO},
                         {QStringLiteral("data"), data},
                         {QStringLiteral("hist"), QStringLiteral(" Liquidado em ")
                                                      + agora.toString(QStringLiteral("dd/MM/yy - hh:mm"))},
                         {QStringLiteral("id"), id}});
        // The condition on SITUACAO repeats the earlier check at the moment of writing, as another
        // workstation may have received the account in between. A repeated id is stopped here as
        // well, because its first pass has already set 'Recebida'.
        const qint64 n = db::Query::exec(
            transacao,
            QStringLiteral("update CONTASREC set SITUACAO = 'Recebida', VALORDESCJUR = 0, VALORPAG = VALOR, "
                           "DATAPAG = :data where IDCONTAREC = :id and SITUACAO = 'a Receber'"),
            {{QStringLiteral("data"), data}, {QStringLiteral("id"), id}});
        // Thrown before the movement is entered, so the money cannot be booked twice.
        if (n != 1)
            throw boleto::Erro(QStringLiteral("A conta a receber %1 não está mais em aberto.").arg(id));
        MovConta m;
        m.idconta = idconta;
        m.data = data;
        m.descricao = l.nomeconta;
        m.grupo = l.grupo;
        // The full VALOR is booked, in line with VALORPAG = VALOR and no discount or interest in
        // the update above.
        m.valor = l.valor;
        m.idcontarec = l.idcontarec;
        m.cliforne = l.cliente;
        m.formapagto = l.especie;
        m.idvenda = l.idvenda;
        m.idos = l.idos;
        m.usuario = usuario;
        m.associada = true;
        lancarmovimento(transacao, m);
        guarda.release();
        // Committing inside the loop makes each settlement final on its own and keeps the
        // transaction usable for the next.
        transacao->commitRetaining();
        ++feitos;
    }
    return feitos;
}

// Cancels all the slips or none: unlike liquidarboletos, a single savepoint and a single commit
// cover the list. The same history text, with the reason, goes to each slip.
void cancelarboletos(db::Transaction *transacao, const QList<qint64> &ids, const QString &motivo,
                     const QDateTime &agora)
{
    recusarencerrados(transacao, ids, QStringLiteral("cancelados"));
    const QString historico = QStringLiteral(" Cancelado em ") + agora.toString(QStringLiteral("dd/MM/yy - hh:mm"))
                              + QStringLiteral("  ") + motivo;
    // Checked before any write. The message works out the room left for the reason by taking off
    // the fixed part: the prefix, date, time and spaces use 32 characters, which leaves 168.
    if (historico.size() > 200)
        throw boleto::Erro(QStringLiteral("O motivo do cancelamento é longo demais: use no máximo %1 caracteres.")
                               .arg(200 - (historico.size() - motivo.size())));
    db::SavepointGuard guarda(transacao);
    for (qint64 id : ids) {
        db::Query::exec(transacao,
                        QStringLiteral("update CONTASREC_BOLETOS set SITUACAO2 = :sit, HISTORICO = :hist "
                                       "where IDCONTAREC = :id"),
                        {{QStringLiteral("sit"), CANCELADO}, {QStringLiteral("hist"), historico},
                         {QStringLiteral("id"), id}});
        db::Query::exec(transacao, QStringLiteral("update CONTASREC set SITUACAO = 'Cancelada' where IDCONTAREC = :id"),
                        {{QStringLiteral("id"), id}});
    }
    guarda.release();
    transacao->commitRetaining();
}

// Numbers the remittance, prepares its titles, marks the slips as sent, writes the file and
// commits. The file is outside the transaction's control, so the order of steps keeps the two in
// line: database work first, then the file, then the commit.
ResultadoRemessa gerarremessa(db::Transaction *transacao, qint64 idconta, const QList<qint64> &ids, int empresa,
                              const QDateTime &agora)
{
    recusarencerrados(transacao, ids, QStringLiteral("enviados em remessa"));
    // The counter's date, the file name and the remittance all derive from agora, so a run across
    // midnight cannot mix two days.
    const QDate hoje = agora.date();
    ResultadoRemessa res;
    {
        // The daily number restarts at 1 when the stored date is not today, while the general one
        // keeps growing: 7 and 41 from yesterday become 1 and 42, and a second file today gets 2
        // and 43. The block ends the guard's scope before the commit below.
        db::SavepointGuard guarda(transacao);
        // The counters first: the account's row is held until the commit, so two workstations
        // never number two files alike.
        db::Query::exec(transacao,
                        QStringLiteral("update CONTAS set NUMREMESSA = case when NUMREMESSADATA = :hoje "
                                       "then coalesce(NUMREMESSA, 0) + 1 else 1 end, NUMREMESSADATA = :hoje, "
                                       "NUMREMESSAGERAL = coalesce(NUMREMESSAGERAL, 0) + 1 where IDCONTA = :id"),
                        {{QStringLiteral("hoje"), hoje}, {QStringLiteral("id"), idconta}});
        // Read after the update, so it holds the new numbers.
        const Conta conta = lerconta(transacao, idconta);
        res.numremessa = conta.numremessa;
        res.numremessageral = conta.numremessageral;
        boleto::Remessa r;
        r.cedente = conta.cedente;
        // Also stores the full slip numbers, in this same savepoint.
        r.titulos = carregaboletos(transacao, conta, ids, empresa);
        // The general number goes inside the file; the daily one is used for its name.
        r.numero = conta.numremessageral;
        r.data = agora;
        for (qint64 id : ids)
            db::Query::exec(transacao, QStringLiteral("update CONTASREC_BOLETOS set SITUACAO2 = :sit where IDCONTAREC = :id"),
                            {{QStringLiteral("sit"), REMESSA}, {QStringLiteral("id"), id}});
        // A file of the day already in the folder (written by hand, or before the counter's
        // date was kept) takes its number: the next free one is used and counted.
        int numero = conta.numremessa;
        QString nome = boleto::nomeArquivoRemessa(conta.cedente, hoje, numero);
        // Without a folder configured there is nothing to compare with, and the first name stands.
        while (!conta.dirremessa.isEmpty() && QFileInfo::exists(QDir(conta.dirremessa).filePath(nome)))
            nome = boleto::nomeArquivoRemessa(conta.cedente, hoje, ++numero);
        // If 3 is taken and 4 is free, 4 is stored, so the next file of the day starts from 5. The
        // general counter is not touched.
        if (numero != conta.numremessa) {
            db::Query::exec(transacao, QStringLiteral("update CONTAS set NUMREMESSA = :n where IDCONTA = :id"),
                            {{QStringLiteral("n"), numero}, {QStringLiteral("id"), idconta}});
            res.numremessa = numero;
        }
        // Comes after the database steps, so an error in any of them leaves no file behind.
        res.arquivo = boleto::gravarRemessa(r, conta.dirremessa, nome);
        guarda.release();
    }
    // If the commit fails, the counters and the sent marks are not saved. The file is removed so
    // that nobody sends a remittance the database does not know, and the error goes on to the
    // caller.
    try {
        transacao->commitRetaining();
    } catch (...) {
        QFile::remove(res.arquivo);
        throw;
    }
    return res;
}

// Finds the open receivable behind each returned key and changes nothing. The result follows the
// order of the titles. Keys with no open receivable on this account are passed over silently, and
// keys that fit several are reported in ambiguas rather than guessed at.
Conferencia conferirretorno(db::Transaction *transacao, qint64 idconta, const QList<TituloConferido> &titulos)
{
    Conferencia c;
    QSet<qint64> vistos;
    db::Query q(transacao->database(), transacao);
    // One query serves all the titles with new parameters. The species test uses exists, not a
    // join, so that several matching GRUPOFIN rows do not multiply the result.
    q.setSQL(QStringLiteral(
        "select R.IDCONTAREC, R.CLIENTE, R.DATAVENCTO, R.VALOR, B.NOSSONUMCOMPLETO, B.NOSSONUMERO, B.DATAPAGTO "
        "from CONTASREC R join CONTASREC_BOLETOS B on B.IDCONTAREC = R.IDCONTAREC "
        "where R.SITUACAO = 'a Receber' and R.BLT_CONTA = :conta and B.NOSSONUMCOMPLETO = :chave "
        "and exists (select 1 from GRUPOFIN G where G.TIPO = 'ES' and G.DESCRICAO = R.ESPECIE "
        "and G.EMPRESA = R.EMPRESA and G.TIPO2 = :tipo2) order by R.IDCONTAREC"));
    for (const TituloConferido &t : titulos) {
        if (t.chave.isEmpty())
            continue;
        q.close();
        q.setParam(QStringLiteral("conta"), idconta);
        q.setParam(QStringLiteral("chave"), t.chave);
        q.setParam(QStringLiteral("tipo2"), kBoletoPrazo);
        q.open();
        // Counts distinct receivables, not rows: two slip rows of one receivable with the same key
        // are still a single match.
        QSet<qint64> achados;
        for (q.first(); !q.eof(); q.next())
            achados.insert(q.asInteger(QStringLiteral("IDCONTAREC")));
        if (achados.size() > 1) {
            // A key repeated in the file is listed once.
            if (!c.ambiguas.contains(t.chave))
                c.ambiguas << t.chave;
            continue;
        }
        if (achados.isEmpty())
            continue;
        // The counting loop left the query at its end, so it goes back to the first row before
        // reading.
        q.first();
        const qint64 id = q.asInteger(QStringLiteral("IDCONTAREC"));
        // A receivable already taken through an earlier title is not added again, which keeps its
        // value out of the total twice; the fee of the first title is the one kept.
        if (vistos.contains(id))
            continue;
        vistos.insert(id);
        BoletoRetorno b;
        b.idcontarec = id;
        b.cliente = q.asString(QStringLiteral("CLIENTE"));
        b.nossonumcompleto = q.asString(QStringLiteral("NOSSONUMCOMPLETO"));
        b.nossonumero = q.asInteger(QStringLiteral("NOSSONUMERO"));
        b.vencimento = q.asDate(QStringLiteral("DATAVENCTO"));
        b.datapagto = q.asDate(QStringLiteral("DATAPAGTO"));
        b.valor = q.asFloat(QStringLiteral("VALOR"));
        b.taxa = t.taxa;
        c.boletos << b;
    }
    return c;
}

// Books the fee and settles the matched receivables under one savepoint and one commit, so an
// error in any step keeps the lot from being committed. Returns the number actually settled, which
// can be lower than the number of ids.
int faturarretorno(db::Transaction *transacao, qint64 idconta, const QList<qint64> &ids, const QDate &data,
                   double taxas, int empresa, const QString &usuario)
{
    db::SavepointGuard guarda(transacao);
    // A fee that rounds to zero creates neither a payable nor a movement.
    if (arredondarvalor(taxas) != 0) {
        const QVariant plano = db::Query::scalar(
            transacao, QStringLiteral("select PLANODECONTA_TARIFABOLETO from CONFIG where EMPRESA = :pempresa"),
            {{QStringLiteral("pempresa"), empresa}});
        // With no plan configured the group stays empty, and the insert below stores it as null
        // instead of an empty text.
        const QString grupo = plano.isValid()
                                  ? db::Query::scalar(transacao,
                                                      QStringLiteral("select DESCRICAO from PLANODECONTA "
                                                                     "where IDPLANOCONTA = :id"),
                                                      {{QStringLiteral("id"), plano}})
                                        .toString()
                                  : QString();
        const double valor = arredondarvalor(taxas);
        // The fee is entered as a payable already paid: the same date serves for entry, due date
        // and payment, and VALOR equals VALORPAG. The returned key links the movement to it.
        const qint64 idpag =
            db::Query::scalar(
                transacao,
                QStringLiteral("insert into CONTASPAG (IDCONTAPAG, NOMECONTA, DATACAD, DATAVENCTO, DATAPAG, PARCELA, "
                               "SITUACAO, ANEXOS, EMPRESA, VALOR, VALORPAG, VALORDESCJUR, IDPLANOCONTA, GRUPO) "
                               "values (gen_id(GEN_CONTASPAG_ID, 1), 'Tarifa de Boleto', :data, :data, :data, 'XX/XX', "
                               "'Paga', 'Não', :pempresa, :valor, :valor, 0, :plano, :grupo) returning IDCONTAPAG"),
                {{QStringLiteral("data"), data},
                 {QStringLiteral("pempresa"), empresa},
                 {QStringLiteral("valor"), valor},
                 {QStringLiteral("plano"), plano},
                 {QStringLiteral("grupo"), grupo.isEmpty() ? QVariant() : QVariant(grupo)}})
                .toLongLong();
        MovConta m;
        m.idconta = idconta;
        m.data = data;
        m.descricao = QStringLiteral("Tarifa de Boleto");
        m.grupo = grupo;
        m.idplanoconta = plano;
        // Negative because the money leaves the account: a fee of 6.00 is booked as -6.00, beside
        // the positive receipts below.
        m.valor = -valor;
        m.idcontapag = idpag;
        m.usuario = usuario;
        m.flag1 = true;
        m.associada = true;
        lancarmovimento(transacao, m);
    }
    int feitos = 0;
    for (qint64 id : ids) {
        const BoletosLinha l = boletosLer(transacao, id);
        // The receivable is updated before its slip, the reverse of liquidarboletos. There a miss
        // aborts; here it only skips the id, so the slip must still be untouched at that point. A
        // repeated id is skipped in the same way.
        const qint64 n = db::Query::exec(
            transacao,
            QStringLiteral("update CONTASREC set SITUACAO = 'Recebida', VALORDESCJUR = 0, VALORPAG = VALOR, "
                           "DATAPAG = :data where IDCONTAREC = :id and SITUACAO = 'a Receber'"),
            {{QStringLiteral("data"), data}, {QStringLiteral("id"), id}});
        if (n != 1)
            continue; // received meanwhile: settled once
        db::Query::exec(transacao,
                        QStringLiteral("update CONTASREC_BOLETOS set SITUACAO2 = :sit, DATAPAGTO = :data, "
                                       "HISTORICO = :hist where IDCONTAREC = :id"),
                        {{QStringLiteral("sit"), LIQUIDADO},
                         {QStringLiteral("data"), data},
                         {QStringLiteral("hist"), QStringLiteral(" Liquidado em ") + data.toString(QStringLiteral("dd/MM/yy"))},
                         {QStringLiteral("id"), id}});
        MovConta m;
        m.idconta = idconta;
        m.data = data;
        // The fixed text marks the entry as coming from a return; the account's name follows after
        // " - " when there is one.
        m.descricao = QStringLiteral("Recebimento Boleto");
        if (!l.nomeconta.isEmpty())
            m.descricao += QStringLiteral(" - ") + l.nomeconta;
        m.grupo = l.grupo;
        m.valor = l.valor;
        m.idcontarec = l.idcontarec;
        m.idvenda = l.idvenda;
        m.idos = l.idos;
        m.cliforne = l.cliente;
        m.formapagto = l.especie;
        m.usuario = usuario;
        m.associada = true;
        lancarmovimento(transacao, m);
        ++feitos;
    }
    // Releasing and committing once, after the loop, is what ties the fee to the receipts.
    guarda.release();
    transacao->commitRetaining();
    return feitos;
}

} // namespace boletos
