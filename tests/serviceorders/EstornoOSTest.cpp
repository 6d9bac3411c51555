// Deleting and reversing service orders from the list on a real database: the order billed
// through the billing screen, then reversed (billing, slips, cash, store credit and stock-out
// gone, the lines to be taken out again) or deleted with everything on it; a slip the bank
// has refuses both; a failure half-way leaves the database as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <QPushButton>

#include "AmbienteOS.h"
#include "DialogoModal.h"
#include "FaturarOS.h"
#include "FrmOS.h"
#include "IniFile.h"
#include "TelasOS.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

// GoogleTest finds PrintTo through the argument's own namespace, so the overload has to sit where
// QString is declared, also when Qt is built inside a namespace. With it a failed comparison shows
// readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Each test starts with two identical open orders, id and outra, and the order list in frame. A
// test usually bills an order with faturar, picks it with selecionar, triggers the list's reversal
// or deletion command and compares the text from estado with an expected state. The commands take
// no order as argument: they act on the current row of DM_OS->OSQuery, so selecting comes first.
// The second order shows whether a command reaches beyond its own.
class EstornoOS : public testing::Test {
protected:
    AmbienteOS amb;
    std::unique_ptr<TFrameOS> frame;
    qint64 id = 0, outra = 0;

    void SetUp() override
    {
        registrarOSTelas();
        amb.config({{"OS_SITUACAO_CONC", "Concluída"}, {"OS_SITUACAO_CAD", "Aberta"}});
        for (const char *s : {"Aberta", "Concluída"})
            amb.exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), :s, 1)", {{"s", s}});
        // Both situations are set before the frame is built, because selecionar has to find an
        // order while it is Aberta and again once billing has made it Concluída.
        IniFile ini(appDir() + "/situacoes.ini");
        ini.writeString("listaos", "Aberta", "Sim");
        ini.writeString("listaos", "Concluída", "Sim");
        // NOSSONUM holds the last number used: starting from 41, the first slip billed gets 42 and
        // the second 43. The tests rely on both figures.
        amb.exec("insert into CONTAS (IDCONTA, NOME, EMPRESA, NOSSONUM) values (5, 'BANCO', 1, 41)");
        especie("BOLETO", "Boleto (a Prazo)", 5);
        especie("CHEQUE", "Cheque (a Prazo)");
        especie("CREDIARIO", "Crediário (a Prazo)");
        // Stock starts at 10 and each billed order takes out 2, so it reads 8 with one order
        // billed and 6 with two.
        amb.exec("insert into PRODUTOS (IDPRODUTO, NPROD, DESCRICAO, SITUACAO, CONTROLAESTOQUE, QTDEDISP, EMPRESA) "
                 "values (gen_id(GEN_PRODUTOS_ID, 1), '000010', 'FILTRO', 'Ativo', 'Sim', 10, 1)");
        id = ordem("000045");
        outra = ordem("000046");
        // The frame comes last, after the screens, settings and orders it works with. It is held
        // by pointer so that a test can replace it after changing rights.
        frame = std::make_unique<TFrameOS>();
        frame->resize(1300, 700);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The frame goes first, while the screens are still registered. The registry is static and
        // outlives the fixture, so it is emptied here to let the next SetUp register into a clean
        // one.
        frame.reset();
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }
    void especie(const QString &nome, const QString &tipo2, const QVariant &conta = {})
    {
        amb.exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA, TIPO2, CONTA) values "
                 "(gen_id(GEN_GRUPOFIN_ID, 1), :d, 'ES', 1, :t, :c)",
                 {{"d", nome}, {"t", tipo2}, {"c", conta}});
    }
    // An order of 300.00 with two filters (50.00), a service, hours, an image record and history.
    qint64 ordem(const QString &nordem)
    {
        const qint64 o = amb.ordem(nordem, 1, "Aberta");
        const QVariantMap p{{"id", o}};
        // The total of 300 is 2 × 25 in parts plus 250 for the service. VLSALDO starts at 0, the
        // value a reversal must bring back after billing has raised it to 300.
        amb.exec("update ORDEMSERVICO set VLTOTAL = 300, VLSALDO = 0, VLPECAS = 50, IDCLIENTE = '000007', "
                 "NOMECLIENTE = 'OFICINA MECANICA LTDA' where IDORDEM = :id", p);
        amb.exec("insert into OSPROD (IDOSPROD, IDORDEM, EMPRESA, NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL) values "
                 "(gen_id(GEN_OSPROD_ID, 1), :id, 1, '000010', 'FILTRO', 2, 25, 50)", p);
        amb.exec("insert into OSSERV (IDOSSERV, IDORDEM, EMPRESA, NSERVICO, DESCRICAO, QTDE, VALOR, VALORTOTAL) values "
                 "(gen_id(GEN_OSSERV_ID, 1), :id, 1, '000001', 'REVISAO', 1, 250, 250)", p);
        amb.exec("insert into OSSERVTERC (IDOSSERVTERC, IDORDEM, EMPRESA, DESCRICAO) values "
                 "(gen_id(GEN_OSSERVTERC_ID, 1), :id, 1, 'PINTURA')", p);
        amb.exec("insert into OSHORAS (IDOSHORAS, IDORDEM, EMPRESA, HORAINI) values (gen_id(GEN_OSHORAS_ID, 1), :id, 1, "
                 "'08:00')", p);
        amb.exec("insert into OSIMAGENS (IDOSIMAGENS, IDORDEM, EMPRESA, DESCRICAO) values "
                 "(gen_id(GEN_OSIMAGENS_ID, 1), :id, 1, 'FOTO')", p);
        // This is the first history row. Billing adds one and a reversal adds another, which gives
        // the OSHIST counts 1, 2 and 3 in the expected states.
        amb.exec("insert into OSHIST (IDOSHIST, IDORDEM, EMPRESA, SITUACAO) values (gen_id(GEN_OSHIST_ID, 1), :id, 1, "
                 "'Aberta')", p);
        return o;
    }
    // Searches again before locating, so the row reflects what earlier steps changed in the
    // database. The ASSERTs end this helper alone; the calling test continues after a failure.
    void selecionar(qint64 o)
    {
        ASSERT_TRUE(frame->pesquisar());
        ASSERT_TRUE(DM_OS->OSQuery->locate("IDORDEM", o));
    }
    // Bills the order through the billing screen: cheque, slip and store credit, concluded.
    void faturar(qint64 o)
    {
        // The billing form is given no order, so the row selected here is what decides which one
        // gets billed.
        selecionar(o);
        TFaturarOSForm f;
        // The form is never shown on screen, so its show handler is called directly before the
        // payment rows are added.
        f.FormShow();
        db::Dataset *fat = DM_OS->FatOSQuery;
        // Three instalments of 100 cover the order's total of 300. CHEQUE comes first and so
        // becomes parcel 01/03, document 000045/01 for the first order.
        for (const char *forma : {"CHEQUE", "BOLETO", "CREDIARIO"}) {
            fat->append();
            fat->setValue("FORMAPAGTO", forma);
            fat->setValue("VENCTO", QDate(2027, 1, 10));
            fat->setValue("VALOR", 100.0);
            fat->post();
        }
        ASSERT_TRUE(f.sBitBtn4Click()); // the conclusion's question answered Yes
    }
    // Rows of each table that hang on the order, and what the reversal keeps or resets.
    QString estado(qint64 o)
    {
        const QVariantMap p{{"id", o}};
        QStringList l;
        // These tables point to the order through IDOS; the order's own tables further down use
        // IDORDEM.
        for (const char *t : {"CONTASREC", "ICONTAS", "CREDIARIO", "FATOS", "PRODMOV", "IPRODMOV"})
            l << QString("%1=%2").arg(t).arg(amb.lerfora(QString("select count(*) from %1 where IDOS = :id").arg(t), p).toInt());
        // A slip has its link to the order through its receivable, hence the join.
        l << "BOLETOS=" + amb.lerfora("select count(*) from CONTASREC_BOLETOS B join CONTASREC R on R.IDCONTAREC = "
                                      "B.IDCONTAREC where R.IDOS = :id", p).toString();
        for (const char *t : {"OSPROD", "OSSERV", "OSSERVTERC", "OSHORAS", "OSIMAGENS", "OSHIST", "ORDEMSERVICO"})
            l << QString("%1=%2").arg(t).arg(amb.lerfora(QString("select count(*) from %1 where IDORDEM = :id").arg(t), p).toInt());
        // With one part line, list() gives just that line's BAIXA. With no lines it gives null,
        // which becomes an empty string and leaves a bare "BAIXA=".
        l << "BAIXA=" + amb.lerfora("select list(BAIXA) from OSPROD where IDORDEM = :id", p).toString();
        // A deleted order has no situation or balance to read, so its text ends after BAIXA.
        if (amb.lerfora("select count(*) from ORDEMSERVICO where IDORDEM = :id", p).toInt() > 0)
            l << amb.lerfora("select SITUACAO from ORDEMSERVICO where IDORDEM = :id", p).toString()
              << QString::number(amb.lerfora("select VLSALDO from ORDEMSERVICO where IDORDEM = :id", p).toDouble());
        return l.join(' ');
    }
    double estoque() { return amb.lerfora("select QTDEDISP from PRODUTOS where NPROD = '000010'").toDouble(); }
};

// Three instalments give three FATOS and three CONTASREC rows, but just one slip and one store
// credit, as each has a single payment form. ICONTAS is 0 because nothing has been received yet.
const QString FATURADA = "CONTASREC=3 ICONTAS=0 CREDIARIO=1 FATOS=3 PRODMOV=1 IPRODMOV=1 BOLETOS=1 OSPROD=1 OSSERV=1 "
                         "OSSERVTERC=1 OSHORAS=1 OSIMAGENS=1 OSHIST=2 ORDEMSERVICO=1 BAIXA=Baixado Concluída 300";
// The order keeps its lines, and BAIXA goes from Baixado to Sim, the state from which a new
// billing takes the stock out again.
const QString ESTORNADA = "CONTASREC=0 ICONTAS=0 CREDIARIO=0 FATOS=0 PRODMOV=0 IPRODMOV=0 BOLETOS=0 OSPROD=1 OSSERV=1 "
                          "OSSERVTERC=1 OSHORAS=1 OSIMAGENS=1 OSHIST=3 ORDEMSERVICO=1 BAIXA=Sim Aberta 0";
const QString EXCLUIDA = "CONTASREC=0 ICONTAS=0 CREDIARIO=0 FATOS=0 PRODMOV=0 IPRODMOV=0 BOLETOS=0 OSPROD=0 OSSERV=0 "
                         "OSSERVTERC=0 OSHORAS=0 OSIMAGENS=0 OSHIST=0 ORDEMSERVICO=0 BAIXA=";

} // namespace

TEST_F(EstornoOS, ReversalTakesBackTheBillingAndTheStockOutWholeAndTheOrderBillsAgain)
{
    faturar(id);
    faturar(outra);
    ASSERT_EQ(estado(id), FATURADA);
    // Two orders of two filters each: 10 - 2 - 2 = 6.
    ASSERT_DOUBLE_EQ(estoque(), 6);

    // a failure half-way leaves the database as it was
    amb.exec("create exception E_TESTE 'falha injetada'");
    // The trigger makes any update of ORDEMSERVICO fail, so the reversal breaks when it resets the
    // order itself.
    amb.exec("create trigger T_FALHA for ORDEMSERVICO before update as begin exception E_TESTE; end");
    selecionar(id);
    amb.mensagens.shown.clear();
    frame->ac_estornar->trigger();
    // The first message is the question, accepted by default; the second is the error raised by
    // the trigger.
    ASSERT_EQ(amb.mensagens.shown.size(), 2);
    EXPECT_EQ(amb.mensagens.shown[0].title, "Excluir");
    EXPECT_EQ(amb.mensagens.shown[0].text,
              "Confirma o estorna da OS?\nNúmero: 000045\n\nCom isso os produtos voltarão para o estoque e o faturamento "
              "será excluído.\nA situação da OS voltará para: Aberta");
    EXPECT_TRUE(amb.mensagens.last().text.contains("falha injetada")) << amb.mensagens.last().text.toStdString();
    // Committing makes permanent anything the failed reversal left pending in the transaction, so
    // the checks that follow would expose a half-done reversal.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(estado(id), FATURADA);
    EXPECT_DOUBLE_EQ(estoque(), 6);
    EXPECT_EQ(DM_OS->OSQuery->asString("SITUACAO"), "Concluída");
    // Must go before the next attempts, which need to update ORDEMSERVICO.
    amb.exec("drop trigger T_FALHA");

    // No changes nothing
    amb.mensagens.answer(QMessageBox::No);
    frame->ac_estornar->trigger();
    EXPECT_EQ(estado(id), FATURADA);

    amb.mensagens.shown.clear();
    frame->ac_estornar->trigger();
    EXPECT_EQ(amb.mensagens.shown.size(), 1) << "only the question";
    EXPECT_EQ(estado(id), ESTORNADA);
    EXPECT_EQ(estado(outra), FATURADA) << "another order keeps its billing";
    // Just this order's 2 filters return: 6 + 2 = 8.
    EXPECT_DOUBLE_EQ(estoque(), 8);
    // Two slips moved the counter from 41 to 43, and the number of a removed slip isn't given
    // back.
    EXPECT_EQ(amb.lerfora("select NOSSONUM from CONTAS where IDCONTA = 5").toLongLong(), 43) << "the counter stays";
    // The highest IDOSHIST is the newest row. A null in any of the four columns would turn the
    // whole concatenation null, so one comparison proves that all are filled.
    EXPECT_EQ(amb.lerfora("select first 1 SITUACAO || ' ' || DATA || ' ' || HORA || ' ' || USUARIO from OSHIST "
                          "where IDORDEM = :id order by IDOSHIST desc", {{"id", id}})
                  .toString(),
              "Aberta 2026-12-16 14:05 ADMIN");
    EXPECT_EQ(DM_OS->OSQuery->asString("SITUACAO"), "Aberta") << "the row shows its new situation at once";
    EXPECT_EQ(amb.lerfora("select DATACONCLUSAO from ORDEMSERVICO where IDORDEM = :id", {{"id", id}}).toDate(),
              QDate(2026, 12, 16)) << "other columns stay";

    // billing it again takes the products out again
    faturar(id);
    EXPECT_DOUBLE_EQ(estoque(), 6);
    EXPECT_EQ(amb.lerfora("select BAIXA from OSPROD where IDORDEM = :id", {{"id", id}}).toString(), "Baixado");

    // reversing an order without billing resets it and adds a history row
    selecionar(id);
    frame->ac_estornar->trigger();
    frame->ac_estornar->trigger();
    // One row at creation, then billing, reversal, second billing and two reversals: 1 + 5 = 6.
    EXPECT_EQ(amb.lerfora("select count(*) from OSHIST where IDORDEM = :id", {{"id", id}}).toInt(), 6);
}

TEST_F(EstornoOS, ASlipTheBankHasRefusesReversalAndDeletionAndNeitherNeedsMoreThanTheirRight)
{
    faturar(id);
    // The slip is marked as sent directly in the table. The order has just this one, number 42,
    // which both refusals must name.
    amb.exec("update CONTASREC_BOLETOS set SITUACAO2 = 'Remessa'");
    selecionar(id);
    amb.mensagens.shown.clear();
    frame->ac_estornar->trigger();
    EXPECT_EQ(amb.mensagens.last().text,
              "A OS possui boleto já enviado em remessa ou liquidado (nosso número 42).\nO estorno não foi realizado.");
    frame->bt_excluir->click();
    EXPECT_EQ(amb.mensagens.last().text,
              "A OS possui boleto já enviado em remessa ou liquidado (nosso número 42).\nA exclusão não foi realizada.");
    EXPECT_EQ(estado(id), FATURADA);

    // reversing needs the billing right, deleting its own
    const auto reabrir = [&] {
        frame = std::make_unique<TFrameOS>();
        frame->resize(1300, 700);
        frame->show();
        QApplication::processEvents();
    };
    amb.direito("OS_OS_FAT", 2);
    reabrir();
    // Losing OS_OS_FAT disables the reversal but leaves deletion enabled, which shows that the two
    // commands depend on different rights.
    EXPECT_FALSE(frame->ac_estornar->isEnabled());
    EXPECT_TRUE(frame->bt_excluir->isEnabled());
    amb.direito("OS_OS_DEL", 2);
    reabrir();
    EXPECT_FALSE(frame->bt_excluir->isEnabled());
}

TEST_F(EstornoOS, AnInstalmentReceivedFullyOrPartlyRefusesReversalAndDeletion)
{
    // The open case has to stay last: with nothing received, bt_excluir really deletes the order,
    // and a later case would have none to bill.
    const struct {
        const char *caso;
        QStringList sql;
        QString recebida; // empty: nothing received
    } casos[] = {
        {"received",
         {"update CONTASREC set SITUACAO = 'Recebida', VALORPAG = 100, DATAPAG = '2026-12-16' where NDOC = '000045/01'",
          "insert into ICONTAS (IDICONTA, IDCONTA, VALOR, IDOS, IDCONTAREC) select gen_id(GEN_ICONTAS_ID, 1), 5, 100, "
          "IDOS, IDCONTAREC from CONTASREC where NDOC = '000045/01'"},
         "000045/01 parcela 01/03: R$ 100,00 recebido em 16/12/2026"},
        {"partly received",
         {"update CONTASREC set SITUACAO = 'Recebida', VALORPAG = 40, DATAPAG = '2026-12-16' where NDOC = '000045/01'",
          "insert into CONTASREC (IDCONTAREC, NDOC, PARCELA, SITUACAO, VALOR, IDOS, EMPRESA) select "
          "gen_id(GEN_CONTASREC_ID, 1), NDOC, 'XX/XX', 'a Receber', 60, IDOS, EMPRESA from CONTASREC where NDOC = '000045/01'"},
         "000045/01 parcela 01/03: R$ 40,00 recebido em 16/12/2026"},
        {"open", {}, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        faturar(id);
        for (const QString &sql : c.sql)
            amb.exec(sql);
        // Taken after the receipt was entered, because by then the order no longer matches
        // FATURADA: ICONTAS is 1 in the first case and CONTASREC is 4 in the second.
        const QString antes = estado(id);
        selecionar(id);
        amb.mensagens.shown.clear();
        frame->bt_excluir->click();
        frame->ac_estornar->trigger();
        // Just the billing part of the text, a prefix that fits a reversed order as well as a
        // deleted one.
        const QString estornada = "CONTASREC=0 ICONTAS=0 CREDIARIO=0 FATOS=0 PRODMOV=0 IPRODMOV=0 BOLETOS=0";
        if (c.recebida.isEmpty()) {
            EXPECT_TRUE(estado(id).startsWith(estornada)) << estado(id).toStdString();
            continue;
        }
        const QString lista = "A OS possui parcela(s) já recebida(s):\n" + c.recebida
                              + "\n\nEstorne os recebimentos no Contas a Receber antes. ";
        // The order of the messages matters: deletion refuses before asking anything, while
        // reversal asks first and refuses after the Yes.
        EXPECT_EQ(amb.mensagens.texts(), QStringList({lista + "A exclusão não foi realizada.",
                                                      "Confirma o estorna da OS?\nNúmero: 000045\n\nCom isso os produtos "
                                                      "voltarão para o estoque e o faturamento será excluído.\nA situação "
                                                      "da OS voltará para: Aberta",
                                                      lista + "O estorno não foi realizado."}));
        EXPECT_EQ(estado(id), antes);
        // the receipt reversed in the receivables, the order's billing can be taken back
        amb.exec("delete from ICONTAS");
        // The open remainder of 60 goes as well, which leaves the three original instalments for
        // the reset that follows.
        amb.exec("delete from CONTASREC where PARCELA = 'XX/XX'");
        amb.exec("update CONTASREC set SITUACAO = 'a Receber', VALORPAG = null, DATAPAG = null");
        selecionar(id);
        frame->ac_estornar->trigger();
        EXPECT_TRUE(estado(id).startsWith(estornada)) << estado(id).toStdString();
    }
}

TEST_F(EstornoOS, DeletionTakesTheOrderWithEverythingOnItWholeOrNotAtAll)
{
    faturar(id);
    // This payable shares the order's number but is inserted without an IDOS, and it must survive
    // the deletion.
    amb.exec("insert into CONTASPAG (IDCONTAPAG, NDOC, VALOR, EMPRESA) values (gen_id(GEN_CONTASPAG_ID, 1), '000045', "
             "20, 1)");
    amb.exec("create exception E_TESTE 'falha injetada'");
    // The failure comes when the ORDEMSERVICO row itself is deleted. The order's lines and billing
    // must then still be there.
    amb.exec("create trigger T_FALHA for ORDEMSERVICO before delete as begin exception E_TESTE; end");
    selecionar(id);
    amb.mensagens.shown.clear();
    frame->bt_excluir->click();
    ASSERT_EQ(amb.mensagens.shown.size(), 2);
    EXPECT_EQ(amb.mensagens.shown[0].title, "Excluir");
    EXPECT_EQ(amb.mensagens.shown[0].text, "Deseja excluir o registro selecionado?\nNúmero: 000045");
    EXPECT_TRUE(amb.mensagens.last().text.contains("falha injetada"));
    // As with the reversal, the commit would fix any partial deletion in place for the next check
    // to find.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(estado(id), FATURADA);
    amb.exec("drop trigger T_FALHA");

    selecionar(id);
    frame->bt_excluir->click();
    EXPECT_EQ(estado(id), EXCLUIDA);
    // One order was billed here, so stock goes from 8 back to 10.
    EXPECT_DOUBLE_EQ(estoque(), 10);
    EXPECT_EQ(amb.lerfora("select count(*) from CONTASPAG").toInt(), 1) << "the outsourced payables stay";

    // a never billed order goes with its lines, image records and history; the other order stays
    const QString antes = estado(outra);
    const qint64 terceira = ordem("000047");
    selecionar(terceira);
    frame->bt_excluir->click();
    EXPECT_EQ(estado(terceira), EXCLUIDA);
    EXPECT_EQ(estado(outra), antes);
    EXPECT_FALSE(DM_OS->OSQuery->locate("IDORDEM", terceira)) << "the list is searched again";
}

TEST_F(EstornoOS, AnEmptyListDoesNothingAndAnOrderNoLongerListedIsNotFound)
{
    // Changes the situation directly, without billing, so that the order falls under the second
    // item of the situation list.
    amb.exec("update ORDEMSERVICO set SITUACAO = 'Concluída' where IDORDEM = :id", {{"id", id}});
    const auto naolistada = [&](const std::function<void()> &comando) {
        // The order is selected while its situation is checked, and the check is removed before
        // the command runs. The item is checked again on each call because the previous call left
        // it unchecked.
        frame->lb_situacoes->item(1)->setCheckState(Qt::Checked);
        selecionar(id);
        frame->lb_situacoes->item(1)->setCheckState(Qt::Unchecked);
        amb.mensagens.shown.clear();
        comando();
        // The single message shows that the command stopped before asking for confirmation.
        EXPECT_EQ(amb.mensagens.texts(), QStringList({"Registro não localizado!"}));
        EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    };
    naolistada([&] { frame->ac_estornar->trigger(); });
    naolistada([&] { frame->bt_excluir->click(); });

    // Now both items are unchecked and both orders are Concluída, so there is no row to act on.
    // The commands must stay silent, without even the not-found message.
    frame->lb_situacoes->item(0)->setCheckState(Qt::Unchecked);
    amb.exec("update ORDEMSERVICO set SITUACAO = 'Concluída'");
    amb.mensagens.shown.clear();
    frame->ac_estornar->trigger();
    frame->bt_excluir->click();
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    EXPECT_EQ(amb.lerfora("select count(*) from ORDEMSERVICO").toInt(), 2);
}

int main(int argc, char **argv)
{
    // Created ahead of the tests because SetUp builds and shows a widget for each of them.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
