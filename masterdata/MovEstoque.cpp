/*
 * Turns a Movimento into PRODMOV and IPRODMOV rows and takes such rows out again, by source
 * document or by single movement. Writing runs link names through a whitelist, draws a number,
 * inserts the items with direct SQL and then appends the header through the shared
 * DM->ProdMovQuery. Items and header are tied by that number plus the company, so both must carry
 * the same pair. Each writing or deleting routine holds a savepoint that it releases as its last
 * database step, and an exception before that leaves it unreleased. Nothing here commits.
 */
#include "MovEstoque.h"

#include "DM.h"
#include "Numeracao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace estoque {

namespace {

const QStringList &movestoqueVinculos()
{
    static const QStringList v = {QStringLiteral("IDVENDA"), QStringLiteral("IDCOMPRA"), QStringLiteral("IDTROCA"),
                                  QStringLiteral("IDOS"), QStringLiteral("IDPRODUCAO")};
    return v;
}

// Link columns are named by the code; a name outside the five is a fault of the caller.
QString movestoqueVinculo(const QString &coluna)
{
    const QString c = coluna.trimmed().toUpper();
    // Column names cannot be bound as parameters and are pasted into SQL text by the callers, so
    // only names on the list may get through. " idvenda " passes as IDVENDA; an empty name throws,
    // which is why an optional link is tested for emptiness before coming here.
    if (!movestoqueVinculos().contains(c))
        throw db::DbError(QStringLiteral("Movimentação de estoque: vínculo inválido \"%1\".").arg(coluna));
    return c;
}

// Points a dataset at the transaction for the scope, then back.
class MovEstoqueTroca {
public:
    MovEstoqueTroca(db::Query *q, db::Transaction *tra)
        : m_q(q), m_antes(q->transaction())
    {
        if (m_antes != tra)
            m_q->setTransaction(tra);
    }
    ~MovEstoqueTroca()
    {
        // Runs on exceptions too, so the shared dataset does not stay tied to the caller's
        // transaction. When both were the same from the start, nothing is switched in either
        // direction.
        if (m_q->transaction() != m_antes)
            m_q->setTransaction(m_antes);
    }

private:
    db::Query *m_q;
    db::Transaction *m_antes;
};

} // namespace

QString proximocodigo(db::Transaction *tra, int empresa)
{
    return proximonumero(tra, Numeracao(QStringLiteral("PRODMOV"), QStringLiteral("CODIGO"), 6), empresa);
}

qint64 gravarmovimento(db::Transaction *tra, const Movimento &m)
{
    QStringList vinculos;
    // Link names are checked before the savepoint and the numbering, so a bad name fails with
    // nothing written.
    if (!m.vinculo.isEmpty())
        vinculos << movestoqueVinculo(m.vinculo);
    QStringList zerados;
    for (const QString &z : m.zerados)
        zerados << movestoqueVinculo(z);

    db::Dataset *cab = DM->ProdMovQuery;
    // The dataset is shared with the rest of the program, and the append below would disturb a
    // record someone is still editing. Refusing here comes before a number is drawn.
    if (cab->editing())
        throw db::DbError(QStringLiteral("Há uma movimentação de estoque em edição: grave-a ou cancele-a antes."));

    db::SavepointGuard guarda(tra);
    const QString codigo = proximocodigo(tra, m.empresa);

    // items first: the header is positioned in the dataset only once everything is written
    QString colunas = QStringLiteral("IDIPRODMOV, CODIGOMOVIMENTO, NPROD, DESCRICAO, QTDEENT, VALOR, VALORTOTAL, "
                                     "EMPRESA, TIPO, STATUS");
    QString valores = QStringLiteral("gen_id(GEN_IPRODMOV_ID, 1), :codigo, :nprod, :descricao, :qtde, :valor, "
                                     ":valortotal, :empresa, :tipo, :status");
    // Placeholders are added in step with the columns. With vinculo IDTROCA and IDVENDA in
    // zerados, the columns end in "STATUS, IDTROCA, IDVENDA" and the values in ":status,
    // :idvinculo, 0". A column must not be in both vinculo and zerados, or the insert would name
    // it twice.
    for (const QString &v : vinculos) {
        colunas += QStringLiteral(", ") + v;
        valores += QStringLiteral(", :idvinculo");
    }
    for (const QString &z : zerados) {
        colunas += QStringLiteral(", ") + z;
        valores += QStringLiteral(", 0");
    }
    db::Query item(tra->database(), tra);
    item.setSQL(QStringLiteral("insert into IPRODMOV (%1) values (%2)").arg(colunas, valores));
    db::Query semestoque(tra->database(), tra);
    semestoque.setSQL(QStringLiteral("select count(*) from PRODUTOS where NPROD = :nprod and EMPRESA = :empresa "
                                     "and CONTROLAESTOQUE = :nao"));
    for (const Item &i : m.itens) {
        item.setParam(QStringLiteral("codigo"), codigo);
        item.setParam(QStringLiteral("nprod"), i.nprod);
        item.setParam(QStringLiteral("descricao"), i.descricao);
        item.setParam(QStringLiteral("qtde"), i.qtde);
        item.setParam(QStringLiteral("valor"), i.valor);
        item.setParam(QStringLiteral("valortotal"), i.valortotal);
        item.setParam(QStringLiteral("empresa"), m.empresa);
        item.setParam(QStringLiteral("tipo"), i.tipo.isEmpty() ? m.tipo : i.tipo);
        semestoque.setParam(QStringLiteral("nprod"), i.nprod);
        semestoque.setParam(QStringLiteral("empresa"), m.empresa);
        semestoque.setParam(QStringLiteral("nao"), QStringLiteral("Não"));
        semestoque.open();
        // The query counts only products marked "Não", so a count of 1 gives STATUS 1. An NPROD
        // with no product row in the company counts 0 and gets STATUS 2, like a stock-controlled
        // one.
        item.setParam(QStringLiteral("status"), semestoque.valueAt(0, 0).toLongLong() > 0 ? 1 : 2);
        semestoque.close();
        // The :idvinculo placeholder exists in the SQL only when a link was given.
        if (!vinculos.isEmpty())
            item.setParam(QStringLiteral("idvinculo"), m.idvinculo);
        item.execSQL();
    }

    // Declared after the savepoint guard, so it is destroyed first: the dataset gets its former
    // transaction back before the guard ends.
    MovEstoqueTroca troca(cab, tra);
    if (!cab->active()) {
        // An append needs an open dataset. One that is already open keeps its own SQL and rows.
        cab->setSQL(QStringLiteral("select * from PRODMOV where IDPRODMOV = 0"));
        cab->open();
    }
    cab->append();
    try {
        cab->setValue(QStringLiteral("CODIGO"), codigo);
        cab->setValue(QStringLiteral("TIPO"), m.tipo);
        cab->setValue(QStringLiteral("HISTORICO"), m.historico);
        cab->setValue(QStringLiteral("DATA"), m.data);
        // The references point into m, which outlives this block, so no values are copied.
        const struct {
            const char *coluna;
            const QVariant &valor;
        } opcionais[] = {{"NUMEROPEDIDO", m.numeropedido}, {"RESPONSAVEL", m.responsavel},
                         {"QTDEITENS", m.qtdeitens}, {"TOTALITENS", m.totalitens}};
        // The test is for validity, not for zero: a qtdeitens of 0 is written as 0, while one
        // never assigned leaves its column out.
        for (const auto &o : opcionais)
            if (o.valor.isValid())
                cab->setValue(QString::fromLatin1(o.coluna), o.valor);
        cab->setValue(QStringLiteral("STATUS"), CONCLUIDO);
        cab->setValue(QStringLiteral("EMPRESA"), m.empresa);
        for (const QString &v : vinculos)
            cab->setValue(v, m.idvinculo);
        for (const QString &z : zerados)
            cab->setValue(z, 0);
        cab->post();
    } catch (...) {
        // A failed post can leave the dataset in edit state, and the check at the top would then
        // refuse every later movement. The original exception goes on to the caller.
        if (cab->editing())
            cab->cancel();
        throw;
    }
    guarda.release();
    // The key is read while the dataset still uses the caller's transaction; the switch back
    // happens after the return value is formed.
    return cab->asInteger(QStringLiteral("IDPRODMOV"));
}

int estornarmovimento(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa)
{
    const QString v = movestoqueVinculo(vinculo);
    const QVariantMap p = {{QStringLiteral("id"), id}, {QStringLiteral("empresa"), empresa}};
    db::SavepointGuard guarda(tra);
    // Serial numbers are found through the PRODMOV headers, so they must go before the headers do.
    // Reversals by other links leave PRODUTOSSERIAL untouched.
    if (v == QLatin1String("IDCOMPRA"))
        db::Query::exec(tra,
                        QStringLiteral("delete from PRODUTOSSERIAL where IDPRODMOV in (select IDPRODMOV from PRODMOV "
                                       "where IDCOMPRA = :id and EMPRESA = :empresa)"),
                        p);
    db::Query::exec(tra, QStringLiteral("delete from IPRODMOV where %1 = :id and EMPRESA = :empresa").arg(v), p);
    const int n = int(db::Query::exec(tra, QStringLiteral("delete from PRODMOV where %1 = :id and EMPRESA = :empresa").arg(v), p));
    guarda.release();
    return n;
}

void excluirmovimento(db::Transaction *tra, qint64 idprodmov)
{
    db::Query cab(tra->database(), tra);
    cab.setSQL(QStringLiteral("select CODIGO, EMPRESA, TIPO from PRODMOV where IDPRODMOV = :id"));
    cab.setParam(QStringLiteral("id"), idprodmov);
    cab.open();
    // An unknown key is not an error: nothing is deleted.
    if (cab.isEmpty())
        return;
    // The values are copied out before the query closes, because the deletions below still need
    // them.
    const QVariantMap p = {{QStringLiteral("codigo"), cab.value(QStringLiteral("CODIGO"))},
                           {QStringLiteral("empresa"), cab.value(QStringLiteral("EMPRESA"))},
                           {QStringLiteral("id"), idprodmov}};
    const QString tipo = cab.asString(QStringLiteral("TIPO"));
    cab.close();
    db::SavepointGuard guarda(tra);
    // The company is part of the condition because numbering is per company: "000001" can exist in
    // several.
    db::Query::exec(tra, QStringLiteral("delete from IPRODMOV where CODIGOMOVIMENTO = :codigo and EMPRESA = :empresa"), p);
    // Any other TIPO, such as an exchange, leaves the serial numbers as they are.
    if (tipo == ENTRADA)
        db::Query::exec(tra, QStringLiteral("delete from PRODUTOSSERIAL where IDPRODMOV = :id and EMPRESA = :empresa"), p);
    else if (tipo == SAIDA)
        db::Query::exec(tra,
                        QStringLiteral("update PRODUTOSSERIAL set STATUS = :disp, CODIGOMOVIMENTOSAIDA = null, "
                                       "NUMEROPEDIDOV = null, IDPRODMOV = null where IDPRODMOV = :id and EMPRESA = :empresa"),
                        {{QStringLiteral("id"), idprodmov}, {QStringLiteral("empresa"), p.value(QStringLiteral("empresa"))},
                         {QStringLiteral("disp"), QStringLiteral("Disponível")}});
    db::Query::exec(tra, QStringLiteral("delete from PRODMOV where IDPRODMOV = :id"), {{QStringLiteral("id"), idprodmov}});
    guarda.release();
}

int excluirmovimentos(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa)
{
    db::Query m(tra->database(), tra);
    m.setSQL(QStringLiteral("select IDPRODMOV from PRODMOV where %1 = :id and EMPRESA = :empresa order by IDPRODMOV")
                 .arg(movestoqueVinculo(vinculo)));
    m.setParam(QStringLiteral("id"), id);
    m.setParam(QStringLiteral("empresa"), empresa);
    m.open();
    // The keys are collected and the cursor closed before deleting, so the loop does not read from
    // rows it is removing.
    QList<qint64> movimentos;
    for (m.first(); !m.eof(); m.next())
        movimentos << m.asInteger(QStringLiteral("IDPRODMOV"));
    m.close();
    // Each excluirmovimento call has its own savepoint inside this one. If the third of three
    // movements fails, this outer one also takes back the first two.
    db::SavepointGuard guarda(tra);
    for (qint64 mov : movimentos)
        excluirmovimento(tra, mov);
    guarda.release();
    return int(movimentos.size());
}

} // namespace estoque
