// Payables: list, entry form, paying, reversing, duplicating, fixed payables; cash entries and
// exits, transfers and the movement check, on a real database file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "AmbienteLogin.h"
#include "BaixaPag.h"
#include "CadContaPag.h"
#include "CadIConta.h"
#include "CampoValor.h"
#include "ConfigFin.h"
#include "ContasPagFixa.h"
#include "DialogoModal.h"
#include "FrmContas.h"
#include "FrmPag.h"
#include "MessageRecorder.h"
#include "Pagamento.h"
#include "Principal.h"
#include "TelasFinanceiro.h"
#include "Widgets.h"

using namespace ambiente;

// Exercises the payables list and its dialogs, the fixed payables, the cash entries and exits, and
// the transfers between accounts, against seeded accounts, plans and a supplier. The screens share
// DM's datasets and one transaction, so an open list and a dialog can work on the same dataset. A
// dialog is driven by a handler set up before the action that opens it, and replies to message
// boxes are queued before the click. Results are read either inside the shared transaction or over
// a second connection, which shows only what was committed.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// The date is taken once per test, so the rows inserted and the dates expected from them agree.
class ContasPagTest : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;
    const QDate hoje = QDate::currentDate();

    void SetUp() override
    {
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (1, 'CAIXA', 1)");
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (2, 'BANCO', 1)");
        // Account 3 belongs to company 2, so the account combos of company 1 are expected to hold
        // two entries.
        exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (3, 'DA FILIAL', 2)");
        exec("set generator GEN_CONTAS_ID to 3");
        // Plan 1 is an expense and plan 2 an income; the tests choose them by id, and the
        // description of the chosen plan ends up in GRUPO.
        exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (1, 'ALUGUEL', 'Despesas')");
        exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (2, 'SERVICOS', 'Receitas')");
        // The code is stored with leading zeros, and the entry test types 12 to find 0012.
        exec("insert into FORNECEDORES (IDFORNECEDOR, COD, RAZAO, EMPRESA) values (1, '0012', 'IMOBILIARIA', 1)");
        // Makes CAIXA the account that the payment dialog starts with.
        exec("update CONFIG set CONTAPADRAOFAT = 1 where EMPRESA = 1");
        DM->Transaction->commitRetaining();
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
        registrarFinanceiroTelas();
    }

    static void exec(const QString &sql, const QVariantMap &p = {}) { db::Query::exec(DM->Transaction, sql, p); }
    // Reads inside the shared transaction, so it also sees rows written but not yet committed. Use
    // it to check calls that may leave the commit to their caller.
    static QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }
    // Reads over a second connection, which sees committed rows only: a passing check proves that
    // the screen committed its work.
    QVariant gravado(const QString &sql, const QVariantMap &p = {}) const
    {
        auto outra = amb.outraEstacao();
        return db::Query::scalar(outra->defaultTransaction(), sql, p);
    }

    qint64 pagar(double v, const QDate &vencto, const QString &ndoc = "000045", const QString &sit = "a Pagar")
    {
        // The id is drawn before the insert because the tests need it to locate, pay or duplicate
        // the row.
        const qint64 id = valor("select gen_id(GEN_CONTASPAG_ID, 1) from RDB$DATABASE").toLongLong();
        // Purchase, notes and attachment flag are filled on purpose: the duplicating test checks
        // which of them a copy drops, and the paying test looks for the purchase on the movement.
        exec("insert into CONTASPAG (IDCONTAPAG, NOMECONTA, NDOC, PARCELA, SITUACAO, DATACAD, DATAVENCTO, VALOR, "
             "IDFORNE, FORNECEDOR, FORNEORFUNC, GRUPO, IDPLANOCONTA, EMPRESA, ESPECIE, ANEXOS, IDCOMPRA, DESCRICAO) "
             "values (:id, 'ALUGUEL DA LOJA', :ndoc, '01/01', :sit, :hoje, :vencto, :v, '0012', 'IMOBILIARIA', "
             "'Fornecedor', 'ALUGUEL', 1, 1, 'BOLETO', 'Não', 9, 'notas')",
             {{"id", id}, {"ndoc", ndoc}, {"sit", sit}, {"hoje", hoje}, {"vencto", vencto}, {"v", v}});
        DM->Transaction->commitRetaining();
        return id;
    }

    // The payables list docked and searched with its defaults, on the payable.
    void listar(TFramePag &f, qint64 id)
    {
        f.resize(1400, 700);
        f.show();
        QApplication::processEvents();
        f.status->button(0)->click();
        // The first status button also lists paid rows, so a payable in either state can be
        // located. ASSERT_TRUE needs a function returning void and leaves only this helper when it
        // fails.
        ASSERT_TRUE(DM->ContasPagQuery->locate("IDCONTAPAG", id));
        // The list's commands act on the payable whose id is in codigo, so it is set along with
        // the current row.
        f.codigo = QString::number(id);
    }
};

// Checks the due dates of copies first through the function alone and then through the dialog,
// with January 31 as the start, since the months that follow may be shorter.
TEST_F(ContasPagTest, DuplicarMensalNoFimDoMes)
{
    EXPECT_EQ(vencimentocopia(QDate(2027, 1, 31), 1, true, 0), QDate(2027, 2, 28));
    EXPECT_EQ(vencimentocopia(QDate(2028, 1, 31), 1, true, 0), QDate(2028, 2, 29));
    // Without the monthly flag the copy number multiplies the days: 3 times 15 is 45 days, and
    // January 10 plus 45 days is February 24.
    EXPECT_EQ(vencimentocopia(QDate(2027, 1, 10), 3, false, 15), QDate(2027, 2, 24));

    // One common year and one leap year; the table is emptied on each pass so that the copies of
    // the first do not mix with those of the second.
    for (const int ano : {2027, 2028}) {
        SCOPED_TRACE(ano);
        exec("delete from CONTASPAG");
        DM->Transaction->commitRetaining();
        const qint64 id = pagar(100, QDate(ano, 1, 31), "000045", "Paga");
        TFramePag f;
        listar(f, id);
        // The handler is in place before the trigger because the dialog is worked while the action
        // is still running. The static_cast is unchecked, so the handler must name the very form
        // that the action opens.
        DialogoModal d([&](QDialog &dlg) {
            auto &dup = static_cast<TDuplicarPForm &>(dlg);
            EXPECT_EQ(dup.ed_valor->text(), "R$ 100,00");
            EXPECT_EQ(dup.ed_vencimento->text(), QString("31/01/%1").arg(ano));
            // Three copies starting at number 2 end at 2 + 3 - 1 = 4, which is also the total
            // shown in each instalment, as in 02/04. The days field is off because the copies are
            // monthly.
            dup.ed_total->setValue(3);
            dup.ed_inicial->setValue(2);
            EXPECT_EQ(dup.ed_final->text(), "4");
            EXPECT_FALSE(dup.ed_dias->isEnabled());
            mensagens.answer(QMessageBox::Yes);
            dup.bt_confirmar->click();
        });
        f.ac_duplicar->trigger();
        EXPECT_TRUE(d.abriu());
        EXPECT_EQ(mensagens.last().text, "Processo de duplicação de contas ocorrido com sucesso.");
        auto outra = amb.outraEstacao();
        // Declared after the connection it uses, so it is destroyed first.
        db::Query q(outra.get(), outra->defaultTransaction());
        q.setSQL("select PARCELA, DATAVENCTO, SITUACAO, VALOR, DESCRICAO, IDCOMPRA, ANEXOS from CONTASPAG "
                 "where IDCONTAPAG <> :id order by PARCELA");
        q.setParam("id", id);
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next())
            linhas << q.asString("PARCELA") + " " + q.asDate("DATAVENCTO").toString("dd/MM") + " "
                          + q.asString("SITUACAO") + " " + QString::number(q.asFloat("VALOR")) + " "
                          + q.asString("DESCRICAO") + q.asString("IDCOMPRA") + q.asString("ANEXOS");
        const QString fev = ano == 2028 ? "29/02" : "28/02";
        // Each date comes from the original January 31 and not from the copy before: after
        // February 28 the next is March 31, not March 28. The copies are open although the source
        // is paid, and the notes and the purchase come out empty.
        EXPECT_EQ(linhas, QStringList({"02/04 " + fev + " a Pagar 100 Não", "03/04 31/03 a Pagar 100 Não",
                                       "04/04 30/04 a Pagar 100 Não"}));
    }
}

// Follows one payable through payment with a discount, reversal, a negative payment and a reversal
// with no movement left, checking the payable and its account movement.
TEST_F(ContasPagTest, PagarValorDiferenteEEstornar)
{
    const qint64 id = pagar(100, hoje);
    TFramePag f;
    listar(f, id);
    DialogoModal d([&](QDialog &dlg) {
        auto &b = static_cast<TBaixaPagForm &>(dlg);
        EXPECT_EQ(b.ed_pago->valor(), 100);
        EXPECT_EQ(b.cb_conta->currentText(), "CAIXA");
        // Paying 95 on a value of 100 adds the note about the different value to the question and
        // stores a difference of 95 - 100 = -5.
        b.ed_pago->setValor(95);
        b.ed_anotacoes->setText("desconto à vista");
        mensagens.answer(QMessageBox::Yes);
        b.bt_confirmar->click();
    });
    f.bt_baixa->click();
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(mensagens.last().text, "Confirma pagamento da conta?\n\nConta p/ Faturamento: CAIXA\nData: "
                                         + hoje.toString("dd/MM/yyyy")
                                         + "\nValor Pago: R$ 95,00\nObs.: O valor pago é diferente do valor da conta");
    // The database turns the floating-point columns into text with 16 significant digits, so 95
    // has 14 decimals and -5 has 15.
    EXPECT_EQ(gravado("select SITUACAO || ' ' || VALORPAG || ' ' || VALORDESCJUR from CONTASPAG where IDCONTAPAG = :id",
                      {{"id", id}})
                  .toString(),
              "Paga 95.00000000000000 -5.000000000000000");
    // The movement is stored with the sign of the account: a payment is money out, so 95 becomes
    // -95. Supplier, purchase and note are carried over from the payable and the dialog.
    EXPECT_EQ(gravado("select VALOR || ' ' || IDCONTA || ' ' || CLIFORNE || ' ' || IDCOMPRA || ' ' || ASSOCIADA || "
                      "' ' || OBSFATURAMENTO from ICONTAS where IDCONTAPAG = :id",
                      {{"id", id}})
                  .toString(),
              "-95.00000000000000 1 IMOBILIARIA 9 1 desconto à vista");
    // The open list shows the new status without another search.
    EXPECT_EQ(DM->ContasPagQuery->asString("SITUACAO"), "Paga");

    // "Baixa / Estorno" on the paid one reverses it
    mensagens.answer(QMessageBox::Yes);
    f.codigo = QString::number(id);
    f.bt_baixa->click();
    EXPECT_EQ(mensagens.last().text, "A conta encontra-se quitada, confirma o estorno da quitação?");
    EXPECT_EQ(gravado("select SITUACAO from CONTASPAG where IDCONTAPAG = :id", {{"id", id}}).toString(), "a Pagar");
    // Reversing keeps the movement row, marks its description and sets its value to null, so it no
    // longer adds to a sum.
    EXPECT_EQ(gravado("select DESCRICAO from ICONTAS").toString(), "[ESTORNO] ALUGUEL DA LOJA");
    EXPECT_TRUE(gravado("select VALOR from ICONTAS").isNull());

    // paid at its value (no note) and with a negative value (money in)
    Pagamento p;
    p.idcontapag = id;
    p.data = hoje;
    // The sign is turned on writing: a payment of -30 gives a movement of +30, here on account 2.
    p.valorpago = -30;
    p.idconta = 2;
    pagarconta(DM->Transaction, p);
    EXPECT_EQ(valor("select VALOR from ICONTAS where IDCONTAPAG = :id", {{"id", id}}).toDouble(), 30);
    // A payable that is already paid is refused with an exception, not paid a second time. The
    // rollback then drops what was left uncommitted.
    EXPECT_THROW(pagarconta(DM->Transaction, p), ErroRecebimento);
    DM->Transaction->rollbackRetaining();
    // a payable whose movement was already reversed elsewhere is only reopened
    exec("update CONTASPAG set SITUACAO = 'Paga' where IDCONTAPAG = :id", {{"id", id}});
    // With no movement to undo, the reversal must still succeed and set the payable back to open.
    exec("delete from ICONTAS");
    estornarpaga(DM->Transaction, id);
    EXPECT_EQ(valor("select SITUACAO from CONTASPAG where IDCONTAPAG = :id", {{"id", id}}).toString(), "a Pagar");
}

// Three payables, an open one due tomorrow, an overdue one and a paid one, carry the checks of
// search, totals, row colours, grouping and locked fields.
TEST_F(ContasPagTest, ListaFiltraColoreETotaliza)
{
    // The document numbers are chosen for the search on 45: 0045 and 145 end with it, while 450
    // only contains it.
    const qint64 amanha = pagar(10, hoje.addDays(1), "0045");
    const qint64 ontem = pagar(20, hoje.addDays(-1), "145");
    const qint64 paga = pagar(30, hoje.addDays(1), "450", "Paga");
    exec("update CONTASPAG set VALORPAG = 30 where IDCONTAPAG = :id", {{"id", paga}});
    DM->Transaction->commitRetaining();
    TFramePag f;
    f.resize(1400, 700);
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(DM->ContasPagQuery->active()); // no search on opening
    EXPECT_EQ(f.ed_total->text(), "R$ 0,00");
    f.cb_pesquisa->setCurrentIndex(2);
    f.ed_pesquisa->setText("45");
    QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
    EXPECT_EQ(DM->ContasPagQuery->recordCount(), 2); // "a Pagar": 0045 and 145, not 450
    EXPECT_EQ(f.ed_total->text(), "R$ 30,00");
    // Lists paid rows too, yet the count stays at 2, so it is the number and not the status that
    // keeps 450 out. With the search text cleared, all three appear.
    f.status->button(0)->click();
    EXPECT_EQ(DM->ContasPagQuery->recordCount(), 2);
    f.ed_pesquisa->clear();
    f.pesquisar();
    EXPECT_EQ(DM->ContasPagQuery->recordCount(), 3);
    EXPECT_EQ(f.ed_totalpago->text(), "R$ 30,00");
    // The colour is read from the model at the dataset's current record number, so the locate has
    // to come first.
    auto cor = [&](qint64 id) {
        EXPECT_TRUE(DM->ContasPagQuery->locate("IDCONTAPAG", id));
        const int row = DM->ContasPagQuery->recNo();
        return f.grid->datasetModel()->data(f.grid->datasetModel()->index(row, 0), Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(cor(amanha), QColor(128, 0, 128));
    EXPECT_EQ(cor(ontem), QColor(Qt::red));
    // The paid row is due tomorrow like the purple one, so being paid decides the colour before
    // the due date does.
    EXPECT_EQ(cor(paga), QColor(0, 128, 0));

    // grouping: not by "Status"; by the counterpart, one line per value with the sum
    f.agrupar(11);
    EXPECT_FALSE(f.agrupado());
    f.agrupar(6);
    ASSERT_TRUE(f.agrupado());
    EXPECT_EQ(f.arvore->topLevelItemCount(), 1);
    EXPECT_EQ(f.arvore->topLevelItem(0)->childCount(), 3);
    // One supplier gives one group of three rows, and its heading carries the sum 10 + 20 + 30 =
    // 60.
    EXPECT_EQ(f.arvore->topLevelItem(0)->text(0),
              "* Fornecedor / Funcionário: IMOBILIARIA   (Valor da Conta: R$ 60,00)");
    EXPECT_EQ(f.lb_agrupado->text(), "* Fornecedor / Funcionário");
    // Searching and paying are off while the rows are grouped and come back with the plain grid.
    EXPECT_FALSE(f.bt_pesquisar->isEnabled());
    EXPECT_FALSE(f.bt_baixa->isEnabled());
    f.bt_desagrupar->click();
    EXPECT_FALSE(f.agrupado());
    EXPECT_TRUE(f.bt_baixa->isEnabled());
    EXPECT_TRUE(f.grid->isVisible());

    // a paid one opens for editing with its value and dates locked
    f.codigo = QString::number(paga);
    DialogoModal d([&](QDialog &dlg) {
        auto &c = static_cast<TCadContaPagForm &>(dlg);
        EXPECT_FALSE(c.DBAdvEdit1->isEnabled());
        EXPECT_FALSE(c.sDBDateEdit2->isEnabled());
        EXPECT_TRUE(c.ed_nomeconta->isEnabled());
    });
    f.bt_alterar->click();
    EXPECT_TRUE(d.abriu());
    EXPECT_EQ(mensagens.last().text, "Conta já foi paga. Não poderá alterar valores e datas.");
}

// A long list reads in blocks: grouping reads every row into the groups and "Desagrupar" goes
// back to blocks; a command finds a row not read yet and reads it whole.
TEST_F(ContasPagTest, ListaLongaAgrupaTodasAsLinhas)
{
    // Parameter parsing is switched off because the block uses :i for its own variable, which
    // would otherwise be taken for a query parameter.
    db::Query encher(DM->Database, DM->Transaction);
    encher.setParamCheck(false);
    // Inserts 450 rows of 10 each, 4.500 in total, with due dates running from today onwards and
    // seven supplier names from the remainder by 7.
    encher.setSQL("execute block as declare i integer = 0; begin "
                  "while (i < 450) do begin "
                  "insert into CONTASPAG (IDCONTAPAG, NOMECONTA, DESCRICAO, NDOC, SITUACAO, DATACAD, DATAVENCTO, VALOR, "
                  "FORNECEDOR, GRUPO, EMPRESA) values (gen_id(GEN_CONTASPAG_ID, 1), 'PARCELA', 'nota ' || :i, "
                  "lpad(:i, 6, '0'), 'a Pagar', current_date, current_date + :i, 10, 'FORNE ' || mod(:i, 7), "
                  "'ALUGUEL', 1); i = i + 1; end end");
    encher.execSQL();
    DM->Transaction->commitRetaining();
    TFramePag f;
    f.resize(1400, 700);
    f.show();
    QApplication::processEvents();
    db::Dataset *q = DM->ContasPagQuery;
    f.pesquisar();
    EXPECT_EQ(q->recordCount(), ui::FrameLista::BLOCO);
    // The total covers the rows not yet read and arrives after the search returns; its field is
    // empty until then, hence the wait of up to ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.ed_total->text().isEmpty(); }, 10000));
    EXPECT_EQ(f.ed_total->text(), "R$ 4.500,00");

    f.agrupar(6);
    ASSERT_TRUE(f.agrupado());
    EXPECT_EQ(q->recordCount(), 450);
    ASSERT_EQ(f.arvore->topLevelItemCount(), 7);
    int linhas = 0;
    // Adding up the rows under the seven groups shows that none was lost or counted twice.
    for (int i = 0; i < f.arvore->topLevelItemCount(); ++i)
        linhas += f.arvore->topLevelItem(i)->childCount();
    EXPECT_EQ(linhas, 450);
    f.bt_desagrupar->click();
    EXPECT_FALSE(f.agrupado());
    EXPECT_EQ(q->recordCount(), ui::FrameLista::BLOCO);

    // The highest id belongs to the last pass of the loop, i = 449, whose notes read "nota 449".
    const qint64 ultimo = valor("select max(IDCONTAPAG) from CONTASPAG").toLongLong();
    f.codigo = QString::number(ultimo);
    QString descricao;
    DialogoModal d([&](QDialog &dlg) {
        // The notes are taken only if the dataset stands on the wanted row; on another row the
        // text stays empty and the check at the end fails. Rejecting the dialog leaves the table
        // unchanged.
        if (q->asInteger("IDCONTAPAG") == ultimo)
            descricao = q->asString("DESCRICAO");
        dlg.reject();
    });
    f.ac_duplicar->trigger();
    EXPECT_TRUE(d.abriu());
    EXPECT_EQ(descricao, "nota 449");
}

// Enters a payable from the list, finding the supplier by its code and then changing the
// counterpart type, which must clear the supplier already found.
TEST_F(ContasPagTest, CadastroPeloListaComFornecedorPorCodigo)
{
    TFramePag f;
    f.resize(1400, 700);
    f.show();
    QApplication::processEvents();
    DialogoModal d([&](QDialog &dlg) {
        auto &c = static_cast<TCadContaPagForm &>(dlg);
        EXPECT_FALSE(c.gb_anexos->isVisible());
        EXPECT_EQ(DM->ContasPagQuery->asString("FORNEORFUNC"), "Fornecedor");
        QTest::keyClicks(c.ed_nomeconta, "ENERGIA");
        // The short code 12 followed by Return finds the supplier stored as 0012, and the row
        // takes the stored form of the code.
        c.ed_cod->setText("12");
        QTest::keyClick(c.ed_cod, Qt::Key_Return);
        EXPECT_EQ(DM->ContasPagQuery->asString("FORNECEDOR"), "IMOBILIARIA");
        EXPECT_EQ(DM->ContasPagQuery->asString("IDFORNE"), "0012");
        c.cb_tipo->setCurrentIndex(1);
        // Qt emits activated for a choice made by the user but not for setCurrentIndex, so the
        // signal is sent by hand to run the form's handler.
        emit c.cb_tipo->activated(1);
        EXPECT_EQ(DM->ContasPagQuery->asString("FORNECEDOR"), "");
        EXPECT_EQ(DM->ContasPagQuery->asString("IDFORNE"), "");
        c.lk_plano->escolher(1);
        DM->ContasPagQuery->setValue("DATAVENCTO", hoje);
        DM->ContasPagQuery->setValue("VALOR", 80.0);
        c.bt_gravar->click();
    });
    f.bt_cadastrar->click();
    EXPECT_TRUE(d.abriu());
    // A null in any of these columns would make the whole text null, so the match also proves that
    // group, status, instalment and company were filled in.
    EXPECT_EQ(gravado("select NOMECONTA || ' ' || GRUPO || ' ' || SITUACAO || ' ' || PARCELA || ' ' || EMPRESA "
                      "from CONTASPAG")
                  .toString(),
              "ENERGIA ALUGUEL a Pagar 01/01 1");
}

TEST_F(ContasPagTest, ContasFixasLancadasNoMesEFixarConta)
{
    // The due date takes its month from today and its day from the template, cut to the month's
    // length: day 31 gives April 30 and March 31, while day 5 stays February 5.
    const struct {
        int dia;
        QDate hoje, vencto;
    } casos[] = {{30, QDate(2027, 2, 10), QDate(2027, 2, 28)},
                 {31, QDate(2027, 2, 1), QDate(2027, 2, 28)},
                 {31, QDate(2027, 4, 1), QDate(2027, 4, 30)},
                 {31, QDate(2027, 3, 1), QDate(2027, 3, 31)},
                 {5, QDate(2028, 2, 1), QDate(2028, 2, 5)}};
    for (const auto &c : casos)
        EXPECT_EQ(vencimentofixa(c.dia, c.hoje), c.vencto) << c.dia;

    const qint64 id = pagar(250, QDate(2027, 1, 5));
    TFramePag f;
    listar(f, id);
    mensagens.answer(QMessageBox::Yes);
    f.ac_fixar->trigger();
    // The first message is the question, which takes day 05 from the due date of January 5; the
    // last one reports success.
    EXPECT_TRUE(mensagens.shown.first().text.endsWith("\nDia de Vencimento: 05"));
    EXPECT_EQ(mensagens.last().text, "Conta fixada com sucesso!");
    // The source payable has a counterpart type, but the template is stored without it; coalesce
    // shows that null as a dash.
    EXPECT_EQ(gravado("select DIAVENCTO || ' ' || VALOR || ' ' || coalesce(FORNEORFUNC, '-') from CONTASPAGFIXA")
                  .toString(),
              "05 250.0000000000000 -");

    DialogoModal d([&](QDialog &dlg) {
        auto &fx = static_cast<TContasPagFixaForm &>(dlg);
        EXPECT_EQ(DM->ContasPagFixaQuery->recordCount(), 1);
        mensagens.answer(QMessageBox::Yes);
        fx.bt_lancar->click();
        EXPECT_EQ(mensagens.last().text, "Contas lançadas com sucesso no contas a pagar!");
        // the second time in the month warns first; "Não" launches nothing
        mensagens.answer(QMessageBox::Yes);
        mensagens.answer(QMessageBox::No);
        fx.bt_lancar->click();
        EXPECT_TRUE(mensagens.last().text.contains("já foi(ram) lançada(s)")) << mensagens.last().text.toStdString();
    });
    f.ac_fixas->trigger();
    EXPECT_TRUE(d.abriu());
    // One row proves both launches: the first wrote it, and the refused second one added nothing.
    EXPECT_EQ(gravado("select count(*) from CONTASPAG where PARCELA = 'XX/XX' and SITUACAO = 'a Pagar' and "
                      "DATAVENCTO = :v and FORNEORFUNC is null",
                      {{"v", vencimentofixa(5, hoje)}})
                  .toInt(),
              1);

    // a template without a due day stops the launch whole
    exec("insert into CONTASPAGFIXA (IDCONTAPAGFIXA, NOMECONTA, EMPRESA, DIAVENCTO) values (99, 'SEM DIA', 1, null)");
    DM->Transaction->commitRetaining();
    const int antes = valor("select count(*) from CONTASPAG").toInt();
    EXPECT_THROW(lancarcontasfixas(DM->Transaction, 1, hoje), ErroRecebimento);
    // Counted in the same transaction as the launch, so even an uncommitted payable would show up
    // here.
    EXPECT_EQ(valor("select count(*) from CONTASPAG").toInt(), antes);
}

// A cash exit writes a paid payable with a negative movement, and an entry writes a received
// receivable with a positive one. Both go to the account chosen in the statement.
TEST_F(ContasPagTest, SaidaEEntradaDeCaixaPeloExtrato)
{
    TFrameContas extrato;
    extrato.resize(1200, 600);
    extrato.show();
    QApplication::processEvents();
    // Chosen by account id and not by position, so the test does not depend on the order of the
    // combo.
    extrato.cb_conta->setCurrentIndex(extrato.cb_conta->findData(2));
    DialogoModal saida([&](QDialog &dlg) {
        auto &s = static_cast<TCadIContaForm &>(dlg);
        EXPECT_EQ(s.sEdit1->text(), "2");
        EXPECT_FALSE(s.sDBLookupComboBox1->isEnabled());
        EXPECT_EQ(s.sDBLookupComboBox1->count(), 2); // the company's accounts
        s.ed_nomeconta->setText("LANCHE");
        // Saving without a plan is refused and leaves the form open, so the same handler can fill
        // in the plan and the value and save again.
        s.bt_gravar->click();
        EXPECT_EQ(mensagens.last().text, "Campo \"Plano de Conta\" de preenchimento obrigatório!");
        s.lk_plano->escolher(1);
        DM->ContasPagQuery->setValue("VALOR", 100.0);
        s.bt_gravar->click();
    });
    extrato.ac_saidaClick();
    ASSERT_TRUE(saida.abriu());
    // An exit is paid as it is created: paid value equal to the value, no difference, and payment
    // and due dates both today.
    EXPECT_EQ(gravado("select SITUACAO || ' ' || VALORPAG || ' ' || VALORDESCJUR || ' ' || DATAPAG || ' ' || "
                      "DATAVENCTO from CONTASPAG")
                  .toString(),
              "Paga 100.0000000000000 0.000000000000000 " + hoje.toString("yyyy-MM-dd") + " "
                  + hoje.toString("yyyy-MM-dd"));
    EXPECT_EQ(gravado("select VALOR || ' ' || IDCONTA || ' ' || FLAG1 || ' ' || ASSOCIADA || ' ' || GRUPO from ICONTAS "
                      "where IDCONTAPAG is not null")
                  .toString(),
              "-100.0000000000000 2 1 1 ALUGUEL");

    DialogoModal entrada([&](QDialog &dlg) {
        auto &e = static_cast<TCadIConta2Form &>(dlg);
        e.ed_nomeconta->setText("SERVICO AVULSO");
        e.lk_plano->escolher(2);
        DM->ContasRecQuery->setValue("VALOR", 40.5);
        e.bt_gravar->click();
    });
    extrato.ac_entradaClick();
    ASSERT_TRUE(entrada.abriu());
    EXPECT_EQ(gravado("select SITUACAO || ' ' || VALORPAG || ' ' || EMPRESA from CONTASREC").toString(),
              "Recebida 40.50000000000000 1");
    EXPECT_EQ(gravado("select VALOR || ' ' || IDCONTA || ' ' || FLAG1 from ICONTAS where IDCONTAREC is not null")
                  .toString(),
              "40.50000000000000 2 1");

    // a movement that cannot be written leaves no paid payable behind
    exec("create exception E_TESTE 'falha de teste'");
    // In Firebird the exception has to be committed before a trigger can rely on it, and the
    // trigger has to be committed before it acts for other work.
    DM->Transaction->commitRetaining();
    exec("create trigger T_TESTE for ICONTAS before insert as begin exception E_TESTE; end");
    DM->Transaction->commitRetaining();
    DialogoModal falha([&](QDialog &dlg) {
        auto &s = static_cast<TCadIContaForm &>(dlg);
        s.lk_plano->escolher(1);
        DM->ContasPagQuery->setValue("VALOR", 7.0);
        s.bt_gravar->click();
        EXPECT_TRUE(mensagens.last().text.contains("falha de teste")) << mensagens.last().text.toStdString();
    });
    extrato.ac_saidaClick();
    // The one payable left is the exit saved at the start; the refused one was undone together
    // with its movement.
    EXPECT_EQ(gravado("select count(*) from CONTASPAG").toInt(), 1);
    // Dropped so that the steps after it can write movements again.
    exec("drop trigger T_TESTE");
    DM->Transaction->commitRetaining();

    // cancelled: nothing stays
    DialogoModal cancela([&](QDialog &dlg) { static_cast<TCadIContaForm &>(dlg).bt_cancelar->click(); });
    extrato.ac_saidaClick();
    EXPECT_EQ(gravado("select count(*) from CONTASPAG").toInt(), 1);
    // Cancelling must also end the insert on the shared dataset, or the next screen would find it
    // still editing.
    EXPECT_FALSE(DM->ContasPagQuery->editing());
}

TEST_F(ContasPagTest, SaidaDeCaixaComAListaAberta)
{
    // the list reads only what it shows; the exit it shares the dataset with still takes a plan
    const qint64 id = pagar(100, hoje);
    TFramePag f;
    listar(f, id);
    // This is the condition under test: the list's query does not read the plan column, though the
    // exit form uses the same dataset. If the list ever selects it, the test no longer covers the
    // case.
    ASSERT_FALSE(DM->ContasPagQuery->hasField("IDPLANOCONTA"));
    TFrameContas extrato;
    extrato.show();
    QApplication::processEvents();
    extrato.cb_conta->setCurrentIndex(extrato.cb_conta->findData(2));
    DialogoModal saida([&](QDialog &dlg) {
        auto &s = static_cast<TCadIContaForm &>(dlg);
        EXPECT_TRUE(s.lk_plano->isEnabled());
        QTest::keyClicks(s.ed_nomeconta, "CAFE");
        s.lk_plano->escolher(1);
        DM->ContasPagQuery->setValue("VALOR", 12.0);
        s.bt_gravar->click();
    });
    extrato.ac_saidaClick();
    ASSERT_TRUE(saida.abriu());
    // The plan's id and description both reach the table, even though the list was open without
    // that column.
    EXPECT_EQ(gravado("select GRUPO || ' ' || IDPLANOCONTA || ' ' || SITUACAO from CONTASPAG where NOMECONTA = 'CAFE'")
                  .toString(),
              "ALUGUEL 1 Paga");
}

// The handler saves twice in one opening of the form, first with a trigger blocking the movement
// and then without it.
TEST_F(ContasPagTest, SaidaDeCaixaRecusadaGuardaODigitado)
{
    // a movement that fails undoes the exit in the database; the form keeps what was typed and
    // saves it once the cause is gone
    exec("create exception E_TESTE 'falha de teste'");
    DM->Transaction->commitRetaining();
    exec("create trigger T_TESTE for ICONTAS before insert as begin exception E_TESTE; end");
    DM->Transaction->commitRetaining();
    TFrameContas extrato;
    extrato.show();
    QApplication::processEvents();
    extrato.cb_conta->setCurrentIndex(extrato.cb_conta->findData(2));
    DialogoModal saida([&](QDialog &dlg) {
        auto &s = static_cast<TCadIContaForm &>(dlg);
        QTest::keyClicks(s.ed_nomeconta, "TAXA");
        s.lk_plano->escolher(1);
        DM->ContasPagQuery->setValue("VALOR", 7.0);
        s.bt_gravar->click();
        EXPECT_TRUE(mensagens.last().text.contains("falha de teste")) << mensagens.last().text.toStdString();
        // The database work was undone, but the dataset is still inserting with the typed name,
        // which is what lets the second save work without retyping.
        EXPECT_EQ(DM->ContasPagQuery->state(), db::DatasetState::Insert);
        EXPECT_EQ(DM->ContasPagQuery->asString("NOMECONTA"), "TAXA");
        // Removed while the form is still open; committing with retain keeps the transaction going
        // for the pending insert.
        exec("drop trigger T_TESTE");
        DM->Transaction->commitRetaining();
        s.bt_gravar->click();
        EXPECT_EQ(s.result(), QDialog::Accepted);
    });
    extrato.ac_saidaClick();
    ASSERT_TRUE(saida.abriu());
    // Exactly one payable joined to one movement of -7: the failed attempt left no row behind, and
    // the retry wrote both.
    EXPECT_EQ(gravado("select count(*) from CONTASPAG c join ICONTAS i on i.IDCONTAPAG = c.IDCONTAPAG "
                      "where c.NOMECONTA = 'TAXA' and c.SITUACAO = 'Paga' and i.VALOR = -7")
                  .toInt(),
              1);
}

TEST_F(ContasPagTest, TransferenciaEConferencia)
{
    TTransfForm t;
    t.show();
    QApplication::processEvents();
    EXPECT_EQ(t.cb_origem->count(), 2);
    t.bt_confirmar->click(); // value 0: nothing
    EXPECT_TRUE(mensagens.shown.isEmpty());
    // The incoming value follows the outgoing one as it is typed.
    t.ed_saida->setText("1.500,25");
    EXPECT_EQ(t.ed_entrada->text(), "1.500,25");
    // Both combos start on the first account, and a transfer from an account to itself is refused.
    t.bt_confirmar->click(); // both on the first account
    EXPECT_EQ(mensagens.last().text, "Não é possivel fazer a transferência para a mesma conta de origem.");
    t.cb_destino->setCurrentIndex(t.cb_destino->findData(1));
    t.cb_origem->setCurrentIndex(t.cb_origem->findData(2));
    t.mm_obs->setPlainText("deposito");
    mensagens.answer(QMessageBox::Yes);
    t.bt_confirmar->click();
    EXPECT_EQ(mensagens.last().text, "Confirma transferência entre contas?\n\nConta Origem: BANCO\nValor Saída: "
                                     "R$ 1.500,25\n\nConta Destino: CAIXA\nValor Entrada: R$ 1.500,25");
    // A transfer is two movements of opposite sign, each naming the other account: -1500.25 on
    // BANCO and +1500.25 on CAIXA.
    EXPECT_EQ(gravado("select VALOR || ' ' || DESCRICAO || ' ' || OBSFATURAMENTO from ICONTAS where IDCONTA = 2")
                  .toString(),
              "-1500.250000000000 Transferência - Conta Destino: CAIXA deposito");
    EXPECT_EQ(gravado("select VALOR || ' ' || DESCRICAO from ICONTAS where IDCONTA = 1").toString(),
              "1500.250000000000 Transferência - Conta Origem: BANCO");

    TConferenciaMovForm c;
    // The form takes its account from these dynamic properties, so they are set before saving.
    c.setProperty("idconta", qint64(1));
    c.setProperty("nomeconta", QString("CAIXA"));
    c.ed_valor->setValor(1500);
    mensagens.answer(QMessageBox::Yes);
    c.bt_gravar->click();
    // The balance was 1500.25 and the value checked is 1500, yet the movement is worth zero: the
    // check leaves the balance alone and keeps the figure in the description. The prefix tells it
    // from the transfer on the same account.
    EXPECT_EQ(valor("select VALOR || ' ' || DESCRICAO from ICONTAS where IDCONTA = 1 and DESCRICAO starting "
                    "'Confer'")
                  .toString(),
              "0.000000000000000 Conferência de Movimentação - Valor: R$ 1.500,00");
    // Read again over the second connection, to show that the form committed the row and wrote it
    // once.
    EXPECT_EQ(gravado("select count(*) from ICONTAS where IDCONTA = 1 and DESCRICAO starting 'Confer'").toInt(), 1);
}

} // namespace

// The application and its style are set before the tests run, since the fixtures and tests create
// their widgets inside RUN_ALL_TESTS.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
