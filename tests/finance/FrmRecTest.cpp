// The receivables list: search filters, totals, colours, grouping and the refusals of its
// actions, on a real database file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AmbienteLogin.h"
#include "DM.h"
#include "Duplicar.h"
#include "DialogoModal.h"
#include "ui/DBControls.h"
#include "FrmRec.h"
#include "MessageRecorder.h"
#include "MovConta.h"
#include "NotaPromissoria.h"
#include "Pdf.h"
#include "Recibo.h"
#include "CampoValor.h"
#include "Principal.h"
#include "TelasFinanceiro.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

// Same namespace as QString, so that googletest prints the text itself when a comparison fails.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Tests fill CONTASREC with receber(), open the list with abrir() and act on its filters and
// buttons. The list's rows live in the shared DM->ContasRecQuery, so both the widgets and that
// query can be checked. An action's row is named by setting the frame's codigo to its key first.
class FrmRecTest : public testing::Test {
protected:
    // Construction order matters: the environment comes before the form, and both before SetUp.
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;
    const QDate hoje = QDate::currentDate();

    void SetUp() override
    {
        // Company 1 is the one whose receivables the list shows; rows given another company serve
        // to prove that.
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
        registrarFinanceiroTelas();
    }

    static void exec(const QString &sql, const QVariantMap &p = {}) { db::Query::exec(DM->Transaction, sql, p); }
    static QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }

    // By default an open receivable of JOAO in company 1 that is no store-credit instalment, so a
    // test names only what it wants different.
    qint64 receber(double v, const QDate &vencto, const QString &ndoc, const QString &sit = "a Receber",
                   const QString &cliente = "JOAO", int empresa = 1, int crediario = 0)
    {
        // The key comes from the table's generator, so it cannot clash with rows the program adds;
        // RDB$DATABASE has a single row, hence a single step.
        const qint64 id = valor("select gen_id(GEN_CONTASREC_ID, 1) from RDB$DATABASE").toLongLong();
        // Fixed texts that later checks depend on: the account name MENSALIDADE for the receipt,
        // the group VENDAS for the chart, and the customer code 0012 for the promissory note. A
        // received row counts as paid in full, any other as paid 0.
        exec("insert into CONTASREC (IDCONTAREC, NOMECONTA, NDOC, PARCELA, SITUACAO, DATACAD, DATAVENCTO, VALOR, "
             "VALORPAG, IDCLIENTE, CLIENTE, IDPLANOCONTA, GRUPO, EMPRESA, ESPECIE, ANEXOS, IDCREDIARIO) "
             "values (:id, 'MENSALIDADE', :ndoc, '01/01', :sit, :hoje, :vencto, :v, :pago, '0012', :cli, 1, "
             "'VENDAS', :emp, 'BOLETO', 'Não', :cred)",
             {{"id", id}, {"ndoc", ndoc}, {"sit", sit}, {"hoje", hoje}, {"vencto", vencto}, {"v", v},
              {"pago", sit == "Recebida" ? v : 0.0}, {"cli", cliente}, {"emp", empresa}, {"cred", crediario}});
        DM->Transaction->commitRetaining();
        return id;
    }

    static void abrir(TFrameRec &f)
    {
        f.resize(1400, 700);
        f.show();
        // Lets the events raised by show() run before a test reads the widgets.
        QApplication::processEvents();
    }

    // Besides returning the colour, this leaves the located row current, so a test can read that
    // row's other fields right after the call.
    static QColor cor(TFrameRec &f, qint64 id)
    {
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(DM->ContasRecQuery->locate("IDCONTAREC", id));
        // recNo() is passed on as the model's row without an offset, so both count from 0.
        const int row = DM->ContasRecQuery->recNo();
        return f.grid->datasetModel()->data(f.grid->datasetModel()->index(row, 0), Qt::ForegroundRole).value<QColor>();
    }
};

TEST_F(FrmRecTest, CoresPorVencimentoEDiasDeAtraso)
{
    // Three and four days ahead are the two sides of a limit: up to three days a receivable is
    // marked as due soon, from four on it stays black.
    const qint64 tres = receber(10, hoje.addDays(3), "1");
    const qint64 quatro = receber(10, hoje.addDays(4), "2");
    const qint64 ontem = receber(10, hoje.addDays(-1), "3");
    const qint64 hojeid = receber(10, hoje, "4");
    const qint64 recebida = receber(10, hoje.addDays(-5), "5", "Recebida");
    const qint64 cancelada = receber(10, hoje.addDays(-5), "6", "Cancelada");
    TFrameRec f;
    abrir(f);
    f.status->button(0)->click();
    EXPECT_EQ(cor(f, tres), QColor(128, 0, 128));
    EXPECT_EQ(cor(f, quatro), QColor(Qt::black));
    // Due today is already red, like overdue.
    EXPECT_EQ(cor(f, hojeid), QColor(Qt::red));
    EXPECT_EQ(cor(f, ontem), QColor(Qt::red));
    // Reads the row that cor() has just located, the one due yesterday.
    EXPECT_EQ(DM->ContasRecQuery->asInteger("DIAS_ATRAZO"), 1);
    EXPECT_EQ(cor(f, recebida), QColor(0, 128, 0));
    // Five days past its due date, but a received row has no delay.
    EXPECT_EQ(DM->ContasRecQuery->asInteger("DIAS_ATRAZO"), 0);
    EXPECT_EQ(cor(f, cancelada), QColor(128, 128, 0));
}

TEST_F(FrmRecTest, FiltrosETotais)
{
    // Each row differs in one respect: number, customer, status, company or store credit. The
    // values double each time, so a sum tells exactly which rows are in it.
    receber(10, hoje, "000012");
    receber(20, hoje, "112", "a Receber", "MARIA");
    receber(40, hoje, "1200");
    receber(80, hoje, "012", "Cancelada");
    receber(160, hoje, "0012", "a Receber", "JOAO", 2);   // other company
    receber(320, hoje, "00012", "a Receber", "JOAO", 1, 5); // store-credit instalment
    TFrameRec f;
    abrir(f);
    f.cb_pesquisa->setCurrentIndex(2); // "por Nº de Documento"
    f.ed_pesquisa->setText("12");
    QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
    EXPECT_EQ(DM->ContasRecQuery->recordCount(), 2); // "a Receber": 000012 and 112, not 1200
    // 10 + 20: the number must end in 12, which 1200 does not. The other rows ending in 12 are
    // cancelled, of another company or store credit.
    EXPECT_EQ(f.ed_total->text(), "R$ 30,00");
    f.status->button(0)->click(); // "Todos": the cancelled one counts too
    EXPECT_EQ(DM->ContasRecQuery->recordCount(), 3);
    // The cancelled 012 joins in: 30 + 80 = 110.
    EXPECT_EQ(f.ed_total->text(), "R$ 110,00");
    f.cb_pesquisa->setCurrentIndex(0); // "por Cliente"
    // Lower case and only the start of the name still find MARIA.
    f.ed_pesquisa->setText("mar");
    f.pesquisar();
    EXPECT_EQ(DM->ContasRecQuery->recordCount(), 1);
    EXPECT_EQ(f.ed_totalrecebido->text(), "R$ 0,00");

    // the chart ignores the search text and counts store-credit instalments, per status
    f.ck_grafico->setChecked(true);
    EXPECT_TRUE(f.pn_grafico->isVisibleTo(&f));
    // 10 + 20 + 40 + 80 + 320 = 470. The 160 of the other company stays out, and "mar" is still in
    // the search box without effect.
    EXPECT_EQ(f.fatias(), (QList<QPair<QString, double>>{{"VENDAS", 470}}));
    EXPECT_EQ(f.lb_status->text(), "Todos");
    EXPECT_EQ(f.lb_rodape->text(), "");
    // Button 3 shows the cancelled ones, here the single 80.
    f.status->button(3)->click();
    EXPECT_EQ(f.fatias(), (QList<QPair<QString, double>>{{"VENDAS", 80}}));
    // Button 2 filters by due date. Both ends of the period are preset to today, which the footer
    // then repeats.
    f.datas->button(2)->click();
    f.pesquisar();
    f.atualizargrafico();
    const QString d = hoje.toString("dd/MM/yyyy");
    EXPECT_EQ(f.lb_rodape->text(), "Data de Vencimento: " + d + " a " + d);
    f.ck_grafico->setChecked(false);
    // Back to no date filter and all statuses, so that the grouping sees the whole list.
    f.datas->button(0)->click();
    f.status->button(0)->click();

    // grouping by customer: one line per customer with the sum; "Status" only sorts
    f.ed_pesquisa->clear();
    f.pesquisar();
    f.agrupar(10);
    EXPECT_FALSE(f.agrupado());
    f.agrupar(5);
    ASSERT_TRUE(f.agrupado());
    // JOAO has 10 + 40 + 80 = 130 and MARIA 20; the other company and the store-credit row are not
    // in the list at all.
    EXPECT_EQ(f.arvore->topLevelItemCount(), 2);
    QStringList grupos;
    for (int i = 0; i < f.arvore->topLevelItemCount(); ++i)
        grupos << f.arvore->topLevelItem(i)->text(0);
    // Sorted so that the check does not depend on the order of the groups.
    grupos.sort();
    EXPECT_EQ(grupos, QStringList({"* Cliente: JOAO   (Valor da Conta: R$ 130,00)",
                                   "* Cliente: MARIA   (Valor da Conta: R$ 20,00)"}));
    // A grouped line stands for several receivables, so settling is off until the list is
    // ungrouped.
    EXPECT_FALSE(f.bt_baixa->isEnabled());
    f.bt_desagrupar->click();
    EXPECT_TRUE(f.bt_baixa->isEnabled());
}

// A long list reads its rows in blocks as the grid scrolls; the totals cover every row all the
// same (read apart, after the first block is shown), grouping reads them all and "Desagrupar"
// goes back to blocks; "Alterar" finds a row not read yet and edits it whole.
TEST_F(FrmRecTest, ListaLongaLeEmBlocosAoRolar)
{
    db::Query encher(DM->Database, DM->Transaction);
    // The block uses :i for its own variable; with parameter checking on it would be taken for a
    // query parameter.
    encher.setParamCheck(false);
    // Makes 450 rows, i from 0 to 449, each due a day later than the one before. The last is "nota
    // 449", and mod 7 spreads them over seven customers.
    encher.setSQL("execute block as declare i integer = 0; begin "
                  "while (i < 450) do begin "
                  "insert into CONTASREC (IDCONTAREC, NOMECONTA, DESCRICAO, NDOC, SITUACAO, DATACAD, DATAVENCTO, VALOR, "
                  "VALORPAG, CLIENTE, GRUPO, EMPRESA, IDCREDIARIO) values (gen_id(GEN_CONTASREC_ID, 1), 'PARCELA', "
                  "'nota ' || :i, lpad(:i, 6, '0'), 'a Receber', current_date, current_date + :i, 10 + :i / 100.0, 0, "
                  "'CLIENTE ' || mod(:i, 7), 'VENDAS', 1, 0); i = i + 1; end end");
    encher.execSQL();
    DM->Transaction->commitRetaining();
    // Summed by the database under the list's own conditions, so it does not depend on which rows
    // the list has read.
    const double soma = valor("select sum(VALOR) from CONTASREC where EMPRESA = 1 and IDCREDIARIO = 0").toDouble();
    TFrameRec f;
    abrir(f);
    db::Dataset *q = DM->ContasRecQuery;
    f.pesquisar();
    EXPECT_EQ(q->recordCount(), ui::FrameLista::BLOCO);
    // the first block is there before the totals, which come once read
    EXPECT_EQ(f.ed_total->text(), "");
    // Waits with the event loop running, up to ten seconds, because the totals are read only after
    // control returns to it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.ed_total->text().isEmpty(); }, 10000));
    EXPECT_EQ(f.ed_total->text(), formatarvalor(arredondarvalor(soma)));
    EXPECT_EQ(f.ed_totalrecebido->text(), "R$ 0,00");

    f.grid->scrollToBottom();
    QApplication::processEvents();
    // Reaching the bottom reads exactly one more block, not the rest of the list.
    EXPECT_EQ(q->recordCount(), 2 * ui::FrameLista::BLOCO);
    EXPECT_EQ(f.grid->model()->rowCount(), 2 * ui::FrameLista::BLOCO);
    // Still the sum of all 450 rows, unchanged by the block just added.
    EXPECT_EQ(f.ed_total->text(), formatarvalor(arredondarvalor(soma)));

    // the last receivable, not read yet, found and edited with every field
    const qint64 ultimo = valor("select max(IDCONTAREC) from CONTASREC").toLongLong();
    f.codigo = QString::number(ultimo);
    QString descricao;
    DialogoModal d([&](QDialog &dlg) {
        // The text is taken only if the list is editing that very row; otherwise it stays empty
        // and the check below fails.
        if (q->state() == db::DatasetState::Edit && q->asInteger("IDCONTAREC") == ultimo)
            descricao = q->asString("DESCRICAO");
        dlg.reject();
    });
    f.bt_alterar->click();
    EXPECT_TRUE(d.abriu());
    EXPECT_EQ(descricao, "nota 449");
    // Finding the row meant reading the list to its end.
    EXPECT_EQ(q->recordCount(), 450);

    // A new search starts again from the first block.
    f.pesquisar();
    EXPECT_EQ(q->recordCount(), ui::FrameLista::BLOCO);
    f.agrupar(5);
    ASSERT_TRUE(f.agrupado());
    EXPECT_EQ(q->recordCount(), 450);
    // One group for each of the seven customers, which needs all rows and not just the first
    // block.
    EXPECT_EQ(f.arvore->topLevelItemCount(), 7);
    f.bt_desagrupar->click();
    EXPECT_EQ(q->recordCount(), ui::FrameLista::BLOCO);
}

TEST_F(FrmRecTest, ExcluirRecusaRecebidaEApagaBoletosDaCancelada)
{
    const qint64 recebida = receber(10, hoje, "1", "Recebida");
    const qint64 cancelada = receber(10, hoje, "2", "Cancelada");
    receber(10, hoje, "3");
    // Gives the cancelled receivable a slip, to see that it does not outlive its receivable.
    exec("insert into CONTASREC_BOLETOS (IDBOLETO, IDCONTAREC, SITUACAO2, NOSSONUMERO) values "
         "(gen_id(GEN_CONTASREC_BOLETOS_ID, 1), :id, 'Novo', 11)",
         {{"id", cancelada}});
    DM->Transaction->commitRetaining();
    TFrameRec f;
    abrir(f);
    f.status->button(0)->click();
    f.codigo = QString::number(recebida);
    f.bt_excluir->click();
    EXPECT_EQ(mensagens.last().text, "Estorne a conta para poder excluí-la!");
    // All three are still there: a received one has to be reversed before it can be deleted.
    EXPECT_EQ(valor("select count(*) from CONTASREC").toInt(), 3);

    f.codigo = QString::number(cancelada);
    mensagens.answer(QMessageBox::Yes);
    f.bt_excluir->click();
    // The question is the last message, so a deletion that works is not reported.
    EXPECT_TRUE(mensagens.last().text.startsWith("Deseja excluir o registro selecionado?"));
    EXPECT_EQ(valor("select count(*) from CONTASREC where IDCONTAREC = :id", {{"id", cancelada}}).toInt(), 0);
    EXPECT_EQ(valor("select count(*) from CONTASREC_BOLETOS").toInt(), 0);

    // a receivable gone from the filter is not found any more
    f.status->button(1)->click();
    f.codigo = QString::number(recebida);
    f.bt_alterar->click();
    EXPECT_EQ(mensagens.last().text, "Registro não localizado!");
}

TEST_F(FrmRecTest, DuplicarNoFimDoMesENaoDuplicaRecebida)
{
    // An ordinary year and a leap year, to cover both lengths of February.
    for (const int ano : {2027, 2028}) {
        SCOPED_TRACE(ano);
        // Each pass starts from an empty table, so the query below finds only the copies of its
        // own source.
        exec("delete from CONTASREC");
        DM->Transaction->commitRetaining();
        const qint64 id = receber(100, QDate(ano, 1, 31), "000045");
        TFrameRec f;
        abrir(f);
        f.status->button(0)->click();
        f.codigo = QString::number(id);
        DialogoModal d([&](QDialog &dlg) {
            auto &dup = static_cast<TDuplicarForm &>(dlg);
            EXPECT_EQ(dup.windowTitle(), "Duplicar Lançamento - Contas a Receber");
            EXPECT_EQ(dup.ed_valor->text(), "R$ 100,00");
            EXPECT_EQ(dup.ed_vencimento->text(), QString("31/01/%1").arg(ano));
            // Three copies numbered from 2 end at 2 + 3 - 1 = 4, which also becomes the total in
            // "02/04".
            dup.ed_total->setValue(3);
            dup.ed_inicial->setValue(2);
            EXPECT_EQ(dup.ed_final->text(), "4");
            // Queued inside the handler, just before the click that asks the question.
            mensagens.answer(QMessageBox::Yes);
            dup.bt_confirmar->click();
        });
        f.ac_duplicar->trigger();
        EXPECT_TRUE(d.abriu());
        EXPECT_EQ(mensagens.last().text, "Processo de duplicação de contas ocorrido com sucesso.");
        db::Query q(DM->Transaction->database(), DM->Transaction);
        // Leaves the source out, so only the copies are compared.
        q.setSQL("select PARCELA, DATAVENCTO, SITUACAO, VALOR, CLIENTE, IDCREDIARIO, BLT_CONTA from CONTASREC "
                 "where IDCONTAREC <> :id order by PARCELA");
        q.setParam("id", id);
        q.open();
        QStringList linhas;
        for (q.first(); !q.eof(); q.next())
            linhas << q.asString("PARCELA") + " " + q.asDate("DATAVENCTO").toString("dd/MM") + " "
                          + q.asString("SITUACAO") + " " + QString::number(q.asFloat("VALOR")) + " "
                          + q.asString("CLIENTE") + q.asString("IDCREDIARIO") + q.asString("BLT_CONTA");
        const QString fev = ano == 2028 ? "29/02" : "28/02";
        // March is back on the 31st after February's 28 or 29: each date comes from the source's
        // day, not from the copy before it, which would give 28/03. The 0 after JOAO is the
        // store-credit key, and the slip account that follows it is empty.
        EXPECT_EQ(linhas, QStringList({"02/04 " + fev + " a Receber 100 JOAO0", "03/04 31/03 a Receber 100 JOAO0",
                                       "04/04 30/04 a Receber 100 JOAO0"}));
        // the list came back on the source
        EXPECT_EQ(DM->ContasRecQuery->asInteger("IDCONTAREC"), id);
    }
    // Called without the dialog on what the 2028 pass left behind; the lowest key is the source,
    // since its copies were made later. The result has one entry for each copy.
    EXPECT_EQ(duplicarreceber(DM->Transaction, valor("select min(IDCONTAREC) from CONTASREC").toLongLong(), 1, 2,
                              false, 15)
                  .size(),
              2);

    const qint64 recebida = receber(10, hoje, "9", "Recebida");
    TFrameRec f;
    abrir(f);
    f.status->button(0)->click();
    f.codigo = QString::number(recebida);
    // No dialog handler is set up, because the refusal comes before the dialog would open.
    f.ac_duplicar->trigger();
    EXPECT_EQ(mensagens.last().text, "Somente contas a receber podem ser duplicadas.");
}

TEST_F(FrmRecTest, NotaPromissoriaEReciboPelaLista)
{
    // The code 0012 is what receber() writes as the customer of a receivable, so the address is
    // found by COD and not by the key 1.
    exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA, CNPJCPF, ENDERECO, CIDADE) values "
         "(1, '0012', 'JOAO', 1, '123.456.789-09', 'RUA A', 'SANTOS')");
    DM->Transaction->commitRetaining();
    const qint64 id = receber(250, QDate(2027, 3, 5), "000777");
    TFrameRec f;
    abrir(f);
    f.status->button(0)->click();
    f.codigo = QString::number(id);
    QString texto, tamanho;
    // The preview message carries the PDF, so its text and page size are taken the moment it is
    // shown.
    mensagens.onShow = [&](const ui::Message &m) {
        if (m.kind == ui::Message::PrintPreview) {
            texto = pdf::texto(m.value);
            tamanho = pdf::tamanho(m.value);
        }
    };
    DialogoModal d([&](QDialog &dlg) {
        auto &n = static_cast<TNotaPromissoriaForm &>(dlg);
        EXPECT_EQ(n.ed_documento->text(), "000777");
        // Street and city come from the customer's record, joined into one line.
        EXPECT_EQ(n.ed_endereco->text(), "RUA A - SANTOS");
        // Creditor and place of payment are typed in here; the place must then appear in the
        // printed note.
        n.ed_credor->setText("MINHA EMPRESA");
        n.ed_pagavel->setText("SANTOS");
        n.bt_gerar->click();
    });
    f.ac_promissoria->trigger();
    EXPECT_TRUE(d.abriu());
    EXPECT_EQ(tamanho, "595 x 425 pts");
    // The due date of 5 March 2027 is written out, with a two-digit day and the month's name.
    EXPECT_TRUE(texto.contains("Aos 05 dias do mes de Março de 2027")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("R$ 250,00"));
    EXPECT_TRUE(texto.contains("Pagável em: SANTOS"));

    // The row chosen above is still the one in codigo, so the receipt is for the same receivable.
    DialogoModal r([&](QDialog &dlg) {
        auto &rec = static_cast<TReciboForm &>(dlg);
        EXPECT_EQ(rec.sEdit1->text(), "JOAO");
        EXPECT_EQ(rec.sEdit4->text(), "MENSALIDADE");
    });
    f.ac_recibo->trigger();
    EXPECT_TRUE(r.abriu());
}

TEST_F(FrmRecTest, PedidoPelaChaveDaVenda)
{
    // two orders whose numbers end alike: the receivable names the second by its key
    exec("insert into VENDAS (IDVENDA, NVENDA, EMPRESA, STATUS) values (1, '000045', 1, 'Faturado')");
    exec("insert into VENDAS (IDVENDA, NVENDA, EMPRESA, STATUS) values (2, '100045', 1, 'Faturado')");
    // The document number 45 would fit both orders; only the sale key set on the next line tells
    // them apart.
    const qint64 id = receber(10, hoje, "45");
    exec("update CONTASREC set IDVENDA = 2 where IDCONTAREC = :id", {{"id", id}});
    DM->Transaction->commitRetaining();
    QString procurado;
    // A small dialog registered under the order screen's name, with just the field and the button
    // the list needs. They are found by object name, so those names must match.
    ui::ScreenRegistry::registerModal(QStringLiteral("TVendasForm"), [&](QWidget *parent) {
        auto *d = new QDialog(parent);
        auto *e = new QLineEdit(d);
        e->setObjectName("sEdit1");
        auto *b = new QPushButton(d);
        b->setObjectName("sSpeedButton3");
        // Keeps the number that is in the field at the moment the search button is pressed.
        QObject::connect(b, &QPushButton::clicked, d, [&procurado, e] { procurado = e->text(); });
        return d;
    });
    TFrameRec f;
    abrir(f);
    f.codigo = QString::number(id);
    // Closes the order dialog, so that trigger() can return.
    DialogoModal d([](QDialog &dlg) { dlg.reject(); });
    f.ac_pedido->trigger();
    EXPECT_TRUE(d.abriu());
    EXPECT_EQ(procurado, "100045");
    // The registered function holds a reference to the local procurado, so it must be gone before
    // this test returns.
    ui::ScreenRegistry::remove(QStringLiteral("TVendasForm"));
}

} // namespace

// Widgets need the application object, so it is created before any test runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
