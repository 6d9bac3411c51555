#include "TelasRelatorios.h"

#include "ui/ScreenRegistry.h"

void registrarRelatoriosTelas()
{
}
