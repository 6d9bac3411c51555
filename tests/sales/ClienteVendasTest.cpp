// The customer's credit information, purchase history and the flex list.
#include <gtest/gtest.h>

#include <QTest>

#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "FrmVendasFlex.h"
#include "HistComprasCli.h"
#include "VendasCliInfo.h"
#include "Widgets.h"
#include "ui/DBControls.h"

namespace {

// Checks three sales screens against rows written straight into the database: a customer's credit
// figures, the purchase history and the list of flex values per seller. The tests work the real
// widgets, compare the formatted texts and look at the rows of the queries behind them. Each test
// has its own environment, so its rows and settings are set up from scratch.
class ClienteVendas : public testing::Test {
protected:
    AmbienteVendas amb; // today is 10/01/2025

    // The paid value is filled in only for "Recebida"; for other situations it is stored as null.
    void receber(const QString &cod, double valor, const QDate &vencto, const QString &situacao = "a Receber",
                 int empresa = 1)
    {
        amb.linha("CONTASREC", "IDCONTAREC",
                  {{"IDCLIENTE", cod}, {"VALOR", valor}, {"VALORPAG", situacao == "Recebida" ? valor : QVariant()},
                   {"DATAVENCTO", vencto}, {"SITUACAO", situacao}, {"EMPRESA", empresa}});
    }
    std::unique_ptr<TVendasCliInfoForm> info(const QString &cod)
    {
        auto f = std::make_unique<TVendasCliInfoForm>();
        // The code goes in before the form is shown, and pending events run before it is returned,
        // so its fields are read only once it has had the chance to fill them.
        f->codcli = cod;
        f->show();
        QApplication::processEvents();
        return f;
    }
};

TEST_F(ClienteVendas, CreditInformationOfOneCustomer)
{
    amb.cliente("000001", "COM LIMITE", {{"LIMITECRED", 1000.0}});
    amb.cliente("000002", "SEM LIMITE", {{"LIMITECRED", 0.0}});
    // Has no credit limit at all, unlike the customer above, whose limit is zero; both are
    // expected to read "R$ 0,00".
    amb.cliente("000003", "EM DIA");
    receber("000001", 100.0, QDate(2024, 12, 31));          // 10 days overdue
    receber("000001", 50.0, QDate(2025, 1, 5));             // 5 days overdue
    receber("000001", 30.0, QDate(2025, 1, 10));            // due today: not overdue
    receber("000001", 200.0, QDate(2024, 11, 1), "Recebida");
    receber("000001", 999.0, QDate(2024, 11, 1), "a Receber", 2); // another company
    // Debt over a zero limit: the balance is expected to stop at "R$ 0,00" and not show -400.
    receber("000002", 400.0, QDate(2025, 2, 1));
    receber("000003", 80.0, QDate(2024, 10, 1), "Recebida");

    struct Caso {
        const char *cod, *limite, *apagar, *saldo, *vencido, *qtde, *vencto, *dias, *pagos;
    };
    // For 000001 the open bills are 100 + 50 + 30 = 180, which leaves 1000 - 180 = 820. The
    // overdue ones are 100 + 50 = 150, two bills, and the days count from the oldest, 31/12/2024.
    const Caso casos[] = {
        {"000001", "R$ 1.000,00", "R$ 180,00", "R$ 820,00", "R$ 150,00", "2", "31/12/2024", "10 dias", "R$ 200,00"},
        {"000002", "R$ 0,00", "R$ 400,00", "R$ 0,00", "R$ 0,00", "0", "", "", "R$ 0,00"},
        {"000003", "R$ 0,00", "R$ 0,00", "R$ 0,00", "R$ 0,00", "0", "", "", "R$ 80,00"},
    };
    for (const Caso &c : casos) {
        // Names the customer in the message of a failed comparison.
        SCOPED_TRACE(c.cod);
        auto f = info(c.cod);
        EXPECT_EQ(f->ed_limite->text(), c.limite);
        EXPECT_EQ(f->ed_apagar->text(), c.apagar);
        EXPECT_EQ(f->ed_saldo->text(), c.saldo);
        EXPECT_EQ(f->ed_vencido->text(), c.vencido);
        EXPECT_EQ(f->ed_qtde->text(), c.qtde);
        // With nothing overdue, the date and the days are blank, not "0 dias".
        EXPECT_EQ(f->ed_vencto->text(), c.vencto);
        EXPECT_EQ(f->ed_dias->text(), c.dias);
        EXPECT_EQ(f->ed_pagos->text(), c.pagos);
        EXPECT_TRUE(f->ed_limite->isReadOnly());
    }
}

TEST_F(ClienteVendas, PurchaseHistoryNewestLinesFirstNarrowedByText)
{
    amb.cliente("000015", "FULANO");
    struct Pedido {
        const char *nvenda;
        QDate data;
        const char *nprod, *descricao;
    };
    // Numbers rise with the dates, so newest first is the reverse of this list. The two cables
    // differ in letter case, and one belongs to the oldest order.
    const Pedido pedidos[] = {{"000001", QDate(2024, 1, 5), "000100", "Cabo USB"},
                              {"000002", QDate(2024, 6, 1), "000200", "MOUSE"},
                              {"000003", QDate(2024, 9, 9), "000300", "TECLADO"},
                              {"000004", QDate(2024, 12, 1), "000400", "CABO HDMI"},
                              {"000005", QDate(2025, 1, 2), "000500", "MONITOR"}};
    for (const Pedido &p : pedidos) {
        amb.linha("VENDAS", "IDVENDA",
                  {{"NVENDA", p.nvenda}, {"DATAVENDA", p.data}, {"IDCLIENTE", "000015"}, {"NOMECLI", "FULANO"},
                   {"FORMAPAGTO", "DINHEIRO"}, {"STATUS", "Faturado"}, {"EMPRESA", 1}});
        amb.linha("IVENDAS", "IDIVENDA",
                  {{"NVENDA", p.nvenda}, {"NPROD", p.nprod}, {"DESCRICAO", p.descricao}, {"QTDE", 1.0},
                   {"VALORPROD", 12.345}, {"VALORTOTAL", 12.35}, {"EMPRESA", 1}});
    }
    // another customer's order
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000006"}, {"DATAVENDA", QDate(2025, 1, 9)}, {"IDCLIENTE", "000016"},
                                    {"EMPRESA", 1}});
    // Its description would match the search for "cabo", so the line would turn up if the customer
    // were not filtered.
    amb.linha("IVENDAS", "IDIVENDA", {{"NVENDA", "000006"}, {"NPROD", "000100"}, {"DESCRICAO", "CABO"}, {"EMPRESA", 1}});
    // Replaces the 2 decimals set by the environment, before the form is created; the price 12,345
    // needs all three.
    amb.config({{"CASASDEC_PROD", 3}});

    THistComprasCliForm f;
    f.sLabel1->setText("000015");
    f.sLabel2->setText("FULANO");
    // Limits the first listing to 3 of the customer's 5 lines.
    f.sSpinEdit1->setValue(3);
    f.show();
    QApplication::processEvents();
    // Reads the rows in query order, so each comparison checks the sorting as well as the
    // selection.
    const auto pedidosListados = [&] {
        QStringList l;
        for (int r = 0; r < f.HistQuery->recordCount(); ++r)
            l << f.HistQuery->valueAt(r, "NVENDA").toString();
        return l;
    };
    EXPECT_EQ(pedidosListados(), QStringList({"000005", "000004", "000003"}));
    EXPECT_EQ(f.grid->model()->index(0, 6).data().toString(), "R$ 12,345");

    QTest::keyClicks(f.sEdit1, "cabo");
    QTest::keyClick(f.sEdit1, Qt::Key_Return);
    // Order 000001 was not among the three listed at first, so the search has to go back to the
    // database and not just narrow the rows on screen.
    EXPECT_EQ(pedidosListados(), QStringList({"000004", "000001"}));

    f.sComboBox1->setCurrentIndex(0); // "por Nº do Pedido"
    // The number is typed without its leading zeros and must still find "000002".
    f.sEdit1->setText("2");
    QTest::mouseClick(f.sBitBtn1, Qt::LeftButton);
    EXPECT_EQ(pedidosListados(), QStringList({"000002"}));
}

TEST_F(ClienteVendas, FlexTotalsCountActiveRowsOnlyAndExcluirAsksFirst)
{
    amb.linha("FUNCIONARIOS", "IDFUNCIONARIO", {{"NOME", "ANA"}, {"VENDEDOR", "Sim"}, {"EMPRESA", 1}});
    amb.linha("FUNCIONARIOS", "IDFUNCIONARIO", {{"NOME", "BETO"}, {"VENDEDOR", "Sim"}, {"EMPRESA", 1}});
    // The keys come from a generator, so they are looked up by name.
    const qint64 ana = amb.scalar("select IDFUNCIONARIO from FUNCIONARIOS where NOME = 'ANA'").toLongLong();
    const qint64 beto = amb.scalar("select IDFUNCIONARIO from FUNCIONARIOS where NOME = 'BETO'").toLongLong();
    // The flex rows carry no date of their own here; the period filter and the date shown are
    // expected to follow the order's date.
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000001"}, {"DATAVENDA", QDate(2024, 12, 1)}, {"EMPRESA", 1}});
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000002"}, {"DATAVENDA", QDate(2025, 1, 5)}, {"EMPRESA", 1}});
    // A row is worth VALORFLEX × QTDE, and a negative value takes from the seller's balance.
    const auto flex = [&](const char *nvenda, qint64 vendedor, double valorflex, double qtde, int excluido) {
        amb.linha("IVENDASFLEX", "IDIVENDASFLEX",
                  {{"NVENDA", nvenda}, {"NPROD", "000010"}, {"DESCRICAO", "CANETA"}, {"QTDE", qtde},
                   {"VALORFLEX", valorflex}, {"IDVENDEDOR", vendedor}, {"EXCLUIDO", excluido}, {"EMPRESA", 1}});
    };
    flex("000001", ana, 2.0, 3, 0);  // 6
    flex("000002", ana, -1.0, 2, 0); // -2
    flex("000002", ana, 5.0, 10, 1); // reversed with its order
    flex("000002", beto, 1.5, 2, 0); // 3

    TFrameVendasFlex f;
    f.resize(1200, 600);
    f.show();
    QApplication::processEvents();
    // A blank entry for no seller, plus ANA and BETO.
    ASSERT_EQ(f.cb_vendedor->count(), 3);
    EXPECT_EQ(f.cb_vendedor->itemText(0), "");
    EXPECT_FALSE(f.bt_incluir->isEnabled());

    QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(DM->IVendasFlexQuery->recordCount(), 3);
    // 6 - 2 + 3 = 7; the reversed row, worth 50, is in neither the count nor the sum.
    EXPECT_EQ(f.ed_totalperiodo->text(), "R$ 7,00");
    // Stays at zero while no seller is chosen.
    EXPECT_EQ(f.ed_flexatual->text(), "R$ 0,00");

    f.cb_vendedor->setCurrentIndex(f.cb_vendedor->findText("ANA"));
    // January leaves only ANA's row of order 000002, worth -1 × 2 = -2.
    f.ed_data1->setText("01/01/2025");
    f.ed_data2->setText("31/01/2025");
    QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(DM->IVendasFlexQuery->recordCount(), 1);
    EXPECT_EQ(DM->IVendasFlexQuery->asString("VENDEDOR"), "ANA");
    EXPECT_EQ(DM->IVendasFlexQuery->value("DATACAD").toDate(), QDate(2025, 1, 5));
    EXPECT_EQ(f.ed_totalperiodo->text(), "-R$ 2,00");
    // The current balance ignores the period: 6 - 2 = 4.
    EXPECT_EQ(f.ed_flexatual->text(), "R$ 4,00");

    // The answer is queued before the click, because the question comes up while the click is
    // handled.
    amb.mensagens.answer(QMessageBox::No);
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?");
    // After "No" all four rows remain, counting the reversed one that the list hides.
    EXPECT_EQ(amb.scalar("select count(*) from IVENDASFLEX").toInt(), 4);
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    // After "Yes" the row is really gone from the table, not just marked as EXCLUIDO.
    EXPECT_EQ(amb.scalar("select count(*) from IVENDASFLEX").toInt(), 3);
    EXPECT_EQ(DM->IVendasFlexQuery->recordCount(), 0);
    // Without the -2, ANA's balance goes back to 6, although the list for January is now empty.
    EXPECT_EQ(f.ed_flexatual->text(), "R$ 6,00");
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget is created, so it comes ahead of the
    // tests.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
