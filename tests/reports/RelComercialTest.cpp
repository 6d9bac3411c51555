// Stock reports, sales x profit, the quotations listing and the sales chart.
#include <QApplication>
#include <QButtonGroup>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QRadioButton>
#include <QTemporaryDir>

#include "DialogoModal.h"
#include "GeraRelEstoque.h"
#include "GeraRelVendasGr.h"
#include "GeraRelVendasLucro.h"
#include "Relatorios.h"
#include "db/Dataset.h"
#include "db/Query.h"

namespace {

// Fixture for the stock and sales reports. A test first writes its settings and rows, then opens a
// dialog, because the dialogs take their price tables from the configuration; gerar() then turns
// the current filters into report text.
class Comercial : public Relatorios {
protected:
    // Sets how many price tables company 1 works with and the names of all three. The names beyond
    // the chosen number stay stored, so a test can check that the reports leave them out.
    static void tabelas(const QString &qtde, const QString &t1, const QString &t2, const QString &t3)
    {
        exec("update CONFIG set EST_QTDETABPRECOS = :q, EST_TAB01 = :a, EST_TAB02 = :b, EST_TAB03 = :c "
             "where EMPRESA = 1",
             {{"q", qtde}, {"a", t1}, {"b", t2}, {"c", t3}});
        // Closing and reopening fetches the row just updated; the open dataset would otherwise go
        // on serving the previous settings to dialogs created later.
        DM->ConfigQuery->close();
        DM->ConfigQuery->open();
    }

    // Inserts one product. The map mais can replace the brand, group and class through the keys
    // marca, grupo and classe; other keys have no effect. Unit, reference and location are fixed
    // at UN, REF and A1, and the row patterns in the tests count on those texts.
    static void produto(int empresa, const QString &nprod, const QString &descricao, double qtde, double minimo,
                        double compra, double v1, double v2, double v3, const QString &situacao = "Ativo",
                        const QVariantMap &mais = {})
    {
        QVariantMap p{{"e", empresa}, {"n", nprod}, {"d", descricao}, {"q", qtde}, {"m", minimo}, {"c", compra},
                      {"v1", v1}, {"v2", v2}, {"v3", v3}, {"s", situacao},
                      {"marca", mais.value("marca", "MARCA X")}, {"grupo", mais.value("grupo", "GERAL")},
                      {"classe", mais.value("classe", "Mercadoria para Revenda")}};
        exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO, QTDEDISP, QTDEMIN, PRECOCOMPRA, PRECOVENDA, "
             "PRECOVENDA2, PRECOVENDA3, SITUACAO, MARCA, GRUPO, CLASSE, UNVENDA, REFORIGI, LOCALIZA) values "
             "(gen_id(GEN_PRODUTOS_ID, 1), :e, :n, :d, :q, :m, :c, :v1, :v2, :v3, :s, :marca, :grupo, :classe, 'UN', "
             "'REF', 'A1')",
             p);
    }

    QString gerar(TGeraRelForm &d)
    {
        // Emptying the list first means the text returned cannot come from a report generated
        // earlier in the same test.
        previews.clear();
        d.sBitBtn1->click();
        return ultimo();
    }
};

// Covers the path from the menu command to the PDF and the spreadsheet, with one price table in
// use although three are named.
TEST_F(Comercial, EstoqueAtualComUmaTabelaEValorizacao)
{
    tabelas("Trabalhar com 01 tabela de preço", "VAREJO", "ATACADO", "ESPECIAL");
    produto(1, "001", "PARAFUSO", 10, 2, 1.5, 3, 2.5, 2, "Ativo");
    produto(1, "002", "PORCA", -4, 0, 2, 5, 4, 3, "Ativo");        // negative stock lowers the value
    produto(1, "003", "ARRUELA", 7, 0, 1, 2, 2, 2, "Inativo");     // not listed by default
    // Same product code as PARAFUSO but in company 2, with a large quantity: if the company filter
    // failed, both the row and the totals would show it.
    produto(2, "001", "DA FILIAL", 100, 0, 9, 9, 9, 9, "Ativo");

    // The spreadsheet is prepared before the report is generated and read back with
    // conferirplanilha() after it; the report run in between is what writes it.
    const QString planilha = salvarplanilha("estoque");
    // The command does not return while its modal dialog is open, so the handler that presses the
    // button has to be in place before executarcomando() is called. The check on abriu() then
    // proves that the handler met a dialog.
    DialogoModal dlg([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Estoque Atual");
        filho<QPushButton>(&d, "sBitBtn1")->click();
    });
    ASSERT_TRUE(principal->executarcomando("mi_rel_2_1"));
    ASSERT_TRUE(dlg.abriu());
    const QString t = ultimo();
    EXPECT_TRUE(t.contains("RELATÓRIO DE ESTOQUE")) << t.toStdString();
    EXPECT_TRUE(t.contains("VLR COMPRA")) << t.toStdString();
    EXPECT_TRUE(t.contains("VAREJO"));
    EXPECT_FALSE(t.contains("ATACADO"));
    EXPECT_FALSE(t.contains("ESPECIAL"));
    EXPECT_TRUE(t.contains("Página: 1 / 1"));
    // The line break required right after R$ 3,00 proves that no second price column follows
    // VAREJO.
    EXPECT_TRUE(tem(t, "001\\s+REF\\s+PARAFUSO\\s+MARCA X\\s+GERAL\\s+A1\\s+10\\s+2\\s+R\\$ 1,50\\s+R\\$ 3,00\\s*\\n"));
    EXPECT_TRUE(tem(t, "PORCA.*-4"));
    EXPECT_FALSE(t.contains("ARRUELA"));
    EXPECT_FALSE(t.contains("DA FILIAL"));
    // 10 x 1.5 - 4 x 2 = 7; 10 x 3 - 4 x 5 = 10
    EXPECT_TRUE(tem(t, "TOTAL COMPRA:\\s+R\\$ 7,00"));
    EXPECT_TRUE(tem(t, "VAREJO\\s+R\\$ 10,00"));
    EXPECT_TRUE(t.contains("EMPRESA: 1 - MINHA EMPRESA"));
    EXPECT_TRUE(acoes.contains("Salvar Planilha"));
    const auto p = conferirplanilha(planilha);
    EXPECT_EQ(titulos(p), QStringList({"EMP", "CÓDIGO", "REFERÊNCIA", "PRODUTO", "MARCA", "GRUPO", "LOCALIZ.",
                                       "QT DISP", "QT MIN", "VLR COMPRA", "VAREJO"}));
    // The heading row plus PARAFUSO and PORCA. It is an ASSERT because the cells of p[1] are read
    // next.
    ASSERT_EQ(p.size(), 3);
    // Column 9 is VLR COMPRA. The cell holds the plain number 1.5 and the currency look comes from
    // its format, so the spreadsheet can still calculate with it.
    EXPECT_EQ(p[1][9].valor, "1.5");
    EXPECT_EQ(p[1][9].formato, "\"R$ \"#,##0.00");
}

TEST_F(Comercial, EstoqueAtualFiltrosOrdemEPaginas)
{
    tabelas("Trabalhar com 03 tabelas de preço", "VAREJO", "ATACADO", "ESPECIAL");
    produto(1, "001", "PARAFUSO", 10, 0, 1, 2, 3, 4);
    // The percent sign is a wildcard in SQL LIKE; here it is part of the brand name, and the brand
    // filter further down must find this product by it.
    produto(1, "002", "PORCA", -4, 0, 1, 2, 3, 4, "Ativo", {{"marca", "100%"}});
    produto(1, "003", "ARRUELA", 50, 0, 1, 2, 3, 4, "Ativo", {{"classe", "Matéria-Prima"}});

    auto d = dialogo<TGeraRelEstoqueForm>();
    // With quantities 50, 10 and -4 the expected order is ARRUELA, PARAFUSO, PORCA, which differs
    // from the order of the codes.
    d->setOrdem(5); // "Qtde Disponível": largest first
    QString t = gerar(*d);
    EXPECT_TRUE(t.contains("ATACADO"));
    EXPECT_TRUE(t.contains("ESPECIAL"));
    EXPECT_LT(t.indexOf("ARRUELA"), t.indexOf("PARAFUSO"));
    EXPECT_LT(t.indexOf("PARAFUSO"), t.indexOf("PORCA"));
    // Each product costs 1, so the purchase total equals the quantity: 10 - 4 + 50 = 56. At the
    // ESPECIAL price of 4 the same quantity is worth 224.
    EXPECT_TRUE(tem(t, "TOTAL COMPRA:\\s+R\\$ 56,00"));
    EXPECT_TRUE(tem(t, "ESPECIAL\\s+R\\$ 224,00"));

    d->sCheckBox1->setChecked(true); // only with stock: the valuation follows the filter
    // ARRUELA is the one product of class Matéria-Prima, so it alone remains: 50 x 1 = 50.
    // PARAFUSO has stock and drops out because of this choice.
    d->sRadioGroup1->button(2)->click();
    t = gerar(*d);
    EXPECT_TRUE(t.contains("ARRUELA"));
    EXPECT_FALSE(t.contains("PARAFUSO"));
    EXPECT_TRUE(tem(t, "TOTAL COMPRA:\\s+R\\$ 50,00"));

    // The dialog keeps its filters between runs, so both are undone before the brand is tried.
    // PORCA has a quantity of -4 and would otherwise be removed by the stock filter.
    d->sCheckBox1->setChecked(false);
    d->sRadioGroup1->button(0)->click();
    // An editable combo box accepts a text that need not be among its items.
    d->sComboBox1->setEditable(true);
    d->sComboBox1->setEditText("100%");
    t = gerar(*d);
    EXPECT_TRUE(t.contains("PORCA"));
    EXPECT_FALSE(t.contains("ARRUELA"));

    // two pages
    for (int i = 0; i < 60; ++i)
        produto(1, QString("P%1").arg(i, 3, 10, QChar('0')), QString("ITEM %1").arg(i), 1, 0, 1, 1, 1, 1);
    // The 60 new products carry the default brand MARCA X, so the "100%" filter has to go before
    // they can fill a second page.
    d->sComboBox1->setEditText(QString());
    t = gerar(*d);
    // The text is split at form feeds, one part per page. The page count is asserted first because
    // reading part [1] needs a second page.
    ASSERT_EQ(paginas.last(), 2);
    EXPECT_TRUE(t.split('\f')[0].contains("Página: 1 / 2"));
    EXPECT_TRUE(t.split('\f')[1].contains("Página: 2 / 2"));
    // The column headings must be printed again on the second page.
    EXPECT_TRUE(t.split('\f')[1].contains("VLR COMPRA"));
}

TEST_F(Comercial, EstoqueMinimo)
{
    tabelas("Trabalhar com 02 tabelas de preço", "VAREJO", "ATACADO", "ESPECIAL");
    produto(1, "001", "ABAIXO", 1, 5, 1, 2, 3, 4);
    // The quantity equals the minimum, 5 and 5: the comparison is strict, so this product is not
    // below its minimum and stays off the report.
    produto(1, "002", "NO MINIMO", 5, 5, 1, 2, 3, 4);
    produto(1, "003", "INATIVO ABAIXO", 1, 5, 1, 2, 3, 4, "Inativo");
    auto d = dialogo<TGeraRelEstoqueMinForm>();
    const QString t = gerar(*d);
    EXPECT_TRUE(t.contains("RELATÓRIO DE ESTOQUE MÍNIMO"));
    // This text is also contained in INATIVO ABAIXO; together with the check that the inactive
    // product is absent, it proves that product 001 was listed.
    EXPECT_TRUE(t.contains("ABAIXO"));
    EXPECT_FALSE(t.contains("NO MINIMO"));
    EXPECT_FALSE(t.contains("INATIVO ABAIXO"));
    EXPECT_TRUE(t.contains("ATACADO"));
    // Two price tables are in use, so the third name must not appear, and unlike the current stock
    // report this one prints no valuation.
    EXPECT_FALSE(t.contains("ESPECIAL"));
    EXPECT_FALSE(t.contains("TOTAL COMPRA:"));
    EXPECT_TRUE(d->sBitBtn1->isEnabled());
}

// Price list for one chosen table. Tables 2 and 3 share a name on purpose, to fix which price a
// repeated name yields: PARAFUSO has 2.50, 3.50 and 4.50, and choosing the third entry prints
// 3.50.
TEST_F(Comercial, TabelaDePreco)
{
    tabelas("Trabalhar com 03 tabelas de preço", "VAREJO", "ATACADO", "ATACADO");
    produto(1, "001", "PARAFUSO", 10, 0, 1, 2.5, 3.5, 4.5);
    produto(1, "002", "INATIVO", 10, 0, 1, 2, 3, 4, "Inativo");
    auto d = dialogo<TGeraRelEstoqueTabelaForm>();
    ASSERT_EQ(d->sComboBox5->count(), 3);
    EXPECT_EQ(d->sComboBox5->currentText(), "VAREJO");
    d->sComboBox5->setCurrentIndex(2); // same name as table 2: table 2's price
    QString t = gerar(*d);
    EXPECT_TRUE(tem(t, "001\\s+REF\\s+PARAFUSO\\s+MARCA X\\s+GERAL\\s+UN\\s+10\\s+R\\$ 3,50")) << t.toStdString();
    EXPECT_TRUE(t.contains("ATACADO"));
    EXPECT_FALSE(t.contains("INATIVO"));
    // With both boxes checked the quantity, brand and group columns disappear: the next row
    // pattern goes straight from the product name to the unit and the price.
    d->sCheckBox2->setChecked(true);
    d->sCheckBox3->setChecked(true);
    t = gerar(*d);
    EXPECT_FALSE(t.contains("QTDE"));
    EXPECT_FALSE(t.contains("MARCA X"));
    EXPECT_TRUE(tem(t, "PARAFUSO\\s+UN\\s+R\\$ 3,50"));

    // The new number of tables is written after the first dialog was built, so a second dialog is
    // created to see it.
    tabelas("Trabalhar com 01 tabela de preço", "VAREJO", "ATACADO", "ESPECIAL");
    auto d1 = dialogo<TGeraRelEstoqueTabelaForm>();
    EXPECT_EQ(d1->sComboBox5->count(), 1);
}

TEST_F(Comercial, VendasXLucro)
{
    // One sale per status on the same day. Of the three, the report takes the billed one; the
    // items of the other two are worth 1000 and 2000, so a leak would be plain in the totals.
    venda(1, "000010", hoje(), "1", "ANA", 100, "Faturado");
    venda(1, "000011", hoje(), "1", "ANA", 100, "a Faturar");
    venda(1, "000012", hoje(), "2", "BETO", 100, "Estornado");
    // Adds one item to a sale, its total being quantity times unit price. The cost is a QVariant
    // so that it can be null, which the report treats differently from a cost of zero.
    const auto linha = [](const QString &nvenda, const QString &nprod, double qtde, double valor, const QVariant &custo) {
        exec("insert into IVENDAS (IDIVENDA, EMPRESA, NVENDA, NPROD, DESCRICAO, QTDE, VALORPROD, VALORTOTAL, PRECOCUSTO) "
             "values (gen_id(GEN_IVENDAS_ID, 1), 1, :n, :p, 'PRODUTO ' || :p, :q, :v, :t, :c)",
             {{"n", nvenda}, {"p", nprod}, {"q", qtde}, {"v", valor}, {"t", qtde * valor}, {"c", custo}});
    };
    linha("000010", "A", 2, 10, 6);        // profit 8
    linha("000010", "B", 1, 5, 7);         // below cost: -2
    linha("000010", "C", 1, 30, QVariant()); // no cost: unknown profit
    linha("000010", "D", 1, 4, 0);         // cost 0: whole value
    linha("000011", "A", 1, 1000, 1);
    linha("000012", "A", 1, 2000, 1);

    DialogoModal dlg([](QDialog &d) { filho<QPushButton>(&d, "sBitBtn1")->click(); });
    ASSERT_TRUE(principal->executarcomando("mi_rel_7_6"));
    ASSERT_TRUE(dlg.abriu());
    const QString t = ultimo();
    EXPECT_TRUE(t.contains("RELATÓRIO DE PRODUTOS VENDIDOS X LUCRO"));
    // No date is entered: the dialog opens with the period already set to the test day,
    // 05/03/2026.
    EXPECT_TRUE(t.contains("FILTRO POR DATA DO PEDIDO: 05/03/2026 à 05/03/2026"));
    EXPECT_TRUE(tem(t, "000010\\s+05/03/2026\\s+A\\s+PRODUTO A\\s+2\\s+R\\$ 10,00\\s+R\\$ 20,00\\s+R\\$ 6,00\\s+R\\$ 12,00\\s+R\\$ 8,00"))
        << t.toStdString();
    EXPECT_TRUE(tem(t, "PRODUTO B\\s+1\\s+R\\$ 5,00\\s+R\\$ 5,00\\s+R\\$ 7,00\\s+R\\$ 7,00\\s+-R\\$ 2,00"));
    // The row ends after the sale total, so a missing cost leaves the cost and profit cells blank
    // where PRODUTO D, with cost 0, prints R$ 0,00.
    EXPECT_TRUE(tem(t, "PRODUTO C\\s+1\\s+R\\$ 30,00\\s+R\\$ 30,00\\s*\\n"));
    EXPECT_TRUE(tem(t, "PRODUTO D\\s+1\\s+R\\$ 4,00\\s+R\\$ 4,00\\s+R\\$ 0,00\\s+R\\$ 0,00\\s+R\\$ 4,00"));
    // Sales 20 + 5 + 30 + 4 = 59, costs 12 + 7 + 0 = 19, profit 8 - 2 + 4 = 10. Product C enters
    // the sales total but not the profit, which is why the profit is not 59 - 19 = 40.
    EXPECT_TRUE(tem(t, "R\\$ 59,00\\s+R\\$ 19,00\\s+R\\$ 10,00"));
    EXPECT_FALSE(t.contains("000011"));
    EXPECT_FALSE(t.contains("000012"));
}

TEST_F(Comercial, Orcamentos)
{
    const auto orc = [](const QString &n, const QString &cli, double total, const QString &status, const QDate &d) {
        exec("insert into ORCAMENTO (IDORCAMENTO, EMPRESA, NORCAMENTO, DATA, VALIDADE, NOMECLI, VENDEDOR, VALORTOTAL3, "
             "STATUS) values (gen_id(GEN_ORCAMENTO_ID, 1), 1, :n, :d, '10 dias', :c, 'CARLOS', :t, :s)",
             {{"n", n}, {"d", d}, {"c", cli}, {"t", total}, {"s", status}});
    };
    orc("000001", "ANA", 100, "Aprovado", hoje());
    orc("000002", "BETO", 50, "Aguard. Aprovação", hoje());
    orc("000003", "CARLA", 25.5, "Outro", hoje());
    orc("000004", "DANI", 7, "Aprovado", hoje().addDays(-3));
    auto d = dialogo<TGeraRelOrcamentoForm>();
    // The defaults are approved quotations of the test day. DANI is approved but three days older,
    // BETO and CARLA have the right date but another status, so ANA remains.
    QString t = gerar(*d);
    EXPECT_TRUE(tem(t, "000001\\s+05/03/2026\\s+10 dias\\s+ANA\\s+CARLOS\\s+R\\$ 100,00\\s+Aprovado")) << t.toStdString();
    EXPECT_FALSE(t.contains("BETO"));
    EXPECT_FALSE(t.contains("CARLA"));
    EXPECT_FALSE(t.contains("DANI"));
    EXPECT_TRUE(t.contains("FILTRO POR DATA DE EMISSÃO: 05/03/2026 À 05/03/2026"));
    EXPECT_TRUE(tem(t, "R\\$ 100,00\\s*\\n"));
    // Button 0 lifts the status filter and the empty dates lift the period, so all four are added:
    // 100 + 50 + 25.5 + 7 = 182.50.
    d->rg_status->button(0)->click();
    d->datas.definir({}, {});
    t = gerar(*d);
    EXPECT_TRUE(t.contains("CARLA"));
    EXPECT_TRUE(t.contains("DANI"));
    EXPECT_TRUE(tem(t, "R\\$ 182,50"));
}

TEST_F(Comercial, GraficoDeVendas)
{
    venda(1, "1", QDate(2026, 3, 1), "1", "A", 100, "Faturado");
    venda(1, "2", QDate(2026, 3, 1), "1", "A", 50, "Faturado");
    venda(1, "3", QDate(2026, 3, 3), "1", "A", 10, "Faturado");
    venda(1, "4", QDate(2026, 3, 4), "1", "A", 20, "Faturado");
    venda(1, "5", QDate(2026, 3, 4), "1", "A", 999, "a Faturar");
    venda(2, "6", QDate(2026, 3, 4), "1", "A", 999, "Faturado");
    venda(1, "7", QDate(2026, 1, 9), "1", "A", 5, "Faturado");
    venda(1, "8", QDate(2025, 2, 9), "1", "A", 5, "Faturado");

    auto d = dialogo<TGeraRelVendasGrForm>();
    EXPECT_EQ(d->edt1->text(), "2026");
    EXPECT_EQ(d->tituloGrafico(), "Relatório Gráfico de Vendas - Ano: 2026");
    d->datas.definir(QDate(2026, 3, 1), QDate(2026, 3, 31));
    d->sBitBtn1->click();
    using Pontos = QList<QPair<QString, double>>;
    // March 1 adds two sales, 100 + 50. March 2 had none and gets no point instead of a zero.
    // March 4 stays at 20 because one 999 is not billed and the other belongs to company 2.
    const Pontos dias{{"01/03/2026", 150}, {"03/03/2026", 10}, {"04/03/2026", 20}};
    EXPECT_EQ(d->pontos(), dias);
    EXPECT_EQ(d->dbcht1->chart()->series().size(), 1);
    EXPECT_EQ(d->dbcht1->chart()->series()[0]->type(), QAbstractSeries::SeriesTypePie);
    const QStringList valores{"R$ 150,00", "R$ 10,00", "R$ 20,00"}; // "R$ #,#00.00"
    EXPECT_EQ(d->valores(), valores);
    d->sRadioGroup1->button(1)->click(); // bars, same data without a new query
    // With the sales gone, the change to button 2 further down can keep its values only by
    // redrawing the data the dialog already holds.
    exec("delete from VENDAS");
    EXPECT_EQ(d->dbcht1->chart()->series()[0]->type(), QAbstractSeries::SeriesTypeBar);
    EXPECT_EQ(d->pontos(), dias);
    EXPECT_EQ(d->valores(), valores);
    d->sRadioGroup1->button(2)->click();
    EXPECT_EQ(d->valores(), valores);

    // saved image: the extension added only when missing
    QTemporaryDir pasta;
    for (const QString &nome : {QStringLiteral("grafico"), QStringLiteral("outro.bmp")}) {
        // The answer must be queued before the click, since the save dialog opens inside it.
        mensagens.answerText(pasta.filePath(nome));
        d->sBitBtn3->click();
    }
    EXPECT_FALSE(QImage(pasta.filePath("grafico.bmp")).isNull());
    EXPECT_FALSE(QImage(pasta.filePath("outro.bmp")).isNull());
    EXPECT_FALSE(QFile::exists(pasta.filePath("outro.bmp.bmp")));

    // empty company refused; the chart keeps what it showed
    d->sEdit1->clear();
    // Earlier messages are dropped so that the count of 1 refers to this refusal alone.
    mensagens.shown.clear();
    d->sBitBtn1->click();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, "É obrigatório selecionar uma empresa.");
    EXPECT_EQ(d->pontos(), dias);
}

TEST_F(Comercial, GraficoPorAno)
{
    venda(1, "1", QDate(2026, 1, 9), "1", "A", 5, "Faturado");
    venda(1, "2", QDate(2026, 2, 9), "1", "A", 7, "Faturado");
    venda(1, "3", QDate(2026, 2, 10), "1", "A", 8, "Faturado");
    venda(1, "4", QDate(2026, 5, 1), "1", "A", 1, "Faturado");
    venda(1, "5", QDate(2025, 2, 9), "1", "A", 5, "Faturado");
    auto d = dialogo<TGeraRelVendasGrForm>();
    d->sRadioButton2->click();
    // The yearly mode works from the year and the two months, so the date period is locked while
    // the year can be edited.
    EXPECT_FALSE(d->datas.de->isEnabled());
    EXPECT_TRUE(d->edt1->isEnabled());
    // Index 3 is April, counting from January at 0, so the sale of May 1 falls outside the range.
    d->cb_mesfinal->setCurrentIndex(3);
    d->sRadioGroup1->button(2)->click();
    d->sBitBtn1->click();
    // February adds 7 + 8 = 15; the 2025 sale is left out by the year. March and April lie in the
    // range without sales and produce no points.
    const QList<QPair<QString, double>> meses{{"Janeiro", 5}, {"Feveiro", 15}};
    EXPECT_EQ(d->pontos(), meses);
    // The format keeps at least two digits before the comma, so 5 prints as 05,00.
    EXPECT_EQ(d->valores(), QStringList({"R$ 05,00", "R$ 15,00"}));
    EXPECT_EQ(d->dbcht1->chart()->series()[0]->type(), QAbstractSeries::SeriesTypeLine);
    // a first month after the last: empty chart
    d->cb_mesinicial->setCurrentIndex(5);
    d->sBitBtn1->click();
    EXPECT_TRUE(d->pontos().isEmpty());
    d->edt1->setText("2025");
    // Setting the text from code does not emit editingFinished, so the exit handler is called
    // directly; it is what brings the new year into the title.
    d->edt1Exit();
    EXPECT_EQ(d->tituloGrafico(), "Relatório Gráfico de Vendas - Ano: 2025");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Affects QLocale objects created from here on, so it comes before any dialog exists; the
    // expected texts use the Brazilian decimal comma.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
