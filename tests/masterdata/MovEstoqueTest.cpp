// The one writer of stock movements, on real database files with the schema's stock trigger.
#include <gtest/gtest.h>

#include <QApplication>

#include "AmbienteLogin.h"
#include "DM.h"
#include "MovEstoque.h"
#include "Produtos.h"

namespace {

// Each test starts from the same three products, so the stock figures below can be worked out from
// 10, 0 and 4.
class MovEstoque : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;

    void SetUp() override
    {
        gravarproduto(tr, {"0001", "PARAFUSO", 1, {{"QTDEDISP", 10.0}}});
        // A product outside stock control, starting at 0: were it counted by mistake, a sale of
        // one would show as -1.
        gravarproduto(tr, {"0002", "INSTALACAO", 1, {{"CONTROLAESTOQUE", "Não"}, {"QTDEDISP", 0.0}}});
        // The same code in company 2, with another quantity. A movement that looked its product up
        // by code alone would change the wrong row.
        gravarproduto(tr, {"0001", "PARAFUSO DA FILIAL", 2, {{"QTDEDISP", 4.0}}});
        tr->commitRetaining();
    }

    // A sale for the tests to adjust. An item holds code, description, quantity, unit value and
    // line total. The header's qtdeitens counts lines, not units (2 lines, though 3 + 1 units),
    // and totalitens is 15 + 60 = 75.
    static estoque::Movimento venda(int empresa, qint64 idvenda)
    {
        estoque::Movimento m;
        m.tipo = estoque::SAIDA;
        m.historico = "Pedido de Venda";
        m.empresa = empresa;
        m.numeropedido = "000123";
        m.responsavel = "MARIA";
        m.qtdeitens = 2;
        m.totalitens = 75.0;
        m.vinculo = "IDVENDA";
        m.idvinculo = idvenda;
        m.itens = {{"0001", "PARAFUSO", 3, 5, 15}, {"0002", "INSTALACAO", 1, 60, 60}};
        return m;
    }
};

TEST_F(MovEstoque, ADocumentsMovementIsNumberedPerCompanyCountsItsStockAndStaysCurrent)
{
    const qint64 id1 = estoque::gravarmovimento(tr, venda(1, 77));
    EXPECT_EQ(DM->ProdMovQuery->asString("CODIGO"), "000001");
    EXPECT_EQ(DM->ProdMovQuery->asInteger("IDPRODMOV"), id1) << "the serial dialogs read the current header";
    const qint64 id2 = estoque::gravarmovimento(tr, venda(1, 78));
    EXPECT_EQ(DM->ProdMovQuery->asString("CODIGO"), "000002");
    EXPECT_EQ(DM->ProdMovQuery->asInteger("IDPRODMOV"), id2);
    // Company 2 has no movement yet, so its numbering must begin at 000001 although company 1 has
    // already reached 000002.
    auto filial = venda(2, 79);
    filial.itens = {{"0001", "PARAFUSO DA FILIAL", 1, 5, 5}};
    estoque::gravarmovimento(tr, filial);
    EXPECT_EQ(DM->ProdMovQuery->asString("CODIGO"), "000001");
    tr->commitRetaining();

    // In SQL a NULL makes the whole concatenation NULL, hence the coalesce on IDCOMPRA. Its -1
    // shows that just the column named in vinculo was filled and the other link left NULL.
    EXPECT_EQ(coluna(tr, "select TIPO || '|' || HISTORICO || '|' || NUMEROPEDIDO || '|' || RESPONSAVEL || '|' || "
                         "QTDEITENS || '|' || cast(TOTALITENS as integer) || '|' || STATUS || '|' || IDVENDA || '|' || "
                         "coalesce(IDCOMPRA, -1) || '|' || iif(DATA = current_date, 'S', 'N') from PRODMOV where IDPRODMOV = :id",
                     {{"id", id1}}),
              QStringList{"Saída|Pedido de Venda|000123|MARIA|2|75|Concluído|77|-1|S"});
    // the service line does not count in stock
    EXPECT_EQ(coluna(tr, "select NPROD || '|' || cast(QTDEENT as integer) || '|' || cast(VALOR as integer) || '|' || TIPO || '|' || STATUS || '|' || "
                         "IDVENDA || '|' || EMPRESA from IPRODMOV where CODIGOMOVIMENTO = '000001' and EMPRESA = 1 "
                         "order by NPROD"),
              (QStringList{"0001|3|5|Saída|2|77|1",
                           "0002|1|60|Saída|1|77|1"}));
    // Two sales of 3 units each: 10 - 3 - 3 = 4.
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 4.0);
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0002"), 0.0);
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001", 2), 3.0);

    // the sale's reversal takes its movement and its stock back
    EXPECT_EQ(estoque::estornarmovimento(tr, "IDVENDA", 77, 1), 1);
    // One sale's 3 units come back, 4 + 3 = 7; sale 78 keeps its own.
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 7.0);
    EXPECT_TRUE(coluna(tr, "select IDIPRODMOV from IPRODMOV where IDVENDA = 77").isEmpty());
    // Ordered by key, not by code: 000002 is company 1's second sale, and the 000001 after it is
    // company 2's.
    EXPECT_EQ(coluna(tr, "select CODIGO from PRODMOV order by IDPRODMOV"), (QStringList{"000002", "000001"}));
}

TEST_F(MovEstoque, AnExchangeMovesEachItemItsOwnWay)
{
    estoque::Movimento m;
    m.tipo = estoque::TROCA;
    m.historico = "Troca de Mercadoria";
    m.empresa = 1;
    m.vinculo = "IDTROCA";
    m.idvinculo = 5;
    // Columns listed here are written as 0 instead of being left NULL, in the header and in the
    // items alike, as the two selects below check.
    m.zerados = {"IDVENDA"};
    // The last field gives an item its own direction. The header says Troca, which by itself does
    // not tell whether stock goes in or out.
    m.itens = {{"0001", "PARAFUSO", 2, 5, 10, estoque::ENTRADA}, {"0001", "PARAFUSO", 5, 5, 25, estoque::SAIDA}};
    estoque::gravarmovimento(tr, m);
    EXPECT_EQ(coluna(tr, "select TIPO || '|' || IDTROCA || '|' || IDVENDA from PRODMOV"), QStringList{"Troca|5|0"});
    EXPECT_EQ(coluna(tr, "select TIPO || '|' || IDVENDA from IPRODMOV order by IDIPRODMOV"),
              (QStringList{"Entrada|0", "Saída|0"}));
    // 2 units in and 5 out: 10 + 2 - 5 = 7.
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 7.0);
}

TEST_F(MovEstoque, AFailingItemLeavesNothingBehind)
{
    // Puts the shared header dataset in a known state, open and empty, so that the checks below
    // can tell whether the failed write left it in the middle of an insert.
    DM->ProdMovQuery->setSQL("select * from PRODMOV");
    DM->ProdMovQuery->open();
    auto m = venda(1, 80);
    // The bad code goes last, after two valid lines. By then the header and those lines may
    // already be written, so the test shows that they are undone as well.
    m.itens.append({QString(30, '9'), "CODIGO LONGO DEMAIS", 1, 0, 0});
    EXPECT_THROW(estoque::gravarmovimento(tr, m), db::DbError);
    // A caller's next commit would make permanent whatever the failed call had left in the
    // transaction; this one does the same before the tables are checked.
    tr->commitRetaining();
    EXPECT_EQ(DM->ProdMovQuery->state(), db::DatasetState::Browse);
    EXPECT_TRUE(DM->ProdMovQuery->isEmpty());
    EXPECT_TRUE(coluna(tr, "select IDPRODMOV from PRODMOV").isEmpty());
    EXPECT_TRUE(coluna(tr, "select IDIPRODMOV from IPRODMOV").isEmpty());
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 10.0);
    // a link column outside the five is refused before anything is written
    m = venda(1, 80);
    // A column name cannot be bound as a parameter, so it becomes part of the SQL text. This one
    // begins with a valid name, so comparing just the start would let it through.
    m.vinculo = "IDVENDA = 0 or 1";
    EXPECT_THROW(estoque::gravarmovimento(tr, m), db::DbError);
    EXPECT_TRUE(coluna(tr, "select IDPRODMOV from PRODMOV").isEmpty());
}

TEST_F(MovEstoque, DeletingAMovementTakesItsSerialsAlong)
{
    estoque::Movimento compra;
    compra.tipo = estoque::ENTRADA;
    compra.historico = "Pedido de Compra";
    compra.empresa = 1;
    compra.vinculo = "IDCOMPRA";
    compra.idvinculo = 9;
    compra.itens = {{"0001", "PARAFUSO", 2, 5, 10}};
    const qint64 entrada = estoque::gravarmovimento(tr, compra);
    auto saida = venda(1, 81);
    saida.itens = {{"0001", "PARAFUSO", 1, 5, 5}};
    const qint64 idsaida = estoque::gravarmovimento(tr, saida);
    // Inserts a unit directly. An invalid QVariant as saidacod binds NULL, and the order number
    // follows it, so an available unit has neither. The movement code is 000001 for each of them;
    // what tells their movements apart is idmov.
    auto serial = [this](const char *s, qint64 idmov, const char *status, const QVariant &saidacod) {
        db::Query::exec(tr,
                        "insert into PRODUTOSSERIAL (IDPRODUTOSSERIAL, CODIGO, SERIAL, EMPRESA, CODIGOMOVIMENTO, STATUS, "
                        "CODIGOMOVIMENTOSAIDA, NUMEROPEDIDOV, IDPRODMOV) values (gen_id(GEN_PRODUTOSSERIAL_ID, 1), "
                        "'0001', :s, 1, '000001', :st, :sc, :np, :id)",
                        {{"s", s}, {"st", status}, {"sc", saidacod}, {"np", saidacod.isValid() ? "000123" : QVariant()},
                         {"id", idmov}});
    };
    // A1 belongs to the purchase, A2 to the sale and B1 to a movement of neither. B1 shares the
    // code 000001, so a deletion by code instead of by key would take it too.
    serial("A1", entrada, "Disponível", {});
    serial("A2", idsaida, "Indisponível", "000002");
    serial("B1", 999, "Disponível", {});
    tr->commitRetaining();
    // 10 + 2 bought - 1 sold = 11.
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 11.0);

    // the exit deleted from the list: its unit is available again and the stock comes back
    estoque::excluirmovimento(tr, idsaida);
    EXPECT_EQ(coluna(tr, "select SERIAL || '|' || STATUS || '|' || coalesce(CODIGOMOVIMENTOSAIDA, '-') || '|' || "
                         "coalesce(NUMEROPEDIDOV, '-') || '|' || coalesce(IDPRODMOV, 0) from PRODUTOSSERIAL "
                         "where SERIAL = 'A2'"),
              QStringList{"A2|Disponível|-|-|0"});
    // The sold unit returns: 11 + 1 = 12.
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 12.0);
    // the purchase's reversal deletes the units its entry registered, no other
    EXPECT_EQ(estoque::estornarmovimento(tr, "IDCOMPRA", 9, 1), 1);
    // A2 survives because deleting the exit had already cleared its IDPRODMOV, so nothing ties it
    // to the purchase by key.
    EXPECT_EQ(coluna(tr, "select SERIAL from PRODUTOSSERIAL order by SERIAL"), (QStringList{"A2", "B1"}));
    EXPECT_DOUBLE_EQ(qtdedisp(tr, "0001"), 10.0);
    EXPECT_TRUE(coluna(tr, "select IDPRODMOV from PRODMOV").isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    // Needed even without a visible window, because the fixture's environment holds the main form.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
