#include "TelasFinanceiro.h"

#include "BaixaRec.h"
#include "BuscaPlanoConta.h"
#include "CadCheque.h"
#include "CadContaRec.h"
#include "CadBoleto.h"
#include "CadContas.h"
#include "CondPagto.h"
#include "FrmCheques.h"
#include "FrmContas.h"
#include "PlanoConta.h"
#include "Recibo.h"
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
    ui::ScreenRegistry::registerModal<TCadContaRecForm>(QStringLiteral("TCadContaRecForm"), CadContaRecForm);
    ui::ScreenRegistry::registerModal<TBaixaRecForm>(QStringLiteral("TBaixaRecForm"), BaixaRecForm);
    ui::ScreenRegistry::registerFrame<TFrameCheques>(QStringLiteral("TFrameCheques"), QStringLiteral("Cheques Recebidos"));
    ui::ScreenRegistry::registerModal<TCadChequeForm>(QStringLiteral("TCadChequeForm"), CadChequeForm);
    ui::ScreenRegistry::registerModal<TReciboForm>(QStringLiteral("TReciboForm"), ReciboForm);
}
