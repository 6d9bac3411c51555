#pragma once

// The list-frame pattern: a list of one table of the current company, docked in a tab of the
// main window, searching into a data-module dataset (the list dataset) that the frame's edit
// form later edits in place.
//
// - Layout runs in the resize handler: grid columns restored from tabelas.ini (grid key,
//   "SETTINGS"), the user's rights applied, then the frame's own preparation (preparar()).
// - Search ("Pesquisar", Enter in the search text): conditions from the filters (always the
//   company, as the parameter pempresa), counted first under the search cap
//   (verificarlimitereg); refused: the message and an empty grid. The list reads the grid's
//   columns (and the fields the frame names) in blocks as the grid scrolls; a row found for
//   a command, and a new row, carry every field of the table; totals come from aggregates.
// - A header click flips the direction (every click) and sorts by that column in the
//   database, under the same cap; refused: the rows stay as they were.
// - `codigo`: the key (as text) of the current row.
// - "Cadastrar", "Alterar", "Excluir" (the last two disabled while the list is empty), double
//   click, a typed letter that finds a row, the column chooser, the spreadsheet, PDF and CSV
//   exports. No column is narrower than its heading.
//
// A frame declares its table, columns, search kinds and rights, and overrides what differs:
//
//     class TFrameForne : public ui::FrameLista {
//     public:
//         TFrameForne() {
//             Config c;
//             c.tabela = "FORNECEDORES"; c.lista = DM->ForneQuery; c.campoChave = "IDFORNECEDOR";
//             c.chaveGrade = "FORNECEDORES"; c.titulo = "Fornecedores";
//             c.colunas = {{"COD", "Código", 60}, {"RAZAO", "Razão Social", 250}};
//             c.colunaOrdem = 1;
//             c.tipos = {{"Razão Social", ui::TipoPesquisa::Contem, {"RAZAO"}}};
//             c.direitoCadastrar = "CAD_FOR_CAD"; ...
//             configurar(c);
//         }
//     protected:
//         void condicoes(ui::Condicoes &c) override { c.adicionar("STATUS <> 'Inativo'"); }
//         void abrirEdicao() override { ui::executar(CadForneForm, this); }
//     };
#include <QColor>
#include <QHash>
#include <functional>
#include <optional>
#include <QWidget>

#include "MarcasLista.h"
#include "Pesquisa.h"

class QAction;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QThread;
class QToolButton;

namespace db { class Dataset; class Query; class Transaction; }

namespace ui {

class DBGrid;

struct ColunaLista {
    QString campo;
    QString titulo;
    int largura = 80;
    QString ordem;      // the sort expression when it is not the field itself
};

class FrameLista : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString tabela;              // "CLIENTES"
        QString selecao;             // select list of a whole row; empty: "<tabela>.*"
        // Grid fields the select computes (field -> expression), and the further fields that
        // the frame's colours and commands read from the rows of the list; the list selects
        // the key, the company, the grid's columns and these.
        QHash<QString, QString> expressoes;
        QStringList campos;
        QString origem;              // from clause when it joins other tables; empty: tabela
        db::Dataset *lista = nullptr;
        QString campoChave;          // "IDCLIENTE"
        QString chaveGrade;          // section of tabelas.ini
        QString titulo;              // "Clientes"
        QList<ColunaLista> colunas;
        int colunaOrdem = 0;         // initial sort column (index into colunas), ascending
        QList<TipoPesquisa> tipos;   // search kinds, the first one the default
        bool limite = true;          // count under the search cap before loading
        QString campoLetra;          // the field a typed letter looks for
        QString nomeExportacao;      // file name the exports propose ("Lista de Clientes")
        QString tituloRelatorio;     // PDF listing: the proposed title ("Relatório de Clientes")
        // Access flags (empty: no flag); 2 disables the button, OUT_COLUNAS hides the chooser.
        QString direitoCadastrar, direitoAlterar, direitoExcluir, direitoExportar, direitoOutros;
        QString direitoColunas = QStringLiteral("OUT_COLUNAS");
    };

    explicit FrameLista(QWidget *parent = nullptr);
    ~FrameLista() override;

    // The key (as text) of the current row of the list.
    QString codigo;

    // Rows ticked for the frame's commands (frames with a check column configure it).
    MarcasLista marcados{this};
    void marcar(int row) { marcados.alternar(row); }
    void marcartodos(bool marcar) { marcados.todas(marcar); }

    // Top bar
    QToolButton *bt_primeiro, *bt_anterior, *bt_proximo, *bt_ultimo;
    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir;
    QToolButton *bt_exportar, *bt_outros;
    QMenu *menu_exportar, *menu_outros;
    QAction *ac_pdf, *ac_excel;
    QLabel *lb_titulo;
    // Bottom bar; a frame adds its own filters to `filtros`
    QComboBox *cb_pesquisa;
    QLineEdit *ed_pesquisa;
    QPushButton *bt_pesquisar;
    QHBoxLayout *filtros;
    QToolButton *bt_colunas;
    // Grid and column chooser
    DBGrid *grid;
    QFrame *pn_colunas;
    QListWidget *lb_colunas;
    QPushButton *bt_gravarcolunas, *bt_cancelarcolunas;

    db::Dataset *lista() const { return m_cfg.lista; }
    int colunaOrdem() const { return m_colunaOrdem; }
    bool decrescente() const { return m_decrescente; }

    // Searches with the current filters; false when the cap refused.
    bool pesquisar();
    // A header click on the grid column (index into the columns).
    void ordenar(int coluna);
    void cadastrar();
    void alterar();
    void excluir();
    void carrega_colunas();
    void abrircolunas();
    void gravarcolunasescolhidas();
    void exportarexcel();
    void exportarpdf();
    // One line with the header, then one line per non-empty value of the fields of each row
    // the search would list (no cap), each followed by ";": Windows-1252, CR LF.
    void exportarcsv(const QString &filtro, const QString &cabecalho, const QStringList &campos);

    // Rows read at a time as the grid scrolls.
    static constexpr int BLOCO = 200;
    // Opens a list dataset reading its first block (the rest as the grid scrolls), with the
    // cursor in the connection's read transaction.
    static void abrirlista(db::Query *q);
    // Opens a search under the cap (CONFIG.LIMITEREG) reading at most one row past it, the
    // cursor in `leitura` (the query's own transaction when null). Past the cap: the cap's
    // message, the query closed and false.
    static bool abrirsoblimite(db::Query *q, db::Transaction *leitura);

    // The current company (the main window's) and an access flag of the user.
    static int empresa();
    static bool permitido(const QString &flag);

protected:
    void configurar(const Config &config);
    const Config &config() const { return m_cfg; }

    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The company whose rows are listed (the main window's); an invalid value lists every company.
    virtual QVariant empresaLista() const { return empresa(); }
    // The frame's own step of the layout (after columns and rights).
    virtual void preparar() {}
    // The rights of the table; frames add their own.
    virtual void aplicarDireitos();
    // The frame's filters, besides the company and the search text.
    virtual void condicoes(Condicoes &c) const { Q_UNUSED(c) }
    // The filters the search cap counts under (the default: the same as the search).
    virtual void condicoesContagem(Condicoes &c) const { condicoes(c); }
    // Shows the edit form on the list dataset, already in insert or edit state.
    virtual void abrirEdicao() {}
    // Before the delete question; false stops.
    virtual bool antesExcluir() { return true; }
    // The delete question.
    virtual QString textoExclusao() const;
    // Deletes the current row once the user said yes (the default: the list dataset's row).
    virtual void remover();
    // Writes the PDF listing of the rows as loaded.
    virtual void gerarpdf(const QString &titulo, const QString &arquivo) { Q_UNUSED(titulo) Q_UNUSED(arquivo) }
    // The font colour of a row (invalid: the grid's own).
    virtual QColor corLinha(int row) const { Q_UNUSED(row) return {}; }

    // The statements of a search sorted by a column.
    Condicoes montarcondicoes(bool contagem = false) const;
    QString sqlcontagem(const Condicoes &c) const;
    // (completa: every field of the table, for a report of the rows)
    QString sqllista(const Condicoes &c, int coluna, bool decrescente, bool completa = false) const;
    // The select list of the list (grid columns and named fields) and of a whole row.
    QString selecaoLista() const;
    QString selecaoCompleta() const;
    // Sums (or other aggregates) over every row the search lists, with its filters: one value
    // per expression ("sum(VALOR)"); the rows need not have been read.
    QVariantList agregar(const QStringList &expressoes) const;
    // The same, read on a connection of its own while the grid shows its first rows: `pronto`
    // runs here with the values once they are read (with none after a failure, whose message is
    // shown). A list that holds every row sums its own rows at once. A newer request, a call of
    // descartaragregado() or the frame closing drops the answer of an older one.
    void agregardepois(const QStringList &expressoes, std::function<void(const QVariantList &)> pronto);
    void descartaragregado() { ++m_agregado; }
    // The current row with every field of the table (for a command or the edit form).
    void linhacompleta();
    // Shows an error of the database layer as the driver's message.
    void erro(const std::exception &e) const;

    // Searches again with the current filters and makes the row with that key current, then
    // runs achou; an empty list ends silently, a missing row says "Registro não localizado!".
    // Errors of the database layer are shown as the driver's message.
    void localizar(const QString &alvo, const std::function<void()> &achou);

private:
    bool abrir(int coluna, bool decrescente, bool busca = false);
    void atualizarcodigo();
    // The rights, then "Alterar" and "Excluir" off while the list is empty (semlinha).
    void atualizarbotoes();
    void semlinha();
    void posicionarcolunas();

    Config m_cfg;
    // the buttons semlinha turned off, given back when a row comes (for frames whose
    // rights leave the buttons alone)
    QList<QWidget *> m_religar;
    int m_colunaOrdem = 0;
    bool m_decrescente = false;
    bool m_restaurando = false;
    // The aggregates being read apart (waited for when the frame closes), and the number of
    // the latest request.
    QList<QThread *> m_agregadores;
    int m_agregado = 0;
    // agregar()'s sums of a list that holds every row; none when it must ask the database.
    std::optional<QVariantList> somaslocais(const QStringList &expressoes) const;
    // agregar()'s statement and its parameters.
    QString sqlagregado(const QStringList &expressoes, QVariantMap &parametros) const;
};

} // namespace ui
