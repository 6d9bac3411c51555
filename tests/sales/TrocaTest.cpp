// Returns and exchanges: the sales order picker, the exchange form with its stock, cash and
// receipt, the cap on what an order can take back, and the exchange list with its deletion.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "AmbienteVendas.h"
#include "BuscaPedido.h"
#include "DialogoModal.h"
#include "FrmTroca.h"
#include "Troca.h"
#include "Trocas.h"
#include "ui/FormsAbertos.h"

namespace {

// Three orders cover the cases: 000012 is invoiced with 2 units of product 000101, 000013 is not
// invoiced yet, and 000020 is invoiced with 10 units, enough for several returns in one test.
class Troca : public testing::Test {
protected:
    AmbienteVendas amb;
    QTemporaryDir pasta;
    QString porta;

    void SetUp() override
    {
        amb.especie("DINHEIRO");
        amb.exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (5, 'CAIXA', 1)");
        // The default account is the one inserted just above; cash rows are expected under its key
        // 5.
        amb.config({{"CONTAPADRAOFAT", 5}, {"V_MOD_CUPOMCOL", 40}, {"CAB1", "Loja Ação"}, {"CAB2", "RUA DAS FLORES 123"}});
        amb.produto("000101", "CAMISA AZUL", 10.0, 10);
        // The second price differs from the first, so a test can tell which price table was used.
        amb.produto("000202", "CALÇA JEANS", 30.0, 5, {}, {{"PRECOVENDA2", 28.0}});
        amb.produto("000505", "MEIA", 5.0, 20);
        amb.produto("000303", "BONÉ", 15.0, 8);
        amb.cliente("0001", "JOSÉ DA SILVA");
        pedido("000012", "Faturado", {{"000101", "CAMISA AZUL", 2, 10.0}});
        pedido("000013", "a Faturar", {{"000101", "CAMISA AZUL", 1, 10.0}});
        pedido("000020", "Faturado", {{"000101", "CAMISA AZUL", 10, 10.0}});
        // Nothing creates the file here, so its absence later proves that nothing was printed.
        porta = pasta.filePath("porta.txt");
        amb.ini().writeString("geral", "portaimp", porta);
    }

    struct Linha {
        QString nprod, descricao;
        double qtde, valor;
    };
    // Stores the order straight into the tables. The totals are the sum of quantity times price,
    // zero for an empty list, and the products' stock is left as it was: 000101 still has 10 after
    // an order for 2.
    void pedido(const QString &nvenda, const QString &status, const QList<Linha> &linhas,
                const QDate &data = QDate(2025, 1, 10), const QString &cod = "0001", const QString &nome = "JOSÉ DA SILVA")
    {
        double total = 0;
        for (const Linha &l : linhas) {
            amb.linha("IVENDAS", "IDIVENDA",
                      {{"NVENDA", nvenda}, {"EMPRESA", 1}, {"NPROD", l.nprod}, {"DESCRICAO", l.descricao},
                       {"QTDE", l.qtde}, {"VALORPROD", l.valor}, {"VALORTOTAL", l.qtde * l.valor}, {"DESCP", 0.0},
                       {"DESCV", 0.0}});
            total += l.qtde * l.valor;
        }
        amb.linha("VENDAS", "IDVENDA",
                  {{"NVENDA", nvenda}, {"EMPRESA", 1}, {"DATAVENDA", data}, {"HORAVENDA", "09:00"}, {"IDCLIENTE", cod},
                   {"NOMECLI", nome}, {"STATUS", status}, {"TABELAPRECO", "VAREJO"}, {"FORMAPAGTO", "DINHEIRO"},
                   {"TOTALPROD", total}, {"TOTALVENDA", total}, {"TOTALDESC", 0.0}, {"TOTALDESCP", 0.0}});
    }

    // Opens the form and looks the order up as a user would, by number and Return. An empty number
    // leaves the form without an order. The caller owns the form; TrocaForm just points to it.
    std::unique_ptr<TTrocaForm> abrir(const QString &nvenda)
    {
        auto f = std::make_unique<TTrocaForm>();
        TrocaForm = f.get();
        f->show();
        QApplication::processEvents();
        f->sEdit1->setText(nvenda);
        QTest::keyClick(f->sEdit1, Qt::Key_Return);
        return f;
    }
    // Fills in the product coming back but adds nothing yet: the line is made by the click on
    // bt_prod_incluir, which takes the returned and the taken product together.
    static void devolver(TTrocaForm &f, const QString &cod, const QString &qtde)
    {
        f.sEdit2->setText(cod);
        QTest::keyClick(f.sEdit2, Qt::Key_Return);
        f.AdvEdit1->setText(qtde);
    }
    // Fills in the product going out, with its quantity and its discount as an amount. setText
    // sends no key events, so the two KeyUp handlers that work out the amounts are called by hand,
    // the quantity's before the discount's.
    static void levar(TTrocaForm &f, const QString &cod, const QString &qtde, const QString &descv = "0")
    {
        f.sEdit4->setText(cod);
        QTest::keyClick(f.sEdit4, Qt::Key_Return);
        f.AdvEdit2->setText(qtde);
        f.AdvEdit2KeyUp();
        f.AdvEdit7->setText(descv);
        f.AdvEdit7KeyUp();
    }
    // Runs the closing steps in order: caixa tells whether the difference goes to the cash
    // account, and especie picks the payment kind. A text not in the list gives index -1, which
    // leaves no kind selected. The last click stores the exchange.
    static void gravar(TTrocaForm &f, const QString &especie, bool caixa = true)
    {
        f.sBitBtn4->click();
        f.sCheckBox1->setChecked(caixa);
        f.sDBComboBox1->setCurrentIndex(f.sDBComboBox1->findText(especie));
        f.sBitBtn3->click();
    }
    QVariant scalar(const QString &sql, const QVariantMap &p = {}) { return amb.scalar(sql, p); }
    double estoque(const QString &nprod)
    {
        return scalar("select QTDEDISP from PRODUTOS where NPROD = :n and EMPRESA = 1", {{"n", nprod}}).toDouble();
    }
    // Reads the running totals of the exchange in progress, before it is stored.
    static double total(const char *campo) { return DM->TrocaQuery->asFloat(campo); }
};

TEST_F(Troca, ExchangeWritesStockCashAndTheReceipt)
{
    auto f = abrir("12");
    EXPECT_EQ(f->ed_nvenda->text(), "000012");
    EXPECT_EQ(f->ed_status->text(), "Faturado");
    EXPECT_EQ(DM->IVendasQuery->recordCount(), 1);
    // Lines can be added only after an exchange has been started on the order.
    EXPECT_FALSE(f->bt_prod_incluir->isEnabled());

    f->sBitBtn2->click();
    ASSERT_EQ(DM->TrocaQuery->state(), db::DatasetState::Insert);
    EXPECT_FALSE(f->sBitBtn2->isEnabled());
    // The order search is locked too, so the order cannot be changed under an exchange in
    // progress.
    EXPECT_FALSE(f->sSpeedButton3->isEnabled());
    devolver(*f, "101", "2");
    EXPECT_EQ(f->sDBLookupComboBox1->currentText(), "CAMISA AZUL");
    EXPECT_DOUBLE_EQ(f->valorprod(), 10.0);
    // One unit at 30.00 less 5.00 gives 25.00, and the discount shows as 5 / 30 = 16.67 %.
    levar(*f, "202", "1", "5");
    EXPECT_EQ(f->sEdit5->text(), "CALÇA JEANS");
    EXPECT_EQ(f->AdvEdit3->text(), "30,00");
    EXPECT_EQ(f->AdvEdit4->text(), "25,00");
    EXPECT_EQ(f->AdvEdit6->text(), "16,67");
    // One click adds two lines, the return as "Entrada" and the taken product as "Saída".
    f->bt_prod_incluir->click();
    EXPECT_DOUBLE_EQ(total("TOTALDEV"), 20.0);
    EXPECT_DOUBLE_EQ(total("TOTALPEDIDO"), 25.0);
    // The difference is what is taken less what is returned: 25.00 - 20.00 = 5.00, positive when
    // the customer has to pay.
    EXPECT_DOUBLE_EQ(total("TOTALDIF"), 5.0);
    ASSERT_EQ(DM->ITrocaQuery->recordCount(), 2);
    EXPECT_EQ(DM->ITrocaQuery->valueAt(0, "TIPO").toString(), "Entrada");
    EXPECT_EQ(DM->ITrocaQuery->valueAt(1, "TIPO").toString(), "Saída");
    EXPECT_DOUBLE_EQ(DM->ITrocaQuery->valueAt(1, "DESCV").toDouble(), 5.0);
    EXPECT_TRUE(f->ed_totaldif->text().contains("5,00")) << f->ed_totaldif->text().toStdString();

    f->sBitBtn6->click(); // not stored yet: nothing printed
    EXPECT_FALSE(QFile::exists(porta));

    gravar(*f, "DINHEIRO");
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join("|").toStdString();
    EXPECT_FALSE(f->emEdicao());
    EXPECT_TRUE(f->sBitBtn2->isEnabled());
    EXPECT_FALSE(f->bt_prod_incluir->isEnabled());

    // committed: another workstation sees the exchange, its movement and its cash row
    auto outra = amb.outraEstacao();
    // Queries run on a second connection, which does not see uncommitted rows, so a result here
    // proves that the save was committed.
    auto ver = [&outra](const QString &sql) { return db::Query::scalar(outra->defaultTransaction(), sql); };
    EXPECT_EQ(ver("select NTROCA from TROCA").toString(), "000001");
    const qint64 id = ver("select IDTROCA from TROCA").toLongLong();
    EXPECT_EQ(ver("select count(*) from ITROCA where IDTROCA = " + QString::number(id)).toInt(), 2);
    // The fields are joined into one text to check them together. In SQL a null part makes the
    // whole text null, so this also shows that none of them is null. The movement carries the
    // exchange's difference, 5, as its total.
    EXPECT_EQ(ver("select TIPO || '|' || HISTORICO || '|' || NUMEROPEDIDO || '|' || QTDEITENS || '|' || TOTALITENS "
                  "|| '|' || IDVENDA || '|' || IDTROCA || '|' || STATUS from PRODMOV")
                  .toString(),
              QString("Troca|Troca de Mercadoria|000001|2|5.000000000000000|0|%1|Concluído").arg(id));
    // The inner select fixes the order of the lines before list() joins them.
    EXPECT_EQ(ver("select list(TIPO || ':' || QTDEENT || ':' || STATUS, ';') from (select * from IPRODMOV order by "
                  "IDIPRODMOV)")
                  .toString(),
              "Entrada:2.000000000000000:2;Saída:1.000000000000000:2");
    EXPECT_EQ(ver("select count(*) from ICONTAS").toInt(), 1);
    // The cash row holds the difference, not the full price of the taken product, and is tied to
    // the exchange through IDTROCA with IDVENDA left at 0.
    EXPECT_EQ(ver("select IDCONTA || '|' || VALOR || '|' || DESCRICAO || '|' || CLIFORNE || '|' || FORMAPAGTO || '|' "
                  "|| IDVENDA || '|' || USUARIO || '|' || IDTROCA from ICONTAS")
                  .toString(),
              QString("5|5.000000000000000|Troca de Mercadoria 000001|0001 - JOSÉ DA SILVA|DINHEIRO|0|ADMIN|%1").arg(id));
    // The 2 returned shirts raise the stock from 10 to 12, and the trousers taken lower theirs
    // from 5 to 4.
    EXPECT_DOUBLE_EQ(estoque("000101"), 12.0);
    EXPECT_DOUBLE_EQ(estoque("000202"), 4.0);

    f->sBitBtn6->click();
    QFile gerado(porta), referencia(qEnvironmentVariable("BREVANT_TEST_SOURCE_DIR") + "/tests/sales/dados/troca-cupom.txt");
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
    ASSERT_TRUE(referencia.open(QIODevice::ReadOnly));
    // The reference file has plain line feeds while the receipt ends its lines with CR LF, so the
    // reference is converted before comparing.
    EXPECT_EQ(QString::fromLatin1(gerado.readAll()), QString::fromLatin1(referencia.readAll()).replace("\n", "\r\n"));
}

TEST_F(Troca, RefusalsAndWhatAnOrderCanTakeBack)
{
    auto f = abrir("");
    f->sBitBtn2->click();
    EXPECT_EQ(amb.mensagens.last().text, "Localize o pedido para poder realizar a troca/devolução.");
    // Order 000013 is found but still "a Faturar", so the exchange must not start.
    f->sEdit1->setText("13");
    f->sSpeedButton3->click();
    f->sBitBtn2->click();
    EXPECT_EQ(amb.mensagens.last().text, "Somente é possível realizar a troca/devolução em um pedido já faturado.");
    EXPECT_NE(DM->TrocaQuery->state(), db::DatasetState::Insert);

    f->sEdit1->setText("12");
    f->sSpeedButton3->click();
    f->sBitBtn2->click();
    ASSERT_TRUE(f->emEdicao());
    // The first case returns 3 of 2 sold. The second returns a product that was not sold on the
    // order at all, which counts as 0 sold.
    const struct {
        const char *codigo, *qtde;
    } recusados[] = {{"101", "3"}, {"999", "1"}};
    for (const auto &r : recusados) {
        // Emptied for each case, so that the size of 1 below counts just this refusal.
        amb.mensagens.shown.clear();
        devolver(*f, r.codigo, r.qtde);
        if (QString(r.codigo) == "999")
            f->sEdit2->setText("999"); // a code not among the order's lines
        // A valid product to take goes with the bad return, to show that a refusal adds neither of
        // them.
        levar(*f, "202", "1");
        f->bt_prod_incluir->click();
        ASSERT_EQ(amb.mensagens.shown.size(), 1) << r.codigo;
        EXPECT_TRUE(amb.mensagens.last().text.startsWith("Qtde a devolver maior que a qtde vendida.")) << r.codigo;
        EXPECT_EQ(DM->ITrocaQuery->recordCount(), 0) << "the taken product is not added either";
    }
    // With no product to take, the clicks below add return lines only.
    f->sEdit4->clear();
    // within one exchange the lines already entered count
    devolver(*f, "101", "1");
    f->bt_prod_incluir->click();
    // 1 + 1 = 2 reaches the quantity sold, so this second line is still accepted; the third unit
    // is refused.
    devolver(*f, "101", "1");
    f->bt_prod_incluir->click();
    EXPECT_EQ(DM->ITrocaQuery->recordCount(), 2);
    amb.mensagens.shown.clear();
    devolver(*f, "101", "1");
    f->bt_prod_incluir->click();
    EXPECT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(DM->ITrocaQuery->recordCount(), 2);
    gravar(*f, "DINHEIRO", false);
    EXPECT_EQ(scalar("select count(*) from ICONTAS").toInt(), 0) << "no cash row when not asked";

    // a second exchange of the order cannot take the same units back
    amb.mensagens.shown.clear();
    // The same order is still loaded. Its 2 units went back in the exchange just stored, so
    // nothing is left: 2 sold - 2 returned = 0.
    f->sBitBtn2->click();
    devolver(*f, "101", "1");
    f->bt_prod_incluir->click();
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().text,
              "Qtde a devolver maior que a qtde vendida.\nQtde vendida: 2 - já devolvida em trocas anteriores: 2");
    EXPECT_EQ(DM->ITrocaQuery->recordCount(), 0);
    f->sBitBtn1->click();
    // Cancelling the second exchange leaves just the first one's 2 units on top of the original
    // 10.
    EXPECT_DOUBLE_EQ(estoque("000101"), 12.0);
}

TEST_F(Troca, CashDifferenceBySignAndChoice)
{
    // Every case returns one unit worth 10.00. Taking 5.00 gives -5.00 and a cash row; taking
    // 10.00 gives no difference and so no row, although one was asked for; taking 15.00 gives 5.00
    // but the row was not asked for.
    const struct {
        const char *levar;
        bool caixa;
        const char *especie;
        double dif;
        int linhas;
    } casos[] = {
        {"505", true, "DINHEIRO", -5.0, 1},
        {"101", true, "DINHEIRO", 0.0, 0},
        {"303", false, "", 5.0, 0},
    };
    // The order has 10 units, so the returns of this test stay within the cap.
    auto f = abrir("20");
    for (const auto &c : casos) {
        // The rows are counted before and after, because the cases share one database and earlier
        // rows remain.
        const int antes = scalar("select count(*) from ICONTAS").toInt();
        f->sBitBtn2->click();
        devolver(*f, "101", "1");
        levar(*f, c.levar, "1");
        f->bt_prod_incluir->click();
        EXPECT_DOUBLE_EQ(total("TOTALDIF"), c.dif) << c.levar;
        gravar(*f, c.especie, c.caixa);
        EXPECT_FALSE(f->emEdicao());
        EXPECT_EQ(scalar("select count(*) from ICONTAS").toInt() - antes, c.linhas) << c.levar;
        if (c.linhas) {
            // The newest row has to keep the sign: money paid back to the customer is stored as a
            // negative value.
            EXPECT_DOUBLE_EQ(scalar("select VALOR from ICONTAS order by IDICONTA desc rows 1").toDouble(), c.dif);
        }
    }
    // "Lançar diferença no caixa." without a payment kind: refused, nothing stored
    f->sBitBtn2->click();
    devolver(*f, "101", "1");
    f->bt_prod_incluir->click();
    gravar(*f, "", true);
    EXPECT_EQ(amb.mensagens.last().text, "Selecione a forma de pagamento.");
    EXPECT_TRUE(f->emEdicao());
    // The three are those stored by the cases above; the refused one is not among them.
    EXPECT_EQ(scalar("select count(*) from TROCA").toInt(), 3);

    // removing lines takes them off the totals; cancelling stores nothing
    levar(*f, "202", "1", "5");
    f->bt_prod_incluir->click();
    // The return of 10.00 entered before the refusal is still there: 25.00 - 10.00 = 15.00.
    EXPECT_DOUBLE_EQ(total("TOTALDIF"), 15.0);
    // The last line is the product taken. Removing it leaves the return alone, so the difference
    // falls to 0 - 10.00.
    DM->ITrocaQuery->last();
    f->bt_prod_excluir->click();
    EXPECT_DOUBLE_EQ(total("TOTALPEDIDO"), 0.0);
    EXPECT_DOUBLE_EQ(total("TOTALDIF"), -10.0);
    const double estoqueantes = estoque("000101");
    f->sBitBtn1->click();
    EXPECT_FALSE(f->emEdicao());
    EXPECT_EQ(scalar("select count(*) from TROCA").toInt(), 3);
    // No line may stay behind without an exchange to belong to.
    EXPECT_EQ(scalar("select count(*) from ITROCA where IDTROCA = 0").toInt(), 0);
    EXPECT_DOUBLE_EQ(estoque("000101"), estoqueantes);
}

TEST_F(Troca, PriceTableOfTheOrderAndAnEmptyExchange)
{
    // Price table ATACADO goes with the second price, so product 000202 costs 28.00 and not 30.00.
    amb.exec("update VENDAS set TABELAPRECO = 'ATACADO' where NVENDA = '000012'");
    auto f = abrir("12");
    f->sBitBtn2->click();
    levar(*f, "202", "1");
    EXPECT_EQ(f->AdvEdit3->text(), "28,00");
    amb.exec("update VENDAS set TABELAPRECO = 'OUTRA' where NVENDA = '000012'");
    // The order is read again after cancelling, since the table name was changed behind the form's
    // back.
    f->sBitBtn1->click();
    f->sSpeedButton3->click();
    f->sBitBtn2->click();
    // The price is typed before the product is chosen, and choosing it must not overwrite it: 2 x
    // 12.00 = 24.00.
    f->AdvEdit3->setText("12,00");
    levar(*f, "202", "2");
    EXPECT_EQ(f->AdvEdit3->text(), "12,00") << "a table of no name keeps the price typed";
    EXPECT_EQ(f->AdvEdit4->text(), "24,00");
    // The product code is emptied so that the exchange is stored without lines.
    f->sEdit4->clear();
    // stored without lines, salesman or reason: a movement without lines, no cash row
    gravar(*f, "DINHEIRO");
    EXPECT_EQ(scalar("select count(*) from TROCA").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from PRODMOV where TIPO = 'Troca'").toInt(), 1);
    EXPECT_EQ(scalar("select count(*) from IPRODMOV").toInt(), 0);
    EXPECT_EQ(scalar("select count(*) from ICONTAS").toInt(), 0);
}

TEST_F(Troca, SalesmanByCode)
{
    // The two employees differ in the VENDEDOR flag, which decides whether a code is accepted as a
    // salesman.
    amb.exec("insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, VENDEDOR, EMPRESA) values (20, 'MARIA', 'Sim', 1)");
    amb.exec("insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, VENDEDOR, EMPRESA) values (21, 'PEDRO', 'Não', 1)");
    auto f = abrir("12");
    f->sBitBtn2->click();
    const struct {
        const char *codigo, *nome;
    } casos[] = {{"20", "MARIA"}, {"21", ""}, {"10", ""}};
    for (const auto &c : casos) {
        f->sDBEdit13->setFocus();
        // The text is selected so that typing the next code replaces the earlier one.
        f->sDBEdit13->selectAll();
        QTest::keyClicks(f->sDBEdit13, c.codigo);
        QTest::keyClick(f->sDBEdit13, Qt::Key_Return);
        // After MARIA was accepted, a code that is refused has to empty the name, not keep the
        // previous one.
        EXPECT_EQ(DM->TrocaQuery->asString("VENDEDOR"), c.nome) << c.codigo;
    }
    f->sBitBtn1->click();
}

// ---------------------------------------------------------------- the order picker

TEST_F(Troca, OrderPicker)
{
    // These two orders have no lines, as the picker is tested on order headers. One is a day
    // earlier, and the names differ in case and accent for the search by name.
    pedido("000115", "Faturado", {}, QDate(2025, 1, 9), "0002", "Silvana");
    pedido("000215", "Faturado", {}, QDate(2025, 1, 10), "0003", "JOÃO");
    auto f = abrir("");
    TBuscaPedidoForm b;
    b.variavel = "troca";
    // Collects the listed order numbers in display order, so both the rows found and their sorting
    // can be checked.
    auto codigos = [&b] {
        QStringList l;
        for (int r = 0; r < b.BuscaQuery->recordCount(); ++r)
            l << b.BuscaQuery->valueAt(r, "NVENDA").toString();
        return l;
    };
    EXPECT_FALSE(b.BuscaQuery->active()) << "empty until the first search";
    // The picker opens with a date filled in, which is why the first search leaves out 000115,
    // dated the 9th.
    EXPECT_EQ(b.sDateEdit1->text(), "10/01/2025");
    b.bt_pesquisar->click();
    EXPECT_EQ(codigos(), QStringList({"000012", "000013", "000020", "000215"}));
    b.sDateEdit1->clear();
    b.cb_pesquisa->setCurrentIndex(0);
    // The number is searched as part of the code: "15" finds 000115 and 000215 once the date is
    // cleared.
    b.ed_pesquisa->setText("15");
    b.bt_pesquisar->click();
    EXPECT_EQ(codigos(), QStringList({"000115", "000215"}));
    b.cb_pesquisa->setCurrentIndex(2);
    // The search ignores case and matches inside the name, so "silva" finds "JOSÉ DA SILVA" and
    // also "Silvana".
    b.ed_pesquisa->setText("silva");
    b.bt_pesquisar->click();
    EXPECT_EQ(codigos(), QStringList({"000012", "000013", "000020", "000115"}));
    b.ordenar(1); // "Data" descending
    EXPECT_EQ(b.BuscaQuery->valueAt(0, "DATAVENDA").toDate(), QDate(2025, 1, 10));
    EXPECT_EQ(codigos().last(), "000115");
    // Sorting again by the same column turns the order round, so the oldest order comes first.
    b.ordenar(1);
    EXPECT_EQ(codigos().first(), "000115");

    // OK writes into the open exchange form
    const ui::FormAberto aberto("TTrocaForm", f.get());
    // The row is found by its order number rather than by a fixed position, which would depend on
    // the sorting above.
    b.BuscaQuery->setRecNo(codigos().indexOf("000115"));
    b.bt_ok->click();
    EXPECT_EQ(f->sEdit1->text(), "000115");

    amb.config({{"LIMITEREG", 2}});
    TBuscaPedidoForm c;
    // Without the date, five orders match, over the cap of 2.
    c.sDateEdit1->clear();
    c.bt_pesquisar->click();
    EXPECT_TRUE(amb.mensagens.last().text.startsWith("Sua busca retornou mais de 2 registros.")) << amb.mensagens.last().text.toStdString();
    EXPECT_FALSE(c.BuscaQuery->active() && c.BuscaQuery->recordCount() > 0);
    // The picker has to be on screen first, or the check that it stays visible would prove
    // nothing.
    c.show();
    c.bt_ok->click();
    EXPECT_TRUE(c.isVisible()) << "OK on an empty list keeps the picker open";
}

// ---------------------------------------------------------------- the exchange list

TEST_F(Troca, ListDeletesAnExchangeWholeAndPrintsItsReceipt)
{
    {
        // The form lives in its own block, so it is closed and destroyed before the list works on
        // the same tables.
        auto f = abrir("12");
        f->sBitBtn2->click();
        devolver(*f, "101", "2");
        levar(*f, "202", "1", "5");
        f->bt_prod_incluir->click();
        gravar(*f, "DINHEIRO");
    }
    ASSERT_EQ(scalar("select count(*) from TROCA").toInt(), 1);
    // an exchange whose order is gone
    amb.linha("TROCA", "IDTROCA", {{"NTROCA", "000007"}, {"EMPRESA", 1}, {"NVENDA", "999999"}, {"DATA", QDate(2025, 1, 10)},
                                   {"HORA", "10:00"}, {"TOTALDEV", 10.0}, {"TOTALPEDIDO", 0.0}, {"TOTALDIF", -10.0}});
    // Dated eight days earlier, this exchange must stay out of the first search, which therefore
    // finds two of the three.
    amb.linha("TROCA", "IDTROCA", {{"NTROCA", "000008"}, {"EMPRESA", 1}, {"NVENDA", "000012"}, {"DATA", QDate(2025, 1, 2)}});

    TFrameTroca fr;
    fr.resize(1200, 600);
    fr.show();
    QApplication::processEvents();
    EXPECT_FALSE(fr.VITrocaQuery->active()) << "empty until the first search";
    fr.bt_pesquisar->click();
    ASSERT_EQ(fr.VITrocaQuery->recordCount(), 2) << "today's exchanges";
    EXPECT_EQ(fr.VITrocaQuery->valueAt(0, "NOMECLI").toString(), "JOSÉ DA SILVA");
    // The exchange is still listed although its order is missing; the customer's name is then
    // null, not an error.
    EXPECT_FALSE(fr.VITrocaQuery->valueAt(1, "NOMECLI").isValid());
    // The filter works on the order number, and part of it is enough: "9999" is found in 999999.
    fr.sEdit2->setText("9999");
    QTest::keyClick(fr.sEdit2, Qt::Key_Return);
    ASSERT_EQ(fr.VITrocaQuery->recordCount(), 1);

    fr.sBitBtn2->click();
    QFile gerado(porta);
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
    const QStringList linhas = QString::fromLatin1(gerado.readAll()).split("\r\n");
    // Without the order there is no customer, so the label is printed with nothing after it.
    EXPECT_EQ(linhas.at(8), "CLIENTE: ");
    const int trocados = linhas.indexOf("ITENS TROCADOS");
    ASSERT_GT(trocados, 0);
    // The rule follows the heading directly because this exchange has no item lines.
    EXPECT_EQ(linhas.at(trocados + 1), QString(40, '='));
    // A negative difference has its minus sign before the currency symbol.
    EXPECT_EQ(linhas.at(trocados + 2), "TOTAL DIFERENCA: -R$ 10,00");

    // deleting the stored exchange takes its stock and cash back
    fr.sEdit2->clear();
    fr.bt_pesquisar->click();
    // The stored exchange is made the current row first, since the deletion acts on the selected
    // one.
    fr.VITrocaQuery->locate("NTROCA", "000001");
    amb.mensagens.answer(QMessageBox::Yes);
    fr.bt_excluir->click();
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nNº da Troca: 000001");
    // The connection is opened after the deletion, so the counts below show what was really
    // committed.
    auto outra = amb.outraEstacao();
    auto ver = [&outra](const QString &sql) { return db::Query::scalar(outra->defaultTransaction(), sql); };
    // Just the stored exchange is gone; the two inserted by hand remain.
    EXPECT_EQ(ver("select count(*) from TROCA").toInt(), 2);
    EXPECT_EQ(ver("select count(*) from ITROCA").toInt(), 0);
    EXPECT_EQ(ver("select count(*) from PRODMOV").toInt(), 0);
    EXPECT_EQ(ver("select count(*) from IPRODMOV").toInt(), 0);
    EXPECT_EQ(ver("select count(*) from ICONTAS").toInt(), 0);
    // The stock is back where SetUp put it: 12 - 2 = 10 for the shirt, and 4 + 1 = 5 for the
    // trousers.
    EXPECT_DOUBLE_EQ(ver("select QTDEDISP from PRODUTOS where NPROD = '000101'").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(ver("select QTDEDISP from PRODUTOS where NPROD = '000202'").toDouble(), 5.0);
    // The list was refreshed as well: of today's two exchanges, the one without an order is left.
    EXPECT_EQ(fr.VITrocaQuery->recordCount(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Amounts such as "25,00" and dates such as "10/01/2025" are compared as text, so the locale
    // must not depend on the machine.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
