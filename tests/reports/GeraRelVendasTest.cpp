// Sales reports: the sales-order listing and the products sold, from their dialogs and as
// the sales screens fill their report forms, read back from the previewed PDFs.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

#include "DialogoModal.h"
#include "GeraRelVendas.h"
#include "RelProdVend.h"
#include "RelVendas.h"
#include "Relatorios.h"
#include "db/Query.h"

namespace {

class Vendas : public Relatorios {
protected:
    void SetUp() override
    {
        Relatorios::SetUp();
        // Company 1's billed sales of today are 1000 + 1500.50 + 99.50 = 2600, the total the tests
        // expect. Only this sale names a salesman, which lets the salesman filter pick it out.
        venda(1, "000010", hoje(), "1", "ANA LIMA", 1000, "Faturado", 5);
        // The apostrophe and the accent in this name test how customer text reaches the query.
        venda(1, "000012", hoje(), "2", "D'ÁVILA COMÉRCIO", 1500.5, "Faturado");
        // Ends in 12 like 000012, so a search for "12" must find both.
        venda(1, "000112", hoje(), "1", "ANA LIMA", 99.5, "Faturado");
        // Differs from the default filter twice, by being from yesterday and by not being billed.
        venda(1, "000121", hoje().addDays(-1), "2", "D'ÁVILA COMÉRCIO", 40, "a Faturar");
        venda(1, "000130", hoje(), "3", "BETO", 7, "Estornado");
        // Same order number as in company 1: only the company tells the two sales apart.
        venda(2, "000012", hoje(), "9", "CLIENTE DA FILIAL", 333, "Faturado");
    }
};

TEST_F(Vendas, ListagemDoMenuSomaOsFaturadosDaEmpresa)
{
    // The handler presses the button without touching a filter, so this test covers the defaults:
    // company 1, today and billed sales.
    DialogoModal gerar([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Relatório de Vendas");
        EXPECT_EQ(filho<QLineEdit>(&d, "sEdit1")->text(), "1");
        filho<QPushButton>(&d, "sBitBtn1")->click();
    });
    ASSERT_TRUE(principal->executarcomando("mi_rel_7_1"));
    ASSERT_TRUE(gerar.abriu());
    const QString t = ultimo();
    EXPECT_TRUE(t.contains("Cabeçalho 1")) << t.toStdString();
    EXPECT_TRUE(t.contains("RELATÓRIO DE PEDIDOS DE VENDA"));
    EXPECT_TRUE(t.contains("GERADO POR: ADMIN"));
    EXPECT_TRUE(t.contains("05/03/2026 14:07:31"));
    EXPECT_TRUE(t.contains("FILTRO POR DATA DO PEDIDO: 05/03/2026 à 05/03/2026"));
    EXPECT_TRUE(t.contains("EMPRESA: 1 - MINHA EMPRESA"));
    // The other two totals are still printed, as zero, because the default filter leaves out the
    // sales that would feed them.
    EXPECT_TRUE(tem(t, "TOTAL A FATURAR:\\s+R\\$ 0,00"));
    EXPECT_TRUE(tem(t, "TOTAL FATURADO:\\s+R\\$ 2\\.600,00"));
    EXPECT_TRUE(tem(t, "TOTAL ESTORNADO:\\s+R\\$ 0,00"));
    EXPECT_TRUE(t.contains("D'ÁVILA COMÉRCIO"));
    // Row values carry no thousands separator (1000,00), unlike the totals (2.600,00).
    EXPECT_TRUE(tem(t, "000010\\s+05/03/2026\\s+10:00\\s+1\\s+ANA LIMA\\s+VENDEDOR 5\\s+R\\$ 1000,00\\s+Faturado"));
    EXPECT_FALSE(t.contains("CLIENTE DA FILIAL")); // another company
    EXPECT_FALSE(t.contains("000121"));            // another day
    EXPECT_FALSE(t.contains("000130"));            // another status
    EXPECT_TRUE(acoes.isEmpty());                  // PDF only
}

TEST_F(Vendas, FiltrosEOrdemPassamComoParametros)
{
    // The expected texts are regular expressions here as well, hence the escaped dollar signs and
    // dots in the totals.
    struct Caso {
        const char *nome;
        std::function<void(TGeraRelVendasForm &)> preparar;
        QStringList presentes;
        QStringList ausentes;
    };
    // The text filters are matched after trimming and without regard to case, so " d'ávila " finds
    // "D'ÁVILA COMÉRCIO". A typed percent sign is ordinary text: no name contains it, so no order
    // is listed.
    const QList<Caso> casos = {
        {"pedido sem zeros acha quem termina com ele",
         [](TGeraRelVendasForm &d) { d.sEdit4->setText("12"); },
         {"000012", "000112"}, {"000010"}},
        {"cliente com aspas, em minusculas",
         [](TGeraRelVendasForm &d) { d.sEdit3->setText(" d'ávila "); },
         {"000012"}, {"000010", "000112"}},
        {"curinga digitado nao e curinga",
         [](TGeraRelVendasForm &d) { d.sEdit3->setText("%"); },
         {}, {"000010", "000012"}},
        {"todos os status e sem data",
         [](TGeraRelVendasForm &d) {
             // Button 0 selects all statuses. The null start date switches the date filter off,
             // which lets in yesterday's sale of 40 and removes the filter line from the heading.
             d.rg_status->button(0)->setChecked(true);
             d.datas.definir({}, hoje());
         },
         {"000121", "000130", "TOTAL A FATURAR:\\s+R\\$ 40,00", "TOTAL ESTORNADO:\\s+R\\$ 7,00"}, {"FILTRO POR"}},
        {"vendedor pelo codigo",
         [](TGeraRelVendasForm &d) { d.funcionario.codigo->setText("5"); },
         {"000010"}, {"000012"}},
        {"todas as empresas: sem linha da empresa, cabecalho da atual",
         [](TGeraRelVendasForm &d) {
             // Without a company the billed total gains the branch's 333: 2600 + 333 = 2933.
             d.sEdit1->clear();
             d.sEdit1Exit();
         },
         {"CLIENTE DA FILIAL", "Cabeçalho 1", "TOTAL FATURADO:\\s+R\\$ 2\\.933,00"}, {"EMPRESA:"}},
        {"empresa sem cadastro: nada", [](TGeraRelVendasForm &d) {
             // A code without a registered company still filters. It must not fall back to all
             // companies, so the total is zero.
             d.sEdit1->setText("77");
             d.sEdit1Exit();
         },
         {"TOTAL FATURADO:\\s+R\\$ 0,00"}, {"000010", "EMPRESA:"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto d = dialogo<TGeraRelVendasForm>();
        c.preparar(*d);
        // Cleared so that ultimo() returns this case's report, not the one before.
        previews.clear();
        d->sBitBtn1->click();
        const QString t = ultimo();
        for (const QString &p : c.presentes)
            EXPECT_TRUE(tem(t, p)) << p.toStdString() << "\n" << t.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(tem(t, a)) << a.toStdString() << "\n" << t.toStdString();
    }
}

TEST_F(Vendas, OrdemEGerarDuasVezes)
{
    auto d = dialogo<TGeraRelVendasForm>();
    // All statuses and companies are needed for the order check: BETO has only a reversed sale and
    // CLIENTE DA FILIAL belongs to company 2.
    d->rg_status->button(0)->setChecked(true);
    d->sEdit1->clear();
    d->sEdit1Exit();
    d->setOrdem(3); // Cliente
    d->sBitBtn1->click();
    // A second click on the same dialog must build the report again from the start, with no filter
    // or row left over from the first.
    d->sBitBtn1->click();
    ASSERT_EQ(previews.size(), 2);
    // The texts can be equal even though the report prints the time, because the tests run on a
    // fixed clock.
    EXPECT_EQ(previews[0], previews[1]);
    const QString t = previews[0];
    EXPECT_LT(t.indexOf("ANA LIMA"), t.indexOf("BETO"));
    EXPECT_LT(t.indexOf("BETO"), t.indexOf("CLIENTE DA FILIAL"));
    EXPECT_LT(t.indexOf("CLIENTE DA FILIAL"), t.indexOf("D'ÁVILA"));
}

TEST_F(Vendas, DataIncompletaPedeUmaDataValida)
{
    auto d = dialogo<TGeraRelVendasForm>();
    // February has no 31st, so the text has the shape of a date but is not one. The report must
    // stop before any preview is made.
    d->datas.de->setText("31/02/2026");
    d->sBitBtn1->click();
    EXPECT_TRUE(previews.isEmpty());
    ASSERT_FALSE(mensagens.shown.isEmpty());
    EXPECT_EQ(mensagens.last().text, "Informe uma data válida.");
}

TEST_F(Vendas, EmpresaEVendedorPeloCodigo)
{
    // Two employees of company 1, one a salesman and one not, to show that the lookup accepts only
    // salesmen.
    exec("insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, VENDEDOR, TECNICO, EMPRESA) values (5, 'CARLOS', 'Sim', 'Não', 1)");
    exec("insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, VENDEDOR, TECNICO, EMPRESA) values (6, 'TECNICO', 'Não', 'Sim', 1)");
    auto d = dialogo<TGeraRelVendasForm>();
    // setText() moves no focus, so each lookup below is triggered by calling its handler directly.
    d->sEdit1->setText("3");
    d->sEdit1Exit();
    EXPECT_EQ(d->sEdit2->text(), "OUTRA LTDA");
    // No company has code 9. The name found for code 3 must be erased, or the dialog would show a
    // name that does not belong to the code.
    d->sEdit1->setText("9");
    d->sEdit1Exit();
    EXPECT_EQ(d->sEdit2->text(), "");

    d->funcionario.codigo->setText("5");
    d->funcionarioEnter(d->funcionario);
    EXPECT_EQ(d->funcionario.nome->text(), "CARLOS");
    d->funcionario.codigo->setText("6"); // not a salesman: no name
    d->funcionarioEnter(d->funcionario);
    EXPECT_EQ(d->funcionario.nome->text(), "");
    // an empty code opens the employee picker, not part of the program yet
    d->funcionario.codigo->clear();
    // Emptied first so that the count of one below belongs to this call alone.
    mensagens.shown.clear();
    d->funcionarioEnter(d->funcionario);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_TRUE(mensagens.last().text.contains("não está disponível"));
}

TEST_F(Vendas, ProdutosVendidosEmListaEAgrupados)
{
    // P1 is sold in two orders and in both companies, so grouping has lines to merge and lines to
    // keep apart. Company 1 sells 3.5 + 4.1 = 7.6 units of it for 7.00 + 8.20 = 15.20.
    item(1, "000010", "P1", "PARAFUSO", 3.5, 2);
    item(1, "000012", "P1", "PARAFUSO", 4.1, 2);
    item(1, "000012", "P2", "PORCA", 1, 10.25);
    item(2, "000012", "P1", "PARAFUSO", 100, 1);
    auto d = dialogo<TGeraRelProdVendForm>();
    d->sBitBtn1->click();
    QString t = ultimo();
    EXPECT_TRUE(t.contains("RELATÓRIO DE PRODUTOS VENDIDOS"));
    EXPECT_TRUE(t.contains("Filtro por data do pedido: 05/03/2026 à 05/03/2026"));
    EXPECT_TRUE(tem(t, "000012\\s+05/03/2026\\s+P1\\s+PARAFUSO\\s+4,1\\s+R\\$ 2,00\\s+R\\$ 8,20"));
    // The quantity total is rounded and shown with at least two digits, so 3.5 + 4.1 + 1 = 8.6
    // prints as 09. The value is 7.00 + 8.20 + 10.25 = 25.45.
    EXPECT_TRUE(tem(t, "\\s09\\s+R\\$ 25,45")) << t.toStdString(); // 8.6 units
    d->sEdit8->setText("p1 ");
    d->sEdit8->setText("P1");
    d->sBitBtn1->click();
    t = ultimo();
    EXPECT_TRUE(tem(t, "\\s08\\s+R\\$ 15,20")) << t.toStdString(); // 7.6 units
    EXPECT_FALSE(t.contains("PORCA"));
    // The product filter is removed again, or the grouped report below would leave out P2.
    d->sEdit8->clear();
    EXPECT_TRUE(t.contains("EMPRESA: 1 - MINHA EMPRESA"));

    // grouped, every company: one line per product and company
    d->cb_tipo->setCurrentIndex(1);
    d->sEdit1->clear();
    d->sEdit1Exit();
    // Each customer with items has an "a" in the name, so this filter removes no row; it is there
    // for the heading, which repeats the text as typed.
    d->sEdit3->setText("a");
    d->setOrdem(3); // "Cliente": no ordering on grouped rows
    d->sBitBtn1->click();
    t = ultimo();
    EXPECT_TRUE(t.contains("Filtro por data do pedido: 05/03/2026 à 05/03/2026 - Cliente: a"));
    // The two orders of company 1 become one line, while company 2's sale of the same product
    // keeps its own.
    EXPECT_TRUE(tem(t, "1\\s+P1\\s+PARAFUSO\\s+7,6\\s+R\\$ 15,20"));
    EXPECT_TRUE(tem(t, "2\\s+P1\\s+PARAFUSO\\s+100\\s+R\\$ 100,00"));
    // 7.6 + 1 + 100 = 108.6 units, shown as 109, and 15.20 + 10.25 + 100.00 = 125.45.
    EXPECT_TRUE(tem(t, "\\s109\\s+R\\$ 125,45"));
    EXPECT_FALSE(t.contains("EMPRESA:"));
    // A grouped line may stand for several orders, so it carries no order number.
    EXPECT_FALSE(t.contains("000012"));
}

// What the packing list and the sales list do: fill a report form found by its name.
TEST_F(Vendas, OutrasTelasPreenchemOsFormulariosPeloNome)
{
    // P1 weighs 0.25 per unit and P2 has no weight, so the report meets both a value and a NULL.
    exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO, PESOB) values (gen_id(GEN_PRODUTOS_ID, 1), 1, 'P1', 'PARAFUSO', 0.25)");
    exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO) values (gen_id(GEN_PRODUTOS_ID, 1), 1, 'P2', 'PORCA')");
    // P1 adds up to 3 + 5 = 8 units over the two orders, and 8 x 0.25 gives the 2,000 Kg expected
    // below.
    item(1, "000010", "P1", "PARAFUSO", 3, 2);
    item(1, "000012", "P1", "PARAFUSO", 5, 2);
    item(1, "000012", "P2", "PORCA", 2, 1);

    // The form is reached by its registered name and used as a plain QDialog, so its query is
    // found by object name and its methods are invoked by name. Renaming any of them breaks the
    // callers at run time, not when compiling.
    const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find("TRelProdVendForm");
    ASSERT_TRUE(s && s->dialog);
    std::unique_ptr<QDialog> rel(s->dialog(principal.get()));
    auto *q = rel->findChild<db::Query *>("ProdRomaneioQuery");
    ASSERT_TRUE(q);
    // The left join keeps items whose product is not registered. The weight of P2 comes out as
    // NULL, since multiplying by NULL gives NULL, and the report leaves it blank.
    q->setSQL("select i.empresa, i.nprod, max(i.descricao) as descricao, sum(i.qtde) as qtde, "
              "sum(i.qtde) * max(p.pesob) as pesotot from ivendas i left join produtos p "
              "on (p.nprod = i.nprod and p.empresa = i.empresa) where i.empresa = :pempresa and i.nvenda in "
              "('000010', '000012') group by i.nprod, i.empresa order by 3");
    q->setParam("pempresa", 1);
    q->open();
    // Captions are set before the preview because the report is rendered from them.
    QMetaObject::invokeMethod(rel.get(), "setCaption", Q_ARG(QString, "QRLabel11"), Q_ARG(QString, "2,000 Kg"));
    QMetaObject::invokeMethod(rel.get(), "setCaption", Q_ARG(QString, "QRLabel27"),
                              Q_ARG(QString, "Pedidos: 000010, 000012"));
    QMetaObject::invokeMethod(rel.get(), "setCaption", Q_ARG(QString, "qrl_empresa3"),
                              Q_ARG(QString, "EMPRESA: 1 - MINHA EMPRESA"));
    // The number selects which of the form's reports is shown; here 3 gives the packing list.
    QMetaObject::invokeMethod(rel.get(), "preview", Q_ARG(int, 3));
    const QString t = ultimo();
    EXPECT_TRUE(t.contains("ROMANEIO DE CARREGAMENTO"));
    EXPECT_TRUE(tem(t, "P1\\s+PARAFUSO\\s+8\\s+2,000 Kg"));
    EXPECT_TRUE(tem(t, "P2\\s+PORCA\\s+2\\s*\\n")); // no weight
    EXPECT_TRUE(t.contains("Pedidos: 000010, 000012"));
    EXPECT_TRUE(t.contains("EMPRESA: 1 - MINHA EMPRESA"));

    // the sales list leaves the title and the company line at their design captions
    std::unique_ptr<QDialog> vendas(ui::ScreenRegistry::find("TRelVendasForm")->dialog(principal.get()));
    // The caller decides rows and order by its SQL, so the report must follow the descending order
    // numbers: 000130 comes before 000010.
    auto *v = vendas->findChild<db::Query *>("IBQuery1");
    v->setSQL("select * from vendas where empresa = :pempresa order by nvenda desc");
    v->setParam("pempresa", 1);
    v->open();
    QMetaObject::invokeMethod(vendas.get(), "preview", Q_ARG(int, 1));
    const QString lv = ultimo();
    EXPECT_TRUE(lv.contains("RELATÓRIO DE PEDIDOS DE VENDAS"));
    // The space right after the colon shows that no company name was filled in.
    EXPECT_TRUE(tem(lv, "EMPRESA:\\s"));
    EXPECT_LT(lv.indexOf("000130"), lv.indexOf("000010"));
}

// A member with page numbers: "Página: 1 / N" on the first page, the headings and the number
// repeated from page 2 on.
struct RelPaginado : TRelForm {
    db::Query *q;
    explicit RelPaginado(QWidget *p) : TRelForm(p, "Paginado") { q = consulta("Q"); }
    // Builds the layout that preview() renders. The title band holds the heading, the page number
    // and the column titles, and one detail band is repeated for each row of q.
    void construir(report::Report &r, int) override
    {
        report::Band &topo = r.titleBand(90);
        cabecalho(topo);
        // The same column list goes to titulos and numerarpaginas, so the headings on later pages
        // line up with those on the first. The positions and widths must also match the detail
        // fields below.
        const QList<Coluna> colunas = {{0, 80, "NÚMERO"}, {90, 200, "CLIENTE"}};
        titulos(topo, 72, colunas);
        numerarpaginas(r, topo, 56, 14, colunas);
        report::Section &s = r.section();
        // The report steps through q itself, so the query must be open before preview() is called.
        s.rows = report::rowsOf(*q);
        report::Band &linha = s.detail(14);
        // The lambda is evaluated for each detail line and reads the current row of q. It captures
        // this, so the form must still exist while the report is rendered.
        linha.field(0, 0, 80, 14, [this] { return q->asString("NVENDA"); });
        linha.field(90, 0, 200, 14, [this] { return q->asString("NOMECLI"); });
    }
};

TEST_F(Vendas, PaginasNumeradasComOsTitulosRepetidos)
{
    // Eighty lines, 14 high, take 1120 units and run over onto a second page. The numbers are
    // padded to six digits, from 000001 to 000080, and company 3 keeps them apart from the sales
    // made in SetUp.
    for (int i = 0; i < 80; ++i)
        venda(3, QString("%1").arg(i + 1, 6, 10, QChar('0')), hoje(), "1", "CLIENTE", 1, "Faturado");
    RelPaginado rel(principal.get());
    rel.q->setSQL("select * from vendas where empresa = 3 order by nvenda");
    rel.q->open();
    rel.preview(1);
    // Asserted before the text is split, because p[1] does not exist when there is only one page.
    ASSERT_EQ(paginas.value(0), 2);
    // Pages are separated by a form feed in the extracted text.
    const QStringList p = ultimo().split('\f');
    EXPECT_TRUE(p[0].contains("Página: 1 / 2"));
    EXPECT_FALSE(p[0].contains("Página: 2"));
    // On the second page the column titles must come straight after the page number, without the
    // report heading in between.
    EXPECT_TRUE(tem(p[1], "Página: 2 / 2\\s+NÚMERO\\s+CLIENTE")) << p[1].toStdString();
    EXPECT_FALSE(p[1].contains("GERADO POR"));
    // The last row has to reach the second page, so no line was lost at the break.
    EXPECT_TRUE(p[1].contains("000080"));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Must be set before the tests run, so that dialogs and reports created in them start with
    // this default locale.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
