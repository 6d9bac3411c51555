#pragma once

// "Contas a Pagar - Fixas": the company's fixed monthly payables (CONTASPAGFIXA, through
// DM.ContasPagFixaQuery) and "Lançar Contas", which opens this month's payable of each one.
#include <QGroupBox>
#include <QPushButton>

#include "CadastroGrade.h"
#include "ui/DBControls.h"

class TLookupPlanoConta;

class TContasPagFixaForm : public registros::CadastroGrade {
    Q_OBJECT
public:
    explicit TContasPagFixaForm(QWidget *parent = nullptr);
    ~TContasPagFixaForm() override;

    ui::DBGrid *DBGrid1;            // "Dia", "Histórico de Lançamento", "Valor", "Plano de Conta"
    QGroupBox *gb_campos;
    ui::DBEdit *ed_nomeconta;
    TLookupPlanoConta *lk_plano;
    ui::DBComboBox *cb_tipo;
    ui::DBEdit *ed_idforne, *ed_fornecedor, *ed_ndoc, *ed_valor, *ed_dia;
    ui::DBComboBox *cb_especie, *cb_tipodoc, *cb_centrocusto;
    ui::DBMemo *mm_descricao;
    QPushButton *bt_lancar, *bt_fechar;

    void FormShow() override;
    void bt_lancarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void novalinha(db::Dataset &ds) override;
    bool antesdegravar(db::Dataset &ds) override;
    void excluido() override;
    void mudoumodo(bool editando) override;
};

extern TContasPagFixaForm *ContasPagFixaForm;
