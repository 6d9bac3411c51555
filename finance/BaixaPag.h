#pragma once

// "Pagamento de Conta" (TBaixaPagForm) and "Duplicar Lançamento - Contas a Pagar"
// (TDuplicarPForm), both on the current payable of DM.ContasPagQuery (see Pagamento.h), and
// the reversal that "Baixa / Estorno" runs on a paid payable.
#include <QComboBox>
#include "ui/DateEdit.h"

#include "DialogoConta.h"
#include "Duplicar.h"

class CampoValor;

class TBaixaPagForm : public DialogoConta {
    Q_OBJECT
public:
    explicit TBaixaPagForm(QWidget *parent = nullptr);
    ~TBaixaPagForm() override;

    QLineEdit *ed_emissao;       // read-only
    ui::DateEdit *dt_pagamento;  // "Pagamento"
    CampoValor *ed_pago;         // "Valor Pago"
    QComboBox *cb_conta;         // "Conta para Faturamento", item data IDCONTA
    QLineEdit *ed_anotacoes;     // "Anotações Gerais do Faturamento"

    void FormShow() override;
    void bt_confirmarClick();
};

extern TBaixaPagForm *BaixaPagForm;

class TDuplicarPForm : public TelaDuplicar {
    Q_OBJECT
public:
    explicit TDuplicarPForm(QWidget *parent = nullptr);
    ~TDuplicarPForm() override;
};

extern TDuplicarPForm *DuplicarPForm;

// "Baixa / Estorno" on the current payable of DM.ContasPagQuery: an open one opens the payment
// dialog; a paid one is reversed after the question.
void baixaestornocontapag(QWidget *parent, const QString &sqll = QString(), const QVariantMap &params = {});
