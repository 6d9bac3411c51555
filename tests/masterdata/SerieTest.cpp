// The serial-number dialogs of entries and exits, on real database files.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "DM.h"
#include "MovEstoque.h"
#include "Produtos.h"
#include "Serie.h"

namespace {

class Seriais : public testing::Test {
protected:
    AmbienteProdutos amb;
    db::Transaction *tr = DM->Transaction;

    // A concluded movement of the company, current in DM->ProdMovQuery as its writer leaves it.
    qint64 movimento(const QString &tipo, const QList<estoque::Item> &itens, int empresa = 1)
    {
        estoque::Movimento m;
        m.tipo = tipo;
        m.historico = "Teste";
        m.empresa = empresa;
        m.numeropedido = "000777";
        m.itens = itens;
        const qint64 id = estoque::gravarmovimento(tr, m);
        tr->commitRetaining();
        return id;
    }
    // Registers a unit directly, without a movement behind it. The key comes from the generator,
    // so the same serial text can be stored more than once.
    void serial(const char *nprod, const char *s, int empresa = 1, const char *status = "Disponível")
    {
        db::Query::exec(tr,
                        "insert into PRODUTOSSERIAL (IDPRODUTOSSERIAL, CODIGO, SERIAL, EMPRESA, STATUS, IDPRODMOV) "
                        "values (gen_id(GEN_PRODUTOSSERIAL_ID, 1), :p, :s, :e, :st, 1)",
                        {{"p", nprod}, {"s", s}, {"e", empresa}, {"st", status}});
        tr->commitRetaining();
    }
};

TEST(SeriaisRegras, UnitsPerLineAndGeneratedSerials)
{
    const struct {
        double qtde;
        int unidades;
    } u[] = {{4, 4}, {2.5, 2}, {3.5, 4}, {0.4, 0}, {1.6, 2}};
    // A half goes to the even neighbour: 2.5 gives 2 but 3.5 gives 4. Other fractions go to the
    // nearest whole, so 0.4 gives no row at all.
    for (const auto &c : u)
        EXPECT_EQ(seriais::unidades(c.qtde), c.unidades) << c.qtde;
    // padded, never cut: ten units never share one serial
    EXPECT_EQ(seriais::gerarserial("NS", 8, 3), "NS008");
    EXPECT_EQ(seriais::gerarserial("NS", 100, 2), "NS100");
    // Cut to two digits, 109 would become 09 and clash with the serial of number 9.
    EXPECT_EQ(seriais::gerarserial("X", 109, 2), "X109");
}

TEST_F(Seriais, EntryGeneratesAndRegistersOneUnitPerRow)
{
    gravarproduto(tr, {"0005", "ROTEADOR", 1, {{"CONTROLASERIAL", "Sim"}}});
    gravarproduto(tr, {"0006", "CABO", 1});
    // Seven units enter, but the cable is not serial-controlled, so the form below gets 4 rows and
    // not 7.
    const qint64 id = movimento(estoque::ENTRADA, {{"0005", "ROTEADOR", 4}, {"0006", "CABO", 3}});
    const auto linhas = seriais::linhasmovimento(tr, "000001", 1);
    ASSERT_EQ(linhas.size(), 1) << "only serial-controlled products";

    TSerieEntradaForm f;
    f.carregar(linhas);
    ASSERT_EQ(f.linhas(), 4);
    f.ed_prefixo->setText("NS");
    // Starting at 8 makes the four rows cross from one digit to two, which shows that the padding
    // keeps the width: 008, 009, 010, 011.
    f.ed_inicio->setValue(8);
    f.ed_digitos->setValue(3);
    QTest::mouseClick(f.bt_gerar, Qt::LeftButton);
    EXPECT_EQ((QStringList{f.serial(0), f.serial(1), f.serial(2), f.serial(3)}),
              (QStringList{"NS008", "NS009", "NS010", "NS011"}));
    // without a prefix, the one text for every row
    f.ed_prefixo->clear();
    f.ed_todos->setText("LOTE7");
    QTest::mouseClick(f.bt_gerar, Qt::LeftButton);
    EXPECT_EQ(f.serial(3), "LOTE7");
    // Leaves one row blank. It must still be registered, with no serial, so that the number of
    // units matches the entry.
    f.definirserial(3, "");

    // The No serves a single question. The first click asks and writes nothing; the second click
    // asks again and goes through.
    amb.mensagens.answer(QMessageBox::No);
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Confirma entrada dos seriais no estoque?");
    EXPECT_TRUE(coluna(tr, "select SERIAL from PRODUTOSSERIAL").isEmpty());
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(coluna(tr, "select CODIGO || '|' || coalesce(SERIAL, '') || '|' || CODIGOMOVIMENTO || '|' || IDPRODMOV || '|' "
                         "|| EMPRESA || '|' || STATUS from PRODUTOSSERIAL order by IDPRODUTOSSERIAL"),
              (QStringList{QString("0005|LOTE7|000001|%1|1|Disponível").arg(id), QString("0005|LOTE7|000001|%1|1|Disponível").arg(id),
                           QString("0005|LOTE7|000001|%1|1|Disponível").arg(id), QString("0005||000001|%1|1|Disponível").arg(id)}));
}

TEST_F(Seriais, ExitTakesTheChosenUnitsOfTheRowsProductOnce)
{
    // Inserted out of order and with A1 twice, so the choices must come out sorted and without
    // repeats.
    serial("0005", "B2");
    serial("0005", "A1");
    serial("0005", "A1");
    serial("0009", "A1");                 // another product with the same serial text
    serial("0005", "C3", 1, "Indisponível");
    serial("0005", "Z9", 2);              // another company
    // A movement without items: the form needs just the current header, for its code, order number
    // and key. The rows are given by hand below.
    const qint64 id = movimento(estoque::SAIDA, {});

    TSerieSaidaForm f;
    // Three rows for the first product and one for the second, which has no units and so offers
    // nothing but the blank.
    f.carregar({{"0005", "ROTEADOR", 3}, {"0007", "SEM SERIAIS", 1}});
    ASSERT_EQ(f.linhas(), 4);
    // C3 is already out, Z9 belongs to company 2 and the 0009 unit to another product, so none of
    // them is offered.
    EXPECT_EQ(f.opcoes(0), (QStringList{"", "A1", "B2"}));
    EXPECT_EQ(f.opcoes(3), QStringList{""});
    // Two rows choose the same text, and two units carry it. Each row must take a different unit;
    // taking the first match twice would leave one of them available.
    f.definirserial(0, "A1");
    f.definirserial(1, "A1");
    // Not among the row's choices, so this row must take no unit, and company 2's Z9 stays
    // available, as the last check shows.
    f.definirserial(2, "Z9");
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Confirma saída dos seriais no estoque?");
    // C3 is excluded because it was unavailable before the exit. What remains is what this exit
    // took, now with its movement code, order number and key.
    EXPECT_EQ(coluna(tr, "select CODIGO || '|' || SERIAL || '|' || STATUS || '|' || coalesce(CODIGOMOVIMENTOSAIDA, '-') "
                         "|| '|' || coalesce(NUMEROPEDIDOV, '-') || '|' || IDPRODMOV from PRODUTOSSERIAL "
                         "where STATUS = 'Indisponível' and SERIAL <> 'C3' order by IDPRODUTOSSERIAL"),
              (QStringList{QString("0005|A1|Indisponível|000001|000777|%1").arg(id),
                           QString("0005|A1|Indisponível|000001|000777|%1").arg(id)}));
    EXPECT_EQ(coluna(tr, "select STATUS from PRODUTOSSERIAL where CODIGO = '0009'"), QStringList{"Disponível"});
    EXPECT_EQ(coluna(tr, "select STATUS from PRODUTOSSERIAL where SERIAL = 'Z9'"), QStringList{"Disponível"});
}

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before the first test builds its dialogs, and stays alive until RUN_ALL_TESTS
    // has returned.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
