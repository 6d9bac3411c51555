#pragma once

// "Cadastro de CFOP": the company's operation codes, a list of natures on the left and the
// current row's fields on the right, edited in place in DM.CFOPQuery.
#include "CadastroGrade.h"

class TCadCFOPForm : public registros::CadastroGrade {
    Q_OBJECT
public:
    explicit TCadCFOPForm(QWidget *parent = nullptr);

    QWidget *pn_campos;
    ui::DBEdit *ed_cfopdentro, *ed_cfopfora, *ed_naturezaop;
    ui::DBMemo *mm_anotacoes;
    ui::DBCheckBox *ck_addvenda, *ck_addcompra;

    void FormShow() override;

protected:
    void novalinha(db::Dataset &ds) override;
};

extern TCadCFOPForm *CadCFOPForm;
