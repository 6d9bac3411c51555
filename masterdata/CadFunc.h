#pragma once

// "Cadastro de Funcionario": edits one employee in place in DM.FuncionariosQuery, which its
// opener has put into insert or edit state.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class TConsultaCep;

class TCadFuncForm : public ui::DialogoCadastro {
    Q_OBJECT
public:
    explicit TCadFuncForm(QWidget *parent = nullptr);
    ~TCadFuncForm() override;

    QTabWidget *pc_func;
    QPushButton *bt_gravar, *bt_cancelar;
    ui::DBEdit *ed_id, *ed_nome, *ed_fone, *ed_celular, *ed_cpf, *ed_rg, *ed_email;
    ui::DBEdit *ed_endereco, *ed_numero, *ed_bairro, *ed_cep;
    QPushButton *bt_localizarcep, *bt_mapa;
    ui::DBComboBox *cb_uf, *cb_cidade, *cb_cargo, *cb_status;
    ui::DBDateEdit *ed_datanasc, *ed_admissao, *ed_demissao;
    ui::DBEdit *ed_salario, *ed_datacad;
    ui::DBCheckBox *ck_coms, *ck_comp, *ck_tecnico, *ck_vendedor;
    ui::DBEdit *ed_comservico, *ed_comvenda;
    ui::DBEdit *ed_assinatura;
    QPushButton *bt_assinatura, *bt_informacoes;
    ui::DBMemo *mm_anota;

    void FormShow();
    void bt_gravarClick();
    // A commission box ticked or unticked by the user.
    void comissaoClick(ui::DBCheckBox *caixa);
    void assinaturaClick();
    void informacoesClick();
    void localizarcidade();
    // "Localizar CEP" and "Visualizar Mapa".
    void localizarcepClick();
    void mapaClick();

    void reject() override;

    // The postal-code lookup and map link over the row's address.
    TConsultaCep *consultacep = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void habilitarcomissoes();
    void cancelarpendentes();
    bool m_mostrado = false;
};

extern TCadFuncForm *CadFuncForm;
