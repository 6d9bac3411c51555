/*
 * Builds the payables dialog on FormConta and resets the global pointer when the instance it names
 * is destroyed.
 */
#include "CadContaPag.h"

TCadContaPagForm *CadContaPagForm = nullptr;

TCadContaPagForm::TCadContaPagForm(QWidget *parent)
    : FormConta(false, false, parent)
{
    setObjectName(QStringLiteral("CadContaPagForm"));
    setWindowTitle(QStringLiteral("Cadastro de Contas a Pagar"));
    resize(760, 600);
}

TCadContaPagForm::~TCadContaPagForm()
{
    if (CadContaPagForm == this)
        CadContaPagForm = nullptr;
}
