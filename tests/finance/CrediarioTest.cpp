// Store credit: the plan form (instalments one by one or in a batch, saved with the plan in
// one unit), the plan list, the payment of instalments, the prints and the cash forecast.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "AmbienteLogin.h"
#include "CadCrediario.h"
#include "DM.h"
#include "DialogoModal.h"
#include "FrmCrediario.h"
#include "MessageRecorder.h"
#include "NovosRegistros.h"
#include "Pdf.h"
#include "PrevCaixa.h"
#include "Principal.h"
#include "TelasFinanceiro.h"
#include "Xlsx.h"
#include "db/Dataset.h"

using namespace ambiente;

// gtest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of QString,
// which these macros open when Qt is built inside one. Failed comparisons then show readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// The day every test takes as today. Overdue filters, payment dates and the forecast headings are
// checked against it, so moving it changes expected values all through the tests.
const QDate kHoje(2014, 1, 5);

// Shared ground for the tests: a logged-in environment, a message recorder, the main form and one
// customer. Members are built in declaration order and destroyed in reverse, so amb exists before
// principal and outlives it.
class Crediario : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;
    QTemporaryDir dir;
    // Parallel lists: the PDF copy at an index belongs to the title at the same index.
    QStringList previews, titulos;

    void SetUp() override
    {
        // The clock is fixed before any screen is created, so dates that the forms fill in by
        // themselves are known, such as DATALANCAMENTO and DATAPAG.
        definirrelogio([] { return QDateTime(kHoje, QTime(10, 0)); });
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
        registrarFinanceiroTelas();
        // Print previews are caught here instead of being looked at: the PDF is copied and its
        // title noted, while messages of other kinds pass untouched.
        mensagens.onShow = [this](const ui::Message &m) {
            if (m.kind != ui::Message::PrintPreview)
                return;
            // The number is the list size before the append, so the first copy is preview0.pdf.
            // QFile::copy does not overwrite, which makes distinct names necessary.
            const QString copia = QDir(dir.path()).filePath(QString("preview%1.pdf").arg(previews.size()));
            QFile::copy(m.value, copia);
            previews << copia;
            titulos << m.title;
        };
        // Plans and instalments store the customer's COD, '000007', in their IDCLIENTE column, not
        // the key generated here.
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, ENDERECO, FONE2) values "
             "(gen_id(GEN_CLIENTES_ID, 1), '000007', 'JOSE DA SILVA', 1, 'RUA A', '(51) 3333-4444')");
        commit();
    }
    // Replaces the fixed clock with an empty function, so that the lambda from SetUp does not stay
    // installed for the next test.
    void TearDown() override { definirrelogio({}); }

    static void exec(const QString &sql, const QVariantMap &p = {}) { db::Query::exec(DM->Transaction, sql, p); }
    // Makes the work permanent and visible to other transactions, while DM->Transaction keeps its
    // context and can go on being used.
    static void commit() { DM->Transaction->commitRetaining(); }
    static QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }

    // A plan with instalments (due date, value, state) written straight into the database.
    qint64 plano(const QString &historico, const QList<std::tuple<QDate, double, QString>> &parcelas,
                 const QString &situacao = "Aberto", const QString &cod = "000007")
    {
        // The key is drawn before the inserts because the plan and its instalments both need it.
        // RDB$DATABASE holds exactly one row, so the select draws one number.
        const qint64 id = valor("select gen_id(GEN_CREDIARIO_ID, 1) from RDB$DATABASE").toLongLong();
        exec("insert into CREDIARIO (IDCREDIARIO, IDCLIENTE, NOMECLIENTE, SITUACAO, EMPRESA, NMOVIMENTO, "
             "DATALANCAMENTO, ANOTA) values (:id, :cod, 'JOSE DA SILVA', :sit, 1, :hist, :hoje, 'PAGA NO BALCAO')",
             {{"id", id}, {"cod", cod}, {"sit", situacao}, {"hist", historico}, {"hoje", kHoje}});
        int i = 0;
        // Instalments are numbered from 1 in list order; with an empty list the plan is stored
        // with none.
        for (const auto &[vencto, v, sit] : parcelas) {
            ++i;
            exec("insert into CONTASREC (IDCONTAREC, IDCREDIARIO, PARCELA, SITUACAO, DATACAD, DATAVENCTO, VALOR, "
                 "VALORPAG, IDCLIENTE, CLIENTE, EMPRESA, ESPECIE, ANEXOS, GRUPO) values (gen_id(GEN_CONTASREC_ID, 1), "
                 ":id, :parc, :sit, :hoje, :vencto, :v, :pago, :cod, 'JOSE DA SILVA', 1, 'Parcela/Crediário', 'Não', "
                 "'VENDAS')",
                 {{"id", id}, {"parc", QString("%1/%2").arg(i, 2, 10, QChar('0')).arg(parcelas.size(), 2, 10, QChar('0'))},
                  {"sit", sit}, {"hoje", kHoje}, {"vencto", vencto}, {"v", v},
                  {"pago", sit == "Recebida" ? QVariant(v) : QVariant()}, {"cod", cod}});
        }
        commit();
        return id;
    }
    qint64 conta(const QString &nome, int empresa = 1)
    {
        exec("insert into CONTAS (IDCONTA, NOME, TIPO, EMPRESA) values (gen_id(GEN_CONTAS_ID, 1), :n, "
             "'C. Corrente', :e)",
             {{"n", nome}, {"e", empresa}});
        commit();
        // The generator only counts up, so the highest key is the account just inserted, given
        // that nothing else inserts accounts meanwhile.
        return valor("select max(IDCONTA) from CONTAS").toLongLong();
    }
    // Handling the pending events lets the show and layout work finish before a test clicks or
    // reads widgets.
    static void abrir(QWidget &f)
    {
        f.resize(1300, 700);
        f.show();
        QApplication::processEvents();
    }
    // Turns the rows of a query into one text per row with the fields joined by blanks, so a whole
    // table can be compared at once. Dates get a fixed day/month/year form; numbers keep Qt's
    // plain form, as in "1234.56".
    static QStringList linhas(db::Query *q, const QStringList &campos)
    {
        QStringList l;
        for (int r = 0; r < q->recordCount(); ++r) {
            QStringList c;
            for (const QString &f : campos) {
                const QVariant v = q->valueAt(r, f);
                c << (v.typeId() == QMetaType::QDate ? v.toDate().toString("dd/MM/yyyy") : v.toString());
            }
            l << c.join(' ');
        }
        return l;
    }
    // The texts come in row order from the shared query of the data module, so one comparison
    // checks both which plans pass the filters and how they are sorted.
    static QStringList planosListados(TFrameCrediario &f)
    {
        QStringList l;
        for (int r = 0; r < DM->CrediarioQuery->recordCount(); ++r)
            l << DM->CrediarioQuery->valueAt(r, "NMOVIMENTO").toString();
        return l;
    }
};

} // namespace

// "Lote" 1..3 monthly from 10/01/2014; the batch stays in the form's own unit until "Gravar",
// which writes the plan and stamps its key into every instalment.
TEST_F(Crediario, LoteGravadoComOPlanoNumaUnidade)
{
    TFrameCrediario f;
    abrir(f);
    // Starts at -1 so that the later check for 0 cannot succeed by accident if the lambda did not
    // reach the count.
    qint64 visiveis = -1;
    QStringList parcelas;
    // Declared before the click that opens the dialog, because the lambda has to be waiting for
    // it. Its checks run only if the dialog appears, which is why abriu() is asserted after the
    // click.
    DialogoModal d([&](QDialog &dlg) {
        auto &c = static_cast<TCadCrediarioForm &>(dlg);
        EXPECT_EQ(DM->CrediarioQuery->asString("SITUACAO"), "Aberto");
        EXPECT_EQ(DM->CrediarioQuery->asDate("DATALANCAMENTO"), kHoje);
        c.rb_lote->click();
        EXPECT_FALSE(c.ed_nparcela->isEnabled());
        EXPECT_FALSE(c.sp_dias->isEnabled()) << "Mensal needs no days";
        c.sp_inicial->setValue(1);
        c.sp_final->setValue(3);
        c.dt_primeira->setDate(QDate(2014, 1, 10));
        c.ed_valorlote->setText("100,00");
        c.bt_cadparcela->click();
        // A snapshot taken before saving; it is compared after the dialog has closed, when the
        // form's query is out of reach.
        parcelas = linhas(c.ParcelasQuery, {"PARCELA", "DATAVENCTO", "VALOR", "SITUACAO", "ESPECIE"});
        // another screen of the program sees no instalment without its plan meanwhile
        visiveis = valor("select count(*) from CONTASREC").toLongLong();
        mensagens.shown.clear();
        // Saving without a customer fails with one message and leaves the dialog and its batch
        // usable, as the second attempt below shows.
        EXPECT_FALSE(c.bt_gravarClick());
        EXPECT_EQ(mensagens.texts(), QStringList({"Campo \"Cliente\" de preenchimento obrigatório."}));
        DM->CrediarioQuery->setValue("IDCLIENTE", "000007");
        DM->CrediarioQuery->setValue("NOMECLIENTE", "JOSE DA SILVA");
        DM->CrediarioQuery->setValue("NMOVIMENTO", "VENDA BALCAO");
        // The cost centre and document number are set after the instalments were generated.
        // Finding them in CONTASREC later proves that saving copies them from the plan.
        DM->CrediarioQuery->setValue("CENTROCUSTO", "LOJA");
        DM->CrediarioQuery->setValue("NDOC", "A-1");
        EXPECT_TRUE(c.bt_gravarClick());
    });
    f.bt_cadastrar->click();
    ASSERT_TRUE(d.abriu());
    // The date typed is the base, not the first due date: 10/01/2014 plus one month gives 10/02
    // for 01/03, and plus three months gives 10/04 for 03/03.
    EXPECT_EQ(parcelas, QStringList({"01/03 10/02/2014 100 a Receber Parcela/Crediário",
                                     "02/03 10/03/2014 100 a Receber Parcela/Crediário",
                                     "03/03 10/04/2014 100 a Receber Parcela/Crediário"}));
    EXPECT_EQ(visiveis, 0);
    // No condition is needed, since the test creates a single plan. A missing row reads as 0 and
    // stops the test at the assertion below.
    const qint64 id = valor("select IDCREDIARIO from CREDIARIO").toLongLong();
    ASSERT_GT(id, 0);
    EXPECT_EQ(valor("select count(*) from CONTASREC where IDCREDIARIO = :id and CENTROCUSTO = 'LOJA' and NDOC = 'A-1' "
                    "and IDCLIENTE = '000007' and EMPRESA = 1",
                    {{"id", id}})
                  .toInt(),
              3);
    // coalesce catches both null and 0, the two ways an instalment could be left without a plan.
    EXPECT_EQ(valor("select count(*) from CONTASREC where coalesce(IDCREDIARIO, 0) = 0").toInt(), 0);
    // the list shows the new plan with its count and next instalment
    ASSERT_TRUE(DM->CrediarioQuery->locate("IDCREDIARIO", id));
    EXPECT_EQ(DM->CrediarioQuery->asInteger("COUNT"), 3);
    EXPECT_EQ(DM->CrediarioQuery->asDate("DATAVENCTO"), QDate(2014, 2, 10));
}

// Batch due dates, the bounds of "Final:" and one by one on an existing plan.
TEST_F(Crediario, VencimentosDoLoteEUmaAUma)
{
    // Months are counted from the first date and not from the previous instalment: 31/01 plus one
    // gives 28/02, yet plus two gives 31/03, not 28/03. With days, the third step of 15 is 45 days
    // after 10/01, which is 24/02.
    struct { QDate primeira; int k; bool mensal; int dias; QDate esperado; } casos[] = {
        {QDate(2014, 1, 31), 1, true, 0, QDate(2014, 2, 28)},
        {QDate(2014, 1, 31), 2, true, 0, QDate(2014, 3, 31)},
        {QDate(2014, 1, 10), 1, false, 15, QDate(2014, 1, 25)},
        {QDate(2014, 1, 10), 3, false, 15, QDate(2014, 2, 24)},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TCadCrediarioForm::vencimentolote(c.primeira, c.k, c.mensal, c.dias), c.esperado);

    // The existing instalment must stay in place while the form adds others to the plan.
    const qint64 id = plano("PEDIDO 10", {{QDate(2014, 2, 1), 50, "a Receber"}});
    TFrameCrediario f;
    abrir(f);
    // The form works on the plan whose key is in codigo, so it is set before bt_alterar is
    // clicked.
    f.codigo = QString::number(id);
    QStringList parcelas;
    DialogoModal d([&](QDialog &dlg) {
        auto &c = static_cast<TCadCrediarioForm &>(dlg);
        // Raising the initial number pulls "Final:" up to it and moves its range along: the
        // minimum becomes 4 and the maximum 4 + 120 = 124.
        c.sp_inicial->setValue(4);
        EXPECT_EQ(c.sp_final->value(), 4);
        EXPECT_EQ(c.sp_final->minimum(), 4);
        EXPECT_EQ(c.sp_final->maximum(), 124);
        c.rb_lote->click();
        c.sp_final->setValue(6);
        // The second interval counts in days, so the days field becomes available.
        c.cb_intervalo->setCurrentIndex(1);
        EXPECT_TRUE(c.sp_dias->isEnabled());
        c.sp_dias->setValue(15);
        c.dt_primeira->setDate(QDate(2014, 3, 1));
        c.ed_valorlote->setText("20");
        // Numbers 4 to 6 make three instalments. The steps count from the start of the batch, not
        // from the instalment number: 01/03 plus 15, 30 and 45 days gives 16/03, 31/03 and 15/04.
        c.bt_cadparcela->click();
        c.rb_umauma->click();
        c.ed_nparcela->setText("07/07");
        c.dt_vencimento->setDate(QDate(2014, 5, 1));
        // Typed in the Brazilian way, with a point for thousands and a comma for decimals; the
        // query then holds 1234.56.
        c.ed_valorparcela->setText("1.234,56");
        c.bt_cadparcela->click();
        parcelas = linhas(c.ParcelasQuery, {"PARCELA", "DATAVENCTO", "VALOR"});
        EXPECT_TRUE(c.bt_gravarClick());
    });
    f.bt_alterar->click();
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(parcelas, QStringList({"01/01 01/02/2014 50", "04/06 16/03/2014 20", "05/06 31/03/2014 20",
                                     "06/06 15/04/2014 20", "07/07 01/05/2014 1234.56"}));
    // One instalment from before, three of the batch and one added singly.
    EXPECT_EQ(valor("select count(*) from CONTASREC where IDCREDIARIO = :id", {{"id", id}}).toInt(), 5);
}

// An instalment is never zero or negative, one by one or in a batch; the message names it.
TEST_F(Crediario, ParcelaSemValorPositivoRecusada)
{
    // The single form reports the number typed in its field, the batch the first number of its
    // run, "01/03". An empty amount counts as zero, and a minus sign stands before the currency
    // symbol.
    const struct {
        bool lote;
        const char *valor;
        QString recusa;
    } casos[] = {
        {false, "0,00", "Parcela 07/07: o valor R$ 0,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {false, "-15,50",
         "Parcela 07/07: o valor -R$ 15,50 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {true, "-10", "Parcela 01/03: o valor -R$ 10,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {true, "", "Parcela 01/03: o valor R$ 0,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
    };
    TFrameCrediario f;
    abrir(f);
    DialogoModal d([&](QDialog &dlg) {
        auto &c = static_cast<TCadCrediarioForm &>(dlg);
        // Both numbers are set once, before the loop, since switching between the modes keeps what
        // was typed in the other one.
        c.ed_nparcela->setText("07/07");
        c.sp_final->setValue(3);
        // The cases share one open dialog, so a refusal must also leave the form ready for the
        // next try.
        for (const auto &k : casos) {
            (k.lote ? c.rb_lote : c.rb_umauma)->click();
            (k.lote ? c.ed_valorlote : c.ed_valorparcela)->setText(k.valor);
            mensagens.shown.clear();
            c.bt_cadparcela->click();
            // Comparing the whole list shows that a batch stops at its first refused instalment,
            // with one message instead of three.
            EXPECT_EQ(mensagens.texts(), QStringList({k.recusa}));
            EXPECT_EQ(c.ParcelasQuery->recordCount(), 0);
        }
    });
    f.bt_cadastrar->click();
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(valor("select count(*) from CONTASREC").toInt(), 0);
}

// A new plan with instalments cannot be cancelled until they are deleted; then nothing stays.
TEST_F(Crediario, CancelarNovoPlanoComParcelas)
{
    TFrameCrediario f;
    abrir(f);
    DialogoModal d([&](QDialog &dlg) {
        auto &c = static_cast<TCadCrediarioForm &>(dlg);
        c.rb_lote->click();
        c.sp_final->setValue(2);
        c.ed_valorlote->setText("10");
        c.bt_cadparcela->click();
        mensagens.shown.clear();
        // The refusal must keep the dialog open; closing it here would end the test's access to
        // the instalments it still has to delete.
        c.bt_cancelar->click();
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(mensagens.texts(), QStringList({"Exclua as parcelas para poder cancelar o cadastro!"}));
        while (c.ParcelasQuery->recordCount() > 0) {
            // The answer is queued before the click because the confirmation is asked while the
            // click is still running. One is needed per pass, as each deletion asks again.
            mensagens.answer(QMessageBox::Yes);
            c.bt_excluirparcela->click();
        }
        // With the grid empty the same button closes the dialog, and neither the plan nor its
        // instalments may be found in the database.
        c.bt_cancelar->click();
        EXPECT_FALSE(c.isVisible());
    });
    f.bt_cadastrar->click();
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(valor("select count(*) from CONTASREC").toInt(), 0);
    EXPECT_EQ(valor("select count(*) from CREDIARIO").toInt(), 0);
}

// Searching by status, overdue, text; deleting a plan with its instalments, movements kept.
TEST_F(Crediario, ListaFiltrosEExclusao)
{
    // A mixes a received instalment that fell due before today with an open one in March, which
    // tells the overdue filter apart from the order by next due date.
    const qint64 a = plano("PEDIDO A", {{QDate(2014, 1, 2), 10, "Recebida"}, {QDate(2014, 3, 1), 10, "a Receber"}});
    plano("PEDIDO B", {{QDate(2014, 2, 1), 20, "a Receber"}});
    plano("PEDIDO C", {{QDate(2013, 12, 1), 30, "a Receber"}}, "Fechado");
    plano("PEDIDO D", {{QDate(2014, 1, 20), 40, "a Receber"}}, "Aberto", "001270");
    // A plan without instalments; none of the lists expected below contains it.
    plano("SEM PARCELAS", {});
    // The movement that belongs to A's received instalment. It is there to show that deleting the
    // plan leaves it behind.
    exec("insert into ICONTAS (IDICONTA, IDCONTA, VALOR, IDCONTAREC) select gen_id(GEN_ICONTAS_ID, 1), 1, VALOR, "
         "IDCONTAREC from CONTASREC where IDCREDIARIO = :a and SITUACAO = 'Recebida'",
         {{"a", a}});
    commit();
    TFrameCrediario f;
    abrir(f);
    // by the next instalment's due date: A's next open one is 01/03
    EXPECT_EQ(planosListados(f), QStringList({"PEDIDO D", "PEDIDO B", "PEDIDO A"}));
    // The filter goes by the due date alone: A's 02/01 lies before 05/01 although it was paid. C
    // has an older date but is closed.
    f.filtro->button(1)->click();
    EXPECT_EQ(planosListados(f), QStringList({"PEDIDO A"})) << "its only overdue instalment was received";
    // The overdue filter is taken back first, because it works together with the status buttons.
    f.filtro->button(0)->click();
    f.status->button(1)->click();
    EXPECT_EQ(planosListados(f), QStringList({"PEDIDO C"}));
    f.status->button(0)->click();
    f.cb_pesquisa->setCurrentIndex(1); // "Cod. Cli."
    // "127" is found in the middle of "001270", so the search accepts a part of the code at any
    // position.
    f.ed_pesquisa->setText("127");
    f.pesquisar();
    EXPECT_EQ(planosListados(f), QStringList({"PEDIDO D"}));
    f.ed_pesquisa->clear();
    f.cb_pesquisa->setCurrentIndex(0);
    // the "Qtde. Parcelas" header gives no order, in either direction
    f.ordenar(6);
    const QStringList semOrdem = planosListados(f);
    f.ordenar(6);
    EXPECT_EQ(planosListados(f), semOrdem);

    // The shared query is put on the plan and codigo is given its key, as a selection in the list
    // would do.
    ASSERT_TRUE(DM->CrediarioQuery->locate("IDCREDIARIO", a));
    f.codigo = QString::number(a);
    mensagens.shown.clear();
    mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    ASSERT_FALSE(mensagens.shown.isEmpty());
    EXPECT_EQ(mensagens.shown.first().text, "Deseja excluir o crediário selecionado?\n"
                                            "Com isso será removido também todas as parcelas pertencentes a ele.");
    EXPECT_EQ(valor("select count(*) from CONTASREC where IDCREDIARIO = :a", {{"a", a}}).toInt(), 0);
    EXPECT_EQ(valor("select count(*) from CREDIARIO where IDCREDIARIO = :a", {{"a", a}}).toInt(), 0);
    // The only movement in the table survives, though the instalment it points to is gone.
    EXPECT_EQ(valor("select count(*) from ICONTAS").toInt(), 1);

    // Puts back the key of the deleted plan: paying must look it up again and stop with a message,
    // without opening the payment dialog.
    f.codigo = QString::number(a);
    mensagens.shown.clear();
    f.bt_baixaClick();
    EXPECT_EQ(mensagens.texts(), QStringList({"Registro não localizado!"}));
}

// "Quitar Parcela" with 10 % on R$ 100,00 receives R$ 110,00 with its movement; the same
// instalment is refused afterwards; -5 % gives R$ 95,00; the accounts are the company's.
TEST_F(Crediario, QuitarParcela)
{
    const qint64 id = plano("PEDIDO 7", {{QDate(2014, 2, 1), 100, "a Receber"}, {QDate(2014, 3, 1), 100, "a Receber"}});
    // The key is kept to check below that the movement went to this account.
    const qint64 caixa = conta("CAIXA");
    conta("CAIXA DA FILIAL", 2);
    TFrameCrediario f;
    abrir(f);
    ASSERT_TRUE(DM->CrediarioQuery->locate("IDCREDIARIO", id));
    f.codigo = QString::number(id);
    // Runs one whole payment of the first listed instalment and returns the amount the dialog
    // showed. With comConta false no account is chosen, so confirming has to stop.
    const auto pagar = [&](const QString &percentual, bool comConta) {
        QString pagar;
        // A payment refused for lack of an account leaves its queued Yes unused; without the
        // clearing, that answer would still be there for the next run.
        mensagens.answers.clear();
        DialogoModal d([&](QDialog &dlg) {
            auto &p = static_cast<TPagCrediarioForm &>(dlg);
            EXPECT_EQ(p.cb_conta->count(), 1) << "only the current company's accounts";
            p.grid->selectRow(0);
            p.bt_quitar->click();
            EXPECT_TRUE(p.pn_quitacao->isVisible());
            // The grid is locked while the panel is open, so the instalment being paid cannot be
            // changed under it.
            EXPECT_FALSE(p.grid->isEnabled());
            p.ed_jurosp->clear();
            // Typing key by key emits textEdited as a user's input does, which setText would not.
            QTest::keyClicks(p.ed_jurosp, percentual);
            // Read before confirming, while the panel still shows the amount worked out from the
            // percentage.
            pagar = p.ed_valorpagar->text();
            p.cb_conta->setCurrentIndex(comConta ? 0 : -1);
            mensagens.answer(QMessageBox::Yes);
            p.bt_confirmar->click();
        });
        f.bt_baixaClick();
        EXPECT_TRUE(d.abriu());
        return pagar;
    };
    mensagens.shown.clear();
    // The returned amount does not matter here; what counts is the single message and that the
    // instalment stays open for the next call.
    pagar("10", false);
    EXPECT_EQ(mensagens.texts(), QStringList({"Selecione uma conta para o lançamento."}));
    EXPECT_EQ(pagar("10", true), "110,00");
    // In SQL one null part makes the whole joined text null, so this also proves that all four
    // columns were filled. Interest is stored as a positive VALORDESCJUR: 110 - 100 = 10.
    EXPECT_EQ(valor("select SITUACAO || '|' || VALORPAG || '|' || VALORDESCJUR || '|' || DATAPAG from CONTASREC "
                    "where IDCREDIARIO = :id and DATAVENCTO = '2014-02-01'",
                    {{"id", id}})
                  .toString(),
              "Recebida|110.0000000000000|10.00000000000000|2014-01-05");
    // Without a condition, since there should be one movement by now: the attempt without an
    // account wrote none.
    EXPECT_EQ(valor("select DESCRICAO || '|' || VALOR || '|' || CLIFORNE || '|' || IDCONTA || '|' || ASSOCIADA "
                    "from ICONTAS")
                  .toString(),
              QString("Pagamento parcela crediário|110.0000000000000|000007 - JOSE DA SILVA|%1|1").arg(caixa));
    // the received one is not listed "a Receber"; on "Todos" it is refused
    DialogoModal todos([&](QDialog &dlg) {
        auto &p = static_cast<TPagCrediarioForm &>(dlg);
        EXPECT_EQ(p.ParcelasQuery->recordCount(), 1);
        // The first entry shows all states, which brings the received instalment of 01/02 back as
        // row 0.
        p.cb_visualisar->setCurrentIndex(0);
        p.grid->selectRow(0);
        mensagens.shown.clear();
        p.bt_quitar->click();
        EXPECT_EQ(mensagens.texts(), QStringList({"Somente parcelas a receber podem ser quitadas."}));
        EXPECT_FALSE(p.pn_quitacao->isVisible());
    });
    f.bt_baixaClick();
    EXPECT_TRUE(todos.abriu());
    // The instalment of 01/03 is now the first one open, so row 0 is a different instalment than
    // before: 100 less 5 % is 95.
    EXPECT_EQ(pagar("-5", true), "95,00");
    // A discount is kept in the same column as interest, with a negative sign.
    EXPECT_EQ(valor("select VALORDESCJUR from CONTASREC where IDCREDIARIO = :id and DATAVENCTO = '2014-03-01'",
                    {{"id", id}})
                  .toDouble(),
              -5.0);
    EXPECT_EQ(valor("select count(*) from ICONTAS").toInt(), 2);
}

// A payment racing another workstation: the instalment received meanwhile is refused.
TEST_F(Crediario, QuitarParcelaJaRecebidaEmOutroTerminal)
{
    const qint64 id = plano("PEDIDO 8", {{QDate(2014, 2, 1), 100, "a Receber"}});
    conta("CAIXA");
    // Loads the plan list by hand, because no TFrameCrediario is opened here. The commas run the
    // steps in order and only the result of locate is asserted.
    ASSERT_TRUE((DM->CrediarioQuery->close(), DM->CrediarioQuery->setSQL(TDM::sqlCrediario()),
                 DM->CrediarioQuery->open(), DM->CrediarioQuery->locate("IDCREDIARIO", id)));
    TPagCrediarioForm p;
    p.carregar();
    p.cb_conta->setCurrentIndex(0);
    p.grid->selectRow(0);
    // The panel opens while the instalment is still open in the rows loaded by carregar(); the
    // update that follows makes those rows out of date.
    p.bt_quitarClick();
    exec("update CONTASREC set SITUACAO = 'Recebida' where IDCREDIARIO = :id", {{"id", id}});
    commit();
    mensagens.shown.clear();
    mensagens.answer(QMessageBox::Yes);
    // Even with the answer Yes, confirming has to check the stored state again. Relying on the
    // loaded row would receive the money twice.
    p.bt_confirmarClick();
    EXPECT_EQ(mensagens.last().text, "Esta parcela já foi recebida.");
    EXPECT_EQ(valor("select count(*) from ICONTAS").toInt(), 0);
}

// The booklet with the customer band and the payment history with its totals.
TEST_F(Crediario, CarneEHistorico)
{
    // One instalment paid and one open, so both totals of the history have something to show.
    const qint64 id = plano("PEDIDO 9", {{QDate(2014, 2, 1), 100, "Recebida"}, {QDate(2014, 3, 1), 150, "a Receber"}});
    TFrameCrediario f;
    abrir(f);
    f.codigo = QString::number(id);
    f.ac_carnecli->trigger();
    f.ac_carne->trigger();
    f.ac_historico->trigger();
    // Asserted, not just expected, because the lines below index the list. The recorded messages
    // are printed to explain a missing preview.
    ASSERT_EQ(previews.size(), 3) << mensagens.texts().join('\n').toStdString();
    EXPECT_EQ(titulos, QStringList({"Impressão de Carnê", "Impressão de Carnê", "Historico de Pagto Crediário"}));
    EXPECT_TRUE(pdf::texto(previews.at(0)).contains("Dados do Cliente"));
    EXPECT_TRUE(pdf::texto(previews.at(0)).contains("(51) 3333-4444"));
    EXPECT_FALSE(pdf::texto(previews.at(1)).contains("Dados do Cliente"));
    // Only one of the two instalments is received, yet its mark is expected twice in the booklet.
    EXPECT_EQ(pdf::texto(previews.at(1)).count(":: QUITADO ::"), 2);
    const QString h = pdf::texto(previews.at(2));
    EXPECT_TRUE(h.contains("HISTÓRICO DO CREDIÁRIO"));
    EXPECT_TRUE(h.contains("PAGA NO BALCAO"));
    // The pattern allows any amount of white space between label and amount, since text taken from
    // a PDF does not keep the layout's spacing exactly.
    EXPECT_TRUE(h.contains(QRegularExpression("Total Pago:\\s+R\\$ 100,00")));
    EXPECT_TRUE(h.contains(QRegularExpression("Total à Pagar:\\s+R\\$ 150,00")));
}

// The semester forecast: an amount in its month under its account and its parents by code,
// and the final balance of the shown accounts.
TEST_F(Crediario, DemonstrativoSemestral)
{
    // Adds an account to the chart and returns its key. The code places it in the hierarchy, and
    // "sim" or "nao" in FLUXO decides whether it gets a line of its own in the forecast.
    const auto planoconta = [&](const QString &cod, const QString &desc, const QString &tipo, const QString &fluxo) {
        exec("insert into PLANODECONTA (IDPLANOCONTA, CODHIERARQUIA, DESCRICAO, TIPO, FLUXO) values "
             "(gen_id(GEN_PLANODECONTA_ID, 1), :c, :d, :t, :f)",
             {{"c", cod}, {"d", desc}, {"t", tipo}, {"f", fluxo}});
        return valor("select max(IDPLANOCONTA) from PLANODECONTA").toLongLong();
    };
    planoconta("1", "RECEITAS", "Receitas", "sim");
    const qint64 vendas = planoconta("1.1", "VENDAS", "Receitas", "sim");
    const qint64 servicos = planoconta("1.10", "SERVICOS", "Receitas", "nao");
    const qint64 aluguel = planoconta("2.1", "ALUGUEL", "Despesas", "sim");
    // Open amounts that belong to no credit plan; the forecast is fed by them all the same.
    const auto receber = [&](qint64 plano, const QDate &vencto, double v, int empresa = 1) {
        exec("insert into CONTASREC (IDCONTAREC, SITUACAO, DATAVENCTO, VALOR, EMPRESA, IDPLANOCONTA) values "
             "(gen_id(GEN_CONTASREC_ID, 1), 'a Receber', :d, :v, :e, :p)",
             {{"d", vencto}, {"v", v}, {"e", empresa}, {"p", plano}});
    };
    receber(vendas, QDate(2014, 2, 10), 300);
    receber(servicos, QDate(2014, 2, 20), 50);
    // Same account and date but another company. Were it counted, February would show 999 more.
    receber(vendas, QDate(2014, 2, 10), 999, 2);
    receber(vendas, QDate(2014, 7, 1), 777); // beyond the six months
    exec("insert into CONTASPAG (IDCONTAPAG, SITUACAO, DATAVENCTO, VALOR, EMPRESA, IDPLANOCONTA) values "
         "(gen_id(GEN_CONTASPAG_ID, 1), 'a Pagar', '2014-02-28', 120, 1, :p)",
         {{"p", aluguel}});
    commit();

    TFramePrevCaixa f;
    abrir(f);
    QStringList cab;
    for (int c = 0; c < f.grid->columnCount(); ++c)
        cab << f.grid->horizontalHeaderItem(c)->text();
    // Six months starting with the month of the fixed clock, between the description and the group
    // column.
    EXPECT_EQ(cab, QStringList({"", "JAN/2014", "FEV/2014", "MAR/2014", "ABR/2014", "MAI/2014", "JUN/2014", "Grupo"}));
    // Joins the first three cells of a row. Cells without an item count as empty text, which is
    // how the separator row becomes "||".
    const auto linha = [&](int r) {
        QStringList l;
        for (int c = 0; c < 3; ++c)
            l << (f.grid->item(r, c) ? f.grid->item(r, c)->text() : QString());
        return l.join('|');
    };
    // Three accounts, a blank row and the balance; SERVICOS has no row because its FLUXO is "nao".
    ASSERT_EQ(f.grid->rowCount(), 5);
    EXPECT_EQ(linha(0), "  ALUGUEL|R$ 0,00|R$ 120,00");
    EXPECT_EQ(linha(1), "RECEITAS|R$ 0,00|R$ 350,00");
    EXPECT_EQ(linha(2), "  VENDAS|R$ 0,00|R$ 350,00") << "1.1 also sums 1.10";
    EXPECT_EQ(linha(3), "||");
    // The balance adds the own amounts of the shown accounts: 300 - 120 = 180. Starting from the
    // 350 of the lines above would give 230.
    EXPECT_EQ(linha(4), "[=] SALDO FINAL|R$ 0,00|R$ 180,00") << "the hidden 1.10 counts in its parent only";
    // January holds zero in both rows, so the colour depends on whether the account is income or
    // expense, not on the amount.
    EXPECT_EQ(f.grid->item(2, 1)->foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(f.grid->item(0, 1)->foreground().color(), QColor(Qt::red));

    // ".xlsx" export of the grid, then opened
    const QString arquivo = QDir(dir.path()).filePath("Demonstrativo Financeiro.xlsx");
    mensagens.shown.clear();
    // The file name is queued before the click, as the answer to the question the export asks.
    mensagens.answerText(arquivo);
    f.bt_exportar->click();
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(mensagens.last().kind, ui::Message::OpenDocument);
    // the amounts are numbers in the money format, under the grid's headings
    const QList<QList<CelulaXlsx>> planilha = lerxlsx(arquivo);
    // One heading row and five grid rows, so sheet row n is grid row n - 1.
    ASSERT_EQ(planilha.size(), 6);
    EXPECT_EQ(planilha[0][2].valor, "FEV/2014");
    EXPECT_EQ(planilha[0].size(), 7) << "the group column stays out";
    EXPECT_EQ(planilha[5][0].valor, "[=] SALDO FINAL");
    // Pairs of sheet row and February amount: the balance, ALUGUEL and VENDAS. Stored as plain
    // numbers, they can be added up in a spreadsheet, and the currency symbol comes from the
    // format.
    for (const auto &[linha, valor] : {std::pair{5, "180"}, {1, "120"}, {3, "350"}}) {
        EXPECT_EQ(planilha[linha][2].tipo, "n") << linha;
        EXPECT_EQ(planilha[linha][2].valor, valor) << linha;
        EXPECT_EQ(planilha[linha][2].formato, "\"R$ \"#,##0.00") << linha;
    }
    EXPECT_EQ(planilha[1][0].tipo, "s");

    f.cb_periodo->setCurrentIndex(1);
    f.bt_atualizar->click();
    // The second period shows days: description, seven days and the group column.
    EXPECT_EQ(f.grid->columnCount(), 9);
    EXPECT_EQ(f.grid->horizontalHeaderItem(1)->text(), "Domingo\n05/01/2014");
    EXPECT_EQ(f.grid->horizontalHeaderItem(7)->text(), "Sábado\n11/01/2014");
}

// The program has its own main because widgets need a QApplication, which must exist before the
// first fixture creates a form.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Set before any test runs, so that code using the default locale reads and writes amounts
    // with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    // Has to be in place before the first test, since the tests open dialogs that nobody is there
    // to close.
    vigiarModais();
    return RUN_ALL_TESTS();
}
