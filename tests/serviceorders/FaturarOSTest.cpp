// Service-order billing on a real database: the plan from a condition, instalments into
// receivables and slips, the conclusion with its stock-out, checks before writing, billing
// as one whole, billed rows kept, and the outsourced services' payables written once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>


#include "AmbienteOS.h"
#include "DialogoModal.h"
#include "ProgramaFilho.h"
#include "Encerramento.h"
#include "FaturarOS.h"
#include "Serie.h"
#include "TelasOS.h"
#include "ui/Aplicacao.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

// GoogleTest finds PrintTo by looking in the namespace of the argument's type, so the overload has
// to sit where QString is declared, which these macros follow when Qt is built inside a namespace.
// Without it a failed comparison would not show the text in readable form.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Each test gets its own fixture: one open order 000045 worth 300 with nothing billed, two payment
// conditions and one product in stock. Several tests count whole tables, so they rely on starting
// without receivables, history or stock movements.
class FaturarOS : public testing::Test {
protected:
    AmbienteOS amb;
    // Database key (IDORDEM) of the order. The tests bind it in their queries, while the document
    // numbers and messages carry the visible number 000045.
    qint64 id = 0;

    void SetUp() override
    {
        registrarOSTelas();
        // With this setting present, a fully billed order leads to the conclusion question. The
        // test about the missing setting clears it first and puts it back halfway through.
        amb.config({{"OS_SITUACAO_CONC", "Concluída"}, {"MULTAVENCTO", 2.0}});
        // NOSSONUM holds the last slip number given out. Starting at 41, three slips take 42, 43
        // and 44 and leave the account at 44, while a billing that is undone must leave it at 41.
        amb.exec("insert into CONTAS (IDCONTA, NOME, EMPRESA, NOSSONUM) values (5, 'BANCO', 1, 41)");
        // BOLETO is tied to account 5, so its instalments can produce slips. DINHEIRO below has no
        // account, and its entries end up in account 1.
        especie("BOLETO", "Boleto (a Prazo)", 5);
        especie("DINHEIRO", "Dinheiro (a Vista)");
        // Three instalments, the first after 30 days and the others 30 days apart. Counted from
        // 16/12/2026 they fall on 15/01, 14/02 and 16/03/2027, and 300 splits into three times
        // 100.
        amb.exec("insert into CODPAGTO (IDCONDPAGTO, CODIGO, DESCRICAO, ESPECIE, QTDEPARC, VENCINICIAL, INTDIAS, "
                 "PENTRADA, DESCAPLICAR, ACRAPLICAR, EMPRESA) values (gen_id(GEN_CODPAGTO_ID, 1), '03', '3X 30/60/90', "
                 "'BOLETO', 3, 30, 30, 0, 0, 0, 1)");
        // A single payment at once with a 5% discount: on 300 the discount is 15, which leaves 285
        // to bill.
        amb.exec("insert into CODPAGTO (IDCONDPAGTO, CODIGO, DESCRICAO, ESPECIE, QTDEPARC, VENCINICIAL, INTDIAS, "
                 "PENTRADA, DESCAPLICAR, ACRAPLICAR, EMPRESA) values (gen_id(GEN_CODPAGTO_ID, 1), '01', 'A VISTA 5%', "
                 "'DINHEIRO', 1, 0, 0, 0, 5, 0, 1)");
        // Ten units on hand. The order line below uses two, so a conclusion must leave eight.
        amb.exec("insert into PRODUTOS (IDPRODUTO, NPROD, DESCRICAO, SITUACAO, CONTROLAESTOQUE, QTDEDISP, EMPRESA) "
                 "values (gen_id(GEN_PRODUTOS_ID, 1), '000010', 'FILTRO', 'Ativo', 'Sim', 10, 1)");
        id = amb.ordem("000045", 1, "Aberta");
        // VLSALDO grows with what has been billed, whatever its name suggests: it starts at 0 here
        // and reaches 300 once the whole order is billed.
        amb.exec("update ORDEMSERVICO set VLTOTAL = 300, VLSALDO = 0, VLPECAS = 50, IDCLIENTE = '000007', "
                 "NOMECLIENTE = 'OFICINA MECANICA LTDA', TECNICO = 'MARIA' where IDORDEM = :id",
                 {{"id", id}});
        // BAIXA is left unset on purpose. In the automatic mode the conclusion takes the line out
        // of stock and sets BAIXA to 'Baixado'; the manual mode needs an explicit 'Sim' or 'Não',
        // which its own test writes.
        amb.exec("insert into OSPROD (IDOSPROD, IDORDEM, EMPRESA, NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL) values "
                 "(gen_id(GEN_OSPROD_ID, 1), :id, 1, '000010', 'FILTRO', 2, 25, 50)",
                 {{"id", id}});
    }
    void TearDown() override
    {
        // The registry is reached through static calls, so its entries outlive the fixture. They
        // are removed here because the next SetUp registers the screens again.
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }
    // Leaving out conta gives a payment kind with no bank account. With the type "Boleto (a
    // Prazo)" that makes a kind which asks for a slip but cannot issue one, and the billing must
    // refuse it.
    void especie(const QString &nome, const QString &tipo2, const QVariant &conta = {})
    {
        amb.exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA, TIPO2, CONTA) values "
                 "(gen_id(GEN_GRUPOFIN_ID, 1), :d, 'ES', 1, :t, :c)",
                 {{"d", nome}, {"t", tipo2}, {"c", conta}});
    }
    // The list's current order, as the list leaves it for the billing screen.
    void posicionar()
    {
        // The form works on this shared query, not on a copy handed to it. Closing and opening it
        // again makes the form see what amb.exec wrote in the meantime, so call this after such
        // changes and before FormShow.
        db::Dataset *os = DM_OS->OSQuery;
        os->close();
        os->setSQL("select * from ORDEMSERVICO where IDORDEM = :id");
        os->setParam("id", id);
        os->open();
    }
    // Runs the handlers by hand in the order a user would cause them: first the payment kind, then
    // the condition code typed under it. Afterwards the discount and the amount to bill are on the
    // form, but the plan has no rows until bt_condpagtoClick is called or the rows are typed.
    void condicao(TFaturarOSForm &f, const QString &especie, const QString &codigo)
    {
        f.sComboBox1->setCurrentText(especie);
        f.sComboBox1Change();
        f.sEdit2->setText(codigo);
        f.sEdit2KeyDown();
    }
    // one row of the plan typed in the grid
    static void parcela(const QString &forma, const QDate &vencto, double valor)
    {
        // The row goes into the same dataset that the form bills from, so sBitBtn4Click sees it as
        // part of the plan. Call this after FormShow, as every test here does, since FormShow is
        // what loads the order's rows into it.
        db::Dataset *fat = DM_OS->FatOSQuery;
        fat->append();
        fat->setValue("FORMAPAGTO", forma);
        fat->setValue("VENCTO", vencto);
        fat->setValue("VALOR", valor);
        fat->post();
    }
    // Reads by row index, so the dataset's current row does not move while the form is still using
    // it. The value is formatted with a dot and two decimals in any locale, for example "BOLETO
    // 15/01/2027 100.00".
    QStringList plano()
    {
        QStringList l;
        db::Dataset *fat = DM_OS->FatOSQuery;
        for (int r = 0; r < fat->recordCount(); ++r)
            l << QString("%1 %2 %3")
                     .arg(fat->valueAt(r, "FORMAPAGTO").toString(), fat->valueAt(r, "VENCTO").toDate().toString("dd/MM/yyyy"))
                     .arg(fat->valueAt(r, "VALOR").toDouble(), 0, 'f', 2);
        return l;
    }
    qint64 contar(const QString &tabela) { return amb.lerfora("select count(*) from " + tabela).toLongLong(); }
};

} // namespace

// Follows one billing from condition to stock. No answer is queued for the conclusion question,
// yet the order ends up concluded, so the default answer of the test messages counts as Yes; tests
// that need a No queue it themselves.
TEST_F(FaturarOS, ThreeSlipInstalmentsBillTheOrderAndTheConclusionTakesItsProductsOutOfStock)
{
    posicionar();
    TFaturarOSForm f;
    f.FormShow();
    // isVisibleTo asks whether the group would show if the form did. The form itself is never
    // shown here, so isVisible would be false in any case and prove nothing.
    EXPECT_FALSE(f.gb_terceirizados->isVisibleTo(&f));
    EXPECT_EQ(f.advTOTFAT->text(), "300,00");
    condicao(f, "BOLETO", "03");
    EXPECT_EQ(f.sComboBox2->currentText(), "3X 30/60/90");
    f.bt_condpagtoClick();
    EXPECT_EQ(plano(), QStringList({"BOLETO 15/01/2027 100.00", "BOLETO 14/02/2027 100.00", "BOLETO 16/03/2027 100.00"}));
    // Drops whatever the earlier steps reported, so that the comparison below covers only the
    // messages of the billing itself.
    amb.mensagens.shown.clear();
    ASSERT_TRUE(f.sBitBtn4Click());
    EXPECT_EQ(amb.mensagens.texts(),
              QStringList({"Valor total já faturado. Deseja concluir a ordem de serviço e dar baixa no estoque?"}));

    db::Query r(DM->Database, DM->Transaction);
    // The inner join leaves out a receivable that has no slip, so three rows prove that each
    // instalment got both. Ordering by key ties the document numbers 01 to 03 to the slip numbers
    // in the order they were given out.
    r.setSQL("select R.NDOC, R.PARCELA, B.NOSSONUMERO from CONTASREC R join CONTASREC_BOLETOS B on B.IDCONTAREC = "
             "R.IDCONTAREC where R.IDOS = :id order by R.IDCONTAREC");
    r.setParam("id", id);
    r.open();
    QStringList rec;
    for (r.first(); !r.eof(); r.next())
        rec << r.asString("NDOC") + " " + r.asString("PARCELA") + " " + r.asString("NOSSONUMERO");
    EXPECT_EQ(rec, QStringList({"000045/01 01/03 42", "000045/02 02/03 43", "000045/03 03/03 44"}));
    EXPECT_EQ(amb.lerfora("select NOSSONUM from CONTAS where IDCONTA = 5").toLongLong(), 44);
    const QVariantMap p{{"id", id}};
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLSALDO from ORDEMSERVICO where IDORDEM = :id", p).toDouble(), 300);
    EXPECT_EQ(amb.lerfora("select SITUACAO from ORDEMSERVICO where IDORDEM = :id", p).toString(), "Concluída");
    // This is the test environment's current day, the same day from which the 30, 60 and 90 days
    // of the plan were counted.
    EXPECT_EQ(amb.lerfora("select DATACONCLUSAO from ORDEMSERVICO where IDORDEM = :id", p).toDate(), QDate(2026, 12, 16));
    EXPECT_EQ(amb.lerfora("select count(*) from OSHIST where IDORDEM = :id and SITUACAO = 'Concluída'", p).toInt(), 1);
    // NORDEM is filled on a plan row only when the row is billed. The other tests use the same
    // column to tell a planned row from a billed one.
    EXPECT_EQ(amb.lerfora("select count(*) from FATOS where IDOS = :id and NORDEM = '000045'", p).toInt(), 3);
    EXPECT_EQ(amb.lerfora("select TIPO from PRODMOV where IDOS = :id", p).toString(), "Saída");
    // Stock and order must agree after the conclusion: one outgoing movement, its item with status
    // 2, the quantity down from 10 to 8 and the order line marked as taken out.
    EXPECT_EQ(amb.lerfora("select STATUS from IPRODMOV where IDOS = :id", p).toInt(), 2);
    EXPECT_DOUBLE_EQ(amb.lerfora("select QTDEDISP from PRODUTOS where NPROD = '000010'").toDouble(), 8);
    EXPECT_EQ(amb.lerfora("select BAIXA from OSPROD where IDORDEM = :id", p).toString(), "Baixado");

    // concluded: read-only
    posicionar();
    // A second form on the reopened order reads the situation just written. It matches the
    // configured concluded one, so saving is disabled and the grid cells refuse editing.
    TFaturarOSForm g;
    g.FormShow();
    EXPECT_TRUE(g.somenteleitura);
    EXPECT_FALSE(g.sBitBtn4->isEnabled());
    EXPECT_FALSE(g.DBAdvGrid2->model()->flags(g.DBAdvGrid2->model()->index(0, 2)) & Qt::ItemIsEditable);
}

// Covers two kinds of failure: one found by the checks before any write, and one raised by the
// database in the middle of writing. In both cases nothing of the billing may remain.
TEST_F(FaturarOS, EveryInstalmentIsCheckedFirstAndAFailureLeavesNothingOfTheBilling)
{
    especie("BOLETO SEM CONTA", "Boleto (a Prazo)");
    posicionar();
    {
        TFaturarOSForm f;
        f.FormShow();
        // The first instalment could be billed by itself, and only the second is refused. Empty
        // tables afterwards therefore prove that the whole plan is checked before the first row is
        // written.
        const QStringList formas{"DINHEIRO", "BOLETO SEM CONTA"};
        for (const QString &forma : formas) {
            parcela(forma, QDate(2027, 1, 10), 150.0);
        }
        amb.mensagens.shown.clear();
        EXPECT_FALSE(f.sBitBtn4Click());
        EXPECT_EQ(amb.mensagens.texts(),
                  QStringList({"Parcela 2: a forma de pagamento \"BOLETO SEM CONTA\" (Boleto) não tem uma conta "
                               "bancária cadastrada para gerar o boleto."}));
        EXPECT_EQ(contar("CONTASREC"), 0);
        EXPECT_EQ(contar("ICONTAS"), 0);
        // Closing the dialog without billing has to remove the rows typed above. The second half
        // of the test counts the plan again and would otherwise find five rows instead of three.
        f.sBitBtn1Click();
    }
    EXPECT_EQ(amb.scalar("select count(*) from FATOS").toInt(), 0) << "planned rows of no order go with the dialog";

    // a failure in the third receivable undoes the first two
    amb.exec("create exception E_TESTE 'falha injetada'");
    // The trigger fails only on document 000045/03. By then the first two receivables, and the
    // slip number of the second, have already been written, so the test sees a real undo and not
    // merely a billing that never began.
    amb.exec("create trigger T_FALHA for CONTASREC before insert as begin "
             "if (new.NDOC = '000045/03') then exception E_TESTE; end");
    posicionar();
    TFaturarOSForm f;
    f.FormShow();
    db::Dataset *fat = DM_OS->FatOSQuery;
    for (const char *forma : {"DINHEIRO", "BOLETO", "BOLETO"}) {
        parcela(forma, QDate(2027, 1, 10), 100.0);
    }
    amb.mensagens.shown.clear();
    EXPECT_FALSE(f.sBitBtn4Click());
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_TRUE(amb.mensagens.last().text.contains("falha injetada"));
    // Committing first makes the counts strict: had the failed billing left rows pending in this
    // transaction, they would now become permanent and be counted. Only a real rollback passes.
    DM->Transaction->commitRetaining();
    for (const char *t : {"CONTASREC", "CONTASREC_BOLETOS", "ICONTAS", "OSHIST", "PRODMOV"})
        EXPECT_EQ(contar(t), 0) << t;
    EXPECT_EQ(amb.lerfora("select NOSSONUM from CONTAS where IDCONTA = 5").toLongLong(), 41);
    EXPECT_EQ(amb.lerfora("select count(*) from FATOS where NORDEM is not null").toInt(), 0);
    // The open datasets must go back as well as the tables. If VLSALDO or NORDEM kept the values
    // of the failed attempt, the form would take the rows as billed and a second try would skip
    // them.
    EXPECT_DOUBLE_EQ(DM_OS->OSQuery->asFloat("VLSALDO"), 0);
    EXPECT_EQ(plano().size(), 3) << "the plan stays to be billed again";
    EXPECT_TRUE(fat->valueAt(0, "NORDEM").toString().isEmpty());
}

TEST_F(FaturarOS, APlanWithAnInstalmentNotAboveZeroOrOffTheAmountToBillIsRefusedBeforeAnythingIsWritten)
{
    // The first two cases add up to exactly 300 (300 + 0 and 400 - 100), so a check of the sum
    // alone would let them through; each value has to be checked too. The last two have valid
    // values but miss the total, by one cent (150 + 149.99 = 299.99) and by 10.
    const struct {
        const char *caso;
        QList<double> valores;
        QString recusa;
    } casos[] = {
        {"zero", {300, 0}, "Parcela 2: o valor R$ 0,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {"negative", {400, -100},
         "Parcela 2: o valor -R$ 100,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {"a cent short", {150, 149.99},
         "A soma das parcelas (R$ 299,99) não confere com o total (R$ 300,00): diferença de -R$ 0,01. Verifique!"},
        {"more than the order", {300, 10},
         "A soma das parcelas (R$ 310,00) não confere com o total (R$ 300,00): diferença de R$ 10,00. Verifique!"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Every case starts from a reopened order and a new form, and ends with sBitBtn1Click,
        // which discards its rows. Left in place, they would change the sum of the next case.
        posicionar();
        TFaturarOSForm f;
        f.FormShow();
        for (double v : c.valores) {
            parcela("DINHEIRO", QDate(2027, 1, 10), v);
        }
        amb.mensagens.shown.clear();
        EXPECT_FALSE(f.sBitBtn4Click());
        EXPECT_EQ(amb.mensagens.texts(), QStringList({c.recusa}));
        for (const char *t : {"CONTASREC", "ICONTAS", "OSHIST"})
            EXPECT_EQ(contar(t), 0) << t;
        EXPECT_EQ(amb.scalar("select count(*) from FATOS where NORDEM is not null").toInt(), 0);
        EXPECT_DOUBLE_EQ(DM_OS->OSQuery->asFloat("VLSALDO"), 0);
        f.sBitBtn1Click();
    }
}

TEST_F(FaturarOS, ALaterBillingContinuesThePositionsAndBilledRowsStay)
{
    posicionar();
    {
        TFaturarOSForm f;
        f.FormShow();
        condicao(f, "DINHEIRO", "01");
        EXPECT_EQ(f.advDESC->text(), "15,00");
        EXPECT_EQ(f.advTOTFAT->text(), "285,00");
        // The rows are typed instead of generated, and they must add up to the discounted 285, not
        // to the order's 300.
        for (double v : {100.0, 185.0}) {
            parcela("DINHEIRO", QDate(2026, 12, 16), v);
        }
        amb.mensagens.shown.clear();
        // With No the billing is still saved and sBitBtn4Click returns true; only the conclusion
        // is left out. The order stays open, which the later billing in this test needs.
        amb.mensagens.answer(QMessageBox::No);
        ASSERT_TRUE(f.sBitBtn4Click());
        EXPECT_EQ(amb.mensagens.texts(),
                  QStringList({"Valor total já faturado. Deseja concluir a ordem de serviço e dar baixa no estoque?"}))
            << "the discount completes the total";
    }
    EXPECT_EQ(amb.lerfora("select IDCONTA from ICONTAS group by IDCONTA").toInt(), 1)
        << "no account, no default: account 1";
    // the order grows after its billing: the rest is billed later
    amb.exec("update ORDEMSERVICO set VLTOTAL = 500 where IDORDEM = :id", {{"id", id}});
    posicionar();
    TFaturarOSForm f;
    f.FormShow();
    // What is left is the new total minus what was really billed: 500 - 285 = 215. Billing that
    // brings VLSALDO to 285 + 215 = 500.
    EXPECT_EQ(f.advTOTFAT->text(), "215,00");
    db::Dataset *fat = DM_OS->FatOSQuery;
    ASSERT_EQ(fat->recordCount(), 2);
    // The delete button acts on the current row, so the test first moves to one that is already
    // billed. The row must be refused both for editing and for deletion.
    fat->first();
    EXPECT_FALSE(f.DBAdvGrid2->model()->flags(f.DBAdvGrid2->model()->index(0, 2)) & Qt::ItemIsEditable);
    amb.mensagens.shown.clear();
    f.sSpeedButton1Click();
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Parcela já faturada não pode ser excluída."}));
    EXPECT_EQ(fat->recordCount(), 2);
    parcela("BOLETO", QDate(2027, 1, 15), 215.0);
    amb.mensagens.answer(QMessageBox::No);
    ASSERT_TRUE(f.sBitBtn4Click());
    // Numbering goes on over the whole plan: two rows are already billed, so the new one becomes
    // position 3 of 3 and its document 000045/03. Starting again at 01 would repeat a document
    // number.
    EXPECT_EQ(amb.lerfora("select PARCELA from CONTASREC where NDOC = '000045/03'").toString(), "03/03");
    EXPECT_EQ(contar("CONTASREC"), 3);
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLSALDO from ORDEMSERVICO where IDORDEM = :id", {{"id", id}}).toDouble(), 500);
}

TEST_F(FaturarOS, WithoutTheConcludedSituationSettingTheOrderKeepsItsSituationUntilItIsSet)
{
    // An empty value clears the setting, so the billing has no situation to move the order to. It
    // must then keep the billing, explain itself in one message and not ask for the conclusion.
    amb.config({{"OS_SITUACAO_CONC", QVariant()}});
    const QVariantMap p{{"id", id}};
    posicionar();
    {
        TFaturarOSForm f;
        f.FormShow();
        parcela("DINHEIRO", QDate(2026, 12, 16), 300.0);
        amb.mensagens.shown.clear();
        ASSERT_TRUE(f.sBitBtn4Click());
        EXPECT_EQ(amb.mensagens.texts(),
                  QStringList({"Valor total já faturado, mas a OS não foi concluída: a \"Situação de OS Concluída\" não "
                               "está definida em Configurações (Ordem de Serviço).\nA situação \"Aberta\" foi mantida. "
                               "Defina a situação e grave o faturamento novamente para concluir a OS e dar baixa no "
                               "estoque."}));
    }
    EXPECT_EQ(amb.lerfora("select SITUACAO from ORDEMSERVICO where IDORDEM = :id", p).toString(), "Aberta");
    // Guards against a history entry with a blank situation, which is what concluding with the
    // missing setting would have written.
    EXPECT_EQ(amb.lerfora("select count(*) from OSHIST where IDORDEM = :id and coalesce(SITUACAO, '') = ''", p).toInt(), 0);
    EXPECT_EQ(contar("PRODMOV"), 0);
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLSALDO from ORDEMSERVICO where IDORDEM = :id", p).toDouble(), 300);

    // the setting given, saving the billing again concludes the order once
    amb.config({{"OS_SITUACAO_CONC", "Concluída"}});
    // No new instalment is added this time. The order is fully billed but not concluded, so saving
    // again only has the conclusion left to do: one stock movement is created and the single
    // receivable stays as it was.
    posicionar();
    TFaturarOSForm f;
    f.FormShow();
    amb.mensagens.shown.clear();
    amb.mensagens.answer(QMessageBox::Yes);
    ASSERT_TRUE(f.sBitBtn4Click());
    EXPECT_EQ(amb.mensagens.texts(),
              QStringList({"Valor total já faturado. Deseja concluir a ordem de serviço e dar baixa no estoque?"}));
    EXPECT_EQ(amb.lerfora("select SITUACAO from ORDEMSERVICO where IDORDEM = :id", p).toString(), "Concluída");
    EXPECT_EQ(contar("PRODMOV"), 1);
    EXPECT_EQ(contar("CONTASREC"), 1) << "nothing billed twice";
}

TEST_F(FaturarOS, OutsourcedServicesBecomeOnePayablePerSupplierOnlyOnce)
{
    amb.exec("update ORDEMSERVICO set VLTERCERIZADO = 130, IDPLANODECONTA_TERC = 9, PLANODECONTA_TERC = 'SERVICOS "
             "DE TERCEIROS' where IDORDEM = :id",
             {{"id", id}});
    // Three services from two suppliers: 40 + 60 make one payable of 100 for supplier 0001, and 30
    // remain for 0002. The grid therefore shows two rows for three lines.
    for (const auto &t : {std::tuple{"0001", "TORNEARIA SILVA", 40.0}, std::tuple{"0001", "TORNEARIA SILVA", 60.0},
                          std::tuple{"0002", "PINTURA SA", 30.0}})
        amb.exec("insert into OSSERVTERC (IDOSSERVTERC, IDORDEM, EMPRESA, CODFORNECEDOR, FORNECEDOR, VALORTOTAL) values "
                 "(gen_id(GEN_OSSERVTERC_ID, 1), :id, 1, :c, :f, :v)",
                 {{"id", id}, {"c", std::get<0>(t)}, {"f", std::get<1>(t)}, {"v", std::get<2>(t)}});
    posicionar();
    TFaturarOSForm f;
    f.FormShow();
    EXPECT_TRUE(f.gb_terceirizados->isVisibleTo(&f));
    ASSERT_EQ(f.AdvStringGrid1->rowCount(), 2);
    EXPECT_EQ(f.AdvStringGrid1->item(0, 2)->text(), "100.00");
    // Only the first supplier gets a due date, and only that one is billed by the first click. The
    // second supplier follows once its date is entered, and the second click must skip the first
    // supplier and say so.
    f.AdvStringGrid1->item(0, 3)->setData(Qt::EditRole, QDate(2027, 1, 20));
    amb.mensagens.shown.clear();
    f.sBitBtn2Click();
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Confirma faturamento dos serviços terceirizados no contas a pagar?",
                                                  "Faturamento ocorrido com sucesso!"}));
    f.AdvStringGrid1->item(1, 3)->setData(Qt::EditRole, QDate(2027, 1, 25));
    f.sBitBtn2Click();
    EXPECT_TRUE(amb.mensagens.texts().join("|").contains("já foram lançados no contas a pagar para: TORNEARIA SILVA"));
    DM->Transaction->commitRetaining();
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL("select IDFORNE, VALOR, DATAVENCTO, NOMECONTA, NDOC, PARCELA, GRUPO from CONTASPAG order by IDFORNE");
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next())
        l << QString("%1 %2 %3 %4 %5 %6 %7")
                 .arg(q.asString("IDFORNE"))
                 .arg(q.asFloat("VALOR"))
                 .arg(q.asDate("DATAVENCTO").toString("dd/MM/yyyy"), q.asString("NOMECONTA"), q.asString("NDOC"),
                      q.asString("PARCELA"), q.asString("GRUPO"));
    EXPECT_EQ(l, QStringList({"0001 100 20/01/2027 Serviços Terceirizados - OS: 000045 000045 01/01 SERVICOS DE TERCEIROS",
                              "0002 30 25/01/2027 Serviços Terceirizados - OS: 000045 000045 01/01 SERVICOS DE TERCEIROS"}));
}

TEST_F(FaturarOS, WithManualStockOutOnlyMarkedLinesLeaveStockAndSerialProductsAskTheirUnits)
{
    // In manual mode only lines marked 'Sim' leave stock. The filter is marked 'Não' and must stay
    // at 10; the modem is marked 'Sim' and is the only item in the movement.
    amb.config({{"OS_BAIXAPROD_MANUAL", "S"}});
    amb.exec("update OSPROD set BAIXA = 'Não' where IDORDEM = :id", {{"id", id}});
    amb.exec("insert into PRODUTOS (IDPRODUTO, NPROD, DESCRICAO, SITUACAO, CONTROLAESTOQUE, CONTROLASERIAL, QTDEDISP, "
             "EMPRESA) values (gen_id(GEN_PRODUTOS_ID, 1), '000020', 'MODEM', 'Ativo', 'Sim', 'Sim', 5, 1)");
    amb.exec("insert into OSPROD (IDOSPROD, IDORDEM, EMPRESA, NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL, BAIXA) values "
             "(gen_id(GEN_OSPROD_ID, 1), :id, 1, '000020', 'MODEM', 3, 10, 30, 'Sim')",
             {{"id", id}});
    posicionar();
    TFaturarOSForm f;
    f.FormShow();
    parcela("DINHEIRO", QDate(2026, 12, 16), 300.0);
    // Starts at -1 so that a serial dialog which never opened cannot be mistaken for one that
    // opened without lines.
    int linhas = -1;
    QStringList codigos;
    // Must exist before the billing is started, because sBitBtn4Click does not return while the
    // serial dialog is open. The dialog asks for one serial per unit, so a quantity of 3 gives
    // three lines with the same product code.
    DialogoModal serie([&](QDialog &d) {
        auto *s = qobject_cast<TSerieForm *>(&d);
        ASSERT_TRUE(s);
        linhas = s->linhas();
        for (int i = 0; i < linhas; ++i)
            codigos << s->codigo(i);
    });
    ASSERT_TRUE(f.sBitBtn4Click());
    EXPECT_EQ(linhas, 3);
    EXPECT_EQ(codigos, QStringList({"000020", "000020", "000020"}));
    EXPECT_EQ(amb.lerfora("select count(*) from IPRODMOV").toInt(), 1);
    EXPECT_EQ(amb.lerfora("select NPROD from IPRODMOV").toString(), "000020");
    EXPECT_DOUBLE_EQ(amb.lerfora("select QTDEDISP from PRODUTOS where NPROD = '000010'").toDouble(), 10);
    EXPECT_EQ(amb.lerfora("select BAIXA from OSPROD where NPROD = '000010'").toString(), "Não");
}

// The program ended (SIGTERM) while the conclusion question is open: nothing of that billing
// stays, and billing the order again gives exactly one set of instalments and receivables.
TEST_F(FaturarOS, TheProgramEndedAtTheConclusionQuestionLeavesNothingOfTheBilling)
{
    QProcess programa;
    // Starts this same program in its billing mode on the same database and order. A fatal
    // assertion inside a helper only leaves the helper, so the wrapper is needed to stop the test
    // if the child never reaches the question.
    ASSERT_NO_FATAL_FAILURE(iniciarfilho(programa, {"--faturando", amb.banco(), QString::number(id)}, "pergunta"));
    ASSERT_NO_FATAL_FAILURE(encerrarfilho(programa));

    const QVariantMap p{{"id", id}};
    EXPECT_EQ(amb.lerfora("select count(*) from FATOS").toInt(), 0);
    EXPECT_EQ(amb.lerfora("select count(*) from CONTASREC where IDOS = :id", p).toInt(), 0);
    EXPECT_EQ(amb.lerfora("select count(*) from CONTASREC_BOLETOS").toInt(), 0);
    // The child had already worked through three slips when it was ended. The number must be back
    // at 41, or the next billing would leave a gap.
    EXPECT_EQ(amb.lerfora("select NOSSONUM from CONTAS where IDCONTA = 5").toLongLong(), 41);
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLSALDO from ORDEMSERVICO where IDORDEM = :id", p).toDouble(), 0);

    posicionar();
    TFaturarOSForm f;
    f.FormShow();
    EXPECT_EQ(f.advTOTFAT->text(), "300,00");
    condicao(f, "BOLETO", "03");
    f.bt_condpagtoClick();
    ASSERT_TRUE(f.sBitBtn4Click());
    EXPECT_EQ(amb.lerfora("select count(*) from FATOS where IDOS = :id", p).toInt(), 3);
    EXPECT_EQ(amb.lerfora("select count(*) from CONTASREC where IDOS = :id", p).toInt(), 3);
    EXPECT_DOUBLE_EQ(amb.lerfora("select sum(VALOR) from CONTASREC where IDOS = :id", p).toDouble(), 300);
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLSALDO from ORDEMSERVICO where IDORDEM = :id", p).toDouble(), 300);
}

// The program's half of that test: Brevant's application object and signal handling, the
// billing of the order up to the conclusion question, a real dialog; "pergunta" is printed
// once it is open, and the program waits there for a person.
static int faturando(int argc, char **argv)
{
    ui::Aplicacao app(argc, argv);
    encerramento::instalar();
    AmbienteOS amb(QString::fromLocal8Bit(argv[2]));
    // Takes away the test's message handler so that the question opens as a real QMessageBox,
    // which is what the timer below looks for.
    ui::setHandler(nullptr);
    registrarOSTelas();
    db::Dataset *os = DM_OS->OSQuery;
    os->setSQL("select * from ORDEMSERVICO where IDORDEM = :id");
    os->setParam("id", QString::fromLocal8Bit(argv[3]).toLongLong());
    os->open();
    TFaturarOSForm f;
    // The form is really shown here instead of having FormShow called by hand, and the pending
    // events are handled before the fields are filled.
    f.show();
    QApplication::processEvents();
    f.sComboBox1->setCurrentText("BOLETO");
    f.sComboBox1Change();
    f.sEdit2->setText("03");
    f.sEdit2KeyDown();
    f.bt_condpagtoClick();
    QTimer pergunta;
    // sBitBtn4Click blocks inside the question's own event loop, but timers still fire there. The
    // check repeats every 20 ms, ignores moments with no box or another one, and stops itself so
    // that the word is printed once. Output to a pipe is buffered, so without the flush the
    // waiting parent would not see it.
    QObject::connect(&pergunta, &QTimer::timeout, [&pergunta] {
        auto *m = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (m && m->text().startsWith(QString::fromUtf8("Valor total já faturado"))) {
            pergunta.stop();
            fputs("pergunta\n", stdout);
            fflush(stdout);
        }
    });
    pergunta.start(20);
    f.sBitBtn4Click();
    return 0;
}

int main(int argc, char **argv)
{
    // Has to come before the QApplication below: a process may hold only one application object,
    // and the child creates its own. The argument count also guarantees that argv[2] and argv[3]
    // exist.
    if (argc == 4 && QByteArray(argv[1]) == "--faturando")
        return faturando(argc, argv);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
