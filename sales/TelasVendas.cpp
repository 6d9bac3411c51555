#include "TelasVendas.h"

#include "Vendas.h"
#include "ui/ScreenRegistry.h"

void registrarVendasTelas()
{
    ui::ScreenRegistry::registerModal<TVendasForm>(QStringLiteral("TVendasForm"), VendasForm);
}
