#include "TelasVendas.h"

#include "ui/ScreenRegistry.h"

void registrarVendasTelas()
{
}
