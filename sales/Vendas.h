#pragma once

// ":: Pedido de Venda": starts, loads and edits one sales order in DM.VendasQuery with its
// product lines (IVendasQuery), service lines (IVendas2Query) and payment plan (the grid of
// the page "Faturamento", written to FatVendasQuery). The order is one document
// (Documento.h): what the form posts is undone by its cancel or close. While open, the form
// is VendasForm and registers somatotal among the open documents for the product picker.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "Documento.h"
#include "DocumentosAbertos.h"
#include "Faturamento.h"
#include "ui/DBControls.h"

namespace db { class Query; }
namespace linhasvenda { class Linhas; }
namespace nfe { struct Nota; }
namespace boleto { struct Titulo; }

// A drop-down bound to a field of a dataset: it shows the field's value and writes the
// user's choice (or typed text) into it; unlike ui::DBComboBox it leaves its enabled state to
// the form. `escolhido` follows a choice of the user.
class TVendasCombo : public QComboBox {
    Q_OBJECT
public:
    TVendasCombo(db::Dataset *dataset, const QString &field, QWidget *parent = nullptr);
    void recarregar();

signals:
    void escolhido();

private:
    ui::FieldLink *m_link;
    bool m_loading = false;
};

class TVendasForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString codcli MEMBER codcli)
    Q_PROPERTY(QString cli MEMBER cli)
public:
    explicit TVendasForm(QWidget *parent = nullptr);
    ~TVendasForm() override;

    // Set by a caller before the show: a new order for this customer.
    QString codcli, cli;

    // top line
    QLineEdit *sEdit1;             // "Localizar Pedido:"
    QToolButton *sSpeedButton1;    // order picker
    QToolButton *sSpeedButton3;    // load the typed order
    QComboBox *sComboBox2;         // "Importar:"
    QLineEdit *sEdit2;
    QToolButton *sSpeedButton2, *sSpeedButton4;

    // "Cabeçalho"
    ui::DBEdit *ed_nvenda, *ed_horavenda, *ed_vendedor, *ed_nomecli, *ed_comprador;
    ui::DBDateEdit *ed_datavenda;
    ui::DBEdit *sDBEdit5; // salesman code
    ui::DBEdit *sDBEdit3; // customer code
    QToolButton *bt_busca_func, *bt_busca_cli;
    TVendasCombo *DBComboBox1; // "Tabela de Preço:"
    TVendasCombo *cb_status;
    QPushButton *bt_cli_cad, *bt_cli_dados, *bt_cli_histcomp, *bt_cli_histrec;

    // "Totais"
    ui::DBEdit *ed_totalsub, *ed_totaldescp, *ed_totaldesc, *ed_totalacrp, *ed_totalacr, *ed_totalfrete,
        *ed_totalipi, *ed_totalicmsst, *ed_totalvenda;
    QLabel *lb_desconto;

    QLabel *lb_tabela;    // the product price table of the order
    QLabel *lb_estornado; // ":: PEDIDO ESTORNADO ::"

    QTabWidget *PageControl1;
    QWidget *ts_itens, *ts_servicos, *ts_faturamento, *ts_obs, *ts_nf, *ts_entrega;

    // "Itens"
    QLineEdit *ed_codbarras, *ed_codprod, *ed_qtde, *ed_unitario, *ed_total, *ed_descp, *ed_descv, *ed_obs;
    QComboBox *cb_descprod;
    QPushButton *bt_prod_loc, *bt_prod_incluir, *bt_prod_ret;
    ui::DBGrid *grid_prod;
    ui::DBEdit *ed_totalprod;

    // "Serviços"
    QLineEdit *ed_codserv, *ed_qtdeserv, *ed_unitserv, *ed_totalserv_item, *ed_obsserv;
    QComboBox *cb_descserv;
    TVendasCombo *DBComboBox4; // service price table
    QPushButton *bt_serv_incluir, *bt_serv_ret;
    ui::DBGrid *grid_serv;
    ui::DBEdit *ed_totalserv;

    // "Faturamento"
    QComboBox *cb_planoconta;
    TVendasCombo *DBComboBox2; // payment kind
    QRadioButton *sRadioButton1, *sRadioButton2; // "Plano Cadastrado", "Plano Personalizado"
    QSpinBox *sSpinEdit1;
    ui::DBEdit *sDBEdit9;      // condition code
    TVendasCombo *DBComboBox3; // condition
    QPushButton *bt_condpagto; // "Lançar"
    QTableWidget *AdvStringGrid1;

    // "Observações Gerais"
    ui::DBMemo *mm_anota;

    // "Informações p/ Nota Fiscal"
    TVendasCombo *DBComboBox5; // nature of operation
    ui::DBEdit *ed_nfcfop, *ed_nfqtde, *ed_nfespecie, *ed_pesob, *ed_pesol;
    QComboBox *cb_transp, *cb_emitente;
    TVendasCombo *cb_nfformapagto;
    ui::DBMemo *mm_nfobs;

    // bottom bar
    QPushButton *sBitBtn2; // "Novo Pedido [F4]"
    QPushButton *sBitBtn1; // "Cancelar"
    QPushButton *sBitBtn3; // "Estornar"
    QPushButton *sBitBtn4; // "Gravar"
    QPushButton *sBitBtn5; // "Editar Pedido"
    QToolButton *bt_imprimir, *bt_outros;

    db::Query *TransportadoraQuery, *EmitenteQuery, *PlanoContaQuery;

    bool editando() const { return m_editando; }

    // The order total from its parts, on the row being inserted or edited.
    void somatotal();
    // The plan grid's footer: the sum of the instalments.
    void totaliza_parcelas();

    // commands
    void sBitBtn2Click(); // new order
    void sBitBtn5Click(); // edit
    void sBitBtn1Click(); // cancel
    // "Gravar": checks, numbers and writes the order with its lines and plan, billing it when
    // its status is "Faturado"; true when saved.
    bool sBitBtn4Click();
    // "Estornar": undoes the billing of the shown order and marks it "Estornado".
    void sBitBtn3Click();
    void sSpeedButton3Click(); // load by number
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton4Click();
    void sDBEdit3KeyDown(); // customer by code
    void sDBEdit5KeyDown(); // salesman by code
    void bt_busca_cliClick();
    void bt_busca_funcClick();
    void bt_cli_cadClick();
    void bt_cli_dadosClick();
    void bt_cli_histcompClick();
    void bt_cli_histrecClick();
    void DBComboBox5Change(); // nature of operation

    // totals and plan
    void totaldescpChange();
    void totaldescChange();
    void totalacrpChange();
    void totalacrChange();
    void DBComboBox2Change(); // payment kind
    void DBComboBox3Change(); // condition in the list
    void sDBEdit9KeyDown();   // condition by code
    void bt_condpagtoClick(); // "Lançar"
    void sRadioButton1Click();
    void sRadioButton2Click();
    void sSpinEdit1Change();
    void parcelaAlterada(int linha, int coluna);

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
    void ed_codservEnter();
    void cb_descservChange();
    void bt_serv_incluirClick();
    void bt_serv_retClick();
    void DBComboBox1Exit(); // repricing

    // imports into a new order and the invoice draft
    void importaprevenda();
    void importaorcamento();
    void importaxml(const nfe::Nota &nota);
    void mi_importarnfeClick();
    void geranfe();

    // Number of instalment rows in the plan grid (header and footer left out).
    int parcelas() const;

    // "Outros": the order's bank slips, one preview per slip account, and its store-credit
    // booklet.
    void ImprimirBoletos1Click();
    void ImprimirCredirio1Click();
    // The order's slips grouped by slip account, in the order of their first slip; throws
    // boleto::Erro for a slip that cannot be computed.
    QList<QList<boleto::Titulo>> geraboletos() const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void modo_edicao();
    void modo_consulta();
    void executar(const std::function<void()> &acao);
    QString config(const char *campo) const;
    void carrega_tabprecos();
    void carrega_tabprecos_serv();
    void carrega_condicoes(bool comChaves);
    void carrega_plano();
    void abrirlinhas(const QString &nvenda);
    void linhasparcelas(int n);
    void limpaparcelas();
    void aplicacondicao(const db::Query &c, bool sobreSubtotal);
    void percentual(const char *campoPorc, const char *campoValor, double teto, bool doPercentual);
    void montarlinhas();
    void resetaitem();
    void resetaservico();
    void gravarlinha(db::Dataset *ds);
    QString textoparcela(int linha, int coluna) const;
    // The manager's release: a masked entry checked against CONFIG.SENHAMASTER.
    bool inputsenha(const QString &titulo, const QString &mensagem);
    void movimentaestoque();
    void gerafinanceiro();
    void lancaseries();
    // The plan grid as instalments to bill, numbered NVENDA/01...
    QList<faturamento::Parcela> parcelasfaturamento(const QString &nvenda) const;
    void mostrarestornado();
    void novopedidoimportado(const db::Query &origem,
                             std::initializer_list<std::pair<const char *, const char *>> colunas);
    QString codigoimportacao() const;
    void importarlinhas(const QString &tabprod, const QString &tabserv, const QString &chave, const QString &numero,
                        int empresa);
    void mostraritensimportados();
    void imprimecarne();
    bool pedidosalvo() const;

    Documento doc;
    std::unique_ptr<linhasvenda::Linhas> m_linhas;
    std::unique_ptr<docaberto::Aberto> m_aberto;
    bool m_editando = false;
    bool m_mostrado = false;
    bool m_montandoGrade = false;
    QString m_tabela; // the price table shown beside the pages
    QString m_movimento; // the stock-out just written, for its serial numbers
};

extern TVendasForm *VendasForm;
