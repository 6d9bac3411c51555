#pragma once

// "Cadastro de Funcionario": edits one employee in place in DM.FuncionariosQuery, which its
// opener has put into insert or edit state.
#include <QTabWidget>

#include "FormCadastro.h"

class TCadFuncForm : public registros::FormEndereco {
    Q_OBJECT
public:
    explicit TCadFuncForm(QWidget *parent = nullptr);

    QTabWidget *pc_func;
    ui::DBEdit *ed_id, *ed_nome, *ed_fone, *ed_celular, *ed_cpf, *ed_rg, *ed_email;
    ui::DBComboBox *cb_cargo, *cb_status;
    ui::DBDateEdit *ed_datanasc, *ed_admissao, *ed_demissao;
    ui::DBEdit *ed_salario, *ed_datacad;
    ui::DBCheckBox *ck_coms, *ck_comp, *ck_tecnico, *ck_vendedor;
    ui::DBEdit *ed_comservico, *ed_comvenda;
    ui::DBEdit *ed_assinatura;
    QPushButton *bt_assinatura, *bt_informacoes;
    ui::DBMemo *mm_anota;

    // A commission box ticked or unticked by the user.
    void comissaoClick(ui::DBCheckBox *caixa);
    void assinaturaClick();
    void informacoesClick();

protected:
    // Each commission percentage enabled while its box is ticked.
    void mostrar() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TCadFuncForm *CadFuncForm;
