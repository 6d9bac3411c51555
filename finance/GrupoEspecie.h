#pragma once

// Payment kinds ("ES" entries of GRUPOFIN) of the current company, each with its billing
// kind (TIPO2) and the account that receives its cash payments (CONTA).
#include <QDialog>
#include <QPushButton>

#include "db/Dataset.h"
#include "ui/DBControls.h"

class TGrupoEspecieForm : public QDialog {
    Q_OBJECT
public:
    explicit TGrupoEspecieForm(QWidget *parent = nullptr);
    ~TGrupoEspecieForm() override;

    ui::DBGrid *DBGrid1;               // the kinds, DESCRICAO
    QWidget *pn_campos;                // the fields, enabled while editing
    ui::DBEdit *ed_descricao;          // "Descrição"
    ui::DBLookupComboBox *cb_conta;    // "Conta p/ Faturamento"
    ui::DBRadioGroup *rg_tipo;         // "Espécie / Tipo Faturamento"
    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir, *bt_gravar, *bt_cancelar;
    db::Query *ContasQuery;

    // The nine billing kinds, in the order of the radio group.
    static QStringList tiposfaturamento();

    bool editando() const { return m_editando; }
    void FormShow();
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void estado(bool editando);
    bool m_editando = false;
    bool m_mostrado = false;
};

extern TGrupoEspecieForm *GrupoEspecieForm;
