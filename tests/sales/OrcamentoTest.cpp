// The quotation form: lines, totals, discount, IPI and ICMS-ST, profit, numbering and save,
// and the quotation as one unit of work.
#include <gtest/gtest.h>

#include <QTest>

#include "AmbienteVendas.h"
#include "CadOrcamento.h"
#include "DialogoModal.h"
#include "Widgets.h"

namespace {

class Orcamento : public testing::Test {
protected:
    AmbienteVendas amb;

    void SetUp() override
    {
        amb.config({{"O_TABELAVENDA", "VAREJO"}, {"O_TABELASERVICO", "BALCAO"}, {"O_CALCIPI", "S"},
                    {"O_CALCICMSST", "S"}, {"O_INFOPROD", "N"}});
        amb.produto("000001", "NOTEBOOK", 100.0, 0, "7891", {{"IPI", 10.0}, {"NCMSH", "84713012"}, {"PRECOCUSTO", 70.0}});
        amb.produto("000002", "MOUSE", 25.0, 0, "7892", {{"UNVENDA", "UN"}});
        amb.linha("SERVICOS", "IDSERVICO", {{"NSERVICO", "000007"}, {"DESCRICAO", "INSTALACAO"}, {"VALOR", 30.0},
                                            {"UNIDADE", "HR"}, {"EMPRESA", 1}});
        amb.linha("RELACIONAMENTOST", "CODIGO", {{"NCM", "84713012"}, {"UF", "SP"}, {"ALIQORI", 12.0},
                                                 {"ALIQDESTI", 18.0}, {"MVA", 40.0}, {"EMPRESA", 1}});
    }

    // What the quotation list's "Novo Orçamento" does: the form, then the new row with its
    // defaults and empty lines, then the show.
    std::unique_ptr<TCadOrcamentoForm> novo(const QVariantMap &valores = {})
    {
        auto f = std::make_unique<TCadOrcamentoForm>();
        CadOrcamentoForm = f.get();
        db::Dataset *o = DM->OrcamentosQuery;
        o->close();
        o->setSQL("select * from ORCAMENTO where IDORCAMENTO = 0");
        o->open();
        o->insert();
        o->setValue("DATA", QDate(2025, 1, 10));
        o->setValue("EMPRESA", 1);
        o->setValue("STATUS", "Aguard. Aprovação");
        o->setValue("TABELAPRECO", "VAREJO");
        o->setValue("TABELAPRECOS", "BALCAO");
        for (auto it = valores.begin(); it != valores.end(); ++it)
            o->setValue(it.key(), it.value());
        for (db::Dataset *l : {DM->IOrcamentoQuery, DM->IOrcamento2Query}) {
            l->close();
            l->setSQL(QString("select * from %1 where %2 = 0").arg(l->updateTable(), l->keyField()));
            l->open();
        }
        f->show();
        QApplication::processEvents();
        return f;
    }
    // What "Alterar" does on a saved quotation.
    std::unique_ptr<TCadOrcamentoForm> alterar(const QString &numero)
    {
        auto f = std::make_unique<TCadOrcamentoForm>();
        CadOrcamentoForm = f.get();
        db::Dataset *o = DM->OrcamentosQuery;
        o->close();
        o->setSQL("select * from ORCAMENTO where EMPRESA = 1 and NORCAMENTO = :n");
        o->setParam("n", numero);
        o->open();
        o->edit();
        for (db::Dataset *l : {DM->IOrcamentoQuery, DM->IOrcamento2Query}) {
            l->close();
            l->setSQL(QString("select * from %1 where EMPRESA = 1 and NORCAMENTO = :n").arg(l->updateTable()));
            l->setParam("n", numero);
            l->open();
        }
        f->show();
        QApplication::processEvents();
        return f;
    }
    static void escrever(QLineEdit *e, const QString &t)
    {
        e->clear();
        QTest::keyClicks(e, t);
    }
    static void produto(TCadOrcamentoForm &f, const QString &cod, const QString &qtde, const QString &obs = {})
    {
        escrever(f.ed_codprod, cod);
        QTest::keyClick(f.ed_codprod, Qt::Key_Return);
        escrever(f.ed_qtde, qtde);
        escrever(f.ed_obs, obs);
        QTest::mouseClick(f.bt_prod_incluir, Qt::LeftButton);
    }
    static void servico(TCadOrcamentoForm &f, const QString &cod, const QString &qtde)
    {
        escrever(f.ed_codserv, cod);
        QTest::keyClick(f.ed_codserv, Qt::Key_Return);
        escrever(f.ed_qtdeserv, qtde);
        QTest::mouseClick(f.bt_serv_incluir, Qt::LeftButton);
    }
    static double h(const char *campo) { return DM->OrcamentosQuery->asFloat(campo); }
};

TEST_F(Orcamento, TotalsFreightAndDiscountOfTheSubtotal)
{
    auto f = novo({{"NOMECLI", "FULANO"}});
    produto(*f, "1", "1");          // 100
    produto(*f, "2", "2");          // 50
    servico(*f, "7", "1");          // 30
    EXPECT_DOUBLE_EQ(h("VALORPROD"), 150);
    EXPECT_DOUBLE_EQ(h("VALORSERV"), 30);
    EXPECT_DOUBLE_EQ(h("VALORTOTAL"), 180);
    EXPECT_EQ(DM->IOrcamento2Query->asString("UN"), "HR");
    escrever(f->ed_frete, "10");
    EXPECT_DOUBLE_EQ(h("VALORTOTAL2"), 190);
    EXPECT_DOUBLE_EQ(h("VALORTOTAL3"), 190);
    // "1" then "10": ten percent of the subtotal, not of a total already discounted
    escrever(f->ed_pdesc, "10");
    EXPECT_DOUBLE_EQ(h("DESCONTO"), 18);
    EXPECT_DOUBLE_EQ(h("VALORTOTAL2"), 172);
    escrever(f->ed_desconto, "9");
    EXPECT_DOUBLE_EQ(h("PDESC"), 5);
    EXPECT_DOUBLE_EQ(h("VALORTOTAL2"), 181);
    escrever(f->ed_pdesc, "150");
    EXPECT_EQ(f->ed_pdesc->text(), "100");
    EXPECT_DOUBLE_EQ(h("VALORTOTAL2"), 10);
}

TEST_F(Orcamento, EntryRowRoundsTheQuantityAndCtrlEnterOnTheNoteAddsTheLine)
{
    // as in the pre-sale and the sales order: more decimals typed round to three
    auto f = novo({{"NOMECLI", "FULANO"}});
    escrever(f->ed_codprod, "1");
    QTest::keyClick(f->ed_codprod, Qt::Key_Return);
    escrever(f->ed_qtde, "1,2346");
    EXPECT_EQ(f->ed_total->text(), "123,50");
    escrever(f->ed_obs, "PRESENTE");
    QTest::keyClick(f->ed_obs, Qt::Key_Return, Qt::ControlModifier);
    db::Dataset *l = DM->IOrcamentoQuery;
    ASSERT_EQ(l->recordCount(), 1);
    EXPECT_DOUBLE_EQ(l->asFloat("QTDE"), 1.235);
    EXPECT_EQ(l->asString("OBS"), "PRESENTE");
    EXPECT_DOUBLE_EQ(h("VALORPROD"), 123.5);
}

TEST_F(Orcamento, IpiAndIcmsStOfTheLinesLeaveTheStOutOfTheTotal)
{
    struct Caso {
        const char *uf;
        double st;
    };
    for (const Caso &c : {Caso{"SP", 31.44}, Caso{"", 0.0}}) {
        SCOPED_TRACE(c.uf);
        auto f = novo({{"NOMECLI", "FULANO"}, {"CLI_UF", c.uf}});
        produto(*f, "000001", "2");
        QTest::mouseClick(f->bt_impostos, Qt::LeftButton);
        db::Dataset *l = DM->IOrcamentoQuery;
        EXPECT_NEAR(l->asFloat("IPI"), 20, 1e-9);
        EXPECT_NEAR(l->asFloat("ICMSST"), c.st, 1e-9);
        EXPECT_NEAR(l->asFloat("VIPI"), 220 + c.st, 1e-9);
        EXPECT_DOUBLE_EQ(h("VLIPI"), 20);
        EXPECT_DOUBLE_EQ(h("VICMSST"), c.st);
        EXPECT_DOUBLE_EQ(h("VALORTOTAL2"), 200);
        EXPECT_DOUBLE_EQ(h("VALORTOTAL3"), 220);
        EXPECT_NEAR(f->calc_icmsst("84713012", 200), c.st, 1e-9);
        QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    }
}

TEST_F(Orcamento, LinesMergeByCodeAndObservationBarcodeByCodeRemovalAndProfit)
{
    auto f = novo({{"NOMECLI", "FULANO"}});
    escrever(f->ed_codprod, "2");
    QTest::keyClick(f->ed_codprod, Qt::Key_Return);
    escrever(f->ed_qtde, "2");
    escrever(f->ed_descp, "10");
    EXPECT_EQ(f->ed_descv->text(), "5,00");
    EXPECT_EQ(f->ed_total->text(), "45,00");
    QTest::mouseClick(f->bt_prod_incluir, Qt::LeftButton);
    db::Dataset *l = DM->IOrcamentoQuery;
    EXPECT_DOUBLE_EQ(l->asFloat("VALORTOTAL"), 45);
    EXPECT_EQ(l->asString("UN"), "UN");
    produto(*f, "2", "1");                 // same observation: merged, discount dropped
    ASSERT_EQ(l->recordCount(), 1);
    EXPECT_DOUBLE_EQ(l->asFloat("QTDE"), 3);
    EXPECT_DOUBLE_EQ(l->asFloat("VALORTOTAL"), 75);
    produto(*f, "2", "1", "AZUL");         // another observation: a line of its own
    EXPECT_EQ(l->recordCount(), 2);
    escrever(f->ed_codbarras, "2,5*7892"); // the barcode adds to the first line of the code
    QTest::keyClick(f->ed_codbarras, Qt::Key_Return);
    EXPECT_EQ(l->recordCount(), 2);
    ASSERT_TRUE(l->locate("OBS", QVariant()) || l->locate("OBS", ""));
    EXPECT_DOUBLE_EQ(l->asFloat("QTDE"), 5.5);
    escrever(f->ed_codbarras, "7891");
    QTest::keyClick(f->ed_codbarras, Qt::Key_Return);
    EXPECT_EQ(l->recordCount(), 3);
    EXPECT_DOUBLE_EQ(h("VALORPROD"), 137.5 + 25 + 100);

    l->last(); // the notebook
    amb.mensagens.answerText("1");
    QTest::mouseClick(f->bt_prod_ret, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().title, "Retirar produto");
    EXPECT_EQ(amb.mensagens.last().text, "Digite a qtde a retirar do orçamento: ");
    EXPECT_EQ(l->recordCount(), 2);
    EXPECT_DOUBLE_EQ(h("VALORPROD"), 162.5);

    // profit on cost: only the notebook has a cost recorded, and it is gone
    QTest::mouseClick(f->bt_lucro, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(h("VLPRODCUSTO"), 0);
    EXPECT_DOUBLE_EQ(h("VLPRODLUCRO"), 162.5);
    produto(*f, "1", "1");
    QTest::mouseClick(f->bt_lucro, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(h("VLPRODCUSTO"), 70);
    EXPECT_DOUBLE_EQ(h("VLPRODLUCRO"), 192.5);
    EXPECT_DOUBLE_EQ(h("VLPRODLUCROP"), 275);
}

TEST_F(Orcamento, SaveNumbersStampsTheLinesAndNeedsACustomerName)
{
    auto f = novo();
    produto(*f, "1", "1");
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Campo cliente de preenchimento obrigatório!");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(amb.scalar("select count(*) from ORCAMENTO").toInt(), 0);

    amb.cliente("000015", "FULANO DE TAL", {{"UF", "SP"}, {"CNPJCPF", "123"}});
    escrever(f->sDBEdit3, "15");
    QTest::keyClick(f->sDBEdit3, Qt::Key_Return);
    EXPECT_EQ(DM->OrcamentosQuery->asString("NOMECLI"), "FULANO DE TAL");
    EXPECT_EQ(DM->OrcamentosQuery->asString("CLI_UF"), "SP");
    servico(*f, "7", "2");
    ASSERT_TRUE(f->sBitBtn1Click());
    EXPECT_FALSE(f->isVisible());
    f.reset();
    EXPECT_EQ(amb.scalar("select NORCAMENTO from ORCAMENTO").toString(), "000001");
    EXPECT_EQ(amb.scalar("select VALORTOTAL2 from ORCAMENTO").toDouble(), 160);
    EXPECT_EQ(amb.scalar("select count(*) from IORCAMENTO where NORCAMENTO = '000001' and EMPRESA = 1").toInt(), 1);
    EXPECT_EQ(amb.scalar("select count(*) from IORCAMENTO2 where NORCAMENTO = '000001' and EMPRESA = 1").toInt(), 1);

    amb.linha("ORCAMENTO", "IDORCAMENTO", {{"NORCAMENTO", "000123"}, {"EMPRESA", 1}});
    amb.linha("ORCAMENTO", "IDORCAMENTO", {{"NORCAMENTO", "000900"}, {"EMPRESA", 2}});
    f = novo({{"NOMECLI", "AVULSO"}});
    ASSERT_TRUE(f->sBitBtn1Click());
    EXPECT_EQ(DM->OrcamentosQuery->asString("NORCAMENTO"), "000124");
}

TEST_F(Orcamento, CancelUndoesTheLinesEvenAfterAnotherScreenCommits)
{
    auto f = novo({{"NOMECLI", "FULANO"}});
    produto(*f, "1", "2");
    ASSERT_TRUE(f->sBitBtn1Click());
    f.reset();

    f = alterar("000001");
    produto(*f, "2", "1");
    DM->IOrcamentoQuery->first();
    amb.mensagens.answerText("1");
    QTest::mouseClick(f->bt_prod_ret, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(DM->IOrcamentoQuery->asFloat("QTDE"), 1);
    DM->Transaction->commitRetaining(); // another screen saves meanwhile
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    f.reset();
    EXPECT_EQ(amb.scalar("select count(*) from IORCAMENTO").toInt(), 1);
    EXPECT_EQ(amb.scalar("select QTDE from IORCAMENTO").toDouble(), 2);

    f = novo({{"NOMECLI", "OUTRO"}});
    produto(*f, "2", "1");
    DM->Transaction->commitRetaining();
    f->close();
    f.reset();
    EXPECT_EQ(amb.scalar("select count(*) from ORCAMENTO").toInt(), 1);
    EXPECT_EQ(amb.scalar("select count(*) from IORCAMENTO").toInt(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
