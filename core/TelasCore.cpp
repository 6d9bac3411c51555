#include "TelasCore.h"

#include "ConfigFin.h"
#include "GrupoEspecie.h"
#include "GrupoFin.h"
#include "Unidades.h"
#include "ui/ScreenRegistry.h"

void registrarCoreTelas()
{
    ui::ScreenRegistry::registerModal<TConfigFinForm>(QStringLiteral("TConfigFinForm"), ConfigFinForm);
    ui::ScreenRegistry::registerModal<TGrupoFinForm>(QStringLiteral("TGrupoFinForm"), GrupoFinForm);
    ui::ScreenRegistry::registerModal<TGrupoEspecieForm>(QStringLiteral("TGrupoEspecieForm"), GrupoEspecieForm);
    ui::ScreenRegistry::registerModal<TUnidadesForm>(QStringLiteral("TUnidadesForm"), UnidadesForm);
}
