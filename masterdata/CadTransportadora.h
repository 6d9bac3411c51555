#pragma once

// "Cadastro de Transportadoras": the carriers of the current company, a list on the left and
// the current carrier's fields on the right, edited in place in DM.TransportadorQuery.
#include "CadastroGrade.h"

class TCadTransportadoraForm : public registros::CadastroGrade {
    Q_OBJECT
public:
    explicit TCadTransportadoraForm(QWidget *parent = nullptr);

    ui::DBEdit *ed_id, *ed_razao, *ed_cnpj, *ed_ie, *ed_endereco, *ed_municipio, *ed_placa, *ed_antt, *ed_fone1, *ed_fone2;
    ui::DBComboBox *cb_uf, *cb_ufplaca;
    ui::DBMemo *mm_obs;

    void FormShow() override;
};

extern TCadTransportadoraForm *CadTransportadoraForm;
