#pragma once

// "Cadastro de Contas a Receber": posts or cancels the row of DM.ContasRecQuery that the
// caller put in insert or edit state; the slip row of a "Boleto (a Prazo)" receivable is made
// with it, in one savepoint. Tabs "Contas Vinculadas" and "Anexos" for an existing receivable.
// Every control bound to a column has the column's name as objectName, except the published
// DBAdvEdit1 (VALOR), sDBDateEdit1 (DATACAD), sDBDateEdit2 (DATAVENCTO) and
// sDBLookupComboBox1 (BLT_CONTA).
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class AnexosConta;
class ContasVinculadas;
struct PaginasConta;
class TLookupPlanoConta;

class TCadContaRecForm : public ui::DialogoCadastro {
    Q_OBJECT
public:
    explicit TCadContaRecForm(QWidget *parent = nullptr);
    ~TCadContaRecForm() override;

    QTabWidget *paginas;
    QWidget *tab_principal, *tab_vinculadas, *tab_anexos;
    ui::DBEdit *ed_codigo;          // IDCONTAREC
    ui::DBEdit *ed_nomeconta;       // "Histórico Lançamento"
    TLookupPlanoConta *lk_plano;    // "Plano de Conta"
    ui::DBEdit *ed_idcliente;       // "Cod. Cliente"
    ui::DBEdit *ed_cliente;         // "Cliente"
    QPushButton *bt_localizar, *bt_cadcliente;
    ui::DBEdit *ed_parcela, *ed_ndoc;
    ui::DBComboBox *cb_tipodoc, *cb_especie, *cb_centrocusto;
    ui::DBDateEdit *sDBDateEdit1, *sDBDateEdit2;
    ui::DBEdit *DBAdvEdit1;
    ui::DBMemo *mm_descricao;
    QGroupBox *gb_anexos;           // "Anexos (digitalizações)"
    QPushButton *bt_anexos;
    QGroupBox *gb_cheque;           // "Adicionais - Cheque"
    ui::DBComboBox *cb_chbanco;
    QGroupBox *gb_boleto;           // "Adicionais - Boleto Bancário"
    ui::DBLookupComboBox *sDBLookupComboBox1;
    db::Query *ContasBoletoQuery;
    QPushButton *bt_gravar, *bt_cancelar;
    ContasVinculadas *vinculadas;
    AnexosConta *anexos;

    void FormShow();
    // Shows the cheque or slip group by the billing kind of "Espécie".
    void especieChange();
    void ed_idclienteEnter();
    void bt_localizarClick();
    void bt_cadclienteClick();
    void lk_planoEnter();
    void bt_gravarClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_mostrado = false;
    std::unique_ptr<PaginasConta> m_paginas;
};

extern TCadContaRecForm *CadContaRecForm;
