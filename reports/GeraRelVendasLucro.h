#pragma once

// Sales x profit ("7.6. Vendas x Lucro") and the quotations listing ("9.1. Orçamentos").
#include "GeraRel.h"

class QButtonGroup;

class TGeraRelVendasLucroForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelVendasLucroForm(QWidget *parent = nullptr);
    QLineEdit *sEdit3;             // "Cliente"
    QLineEdit *sEdit4;             // "Nº do Pedido"
    Periodo datas;                 // sDateEdit1 .. sDateEdit2
    CampoFuncionario funcionario;  // sEdit5 / sEdit6

protected:
    void gerar() override;
};

class TGeraRelOrcamentoForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelOrcamentoForm(QWidget *parent = nullptr);
    QLineEdit *sEdit3;             // "Cliente"
    CampoFuncionario funcionario;  // tx_id_func / tx_nome_func
    Periodo datas;                 // sDateEdit1 .. sDateEdit2
    QButtonGroup *rg_status;

protected:
    void gerar() override;
};
