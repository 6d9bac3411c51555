#include "TelasFinanceiro.h"

#include "BuscaPlanoConta.h"
#include "CadBoleto.h"
#include "CadContas.h"
#include "CondPagto.h"
#include "FrmContas.h"
#include "PlanoConta.h"
#include "ui/ScreenRegistry.h"

void registrarFinanceiroTelas()
{
    ui::ScreenRegistry::registerModal<TPlanoContaForm>(QStringLiteral("TPlanoContaForm"), PlanoContaForm);
    ui::ScreenRegistry::registerModal<TBuscaPlanoContaForm>(QStringLiteral("TBuscaPlanoContaForm"),
                                                            BuscaPlanoContaForm);
    ui::ScreenRegistry::registerFrame<TFrameContas>(QStringLiteral("TFrameContas"), QStringLiteral("Mov. Contas"));
    ui::ScreenRegistry::registerModal<TCadContasForm>(QStringLiteral("TCadContasForm"), CadContasForm);
    ui::ScreenRegistry::registerModal<TCondPagtoForm>(QStringLiteral("TCondPagtoForm"), CondPagtoForm);
    ui::ScreenRegistry::registerModal<TCadBoletoForm>(QStringLiteral("TCadBoletoForm"), CadBoletoForm);
}
