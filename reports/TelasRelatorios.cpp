/*
 * Registers the report dialogs and report forms as modal screens under their class names, so that
 * callers can ask for them by name without including their headers. A table pairs each name with a
 * factory, and registrarRelatoriosTelas hands the pairs to the registry one by one. No form is
 * created during registration; that happens when a factory is called. Registration therefore has
 * to run before one of these names is asked for.
 */
#include "TelasRelatorios.h"

#include "GeraRelCadastros.h"
#include "GeraRelCli.h"
#include "GeraRelComissao.h"
#include "GeraRelComissaoOS.h"
#include "GeraRelContas.h"
#include "GeraRelEstoque.h"
#include "GeraRelEstoqueMov.h"
#include "GeraRelOSs.h"
#include "GeraRelOSsProd.h"
#include "GeraRelVendasGr.h"
#include "GeraRelVendasLucro.h"
#include "GeraRelVendas.h"
#include "RelCadastros.h"
#include "RelCli.h"
#include "RelComissao.h"
#include "RelComissaoOS.h"
#include "RelContas.h"
#include "RelEstoq.h"
#include "RelEstoqueMov.h"
#include "RelInvent.h"
#include "RelOSs2.h"
#include "RelProdOs2.h"
#include "RelVendasLucro.h"
#include "RelProdVend.h"
#include "RelVendas.h"
#include "ui/ScreenRegistry.h"

#include <QList>
#include <functional>

namespace telasrelatorios {

// One entry of the table: the name a screen is asked for and the function that creates it.
struct Membro {
    QString nome;
    ui::ScreenRegistry::DialogFactory criar;
};

// F must derive from QDialog and have a constructor taking a parent widget, or this does not
// compile. Each call of the factory creates a new object, which Qt deletes with its parent; with a
// null parent the caller has to delete it.
template <class F>
Membro membro(const char *nome)
{
    return {QString::fromLatin1(nome), [](QWidget *parent) -> QDialog * { return new F(parent); }};
}

// The report dialogs the main window opens (GeraRel.h) and the report forms that screens of
// other subsystems fill (RelForm.h), by class name. A new member is one line here.
QList<Membro> membros()
{
    // Every line gives the class twice, as type and as text. The compiler checks only the type, so
    // a misspelt text still builds and the screen is registered under the wrong name.
    return {
        // dialogs
        membro<TGeraRelCliForm>("TGeraRelCliForm"),
        membro<TGeraRelAniForm>("TGeraRelAniForm"),
        membro<TGeraCliVendForm>("TGeraCliVendForm"),
        membro<TGeraRelVendasForm>("TGeraRelVendasForm"),
        membro<TGeraRelProdVendForm>("TGeraRelProdVendForm"),
        membro<TGeraRelContasReceberForm>("TGeraRelContasReceberForm"),
        membro<TGeraRelContasPagarForm>("TGeraRelContasPagarForm"),
        membro<TGeraRelContasReceber2Form>("TGeraRelContasReceber2Form"),
        membro<TGeraRelContasPagar2Form>("TGeraRelContasPagar2Form"),
        membro<TGeraRelBalanceteForm>("TGeraRelBalanceteForm"),
        membro<TRelContasForm>("TRelContasForm"),
        membro<TGeraRelEstoqueForm>("TGeraRelEstoqueForm"),
        membro<TGeraRelEstoqueMinForm>("TGeraRelEstoqueMinForm"),
        membro<TGeraRelEstoqueTabelaForm>("TGeraRelEstoqueTabelaForm"),
        membro<TGeraRelVendasLucroForm>("TGeraRelVendasLucroForm"),
        membro<TGeraRelOrcamentoForm>("TGeraRelOrcamentoForm"),
        membro<TGeraRelVendasGrForm>("TGeraRelVendasGrForm"),
        membro<TGeraRelContrForm>("TGeraRelContrForm"),
        membro<TGeraRelForneForm>("TGeraRelForneForm"),
        membro<TGeraRelEstoqueMovForm>("TGeraRelEstoqueMovForm"),
        membro<TGeraRelEstoqueSerieForm>("TGeraRelEstoqueSerieForm"),
        membro<TGeraRelInventForm>("TGeraRelInventForm"),
        membro<TGeraRelFerraForm>("TGeraRelFerraForm"),
        membro<TGeraRelOSsForm>("TGeraRelOSsForm"),
        membro<TGeraRelOSsProdForm>("TGeraRelOSsProdForm"),
        membro<TGeraRelComissaoForm>("TGeraRelComissaoForm"),
        membro<TGeraRelComissaoOSForm>("TGeraRelComissaoOSForm"),
        // report forms
        membro<TRelCliForm>("TRelCliForm"),
        membro<TRelVendasForm>("TRelVendasForm"),
        membro<TRelProdVendForm>("TRelProdVendForm"),
        membro<TRelOSs2Form>("TRelOSs2Form"),
        membro<TRelProdOS2Form>("TRelProdOS2Form"),
        membro<TRelComissaoForm>("TRelComissaoForm"),
        membro<TRelComissaoOSForm>("TRelComissaoOSForm"),
    };
}

} // namespace telasrelatorios

// The screens named in the table become known to the registry only through this call.
void registrarRelatoriosTelas()
{
    // The list is a temporary, kept alive by the range-for until the loop ends, so the reference m
    // stays valid in each pass.
    for (const telasrelatorios::Membro &m : telasrelatorios::membros())
        ui::ScreenRegistry::registerModal(m.nome, m.criar);
}
