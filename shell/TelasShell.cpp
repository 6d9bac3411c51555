/*
 * Ties the name of each shell dialog to the way it is created, so that other code can open it by
 * that name. It has to run before the first of these names is asked for.
 */
#include "TelasShell.h"

#include "Auditoria.h"
#include "ConfigFin.h"
#include "ManutTabelas.h"
#include "MeuMenu.h"
#include "NivelAcesso.h"
#include "SQLForm.h"
#include "Usuarios.h"
#include "ui/ScreenRegistry.h"

void registrarShellTelas()
{
    ui::ScreenRegistry::registerModal<TConfigFinForm>(QStringLiteral("TConfigFinForm"), ConfigFinForm);
    ui::ScreenRegistry::registerModal<TManutTabelasForm>(QStringLiteral("TManutTabelasForm"), ManutTabelasForm);
    ui::ScreenRegistry::registerModal<TAuditoriaForm>(QStringLiteral("TAuditoriaForm"), AuditoriaForm);
    ui::ScreenRegistry::registerModal<TUsuariosForm>(QStringLiteral("TUsuariosForm"), UsuariosForm);
    ui::ScreenRegistry::registerModal<TNivelAcessoForm>(QStringLiteral("TNivelAcessoForm"), NivelAcessoForm);
    ui::ScreenRegistry::registerModal<TConfMeuMenuForm>(QStringLiteral("TConfMeuMenuForm"), ConfMeuMenuForm);
    // This one gets a factory instead of a global form pointer; each call builds a new dialog
    // under the given parent.
    ui::ScreenRegistry::registerModal(QStringLiteral("TSQLForm"), [](QWidget *parent) { return new TSQLForm(parent); });
}
