#include "TelasOS.h"

#include "CadAgenda.h"
#include "CadOS.h"
#include "FrmAgenda.h"
#include "ui/ScreenRegistry.h"

void registrarOSTelas()
{
    ui::ScreenRegistry::registerFrame<TFrameAgenda>(QStringLiteral("TFrameAgenda"), QStringLiteral("Agenda"));
    ui::ScreenRegistry::registerModal<TCadAgendaForm>(QStringLiteral("TCadAgendaForm"), CadAgendaForm);
    ui::ScreenRegistry::registerModal<TCadOSForm>(QStringLiteral("TCadOSForm"), CadOSForm);
}
