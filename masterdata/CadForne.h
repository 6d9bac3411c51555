#pragma once

// "Cadastro de Fornecedor": edits one supplier in place in DM.ForneQuery, which its opener
// has put into insert or edit state.
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class TConsultaCep;

class TCadForneForm : public ui::DialogoCadastro {
    Q_OBJECT
public:
    explicit TCadForneForm(QWidget *parent = nullptr);
    ~TCadForneForm() override;

    QTabWidget *pc_forne;
    QPushButton *bt_gravar, *bt_cancelar;

    // "Dados Principais"
    ui::DBEdit *ed_cod, *ed_razao, *ed_fantasia, *ed_cnpjcpf, *ed_rg, *ed_datacad, *ed_ie, *ed_im, *ed_suframa, *ed_site;
    ui::DBComboBox *cb_tipo, *cb_status;
    ui::DBComboBox *cb_fonetipo[3], *cb_foneop[3];
    ui::DBEdit *ed_fone[3];
    ui::DBEdit *ed_endereco, *ed_numero, *ed_bairro, *ed_complemento, *ed_cep, *ed_pais, *ed_paiscod;
    QPushButton *bt_localizarcep, *bt_mapa;
    ui::DBComboBox *cb_uf, *cb_cidade;
    QLabel *lb_pais, *lb_paiscod;
    ui::DBEdit *ed_email1, *ed_email2;
    ui::DBDateEdit *ed_datanasc;
    // "Outros Dados": "Contatos" and "Dados Bancários"
    ui::DBEdit *ed_contnome[3], *ed_contemail[3];
    ui::DBComboBox *cb_contdep[3];
    ui::DBComboBox *cb_banco;
    ui::DBEdit *ed_agencia, *ed_conta, *ed_tipoconta;
    // "Observações"
    ui::DBMemo *mm_anotacoes;

    void FormShow();
    void bt_gravarClick();
    // The person-type and foreign rules.
    void regras();
    void verificarcnpjcpf();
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
    void cancelarpendentes();
    bool m_mostrado = false;
};

extern TCadForneForm *CadForneForm;
