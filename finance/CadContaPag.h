#pragma once

// "Cadastro de Contas a Pagar": posts or cancels the row of DM.ContasPagQuery that the caller
// put in insert or edit state (see FormConta.h).
#include "FormConta.h"

class TCadContaPagForm : public FormConta {
    Q_OBJECT
public:
    explicit TCadContaPagForm(QWidget *parent = nullptr);
    ~TCadContaPagForm() override;
};

extern TCadContaPagForm *CadContaPagForm;
