/*
 * Adds and removes the lines of a production order and keeps its cost fields in step by
 * differences, without summing the lines again. The product line's key, stored as ID_IPROD in
 * IPRODU2 and IPRODU3, is how retirarproduto finds what incluirproduto wrote. Whatever changes a
 * material's VLTOTAL passes the difference to producaoSomarCusto and then calls soma. These
 * functions set fields of DM->ProducaoQuery without posting it, so abrirnova or abrirexistente
 * must first have put it in insert or edit state.
 */
#include "Producao.h"

#include <QLocale>
#include <QUuid>
#include <cmath>

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"

namespace producao {

namespace {

const QString S_QTDE = QStringLiteral("QTDE");
const QString S_VLTOTAL = QStringLiteral("VLTOTAL");
const QString S_VLCUSTO = QStringLiteral("VLCUSTO");
const QString S_VLCUSTOMAT = QStringLiteral("VLCUSTOMAT");
const QString S_VLCUSTOOUT = QStringLiteral("VLCUSTOOUT");

// Quantities below this are rounding left-overs of decimal scaling.
constexpr double ZERO = 1e-9;

double producaoCusto(const QString &campo) { return DM->ProducaoQuery->asFloat(campo); }

// Adds valor, negative when a line leaves, to one cost field of the order. Results below ZERO
// become 0, which hides the dust of binary subtraction: 0.3 - 0.1 - 0.2 gives about -2.8e-17, not
// 0. VLCUSTOTOTAL is stale until soma runs.
void producaoSomarCusto(const QString &campo, double valor)
{
    double v = producaoCusto(campo) + valor;
    if (v < ZERO)
        v = 0;
    DM->ProducaoQuery->setValue(campo, v);
}

// True when there is no stored row to take from: no rows, a row still being inserted, or a key of
// 0. A line just appended by incluirproduto therefore counts as none until it is posted.
bool producaoSemChave(db::Dataset *d)
{
    return d->isEmpty() || d->state() == db::DatasetState::Insert || d->value(d->keyField()).toLongLong() == 0;
}

// Saves a pending edit before the caller moves to another row; in browse state it does nothing.
void producaoPostar(db::Dataset *d)
{
    if (d->editing())
        d->post();
}

} // namespace

// A random UUID in capitals, 36 characters with its hyphens.
QString novachave()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Product 123 gives "123-" and 36 more characters, so the same product can stand on several lines
// with different keys.
QString chavelinha(const QString &nprod)
{
    return nprod + QLatin1Char('-') + novachave();
}

// Works from the fields as they are now, so call it after the last producaoSomarCusto of an
// operation.
void soma()
{
    db::Dataset *p = DM->ProducaoQuery;
    p->setValue(QStringLiteral("VLCUSTOTOTAL"), p->asFloat(S_VLCUSTOMAT) + p->asFloat(S_VLCUSTOOUT)
                                                    + p->asFloat(QStringLiteral("VLCUSTOMAOOBRA")));
}

// A material used by several product lines comes out as one row. VLCUSTO is the highest of their
// unit costs, not an average: 2 units at 5.00 and 3 at 6.00 give QTDE 5, VLCUSTO 6.00 and VLTOTAL
// 28.00.
void carregaragrupado(db::Query *q, const QString &id)
{
    q->close();
    q->setSQL(QStringLiteral("select p.NPROD, max(p.DESCRICAO) DESCRICAO, max(p.UN) UN, sum(p.QTDE) QTDE, "
                             "max(p.VLCUSTO) VLCUSTO, sum(p.VLTOTAL) VLTOTAL from IPRODU2 p "
                             "where p.EMPRESA = :pempresa and p.TIPO = 1 and p.ID = :id "
                             "group by p.NPROD order by max(p.DESCRICAO)"));
    q->setParam(QStringLiteral("pempresa"), empresaatual());
    q->setParam(QStringLiteral("id"), id);
    q->open();
}

QString incluirproduto(const QString &nprod, const QString &descricao, const QString &un, double qtde, double lote,
                       const QList<Materia> &materias)
{
    // Both refusals stand before the first append, so an error leaves the datasets as they were.
    if (qtde <= 0)
        return QStringLiteral("Informe uma quantidade maior que zero.");
    // The batch size matters only with materials, where it is the divisor below.
    if (!materias.isEmpty() && lote <= 0)
        return QStringLiteral("O produto %1 não tem a quantidade mínima para produção informada.").arg(nprod);
    db::Dataset *linhas = DM->IProduQuery;
    db::Dataset *mat = DM->IProdu2Query;
    const int empresa = empresaatual();
    const QString idordem = DM->ProducaoQuery->asString(QStringLiteral("ID"));
    const QString idlinha = chavelinha(nprod);

    // An earlier call may have left its line unposted; it is saved before a new one is appended.
    producaoPostar(linhas);
    linhas->append();
    linhas->setValue(QStringLiteral("NPRODUCAO"), QVariant());
    linhas->setValue(QStringLiteral("NPROD"), nprod);
    linhas->setValue(QStringLiteral("DESCRICAO"), descricao);
    linhas->setValue(S_QTDE, qtde);
    linhas->setValue(QStringLiteral("UN"), un);
    // In IPRODU the column ID holds the line's own key. In IPRODU2 and IPRODU3 ID holds the
    // order's key, and the line's key goes to ID_IPROD.
    linhas->setValue(QStringLiteral("ID"), idlinha);
    if (materias.isEmpty())
        return {};

    producaoPostar(mat);
    for (const Materia &m : materias) {
        // The cost price is copied into the row, so later price changes do not touch this order. A
        // product not found, or with no price, counts as cost 0.
        const QVariant custo = db::Query::scalar(
            mat->transaction(), QStringLiteral("select PRECOCUSTO from PRODUTOS where EMPRESA = :e and NPROD = :n"),
            {{QStringLiteral("e"), empresa}, {QStringLiteral("n"), m.nprod}});
        const double vlcusto = custo.toDouble();
        // With 4 per batch, a batch of 10 and 25 units to make: 4 * 25 / 10 = 10.
        const double q = m.qtde * qtde / lote;
        mat->append();
        mat->setValue(QStringLiteral("TIPO"), 1);
        mat->setValue(QStringLiteral("NPROD"), m.nprod);
        mat->setValue(QStringLiteral("DESCRICAO"), m.descricao);
        mat->setValue(QStringLiteral("OBS"), m.obs.isEmpty() ? QVariant() : QVariant(m.obs));
        mat->setValue(QStringLiteral("UN"), m.un);
        mat->setValue(S_QTDE, q);
        mat->setValue(S_VLCUSTO, vlcusto);
        mat->setValue(S_VLTOTAL, vlcusto * q);
        mat->setValue(QStringLiteral("EMPRESA"), empresa);
        mat->setValue(QStringLiteral("ID"), idordem);
        mat->setValue(QStringLiteral("ID_IPROD"), idlinha);
        mat->post();
        // The bill keeps the quantity per batch, not the scaled one, because retirarproduto scales
        // it again for the part removed. It runs in the transaction of mat, so that both kinds of
        // row are saved or lost together.
        db::Query::exec(mat->transaction(),
                        QStringLiteral("insert into IPRODU3 (IDIPRODU3, EMPRESA, NPROD, DESCRICAO, QTDE, NPRODORIGI, "
                                       "ID, ID_IPROD) values (gen_id(GEN_IPRODU3_ID, 1), :e, :n, :d, :q, :o, :id, :l)"),
                        {{QStringLiteral("e"), empresa},
                         {QStringLiteral("n"), m.nprod},
                         {QStringLiteral("d"), m.descricao},
                         {QStringLiteral("q"), m.qtde},
                         {QStringLiteral("o"), nprod},
                         {QStringLiteral("id"), idordem},
                         {QStringLiteral("l"), idlinha}});
        producaoSomarCusto(S_VLCUSTOMAT, vlcusto * q);
    }
    soma();
    return {};
}

// Adding to a row already there reprices all of it: 2 units at 10.00 plus 3 at 12.00 become 5 at
// 12.00, total 60.00, and VLCUSTOOUT loses 20.00 and gains 60.00.
QString incluiroutro(const QString &nprod, const QString &descricao, const QString &un, double qtde,
                     double precocusto)
{
    if (qtde <= 0)
        return QStringLiteral("Informe uma quantidade maior que zero.");
    db::Dataset *d = DM->IProdu3Query;
    producaoPostar(d);
    if (!d->isEmpty() && d->locate(QStringLiteral("NPROD"), nprod)) {
        d->edit();
        const double q = d->asFloat(S_QTDE) + qtde;
        // The old total must leave the order's cost before VLTOTAL is overwritten below.
        producaoSomarCusto(S_VLCUSTOOUT, -d->asFloat(S_VLTOTAL));
        d->setValue(S_QTDE, q);
        d->setValue(S_VLCUSTO, precocusto);
        d->setValue(S_VLTOTAL, precocusto * q);
        producaoSomarCusto(S_VLCUSTOOUT, precocusto * q);
        d->post();
    } else {
        d->append();
        d->setValue(QStringLiteral("TIPO"), 2);
        d->setValue(QStringLiteral("NPROD"), nprod);
        d->setValue(QStringLiteral("DESCRICAO"), descricao);
        d->setValue(S_QTDE, qtde);
        d->setValue(QStringLiteral("UN"), un);
        d->setValue(S_VLCUSTO, precocusto);
        d->setValue(S_VLTOTAL, precocusto * qtde);
        d->post();
        producaoSomarCusto(S_VLCUSTOOUT, precocusto * qtde);
    }
    soma();
    return {};
}

// Works in the order check, scale or delete the materials, fix the costs, then touch the line
// itself. With no stored line it answers an empty text and changes nothing.
QString retirarproduto(double qtde)
{
    db::Dataset *linhas = DM->IProduQuery;
    db::Dataset *mat = DM->IProdu2Query;
    if (producaoSemChave(linhas))
        return {};
    if (qtde <= 0)
        return QStringLiteral("Informe uma quantidade maior que zero.");
    producaoPostar(linhas);
    producaoPostar(mat);
    const int empresa = empresaatual();
    const QString idordem = DM->ProducaoQuery->asString(QStringLiteral("ID"));
    const QString idlinha = linhas->asString(QStringLiteral("ID"));
    const QString nprod = linhas->asString(QStringLiteral("NPROD"));
    const double atual = linhas->asFloat(S_QTDE);
    // The tolerance makes a request that differs from the line only by rounding count as all of
    // it. Asking for 12 of a line of 10 also takes the whole line, with qtde cut to 10.
    const bool tudo = qtde >= atual - ZERO;
    if (tudo)
        qtde = atual;

    // The quantities per batch are those saved with the line, but the batch size is read from the
    // product as it is now. The key of the line keeps out the bills of other lines of the same
    // product.
    db::Query bom(DM->Database, mat->transaction());
    bom.setSQL(QStringLiteral("select i.NPROD, i.QTDE, (select o.QTDEPRODUCAO from PRODUTOS o where o.EMPRESA = "
                              "i.EMPRESA and o.NPROD = i.NPRODORIGI) QTDEPRODUCAO from IPRODU3 i "
                              "where i.EMPRESA = :e and i.NPRODORIGI = :n and i.ID = :id and i.ID_IPROD = :l "
                              "and exists (select 1 from PRODUTOS m where m.EMPRESA = i.EMPRESA and m.NPROD = i.NPROD)"));
    bom.setParam(QStringLiteral("e"), empresa);
    bom.setParam(QStringLiteral("n"), nprod);
    bom.setParam(QStringLiteral("id"), idordem);
    bom.setParam(QStringLiteral("l"), idlinha);
    bom.open();
    // Loads every row, since the loops below count the rows and read them by index.
    bom.fetchAll();
    // Tests every divisor before any material is changed, so a refusal cannot leave the line half
    // reduced. A null batch size reads as 0 and is refused too. Removing the whole line divides by
    // nothing and skips the test.
    if (!tudo) {
        for (int r = 0; r < bom.recordCount(); ++r)
            if (bom.valueAt(r, QStringLiteral("QTDEPRODUCAO")).toDouble() <= 0)
                return QStringLiteral("O produto %1 não tem a quantidade mínima para produção informada; "
                                      "retire a linha inteira ou corrija o cadastro do produto.")
                    .arg(nprod);
    }

    // Keeps bound views from following each locate. From here to enableControls there is no early
    // return.
    mat->disableControls();
    for (int r = 0; r < bom.recordCount(); ++r) {
        const QString material = bom.valueAt(r, QStringLiteral("NPROD")).toString();
        // The material alone is not enough: another product line of the order may use it as well.
        if (!mat->locate(QStringList{QStringLiteral("NPROD"), QStringLiteral("ID_IPROD")}, {material, idlinha}))
            continue;
        const double velho = mat->asFloat(S_VLTOTAL);
        double q = 0;
        // A row of 8, removing 5 units with 4 per batch of 10: 8 - 5 / 10 * 4 = 6. When the whole
        // line goes, q stays 0 and the row is removed below.
        if (!tudo)
            q = mat->asFloat(S_QTDE)
                - qtde / bom.valueAt(r, QStringLiteral("QTDEPRODUCAO")).toDouble()
                      * bom.valueAt(r, S_QTDE).toDouble();
        if (q <= ZERO) {
            producaoSomarCusto(S_VLCUSTOMAT, -velho);
            mat->remove();
        } else {
            mat->edit();
            mat->setValue(S_QTDE, q);
            mat->setValue(S_VLTOTAL, mat->asFloat(S_VLCUSTO) * q);
            producaoSomarCusto(S_VLCUSTOMAT, mat->asFloat(S_VLTOTAL) - velho);
            mat->post();
        }
    }
    if (tudo) {
        // the whole line goes: so do its raw materials, even those no longer in the bill
        while (mat->locate(QStringLiteral("ID_IPROD"), idlinha)) {
            // The total is read before remove, which takes the dataset off this row. Each pass
            // deletes the row it found, so the search ends.
            producaoSomarCusto(S_VLCUSTOMAT, -mat->asFloat(S_VLTOTAL));
            mat->remove();
        }
    }
    mat->enableControls();
    soma();

    if (tudo) {
        db::Query::exec(mat->transaction(),
                        QStringLiteral("delete from IPRODU3 where EMPRESA = :e and ID = :id and ID_IPROD = :l"),
                        {{QStringLiteral("e"), empresa}, {QStringLiteral("id"), idordem}, {QStringLiteral("l"), idlinha}});
        // The line goes last, after all that hangs on its key.
        linhas->remove();
    } else {
        linhas->edit();
        linhas->setValue(S_QTDE, atual - qtde);
        linhas->post();
    }
    return {};
}

// Takes the row's old total off VLCUSTOOUT first, then adds back the total of what remains; when
// all of it goes, nothing is added back.
QString retiraroutro(double qtde)
{
    db::Dataset *d = DM->IProdu3Query;
    if (producaoSemChave(d))
        return {};
    if (qtde <= 0)
        return QStringLiteral("Informe uma quantidade maior que zero.");
    producaoPostar(d);
    const double atual = d->asFloat(S_QTDE);
    const double velho = d->asFloat(S_VLTOTAL);
    producaoSomarCusto(S_VLCUSTOOUT, -velho);
    if (qtde >= atual - ZERO) {
        soma();
        d->remove();
        return {};
    }
    d->edit();
    d->setValue(S_QTDE, atual - qtde);
    d->setValue(S_VLTOTAL, d->asFloat(S_VLCUSTO) * (atual - qtde));
    producaoSomarCusto(S_VLCUSTOOUT, d->asFloat(S_VLTOTAL));
    d->post();
    soma();
    return {};
}

// With a comma present, dots are thousands marks: "1.234,5" reads as 1234.5. Without one, a dot is
// the decimal point, so "1.234" reads as 1.234. On failure qtde is left unchanged. The sign is not
// tested here; the removing functions refuse zero and below.
bool lerquantidade(const QString &texto, double &qtde)
{
    QString t = texto.trimmed();
    if (t.contains(QLatin1Char(',')))
        t = t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    qtde = v;
    return true;
}

} // namespace producao

namespace producao {

namespace {

// Drops the parameters of the previous query first, as the same dataset is reopened with different
// SQL. Fetching everything at once gives later searches the full set of rows.
void producaoAbrir(db::Dataset *d, const QString &sql, const QVariantMap &params)
{
    d->close();
    d->clearParams();
    d->setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        d->setParam(it.key(), it.value());
    d->open();
    d->fetchAll();
}

} // namespace

void abrirnova()
{
    // Serves both material datasets, since both read IPRODU2. It counts on no stored line having
    // '0' as its NPRODUCAO.
    const QString vazio2 = QStringLiteral("select * from IPRODU2 where NPRODUCAO = '0'");
    producaoAbrir(DM->IProduQuery, QStringLiteral("select * from IPRODU where NPRODUCAO = '0'"), {});
    producaoAbrir(DM->IProdu2Query, vazio2, {});
    producaoAbrir(DM->IProdu3Query, vazio2, {});
    db::Dataset *p = DM->ProducaoQuery;
    // append needs an open dataset; if one is already open, it is kept.
    if (!p->active())
        producaoAbrir(p, QStringLiteral("select * from PRODUCAO where IDPRODUCAO = 0"), {});
    // Drops unsaved changes to the row being edited, so that append starts from browse state.
    if (p->editing())
        p->cancel();
    p->append();
    p->setValue(QStringLiteral("DATA"), agora().date());
    p->setValue(QStringLiteral("SITUACAO"), QStringLiteral("Em Andamento"));
    // The running costs need a number to start from, as lines only add to them or subtract from
    // them.
    for (const char *c : {"VLCUSTOMAT", "VLCUSTOOUT", "VLCUSTOMAOOBRA", "VLCUSTOTOTAL"})
        p->setValue(QString::fromLatin1(c), 0.0);
    p->setValue(QStringLiteral("ID"), novachave());
}

void abrirexistente()
{
    // The current row must be the order wanted: its NPRODUCAO selects the lines in all three
    // queries. TIPO then splits IPRODU2 between the two material datasets.
    db::Dataset *p = DM->ProducaoQuery;
    const QVariantMap prm{{QStringLiteral("e"), empresaatual()},
                          {QStringLiteral("n"), p->asString(QStringLiteral("NPRODUCAO"))}};
    producaoAbrir(DM->IProduQuery,
                  QStringLiteral("select * from IPRODU where EMPRESA = :e and NPRODUCAO = :n order by IDIPRODU"), prm);
    producaoAbrir(DM->IProdu2Query,
                  QStringLiteral("select * from IPRODU2 where EMPRESA = :e and TIPO = 1 and NPRODUCAO = :n "
                                 "order by IDIPRODU2"),
                  prm);
    producaoAbrir(DM->IProdu3Query,
                  QStringLiteral("select * from IPRODU2 where EMPRESA = :e and TIPO = 2 and NPRODUCAO = :n "
                                 "order by IDIPRODU2"),
                  prm);
    p->edit();
}

} // namespace producao
