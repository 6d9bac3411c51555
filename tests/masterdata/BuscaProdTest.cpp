// The product picker: its search, the price of the document's table, the add panel writing
// the open sales order, pre-sale and quotation, and the "OK" targets.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "CadMovEstoque.h"
#include "DM.h"
#include "DocumentosAbertos.h"
#include "Produtos.h"
#include "ui/DBControls.h"

namespace {

class BuscaProduto : public testing::Test {
protected:
    AmbienteProdutos amb;
    // Members are initialised in declaration order, so amb is set up before DM->Transaction is
    // read; keep it above.
    db::Transaction *tr = DM->Transaction;
    QStringList chamadas;  // totals routines of the stand-in documents

    void SetUp() override
    {
        // The three names label the price columns in order: VAREJO is PRECOVENDA, ATACADO
        // PRECOVENDA2 and ESPECIAL PRECOVENDA3. With EST_PERMNEGATIVO at N a sales order may not
        // take more than the stock.
        amb.config({{"EST_TAB01", "VAREJO"}, {"EST_TAB02", "ATACADO"}, {"EST_TAB03", "ESPECIAL"},
                    {"EST_PERMNEGATIVO", "N"}, {"O_INFOPROD", "S"}});
        gravarproduto(tr, {"000015", "Mouse óptico", 1,
                           {{"PRECOVENDA", 10.0}, {"PRECOVENDA2", 9.5}, {"PRECOVENDA3", 9.0}, {"QTDEDISP", 5.0},
                            {"PRECOCOMPRA", 4.0}, {"PRECOCUSTO", 5.0}, {"UNVENDA", "UN"}, {"ANOTA", "USB"},
                            {"REFORIGI", "MX-15"}, {"CLASSE", "Mercadoria para Revenda"}}});
        gravarproduto(tr, {"000115", "TECLADO", 1,
                           {{"PRECOVENDA", 50.0}, {"PRECOVENDA2", 45.0}, {"QTDEDISP", 2.0}, {"CLASSE", "Matéria-Prima"}}});
        // Contains 15 but does not end with it, so a code search for "15" has to leave it out. The
        // inactive 000215 and the branch's 000315 do end with it and are left out for other
        // reasons.
        gravarproduto(tr, {"001500", "MONITOR", 1, {{"PRECOVENDA", 700.0}, {"CLASSE", "Produto Acabado"}}});
        gravarproduto(tr, {"000215", "MOUSE ANTIGO", 1, {{"SITUACAO", "Inativo"}}});
        gravarproduto(tr, {"000315", "MOUSE DA FILIAL", 2});
        tr->commitRetaining();
    }
    void TearDown() override
    {
        for (db::Dataset *d : {DM->VendasQuery, DM->IVendasQuery, DM->PreVendaQuery, DM->IPreVendaQuery,
                               DM->OrcamentosQuery, DM->IOrcamentoQuery, DM_OS->OSQuery})
            if (d->editing())
                d->cancel();
        // Runs after the cancels and undoes what was not committed; the products of SetUp were
        // committed by commitRetaining and are not affected.
        tr->rollbackRetaining();
    }
    static db::Dataset *abrirvazio(db::Dataset *ds, const QString &sql)
    {
        ds->close();
        ds->setSQL(sql);
        ds->open();
        return ds;
    }
    // A document being edited, its lines empty.
    db::Dataset *documento(db::Dataset *cab, const QString &tabela, db::Dataset *linhas, const QString &tabelaLinhas,
                           const QVariant &tabelaPreco)
    {
        abrirvazio(cab, "select * from " + tabela + " where 1 = 0");
        // The tests call this before they build a picker, so that the document and its price table
        // are already there when the picker settles its price column.
        cab->insert();
        cab->setValue("TABELAPRECO", tabelaPreco);
        if (linhas)
            abrirvazio(linhas, "select * from " + tabelaLinhas + " where 1 = 0");
        return cab;
    }
    static QStringList codigos(TBuscaProdForm &f)
    {
        QStringList c;
        for (int r = 0; r < f.BuscaQuery->recordCount(); ++r)
            c << f.BuscaQuery->valueAt(r, "NPROD").toString();
        return c;
    }
    static void buscar(TBuscaProdForm &f, const QString &tipo, const QString &texto)
    {
        f.cb_pesquisa->setCurrentIndex(f.cb_pesquisa->findText(tipo));
        f.ed_pesquisa->setText(texto);
        QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
    }
    // Searches the code and clicks its row, as the user picks a product.
    static void escolher(TBuscaProdForm &f, const QString &nprod)
    {
        buscar(f, "Código", nprod);
        // The code search matches endings, so the full six digits are expected to give exactly one
        // row, and row 0 below is then the wanted product.
        ASSERT_EQ(codigos(f), QStringList({nprod}));
        const QRect r = f.grid->visualRect(f.grid->model()->index(0, 2));
        QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void digitar(QDoubleSpinBox *e, const QString &texto)
    {
        e->setFocus();
        // The old value is selected so that the first key replaces it; keystrokes are used instead
        // of setValue so that the panel reacts as it does to a user.
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    static int linhas(db::Dataset *d) { return d->recordCount(); }
};

TEST_F(BuscaProduto, SearchesActiveProductsOfTheCompanyByDescriptionCodeEndOrReferenceEnd)
{
    const struct {
        QString svar, tipo, texto;
        QStringList esperados;
    } casos[] = {
        {"", "Código", "15", {"000015", "000115"}},              // ends with 15: not 001500
        {"", "Descrição", "mouse", {"000015"}},                  // neither the inactive nor the branch's
        {"", "Descrição", "", {"001500", "000015", "000115"}},   // everything active, by description
        {"", "Referência", "X-15", {"000015"}},
        {"", "Descrição", "50%", {}},                            // the text is no pattern
        {"producao01", "Descrição", "", {"001500", "000015"}},   // for sale or finished
        {"producao02", "Descrição", "", {"000115"}},             // raw materials
    };
    for (const auto &c : casos) {
        TBuscaProdForm f;
        f.svar = c.svar;
        f.show();
        EXPECT_TRUE(f.BuscaQuery->isEmpty()) << "no search before the user asks";
        buscar(f, c.tipo, c.texto);
        EXPECT_EQ(codigos(f), c.esperados) << c.svar.toStdString() << " " << c.texto.toStdString();
    }
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
}

TEST_F(BuscaProduto, OverTheCapNothingIsLoadedAndAHeaderClickSortsTheOtherWay)
{
    // Three products are active, so an empty search exceeds 2, while the code search for 15 finds
    // exactly 2 and is allowed: reaching the cap is not yet over it.
    amb.config({{"LIMITEREG", 2}});
    TBuscaProdForm f;
    f.show();
    buscar(f, "Descrição", "");
    EXPECT_TRUE(f.BuscaQuery->isEmpty());
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().text, "Sua busca retornou mais de 2 registros.\nRedefina a busca e tente novamente.");

    buscar(f, "Código", "15");
    EXPECT_EQ(codigos(f), QStringList({"000015", "000115"}));
    f.grid->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(codigos(f), QStringList({"000115", "000015"})) << "the first click sorts descending";
    // A different column still turns the direction over; it does not start at descending again.
    f.grid->horizontalHeader()->sectionClicked(4);
    EXPECT_EQ(codigos(f), QStringList({"000115", "000015"})) << "stock 2 before 5: ascending again";
}

TEST_F(BuscaProduto, ThePriceColumnAndTheUnitPriceFollowTheDocumentsTable)
{
    // titulo is the expected header of the price column and unitario what choosing 000015 puts in
    // the panel. ATACADO matches EST_TAB02, which gives PRECOVENDA2 and 9.5; an unknown name falls
    // back to PRECOVENDA for the column but sets no unit price.
    const struct {
        db::Dataset *cab;
        QString tabela;
        QVariant nome;
        QString coluna;
        QString titulo;
        double unitario;
    } casos[] = {
        {DM->VendasQuery, "VENDAS", "ATACADO", "PRECOVENDA2", "ATACADO", 9.5},
        {DM->VendasQuery, "VENDAS", "ESPECIAL", "PRECOVENDA3", "ESPECIAL", 9.0},
        {DM->PreVendaQuery, "PREVENDA", "VAREJO", "PRECOVENDA", "VAREJO", 10.0},
        {DM->OrcamentosQuery, "ORCAMENTO", "PROMOCAO", "PRECOVENDA", "VAREJO", 0.0},  // no such table: unchanged
        {DM_OS->OSQuery, "ORDEMSERVICO", "ATACADO", "PRECOVENDA2", "ATACADO", 0.0},   // the order sets no panel price
    };
    for (const auto &c : casos) {
        documento(c.cab, c.tabela, nullptr, {}, c.nome);
        {
            TBuscaProdForm f;
            f.mostrarPainel(true);
            f.show();
            EXPECT_EQ(f.campoPreco(), c.coluna) << c.tabela.toStdString();
            EXPECT_EQ(f.grid->model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), c.titulo);
            escolher(f, "000015");
            EXPECT_DOUBLE_EQ(f.ed_unitario->value(), c.unitario) << c.tabela.toStdString();
            EXPECT_DOUBLE_EQ(f.ed_total->value(), c.unitario);
        }
        c.cab->cancel();
    }
    // A production record in insert state switches the price column to the cost price instead of a
    // sales table.
    abrirvazio(DM->ProducaoQuery, "select * from PRODUCAO where 1 = 0")->insert();
    TBuscaProdForm f;
    EXPECT_EQ(f.campoPreco(), "PRECOCUSTO");
    EXPECT_EQ(f.grid->model()->headerData(5, Qt::Horizontal, Qt::DisplayRole).toString(), "Preço de Custo");
    DM->ProducaoQuery->cancel();
}

TEST_F(BuscaProduto, PanelArithmeticCapsTheTypedPercentage)
{
    TBuscaProdForm f;
    f.mostrarPainel(true);
    f.show();
    EXPECT_FALSE(f.bt_ok->isVisible());
    digitar(f.ed_qtde, "3");
    digitar(f.ed_unitario, "20");
    EXPECT_DOUBLE_EQ(f.ed_total->value(), 60);
    // The percentage applies to quantity times unit price: 10 percent of 60 is 6, which leaves 54.
    digitar(f.ed_descp, "10");
    EXPECT_DOUBLE_EQ(f.ed_descv->value(), 6);
    EXPECT_DOUBLE_EQ(f.ed_total->value(), 54);
    // Held at 100, the discount equals the full 60 and the total ends at 0 instead of going
    // negative.
    digitar(f.ed_descp, "150");
    EXPECT_DOUBLE_EQ(f.ed_descp->value(), 100);
    EXPECT_DOUBLE_EQ(f.ed_descv->value(), 60);
    EXPECT_DOUBLE_EQ(f.ed_total->value(), 0);
    // The other direction: a discount of 15 on 60 gives back 25 percent and a total of 45.
    digitar(f.ed_descv, "15");
    EXPECT_DOUBLE_EQ(f.ed_descp->value(), 25);
    EXPECT_DOUBLE_EQ(f.ed_total->value(), 45);
    // The base is now 0, so the percentage has to become 0 rather than the result of a division by
    // zero.
    digitar(f.ed_unitario, "0");
    digitar(f.ed_descv, "5");
    EXPECT_DOUBLE_EQ(f.ed_descp->value(), 0) << "nothing to take a percentage of";
}

TEST_F(BuscaProduto, SalesOrderLinesAddUpOneLinePerProductAndRespectTheStock)
{
    // Stands for the open sales form: its somatotal only records the call, which shows when the
    // picker asks for the totals.
    docaberto::Aberto venda("TVendasForm", {{"somatotal", [this] { chamadas << "somatotal"; }}});
    db::Dataset *cab = documento(DM->VendasQuery, "VENDAS", DM->IVendasQuery, "IVENDAS", "ATACADO");
    db::Dataset *itens = DM->IVendasQuery;
    TBuscaProdForm f;
    f.mostrarPainel(true);
    f.show();
    escolher(f, "000015");
    digitar(f.ed_qtde, "2");
    digitar(f.ed_descp, "10");
    // 2 x 9.5 is 19, less 10 percent (1.9) gives 17.1.
    EXPECT_DOUBLE_EQ(f.ed_total->value(), 17.1);
    QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
    ASSERT_EQ(linhas(itens), 1);
    EXPECT_EQ(itens->asString("NPROD"), "000015");
    EXPECT_DOUBLE_EQ(itens->asFloat("QTDE"), 2);
    EXPECT_DOUBLE_EQ(itens->asFloat("DESCP"), 10);
    EXPECT_DOUBLE_EQ(itens->asFloat("DESCV"), 1.9);
    EXPECT_DOUBLE_EQ(itens->asFloat("VALORPROD"), 9.5);
    EXPECT_DOUBLE_EQ(itens->asFloat("VALORTOTAL"), 17.1);
    EXPECT_DOUBLE_EQ(itens->asFloat("PRECOCOMPRA"), 4);
    EXPECT_DOUBLE_EQ(itens->asFloat("PRECOCUSTO"), 5);
    // The sale price kept in the line is that of the document's table, 9.5, not the 10 of the
    // first table.
    EXPECT_DOUBLE_EQ(itens->asFloat("PRECOVENDA"), 9.5);
    EXPECT_DOUBLE_EQ(cab->asFloat("TOTALPROD"), 17.1);
    EXPECT_EQ(chamadas, QStringList({"somatotal"}));
    EXPECT_DOUBLE_EQ(f.ed_qtde->value(), 1) << "the panel is put back";
    EXPECT_DOUBLE_EQ(f.ed_descp->value(), 0);

    // the same product again: one line, unit price x quantity, the discount not applied again
    escolher(f, "000015");
    // 2 already in the order plus 3 makes 5, exactly the stock, which is still accepted; 5 x 9.5
    // gives 47.5.
    digitar(f.ed_qtde, "3");
    QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
    ASSERT_EQ(linhas(itens), 1);
    EXPECT_DOUBLE_EQ(itens->asFloat("QTDE"), 5);
    EXPECT_DOUBLE_EQ(itens->asFloat("VALORTOTAL"), 47.5);
    EXPECT_DOUBLE_EQ(cab->asFloat("TOTALPROD"), 47.5);

    // one more is over the stock of 5: refused, nothing changes, the panel keeps its values
    escolher(f, "000015");
    // The panel holds the default quantity 1, so the order would reach 6 with 5 in stock.
    QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "ATENÇÃO");
    EXPECT_EQ(amb.mensagens.last().text, "Mouse óptico\nQuantidade a retirar é maior que a quantidade em estoque.\n"
                                          "Quantidade desse produto em estoque = 5");
    EXPECT_DOUBLE_EQ(itens->asFloat("QTDE"), 5);
    EXPECT_DOUBLE_EQ(cab->asFloat("TOTALPROD"), 47.5);
    EXPECT_DOUBLE_EQ(f.ed_unitario->value(), 9.5);
    EXPECT_EQ(chamadas.size(), 2);

    // a new product over its stock is refused too; with negative stock allowed any quantity goes
    escolher(f, "000115");
    digitar(f.ed_qtde, "3");
    QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
    EXPECT_EQ(linhas(itens), 1);
    EXPECT_EQ(amb.mensagens.shown.size(), 2);
    amb.config({{"EST_PERMNEGATIVO", "S"}});
    // The panel still holds 3 pieces at 45, so the same click now adds a line of 135, and 47.5 +
    // 135 makes 182.5. The changed setting takes effect although the picker was already open.
    QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
    ASSERT_EQ(linhas(itens), 2);
    EXPECT_EQ(itens->asString("NPROD"), "000115");
    EXPECT_DOUBLE_EQ(itens->asFloat("VALORTOTAL"), 135);
    EXPECT_DOUBLE_EQ(cab->asFloat("TOTALPROD"), 182.5);
    EXPECT_EQ(amb.mensagens.shown.size(), 2);
}

TEST_F(BuscaProduto, PreSaleAlwaysChecksTheStockAndQuotationNever)
{
    // This setting lets a sales order go below the stock, so the refusal below shows that a
    // pre-sale does not follow it.
    amb.config({{"EST_PERMNEGATIVO", "S"}});
    docaberto::Aberto pre("TPreVendaForm", {{"somatotal", [this] { chamadas << "pre"; }}});
    docaberto::Aberto orc("TCadOrcamentoForm", {{"soma", [this] { chamadas << "orc"; }}});
    db::Dataset *prevenda = documento(DM->PreVendaQuery, "PREVENDA", DM->IPreVendaQuery, "IPREVENDA", "VAREJO");
    {
        TBuscaProdForm f;
        f.mostrarPainel(true);
        f.show();
        escolher(f, "000115");
        digitar(f.ed_qtde, "3");
        QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
        EXPECT_EQ(linhas(DM->IPreVendaQuery), 0);
        EXPECT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_DOUBLE_EQ(f.ed_qtde->value(), 1) << "a refused pre-sale line resets the panel too";
        EXPECT_TRUE(chamadas.isEmpty());
        escolher(f, "000115");
        digitar(f.ed_qtde, "2");
        QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
        ASSERT_EQ(linhas(DM->IPreVendaQuery), 1);
        EXPECT_DOUBLE_EQ(DM->IPreVendaQuery->asFloat("VALORTOTAL"), 100);
        EXPECT_DOUBLE_EQ(prevenda->asFloat("TOTALPRODUTOS"), 100);
        EXPECT_EQ(chamadas, QStringList({"pre"}));
    }
    // Takes the pre-sale out of edit state, so that Incluir works on the quotation from here on.
    prevenda->cancel();

    db::Dataset *orcamento = documento(DM->OrcamentosQuery, "ORCAMENTO", DM->IOrcamentoQuery, "IORCAMENTO", "VAREJO");
    TBuscaProdForm f;
    f.mostrarPainel(true);
    f.show();
    // Two rounds of 4 end as one line of 8, over the stock of 5, at 10 each: 80.
    for (int i = 0; i < 2; ++i) {
        escolher(f, "000015");
        digitar(f.ed_qtde, "4");
        QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
    }
    db::Dataset *itens = DM->IOrcamentoQuery;
    ASSERT_EQ(linhas(itens), 1);
    EXPECT_DOUBLE_EQ(itens->asFloat("QTDE"), 8) << "no stock check";
    EXPECT_EQ(itens->asString("UN"), "UN");
    EXPECT_EQ(itens->asString("OBS"), "USB");
    EXPECT_DOUBLE_EQ(itens->asFloat("VALORTOTAL"), 80);
    EXPECT_DOUBLE_EQ(orcamento->asFloat("VALORPROD"), 80);
    EXPECT_EQ(chamadas, QStringList({"pre", "orc", "orc"}));
    EXPECT_EQ(amb.mensagens.shown.size(), 1);
}

TEST_F(BuscaProduto, OkHandsTheProductToTheTagsTargetAndCloses)
{
    QString recebido;
    // The callback keeps a reference to the local recebido, and the registration lasts until
    // removeralvo, so both entries have to be removed before the test ends.
    buscaprod::registraralvo("teste", [&recebido](const db::Query &p, TBuscaProdForm &b) {
        recebido = QString("%1 %2 %3 %4").arg(p.asString("NPROD"), p.asString("UNVENDA")).arg(b.linha).arg(b.codforne);
        b.codforne = "NOVO";
    });
    buscaprod::registrarinclusao("teste", [&recebido](const db::Query &p, double qtde, TBuscaProdForm &) {
        recebido = QString("incluir %1 %2").arg(p.asString("NPROD")).arg(qtde);
    });
    {
        TBuscaProdForm f;
        f.svar = "teste";
        f.linha = 3;
        f.codforne = "F-9";
        f.show();
        QTest::mouseClick(f.bt_ok, Qt::LeftButton);
        EXPECT_TRUE(f.isVisible()) << "no product chosen: the picker stays";
        escolher(f, "000015");
        QTest::mouseClick(f.bt_ok, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(recebido, "000015 UN 3 F-9");
        EXPECT_EQ(f.codforne, "NOVO");
    }
    {
        TBuscaProdForm f;  // an unknown tag writes nothing and closes
        f.svar = "outro";
        f.show();
        escolher(f, "000115");
        QTest::mouseClick(f.bt_ok, Qt::LeftButton);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(recebido, "000015 UN 3 F-9");
    }
    {
        TBuscaProdForm f;  // the registered lines of other documents take part in "Incluir"
        f.mostrarPainel(true);
        f.show();
        escolher(f, "000115");
        // Typed with a decimal comma; the callback receives 2.5. No sales order, pre-sale or
        // quotation is in edit state, so the registered inclusion is what answers Incluir.
        digitar(f.ed_qtde, "2,5");
        QTest::mouseClick(f.bt_incluir, Qt::LeftButton);
        EXPECT_EQ(recebido, "incluir 000115 2.5");
    }
    buscaprod::removeralvo("teste");
    buscaprod::removerinclusao("teste");
}

TEST_F(BuscaProduto, StockMovementFormTakesTheProductFromLocalizar)
{
    // Registers the callbacks that include the one for the "movprod" tag set below.
    buscaprod::registraralvoscadastros();
    gravarproduto(tr, {"000777", "CABO HDMI", 1, {{"CODBARRAS", "7890001"}}});
    tr->commitRetaining();
    TCadMovEstoqueForm mov;
    // The target reaches the form through this global pointer, which points to a local object here
    // and is therefore reset before mov is destroyed.
    CadMovEstoqueForm = &mov;
    mov.ed_codigo->setText("999");
    TBuscaProdForm f;
    f.svar = "movprod";
    f.show();
    escolher(f, "000777");
    // A double click on the row does the work of OK: it hands the product over and closes the
    // picker.
    QTest::mouseDClick(f.grid->viewport(), Qt::LeftButton, {},
                       f.grid->visualRect(f.grid->model()->index(0, 2)).center());
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(mov.ed_codbarras->text(), "7890001");
    EXPECT_EQ(mov.ed_codigo->text(), "000777");
    EXPECT_EQ(mov.ed_descricao->text(), "CABO HDMI");
    CadMovEstoqueForm = nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
