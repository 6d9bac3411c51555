#include "TelasOS.h"

#include "BuscaEquip.h"
#include "CadOSMulti.h"
#include "CadOSMultiContratos.h"
#include "OSImagens.h"
#include "WebCam.h"
#include "CadAgenda.h"
#include "CadOS.h"
#include "CadSituacao.h"
#include "FrmAgenda.h"
#include "FaturarOS.h"
#include "FrmOS.h"
#include "OSHistoricos.h"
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
    ui::ScreenRegistry::registerFrame<TFrameOS>(QStringLiteral("TFrameOS"), QStringLiteral("Ordem de Serviço"));
    ui::ScreenRegistry::registerModal<TCadSituacaoForm>(QStringLiteral("TCadSituacaoForm"), CadSituacaoForm);
    ui::ScreenRegistry::registerModal<TFaturarOSForm>(QStringLiteral("TFaturarOSForm"), FaturarOSForm);
    ui::ScreenRegistry::registerModal<TOSHistoricosForm>(QStringLiteral("TOSHistoricosForm"), OSHistoricosForm);
}
