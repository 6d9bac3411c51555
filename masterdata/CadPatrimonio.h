#pragma once

// "Cadastro de Patrimônio": edits one asset in place in DM.FerramentasQuery, which its opener
// has put into insert or edit state.
#include "FormCadastro.h"

class TCadPatrimonioForm : public registros::FormCadastro {
    Q_OBJECT
public:
    explicit TCadPatrimonioForm(QWidget *parent = nullptr);

    ui::DBEdit *ed_id, *ed_codigo, *ed_descricao, *ed_nserie, *ed_localizaext, *ed_qtde, *ed_valor;
    ui::DBComboBox *cb_localizaint, *cb_departamento;
    ui::DBEdit *ed_idfuncionario, *ed_funcionario, *ed_datacad;
    ui::DBRadioGroup *rg_status;
    ui::DBEdit *ed_notafiscal, *ed_nfserie, *ed_idfornecedor, *ed_fornecedor;
    QPushButton *bt_localizarforne;
    ui::DBMemo *mm_anota;

    // Enter in the employee code: the picker for an empty code, else the employee by its id.
    void funcionarioEnter();
    // "Localizar", Enter in the supplier code: the supplier picker.
    void localizarfornecedor();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TCadPatrimonioForm *CadPatrimonioForm;
