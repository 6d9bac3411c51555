#include "TelasCadastros.h"

#include "BuscaCid.h"
#include "BuscaCli.h"
#include "BuscaForne.h"
#include "BuscaFunc.h"
#include "CadCli.h"
#include "ConfigCli.h"
#include "FrmCli.h"
#include "ui/ScreenRegistry.h"

void registrarCadastrosTelas()
{
    ui::ScreenRegistry::registerFrame<TFrameCli>(QStringLiteral("TFrameCli"), QStringLiteral("Clientes"));
    ui::ScreenRegistry::registerModal<TBuscaCliForm>(QStringLiteral("TBuscaCliForm"), BuscaCliForm);
    ui::ScreenRegistry::registerModal<TCadCliForm>(QStringLiteral("TCadCliForm"), CadCliForm);
    ui::ScreenRegistry::registerModal<TBuscaCidForm>(QStringLiteral("TBuscaCidForm"), BuscaCidForm);
    ui::ScreenRegistry::registerModal<TConfigCliForm>(QStringLiteral("TConfigCliForm"), ConfigCliForm);
    ui::ScreenRegistry::registerModal<TBuscaForneForm>(QStringLiteral("TBuscaForneForm"), BuscaForneForm);
    ui::ScreenRegistry::registerModal<TBuscaFuncForm>(QStringLiteral("TBuscaFuncForm"), BuscaFuncForm);
}
