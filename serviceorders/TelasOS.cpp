#include "TelasOS.h"

#include "BuscaEquip.h"
#include "CadOSMulti.h"
#include "CadOSMultiContratos.h"
#include "OSImagens.h"
#include "WebCam.h"
#include "CadAgenda.h"
#include "CadOS.h"
#include "FrmAgenda.h"
#include "ui/ScreenRegistry.h"

void registrarOSTelas()
{
    ui::ScreenRegistry::registerFrame<TFrameAgenda>(QStringLiteral("TFrameAgenda"), QStringLiteral("Agenda"));
    ui::ScreenRegistry::registerModal<TCadAgendaForm>(QStringLiteral("TCadAgendaForm"), CadAgendaForm);
    ui::ScreenRegistry::registerModal<TCadOSForm>(QStringLiteral("TCadOSForm"), CadOSForm);
    ui::ScreenRegistry::registerModal<TBuscaEquipForm>(QStringLiteral("TBuscaEquipForm"), BuscaEquipForm);
    ui::ScreenRegistry::registerModal<TOSImagensForm>(QStringLiteral("TOSImagensForm"), OSImagensForm);
    ui::ScreenRegistry::registerModal<TWebcamForm>(QStringLiteral("TWebcamForm"), WebcamForm);
    ui::ScreenRegistry::registerModal<TCadOSMultiForm>(QStringLiteral("TCadOSMultiForm"), CadOSMultiForm);
    ui::ScreenRegistry::registerModal<TCadOSMultiContratosForm>(QStringLiteral("TCadOSMultiContratosForm"),
                                                                CadOSMultiContratosForm);
}
