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

#include "AbaDetalhe.h"
#include "FormCadastro.h"

class TCadCliForm : public registros::FormPessoa {
    Q_OBJECT
public:
    explicit TCadCliForm(QWidget *parent = nullptr);

    QTabWidget *pc_cliente;
    QWidget *ts_principal, *ts_outros, *ts_obs, *ts_extras, *ts_contratos, *ts_equipamentos;

    // "Dados Principais" (besides the person's and the address's)
    ui::DBEdit *ed_site;
    ui::DBEdit *ed_contato, *ed_motivo, *ed_limitecred;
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

    // The form's own lists: cities of the delivery address, payment conditions of the kind.
    db::Dataset *CidQuery;
    db::Dataset *CondPagtoQuery;

    // Entering the delivery city drop-down: its list over the delivery state.
    bool entrarcidade(bool entrega);
    void vendedorEnter();
    void especieChange();
    void condpagtoChange(int index);
    void condpagtoEnter();
    // The three display rules.
    void regras() override;

    // Reopens the rows of the tab shown (none while the customer is new).
    void mostraraba(int index);

protected:
    void mostrar() override;
    void antesdegravar(db::Dataset &ds) override;
    // Hand-over to the document being edited.
    void depoisdegravar() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarcontratos();
    void montarequipamentos();
};

extern TCadCliForm *CadCliForm;
