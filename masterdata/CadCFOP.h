#pragma once

// "Cadastro de CFOP": the company's operation codes, a list of natures on the left and the
// current row's fields on the right, edited in place in DM.CFOPQuery.
#include <QDialog>
#include <QPushButton>

#include "ui/DBControls.h"

class TCadCFOPForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadCFOPForm(QWidget *parent = nullptr);
    ~TCadCFOPForm() override;

    ui::DBGrid *grid;
    QWidget *pn_campos;
    QPushButton *bt_gravar, *bt_cancelar, *bt_cadastrar, *bt_alterar, *bt_excluir;
    ui::DBEdit *ed_cfopdentro, *ed_cfopfora, *ed_naturezaop;
    ui::DBMemo *mm_anotacoes;
    ui::DBCheckBox *ck_addvenda, *ck_addcompra;

    void FormShow();
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();
    bool editando() const { return m_editando; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void modo(bool editando);
    bool temlinha() const;
    void cancelarpendentes();
    bool m_editando = false;
    bool m_mostrado = false;
};

extern TCadCFOPForm *CadCFOPForm;
