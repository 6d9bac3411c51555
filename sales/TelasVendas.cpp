#include "TelasVendas.h"

#include "PafEcf.h"
#include "Vendas.h"
#include "ui/ScreenRegistry.h"

void registrarVendasTelas()
{
    ui::ScreenRegistry::registerModal<TVendasForm>(QStringLiteral("TVendasForm"), VendasForm);
    ui::ScreenRegistry::registerModal<TPafEcfForm>(QStringLiteral("TPafEcfForm"), PafEcfForm);
    ui::ScreenRegistry::registerModal<TPDVForm>(QStringLiteral("TPDVForm"), PDVForm);
}
