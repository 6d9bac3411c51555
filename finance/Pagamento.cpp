/*
 * Pays, reverses, copies and generates bills in CONTASPAG. Paying updates the bill and books the
 * outgoing money through lancarmovimento; estornarpaga finds that booking again by the IDCONTAPAG
 * it left in ICONTAS. The other writers make new rows: instalments from a bill, a monthly template
 * from a bill, and a month's bills from the templates. Writes happen between opening a savepoint
 * and releasing it as the last step, so an exception leaves before the release; committing is left
 * to the caller.
 */
#include "Pagamento.h"

#include <QVariantMap>

#include "MovConta.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// Besides null, a key of 0 counts as no link, so the movement stores NULL instead of pointing at a
// record 0.
QVariant pagamentoLink(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.toLongLong() != 0 ? v : QVariant();
}

QVariant pagamentoTexto(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

void pagarconta(db::Transaction *tr, const Pagamento &p)
{
    db::SavepointGuard guarda(tr);
    db::Query conta(tr->database(), tr);
    // In Firebird, with lock holds the row until the transaction ends, so two payments of the same
    // bill cannot both find it still open.
    conta.setSQL(QStringLiteral("select * from CONTASPAG where IDCONTAPAG = :id with lock"));
    conta.setParam(QStringLiteral("id"), p.idcontapag);
    conta.open();
    if (conta.isEmpty())
        throw ErroRecebimento(QStringLiteral("Registro não localizado!"));
    if (conta.asString(QStringLiteral("SITUACAO")) != contaspag::APAGAR)
        throw ErroRecebimento(QStringLiteral("A conta não está \"a Pagar\" (situação atual: \"%1\").")
                                  .arg(conta.asString(QStringLiteral("SITUACAO"))));
    const double pago = arredondarvalor(p.valorpago);
    const double valor = arredondarvalor(conta.asFloat(QStringLiteral("VALOR")));
    // VALORDESCJUR keeps the sign of the difference: a bill of 100.00 paid with 98.50 gets -1.50,
    // a discount, and paid with 103.00 it gets 3.00, a surcharge. The movement below is booked
    // with the amount paid, so -98.50 or -103.00.
    db::Query::exec(tr,
                    QStringLiteral("update CONTASPAG set DATAPAG = :data, VALORPAG = :pago, VALORDESCJUR = :dif, "
                                   "SITUACAO = :sit, OBSFATURAMENTO = :obs where IDCONTAPAG = :id"),
                    {{QStringLiteral("data"), p.data},
                     {QStringLiteral("pago"), pago},
                     {QStringLiteral("dif"), arredondarvalor(pago - valor)},
                     {QStringLiteral("sit"), contaspag::PAGA},
                     {QStringLiteral("obs"), pagamentoTexto(p.anotacoes.left(200))},
                     {QStringLiteral("id"), p.idcontapag}});
    MovConta m;
    m.idconta = p.idconta;
    m.data = p.data;
    m.descricao = conta.asString(QStringLiteral("NOMECONTA"));
    m.grupo = conta.asString(QStringLiteral("GRUPO"));
    m.idplanoconta = pagamentoLink(conta.value(QStringLiteral("IDPLANOCONTA")));
    m.valor = -pago;
    m.idcontapag = p.idcontapag;
    // Texts are cut before the insert because Firebird rejects a string longer than its column
    // instead of shortening it.
    m.cliforne = conta.asString(QStringLiteral("FORNECEDOR")).left(150);
    m.formapagto = conta.asString(QStringLiteral("ESPECIE")).left(50);
    m.obsfaturamento = p.anotacoes.left(200);
    m.usuario = p.usuario;
    m.idcompra = pagamentoLink(conta.value(QStringLiteral("IDCOMPRA")));
    m.associada = true;
    lancarmovimento(tr, m);
    guarda.release();
}

void estornarpaga(db::Transaction *tr, qint64 id)
{
    db::SavepointGuard guarda(tr);
    db::Query mov(tr->database(), tr);
    mov.setSQL(QStringLiteral("select first 1 IDICONTA, DESCRICAO from ICONTAS where IDCONTAPAG = :id "
                              "order by IDICONTA"));
    mov.setParam(QStringLiteral("id"), id);
    mov.open();
    // The row stays as a trace but leaves the balance, because a NULL VALOR adds nothing to a sum.
    // Clearing IDCONTAPAG keeps a later reversal, after the bill is paid again, from picking this
    // old row. With no movement found, only the bill is reset.
    if (!mov.isEmpty())
        db::Query::exec(tr,
                        QStringLiteral("update ICONTAS set DESCRICAO = :desc, VALOR = null, IDCONTAPAG = null "
                                       "where IDICONTA = :id"),
                        {{QStringLiteral("desc"),
                          (QStringLiteral("[ESTORNO] ") + mov.asString(QStringLiteral("DESCRICAO"))).left(150)},
                         {QStringLiteral("id"), mov.value(QStringLiteral("IDICONTA"))}});
    db::Query::exec(tr,
                    QStringLiteral("update CONTASPAG set OBSFATURAMENTO = null, VALORPAG = null, VALORDESCJUR = null, "
                                   "DATAPAG = null, SITUACAO = :sit where IDCONTAPAG = :id"),
                    {{QStringLiteral("sit"), contaspag::APAGAR}, {QStringLiteral("id"), id}});
    guarda.release();
}

// Copy i counts from the source date, not from the copy before it, so a short month does not shift
// the later ones: 31 January 2027 gives 28 February for i = 1 and 31 March for i = 2.
QDate vencimentocopia(const QDate &origem, int i, bool mensal, int dias)
{
    if (!origem.isValid())
        return {};
    // addMonths keeps the day, or takes the month's last day when the day does not exist
    return mensal ? origem.addMonths(i) : origem.addDays(qint64(i) * dias);
}

QList<qint64> duplicarconta(db::Transaction *tr, const Copias &c, qint64 id, int inicial, int total, bool mensal,
                            int dias)
{
    db::SavepointGuard guarda(tr);
    db::Query fonte(tr->database(), tr);
    fonte.setSQL(QStringLiteral("select * from %1 where %2 = :id").arg(c.tabela, c.chave));
    fonte.setParam(QStringLiteral("id"), id);
    fonte.open();
    if (fonte.isEmpty())
        throw ErroRecebimento(QStringLiteral("Registro não localizado!"));
    // Each column name doubles as the name of its parameter, so the keys put in p below have to
    // match this list. A column may stand in just one of the lists, or the insert would name it
    // twice.
    QStringList colunas{c.chave, QStringLiteral("PARCELA"), QStringLiteral("SITUACAO"), QStringLiteral("DATACAD"),
                        QStringLiteral("DATAVENCTO")};
    colunas << c.copiados << c.fixos.keys();
    QStringList valores;
    for (const QString &coluna : colunas)
        valores << QLatin1Char(':') + coluna;
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(c.tabela, colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
    // With inicial = 2 and total = 3, final is 4: the copies are labelled 02/04, 03/04 and 04/04,
    // while i runs from 1 to 3 and sets them one to three intervals after the source's due date. A
    // total of 0 inserts nothing and returns an empty list.
    const int final = inicial + total - 1;
    QList<qint64> novos;
    const QDate vencto = fonte.asDate(QStringLiteral("DATAVENCTO"));
    int i = 1;
    for (int k = inicial; k <= final; ++k, ++i) {
        // The key is drawn before the insert so that it can go both into the row and into the
        // result. Firebird generators ignore rollback, so a failed run leaves gaps in the numbers.
        const qint64 novo =
            db::Query::scalar(tr, QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(c.gerador)).toLongLong();
        const QDate d = vencimentocopia(vencto, i, mensal, dias);
        QVariantMap p = c.fixos;
        p.insert(c.chave, novo);
        p.insert(QStringLiteral("PARCELA"),
                 QStringLiteral("%1/%2").arg(k, 2, 10, QLatin1Char('0')).arg(final, 2, 10, QLatin1Char('0')));
        p.insert(QStringLiteral("SITUACAO"), c.situacao);
        p.insert(QStringLiteral("DATACAD"), QDate::currentDate());
        p.insert(QStringLiteral("DATAVENCTO"), d.isValid() ? QVariant(d) : QVariant());
        for (const QString &coluna : c.copiados)
            p.insert(coluna, fonte.value(coluna));
        db::Query::exec(tr, insert, p);
        novos << novo;
    }
    guarda.release();
    return novos;
}

QList<qint64> duplicarpagar(db::Transaction *tr, qint64 id, int inicial, int total, bool mensal, int dias)
{
    // DATAPAG, VALORPAG and VALORDESCJUR are not in the copied list, so a copy of a paid bill does
    // not take over its payment data.
    const Copias c{QStringLiteral("CONTASPAG"),
                   QStringLiteral("IDCONTAPAG"),
                   QStringLiteral("GEN_CONTASPAG_ID"),
                   contaspag::APAGAR,
                   {QStringLiteral("NOMECONTA"), QStringLiteral("NDOC"), QStringLiteral("VALOR"), QStringLiteral("IDFORNE"),
                    QStringLiteral("FORNECEDOR"), QStringLiteral("GRUPO"), QStringLiteral("TIPODOC"),
                    QStringLiteral("EMPRESA"), QStringLiteral("CENTROCUSTO"), QStringLiteral("ESPECIE"),
                    QStringLiteral("IDPLANOCONTA"), QStringLiteral("FORNEORFUNC")},
                   {{QStringLiteral("ANEXOS"), QStringLiteral("Não")}}};
    return duplicarconta(tr, c, id, inicial, total, mensal, dias);
}

QDate vencimentofixa(int dia, const QDate &hoje)
{
    if (dia < 1 || !hoje.isValid())
        return {};
    // A day past the end of the month falls on its last day: 31 in April gives the 30th. A value
    // such as 40 is pulled back too, so lancarcontasfixas rejects days above 31 itself.
    return QDate(hoje.year(), hoje.month(), std::min(dia, hoje.daysInMonth()));
}

int fixasjalancadas(db::Transaction *tr, int empresa, const QDate &hoje)
{
    const QDate inicio(hoje.year(), hoje.month(), 1);
    // Counts templates that have a bill due this month, not the bills. A bill is recognised by
    // PARCELA 'XX/XX' with the same name and value, so changing either makes its template count as
    // not posted. The test "is not distinct from" treats two NULLs as equal, which = would not.
    return int(db::Query::scalar(
                   tr,
                   QStringLiteral("select count(*) from CONTASPAGFIXA F where F.EMPRESA = :e and exists (select 1 "
                                  "from CONTASPAG P where P.EMPRESA = F.EMPRESA and P.PARCELA = 'XX/XX' and "
                                  "P.NOMECONTA is not distinct from F.NOMECONTA and P.VALOR is not distinct from "
                                  "F.VALOR and P.DATAVENCTO between :inicio and :fim)"),
                   {{QStringLiteral("e"), empresa},
                    {QStringLiteral("inicio"), inicio},
                    {QStringLiteral("fim"), inicio.addDays(hoje.daysInMonth() - 1)}})
                   .toLongLong());
}

// Inserts one bill per template on every call; fixasjalancadas is the separate check for a month
// already posted.
int lancarcontasfixas(db::Transaction *tr, int empresa, const QDate &hoje)
{
    db::SavepointGuard guarda(tr);
    db::Query fixas(tr->database(), tr);
    fixas.setSQL(QStringLiteral("select * from CONTASPAGFIXA where EMPRESA = :e order by DIAVENCTO"));
    fixas.setParam(QStringLiteral("e"), empresa);
    fixas.open();
    int n = 0;
    for (fixas.first(); !fixas.eof(); fixas.next()) {
        bool ok = false;
        const int dia = fixas.asString(QStringLiteral("DIAVENCTO")).trimmed().toInt(&ok);
        const QDate vencto = ok ? vencimentofixa(dia, hoje) : QDate();
        // Text that is not a number, a day below 1 or a day above 31 ends the run with an
        // exception that names the template.
        if (!vencto.isValid() || dia > 31)
            throw ErroRecebimento(QStringLiteral("A conta fixa \"%1\" não tem um dia de vencimento válido.")
                                      .arg(fixas.asString(QStringLiteral("NOMECONTA"))));
        // The casts give a type to the parameters in the select list, which Firebird cannot infer
        // there.
        db::Query::exec(
            tr,
            QStringLiteral(
                "insert into CONTASPAG (IDCONTAPAG, NOMECONTA, DESCRICAO, NDOC, VALOR, FORNEORFUNC, IDFORNE, "
                "FORNECEDOR, GRUPO, TIPODOC, EMPRESA, CENTROCUSTO, ESPECIE, IDPLANOCONTA, PARCELA, SITUACAO, DATACAD, "
                "DATAVENCTO) select gen_id(GEN_CONTASPAG_ID, 1), NOMECONTA, DESCRICAO, NDOC, VALOR, FORNEORFUNC, "
                "IDFORNE, FORNECEDOR, GRUPO, TIPODOC, EMPRESA, CENTROCUSTO, ESPECIE, IDPLANOCONTA, 'XX/XX', "
                "cast(:sit as varchar(9)), cast(:hoje as date), cast(:vencto as date) from CONTASPAGFIXA "
                "where IDCONTAPAGFIXA = :id"),
            {{QStringLiteral("sit"), contaspag::APAGAR},
             {QStringLiteral("hoje"), QDate::currentDate()},
             {QStringLiteral("vencto"), vencto},
             {QStringLiteral("id"), fixas.value(QStringLiteral("IDCONTAPAGFIXA"))}});
        ++n;
    }
    guarda.release();
    return n;
}

qint64 fixarconta(db::Transaction *tr, qint64 id)
{
    db::SavepointGuard guarda(tr);
    const qint64 novo =
        db::Query::scalar(tr, QStringLiteral("select gen_id(GEN_CONTASPAGFIXA_ID, 1) from RDB$DATABASE")).toLongLong();
    // Only the day of the due date goes into the template. It is stored as two digits, 05 for the
    // 5th, which lancarcontasfixas reads back as 5 and places in the month being posted.
    const QDate vencto = db::Query::scalar(tr, QStringLiteral("select DATAVENCTO from CONTASPAG where IDCONTAPAG = :id"),
                                           {{QStringLiteral("id"), id}})
                             .toDate();
    db::Query::exec(
        tr,
        QStringLiteral("insert into CONTASPAGFIXA (IDCONTAPAGFIXA, NOMECONTA, DESCRICAO, NDOC, VALOR, IDFORNE, "
                       "FORNECEDOR, GRUPO, IDPLANOCONTA, TIPODOC, EMPRESA, CENTROCUSTO, ESPECIE, DIAVENCTO) "
                       "select cast(:novo as integer), NOMECONTA, DESCRICAO, NDOC, VALOR, IDFORNE, FORNECEDOR, GRUPO, "
                       "IDPLANOCONTA, TIPODOC, EMPRESA, CENTROCUSTO, ESPECIE, cast(:dia as varchar(2)) from CONTASPAG "
                       "where IDCONTAPAG = :id"),
        {{QStringLiteral("novo"), novo},
         {QStringLiteral("dia"), vencto.isValid() ? QVariant(vencto.toString(QStringLiteral("dd"))) : QVariant()},
         {QStringLiteral("id"), id}});
    guarda.release();
    return novo;
}
