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
#include "BuscaProdAlvos.h"
#include "DM.h"
#include "db/Query.h"
#include "ui/ScreenRegistry.h"

#include <cmath>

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

    // the product picker's "OK" on the service order's current product line (a new one when
    // there is none), priced by the order's product table
    buscaprod::registraralvo(QStringLiteral("os"), [](const db::Query &p, TBuscaProdForm &) {
        db::Dataset *l = DM_OS->OSProdQuery;
        if (!l->active() || !CadOSForm)
            return;
        if (!l->editing()) {
            if (l->isEmpty())
                l->insert();
            else
                l->edit();
        }
        QVariantMap precos;
        for (const char *c : {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"})
            precos.insert(QString::fromLatin1(c), p.value(QString::fromLatin1(c)));
        l->setValue(QStringLiteral("NPROD"), p.value(QStringLiteral("NPROD")));
        l->setValue(QStringLiteral("DESCRICAO"), p.value(QStringLiteral("DESCRICAO")));
        l->setValue(QStringLiteral("VALOR"), CadOSForm->precoproduto(precos));
        if (l->isNull(QStringLiteral("QTDE")))
            l->setValue(QStringLiteral("QTDE"), 1.0);
        l->setValue(QStringLiteral("VALORTOTAL"),
                    std::round(l->asFloat(QStringLiteral("VALOR")) * l->asFloat(QStringLiteral("QTDE")) * 100.0) / 100.0);
    });
}
