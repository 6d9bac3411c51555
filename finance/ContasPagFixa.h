#pragma once

// "Contas a Pagar - Fixas": the company's fixed monthly payables (CONTASPAGFIXA, through
// DM.ContasPagFixaQuery) and "Lançar Contas", which opens this month's payable of each one.
#include <QGroupBox>
#include <QPushButton>

#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class TLookupPlanoConta;

class TContasPagFixaForm : public ui::DialogoCadastro {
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
    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir, *bt_gravar, *bt_cancelar;
    QPushButton *bt_lancar, *bt_fechar;

    bool editando() const { return m_editando; }
    void FormShow();
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();
    void bt_lancarClick();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void estado(bool editando);
    bool m_editando = false;
    bool m_mostrado = false;
};

extern TContasPagFixaForm *ContasPagFixaForm;
