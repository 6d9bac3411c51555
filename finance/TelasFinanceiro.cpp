#include "TelasFinanceiro.h"

#include "ui/ScreenRegistry.h"

void registrarFinanceiroTelas()
{
}
