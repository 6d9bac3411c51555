#pragma once

// Payment kinds ("ES" entries of GRUPOFIN) of the current company, each with its billing
// kind (TIPO2) and the account that receives its cash payments (CONTA).
#include "CadastroGrade.h"
#include "db/Dataset.h"
#include "ui/DBControls.h"

class TGrupoEspecieForm : public registros::CadastroGrade {
    Q_OBJECT
public:
    explicit TGrupoEspecieForm(QWidget *parent = nullptr);
    ~TGrupoEspecieForm() override;

    ui::DBGrid *DBGrid1;               // the kinds, DESCRICAO
    QWidget *pn_campos;                // the fields, enabled while editing
    ui::DBEdit *ed_descricao;          // "Descrição"
    ui::DBLookupComboBox *cb_conta;    // "Conta p/ Faturamento"
    ui::DBRadioGroup *rg_tipo;         // "Espécie / Tipo Faturamento"
    db::Query *ContasQuery;

    // The nine billing kinds, in the order of the radio group.
    static QStringList tiposfaturamento();

    void FormShow() override;

protected:
    void novalinha(db::Dataset &ds) override;
    void antesdegravar(db::Dataset &ds) override;
};

extern TGrupoEspecieForm *GrupoEspecieForm;
