#pragma once

// The picker pattern: a small modal dialog that searches one register with a query of its
// own and, on "OK" (double click, Enter in the grid, Enter in the search text while the rows
// of that text are shown), writes the chosen row straight into
// the caller's data, then closes (also when nothing was written). Escape closes it.
//
// The caller creates it, sets the tag (`svar`, `variavel` or `sparam`) and filters, shows it
// modally and frees it. The writing is declared, not coded:
// - dataset targets: data-module datasets tested in order; the row goes into the first one
//   in insert or edit state (Config::todos: into every one);
// - tag targets: for a tag value, controls (by objectName) of an open form reached through
//   ui::formaberto; Config::etiquetaSoSemDataset follows the tag only when no dataset took
//   the row.
//
//     class TBuscaForneForm : public ui::FormBusca {
//         Q_OBJECT
//         Q_PROPERTY(QString sparam MEMBER sparam)
//     public:
//         QString sparam;
//         explicit TBuscaForneForm(QWidget *parent = nullptr) : FormBusca(parent) {
//             Config c;
//             c.titulo = "Localizar Fornecedor"; c.nome = "BuscaForneForm";
//             c.tabela = "FORNECEDORES"; c.selecao = "COD, RAZAO, FANTASIA, CIDADE";
//             c.colunas = {{"COD", "Código", 60}, {"RAZAO", "Razão Social", 260}};
//             c.tipos = {{"Razão Social", ui::TipoPesquisa::Contem, {"RAZAO"}}};
//             c.chaveVazia = "COD";
//             c.todos = true;
//             c.destinos = {{[] { return DM->ComprasQuery; }, {{"CODFORNECEDOR", "COD"}, {"FORNECEDOR", "RAZAO"}}}};
//             c.etiquetas = {{"cadprod", "TCadProdForm", {{"sEdit20", "COD"}, {"sEdit21", "RAZAO"}}}};
//             configurar(c);
//         }
//     protected:
//         QString etiqueta() const override { return sparam; }
//         void condicoes(ui::Condicoes &c) const override {
//             c.adicionar("EMPRESA = %1", empresa());
//             c.adicionar("coalesce(STATUS, '') <> 'Inativo'");
//         }
//     };
#include <QDialog>
#include <QVariant>
#include <functional>

#include "Pesquisa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Dataset;
class Query;
}

namespace ui {

class DBGrid;

class FormBusca : public QDialog {
    Q_OBJECT
public:
    // One field written: the target's field and the picked row's field (or a computed value).
    struct Campo {
        QString destino;
        QString origem;
        std::function<QVariant(const db::Query &linha)> valor = {};
    };
    struct Destino {
        std::function<db::Dataset *()> dataset;
        QList<Campo> campos;
        // Further writing after the fields (conditions of its own).
        std::function<void(db::Dataset &alvo, const db::Query &linha)> depois = {};
    };
    // Controls of an open form written when the tag has this value.
    struct Etiqueta {
        QString valor;              // "osmulti"
        QString form;               // the open form's name: "TCadOSMultiForm"
        QList<QPair<QString, QString>> controles; // objectName of a line edit, picked field
    };
    struct Config {
        QString titulo;             // "Localizar Cliente"
        QString nome;               // objectName: "BuscaCliForm"
        QString tabela;             // "CLIENTES"
        QString selecao;            // select list
        QList<QPair<QString, QString>> colunas; // field, caption
        QList<int> larguras;
        int colunaOrdem = 0;        // initial sort column, ascending
        QString ordemFixa;          // fixed ORDER BY (no header sorting)
        QList<TipoPesquisa> tipos;  // search kinds (none: the text narrows by `texto`)
        TipoPesquisa texto;         // the text condition when there are no kinds
        QString chaveGrade;         // tabelas.ini section (empty: the columns are not kept)
        bool limite = false;        // count under the search cap first
        QString campoLetra;         // a typed letter finds the first row beginning with it
        QString chaveVazia;         // the field that tells "no row" (empty text or 0)
        bool todos = false;         // write into every dataset in insert or edit state
        bool etiquetaSoSemDataset = false;
        bool ficaSemLinha = false;  // "OK" without a row keeps the dialog open
        QList<Destino> destinos;
        QList<Etiqueta> etiquetas;
    };

    explicit FormBusca(QWidget *parent = nullptr);
    ~FormBusca() override;

    QComboBox *cb_pesquisa;
    QLineEdit *ed_pesquisa;
    QPushButton *bt_pesquisar;
    DBGrid *grid;
    QPushButton *bt_ok;
    db::Query *BuscaQuery;          // the picker's own query

    // Searches with the text; false when the cap refused.
    bool pesquisar();
    // A header click on a grid column.
    void ordenar(int coluna);
    // "OK": writes the current row into the targets and closes.
    void bt_okClick();

    static int empresa();

protected:
    void configurar(const Config &config);
    const Config &config() const { return m_cfg; }
    // The value of the picker's tag field.
    virtual QString etiqueta() const { return QString(); }
    // The picker's fixed conditions (company, status, filters).
    virtual void condicoes(Condicoes &c) const { Q_UNUSED(c) }
    // Conditions of the rows loaded only: the count under the search cap leaves them out.
    virtual void condicoesLista(Condicoes &c) const { Q_UNUSED(c) }
    // The font colour of a row (invalid: the grid's own).
    virtual QColor corLinha(int row) const { Q_UNUSED(row) return {}; }
    // Writes the row; the default follows the declared targets. Answers whether a dataset took it.
    virtual bool gravar(const db::Query &linha);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool abrir(int coluna, bool decrescente);
    Config m_cfg;
    int m_colunaOrdem = 0;
    bool m_decrescente = false;
    bool m_mostrado = false;
    bool m_restaurando = false;
    QString m_pesquisado;        // the text and kind of the search whose rows are shown
    int m_tipoPesquisado = -1;
};

} // namespace ui
