#include "TelasRelatorios.h"

#include "RelCli.h"
#include "ui/ScreenRegistry.h"

void registrarRelatoriosTelas()
{
    ui::ScreenRegistry::registerModal<TRelCliForm>(QStringLiteral("TRelCliForm"), RelCliForm);
}
