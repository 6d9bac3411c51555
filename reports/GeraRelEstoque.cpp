/*
 * Builds the filter dialog of the stock reports and runs them over PRODUTOS in three variants:
 * current stock, stock below the minimum, and a price table. The constructor creates just the
 * filter widgets its variant needs; gerar() turns their state into SQL conditions, opens the
 * report's query, sets captions and flags, and previews it. Filters absent from a variant are
 * expected to be null pointers, which gerar() tests before use. Price table names and their count
 * are configuration options, read again on each use rather than cached.
 */
#include "GeraRelEstoque.h"

#include "Contexto.h"
#include "DM.h"
#include "OpcoesConfig.h"
#include "RelEstoq.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/Pesquisa.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace gerarelestoque {

QString config(const char *campo)
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

// "Gerar" off while a report is built and previewed.
struct Ocupado {
    // Borrowed pointer: the button must outlive this object.
    QPushButton *botao;
    explicit Ocupado(QPushButton *b) : botao(b) { botao->setEnabled(false); }
    // Runs on every exit from the scope, including an early return or an exception, so a failed
    // query can't leave the button disabled. It enables the button whatever its state was before.
    ~Ocupado() { botao->setEnabled(true); }
};

} // namespace gerarelestoque

// Recognises the option by its full text, accents included. Any other value, an empty one too,
// counts as three tables.
int TGeraRelEstoqueBase::tabelasemuso()
{
    const QString q = gerarelestoque::config("EST_QTDETABPRECOS");
    if (q == QStringLiteral("Trabalhar com 01 tabela de preço"))
        return 1;
    if (q == QStringLiteral("Trabalhar com 02 tabelas de preço"))
        return 2;
    return 3;
}

// Returns three names even when fewer tables are in use. Their order is significant: positions 0,
// 1 and 2 pair with PRECOVENDA, PRECOVENDA2 and PRECOVENDA3 in gerar().
QStringList TGeraRelEstoqueBase::nomestabelas()
{
    return {gerarelestoque::config("EST_TAB01"), gerarelestoque::config("EST_TAB02"),
            gerarelestoque::config("EST_TAB03")};
}

// The sort captions passed to the base form must keep the same order and number as the order-by
// list in gerar(). The price table variant has no "Qtde Disponível", so its list is one entry
// shorter.
TGeraRelEstoqueBase::TGeraRelEstoqueBase(QWidget *parent, Tipo tipo)
    : TGeraRelForm(parent,
                   {tipo == Atual    ? QStringLiteral("TGeraRelEstoqueForm")
                    : tipo == Minimo ? QStringLiteral("TGeraRelEstoqueMinForm")
                                     : QStringLiteral("TGeraRelEstoqueTabelaForm"),
                    tipo == Atual    ? QStringLiteral("Estoque Atual")
                    : tipo == Minimo ? QStringLiteral("Relatório de Estoque Mínimo")
                                     : QStringLiteral("Tabela de Preço"),
                    tipo == Atual    ? QStringLiteral("RELATÓRIO DE ESTOQUE")
                    : tipo == Minimo ? QStringLiteral("RELATÓRIO DE ESTOQUE MÍNIMO")
                                     : QStringLiteral("RELATÓRIO DE ESTOQUE - TABELA DE PREÇO"),
                    tipo == Tabela
                        ? QStringList{QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                                      QStringLiteral("Grupo"), QStringLiteral("Localização"), QStringLiteral("Marca")}
                        : QStringList{QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                                      QStringLiteral("Grupo"), QStringLiteral("Localização"),
                                      QStringLiteral("Qtde Disponível"), QStringLiteral("Marca")},
                    2}),
      m_tipo(tipo)
{
    rg_ordem->setObjectName(QStringLiteral("sRadioGroup2"));
    if (tipo != Minimo) {
        sComboBox4 = gerarel::listavazia(gb_filtros, "sComboBox4");
        filtro(QStringLiteral("Grupo"), sComboBox4);
        sComboBox2 = gerarel::listavazia(gb_filtros, "sComboBox2");
        filtro(QStringLiteral("Localização"), sComboBox2);
        sComboBox1 = gerarel::listavazia(gb_filtros, "sComboBox1");
        filtro(QStringLiteral("Marca"), sComboBox1);
        // brands and locations of the current company; groups are common to all companies
        try {
            db::Query q(DM->Database, DM->Transaction);
            // One query fills both lists, and its ordering keeps each of them sorted. The where
            // clause admits two types, so a row that isn't MARC is a location.
            q.setSQL(QStringLiteral("select TIPO, DESCRICAO from GRUPOFIN where TIPO in ('MARC', 'LOCPR') and "
                                    "EMPRESA = :pempresa order by DESCRICAO"));
            q.setParam(QStringLiteral("pempresa"), empresaatual());
            q.open();
            for (int i = 0; i < q.recordCount(); ++i)
                (q.valueAt(i, 0).toString() == QLatin1String("MARC") ? sComboBox1 : sComboBox2)
                    ->addItem(q.valueAt(i, 1).toString());
        } catch (const std::exception &) {
            // lists stay with their empty item
        }
        gerarel::preenchergrupos(sComboBox4);
    }
    QGroupBox *g = nullptr;
    // The captions double as data: gerar() compares CLASSE with the text of the checked button, so
    // rewording one changes which rows match. The first entry stands for no class filter.
    sRadioGroup1 = radios(QStringLiteral("Classe"), "sRadioGroup1",
                          {QStringLiteral("Todas"), QStringLiteral("Mercadoria para Revenda"),
                           QStringLiteral("Matéria-Prima"), QStringLiteral("Produto Acabado"),
                           QStringLiteral("Material de Uso e Consumo")},
                          0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
    if (tipo == Atual) {
        sComboBox3 = new QComboBox(gb_filtros);
        sComboBox3->setObjectName(QStringLiteral("sComboBox3"));
        sComboBox3->addItems({QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")});
        sComboBox3->setCurrentIndex(1);
        filtro(QStringLiteral("por Status"), sComboBox3);
        sCheckBox1 = new QCheckBox(QStringLiteral("Somente com qtde em estoque"), gb_filtros);
        sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
        filtro(QString(), sCheckBox1);
    } else if (tipo == Tabela) {
        sComboBox5 = new QComboBox(gb_filtros);
        sComboBox5->setObjectName(QStringLiteral("sComboBox5"));
        // Offers only the tables in use: with a count of 2, the first two names are listed.
        sComboBox5->addItems(nomestabelas().mid(0, tabelasemuso()));
        sComboBox5->setCurrentIndex(0);
        filtro(QStringLiteral("Tabela de Preço"), sComboBox5);
        sCheckBox1 = new QCheckBox(QStringLiteral("Visualizar somente com qtde em estoque"), gb_filtros);
        sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
        filtro(QString(), sCheckBox1);
        sCheckBox2 = new QCheckBox(QStringLiteral("Não visualizar saldo atual em estoque"), gb_filtros);
        sCheckBox2->setObjectName(QStringLiteral("sCheckBox2"));
        filtro(QString(), sCheckBox2);
        sCheckBox3 = new QCheckBox(QStringLiteral("Não visualizar marca e grupo"), gb_filtros);
        sCheckBox3->setObjectName(QStringLiteral("sCheckBox3"));
        filtro(QString(), sCheckBox3);
    }
}

void TGeraRelEstoqueBase::gerar()
{
    // Collects the user's filters once, so the listing and the valuation totals can share them.
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("EMPRESA"));
    if (sCheckBox1 && sCheckBox1->isChecked())
        c.adicionar(QStringLiteral("QTDEDISP > 0"));
    if (sRadioGroup1->checkedId() > 0)
        c.adicionar(QStringLiteral("CLASSE = %1"), sRadioGroup1->checkedButton()->text());
    const struct {
        QComboBox *lista;
        const char *coluna;
    } listas[] = {{sComboBox4, "GRUPO"}, {sComboBox1, "MARCA"}, {sComboBox2, "LOCALIZA"}};
    // An empty choice adds no condition. Column names come from the fixed table above; just the
    // chosen text is passed as a value.
    for (const auto &l : listas)
        if (l.lista && !l.lista->currentText().isEmpty())
            c.adicionar(QString::fromLatin1(l.coluna) + QStringLiteral(" like %1"), l.lista->currentText());
    if (sComboBox3 && sComboBox3->currentIndex() > 0)
        c.adicionar(QStringLiteral("SITUACAO = %1"), sComboBox3->currentText());

    // Never empty, so the where clause is valid without filters and further conditions can be
    // joined with "and". For the minimum report, a product with QTDEMIN 10 and QTDEDISP 7 is
    // listed, while one with 10 available is not.
    const QString base = m_tipo == Atual    ? QStringLiteral("IDPRODUTO is not null")
                         : m_tipo == Minimo ? QStringLiteral("SITUACAO = 'Ativo' and QTDEMIN > QTDEDISP")
                                            : QStringLiteral("SITUACAO = 'Ativo'");
    const QString colunas = QStringLiteral(
        "IDPRODUTO, EMPRESA, NPROD, REFORIGI, DESCRICAO, MARCA, GRUPO, LOCALIZA, QTDEDISP, QTDEMIN, PRECOCOMPRA, "
        "PRECOVENDA, PRECOVENDA2, PRECOVENDA3, UNVENDA, CLASSE, SITUACAO");
    // Parallel to the sort captions given in the constructor. Position 5 is the available
    // quantity, largest first, in two variants but the brand in the price table.
    const QStringList ordens =
        m_tipo == Tabela
            ? QStringList{QStringLiteral("EMPRESA, DESCRICAO"), QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("GRUPO"), QStringLiteral("LOCALIZA"), QStringLiteral("MARCA")}
            : QStringList{QStringLiteral("EMPRESA, DESCRICAO"), QStringLiteral("NPROD"), QStringLiteral("DESCRICAO"),
                          QStringLiteral("GRUPO"), QStringLiteral("LOCALIZA"), QStringLiteral("QTDEDISP desc"),
                          QStringLiteral("MARCA")};

    // The report and its query are destroyed when gerar() returns, so everything it shows is set
    // before preview() within this call.
    auto rel = std::make_unique<TRelEstoqForm>(this);
    abrir(*rel->IBQuery1, QStringLiteral("select ") + colunas + QStringLiteral(" from PRODUTOS where ") + base, c,
          ordens);
    // Taken after the query has opened, and released before the report is destroyed, since locals
    // are destroyed in reverse order.
    gerarelestoque::Ocupado ocupado(sBitBtn1);

    if (m_tipo == Tabela) {
        const QString nome = sComboBox5->currentText();
        const QStringList nomes = nomestabelas();
        static const char *const campos[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
        rel->campopreco = QStringLiteral("PRECOVENDA");
        // Maps the chosen name back to its price column: the name at position 1 selects
        // PRECOVENDA2. The first match wins when names repeat, and PRECOVENDA stays when none
        // matches.
        for (int i = 0; i < 3; ++i)
            if (nomes[i] == nome) {
                rel->campopreco = QString::fromLatin1(campos[i]);
                break;
            }
        rel->setCaption(QStringLiteral("qrlblPreco"), nome);
        rel->semqtde = sCheckBox2->isChecked();
        rel->semmarcagrupo = sCheckBox3->isChecked();
        rel->setCaption(QStringLiteral("qrl_empresa2"), linhaempresa());
        rel->setCaption(QStringLiteral("QRTitRep2"), sEdit7->text());
        rel->preview(2);
        return;
    }

    rel->tabelas = tabelasemuso();
    const QStringList nomes = nomestabelas();
    // All three captions are filled whatever the number of tables in use; that number goes to the
    // report separately in tabelas.
    for (int i = 0; i < 3; ++i)
        rel->setCaption(QStringLiteral("qrlblTab%1").arg(i + 1), nomes[i]);
    rel->valorizacao = m_tipo == Atual;
    if (m_tipo == Atual) {
        // the valuation over the same conditions as the listed rows
        db::Query v(DM->Database, DM->Transaction);
        // Sums without grouping give exactly one row, even when no product matches, so row 0 can
        // be read unchecked; null sums then read as zero. Ten units bought at 2.50 and sold at
        // 4.00 add 25.00 to the first sum and 40.00 to the second.
        v.setSQL(QStringLiteral("select sum(QTDEDISP * PRECOCOMPRA), sum(QTDEDISP * PRECOVENDA), "
                                "sum(QTDEDISP * PRECOVENDA2), sum(QTDEDISP * PRECOVENDA3) from PRODUTOS where ") +
                 base + (c.vazia() ? QString() : QStringLiteral(" and ") + c.sql()));
        // Supplies the values for the conditions just placed in the SQL, hence after setSQL() and
        // before open().
        c.passar(v);
        v.open();
        const QString moeda = QStringLiteral("R$ #,##0.00");
        rel->setCaption(QStringLiteral("qrlblTC"), formatfloat(moeda, v.valueAt(0, 0).toDouble()));
        // Column 0 holds the cost total, so the sale totals start at 1 and the index serves for
        // both column and caption: column 2, from PRECOVENDA2, goes to qrlblT2.
        for (int i = 1; i <= 3; ++i)
            rel->setCaption(QStringLiteral("qrlblT%1").arg(i), formatfloat(moeda, v.valueAt(0, i).toDouble()));
    }
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    rel->preview(1);
}
