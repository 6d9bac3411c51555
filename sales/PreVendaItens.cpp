// The product and service lines of the pre-sale: every typed or barcode line within the stock.
#include <QApplication>
#include <QComboBox>

#include "Contexto.h"
#include "DM.h"
#include "LinhasVenda.h"
#include "NumerosVenda.h"
#include "Precos.h"
#include "PreVenda.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace prevendaitens {

db::Dataset *p()
{
    return DM->PreVendaQuery;
}

} // namespace prevendaitens

void TPreVendaForm::montarlinhas()
{
    linhasvenda::Linhas::Documento d;
    d.doc = prevendaitens::p();
    d.produtos = DM->IPreVendaQuery;
    d.servicos = DM->IPrevenda2Query;
    d.totalprodutos = QStringLiteral("TOTALPRODUTOS");
    d.totalservicos = QStringLiteral("TOTALSERV");
    d.nome = QStringLiteral("pedido");
    d.executar = [this](const std::function<void()> &acao) { executar(acao); };
    d.somatotal = [this] { somatotal(); };
    d.estoqueDigitado = [] { return true; };
    d.estoqueBarras = true;
    d.limparRecusado = true;
    // the pre-sale's number is written when it is saved
    d.novalinha = [](db::Dataset *l, const db::Query &, bool) { l->setValue(QStringLiteral("NPREVENDA"), QString()); };
    m_linhas = std::make_unique<linhasvenda::Linhas>(
        std::move(d),
        linhasvenda::Linhas::Produto{ed_codprod, cb_descprod, ed_obs, ed_codbarras, ed_qtde, ed_unitario, ed_descp,
                                     ed_descv, ed_totalitem, grid_prod, bt_prod_incluir, bt_prod_ret, bt_prod_loc},
        linhasvenda::Linhas::Servico{ed_codserv, cb_descserv, ed_obsserv, ed_qtdeserv, ed_unitserv, ed_totalservitem,
                                     grid_serv, bt_serv_incluir, bt_serv_ret},
        this);
}

void TPreVendaForm::calcula_item() { m_linhas->calcularItem(); }
void TPreVendaForm::descpChange() { m_linhas->descontoPercentual(); }
void TPreVendaForm::descvChange() { m_linhas->descontoValor(); }
void TPreVendaForm::resetaitem() { m_linhas->limparItem(); }
void TPreVendaForm::calcula_servico() { m_linhas->calcularServico(); }
void TPreVendaForm::resetaservico() { m_linhas->limparServico(); }
void TPreVendaForm::ed_codprodEnter() { executar([this] { m_linhas->codigoProduto(); }); }
void TPreVendaForm::cb_descprodChange() { executar([this] { m_linhas->descricaoProduto(); }); }
void TPreVendaForm::bt_prod_incluirClick() { executar([this] { m_linhas->incluirProduto(); }); }
void TPreVendaForm::ed_codbarrasEnter() { executar([this] { m_linhas->codigoBarras(); }); }
void TPreVendaForm::bt_prod_retClick() { executar([this] { m_linhas->retirarProduto(); }); }
void TPreVendaForm::bt_prod_locClick() { executar([this] { m_linhas->localizarProduto(); }); }
void TPreVendaForm::ed_codservEnter() { executar([this] { m_linhas->codigoServico(); }); }
void TPreVendaForm::cb_descservChange() { executar([this] { m_linhas->descricaoServico(); }); }
void TPreVendaForm::bt_serv_incluirClick() { executar([this] { m_linhas->incluirServico(); }); }
void TPreVendaForm::bt_serv_retClick() { executar([this] { m_linhas->retirarServico(); }); }
