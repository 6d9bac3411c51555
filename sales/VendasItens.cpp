// The product and service lines of the sales order: the stock rule of its entry, and
// repricing when the price table changes.
#include <QApplication>

#include "Contexto.h"
#include "DM.h"
#include "LinhasVenda.h"
#include "NumerosVenda.h"
#include "OpcoesConfig.h"
#include "Precos.h"
#include "Vendas.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

void TVendasForm::montarlinhas()
{
    linhasvenda::Linhas::Documento d;
    d.doc = DM->VendasQuery;
    d.produtos = DM->IVendasQuery;
    d.servicos = DM->IVendas2Query;
    d.totalprodutos = QStringLiteral("TOTALPROD");
    d.totalservicos = QStringLiteral("TOTALSERV");
    d.nome = QStringLiteral("pedido");
    d.executar = [this](const std::function<void()> &acao) { executar(acao); };
    d.somatotal = [this] { somatotal(); };
    // a typed line within the stock only where negative stock is not allowed; a barcode always
    d.estoqueDigitado = [this] {
        return !opcoesconfig::sim(QStringLiteral("EST_PERMNEGATIVO"), config("EST_PERMNEGATIVO"));
    };
    d.estoqueBarras = true;
    // the product's purchase and cost prices and its table price stay with the line
    d.novalinha = [this](db::Dataset *l, const db::Query &p, bool produto) {
        if (!produto)
            return;
        l->setValue(QStringLiteral("PRECOCOMPRA"), p.isEmpty() ? 0.0 : p.asFloat(QStringLiteral("PRECOCOMPRA")));
        l->setValue(QStringLiteral("PRECOCUSTO"), p.isEmpty() ? 0.0 : p.asFloat(QStringLiteral("PRECOCUSTO")));
        const double tabela = p.isEmpty() ? -1.0 : m_linhas->preco(p);
        if (tabela >= 0)
            l->setValue(QStringLiteral("PRECOVENDA"), tabela);
    };
    m_linhas = std::make_unique<linhasvenda::Linhas>(
        std::move(d),
        linhasvenda::Linhas::Produto{ed_codprod, cb_descprod, ed_obs, ed_codbarras, ed_qtde, ed_unitario, ed_descp,
                                     ed_descv, ed_total, grid_prod, bt_prod_incluir, bt_prod_ret, bt_prod_loc},
        linhasvenda::Linhas::Servico{ed_codserv, cb_descserv, ed_obsserv, ed_qtdeserv, ed_unitserv, ed_totalserv_item,
                                     grid_serv, bt_serv_incluir, bt_serv_ret},
        this);
}

void TVendasForm::calcula_item() { m_linhas->calcularItem(); }
void TVendasForm::descpChange() { m_linhas->descontoPercentual(); }
void TVendasForm::descvChange() { m_linhas->descontoValor(); }
void TVendasForm::resetaitem() { m_linhas->limparItem(); }
void TVendasForm::calcula_servico() { m_linhas->calcularServico(); }
void TVendasForm::resetaservico() { m_linhas->limparServico(); }
void TVendasForm::ed_codprodEnter() { executar([this] { m_linhas->codigoProduto(); }); }
void TVendasForm::cb_descprodChange() { executar([this] { m_linhas->descricaoProduto(); }); }
void TVendasForm::bt_prod_incluirClick() { executar([this] { m_linhas->incluirProduto(); }); }
void TVendasForm::ed_codbarrasEnter() { executar([this] { m_linhas->codigoBarras(); }); }
void TVendasForm::bt_prod_retClick() { executar([this] { m_linhas->retirarProduto(); }); }
void TVendasForm::bt_prod_locClick() { executar([this] { m_linhas->localizarProduto(); }); }
void TVendasForm::ed_codservEnter() { executar([this] { m_linhas->codigoServico(); }); }
void TVendasForm::cb_descservChange() { executar([this] { m_linhas->descricaoServico(); }); }
void TVendasForm::bt_serv_incluirClick() { executar([this] { m_linhas->incluirServico(); }); }
void TVendasForm::bt_serv_retClick() { executar([this] { m_linhas->retirarServico(); }); }

void TVendasForm::gravarlinha(db::Dataset *ds)
{
    ds->post();
}

void TVendasForm::DBComboBox1Exit()
{
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        if (!q->editing())
            return;
        const QString tabela = q->asString(QStringLiteral("TABELAPRECO"));
        if (tabela == m_tabela)
            return;
        db::Dataset *l = DM->IVendasQuery;
        if (l->recordCount() > 0
            && ui::messageBox(ui::ATENCAO,
                              QStringLiteral("A tabela de preço foi alterada, deseja alterar os produtos já inclusos "
                                             "no pedido?"),
                              ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
                   == QMessageBox::Yes) {
            const QString coluna = precos::colunapreco(tabela);
            db::Query p(DM->Database, DM->Transaction);
            p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and NPROD = :pcod"));
            double soma = 0;
            for (int r = 0; r < l->recordCount(); ++r) {
                l->setRecNo(r);
                p.close();
                p.setParam(QStringLiteral("pempresa"), empresaatual());
                p.setParam(QStringLiteral("pcod"), l->asString(QStringLiteral("NPROD")));
                p.open();
                if (!p.isEmpty() && !coluna.isEmpty()) {
                    const double unit = p.asFloat(coluna);
                    const double qtde = l->asFloat(QStringLiteral("QTDE"));
                    const double descv = l->asFloat(QStringLiteral("DESCP")) / 100.0 * qtde * unit;
                    l->edit();
                    l->setValue(QStringLiteral("VALORPROD"), unit);
                    l->setValue(QStringLiteral("PRECOVENDA"), unit);
                    l->setValue(QStringLiteral("DESCV"), descv);
                    l->setValue(QStringLiteral("VALORTOTAL"), numerosvenda::centavos(qtde * unit - descv));
                    gravarlinha(l);
                }
                soma += l->asFloat(QStringLiteral("VALORTOTAL"));
            }
            q->setValue(QStringLiteral("TOTALPROD"), numerosvenda::centavos(soma));
            somatotal();
        }
        m_tabela = tabela;
        lb_tabela->setText(tabela);
    });
}
