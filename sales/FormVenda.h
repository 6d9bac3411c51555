#pragma once

// What the three sales document forms (quotation, pre-sale, sales order) share: the header
// row they edit as one document (Documento.h), the pages "Itens" and "Serviços" with their entry
// rows and grids (the lines themselves are linhasvenda::Linhas), the customer and salesman
// typed by code, the percentage and money of a discount or surcharge, and the building blocks
// of their widgets. Each form lays out the rest of its own screen.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <initializer_list>
#include <memory>

#include "Documento.h"
#include "DocumentosAbertos.h"
#include "LinhasVenda.h"
#include "ui/DBControls.h"

class QGridLayout;
class QHBoxLayout;
class QKeyEvent;
namespace db { class Query; }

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

class TFormVenda : public QDialog {
    Q_OBJECT
public:
    ~TFormVenda() override;

    ui::DBEdit *sDBEdit5; // salesman code
    ui::DBEdit *sDBEdit3; // customer code
    QTabWidget *PageControl1;
    QWidget *ts_itens, *ts_servicos;

    // "Itens"
    QLineEdit *ed_codbarras, *ed_codprod, *ed_qtde, *ed_unitario, *ed_descp, *ed_descv, *ed_obs;
    QComboBox *cb_descprod;
    QPushButton *bt_prod_loc, *bt_prod_incluir, *bt_prod_ret;
    ui::DBGrid *grid_prod;

    // "Serviços"
    QLineEdit *ed_codserv, *ed_qtdeserv, *ed_unitserv;
    QComboBox *cb_descserv;
    QPushButton *bt_serv_incluir, *bt_serv_ret;
    ui::DBGrid *grid_serv;

    // The document's header row being typed.
    db::Dataset *cabecalho() const { return m_dados.cabecalho; }

    // customer and salesman
    void sDBEdit3KeyDown(); // customer by code
    void sDBEdit5KeyDown(); // salesman by code
    void bt_busca_cliClick();
    void bt_busca_funcClick();
    void bt_cli_cadClick();
    void bt_cli_dadosClick();
    void bt_cli_histcompClick();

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

protected:
    struct Dados {
        db::Dataset *cabecalho, *produtos, *servicos;
        QString nomecliente, nomevendedor; // the header's fields of the names
        QString emedicao;                  // the message of a row another terminal holds
        QString tela, rotina;              // among the open documents: the form and its total
        std::function<void()> somatotal;   // the document's total from its parts
    };
    TFormVenda(Dados dados, std::initializer_list<db::Query *> datasets, QWidget *parent);

    // Runs an action of the form, showing what goes wrong in the form's own words.
    void executar(const std::function<void()> &acao);
    QString config(const char *campo) const;
    int casas() const;
    // True when the company's setting is "N".
    bool nao(const char *campo) const;

    // widgets
    ui::DBEdit *edit(const char *nome, const char *campo);
    QLineEdit *linhaedit(const char *nome);
    TVendasCombo *combo(const char *nome, const char *campo);
    QToolButton *ferramenta(const char *nome, const QString &texto, const QString &dica = QString());
    QPushButton *botao(const char *nome, const QString &texto);
    QLabel *rotulo(const QString &texto);
    static QHBoxLayout *linha(std::initializer_list<QWidget *> ws, bool esticar = true);
    // A typed number right-aligned, of those decimals in Brazilian notation.
    QLineEdit *numerico(const char *nome, int casas);
    // A money field of the header: typed (two decimals) or only shown.
    ui::DBEdit *valor(const char *nome, const char *campo, bool editavel = false);
    QWidget *pagina(const char *nome, const QString &titulo);
    // PageControl1 with its first pages, "Itens" and "Serviços".
    void montarpaginas();
    // The columns of a grid of lines, by field and width, under the captions the sales grids
    // share.
    static QList<ui::DatasetModel::Column> colunas(std::initializer_list<std::pair<const char *, int>> larguras);
    // A code field of the header whose Enter looks its row up (customer, salesman).
    ui::DBEdit *codigo(const char *nome, const char *campo, int largura);
    // A label and a field in bold: the document's total.
    static void negrito(QLabel *rotulo, QWidget *campo);

    // The page "Itens": code, barcode, quantity, price, discount and note, its buttons and
    // grid. `cadastrar` names a button beside "Localizar" (none when null). Gives the line
    // total of the entry row.
    QLineEdit *montaritens(const char *total, const char *cadastrar, const QList<ui::DatasetModel::Column> &colunas,
                           QPushButton **botaoCadastrar = nullptr);
    struct Servicos {
        const char *rotuloCodigo; // "por Código:" or "Código"
        const char *total;        // the entry row's total
        const char *tabela;       // the service price table
        const char *obs;          // the line's note; null where the document has none
        bool tabelaNaQtde;        // the price table beside the quantity, not the code
        bool obsAntesTabela;      // the note comes before the price table on Tab
    };
    struct EntradaServico {
        QLineEdit *total;
        TVendasCombo *tabela;
        QLineEdit *obs;
    };
    // The page "Serviços", as "Itens" for services.
    EntradaServico montarservicos(const Servicos &s, const QList<ui::DatasetModel::Column> &colunas);
    // A page's sum of its lines below its grid: "Total:".
    ui::DBEdit *rodape(QWidget *pagina, const char *nome, const char *campo);
    // The line entry of the pages built: d.doc, the lines, the form's runner and total are
    // filled here, the rest is the form's.
    void montarlinhas(linhasvenda::Linhas::Documento d);
    // The entry rows cleared for the next line.
    void resetaitem();
    void resetaservico();
    std::unique_ptr<linhasvenda::Linhas> m_linhas;

    // The registration among the open documents (the product picker sums through it).
    void registraraberto();
    // The lists of active products and services of the descriptions, and a price table list.
    void carregardescricoes();
    static void carregartabelas(TVendasCombo *c, const QString &tipo);
    // The decimals of the product price in the entry row.
    void casasprecos();
    // The lines' display: prices in the company's decimals, the rest in cents.
    void formatolinhas();
    // The setting forbids changing the price (read-only unit price) or the total discount
    // (hidden fields).
    void permissoes(const char *altpreco, const char *desctot, std::initializer_list<QWidget *> desconto);

    // The customer found by its code: the form's own fields from its row.
    virtual void clienteescolhido(const db::Query &cliente);
    // A percentage (porc) and its money (valor) of "Totais": the one typed sets the other on
    // the subtotal and the total; the percentage stops at teto.
    void ligartotal(ui::DBEdit *porc, ui::DBEdit *valor, const char *subtotal, double teto);
    // A money field of "Totais" that only counts in the total (freight).
    void ligarvalor(ui::DBEdit *e);
    // The lines written before the document had its number get it, and its company.
    void numerarlinhas(const QString &campo, const QString &numero, const QVariant &empresa);
    // Enter on the fields the forms share: the code look-ups run, Ctrl+Enter on an entry row
    // adds its line. True when handled.
    bool enter(QObject *watched, QKeyEvent *k);
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter belongs to the fields, never to a default button.
    void keyPressEvent(QKeyEvent *event) override;

    Dados m_dados;
    Documento doc;
    std::unique_ptr<docaberto::Aberto> m_aberto;

private:
    void totaldigitado(ui::DBEdit *e, ui::DBEdit *porc, ui::DBEdit *valor, const char *subtotal, double teto);

    QLineEdit *m_obsserv = nullptr;
    QLineEdit *m_total = nullptr, *m_totalserv = nullptr;
};
