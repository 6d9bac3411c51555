// The pre-sale form (lines with the stock check, totals, save with its number, cancel and
// close) and the pre-sale picker.
#include <gtest/gtest.h>

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include "Conflito.h"
#include "AmbienteVendas.h"
#include "BuscaPrevenda.h"
#include "DialogoModal.h"
#include "Numeracao.h"
#include "PreVenda.h"
#include "Vendas.h"
#include "Widgets.h"

namespace {

// googletest builds a new fixture object for each test, so the tests share no rows. The expected
// amounts rest on what SetUp stores: product 000010 at 20.00 with 5 in stock, product 000011 at
// 100.00 with 50, and service 000007 at 40.00.
class PreVenda : public testing::Test {
protected:
    AmbienteVendas amb;

    void SetUp() override
    {
        amb.config({{"V_PERM_DATA", "S"}, {"V_PERMVENDEDOR", "S"}, {"V_ESPECIE", "DINHEIRO"}});
        amb.produto("000010", "PILHA AA", 20.0, 5, "7891");
        amb.produto("000011", "CARREGADOR", 100.0, 50, "7892");
        amb.linha("SERVICOS", "IDSERVICO",
                  {{"NSERVICO", "000007"}, {"DESCRICAO", "MONTAGEM"}, {"VALOR", 40.0}, {"EMPRESA", 1}});
    }
    // The caller owns the form, while the global PreVendaForm keeps a plain pointer to it, so the
    // returned pointer has to stay alive as long as the test uses the form.
    std::unique_ptr<TPreVendaForm> abrir()
    {
        auto f = std::make_unique<TPreVendaForm>();
        PreVendaForm = f.get();
        f->show();
        QApplication::processEvents();
        return f;
    }
    // Sends real key events, so handlers that react to typing run, which setText alone would not
    // cause. The field is cleared first because typed keys are added to the text already there; an
    // empty t just leaves it empty.
    static void escrever(QLineEdit *e, const QString &t)
    {
        e->clear();
        QTest::keyClicks(e, t);
    }
    // Return on the code comes before the quantity and the observation, as a user would enter a
    // line, and the click on the button then submits it. Codes may be given short: "10" reaches
    // product 000010.
    static void produto(TPreVendaForm &f, const QString &cod, const QString &qtde, const QString &obs = {})
    {
        escrever(f.ed_codprod, cod);
        QTest::keyClick(f.ed_codprod, Qt::Key_Return);
        escrever(f.ed_qtde, qtde);
        escrever(f.ed_obs, obs);
        QTest::mouseClick(f.bt_prod_incluir, Qt::LeftButton);
    }
    static void servico(TPreVendaForm &f, const QString &cod, const QString &qtde)
    {
        escrever(f.ed_codserv, cod);
        QTest::keyClick(f.ed_codserv, Qt::Key_Return);
        escrever(f.ed_qtdeserv, qtde);
        QTest::mouseClick(f.bt_serv_incluir, Qt::LeftButton);
    }
    // Reads the header row held by the form's dataset, so totals can be checked before anything is
    // saved.
    static double h(const char *campo) { return DM->PreVendaQuery->asFloat(campo); }
};

TEST_F(PreVenda, StockCheckOnLinesAndBarcode)
{
    auto f = abrir();
    // Until a pre-sale is started there is nothing to edit or save, so the entry field and the
    // save button are disabled.
    EXPECT_FALSE(f->ed_codprod->isEnabled());
    EXPECT_FALSE(f->sBitBtn2->isEnabled());
    // F5 starts a pre-sale, as the click on sBitBtn1 does in the other tests.
    QTest::keyClick(f.get(), Qt::Key_F5);
    ASSERT_TRUE(f->editando());
    EXPECT_EQ(DM->PreVendaQuery->asString("HORA"), "09:30");
    EXPECT_EQ(DM->PreVendaQuery->asString("FORMAPAGTO"), "DINHEIRO");
    db::Dataset *l = DM->IPreVendaQuery;

    produto(*f, "10", "3");
    ASSERT_EQ(l->recordCount(), 1);
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    produto(*f, "10", "3"); // same observation: 6 > 5
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "ATENÇÃO");
    EXPECT_EQ(amb.mensagens.last().text, "PILHA AA\nQuantidade a retirar é maior que a quantidade em estoque.\n"
                                         "Quantidade desse produto em estoque = 5");
    // The refused 3 are not added in part: the line keeps its earlier quantity, while the code
    // field is emptied for the next entry.
    EXPECT_DOUBLE_EQ(l->asFloat("QTDE"), 3);
    EXPECT_EQ(f->ed_codprod->text(), "");
    produto(*f, "10", "6", "OUTRA"); // a new line of 6
    EXPECT_EQ(amb.mensagens.shown.size(), 2);
    EXPECT_EQ(l->recordCount(), 1);
    // A different observation makes a line of its own instead of adding to the first, so there are
    // now lines of 3 and 1.
    produto(*f, "10", "1", "OUTRA");
    EXPECT_EQ(l->recordCount(), 2);

    // the barcode adds to the code's first line, whatever its observation, within the stock
    l->last();
    // The text is quantity*barcode. The cursor was just moved to the last line, so the 3 + 1 = 4
    // found on the first line shows that the line is picked by its code and not by the cursor.
    escrever(f->ed_codbarras, "1*7891");
    QTest::keyClick(f->ed_codbarras, Qt::Key_Return);
    EXPECT_EQ(l->recordCount(), 2);
    l->first();
    EXPECT_DOUBLE_EQ(l->asFloat("QTDE"), 4);
    // 4 + 2 = 6 is over the 5 in stock, so this entry is refused. The barcode path shows its
    // message under the application name, not under "ATENÇÃO".
    escrever(f->ed_codbarras, "2*7891");
    QTest::keyClick(f->ed_codbarras, Qt::Key_Return);
    EXPECT_EQ(amb.mensagens.last().title, QApplication::applicationName());
    EXPECT_TRUE(amb.mensagens.last().text.endsWith("= 5"));
    // The lines hold 4 and 1 units after the refusal: 5 x 20.00 = 100.00.
    EXPECT_DOUBLE_EQ(h("TOTALPRODUTOS"), 100);
}

TEST_F(PreVenda, TotalsDiscountSurchargeAndServiceRemoval)
{
    auto f = abrir();
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    produto(*f, "11", "1");
    servico(*f, "7", "3");
    EXPECT_DOUBLE_EQ(h("TOTALSERV"), 120);
    // The answer is set before the click because the question is asked while the click is being
    // handled.
    amb.mensagens.answerText("1");
    QTest::mouseClick(f->bt_serv_ret, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().title, "Retirar serviço");
    EXPECT_EQ(amb.mensagens.last().text, "Digite a qtde a retirar do pedido: ");
    // Taking 1 from 3 leaves 2, and the line total is worked out again as 2 x 40.00 = 80.00.
    EXPECT_DOUBLE_EQ(DM->IPrevenda2Query->asFloat("QTDE"), 2);
    EXPECT_DOUBLE_EQ(DM->IPrevenda2Query->asFloat("VALORTOTAL"), 80);
    EXPECT_DOUBLE_EQ(h("TOTALSERV"), 80);
    // The quantity is read with a decimal comma: 2 - 1.25 = 0.75, and 0.75 x 40.00 = 30.00.
    amb.mensagens.answerText("1,25");
    QTest::mouseClick(f->bt_serv_ret, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(h("TOTALSERV"), 30);
    // 1 is more than the 0.75 left, so the line goes away instead of staying with a negative
    // quantity.
    amb.mensagens.answerText("1");
    QTest::mouseClick(f->bt_serv_ret, Qt::LeftButton);
    EXPECT_EQ(DM->IPrevenda2Query->recordCount(), 0);
    // 1.25 x 40.00 = 50.00, which with the product's 100.00 makes the subtotal of 150.00 used by
    // the steps below.
    servico(*f, "7", "1,25");
    EXPECT_DOUBLE_EQ(h("TOTALSUB"), 150);

    // Typing the percentage fills in the amount: 10 % of 150.00 is 15.00, leaving 135.00.
    escrever(f->ed_totaldescp, "10");
    EXPECT_DOUBLE_EQ(h("TOTALDESC"), 15);
    EXPECT_DOUBLE_EQ(h("TOTAL"), 135);
    // Here the amount is typed and the percentage follows. It is taken on the subtotal, 15 / 150 =
    // 10 %, not on the discounted 135.00, and the total is 150 - 15 + 15 = 150.00.
    escrever(f->ed_totalacre, "15");
    EXPECT_DOUBLE_EQ(h("TOTALACREP"), 10);
    EXPECT_DOUBLE_EQ(h("TOTAL"), 150);
    // A surcharge above 100 % is cut to 100, so its amount equals the whole subtotal of 150.00.
    escrever(f->ed_totalacrep, "200");
    EXPECT_DOUBLE_EQ(h("TOTALACREP"), 100);
    EXPECT_DOUBLE_EQ(h("TOTALACRE"), 150);
}

TEST_F(PreVenda, SaveNumbersLocksAndCloseWaitsForCancel)
{
    auto f = abrir();
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    // Nothing has been entered, so the total is zero; the save is refused and the form stays in
    // edit mode.
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "O total da pré-venda não pode ser R$ 0,00 ZERO. Verifique!");
    EXPECT_TRUE(f->editando());

    f->close();
    EXPECT_EQ(amb.mensagens.last().text, "A pré-venda está em andamento. Cancele para poder fechar a janela.");
    EXPECT_TRUE(f->isVisible());

    servico(*f, "7", "1"); // services only
    escrever(f->ed_ficha, "A-17 azul");
    // Answering No has to leave the table empty and the pre-sale open, so that the same entry can
    // be saved next.
    amb.mensagens.answer(QMessageBox::No);
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Confirma o cadastro da pré-venda?");
    EXPECT_EQ(amb.scalar("select count(*) from PREVENDA").toInt(), 0);
    // The handler is called directly for its result, which tells whether the save went through.
    ASSERT_TRUE(f->sBitBtn2Click());
    EXPECT_FALSE(f->editando());
    EXPECT_TRUE(f->sBitBtn1->isEnabled());
    EXPECT_FALSE(f->sBitBtn2->isEnabled());
    EXPECT_FALSE(f->ed_codserv->isEnabled());
    // The refused save and the declined one used up no number, so the first stored pre-sale gets
    // 000001.
    EXPECT_EQ(f->ed_codigo->text(), "000001");
    EXPECT_EQ(amb.scalar("select FICHA from PREVENDA where CODIGO = '000001'").toString(), "A-17 azul");
    EXPECT_EQ(amb.scalar("select count(*) from IPREVENDA2 where NPREVENDA = '000001' and EMPRESA = 1").toInt(), 1);

    // cancelled: its lines are gone even after another screen commits
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    produto(*f, "11", "1");
    // A commit makes what was already written permanent, so a rollback could no longer remove the
    // lines. Cancelling has to delete them itself.
    DM->Transaction->commitRetaining();
    QTest::mouseClick(f->sBitBtn3, Qt::LeftButton);
    EXPECT_FALSE(f->editando());
    EXPECT_EQ(amb.scalar("select count(*) from IPREVENDA").toInt(), 0);
    // The pre-sale saved earlier stays; cancelling affects just the one in progress.
    EXPECT_EQ(amb.scalar("select count(*) from PREVENDA").toInt(), 1);
    f->close();
    EXPECT_FALSE(f->isVisible());
}

TEST_F(PreVenda, TwoWorkstationsSavingAtOnceGetTwoNumbers)
{
    auto f = abrir();
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    produto(*f, "11", "1");
    amb.mensagens.answer(QMessageBox::Yes);

    // the other workstation takes the first number and saves a moment later
    QSemaphore tomou;
    // Written by the thread before it releases the semaphore and read here after the thread has
    // ended, so it needs no lock.
    QString outro;
    // it commits once this workstation's save has met its hold on the number
    EsperaConflito conflito;
    bool esperou = false;
    // The other workstation works on its own connection in its own thread, because this thread is
    // busy inside the save while the two transactions clash.
    std::unique_ptr<QThread> estacao(QThread::create([&] {
        auto d = amb.outraEstacao();
        db::Transaction *tr = d->defaultTransaction();
        // The number is taken inside a transaction that stays open until after the wait, so this
        // workstation cannot yet see it as stored.
        outro = proximonumero(tr, Numeracao("PREVENDA", "CODIGO"), 1);
        db::Query::exec(tr, "insert into PREVENDA (IDPREVENDA, CODIGO, EMPRESA, TOTAL) values "
                            "(gen_id(GEN_PREVENDA_ID, 1), :c, 1, 10)", {{"c", outro}});
        tomou.release();
        esperou = conflito.esperar();
        tr->commitRetaining();
        d->disconnect();
    }));
    estacao->start();
    // Holds the save back until the other side has its number and its uncommitted row; otherwise
    // this form could take 000001 first.
    tomou.acquire();
    ASSERT_TRUE(f->sBitBtn2Click());
    estacao->wait();
    // Shows that the two saves did overlap. Without it, the numbers 000001 and 000002 could also
    // come from one save simply following the other.
    EXPECT_TRUE(esperou);
    EXPECT_EQ(outro, "000001");
    EXPECT_EQ(f->ed_codigo->text(), "000002");
}

TEST_F(PreVenda, PickerSearchesUnderTheCapAndWritesTheSalesOrderCode)
{
    const auto pv = [&](const char *codigo, const char *cli, QDate data) {
        amb.linha("PREVENDA", "IDPREVENDA", {{"CODIGO", codigo}, {"IDCLIENTE", cli}, {"NOMECLIENTE", "FULANO"},
                                             {"DATA", data}, {"TOTAL", 12.5}, {"EMPRESA", 1}});
    };
    // Searching for client "15" is to match 000015 and 000115 but not 000016. The row added below
    // for company 2 also has client 000015 and must stay out, hence 2 rows.
    pv("000001", "000015", QDate(2025, 1, 9));
    pv("000002", "000115", QDate(2025, 1, 10));
    pv("000003", "000016", QDate(2025, 1, 10));
    amb.linha("PREVENDA", "IDPREVENDA", {{"CODIGO", "000004"}, {"IDCLIENTE", "000015"}, {"EMPRESA", 2}});
    // OK writes the chosen code into the form behind the global VendasForm, so that form has to
    // exist before the picker is used.
    TVendasForm vendas;
    VendasForm = &vendas;

    TBuscaPrevendaForm b;
    b.show();
    QApplication::processEvents();
    EXPECT_EQ(b.windowTitle(), "Localizar Pré Venda");
    QTest::mouseClick(b.bt_ok, Qt::LeftButton); // nothing listed: stays open
    EXPECT_TRUE(b.isVisible());

    b.cb_pesquisa->setCurrentIndex(1); // "Cód. Cliente"
    QTest::keyClicks(b.ed_pesquisa, "15");
    QTest::keyClick(b.ed_pesquisa, Qt::Key_Return);
    ASSERT_EQ(b.BuscaQuery->recordCount(), 2);
    EXPECT_EQ(b.grid->model()->index(0, 6).data().toString(), "12,50");

    // Company 1 has three pre-sales, one over the cap of 2, so a search without criteria is
    // refused and lists nothing.
    amb.config({{"LIMITEREG", 2}});
    b.cb_pesquisa->setCurrentIndex(0);
    b.ed_pesquisa->clear();
    QTest::mouseClick(b.bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Sua busca retornou mais de 2 registros.\nRedefina a busca e tente novamente.");
    EXPECT_FALSE(b.BuscaQuery->active() && b.BuscaQuery->recordCount() > 0);
    // The date leaves 000002 and 000003: exactly as many rows as the cap, which is still accepted.
    b.ed_data->setText("10/01/2025");
    QTest::mouseClick(b.bt_pesquisar, Qt::LeftButton);
    ASSERT_EQ(b.BuscaQuery->recordCount(), 2);
    b.BuscaQuery->last();
    QTest::mouseClick(b.bt_ok, Qt::LeftButton);
    EXPECT_EQ(vendas.sEdit2->text(), "000003");
    EXPECT_FALSE(b.isVisible());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed style keeps the widgets independent of the desktop's theme.
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
