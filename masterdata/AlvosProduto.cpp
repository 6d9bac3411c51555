/*
 * Carries a product chosen in the picker into the document that is being edited. registraralvos()
 * ties each target name to a small lambda, which checks that the target dataset is ready where
 * that matters and then calls compra(), comprasassociar() or prodproducao(). These read the
 * picker's row and write to the purchase form or to the datasets of DM. They depend on the current
 * row of those datasets, so the document must be open on the right line beforehand.
 */
#include "AlvosProduto.h"

#include <QDoubleSpinBox>

#include <QDate>
#include <QDateTime>

#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "Compras.h"
#include "Contexto.h"
#include "DM.h"
#include "DocumentosAbertos.h"
#include "PedidoCompra.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace alvosprod {

namespace {

// Starts a row: inserted when the current key is 0 (or there is none), else appended.
void alvosprodNovaLinha(db::Dataset *d)
{
    if (d->recNo() >= 0 && d->value(d->keyField()).toLongLong() != 0)
        d->append();
    else
        d->insert();
}

// Opens a closed dataset on key 0, which gives it the table's columns for adding rows without
// loading the existing ones. A dataset that is already open keeps its rows.
void alvosprodAbrir(db::Dataset *d)
{
    if (d->active())
        return;
    d->setSQL(QStringLiteral("select * from %1 where %2 = 0").arg(d->updateTable(), d->keyField()));
    d->clearParams();
    d->open();
}

} // namespace

void compra(const db::Query &p)
{
    // Without a purchase form there is nowhere to write, and the choice is dropped.
    if (ComprasForm)
        ComprasForm->produtoescolhido(p.asString(QStringLiteral("NPROD")), p.asString(QStringLiteral("DESCRICAO")),
                                      p.asFloat(QStringLiteral("PRECOCOMPRA")));
}

bool comprasassociar(const db::Query &p, QString &codforne, QWidget *parent)
{
    // Works on a copy, so cancelling the question leaves the caller's code unchanged. Confirming a
    // blank text does write it back, but still returns false before any row is touched.
    QString codigo = codforne;
    if (!ui::inputBox(QStringLiteral("Código do Fornecedor"),
                      QStringLiteral("Digite o código do produto do fornecedor para associar ao produto:"), codigo, false, parent))
        return false;
    codforne = codigo;
    if (codigo.trimmed().isEmpty())
        return false;
    db::Dataset *c = DM->ComprasQuery;
    db::Dataset *pf = DM->ProdForneQuery;
    db::Dataset *i = DM->ICompraQuery;
    alvosprodAbrir(pf);
    pf->append();
    // The product's own number goes to CODIGO and the supplier's number to CODIGOFORNE. Supplier
    // and price come from the current order and its current line.
    pf->setValue(QStringLiteral("IDPRODUTO"), p.value(QStringLiteral("IDPRODUTO")));
    pf->setValue(QStringLiteral("CODIGO"), p.value(QStringLiteral("NPROD")));
    pf->setValue(QStringLiteral("CODIGOFORNE"), codigo);
    pf->setValue(QStringLiteral("IDFORNECEDOR"), c->value(QStringLiteral("CODFORNECEDOR")));
    pf->setValue(QStringLiteral("FORNECEDOR"), c->value(QStringLiteral("FORNECEDOR")));
    pf->setValue(QStringLiteral("PRECO"), i->value(QStringLiteral("VALORPROD")));
    pf->setValue(QStringLiteral("DATAATUALIZA"), QDate::currentDate());
    pf->setValue(QStringLiteral("IDEMPRESA"), empresaatual());
    pf->post();
    // An edit already under way on the line is continued rather than started again.
    if (!i->editing())
        i->edit();
    i->setValue(QStringLiteral("CODFORNE"), codigo);
    i->setValue(QStringLiteral("NPROD"), p.value(QStringLiteral("NPROD")));
    i->setValue(QStringLiteral("DESCRICAO"), p.value(QStringLiteral("DESCRICAO")));
    i->setValue(QStringLiteral("UNENT"), p.value(QStringLiteral("UNVENDA")));
    i->setValue(QStringLiteral("QTDEENT"),
                compras::qtdeentrada(i->asFloat(QStringLiteral("QTDE")), p.value(QStringLiteral("FATCONVERSAO"))));
    i->post();
    return true;
}

// The new row is filled but not posted here. NPRODORIGI ties it to the product being edited in
// ProdQuery.
void prodproducao(const db::Query &p, double qtde)
{
    db::Dataset *up = DM->IProdupQuery;
    db::Dataset *prod = DM->ProdQuery;
    alvosprodAbrir(up);
    alvosprodNovaLinha(up);
    up->setValue(QStringLiteral("NPROD"), p.value(QStringLiteral("NPROD")));
    up->setValue(QStringLiteral("DESCRICAO"), p.value(QStringLiteral("DESCRICAO")));
    up->setValue(QStringLiteral("QTDE"), qtde);
    up->setValue(QStringLiteral("UN"), p.value(QStringLiteral("UNVENDA")));
    up->setValue(QStringLiteral("NPRODORIGI"), prod->value(QStringLiteral("NPROD")));
    up->setValue(QStringLiteral("EMPRESA"), prod->value(QStringLiteral("EMPRESA")));
}

void registraralvos()
{
    buscaprod::registraralvo(QStringLiteral("compra"), [](const db::Query &p, TBuscaProdForm &) { compra(p); });
    buscaprod::registraralvo(QStringLiteral("compras_associar"), [](const db::Query &p, TBuscaProdForm &busca) {
        // Without a current order line there would be no price to read and no row to complete.
        if (DM->ICompraQuery->active() && DM->ICompraQuery->recNo() >= 0)
            comprasassociar(p, busca.codforne, &busca);
    });
    buscaprod::registrarinclusao(QStringLiteral("prodproducao"), [](const db::Query &p, double qtde, TBuscaProdForm &busca) {
        if (DM->ProdQuery->editing()) {
            prodproducao(p, qtde);
            // Sets the quantity back to 1 for the next material, once the row has been filled.
            busca.ed_qtde->setValue(1);
        }
    });
}

} // namespace alvosprod
