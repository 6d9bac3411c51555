#pragma once

// ":: Orçamento": one quotation (DM->OrcamentosQuery, put in insert or edit state by the
// caller) with its product lines (IOrcamentoQuery) and service lines (IOrcamento2Query),
// freight, discount, IPI and ICMS-ST estimates, free texts and the profit estimate. The
// quotation is one document (Documento.h): its save commits it, its cancel or close undoes
// what it posted. While open, the form is CadOrcamentoForm and registers soma among the open
// documents for the product picker.
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "Documento.h"
#include "DocumentosAbertos.h"
#include "ui/DBControls.h"

class QComboBox;
class TVendasCombo;
namespace linhasvenda { class Linhas; }
namespace db { class Query; }

class TCadOrcamentoForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadOrcamentoForm(QWidget *parent = nullptr);
    ~TCadOrcamentoForm() override;

    // "Cabeçalho"
    ui::DBEdit *ed_norcamento, *ed_validade, *ed_vendedor, *ed_nomecli, *ed_ac;
    ui::DBDateEdit *ed_data;
    ui::DBEdit *sDBEdit5; // salesman code
    ui::DBEdit *sDBEdit3; // customer code
    QToolButton *bt_busca_func, *bt_busca_cli;
    TVendasCombo *cb_tabela; // "Tabela de Preço:"
    TVendasCombo *cb_status;
    QPushButton *bt_cli_cad, *bt_cli_dados, *bt_cli_histcomp;
    ui::DBMemo *mm_intro;

    QTabWidget *PageControl1;
    QWidget *ts_itens, *ts_servicos, *ts_totais, *ts_anota, *ts_cliente, *ts_gerencia;

    // "Itens"
    QLineEdit *ed_codbarras, *ed_codprod, *ed_qtde, *ed_unitario, *ed_total, *ed_descp, *ed_descv, *ed_obs;
    QComboBox *cb_descprod;
    QPushButton *bt_prod_loc, *bt_prod_incluir, *bt_prod_ret, *bt_prod_cad;
    ui::DBGrid *grid_prod;

    // "Serviços"
    QLineEdit *ed_codserv, *ed_qtdeserv, *ed_unitserv, *ed_totalserv_item;
    QComboBox *cb_descserv;
    TVendasCombo *cb_tabelaserv;
    QPushButton *bt_serv_incluir, *bt_serv_ret;
    ui::DBGrid *grid_serv;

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
    void sDBEdit3KeyDown();
    void sDBEdit5KeyDown();
    void bt_busca_cliClick();
    void bt_busca_funcClick();
    void bt_cli_cadClick();
    void bt_cli_dadosClick();
    void bt_cli_histcompClick();
    void freteChange();
    void pdescChange();
    void descontoChange();

    // lines
    void calcula_item();
    void descpChange();
    void descvChange();
    void calcula_servico();
    void ed_codprodEnter();
    void cb_descprodChange();
    void bt_prod_incluirClick();
    void ed_codbarrasEnter();
    void bt_prod_retClick();
    void bt_prod_locClick();
    void bt_prod_cadClick();
    void ed_codservEnter();
    void cb_descservChange();
    void bt_serv_incluirClick();
    void bt_serv_retClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    // Escape and the window's close button: asks first when there is unsaved work.
    void reject() override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void executar(const std::function<void()> &acao);
    QString config(const char *campo) const;
    int casas() const;
    void montarlinhas();
    void resetaitem();
    void resetaservico();
    void postarlinhas();
    void linhaAlterada(db::Dataset *linhas, const QString &unitario, const QString &campo);

    Documento doc;
    std::unique_ptr<linhasvenda::Linhas> m_linhas;
    std::unique_ptr<docaberto::Aberto> m_aberto;
    bool m_mostrado = false;
    bool m_gravado = false;
    bool m_recalculando = false;
};

extern TCadOrcamentoForm *CadOrcamentoForm;
