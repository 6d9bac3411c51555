#pragma once

// Sales x profit ("7.6. Vendas x Lucro") and the quotations listing ("9.1. Orçamentos").
#include "GeraRel.h"
#include "GeraRelVendas.h"

class QButtonGroup;

// The sales-order filters without status: only billed orders count.
class TGeraRelVendasLucroForm : public TGeraRelVendasBase {
    Q_OBJECT
public:
    explicit TGeraRelVendasLucroForm(QWidget *parent = nullptr);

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
