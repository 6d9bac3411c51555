#pragma once

// Sales reports: the sales-order listing ("7.1. Listagem") and the products sold ("7.3.
// Produtos Vendidos"), which share their filters with sales x profit (GeraRelVendasLucro):
// customer, order number, order dates (preset to today), salesman and status (preset
// "Faturado"; sales x profit has none).
#include "GeraRel.h"

class QButtonGroup;

class TGeraRelVendasBase : public TGeraRelForm {
    Q_OBJECT
public:
    QLineEdit *sEdit3;          // "Cliente"
    QLineEdit *sEdit4;          // "Nº do Pedido"
    Periodo datas;              // sDateEdit1 .. sDateEdit2
    CampoFuncionario funcionario; // sEdit5 / sEdit6
    QButtonGroup *rg_status = nullptr;

    QString status() const;

protected:
    // chave: the settings key of the salesman field.
    TGeraRelVendasBase(QWidget *parent, const Definicao &d, const QString &chave, bool comStatus = true);
    // Company, order dates, status, salesman, customer and order number, in that order, on the
    // orders' columns (prefixo: "vendas." when the query joins other tables).
    void condicoes(ui::Condicoes &c, const QString &prefixo = QString()) const;
};

class TGeraRelVendasForm : public TGeraRelVendasBase {
    Q_OBJECT
public:
    explicit TGeraRelVendasForm(QWidget *parent = nullptr);

protected:
    void gerar() override;
};

class TGeraRelProdVendForm : public TGeraRelVendasBase {
    Q_OBJECT
public:
    explicit TGeraRelProdVendForm(QWidget *parent = nullptr);
    QComboBox *cb_tipo;  // "Lista" / "Agrupado"
    QLineEdit *sEdit8;   // "Código do Produto"

protected:
    void gerar() override;
};
