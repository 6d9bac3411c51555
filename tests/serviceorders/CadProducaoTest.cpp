// The production order form on a real database: "Retirar" through the input box, "Gravar"
// numbering the order and its lines, "Cancelar" leaving nothing behind.
#include <gtest/gtest.h>

#include <QApplication>

#include "AmbienteOS.h"
#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "CadProducao.h"
#include "DialogoModal.h"
#include "MessageRecorder.h"
#include "Producao.h"
#include "TelasOS.h"

namespace {

// Drives the production form and its product picker against a database that holds one finished
// product, PAO, made in multiples of 5, and one raw material, FAR, costing 3. The tests add lines
// through the producao and buscaprod functions while a form opened with abrirnova is alive, then
// read the result from the shared DM datasets or from the tables. Replies to message boxes are set
// in msgs before the action that asks, since the box opens inside that call.
class CadProducao_ : public testing::Test {
protected:
    AmbienteOS amb;
    MessageRecorder msgs;

    void SetUp() override
    {
        amb.exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO, PRECOCUSTO, QTDEPRODUCAO, SITUACAO) "
                 "values (gen_id(GEN_PRODUTOS_ID, 1), 1, 'PAO', 'PAO', 0, 5, 'Ativo')");
        amb.exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO, PRECOCUSTO, SITUACAO) "
                 "values (gen_id(GEN_PRODUTOS_ID, 1), 1, 'FAR', 'FARINHA', 3, 'Ativo')");
    }
    int conta(const char *tabela) { return amb.scalar(QString("select count(*) from %1").arg(tabela)).toInt(); }
    // An ASSERT leaves just the function it stands in, so a failed inclusion is reported but the
    // calling test goes on. Each batch of 5 uses 2 of FAR: pao(10) needs 4, pao(5) needs 2.
    static void pao(double q)
    {
        ASSERT_EQ(producao::incluirproduto("PAO", "PAO", "UN", q, 5, {{"FAR", "FARINHA", {}, "KG", 2}}), "");
    }
};

TEST_F(CadProducao_, SaveNumbersTheOrderAndItsLinesButNotTheBillCopies)
{
    amb.exec("insert into PRODUCAO (IDPRODUCAO, EMPRESA, NPRODUCAO) values (gen_id(GEN_PRODUCAO_ID, 1), 1, '000009')");
    TCadProducaoForm f;
    f.abrirnova();
    pao(10);
    pao(5);
    ASSERT_EQ(producao::incluiroutro("FAR", "FARINHA", "KG", 1, 3), "");
    f.carrega_iprod2_agrupado();
    // The lines so far all use FAR, so grouping them gives a single record.
    EXPECT_EQ(f.IProdu2AgrupadoQuery->recordCount(), 1);

    DM->IProduQuery->post();
    DM->IProduQuery->first();
    msgs.answerText("5");
    f.bt_retirar1->click();
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.last().title, "Retirar produto");
    EXPECT_EQ(msgs.last().text, "Digite a qtde a retirar da produção: ");
    // Taking 5 from the first line's 10 leaves two lines of 5, each with 2 of FAR: 4 × 3 = 12. The
    // separately added FAR costs 3 and isn't part of this figure.
    EXPECT_EQ(f.ed_vlcustomat->text(), "12,00");

    msgs.answerText("xyz");
    f.bt_retirar1->click();
    // A reply that isn't a number leaves the quantity at 5.
    EXPECT_EQ(DM->IProduQuery->asFloat("QTDE"), 5);

    f.ed_maoobra->setText("50");
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand.
    emit f.ed_maoobra->textEdited("50");
    EXPECT_DOUBLE_EQ(DM->ProducaoQuery->asFloat("VLCUSTOTOTAL"), 12 + 3 + 50);

    f.bt_gravar->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(amb.lerfora("select max(NPRODUCAO) from PRODUCAO").toString(), "000010");
    EXPECT_EQ(amb.lerfora("select VLCUSTOTOTAL from PRODUCAO where NPRODUCAO = '000010'").toDouble(), 65);
    EXPECT_EQ(amb.lerfora("select count(*) from IPRODU where NPRODUCAO = '000010' and EMPRESA = 1").toInt(), 2);
    // One raw material line for each of the two products, plus the FAR added on its own.
    EXPECT_EQ(amb.lerfora("select count(*) from IPRODU2 where NPRODUCAO = '000010' and EMPRESA = 1").toInt(), 3);
    EXPECT_EQ(amb.lerfora("select count(*) from IPRODU3 where NPRODUCAO is null").toInt(), 2);
}

TEST_F(CadProducao_, CancelLeavesNothingBehind)
{
    {
        TCadProducaoForm f;
        f.abrirnova();
        pao(10);
        ASSERT_EQ(producao::incluiroutro("FAR", "FARINHA", "KG", 1, 3), "");
        f.bt_cancelar->click();
    }
    for (const char *t : {"PRODUCAO", "IPRODU", "IPRODU2", "IPRODU3"})
        EXPECT_EQ(amb.lerfora(QString("select count(*) from %1").arg(t)).toInt(), 0) << t;
}

TEST_F(CadProducao_, PickerPanelRoundsAFinishedProductToItsMultipleWithItsRawMaterials)
{
    registrarOSTelas();
    amb.exec("insert into IPRODUP (IDIPRODUP, EMPRESA, NPROD, DESCRICAO, QTDE, UN, NPRODORIGI) "
             "values (gen_id(GEN_IPRODUP_ID, 1), 1, 'FAR', 'FARINHA', 2, 'KG', 'PAO')");
    TCadProducaoForm f;
    f.abrirnova();
    TBuscaProdForm busca;
    busca.svar = "producao01";
    db::Query p(DM->Database, DM->Transaction);
    p.setSQL("select * from PRODUTOS where NPROD = 'PAO'");
    p.open();

    // No: nothing added
    msgs.answer(QMessageBox::No);
    buscaprod::chamarinclusoes(p, 7, busca);
    ASSERT_EQ(msgs.shown.size(), 1);
    EXPECT_EQ(msgs.last().text, "Não foi possível incluir a qtde na produção.\nValor obrigatório ser múltiplo de 5."
                                "\n\nDeseja arredondar o valor?");
    EXPECT_EQ(msgs.last().title, "ATENÇÃO");
    EXPECT_TRUE(DM->IProduQuery->isEmpty());

    // Yes: 10, raw materials × 2
    msgs.answer(QMessageBox::Yes);
    // 7 goes up to 10, two batches of 5, so FAR is 2 × 2 = 4 and costs 4 × 3 = 12.
    buscaprod::chamarinclusoes(p, 7, busca);
    ASSERT_EQ(DM->IProduQuery->recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->IProduQuery->asFloat("QTDE"), 10.0);
    ASSERT_EQ(DM->IProdu2Query->recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->IProdu2Query->asFloat("QTDE"), 4.0);
    EXPECT_DOUBLE_EQ(DM->ProducaoQuery->asFloat("VLCUSTOMAT"), 12.0);

    // a multiple is added at once
    buscaprod::chamarinclusoes(p, 5, busca);
    // The count is cumulative: still the two earlier questions. The 5 gets a line of its own
    // instead of joining the 10.
    EXPECT_EQ(msgs.shown.size(), 2);
    EXPECT_EQ(DM->IProduQuery->recordCount(), 2);
    f.bt_cancelar->click();
}

} // namespace

int main(int argc, char **argv)
{
    // Widgets need a living QApplication, so it is created before any test builds a form.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
