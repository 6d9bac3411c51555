#pragma once

// "Pagamento de Conta" (TBaixaPagForm) and "Duplicar Lançamento - Contas a Pagar"
// (TDuplicarPForm), both on the current payable of DM.ContasPagQuery (see Pagamento.h), and
// the reversal that "Baixa / Estorno" runs on a paid payable.
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVariantMap>

#include "Duplicar.h"

class CampoValor;

class TBaixaPagForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaixaPagForm(QWidget *parent = nullptr);
    ~TBaixaPagForm() override;

    // The list's query and parameters, reopened on DM.ContasPagQuery after the payment.
    QString sqll;
    QVariantMap sqllparams;

    QLineEdit *ed_codigo, *ed_descricao, *ed_emissao, *ed_valor; // read-only
    ui::DateEdit *dt_pagamento;     // "Pagamento"
    CampoValor *ed_pago;         // "Valor Pago"
    QComboBox *cb_conta;         // "Conta para Faturamento", item data IDCONTA
    QLineEdit *ed_anotacoes;     // "Anotações Gerais do Faturamento"
    QPushButton *bt_confirmar, *bt_cancelar;

    void FormShow();
    void bt_confirmarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint64 m_id = 0;
    double m_valor = 0;
    bool m_mostrado = false;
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
// Reopens DM.ContasPagQuery on the list's query (or reloads its current row) and goes back to
// the payable with that key.
void reabrircontaspag(const QString &sqll, const QVariantMap &params, qint64 id);
