#include "TelasCore.h"

#include "Auditoria.h"
#include "ConfigFin.h"
#include "GrupoEspecie.h"
#include "GrupoFin.h"
#include "ManutTabelas.h"
#include "MeuMenu.h"
#include "NivelAcesso.h"
#include "SQLForm.h"
#include "TabelasImp.h"
#include "TabelasImpConfig.h"
#include "Unidades.h"
#include "Usuarios.h"
#include "ui/ScreenRegistry.h"

void registrarCoreTelas()
{
    ui::ScreenRegistry::registerModal<TConfigFinForm>(QStringLiteral("TConfigFinForm"), ConfigFinForm);
    ui::ScreenRegistry::registerModal<TGrupoFinForm>(QStringLiteral("TGrupoFinForm"), GrupoFinForm);
    ui::ScreenRegistry::registerModal<TGrupoEspecieForm>(QStringLiteral("TGrupoEspecieForm"), GrupoEspecieForm);
    ui::ScreenRegistry::registerModal<TUnidadesForm>(QStringLiteral("TUnidadesForm"), UnidadesForm);
    ui::ScreenRegistry::registerModal<TTabelasImpConfigForm>(QStringLiteral("TTabelasImpConfigForm"),
                                                             TabelasImpConfigForm);
    ui::ScreenRegistry::registerModal<TTabelasImpForm>(QStringLiteral("TTabelasImpForm"), TabelasImpForm);
    ui::ScreenRegistry::registerModal<TManutTabelasForm>(QStringLiteral("TManutTabelasForm"), ManutTabelasForm);
    ui::ScreenRegistry::registerModal<TAuditoriaForm>(QStringLiteral("TAuditoriaForm"), AuditoriaForm);
    ui::ScreenRegistry::registerModal<TUsuariosForm>(QStringLiteral("TUsuariosForm"), UsuariosForm);
    ui::ScreenRegistry::registerModal<TNivelAcessoForm>(QStringLiteral("TNivelAcessoForm"), NivelAcessoForm);
    ui::ScreenRegistry::registerModal<TConfMeuMenuForm>(QStringLiteral("TConfMeuMenuForm"), ConfMeuMenuForm);
    ui::ScreenRegistry::registerModal(QStringLiteral("TSQLForm"), [](QWidget *parent) { return new TSQLForm(parent); });
}
