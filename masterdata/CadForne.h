#pragma once

// "Cadastro de Fornecedor": edits one supplier in place in DM.ForneQuery, which its opener
// has put into insert or edit state.
#include <QTabWidget>

#include "FormCadastro.h"

class TCadForneForm : public registros::FormPessoa {
    Q_OBJECT
public:
    explicit TCadForneForm(QWidget *parent = nullptr);

    QTabWidget *pc_forne;

    // "Dados Principais" (besides the person's and the address's)
    ui::DBEdit *ed_suframa, *ed_site;
    ui::DBComboBox *cb_status;
    // "Outros Dados": "Contatos" and "Dados Bancários"
    ui::DBEdit *ed_contnome[3], *ed_contemail[3];
    ui::DBComboBox *cb_contdep[3];
    ui::DBComboBox *cb_banco;
    ui::DBEdit *ed_agencia, *ed_conta, *ed_tipoconta;
    // "Observações"
    ui::DBMemo *mm_anotacoes;
};

extern TCadForneForm *CadForneForm;
