#pragma once

// "Cadastro de Clientes": edits one customer in place in DM.CliQuery, which its opener has
// put into insert or edit state.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "ui/DBControls.h"
#include "AbaDetalhe.h"
#include "Cep.h"
#include "ui/DialogoCadastro.h"

class TCadCliForm : public ui::DialogoCadastro {
    Q_OBJECT
public:
    explicit TCadCliForm(QWidget *parent = nullptr);
    ~TCadCliForm() override;

    QTabWidget *pc_cliente;
    QWidget *ts_principal, *ts_outros, *ts_obs, *ts_extras, *ts_contratos, *ts_equipamentos;
    QPushButton *bt_gravar, *bt_cancelar;

    // "Dados Principais"
    ui::DBEdit *ed_cod, *ed_razao, *ed_fantasia, *ed_cnpjcpf, *ed_rg, *ed_datacad, *ed_ie, *ed_im, *ed_site;
    ui::DBComboBox *cb_tipo;
    ui::DBComboBox *cb_fonetipo[3], *cb_foneop[3];
    ui::DBEdit *ed_fone[3];
    ui::DBEdit *ed_endereco, *ed_bairro, *ed_numero, *ed_cep, *ed_complemento, *ed_pais, *ed_paiscod;
    QPushButton *bt_localizarcep, *bt_mapa;
    ui::DBComboBox *cb_uf, *cb_cidade;
    QLabel *lb_pais, *lb_paiscod;
    ui::DBEdit *ed_email1, *ed_email2, *ed_contato, *ed_motivo, *ed_limitecred;
    ui::DBDateEdit *ed_datanasc;
    ui::DBComboBox *cb_status, *cb_categoria;
    // "Outros Dados"
    ui::DBEdit *ed_idvendedor, *ed_nomevendedor, *ed_refcomerciais, *ed_condpagto;
    ui::DBComboBox *cb_especie, *cb_condpagtodesc;
    ui::DBEdit *ed_pai, *ed_mae, *ed_conjuge, *ed_localtrab, *ed_profissao;
    ui::DBEdit *ed_ent_endereco, *ed_ent_numero, *ed_ent_cep, *ed_ent_bairro, *ed_ent_complemento;
    ui::DBComboBox *cb_ent_uf, *cb_ent_cidade;
    ui::DBComboBox *cb_regime;
    ui::DBEdit *ed_suframa, *ed_atividade, *ed_socio1, *ed_socio1cpf, *ed_socio2, *ed_socio2cpf;
    ui::DBDateEdit *ed_fundacao;
    // "Observações", "Campos Extras"
    ui::DBMemo *mm_anotacoes;
    QLabel *lb_campo[10];
    ui::DBEdit *ed_campo[10];

    // "Contratos Mensais" and "Equipamentos (OS)"
    TAbaDetalhe *ab_contratos, *ab_equipamentos;
    ui::DBEdit *ed_arq01, *ed_arq02;
    QToolButton *bt_arq01, *bt_arq02;
    ui::DBComboBox *cb_contratocategoria, *cb_marca;
    // Postal-code lookup and map link
    TConsultaCep *consultacep = nullptr;

    // The form's own lists: cities of the delivery address, payment conditions of the kind.
    db::Dataset *CidQuery;
    db::Dataset *CondPagtoQuery;

    void FormShow();
    void bt_gravarClick();
    // The checks when the focus leaves "CPF / CNPJ".
    void verificarcnpjcpf();
    // Entering a city drop-down; Enter in the main one opens the city picker.
    bool entrarcidade(bool entrega);
    void localizarcidade();
    void vendedorEnter();
    void especieChange();
    void condpagtoChange(int index);
    void condpagtoEnter();
    // The three display rules.
    void regras();

    void reject() override;
    // Reopens the rows of the tab shown (none while the customer is new).
    void mostraraba(int index);
    void localizarcepClick();
    void mapaClick();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cancelarpendentes();
    void montarcontratos();
    void montarequipamentos();
    bool m_mostrado = false;
};

extern TCadCliForm *CadCliForm;

// The 27 states in the form's order and "EX" for abroad.
const QStringList &ufs();
