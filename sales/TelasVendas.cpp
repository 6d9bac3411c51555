#include "TelasVendas.h"

#include "CadOrcamento.h"
#include "FrmVendasFlex.h"
#include "HistComprasCli.h"
#include "PafEcf.h"
#include "Vendas.h"
#include "VendasCliInfo.h"
#include "ui/ScreenRegistry.h"

void registrarVendasTelas()
{
    ui::ScreenRegistry::registerModal<TVendasForm>(QStringLiteral("TVendasForm"), VendasForm);
    ui::ScreenRegistry::registerModal<TPafEcfForm>(QStringLiteral("TPafEcfForm"), PafEcfForm);
    ui::ScreenRegistry::registerModal<TPDVForm>(QStringLiteral("TPDVForm"), PDVForm);
    ui::ScreenRegistry::registerModal<TVendasCliInfoForm>(QStringLiteral("TVendasCliInfoForm"), VendasCliInfoForm);
    ui::ScreenRegistry::registerModal<THistComprasCliForm>(QStringLiteral("THistComprasCliForm"), HistComprasCliForm);
    ui::ScreenRegistry::registerModal<TCadOrcamentoForm>(QStringLiteral("TCadOrcamentoForm"), CadOrcamentoForm);
    ui::ScreenRegistry::registerFrame<TFrameVendasFlex>(QStringLiteral("TFrameVendasFlex"),
                                                        QStringLiteral("Controle de Flex (Vendas)"));
}
