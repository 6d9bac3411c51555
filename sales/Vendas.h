#pragma once

// ":: Pedido de Venda": starts, loads and edits one sales order in DM.VendasQuery with its
// product lines (IVendasQuery), service lines (IVendas2Query) and payment plan (the grid of
// the page "Faturamento", written to FatVendasQuery). The order is one document
// (Documento.h): what the form posts is undone by its cancel or close. While open, the form
// is VendasForm and registers somatotal among the open documents for the product picker.
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <initializer_list>
#include <utility>

#include "Faturamento.h"
#include "FormVenda.h"

namespace db { class Query; }
namespace nfe { struct Nota; }
namespace boleto { struct Titulo; }

class TVendasForm : public TFormVenda {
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

    QWidget *ts_faturamento, *ts_obs, *ts_nf, *ts_entrega;

    // "Itens"
    QLineEdit *ed_total;
    ui::DBEdit *ed_totalprod;

    // "Serviços"
    QLineEdit *ed_totalserv_item, *ed_obsserv;
    TVendasCombo *DBComboBox4; // service price table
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
    void bt_cli_histrecClick();
    void DBComboBox5Change(); // nature of operation

    // totals and plan
    void DBComboBox2Change(); // payment kind
    void DBComboBox3Change(); // condition in the list
    void sDBEdit9KeyDown();   // condition by code
    void bt_condpagtoClick(); // "Lançar"
    void sRadioButton1Click();
    void sRadioButton2Click();
    void sSpinEdit1Change();
    void parcelaAlterada(int linha, int coluna);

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
    // The customer's payment kind and condition, when it has its own.
    void clienteescolhido(const db::Query &cliente) override;

private:
    void FormCreate();
    void FormShow();
    void modo_edicao();
    void modo_consulta();
    void modo(bool edicao);
    void carrega_condicoes(bool comChaves);
    // The condition chosen in the list among those of the payment kind, on the order being
    // typed; false when there is none.
    bool condicaoescolhida(db::Query &c);
    void carrega_plano();
    void abrirlinhas(const QString &nvenda);
    void linhasparcelas(int n);
    void limpaparcelas();
    void aplicacondicao(const db::Query &c, bool sobreSubtotal);
    void montarlinhas();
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

    bool m_editando = false;
    bool m_mostrado = false;
    bool m_montandoGrade = false;
    QString m_tabela; // the price table shown beside the pages
    QString m_movimento; // the stock-out just written, for its serial numbers
};

extern TVendasForm *VendasForm;
