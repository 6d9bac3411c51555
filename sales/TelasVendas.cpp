#include "TelasVendas.h"

#include "BuscaOrcamento.h"
#include "BuscaPedido.h"
#include "BuscaPrevenda.h"
#include "BuscaProdAlvos.h"
#include "CadOrcamento.h"
#include "FrmOrcamentos.h"
#include "FrmPreVenda.h"
#include "FrmTroca.h"
#include "FrmVendasFlex.h"
#include "HistComprasCli.h"
#include "PafEcf.h"
#include "PreVenda.h"
#include "Troca.h"
#include "EnvioEmail.h"
#include "FrmListaVendas.h"
#include "ImpOrcamento.h"
#include "ImpOrcamentoConfig.h"
#include "Romaneio.h"
#include "RelVenda.h"
#include "Vendas.h"
#include "VendasCliInfo.h"
#include "VendasMobile.h"
#include "ui/ScreenRegistry.h"

void registrarVendasTelas()
{
    ui::ScreenRegistry::registerModal<TVendasForm>(QStringLiteral("TVendasForm"), VendasForm);
    ui::ScreenRegistry::registerModal<TPafEcfForm>(QStringLiteral("TPafEcfForm"), PafEcfForm);
    ui::ScreenRegistry::registerModal<TPDVForm>(QStringLiteral("TPDVForm"), PDVForm);
    ui::ScreenRegistry::registerModal<TVendasMobileForm>(QStringLiteral("TVendasMobileForm"), VendasMobileForm);
    ui::ScreenRegistry::registerModal<TVendasCliInfoForm>(QStringLiteral("TVendasCliInfoForm"), VendasCliInfoForm);
    ui::ScreenRegistry::registerModal<THistComprasCliForm>(QStringLiteral("THistComprasCliForm"), HistComprasCliForm);
    ui::ScreenRegistry::registerModal<TCadOrcamentoForm>(QStringLiteral("TCadOrcamentoForm"), CadOrcamentoForm);
    ui::ScreenRegistry::registerModal<TBuscaOrcamentoForm>(QStringLiteral("TBuscaOrcamentoForm"), BuscaOrcamentoForm);
    ui::ScreenRegistry::registerModal<TPreVendaForm>(QStringLiteral("TPreVendaForm"), PreVendaForm);
    ui::ScreenRegistry::registerModal<TBuscaPrevendaForm>(QStringLiteral("TBuscaPrevendaForm"), BuscaPrevendaForm);
    ui::ScreenRegistry::registerFrame<TFrameOrcamentos>(QStringLiteral("TFrameOrcamentos"), QStringLiteral("Orçamento"));
    ui::ScreenRegistry::registerFrame<TFramePreVenda>(QStringLiteral("TFramePreVenda"), QStringLiteral("Pré-Vendas"));
    ui::ScreenRegistry::registerFrame<TFrameVendasFlex>(QStringLiteral("TFrameVendasFlex"),
                                                        QStringLiteral("Controle de Flex (Vendas)"));
    ui::ScreenRegistry::registerModal<TBuscaPedidoForm>(QStringLiteral("TBuscaPedidoForm"), BuscaPedidoForm);
    ui::ScreenRegistry::registerModal<TTrocaForm>(QStringLiteral("TTrocaForm"), TrocaForm);
    ui::ScreenRegistry::registerFrame<TFrameTroca>(QStringLiteral("TFrameTroca"), QStringLiteral("Troca/Devolução"));
    // the exchange form's "Saída:" product
    buscaprod::registraralvo(QStringLiteral("troca"), [](const db::Query &p, TBuscaProdForm &) {
        if (TrocaForm)
            TrocaForm->produtoescolhido(p);
    });
    ui::ScreenRegistry::registerFrame<TFrameListaVendas>(QStringLiteral("TFrameListaVendas"), QStringLiteral("Pedidos de Venda"));
    ui::ScreenRegistry::registerModal<TRomaneioForm>(QStringLiteral("TRomaneioForm"), RomaneioForm);
    ui::ScreenRegistry::registerModal<TImpOrcamentoConfigForm>(QStringLiteral("TImpOrcamentoConfigForm"),
                                                               ImpOrcamentoConfigForm);
    registrardocumentoemail(QStringLiteral("venda"), renderizarvenda);
    registrardocumentoemail(QStringLiteral("orcamento"), renderizarorcamento);
}
