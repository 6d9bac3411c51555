// The production list on a real database: search filters, conclusion into stock movements,
// deletion with everything the order wrote; the raw-material chooser and the bill of
// materials screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QLineEdit>

#include "AmbienteOS.h"
#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "CadProdProducao.h"
#include "CadProducao.h"
#include "DialogoModal.h"
#include "EscolhaItensProducao.h"
#include "FrmProducao.h"
#include "TelasOS.h"
#include "ui/ScreenRegistry.h"

namespace {

// Each test gets its own AmbienteOS and fills the tables by direct SQL. It then drives the list
// frame through its controls and reads the result back from the database or from the shared
// dataset DM->ProducaoQuery. Replies to message boxes are queued before the click that raises
// them, because the question is asked inside that click. The two derived fixtures reuse the insert
// helpers and add what the chooser and the bill screen need.
class ProducaoLista_ : public testing::Test {
protected:
    AmbienteOS amb;

    // The product number doubles as its description, and the batch size goes into QTDEPRODUCAO.
    // QTDEDISP starts at 0, so a later stock figure is exactly the sum of the movements the test
    // caused.
    void produto(const QString &nprod, double custo, double lote = 0, const QString &controla = "Sim",
                 const QString &escolha = "N")
    {
        amb.exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO, PRECOCUSTO, QTDEPRODUCAO, SITUACAO, "
                 "UNCOMPRA, UNVENDA, CLASSE, CONTROLAESTOQUE, PRODUCAOESCOLHA, QTDEDISP) values "
                 "(gen_id(GEN_PRODUTOS_ID, 1), 1, :n, :n, :c, :l, 'Ativo', 'UN', 'UN', 'Produto Acabado', :ce, :pe, 0)",
                 {{"n", nprod}, {"c", custo}, {"l", lote}, {"ce", controla}, {"pe", escolha}});
    }
    // The id is drawn from the generator before the insert so that it can be returned. The order's
    // link key is "K" plus its number, which linha() rebuilds for the material rows. DATA is fixed
    // at 2026-12-01, earlier than the 2026-12-16 on which these tests conclude orders.
    qint64 ordem(const QString &n, const QString &situacao = "Em Andamento", const QString &anota = {})
    {
        const qint64 id = amb.scalar("select gen_id(GEN_PRODUCAO_ID, 1) from rdb$database").toLongLong();
        amb.exec("insert into PRODUCAO (IDPRODUCAO, EMPRESA, NPRODUCAO, DATA, SITUACAO, ID, ANOTA, VLCUSTOTOTAL) "
                 "values (:id, 1, :n, '2026-12-01', :s, :k, :a, 0)",
                 {{"id", id}, {"n", n}, {"s", situacao}, {"k", "K" + n}, {"a", anota}});
        return id;
    }
    // IPRODU receives the product made and any other table name falls through to IPRODU2, the
    // materials, where alone tipo is used. Product lines all get the key 'L1' and material rows
    // point back to it through ID_IPROD, so an order built here should have a single product line.
    void linha(const char *tabela, const QString &n, const QString &nprod, double qtde, int tipo = 0)
    {
        if (QString(tabela) == "IPRODU")
            amb.exec("insert into IPRODU (IDIPRODU, EMPRESA, NPRODUCAO, NPROD, DESCRICAO, QTDE, ID) values "
                     "(gen_id(GEN_IPRODU_ID, 1), 1, :n, :p, :p, :q, 'L1')",
                     {{"n", n}, {"p", nprod}, {"q", qtde}});
        else
            amb.exec("insert into IPRODU2 (IDIPRODU2, EMPRESA, NPRODUCAO, TIPO, NPROD, DESCRICAO, QTDE, ID, ID_IPROD) "
                     "values (gen_id(GEN_IPRODU2_ID, 1), 1, :n, :t, :p, :p, :q, :k, 'L1')",
                     {{"n", n}, {"t", tipo}, {"p", nprod}, {"q", qtde}, {"k", "K" + n}});
    }
    // The rows come from the shared dataset and not from the frame, in the dataset's order. A
    // closed dataset gives an empty list.
    QStringList listados(TFrameProducao &f)
    {
        QStringList r;
        db::Dataset *q = DM->ProducaoQuery;
        for (int i = 0; q->active() && i < q->recordCount(); ++i)
            r << q->valueAt(i, "NPRODUCAO").toString();
        return r;
    }
    // The search runs first and obeys the filters set on the frame, so the order has to pass them
    // or locate() fails. codigo is set last, once the dataset stands on the same record that the
    // frame's commands will act on.
    void selecionar(TFrameProducao &f, qint64 id)
    {
        f.pesquisar();
        ASSERT_TRUE(DM->ProducaoQuery->locate("IDPRODUCAO", id));
        f.codigo = QString::number(id);
    }
    double estoque(const QString &nprod)
    {
        return amb.lerfora("select QTDEDISP from PRODUTOS where NPROD = :n", {{"n", nprod}}).toDouble();
    }
};

TEST_F(ProducaoLista_, SearchFiltersByNumberEndingStatusAndText)
{
    // The numbers are chosen so that "12" ends two of them and sits inside the third, 000120,
    // which tells an ending match from a match anywhere.
    ordem("000012");
    ordem("000112", "Cancelado", "massa fina");
    ordem("000120", "Concluído");
    TFrameProducao f;
    f.pesquisar();
    EXPECT_EQ(listados(f), QStringList({"000012"})); // "Em Andamento" by default
    f.cb_status->setCurrentIndex(0);                  // "Todos"
    f.pesquisar();
    EXPECT_EQ(listados(f), QStringList({"000012", "000112", "000120"}));
    f.ed_pesquisa->setText("12");
    f.pesquisar();
    EXPECT_EQ(listados(f), QStringList({"000012", "000112"}));
    f.cb_pesquisa->setCurrentIndex(1); // "por Observações"
    f.ed_pesquisa->setText("fina");
    f.pesquisar();
    EXPECT_EQ(listados(f), QStringList({"000112"}));
    f.ed_pesquisa->clear();
    // The text was cleared first, so the empty result can come from the date filter alone.
    f.cb_data->setCurrentIndex(1); // "Cadastro": today only
    EXPECT_TRUE(f.ed_data1->isEnabled());
    f.pesquisar();
    EXPECT_TRUE(listados(f).isEmpty());
}

TEST_F(ProducaoLista_, ConclusionWritesEntryThenExitAndMovesStockOnce)
{
    produto("PAO", 0, 5);
    produto("FAR", 3);
    produto("SAL", 1, 0, "Não");
    // This earlier movement fixes the numbering: the highest code is 000041, so the conclusion
    // must write 000042 for the entry and 000043 for the exit.
    amb.exec("insert into PRODMOV (IDPRODMOV, EMPRESA, CODIGO, TIPO) values (gen_id(GEN_PRODMOV_ID, 1), 1, '000041', 'Entrada')");
    const qint64 id = ordem("000007");
    linha("IPRODU", "000007", "PAO", 10);
    linha("IPRODU2", "000007", "FAR", 4, 1);
    linha("IPRODU2", "000007", "SAL", 1, 2);
    TFrameProducao f;
    selecionar(f, id);

    // Answering "Não" must leave PRODMOV with the single row inserted above.
    amb.mensagens.answer(QMessageBox::No);
    f.bt_concluir->click();
    EXPECT_EQ(amb.lerfora("select count(*) from PRODMOV").toInt(), 1);

    amb.mensagens.answer(QMessageBox::Yes);
    f.bt_concluir->click();
    const ui::Message &m = amb.mensagens.last();
    EXPECT_EQ(m.title, "Atenção");
    EXPECT_EQ(m.text, "Confirma a conclusão da produção?\nCom isso haverá movimentação de estoque. (Entrada e Saída de itens)");
    // Code and order id are both in the condition, so this proves the number given to the entry as
    // well as its link to the order.
    EXPECT_EQ(amb.lerfora("select TIPO || '/' || HISTORICO || '/' || NUMEROPEDIDO || '/' || STATUS from PRODMOV "
                          "where CODIGO = '000042' and IDPRODUCAO = :id", {{"id", id}}).toString(),
              "Entrada/Produção/000007/Concluído");
    EXPECT_EQ(amb.lerfora("select TIPO from PRODMOV where CODIGO = '000043' and IDPRODUCAO = :id", {{"id", id}}).toString(),
              "Saída");
    // One row for the finished product entering and two for the materials leaving.
    EXPECT_EQ(amb.lerfora("select count(*) from IPRODMOV where IDPRODUCAO = :id", {{"id", id}}).toInt(), 3);
    // SAL does not control stock, yet it still gets its movement row, with STATUS 1.
    EXPECT_EQ(amb.lerfora("select STATUS from IPRODMOV where NPROD = 'SAL'").toInt(), 1);
    EXPECT_EQ(amb.lerfora("select CODIGOMOVIMENTO || TIPO from IPRODMOV where NPROD = 'FAR'").toString(), "000043Saída");
    // Both products started at 0: 10 PAO came in and 4 FAR went out. The stock may go below zero.
    EXPECT_DOUBLE_EQ(estoque("PAO"), 10);
    EXPECT_DOUBLE_EQ(estoque("FAR"), -4);
    EXPECT_EQ(amb.lerfora("select SITUACAO || ' ' || DATACONCLUSAO from PRODUCAO where IDPRODUCAO = :id", {{"id", id}})
                  .toString(),
              "Concluído 2026-12-16");
    // The list's dataset already shows the new status, with no further search by the test.
    EXPECT_EQ(DM->ProducaoQuery->asString("SITUACAO"), "Concluído");

    // a second conclusion is refused and writes nothing
    f.cb_status->setCurrentIndex(0);
    selecionar(f, id);
    const int antes = amb.mensagens.shown.size();
    f.bt_concluir->click();
    // Exactly one new message means that the refusal came in place of the confirmation and not
    // after it.
    ASSERT_EQ(amb.mensagens.shown.size(), antes + 1);
    EXPECT_EQ(amb.mensagens.last().text,
              "O procedimento de conclusão só pode ser feito com a produção de status EM ANDAMENTO.");
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    // Still three headers: the one inserted at the start plus the entry and the exit of the first
    // conclusion.
    EXPECT_EQ(amb.lerfora("select count(*) from PRODMOV").toInt(), 3);
    EXPECT_DOUBLE_EQ(estoque("PAO"), 10);

    // deleting the concluded order takes its lines and movements, and their stock, with it
    amb.exec("insert into IPRODU3 (IDIPRODU3, EMPRESA, NPROD, QTDE, ID, ID_IPROD) values (gen_id(GEN_IPRODU3_ID, 1), 1, "
             "'FAR', 2, 'K000007', 'L1')");
    // The IPRODU3 row just inserted carries no order number. Its tie to the order is the key
    // K000007, so the deletion has to reach it through that key.
    amb.mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nNúmero: 000007");
    for (const char *t : {"PRODUCAO", "IPRODU", "IPRODU2", "IPRODU3", "IPRODMOV"})
        EXPECT_EQ(amb.lerfora(QString("select count(*) from %1").arg(t)).toInt(), 0) << t;
    // The movement 000041 belongs to no order and must survive.
    EXPECT_EQ(amb.lerfora("select count(*) from PRODMOV").toInt(), 1);
    // Deleting the movements undoes their effect: 10 - 10 for PAO and -4 + 4 for FAR.
    EXPECT_DOUBLE_EQ(estoque("PAO"), 0);
    EXPECT_DOUBLE_EQ(estoque("FAR"), 0);
}

TEST_F(ProducaoLista_, ConcludingAnEmptyOrderWritesBothHeadersOnly)
{
    const qint64 id = ordem("000001");
    TFrameProducao f;
    selecionar(f, id);
    amb.mensagens.answer(QMessageBox::Yes);
    f.bt_concluir->click();
    // The inner select sorts by code so that the joined text has a fixed order. With no earlier
    // movement the numbering starts at 000001.
    EXPECT_EQ(amb.lerfora("select list(CODIGO || TIPO, ',') from (select CODIGO, TIPO from PRODMOV order by CODIGO)")
                  .toString(),
              "000001Entrada,000002Saída");
    EXPECT_EQ(amb.lerfora("select count(*) from IPRODMOV").toInt(), 0);
}

// PAO is registered with PRODUCAOESCOLHA 'S', so including it brings up the chooser. Its bill for
// a batch of 5 is 2 of FAR, costing 3 each, and 1 of OVO, costing 1.
class Escolha_ : public ProducaoLista_ {
protected:
    void SetUp() override
    {
        registrarOSTelas();
        produto("PAO", 0, 5, "Sim", "S");
        produto("FAR", 3);
        produto("OVO", 1);
        // Each pair is a material and its quantity for one batch; NPRODORIGI ties the row to the
        // product it makes.
        for (auto [m, q] : {std::pair{"FAR", 2.0}, std::pair{"OVO", 1.0}})
            amb.exec("insert into IPRODUP (IDIPRODUP, EMPRESA, NPROD, DESCRICAO, QTDE, UN, NPRODORIGI) values "
                     "(gen_id(GEN_IPRODUP_ID, 1), 1, :m, :m, :q, 'KG', 'PAO')",
                     {{"m", m}, {"q", q}});
    }
    // The picker's panel adds 10 PAO to the open order; the chooser gets `acao`.
    bool incluir(const std::function<void(TEscolhaItensProducaoForm &)> &acao)
    {
        TBuscaProdForm busca;
        busca.svar = "producao01";
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL("select * from PRODUTOS where NPROD = 'PAO'");
        p.open();
        // The handler has to exist before the call below, since the chooser opens and closes
        // inside that call. The cast is unchecked, so the dialog that opens must really be the
        // chooser.
        DialogoModal d([&](QDialog &dlg) { acao(static_cast<TEscolhaItensProducaoForm &>(dlg)); });
        buscaprod::chamarinclusoes(p, 10, busca);
        return d.abriu();
    }
};

TEST_F(Escolha_, ChosenRawMaterialsAreScaledAndTheRestLeftOut)
{
    // incluir() adds to whatever order is open, so a new one is opened first.
    TCadProducaoForm f;
    f.abrirnova();
    ASSERT_TRUE(incluir([](TEscolhaItensProducaoForm &e) {
        ASSERT_EQ(e.grid_materias->rowCount(), 2);
        EXPECT_EQ(e.windowTitle(), "Escolha de Matéria-Prima p/ Produção");
        // Row 0 is FAR, as the included material shows further down. OVO stays unmarked.
        e.marcar(0, true);
        EXPECT_TRUE(e.grid_materias->item(0, 2)->font().bold());
        e.bt_incluir->click();
    }));
    ASSERT_EQ(DM->IProduQuery->recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->IProduQuery->asFloat("QTDE"), 10);
    ASSERT_EQ(DM->IProdu2Query->recordCount(), 1);
    EXPECT_EQ(DM->IProdu2Query->asString("NPROD"), "FAR");
    // 10 units over a batch of 5 make two batches, and 2 of flour for each gives 4.
    EXPECT_DOUBLE_EQ(DM->IProdu2Query->asFloat("QTDE"), 4);
    // 4 of flour at 3 each. Had OVO been included, its 2 units at 1 would have raised this to 14.
    EXPECT_DOUBLE_EQ(DM->ProducaoQuery->asFloat("VLCUSTOMAT"), 12);
    EXPECT_DOUBLE_EQ(DM->ProducaoQuery->asFloat("VLCUSTOTOTAL"), 12);
    EXPECT_EQ(amb.scalar("select QTDE from IPRODU3 where NPROD = 'FAR'", {}).toDouble(), 0); // not on the shared transaction
    // IPRODU3 keeps the bill's quantity for one batch, 2, and not the scaled 4. The row is read on
    // the order's own transaction, where it is already visible.
    EXPECT_EQ(db::Query::scalar(DM->IProdu2Query->transaction(), "select QTDE from IPRODU3 where NPROD = 'FAR'").toDouble(), 2);

    // "Marcar Todos" and nothing checked: the line alone, costs unchanged
    ASSERT_TRUE(incluir([](TEscolhaItensProducaoForm &e) {
        // The button toggles: the first click marks both rows and the second clears them.
        e.bt_marcartodos->click();
        EXPECT_TRUE(e.marcado(0) && e.marcado(1));
        e.bt_marcartodos->click();
        EXPECT_FALSE(e.marcado(0) || e.marcado(1));
        e.bt_incluir->click();
    }));
    // The product line is added even with no material chosen, so the lines go to 2 while the
    // materials stay at 1.
    EXPECT_EQ(DM->IProduQuery->recordCount(), 2);
    EXPECT_EQ(DM->IProdu2Query->recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->ProducaoQuery->asFloat("VLCUSTOMAT"), 12);

    // "Cancelar" adds nothing
    ASSERT_TRUE(incluir([](TEscolhaItensProducaoForm &e) { e.bt_cancelar->click(); }));
    EXPECT_EQ(DM->IProduQuery->recordCount(), 2);
    f.bt_cancelar->click();
}

// TCadProdProducaoForm works on datasets that are already open, so the fixture leaves ProdQuery on
// PAO and IProdupQuery on its bill, a single row of 5 FAR. FAR has no row in PRODUTOS, which lets
// the test read that table without a condition.
class Bill_ : public ProducaoLista_ {
protected:
    void SetUp() override
    {
        registrarOSTelas();
        produto("PAO", 0, 5, "Sim", "S");
        amb.exec("insert into IPRODUP (IDIPRODUP, EMPRESA, NPROD, DESCRICAO, QTDE, UN, NPRODORIGI) values "
                 "(gen_id(GEN_IPRODUP_ID, 1), 1, 'FAR', 'FARINHA', 5, 'KG', 'PAO')");
        db::Dataset *p = DM->ProdQuery;
        p->close();
        p->setSQL("select * from PRODUTOS where NPROD = 'PAO'");
        p->clearParams();
        p->open();
        // The batch size and the choice flag are fields of this record, so it is put in edit state
        // before the form opens.
        p->edit();
        db::Dataset *b = DM->IProdupQuery;
        b->close();
        b->setSQL("select * from IPRODUP where EMPRESA = 1 and NPRODORIGI = 'PAO'");
        b->clearParams();
        b->open();
    }
};

TEST_F(Bill_, RemovalAndSaveOfTheBill)
{
    {
        // The form lives in its own block and is destroyed before the saved values are read and
        // before the second form is created.
        TCadProdProducaoForm f;
        EXPECT_EQ(f.ed_nprod->text(), "PAO");
        amb.mensagens.answerText("3");
        f.bt_retirar->click();
        EXPECT_EQ(amb.mensagens.last().text, "Digite a qtde a retirar de matéria-prima: ");
        // The prompt proposes the row's whole quantity, 5; the typed 3 leaves 2.
        EXPECT_EQ(amb.mensagens.last().value, "5");
        EXPECT_DOUBLE_EQ(DM->IProdupQuery->asFloat("QTDE"), 2);
        f.ck_producaoescolha->setChecked(false);
        f.ed_qtdeproducao->setText("2,5");
        // setText() does not emit textEdited, which Qt keeps for typing, so the signal is sent by
        // hand to make the form take the value.
        emit f.ed_qtdeproducao->textEdited("2,5");
        f.bt_gravar->click();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(amb.lerfora("select QTDE from IPRODUP").toDouble(), 2);
    // The decimal comma was understood as 2.5; the long tail of zeros is how the database turns a
    // double into text.
    EXPECT_EQ(amb.lerfora("select PRODUCAOESCOLHA || ' ' || QTDEPRODUCAO from PRODUTOS").toString(), "N 2.500000000000000");

    // removing all of it, then cancelling: the bill stays as saved
    DM->ProdQuery->edit();
    {
        TCadProdProducaoForm f;
        // 7 is more than the 2 left, so the row goes away altogether instead of turning negative.
        amb.mensagens.answerText("7");
        f.bt_retirar->click();
        EXPECT_TRUE(DM->IProdupQuery->isEmpty());
        f.bt_cancelar->click();
    }
    // This commit would make permanent a deletion still pending in the transaction, so the row
    // counted afterwards proves that cancelling really undid it.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(amb.lerfora("select count(*) from IPRODUP").toInt(), 1);
}

} // namespace

// Widgets cannot be created without a QApplication, so it is built before any test runs and lives
// until the last one ends.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
