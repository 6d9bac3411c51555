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
    if (ComprasForm)
        ComprasForm->produtoescolhido(p.asString(QStringLiteral("NPROD")), p.asString(QStringLiteral("DESCRICAO")),
                                      p.asFloat(QStringLiteral("PRECOCOMPRA")));
}

bool comprasassociar(const db::Query &p, QString &codforne, QWidget *parent)
{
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
    pf->setValue(QStringLiteral("IDPRODUTO"), p.value(QStringLiteral("IDPRODUTO")));
    pf->setValue(QStringLiteral("CODIGO"), p.value(QStringLiteral("NPROD")));
    pf->setValue(QStringLiteral("CODIGOFORNE"), codigo);
    pf->setValue(QStringLiteral("IDFORNECEDOR"), c->value(QStringLiteral("CODFORNECEDOR")));
    pf->setValue(QStringLiteral("FORNECEDOR"), c->value(QStringLiteral("FORNECEDOR")));
    pf->setValue(QStringLiteral("PRECO"), i->value(QStringLiteral("VALORPROD")));
    pf->setValue(QStringLiteral("DATAATUALIZA"), QDate::currentDate());
    pf->setValue(QStringLiteral("IDEMPRESA"), empresaatual());
    pf->post();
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

int multiploacima(int q, int multiplo)
{
    if (multiplo <= 0 || q % multiplo == 0)
        return q;
    return q / multiplo * multiplo + multiplo;
}

bool producao(const db::Query &p, double qtde, const QString &svar, QWidget *parent)
{
    db::Dataset *cab = DM->ProducaoQuery;
    const int empresa = empresaatual();
    const QString nprod = p.asString(QStringLiteral("NPROD"));
    if (svar == QLatin1String("producao01")) {
        db::Query bom(DM->Database, DM->Transaction);
        bom.setSQL(QStringLiteral("select b.NPROD, b.DESCRICAO, b.OBS, b.UN, b.QTDE, p.PRECOCUSTO from IPRODUP b join PRODUTOS p "
                                  "on p.NPROD = b.NPROD and p.EMPRESA = b.EMPRESA where b.EMPRESA = :e and b.NPRODORIGI = :n "
                                  "order by b.IDIPRODUP"));
        bom.setParam(QStringLiteral("e"), empresa);
        bom.setParam(QStringLiteral("n"), nprod);
        bom.open();
        const int m = int(p.asInteger(QStringLiteral("QTDEPRODUCAO")));
        int q = qRound(qtde);
        if (!bom.isEmpty() && multiploacima(q, m) != q) {
            if (ui::messageBox(ui::ATENCAO,
                               QStringLiteral("Não foi possível incluir a qtde na produção.\nValor obrigatório ser múltiplo de %1."
                                              "\n\nDeseja arredondar o valor?")
                                   .arg(m),
                               ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, parent)
                != QMessageBox::Yes)
                return false;
            q = multiploacima(q, m);
        }
        if (p.asString(QStringLiteral("PRODUCAOESCOLHA")) == QLatin1String("S")) {
            db::Dataset *up = DM->IProdupQuery;
            up->close();
            up->setSQL(QStringLiteral("select * from IPRODUP where EMPRESA = :e and NPRODORIGI = :n order by IDIPRODUP"));
            up->clearParams();
            up->setParam(QStringLiteral("e"), empresa);
            up->setParam(QStringLiteral("n"), nprod);
            up->open();
            if (!ui::ScreenRegistry::contains(QStringLiteral("TEscolhaItensProducaoForm"))) {
                ui::screenNotAvailable(QStringLiteral("Escolha dos Itens da Produção"), parent);
                return true;
            }
            const QString descricao = p.asString(QStringLiteral("DESCRICAO"));
            const QString un = p.asString(QStringLiteral("UNCOMPRA"));
            ui::runModal(QStringLiteral("TEscolhaItensProducaoForm"),
                         [&](QDialog &d) {
                             d.setProperty("qtdeadd5", q);
                             d.setProperty("qtdemin5", m);
                             d.setProperty("prod_cod", nprod);
                             d.setProperty("prod_descri", descricao);
                             d.setProperty("prod_un", un);
                         },
                         parent);
            return true;
        }
        db::Dataset *linha = DM->IProduQuery;
        alvosprodAbrir(linha);
        alvosprodNovaLinha(linha);
        const QDateTime agora = QDateTime::currentDateTime();
        const QString id = nprod + QLatin1Char('-') + obtermac().remove(QLatin1Char('-')) + QLatin1Char('-')
                           + agora.toString(QStringLiteral("ddMMyyhhmmss")) + agora.toString(QStringLiteral("zzz"));
        linha->setValue(QStringLiteral("NPRODUCAO"), QVariant());
        linha->setValue(QStringLiteral("NPROD"), nprod);
        linha->setValue(QStringLiteral("DESCRICAO"), p.value(QStringLiteral("DESCRICAO")));
        linha->setValue(QStringLiteral("QTDE"), double(q));
        linha->setValue(QStringLiteral("UN"), p.value(QStringLiteral("UNCOMPRA")));
        linha->setValue(QStringLiteral("ID"), id);
        if (bom.isEmpty())
            return true;
        const double fator = double(q) / double(m > 0 ? m : 1);
        db::Dataset *mp = DM->IProdu2Query;
        db::Dataset *un = DM->IProdu4Query;
        alvosprodAbrir(mp);
        alvosprodAbrir(un);
        double custo = 0;
        for (bom.first(); !bom.eof(); bom.next()) {
            alvosprodNovaLinha(mp);
            const double quant = bom.asFloat(QStringLiteral("QTDE")) * fator;
            const double vlcusto = bom.asFloat(QStringLiteral("PRECOCUSTO"));
            mp->setValue(QStringLiteral("NPRODUCAO"), QVariant());
            mp->setValue(QStringLiteral("TIPO"), 1);
            mp->setValue(QStringLiteral("NPROD"), bom.value(QStringLiteral("NPROD")));
            mp->setValue(QStringLiteral("DESCRICAO"), bom.value(QStringLiteral("DESCRICAO")));
            mp->setValue(QStringLiteral("OBS"), bom.value(QStringLiteral("OBS")));
            mp->setValue(QStringLiteral("UN"), bom.value(QStringLiteral("UN")));
            mp->setValue(QStringLiteral("QTDE"), quant);
            mp->setValue(QStringLiteral("VLCUSTO"), vlcusto);
            mp->setValue(QStringLiteral("VLTOTAL"), vlcusto * quant);
            mp->setValue(QStringLiteral("EMPRESA"), empresa);
            mp->setValue(QStringLiteral("ID"), cab->value(QStringLiteral("ID")));
            mp->setValue(QStringLiteral("ID_IPROD"), id);
            mp->post();
            alvosprodNovaLinha(un);
            un->setValue(QStringLiteral("NPROD"), bom.value(QStringLiteral("NPROD")));
            un->setValue(QStringLiteral("DESCRICAO"), bom.value(QStringLiteral("DESCRICAO")));
            un->setValue(QStringLiteral("QTDE"), bom.value(QStringLiteral("QTDE")));
            un->setValue(QStringLiteral("NPRODORIGI"), nprod);
            un->setValue(QStringLiteral("EMPRESA"), empresa);
            un->setValue(QStringLiteral("ID"), cab->value(QStringLiteral("ID")));
            un->setValue(QStringLiteral("ID_IPROD"), id);
            un->post();
            custo += vlcusto * quant;
        }
        if (!cab->editing())
            cab->edit();
        cab->setValue(QStringLiteral("VLCUSTOMAT"), cab->asFloat(QStringLiteral("VLCUSTOMAT")) + custo);
        docaberto::chamar(QStringLiteral("TCadProducaoForm"), QStringLiteral("soma"));
        docaberto::chamar(QStringLiteral("TCadProducaoForm"), QStringLiteral("carrega_iprod2_agrupado"));
        return true;
    }
    if (svar == QLatin1String("producao02")) {
        db::Dataset *mp = DM->IProdu3Query;
        alvosprodAbrir(mp);
        const double vlcusto = p.asFloat(QStringLiteral("PRECOCUSTO"));
        if (!cab->editing())
            cab->edit();
        if (mp->locate(QStringLiteral("NPROD"), nprod)) {
            if (!mp->editing())
                mp->edit();
            const double quant = mp->asFloat(QStringLiteral("QTDE")) + qtde;
            cab->setValue(QStringLiteral("VLCUSTOOUT"), cab->asFloat(QStringLiteral("VLCUSTOOUT")) - mp->asFloat(QStringLiteral("VLTOTAL")));
            mp->setValue(QStringLiteral("QTDE"), quant);
            mp->setValue(QStringLiteral("VLCUSTO"), vlcusto);
            mp->setValue(QStringLiteral("VLTOTAL"), vlcusto * quant);
            cab->setValue(QStringLiteral("VLCUSTOOUT"), cab->asFloat(QStringLiteral("VLCUSTOOUT")) + vlcusto * quant);
        } else {
            alvosprodNovaLinha(mp);
            mp->setValue(QStringLiteral("NPRODUCAO"), QVariant());
            mp->setValue(QStringLiteral("TIPO"), 2);
            mp->setValue(QStringLiteral("NPROD"), nprod);
            mp->setValue(QStringLiteral("DESCRICAO"), p.value(QStringLiteral("DESCRICAO")));
            mp->setValue(QStringLiteral("QTDE"), qtde);
            mp->setValue(QStringLiteral("UN"), p.value(QStringLiteral("UNCOMPRA")));
            mp->setValue(QStringLiteral("VLCUSTO"), vlcusto);
            mp->setValue(QStringLiteral("VLTOTAL"), vlcusto * qtde);
            mp->post();
            cab->setValue(QStringLiteral("VLCUSTOOUT"), cab->asFloat(QStringLiteral("VLCUSTOOUT")) + vlcusto * qtde);
        }
        docaberto::chamar(QStringLiteral("TCadProducaoForm"), QStringLiteral("soma"));
        return true;
    }
    return false;
}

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
        if (DM->ICompraQuery->active() && DM->ICompraQuery->recNo() >= 0)
            comprasassociar(p, busca.codforne, &busca);
    });
    buscaprod::registrarinclusao(QStringLiteral("producao"), [](const db::Query &p, double qtde, TBuscaProdForm &busca) {
        if (DM->ProducaoQuery->editing() && producao(p, qtde, busca.svar, &busca))
            busca.ed_qtde->setValue(1);
    });
    buscaprod::registrarinclusao(QStringLiteral("prodproducao"), [](const db::Query &p, double qtde, TBuscaProdForm &busca) {
        if (DM->ProdQuery->editing()) {
            prodproducao(p, qtde);
            busca.ed_qtde->setValue(1);
        }
    });
}

} // namespace alvosprod
