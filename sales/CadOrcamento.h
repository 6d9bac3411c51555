#pragma once

// ":: Orçamento": one quotation (DM->OrcamentosQuery, put in insert or edit state by the
// caller) with its product lines (IOrcamentoQuery) and service lines (IOrcamento2Query),
// freight, discount, IPI and ICMS-ST estimates, free texts and the profit estimate. The
// quotation is one document (Documento.h): its save commits it, its cancel or close undoes
// what it posted. While open, the form is CadOrcamentoForm and registers soma among the open
// documents for the product picker.
#include <QGroupBox>

#include "FormVenda.h"

class TCadOrcamentoForm : public TFormVenda {
    Q_OBJECT
public:
    explicit TCadOrcamentoForm(QWidget *parent = nullptr);
    ~TCadOrcamentoForm() override;

    // "Cabeçalho"
    ui::DBEdit *ed_norcamento, *ed_validade, *ed_vendedor, *ed_nomecli, *ed_ac;
    ui::DBDateEdit *ed_data;
    QToolButton *bt_busca_func, *bt_busca_cli;
    TVendasCombo *cb_tabela; // "Tabela de Preço:"
    TVendasCombo *cb_status;
    QPushButton *bt_cli_cad, *bt_cli_dados, *bt_cli_histcomp;
    ui::DBMemo *mm_intro;

    QWidget *ts_totais, *ts_anota, *ts_cliente, *ts_gerencia;

    // "Itens"
    QLineEdit *ed_total;
    QPushButton *bt_prod_cad;

    // "Serviços"
    QLineEdit *ed_totalserv_item;
    TVendasCombo *cb_tabelaserv;

    // "Totais"
    ui::DBEdit *ed_valorprod, *ed_valorserv, *ed_valortotal, *ed_frete, *ed_pdesc, *ed_desconto, *ed_valortotal2,
        *ed_vicmsst, *ed_vlipi, *ed_valortotal3;
    QLabel *lb_desconto, *lb_icmsst, *lb_ipi, *lb_total3;
    QPushButton *bt_recalcular;

    ui::DBMemo *mm_anota;
    // "Dados do Cliente"
    ui::DBEdit *ed_cli_nome, *ed_cli_cpf, *ed_cli_endereco, *ed_cli_numero, *ed_cli_bairro, *ed_cli_cep,
        *ed_cli_cidade, *ed_cli_fone, *ed_cli_email;
    TVendasCombo *cb_cli_uf;
    // "Gerência"
    ui::DBMemo *mm_anotaadm;
    ui::DBEdit *ed_ger_venda, *ed_ger_custo, *ed_ger_lucro, *ed_ger_lucrop;
    QPushButton *bt_lucro; // "Calcular"

    // bottom
    ui::DBEdit *ed_rod_prod, *ed_rod_serv, *ed_rod_total;
    QGroupBox *gb_adicionais;
    ui::DBEdit *ed_campo1, *ed_campo2, *ed_campo3;
    QLabel *lb_campo1, *lb_campo2, *lb_campo3;
    QPushButton *bt_impostos; // "Calcular IPI e ICMS"
    QPushButton *sBitBtn1;    // "Gravar"
    QPushButton *sBitBtn2;    // "Cancelar"

    // The quotation's totals from its header: subtotal, total and total with taxes.
    void soma();
    // The ICMS-ST of a line of that value whose product has that NCM, for the quotation's UF.
    double calc_icmsst(const QString &ncm, double valor);

    // commands
    bool sBitBtn1Click();     // "Gravar": true when saved
    void sBitBtn2Click();     // "Cancelar"
    void bt_recalcularClick();
    void bt_impostosClick();
    void bt_lucroClick();
    void bt_prod_cadClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    // Escape and the window's close button: asks first when there is unsaved work.
    void reject() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    // The customer's address and contact fields of the quotation.
    void clienteescolhido(const db::Query &cliente) override;

private:
    void FormCreate();
    void montarlinhas();
    void postarlinhas();
    // The header's sums of the lines and its totals.
    void somarlinhas();
    void linhaAlterada(db::Dataset *linhas, const QString &unitario, const QString &campo);
    // Every line of the products with its product's row of the company, for a recalculation.
    void porproduto(const char *colunas, const std::function<void(db::Dataset *linha, const db::Query &produto)> &acao);

    bool m_mostrado = false;
    bool m_gravado = false;
    bool m_recalculando = false;
};

extern TCadOrcamentoForm *CadOrcamentoForm;
