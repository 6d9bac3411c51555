// The agenda: its two views, new and changed appointments, the filters and moving by dragging.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "Hoje.h"
#include "AmbienteLogin.h"
#include "CadAgenda.h"
#include "DialogoModal.h"
#include "FrmAgenda.h"
#include "MessageRecorder.h"
#include "Principal.h"

using namespace ambiente;

namespace {

// Drives the agenda frame with real clicks and keys against a database and then reads the AGENDA
// table to see what was kept. Each test gets a fresh login environment, main window and master
// rows; it adds appointments by SQL or through the modal dialog, and opens the frame with abrir.
// Frame, dialog and test share the transaction and the AgendaQuery of DM, so a test calls
// rollbackRetaining before it reads where it must prove that a change was committed. Rights are
// loaded into the main window before the frame that obeys them is opened or resized.
class Agenda : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the environment outlives the main
    // window, and the frame goes first.
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;
    std::unique_ptr<TFrameAgenda> frame;
    // The 10th leaves room for the moves of up to six days in these tests: the 16th is still in
    // the same month, so source and target cells belong to the month on view.
    const QDate base = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 10);

    void SetUp() override
    {
        principal.carregaracesso(ADMIN);
        principal.definirempresa(1, "MINHA EMPRESA");
        // The tests pick these categories by their text, and findText gives -1 for a text that is
        // not in the list.
        for (const char *c : {"Visita", "Entrega"})
            exec("insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (gen_id(GEN_GRUPOFIN_ID, 1), 'catag', :d, 1)",
                 {{"d", QString::fromUtf8(c)}});
        // The customer's key is 1 but its code is '0007'. The two differ so that a test can tell
        // which of them an appointment stores.
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, BLOQUEADO, EMPRESA) values (1, '0007', 'LOJA AZUL', 'Ativo', 1)");
        exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, BLOQUEADO, EMPRESA) values (2, '0017', 'LOJA INATIVA', 'Inativo', 1)");
        exec("insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, TECNICO, EMPRESA) values (20, 'ANA TECNICA', 'Sim', 1)");
        // Commits the master rows; otherwise the first rollbackRetaining of a test would take them
        // away too.
        DM->Transaction->commitRetaining();
    }
    static void exec(const QString &sql, const QVariantMap &p = {}) { db::Query::exec(DM->Transaction, sql, p); }
    // Writes a one-hour appointment straight into the table. The code also serves as key and
    // summary, an empty category becomes null, and so does a status or employee given as an empty
    // QVariant. The frame is not told: call this before abrir, or call listar afterwards.
    void compromisso(const QString &codigo, const QDateTime &inicio, const QVariant &status, const QString &categoria = QString(),
                     const QVariant &funcionario = QVariant())
    {
        exec("insert into AGENDA (IDAGENDA, CHAVE, TIMESTART, TIMEEND, CODIGO, STATUS, CATEGORIA, IDFUNCIONARIO, RESUMO, EMPRESA) "
             "values (gen_id(GEN_AGENDA_ID, 1), :codigo, :ini, :fim, :codigo, :status, :cat, :func, :codigo, 1)",
             {{"codigo", codigo}, {"ini", inicio}, {"fim", inicio.addSecs(3600)}, {"status", status},
              {"cat", categoria.isEmpty() ? QVariant() : QVariant(categoria)}, {"func", funcionario}});
        DM->Transaction->commitRetaining();
    }
    // Events are processed after show so that the layout is done before a test asks for item
    // rectangles or clicks on them.
    void abrir()
    {
        frame = std::make_unique<TFrameAgenda>();
        frame->resize(1200, 760);
        frame->show();
        QApplication::processEvents();
    }
    // Codes of the rows the frame has loaded, not of the whole table. They are sorted so that a
    // comparison does not depend on the order of the query; a closed dataset gives an empty list.
    static QStringList listados()
    {
        QStringList c;
        db::Dataset *a = DM->AgendaQuery;
        for (int r = 0; a->active() && r < a->recordCount(); ++r)
            c << a->valueAt(r, "CODIGO").toString();
        c.sort();
        return c;
    }
    // One column of the appointment with this code, or an invalid QVariant when there is no row.
    // It reads on the shared transaction and therefore also sees changes not yet committed.
    static QVariant salvo(const QString &campo, const QString &codigo)
    {
        return db::Query::scalar(DM->Transaction, QString("select %1 from AGENDA where CODIGO = :c").arg(campo), {{"c", codigo}});
    }
    // Presses Insert in the day planner on the span and fills the dialog by `acao`.
    void novo(QDate dia, int primeiro, int ultimo, const std::function<void(TCadAgendaForm &)> &acao)
    {
        QTest::mouseClick(frame->bt_dia, Qt::LeftButton);
        frame->calendario->setSelectedDate(dia);
        frame->dia->setDia(dia);
        // A slot lasts ten minutes and the last one is included: 12 to 20 runs from 07:00 + 120
        // min = 09:00 to 07:00 + 210 min = 10:30.
        frame->dia->setSelecao(primeiro, ultimo);
        // Must exist before the key is pressed, because the dialog is modal and keyClick returns
        // only after it has closed. The cast to a reference throws if another kind of dialog
        // opens.
        DialogoModal d([&](QDialog &dlg) { acao(dynamic_cast<TCadAgendaForm &>(dlg)); });
        QTest::keyClick(frame->dia->grade, Qt::Key_Insert);
        // A fatal failure here leaves only novo; the calling test goes on.
        ASSERT_TRUE(d.abriu());
    }
};

TEST_F(Agenda, ANewAppointmentIsNumberedAndSummarisedInThreeLines)
{
    const Hoje hoje;
    abrir();
    EXPECT_EQ(frame->dia->lb_legenda->text(), "<b>[Insert]</b> para Adicionar");
    // 09:00 to 10:30: slots 12 to 20 of the day that starts at 07:00
    novo(base, 12, 20, [](TCadAgendaForm &f) {
        EXPECT_EQ(f.windowTitle(), "Agenda");
        EXPECT_EQ(f.cadoralt, "cad");
        EXPECT_EQ(f.dt_inicio->time(), QTime(9, 0));
        EXPECT_EQ(f.dt_fim->time(), QTime(10, 30));
        EXPECT_EQ(f.cb_status->currentText(), "Pendente");
        f.cb_categoria->setCurrentIndex(f.cb_categoria->findText("Visita"));
        QTest::keyClicks(f.ed_idcliente, "17"); // inactive customers are not found
        QTest::keyClick(f.ed_idcliente, Qt::Key_Return);
        EXPECT_TRUE(f.ed_nomecli->text().isEmpty());
        f.ed_idcliente->clear();
        // The typed 7 finds the customer stored as '0007', so leading zeros need not be typed.
        QTest::keyClicks(f.ed_idcliente, "7");
        QTest::keyClick(f.ed_idcliente, Qt::Key_Return);
        EXPECT_EQ(f.ed_nomecli->text(), "LOJA AZUL");
        QTest::keyClicks(f.ed_idfuncionario, "20");
        QTest::keyClick(f.ed_idfuncionario, Qt::Key_Return);
        EXPECT_EQ(f.ed_funcionario->text(), "ANA TECNICA");
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    });
    EXPECT_TRUE(mensagens.shown.isEmpty());
    DM->Transaction->rollbackRetaining(); // what was saved was committed
    // The summary joins the time span, the category and the customer's name with CRLF. The
    // employee is not part of it.
    EXPECT_EQ(salvo("RESUMO", "0001").toString(), "09:00 / 10:30\r\nVisita\r\nLOJA AZUL");
    // The column IDCLIENTE of AGENDA holds the customer's code '0007', not the key 1.
    EXPECT_EQ(salvo("IDCLIENTE", "0001").toString(), "0007");
    EXPECT_EQ(salvo("STATUS", "0001").toString(), "Pendente");
    EXPECT_TRUE(hoje.contem(salvo("DATACAD", "0001").toDate()));
    EXPECT_EQ(salvo("EMPRESA", "0001").toInt(), 1);
    EXPECT_EQ(salvo("TIMESTART", "0001").toDateTime(), QDateTime(base, QTime(9, 0)));
    EXPECT_FALSE(salvo("CHAVE", "0001").toString().isEmpty());

    // numbers go on from the highest, as numbers; the summary drops the empty lines
    compromisso("0009", QDateTime(base, QTime(14, 0)), "Pendente");
    // The row 0009 was written past the frame, so the list is read again before the next
    // appointment is added.
    frame->listar();
    // Slots 0 to 5 are the hour from 07:00. No category or customer is chosen, so one line of
    // summary remains, without a trailing CRLF. The number is 9 + 1 = 10, padded to 0010, although
    // 0002 is free.
    novo(base.addDays(1), 0, 5, [](TCadAgendaForm &f) { QTest::mouseClick(f.bt_gravar, Qt::LeftButton); });
    DM->Transaction->rollbackRetaining();
    EXPECT_EQ(salvo("RESUMO", "0010").toString(), "07:00 / 08:00");
}

TEST_F(Agenda, CancellingANewAppointmentLeavesNoRow)
{
    abrir();
    novo(base, 12, 17, [](TCadAgendaForm &f) {
        f.cb_categoria->setCurrentIndex(f.cb_categoria->findText("Entrega"));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_EQ(DM->AgendaQuery->recordCount(), 0);
    // Commits on purpose: a row that the cancelled dialog had left pending on the transaction
    // would now become permanent and be counted below.
    DM->Transaction->commitRetaining();
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from AGENDA").toInt(), 0);
}

TEST_F(Agenda, ListarFollowsTheSituationsTheCategoryAndTheEmployee)
{
    const QDateTime t(base, QTime(9, 0));
    compromisso("0001", t, "Pendente", "Visita", 20);
    compromisso("0002", t, QStringLiteral("Concluído"), "Visita");
    compromisso("0003", t, "Cancelado", "Entrega", 20);
    compromisso("0004", t, QVariant()); // no situation
    abrir();
    const struct {
        bool pendente, concluido, cancelado;
        const char *categoria, *funcionario;
        QStringList esperado;
    } casos[] = {
        {true, false, false, "Todos", "", {"0001"}},
        {true, true, true, "Todos", "", {"0001", "0002", "0003", "0004"}},
        {false, true, true, "Todos", "", {"0002", "0003"}},
        {true, true, true, "Visita", "", {"0001", "0002"}},
        {true, true, true, "Todos", "20", {"0001", "0003"}},
        {true, false, true, "Entrega", "20", {"0003"}},
    };
    for (const auto &c : casos) {
        frame->ck_pendente->setChecked(c.pendente);
        frame->ck_concluido->setChecked(c.concluido);
        frame->ck_cancelado->setChecked(c.cancelado);
        frame->cb_categoria->setCurrentIndex(frame->cb_categoria->findText(c.categoria));
        frame->ed_funcionario->setText(c.funcionario);
        QTest::mouseClick(frame->bt_listar, Qt::LeftButton);
        // The streamed values name the failing combination, since all cases share this line.
        EXPECT_EQ(listados(), c.esperado) << c.pendente << c.concluido << c.cancelado << c.categoria << c.funcionario;
    }
    // The field still holds the 20 of the last case; Enter looks up the name for the label.
    QTest::keyClick(frame->ed_funcionario, Qt::Key_Return);
    EXPECT_EQ(frame->lb_funcionario->text(), "ANA TECNICA");
}

TEST_F(Agenda, DraggingInTheMonthViewMovesTheAppointmentAndKeepsTheMove)
{
    compromisso("0001", QDateTime(base, QTime(9, 0)), "Pendente");
    abrir();
    TAgendaMesGrade *grade = frame->mes->grade;
    // Drags the first item to the cell of a day. The rectangles are asked for on each call,
    // because the item stands elsewhere after a move.
    auto arrastar = [grade](QDate para) {
        const QPoint de = grade->retanguloItem(0).center();
        const QPoint ate = grade->celula(para).center();
        QTest::mousePress(grade, Qt::LeftButton, {}, de);
        // A short move comes before the jump to the target, so that the grid gets the start of a
        // drag and then its path.
        QTest::mouseMove(grade, de + QPoint(8, 8));
        QTest::mouseMove(grade, ate);
        QTest::mouseRelease(grade, Qt::LeftButton, {}, ate);
    };
    // Without a drawn item the drag would start from the centre of an invalid rectangle and prove
    // nothing.
    ASSERT_TRUE(grade->retanguloItem(0).isValid());
    arrastar(base.addDays(5));
    DM->Transaction->rollbackRetaining(); // the move was committed at once
    EXPECT_EQ(salvo("TIMESTART", "0001").toDateTime(), QDateTime(base.addDays(5), QTime(9, 0)));
    // Both ends move by the same five days, so the time of day and the length of one hour stay.
    EXPECT_EQ(salvo("TIMEEND", "0001").toDateTime(), QDateTime(base.addDays(5), QTime(10, 0)));

    // without the right to change, dragging and double clicks do nothing; deleting is apart
    exec("update NIVELACESSO set OS_AGENDA_ALT = 2, OS_AGENDA_DEL = 2 where IDNIVEL = 3");
    DM->Transaction->commitRetaining();
    // Reads the rights again, so it has to come after the update; 2 in a flag denies the right.
    principal.carregaracesso(SEMPEDIDO);
    // The new width brings a resize event, after which the buttons are checked against the new
    // rights. Setting the same size again would send none.
    frame->resize(1210, 760);
    QApplication::processEvents();
    EXPECT_FALSE(frame->bt_alterar->isEnabled());
    EXPECT_FALSE(frame->bt_excluir->isEnabled());
    arrastar(base.addDays(6));
    DM->Transaction->rollbackRetaining();
    // Still the day of the first drag: the second one, to the day after, changed nothing.
    EXPECT_EQ(salvo("TIMESTART", "0001").toDateTime().date(), base.addDays(5));
    DialogoModal d([](QDialog &) {});
    QTest::mouseDClick(grade, Qt::LeftButton, {}, grade->retanguloItem(0).center());
    // Gives a dialog the time to open, so that its absence means something.
    QTest::qWait(50);
    EXPECT_FALSE(d.abriu());
}

TEST_F(Agenda, DoubleClickChangesAndDeleteAsksWithCodeAndDate)
{
    compromisso("0003", QDateTime(base, QTime(15, 0)), "Pendente");
    // Only deleting is denied here, so the double click must still open the dialog.
    exec("update NIVELACESSO set OS_AGENDA_DEL = 2 where IDNIVEL = 3");
    DM->Transaction->commitRetaining();
    principal.carregaracesso(SEMPEDIDO);
    abrir();
    EXPECT_FALSE(frame->bt_excluir->isEnabled());
    TAgendaMesGrade *grade = frame->mes->grade;
    {
        // The inner block ends this watcher before the delete question comes up.
        DialogoModal d([](QDialog &dlg) {
            auto &f = dynamic_cast<TCadAgendaForm &>(dlg);
            EXPECT_NE(f.cadoralt, "cad");
            f.cb_status->setCurrentIndex(f.cb_status->findText("Concluído"));
            QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        });
        QTest::mouseDClick(grade, Qt::LeftButton, {}, grade->retanguloItem(0).center());
        ASSERT_TRUE(d.abriu());
    }
    EXPECT_EQ(salvo("STATUS", "0003").toString(), "Concluído");
    EXPECT_EQ(salvo("CODIGO", "0003").toString(), "0003") << "a change keeps the number";
    // The row was written with '0003' as its summary; saving a change builds it anew from the
    // times.
    EXPECT_EQ(salvo("RESUMO", "0003").toString(), "15:00 / 16:00");

    principal.carregaracesso(ADMIN);
    frame->resize(1210, 760);
    QApplication::processEvents();
    // The appointment is now "Concluído", so this box must be checked for the list to contain it.
    frame->ck_concluido->setChecked(true);
    frame->listar();
    // Puts the dataset on the row that the delete button is to remove.
    DM->AgendaQuery->first();
    // The answer is set beforehand, because the question is asked and answered within the click.
    mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(frame->bt_excluir, Qt::LeftButton);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "Excluir");
    EXPECT_EQ(mensagens.last().text,
              QString("Deseja excluir o registro selecionado?\n\nCódigo: 0003\nData: %1").arg(base.toString("dd/MM/yyyy")));
    EXPECT_EQ(listados(), QStringList());
    DM->Transaction->rollbackRetaining();
    EXPECT_FALSE(salvo("CODIGO", "0003").isValid());
}

TEST_F(Agenda, TheDayPlannerNamesTheDayAndFollowsTheCalendar)
{
    // Seven days in a row, Sunday to Saturday, so that every weekday name is checked.
    const struct {
        QDate dia;
        const char *cabecalho;
    } casos[] = {
        {QDate(2026, 12, 13), "13/12/2026 - Domingo"},     {QDate(2026, 12, 14), "14/12/2026 - Segunda-feira"},
        {QDate(2026, 12, 15), "15/12/2026 - Terça-feira"}, {QDate(2026, 12, 16), "16/12/2026 - Quarta-feira"},
        {QDate(2026, 12, 17), "17/12/2026 - Quinta-feira"}, {QDate(2026, 12, 18), "18/12/2026 - Sexta-feira"},
        {QDate(2026, 12, 19), "19/12/2026 - Sábado"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(cabecalhodia(c.dia), c.cabecalho);
    abrir();
    EXPECT_FALSE(frame->calendario->isVisible()) << "the month view comes first";
    QTest::mouseClick(frame->bt_dia, Qt::LeftButton);
    EXPECT_TRUE(frame->calendario->isVisible());
    EXPECT_EQ(frame->visoes->currentWidget(), frame->dia);
    frame->calendario->setSelectedDate(QDate(2026, 12, 17));
    // setSelectedDate does not emit clicked, so the signal of a user's click is sent by hand.
    emit frame->calendario->clicked(QDate(2026, 12, 17));
    EXPECT_EQ(frame->dia->lb_cabecalho->text(), "17/12/2026 - Quinta-feira");
    // The link works both ways: the planner's own button also moves the calendar.
    QTest::mouseClick(frame->dia->bt_proximo, Qt::LeftButton);
    EXPECT_EQ(frame->calendario->selectedDate(), QDate(2026, 12, 18));
    EXPECT_EQ(frame->dia->lb_cabecalho->text(), "18/12/2026 - Sexta-feira");

    // appointments that overlap stand side by side
    compromisso("0001", QDateTime(QDate(2026, 12, 18), QTime(9, 0)), "Pendente");
    compromisso("0002", QDateTime(QDate(2026, 12, 18), QTime(9, 30)), "Pendente");
    frame->listar();
    // 09:00 to 10:00 and 09:30 to 10:30 share half an hour, so the rectangles would intersect if
    // both took the full width.
    const QRect a = frame->dia->grade->retanguloItem(0), b = frame->dia->grade->retanguloItem(1);
    ASSERT_TRUE(a.isValid() && b.isValid());
    EXPECT_FALSE(a.intersects(b));
    // One hour is six slots of ten minutes. Both items last an hour, so it does not matter which
    // one is item 0.
    EXPECT_EQ(a.height(), 6 * TAgendaDiaGrade::ALTURA);
}

} // namespace

int main(int argc, char **argv)
{
    // Widgets need a QApplication, so it is created before any test runs.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
