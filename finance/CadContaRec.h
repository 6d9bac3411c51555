#pragma once

// "Cadastro de Contas a Receber": posts or cancels the row of DM.ContasRecQuery that the
// caller put in insert or edit state (see FormConta.h); the slip row of a "Boleto (a Prazo)"
// receivable is made with it, in the same savepoint. The slip account's selector is
// sDBLookupComboBox1 (BLT_CONTA).
#include "FormConta.h"

class TCadContaRecForm : public FormConta {
    Q_OBJECT
public:
    explicit TCadContaRecForm(QWidget *parent = nullptr);
    ~TCadContaRecForm() override;

    QGroupBox *gb_cheque;           // "Adicionais - Cheque"
    QGroupBox *gb_boleto;           // "Adicionais - Boleto Bancário"
    ui::DBLookupComboBox *sDBLookupComboBox1;
    db::Query *ContasBoletoQuery;

    void FormShow() override;
    // Shows the cheque or slip group by the billing kind of "Espécie".
    void especieChange();

protected:
    bool conferir() override;
    void depoisdepostar(db::Dataset *q) override;
};

extern TCadContaRecForm *CadContaRecForm;
