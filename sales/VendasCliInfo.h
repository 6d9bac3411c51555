#pragma once

// "Informações do Cliente": the credit situation of one customer of the current company
// (limit, open, free balance, overdue, received), computed when the dialog shows.
#include <QDialog>
#include <QLineEdit>

class TVendasCliInfoForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString codcli MEMBER codcli)
public:
    explicit TVendasCliInfoForm(QWidget *parent = nullptr);

    // The customer's code (CLIENTES.COD), set by the opener.
    QString codcli;

    QLineEdit *ed_limite;    // "Limite de crédito:"
    QLineEdit *ed_apagar;    // "Total a pagar:"
    QLineEdit *ed_saldo;     // "Saldo:"
    QLineEdit *ed_vencido;   // "Total a pagar (vencido):"
    QLineEdit *ed_qtde;      // "Quantidade:"
    QLineEdit *ed_vencto;    // "Data de maior vencto:"
    QLineEdit *ed_dias;      // days since that date
    QLineEdit *ed_pagos;     // "Total pagos:"

    // Reads the figures of codcli.
    void calcular();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_mostrado = false;
};

extern TVendasCliInfoForm *VendasCliInfoForm;
