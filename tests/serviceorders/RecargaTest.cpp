// Cartridge refills on a real database: numbering, the list's search and rights, the
// customer code typed in the form, billing in cash or as a receivable, deletion with what the
// billings wrote, and the printed sheet.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "AmbienteOS.h"
#include "CadRecarga.h"
#include "DialogoModal.h"
#include "FrmRecarga.h"
#include "ImpRecarga.h"
#include "LancarRec.h"
#include "Pdf.h"
#include "Recarga.h"
#include "TelasOS.h"
#include "ui/ScreenRegistry.h"

namespace {

// Refills are inserted by SQL or created through the form. The list frame then searches, bills,
// prints, exports or deletes them, with DM_OS->RecargaQuery as the record it shares with the
// dialogs. Dialogs run modally, so their handler is installed before the click that opens them and
// acts while that click is still in progress. Results are read back by SQL, together with the
// messages that amb.mensagens recorded.
class Recarga_ : public testing::Test {
protected:
    AmbienteOS amb;

    void SetUp() override
    {
        // Six digits for the number, the status of a new refill and the status after billing. With
        // no default account set, cash goes to account 1.
        amb.config({{"OS_QTDEDIGNORDEM", 6}, {"RECA_STATUSINI", "Aguardando"}, {"RECA_STATUSFIN", "Faturada"},
                    {"CONTAPADRAOFAT", QVariant()}});
        // The same two statuses also exist as rows of type 'RCSIT' in GRUPOFIN.
        for (const char *s : {"Aguardando", "Faturada"})
            amb.exec("insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (gen_id(GEN_GRUPOFIN_ID, 1), "
                     "'RCSIT', :d, 1)",
                     {{"d", s}});
        amb.exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (7, 'Receita de Serviços', 'Receitas')");
    }
    // The customer code is always 0012, whatever the name, and the date is 2026-12-10. The id is
    // drawn first so that it can be returned.
    qint64 recarga(const QString &n, const QString &cliente = "LOJA AZUL", double valor = 80, int empresa = 1)
    {
        const qint64 id = amb.scalar("select gen_id(GEN_RECARGAS_ID, 1) from rdb$database").toLongLong();
        amb.exec("insert into RECARGAS (IDRECARGA, EMPRESA, NRECARGA, NCARTUCHO, IDCLIENTE, NOMECLIENTE, VALOR, "
                 "SITUACAO, DATACAD) values (:id, :e, :n, :c, '0012', :cli, :v, 'Aguardando', '2026-12-10')",
                 {{"id", id}, {"e", empresa}, {"n", n}, {"c", "C" + n}, {"cli", cliente}, {"v", valor}});
        return id;
    }
    // The refill must pass the filters currently set on the frame, or locate() fails. codigo is
    // then set to match the dataset's current record.
    void selecionar(TFrameRecarga &f, qint64 id)
    {
        f.pesquisar();
        ASSERT_TRUE(DM_OS->RecargaQuery->locate("IDRECARGA", id));
        f.codigo = QString::number(id);
    }
    // Lists customer names, since the search tests tell refills apart by customer. A closed
    // dataset gives an empty list.
    QStringList listados()
    {
        QStringList r;
        db::Dataset *q = DM_OS->RecargaQuery;
        for (int i = 0; q->active() && i < q->recordCount(); ++i)
            r << q->valueAt(i, "NOMECLIENTE").toString();
        return r;
    }
    // Bills the refill `id` through the list's "Faturar", the dialog filled by `preencher`.
    void faturar(TFrameRecarga &f, qint64 id, const std::function<void(TLancarRecForm &)> &preencher)
    {
        selecionar(f, id);
        // The handler is in place before the click, because the billing dialog runs inside it. The
        // cast is unchecked, so the dialog that opens must be the billing one.
        DialogoModal d([&](QDialog &dlg) { preencher(static_cast<TLancarRecForm &>(dlg)); });
        f.bt_faturar->click();
        ASSERT_TRUE(d.abriu());
    }
    // The entry is found by its stored id and not by its position or description.
    static void plano(TLancarRecForm &l) { l.cb_planoconta->setCurrentIndex(l.cb_planoconta->findData(7)); }
};

TEST_F(Recarga_, NewRefillIsNumberedWithTheConfiguredDigits)
{
    recarga("000041");
    // Company 2 already stands at 000099. Numbering is kept by company, so company 1 must go from
    // 000041 to 000042.
    recarga("000099", "OUTRA", 10, 2);
    TFrameRecarga f;
    f.resize(1200, 600);
    f.show();
    DialogoModal d([](QDialog &dlg) {
        auto &c = static_cast<TCadRecargaForm &>(dlg);
        // The new refill starts with the status configured in RECA_STATUSINI.
        EXPECT_EQ(c.cb_situacao->currentText(), "Aguardando");
        c.ed_valor->setText("35,50");
        // Qt does not emit textEdited on setText(), so the test emits it to make the form treat
        // the value as typed.
        emit c.ed_valor->textEdited("35,50");
        c.bt_gravar->click();
    });
    f.bt_cadastrar->click();
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(amb.lerfora("select NRECARGA || ' ' || VALOR || ' ' || SITUACAO || ' ' || DATACAD from RECARGAS "
                          "where NRECARGA <> '000041' and EMPRESA = 1")
                  .toString(),
              "000042 35.50000000000000 Aguardando 2026-12-16");
    // After saving, the list stands on the new refill.
    EXPECT_EQ(DM_OS->RecargaQuery->asString("NRECARGA"), "000042");

    // A third company with its own settings and no refills: its numbering must start at 000001.
    amb.config({{"OS_QTDEDIGNORDEM", 6}}, 3);
    amb.entrar(ambiente::ADMIN, 3, "TERCEIRA");
    db::Dataset *q = DM_OS->RecargaQuery;
    // The form edits the dataset's current record. Here it is opened without the list's button, so
    // the test appends the record itself.
    q->append();
    {
        TCadRecargaForm c;
        c.bt_gravar->click();
    }
    EXPECT_EQ(amb.lerfora("select NRECARGA from RECARGAS where EMPRESA = 3").toString(), "000001");
}

// The refill window (as the production windows): a refill opened and left untouched closes at
// once; with a typed value, Escape or the close button asks, "Não" keeps it, "Sim" or "Cancelar"
// discards it and nothing is written.
TEST_F(Recarga_, EscapeAsksOnlyWhenThereIsUnsavedWork)
{
    TFrameRecarga f;
    f.resize(1200, 600);
    f.show();
    const QString pergunta = "Existem alterações que não foram gravadas.\nDeseja sair sem gravar?";
    DialogoModal intocada([&](QDialog &dlg) {
        // Messages recorded before this point are dropped, so the later check covers this dialog
        // alone.
        amb.mensagens.shown.clear();
        // keyClick() delivers the key before it returns, so visibility can be checked on the next
        // line.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    });
    f.bt_cadastrar->click();
    ASSERT_TRUE(intocada.abriu());

    DialogoModal digitada([&](QDialog &dlg) {
        auto &c = static_cast<TCadRecargaForm &>(dlg);
        c.ed_valor->setText("35,50");
        emit c.ed_valor->textEdited("35,50");
        // No focus leaves the field here, so the end of the editing is signalled by hand as well.
        emit c.ed_valor->editingFinished();
        amb.mensagens.shown.clear();
        // One reply is queued for each attempt to leave: this one for Escape and the next for the
        // window's close.
        amb.mensagens.answer(QMessageBox::No);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(amb.mensagens.texts(), QStringList{pergunta});
        EXPECT_TRUE(dlg.isVisible()) << "\"Não\" keeps the refill";
        amb.mensagens.answer(QMessageBox::No);
        dlg.close();
        EXPECT_TRUE(dlg.isVisible());
        // Escape and close() asked once each, so both ways out go through the question.
        EXPECT_EQ(amb.mensagens.shown.size(), 2);
        amb.mensagens.answer(QMessageBox::Yes);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_FALSE(dlg.isVisible());
    });
    f.bt_cadastrar->click();
    ASSERT_TRUE(digitada.abriu());

    DialogoModal cancelada([&](QDialog &dlg) {
        // The value is typed exactly as before, so there is unsaved work and the silence can come
        // only from the button used.
        auto &c = static_cast<TCadRecargaForm &>(dlg);
        c.ed_valor->setText("12,00");
        emit c.ed_valor->textEdited("12,00");
        emit c.ed_valor->editingFinished();
        amb.mensagens.shown.clear();
        c.bt_cancelar->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << "\"Cancelar\" discards without asking";
    });
    f.bt_cadastrar->click();
    ASSERT_TRUE(cancelada.abriu());
    // None of the three ways of leaving wrote a row.
    EXPECT_EQ(amb.lerfora("select count(*) from RECARGAS").toInt(), 0);
}

TEST_F(Recarga_, SearchByCustomerIgnoresCaseAndRightsHideCommands)
{
    recarga("000001", "Loja Azul");
    recarga("000002", "SUPERLOJA");
    recarga("000003", "Mercado");
    TFrameRecarga f;
    f.resize(1200, 600);
    f.show();
    EXPECT_EQ(f.cb_situacao->currentText(), "Aguardando");
    // This index searches by customer. "loja" opens one name and ends another, both in a different
    // case, while Mercado has no match.
    f.cb_pesquisa->setCurrentIndex(2);
    f.ed_pesquisa->setText("loja");
    f.pesquisar();
    EXPECT_EQ(listados(), QStringList({"Loja Azul", "SUPERLOJA"}));
    // All three refills are "Aguardando", so the other status must leave the list empty with the
    // same text.
    f.cb_situacao->setCurrentText("Faturada");
    f.pesquisar();
    EXPECT_TRUE(listados().isEmpty());

    EXPECT_TRUE(f.ac_exportar->isVisible());
    // The rights change while the frame is already open. The resize and the event processing that
    // follow give it the chance to apply them.
    amb.direito("OS_RECA_EXP", 2);
    amb.direito("OS_RECA_FAT", 2);
    f.resize(f.width() + 100, 600);
    QApplication::processEvents();
    EXPECT_FALSE(f.ac_exportar->isVisible());
    // The two denials look different: the export action disappears, while the billing button
    // remains but is disabled. Printing, whose right was not touched, stays visible.
    EXPECT_FALSE(f.bt_faturar->isEnabled());
    EXPECT_TRUE(f.ac_imprimir->isVisible());
}

TEST_F(Recarga_, TypedCustomerCodeTakesTheFirstActiveEndingWithIt)
{
    // All three codes end in 12. The first is inactive and the last belongs to company 2, so 0212
    // is the one that may be taken.
    amb.cliente("0112", "INATIVO", {{"BLOQUEADO", "Inativo"}});
    amb.cliente("0212", "LOJA AZUL", {{"CONTATO", "MARIA"}});
    amb.cliente("0012", "OUTRA EMPRESA", {}, 2);
    db::Dataset *q = DM_OS->RecargaQuery;
    q->close();
    // A condition that is never true opens the dataset with its columns and no rows; the append
    // below then gives the form a new record to edit.
    q->setSQL("select * from RECARGAS where 1 = 0");
    q->clearParams();
    q->open();
    q->append();
    TCadRecargaForm c;
    c.ed_idcliente->setText("12");
    emit c.ed_idcliente->textEdited("12");
    // Called directly in place of pressing Enter in the field.
    c.ed_idclienteEnter();
    EXPECT_EQ(q->asString("IDCLIENTE"), "0212");
    EXPECT_EQ(q->asString("NOMECLIENTE"), "LOJA AZUL");
    EXPECT_EQ(q->asString("SOLICITANTE"), "MARIA");
    // a wildcard is a plain character of the code
    for (const char *cod : {"999", "_2", "%"}) {
        c.ed_idcliente->setText(cod);
        emit c.ed_idcliente->textEdited(cod);
        c.ed_idclienteEnter();
        // As patterns, "_2" and "%" would both match 0212. The empty name shows that they were
        // taken literally, and also that an unknown code clears the customer found before.
        EXPECT_TRUE(q->asString("NOMECLIENTE").isEmpty()) << cod;
    }

    // a code left by Tab is looked up as Enter looks it up
    c.show();
    // Leaving a field is a focus event, and these need an active window, so the test waits for one
    // before pressing Tab.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    c.ed_idcliente->setFocus();
    c.ed_idcliente->clear();
    QTest::keyClicks(c.ed_idcliente, "212");
    QTest::keyClick(c.ed_idcliente, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(q->asString("IDCLIENTE"), "0212");
    EXPECT_EQ(q->asString("NOMECLIENTE"), "LOJA AZUL");
    c.bt_cancelar->click();
}

TEST_F(Recarga_, CashBillingOnAccountOneAndReceivableWithItsDueDate)
{
    const qint64 id = recarga("000042");
    TFrameRecarga f;

    // no chart-of-accounts entry, no due date: refused
    faturar(f, id, [&](TLancarRecForm &l) {
        // The dialog opens with the refill's value, already formatted as currency.
        EXPECT_EQ(l.ed_valor->text(), "R$ 80,00");
        // The entry of the chart of accounts is demanded first. Once it is chosen and the term
        // option clicked, the missing due date is the next refusal, with the dialog still open.
        l.bt_gravar->click();
        EXPECT_EQ(amb.mensagens.last().text, "Plano de conta de preenchimento obrigatório!");
        plano(l);
        l.rb_aprazo->click();
        l.bt_gravar->click();
        EXPECT_EQ(amb.mensagens.last().text, "Informe uma data de vencimento válida.");
    });
    // Neither refusal left a receivable behind.
    EXPECT_EQ(amb.lerfora("select count(*) from CONTASREC").toInt(), 0);

    faturar(f, id, [&](TLancarRecForm &l) {
        plano(l);
        amb.mensagens.answer(QMessageBox::Yes);
        l.bt_gravar->click();
    });
    // The confirmation is not the last message, since the success notice follows it, so it is
    // searched for in the whole list.
    const QStringList textos = amb.mensagens.texts();
    EXPECT_TRUE(textos.contains("Faturar o valor de R$ 80,00 desta recarga no caixa.\nPlano de conta: Receita de Serviços"
                                "\nDeseja continuar?"));
    EXPECT_EQ(amb.mensagens.last().text, "Faturamento ocorrido com sucesso!");
    // Cash billing writes a receivable that is already settled: a single instalment 01/01,
    // received today for the full value.
    EXPECT_EQ(amb.lerfora("select NOMECONTA || '|' || PARCELA || '|' || SITUACAO || '|' || NDOC || '|' || VALORPAG || '|' "
                          "|| ESPECIE || '|' || DATAPAG || '|' || GRUPO || '|' || IDPLANOCONTA from CONTASREC "
                          "where IDRECARGA = :id",
                          {{"id", id}})
                  .toString(),
              "Recarga de Cartucho 000042|01/01|Recebida|000042|80.00000000000000|Dinheiro|2026-12-16|Receita de "
              "Serviços|7");
    // The matching cash movement goes to account 1, because no default account is configured.
    EXPECT_EQ(amb.lerfora("select IDCONTA || '|' || VALOR || '|' || CLIFORNE || '|' || FORMAPAGTO || '|' || USUARIO || "
                          "'|' || ASSOCIADA from ICONTAS where IDRECARGA = :id",
                          {{"id", id}})
                  .toString(),
              "1|80.00000000000000|0012 - LOJA AZUL|Dinheiro|ADMIN|1");

    // The same refill is billed a second time, now on term, which adds a receivable beside the
    // first.
    faturar(f, id, [&](TLancarRecForm &l) {
        plano(l);
        l.rb_aprazo->click();
        l.ed_vencimento->setText("10/01/2027");
        amb.mensagens.answer(QMessageBox::Yes);
        l.bt_gravar->click();
    });
    // The two spaces before "sem" show that ESPECIE holds an empty text: a null would have come
    // out as "?". VALORPAG, on the other hand, is null while nothing has been paid.
    EXPECT_EQ(amb.lerfora("select SITUACAO || ' ' || DATAVENCTO || ' ' || coalesce(ESPECIE, '?') || ' ' || "
                          "iif(VALORPAG is null, 'sem', 'com') from CONTASREC where IDRECARGA = :id and SITUACAO = 'a Receber'",
                          {{"id", id}})
                  .toString(),
              "a Receber 2027-01-10  sem");
    // The count stays at 1: billing on term moves no cash.
    EXPECT_EQ(amb.lerfora("select count(*) from ICONTAS").toInt(), 1);
    // Every billing adds its own line to the history, in the order they were made, each closed by
    // CR and LF.
    EXPECT_EQ(amb.lerfora("select SITUACAO || '|' || HISTORICOLANCA from RECARGAS where IDRECARGA = :id", {{"id", id}})
                  .toString(),
              "Faturada| * [à Vista]: R$ 80,00 - Data: 16/12/2026\r\n"
              " * [à Receber]: R$ 80,00 / Vencto: 10/01/2027 - Data: 16/12/2026\r\n");

    // the cash already received keeps the refill until its receipt is reversed
    f.cb_situacao->setCurrentIndex(0);
    selecionar(f, id);
    amb.mensagens.shown.clear();
    f.bt_excluir->click();
    // The refusal is the only message, so the deletion stops before its confirmation is even
    // asked.
    EXPECT_EQ(amb.mensagens.texts(),
              QStringList({"A recarga possui parcela(s) já recebida(s):\n000042 parcela 01/01: R$ 80,00 recebido em "
                           "16/12/2026\n\nEstorne os recebimentos no Contas a Receber antes. A exclusão não foi "
                           "realizada."}));
    EXPECT_EQ(amb.lerfora("select count(*) from CONTASREC where IDRECARGA = :id", {{"id", id}}).toInt(), 2);
    // The receipt is undone directly in the table. The cash movement stays where it is, and the
    // deletion has to remove it too.
    amb.exec("update CONTASREC set SITUACAO = 'a Receber', VALORPAG = null, DATAPAG = null where IDRECARGA = :id",
             {{"id", id}});

    // then deleting it takes its receivables and cash movement with it
    amb.mensagens.answer(QMessageBox::Yes);
    selecionar(f, id);
    f.bt_excluir->click();
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nNúmero: 000042");
    for (const char *t : {"RECARGAS", "CONTASREC", "ICONTAS"})
        EXPECT_EQ(amb.lerfora(QString("select count(*) from %1").arg(t)).toInt(), 0) << t;
}

TEST_F(Recarga_, ANegativePriceIsRefusedAsEveryInstalmentBelowZero)
{
    const qint64 id = recarga("000043", "LOJA AZUL", -80);
    TFrameRecarga f;
    faturar(f, id, [&](TLancarRecForm &l) {
        plano(l);
        // Cleared so that the comparison below proves a single message: the refusal comes before
        // any confirmation.
        amb.mensagens.shown.clear();
        l.bt_gravar->click();
        EXPECT_EQ(amb.mensagens.texts(), QStringList({"Parcela 1: o valor -R$ 80,00 não é aceito. Toda parcela deve ter "
                                                      "valor maior que zero. Verifique!"}));
    });
    EXPECT_EQ(amb.lerfora("select count(*) from CONTASREC").toInt(), 0);
    // The refused billing also leaves the status as it was.
    EXPECT_EQ(amb.lerfora("select SITUACAO from RECARGAS where IDRECARGA = :id", {{"id", id}}).toString(), "Aguardando");
}

TEST_F(Recarga_, CashGoesToTheDefaultAccountAndTheHistoryKeepsItsSize)
{
    // With an account configured, cash must go to 5 instead of 1.
    amb.config({{"CONTAPADRAOFAT", 5}});
    const qint64 id = recarga("000001");
    // recarga::faturar() is called without frame or dialog, so the test itself leaves the dataset
    // on the refill to be billed, the only one in the table.
    DM_OS->RecargaQuery->close();
    DM_OS->RecargaQuery->setSQL("select * from RECARGAS");
    DM_OS->RecargaQuery->clearParams();
    DM_OS->RecargaQuery->open();
    recarga::Lancamento l;
    l.idplanoconta = 7;
    l.planoconta = "Receita de Serviços";
    // One history line for R$ 80,00 has 43 characters with its line break, so twelve would take
    // 516 if nothing were dropped.
    for (int i = 0; i < 12; ++i)
        recarga::faturar(l);
    DM->Transaction->commitRetaining();
    // Every billing reached the cash account, whatever happened to the history text.
    EXPECT_EQ(amb.lerfora("select count(*) from ICONTAS where IDCONTA = 5 and IDRECARGA = :id", {{"id", id}}).toInt(), 12);
    const QString h = amb.lerfora("select HISTORICOLANCA from RECARGAS").toString();
    EXPECT_LE(h.size(), recarga::TAMANHO_HISTORICO);
    // A full line at the start and a full line at the end show that the text is shortened by whole
    // lines, never in the middle of one.
    EXPECT_TRUE(h.startsWith(" * [à Vista]")) << h.toStdString();
    EXPECT_TRUE(h.endsWith("16/12/2026\r\n"));
}

TEST_F(Recarga_, PrintedSheetShowsTheNameOnceWhenTheTradeNameIsTheSame)
{
    // The code is the one recarga() writes into the refill, so the sheet can find this customer.
    // The trade name equals the name on purpose.
    amb.cliente("0012", "LOJA AZUL", {{"FANTASIA", "LOJA AZUL"}, {"FONE1", "3333-4444"}, {"FONE1TIPO", "Comercial"}});
    const qint64 id = recarga("000042");
    TImpRecargaForm f;
    f.carregar(id);
    // The report runs unattended, so its progress display is turned off before the export.
    f.relatorio().showProgress = false;
    QTemporaryDir dir;
    const QString arq = dir.filePath("r.pdf");
    ASSERT_TRUE(f.relatorio().exportPdf(arq));
    const QString t = pdf::texto(arq);
    EXPECT_TRUE(t.contains("RECARGA DE CARTUCHO - Nº 000042"));
    // The name must appear once in the whole text, not once as name and again as trade name.
    EXPECT_EQ(t.count("LOJA AZUL"), 1) << t.toStdString();
    EXPECT_TRUE(t.contains("Comercial: 3333-4444"));
    EXPECT_TRUE(t.contains("R$ 80,00"));
}

TEST_F(Recarga_, ExportAddsTheExtensionOnlyWhenMissing)
{
    recarga("000001");
    TFrameRecarga f;
    f.cb_situacao->addItem("Todos");
    f.pesquisar();
    QTemporaryDir dir;
    for (const QString &nome : {QString("lista"), QString("outra.xlsx")}) {
        // The queued answer carries the path that the export will receive as the chosen file name.
        ui::Answer a;
        a.text = dir.filePath(nome);
        amb.mensagens.answers.enqueue(a);
        f.ac_exportar->trigger();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("lista.xlsx")));
    EXPECT_TRUE(QFile::exists(dir.filePath("outra.xlsx")));
    // "lista" gained the extension, while "outra.xlsx" was kept as typed and not given a second
    // one.
    EXPECT_FALSE(QFile::exists(dir.filePath("outra.xlsx.xlsx")));
}

TEST_F(Recarga_, ReceiptOpensWithThePayerAndTheAmount)
{
    // the finance receipt form stands in as a dialog with its two fields
    ui::ScreenRegistry::registerModal(QStringLiteral("TReciboForm"), [](QWidget *pai) -> QDialog * {
        auto *d = new QDialog(pai);
        new QLineEdit(d);
        // At this point the dialog has a single line edit, so the search finds the right one. The
        // second field is created afterwards and named through its own pointer.
        d->findChild<QLineEdit *>()->setObjectName("sEdit1");
        auto *valor = new QLineEdit(d);
        valor->setObjectName("AdvEdit1");
        return d;
    });
    // A value above a thousand with a decimal part exercises both separators: 1234.5 becomes
    // "1.234,50".
    const qint64 id = recarga("000042", "LOJA AZUL", 1234.5);
    TFrameRecarga f;
    f.cb_situacao->addItem("Todos");
    selecionar(f, id);
    QString pagador, quantia;
    // The texts are copied while the dialog is open and compared after it has closed.
    DialogoModal d([&](QDialog &dlg) {
        pagador = dlg.findChild<QLineEdit *>("sEdit1")->text();
        quantia = dlg.findChild<QLineEdit *>("AdvEdit1")->text();
    });
    f.ac_recibo->trigger();
    ASSERT_TRUE(d.abriu());
    EXPECT_EQ(pagador, "LOJA AZUL");
    EXPECT_EQ(quantia, "1.234,50");
    // The registry is shared by the whole program, so the form is removed to keep it out of later
    // tests.
    ui::ScreenRegistry::remove(QStringLiteral("TReciboForm"));
}

} // namespace

// InitGoogleTest() takes its own options out of the arguments before the tests run.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
