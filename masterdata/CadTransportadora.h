#pragma once

// "Cadastro de Transportadoras": the carriers of the current company, a list on the left and
// the current carrier's fields on the right, edited in place in DM.TransportadorQuery.
#include <QDialog>
#include <QPushButton>

#include "ui/DBControls.h"

class TCadTransportadoraForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadTransportadoraForm(QWidget *parent = nullptr);
    ~TCadTransportadoraForm() override;

    ui::DBGrid *grid;
    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir, *bt_gravar, *bt_cancelar;
    ui::DBEdit *ed_id, *ed_razao, *ed_cnpj, *ed_ie, *ed_endereco, *ed_municipio, *ed_placa, *ed_antt, *ed_fone1, *ed_fone2;
    ui::DBComboBox *cb_uf, *cb_ufplaca;
    ui::DBMemo *mm_obs;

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
    // Browsing (list and its buttons) or editing (the fields, "Gravar" and "Cancelar").
    void modo(bool editando);
    bool temlinha() const;
    // "Alterar" and "Excluir": off while editing or while the list is empty
    void atualizarbotoes();
    void cancelarpendentes();
    bool m_editando = false;
    bool m_mostrado = false;
};

extern TCadTransportadoraForm *CadTransportadoraForm;
