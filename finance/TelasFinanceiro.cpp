/*
 * Enters the finance screens in ui::ScreenRegistry, one call per screen, each under a text key
 * that equals its class name. Modal forms are passed with the variable named after the form,
 * frames with a Portuguese caption. The one function takes no input and keeps no state of its own;
 * what it enters lives in the registry. The includes must declare the class named in each template
 * argument, and a header can bring more than one: no header here is named after TTransfForm or
 * TConferenciaMovForm.
 */
#include "TelasFinanceiro.h"

#include "BaixaPag.h"
#include "BaixaRec.h"
#include "BuscaPlanoConta.h"
#include "CadCheque.h"
#include "CadContaPag.h"
#include "CadContaRec.h"
#include "CadIConta.h"
#include "ContasPagFixa.h"
#include "BoletoRetorno.h"
#include "CadBoleto.h"
#include "CadContas.h"
#include "CondPagto.h"
#include "Duplicar.h"
#include "FatContratos.h"
#include "FrmBoletos.h"
#include "FrmCheques.h"
#include "FrmContas.h"
#include "FrmCrediario.h"
#include "FrmPag.h"
#include "FrmRec.h"
#include "NotaPromissoria.h"
#include "PlanoConta.h"
#include "PrevCaixa.h"
#include "Recibo.h"
#include "GrupoEspecie.h"
#include "GrupoFin.h"
#include "ui/ScreenRegistry.h"

// A new finance screen needs its header among the includes and one call here: registerModal for a
// form with a variable, registerFrame for a frame with a caption. There is no condition, so a run
// enters the whole list.
void registrarFinanceiroTelas()
{
    // The key is plain text that the compiler does not compare with the template argument. If a
    // class is renamed, the string has to be changed by hand together with it.
    ui::ScreenRegistry::registerModal<TGrupoFinForm>(QStringLiteral("TGrupoFinForm"), GrupoFinForm);
    ui::ScreenRegistry::registerModal<TGrupoEspecieForm>(QStringLiteral("TGrupoEspecieForm"), GrupoEspecieForm);
    ui::ScreenRegistry::registerModal<TPlanoContaForm>(QStringLiteral("TPlanoContaForm"), PlanoContaForm);
    ui::ScreenRegistry::registerModal<TBuscaPlanoContaForm>(QStringLiteral("TBuscaPlanoContaForm"),
                                                            BuscaPlanoContaForm);
    // The caption is separate from the key, so "Mov. Contas" can be reworded while the key
    // "TFrameContas" stays the same.
    ui::ScreenRegistry::registerFrame<TFrameContas>(QStringLiteral("TFrameContas"), QStringLiteral("Mov. Contas"));
    ui::ScreenRegistry::registerModal<TCadContasForm>(QStringLiteral("TCadContasForm"), CadContasForm);
    ui::ScreenRegistry::registerModal<TCondPagtoForm>(QStringLiteral("TCondPagtoForm"), CondPagtoForm);
    ui::ScreenRegistry::registerModal<TCadBoletoForm>(QStringLiteral("TCadBoletoForm"), CadBoletoForm);
    ui::ScreenRegistry::registerFrame<TFrameBoletos>(QStringLiteral("TFrameBoletos"), QStringLiteral("Boletos"));
    ui::ScreenRegistry::registerModal<TBoletoRetornoForm>(QStringLiteral("TBoletoRetornoForm"), BoletoRetornoForm);
    ui::ScreenRegistry::registerModal<TCadContaRecForm>(QStringLiteral("TCadContaRecForm"), CadContaRecForm);
    ui::ScreenRegistry::registerModal<TBaixaRecForm>(QStringLiteral("TBaixaRecForm"), BaixaRecForm);
    ui::ScreenRegistry::registerFrame<TFrameCheques>(QStringLiteral("TFrameCheques"), QStringLiteral("Cheques Recebidos"));
    ui::ScreenRegistry::registerModal<TCadChequeForm>(QStringLiteral("TCadChequeForm"), CadChequeForm);
    ui::ScreenRegistry::registerFrame<TFrameRec>(QStringLiteral("TFrameRec"), QStringLiteral("Contas a Receber"));
    ui::ScreenRegistry::registerModal<TDuplicarForm>(QStringLiteral("TDuplicarForm"), DuplicarForm);
    ui::ScreenRegistry::registerModal<TFatContratosForm>(QStringLiteral("TFatContratosForm"), FatContratosForm);
    ui::ScreenRegistry::registerFrame<TFramePag>(QStringLiteral("TFramePag"), QStringLiteral("Contas a Pagar"));
    ui::ScreenRegistry::registerModal<TCadContaPagForm>(QStringLiteral("TCadContaPagForm"), CadContaPagForm);
    ui::ScreenRegistry::registerModal<TBaixaPagForm>(QStringLiteral("TBaixaPagForm"), BaixaPagForm);
    // A class apart from TDuplicarForm above, so the P has to appear in the type, the key and the
    // variable alike.
    ui::ScreenRegistry::registerModal<TDuplicarPForm>(QStringLiteral("TDuplicarPForm"), DuplicarPForm);
    ui::ScreenRegistry::registerModal<TContasPagFixaForm>(QStringLiteral("TContasPagFixaForm"), ContasPagFixaForm);
    ui::ScreenRegistry::registerModal<TCadIContaForm>(QStringLiteral("TCadIContaForm"), CadIContaForm);
    ui::ScreenRegistry::registerModal<TCadIConta2Form>(QStringLiteral("TCadIConta2Form"), CadIConta2Form);
    ui::ScreenRegistry::registerModal<TTransfForm>(QStringLiteral("TTransfForm"), TransfForm);
    ui::ScreenRegistry::registerModal<TConferenciaMovForm>(QStringLiteral("TConferenciaMovForm"), ConferenciaMovForm);
    ui::ScreenRegistry::registerModal<TNotaPromissoriaForm>(QStringLiteral("TNotaPromissoriaForm"),
                                                            NotaPromissoriaForm);
    ui::ScreenRegistry::registerModal<TReciboForm>(QStringLiteral("TReciboForm"), ReciboForm);
    // The accent sits in the literal, so the file must stay in the encoding the compiler reads.
    ui::ScreenRegistry::registerFrame<TFrameCrediario>(QStringLiteral("TFrameCrediario"), QStringLiteral("Crediário"));
    ui::ScreenRegistry::registerFrame<TFramePrevCaixa>(QStringLiteral("TFramePrevCaixa"),
                                                       QStringLiteral("Demonstrativo Financeiro"));
}
