#pragma once

// "Plano de Conta": the chart of accounts, shared by all companies, as a tree of revenue and
// expense accounts (IDCONTAMAE -> IDPLANOCONTA) with the fields of the current account beside
// it. Kept through DM.PlanodecontaQuery.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "ui/DBControls.h"

class TPlanoContaForm : public QDialog {
    Q_OBJECT
public:
    explicit TPlanoContaForm(QWidget *parent = nullptr);
    ~TPlanoContaForm() override;

    QTreeWidget *tv_plano;          // the chart, read-only
    QWidget *pn_campos;             // the fields, enabled while editing
    QLineEdit *ed_contamae;         // "Conta Mãe": the parent's code during an insert
    QLineEdit *ed_idcontamae;       // hidden: the parent's IDPLANOCONTA
    ui::DBEdit *ed_codigo;          // "Código" (CODHIERARQUIA)
    ui::DBEdit *ed_nomenclatura;    // "Nomenclatura" (DESCRICAO2)
    ui::DBRadioGroup *rg_grupo;     // "Grupo" (TIPO)
    QGroupBox *rg_tipo;             // "Tipo": not stored
    QRadioButton *rb_principal, *rb_subgrupos;
    ui::DBCheckBox *ck_fluxo;       // "Mostrar no demonstrativo financeiro." (FLUXO)
    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir, *bt_gravar, *bt_cancelar;

    bool editando() const { return m_editando; }
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();
    // Rebuilds the tree from the dataset, keeping the current account selected.
    void montararvore();
    void done(int r) override;

private:
    void estado(bool editando);
    void selecionar();
    qint64 atual() const;

    bool m_editando = false;
    bool m_montando = false;
};

extern TPlanoContaForm *PlanoContaForm;
