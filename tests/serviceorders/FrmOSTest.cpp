// The service-order list on a real database: situation ticks, free filters whose text is
// taken literally, the search cap, situation colours, the remembered sort column and the
// spreadsheet export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include "AmbienteOS.h"
#include "DialogoModal.h"
#include "EnvioEmail.h"
#include "FrmOS.h"
#include "OSNFe.h"
#include "IniFile.h"
#include "VexaUtils.h"
#include "TelasOS.h"
#include "ui/ColunasGrade.h"
#include "ui/DBControls.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

// Kept in Qt's own namespace so that GoogleTest's lookup by argument type reaches it; failed
// comparisons of order numbers and messages then print as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

// Provides a shown list frame over five orders, four of company 1 and one of company 2. The result
// of a search is read from the shared DM_OS->OSQuery, not from the frame, which is why a dataset
// pointer taken in a test stays usable after abrir() has replaced the frame.
class FrmOS : public testing::Test {
protected:
    AmbienteOS amb;
    // Held by pointer so that a test can replace it to see what a new frame remembers, and so that
    // TearDown can destroy it while the database environment is still alive.
    std::unique_ptr<TFrameOS> frame;

    void SetUp() override
    {
        registrarOSTelas();
        // The two colours use both stored forms, a name and a hexadecimal value. In $00008000 the
        // middle byte is green: 80 hexadecimal is 128, so the row must come out as QColor(0, 128,
        // 0).
        situacao("Aberta", "clRed");
        situacao("Concluída", "$00008000");
        // The rows are picked to tell filters apart: two numbers ending in 12, a percent sign in a
        // name and in a number, and an apostrophe. The order without a situation passes any choice
        // of ticks, and the one of company 2 must not appear in any result.
        ordem("000012", "Aberta", "OFICINA MECANICA LTDA", 100);
        ordem("000112", "Aberta", "MECANICA 100% LTDA", 50);
        ordem("100%", "Concluída", "O'BRIEN REPAROS", 10);
        ordem("000200", "", "SEM SITUACAO", 0);
        ordem("000300", "Aberta", "OUTRA EMPRESA", 0, 2);
        // Comes last because the frame fills its situation list from the rows inserted above. A
        // test that adds situations later has to call abrir() again.
        abrir();
    }
    void TearDown() override
    {
        // The frame goes first, while the screens and the database it works with still exist.
        frame.reset();
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }
    void abrir()
    {
        // The new frame is built before the old one is destroyed, so for a moment both exist.
        // Ticks, hidden state and sort column are carried over through the ini files and not from
        // one frame to the other.
        frame = std::make_unique<TFrameOS>();
        frame->resize(1300, 700);
        frame->show();
        QApplication::processEvents();
    }
    void situacao(const QString &nome, const QString &cor, int empresa = 1)
    {
        amb.exec("insert into OSTIPO (IDOSTIPO, SITUACAO, COR, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), :s, :c, :e)",
                 {{"s", nome}, {"c", cor}, {"e", empresa}});
    }
    void ordem(const QString &nordem, const QString &sit, const QString &cliente, double servicos, int empresa = 1)
    {
        // amb.ordem creates the row with number, company and situation; the update adds the
        // customer name and services value that the filters and totals look at.
        const qint64 id = amb.ordem(nordem, empresa, sit);
        amb.exec("update ORDEMSERVICO set NOMECLIENTE = :c, VLSERVICOS = :v where IDORDEM = :id",
                 {{"c", cliente}, {"v", servicos}, {"id", id}});
    }
    // Sets the state of every item, ticked or not, so the argument is the complete choice:
    // marcar({}) unticks them all. It does not search; the list changes only with the next
    // pesquisar().
    void marcar(const QStringList &situacoes)
    {
        for (int i = 0; i < frame->lb_situacoes->count(); ++i) {
            QListWidgetItem *it = frame->lb_situacoes->item(i);
            it->setCheckState(situacoes.contains(it->text()) ? Qt::Checked : Qt::Unchecked);
        }
    }
    void filtro(int i, const QString &tipo, const QString &valor)
    {
        frame->cb_filtro[i]->setCurrentText(tipo);
        frame->ed_filtro[i]->setEditText(valor);
    }
    QStringList numeros()
    {
        QStringList l;
        db::Dataset *q = DM_OS->OSQuery;
        // A closed query gives a marker instead of an empty list, so a refused search can be told
        // from one that found nothing.
        if (!q->active())
            return {"(fechada)"};
        for (int r = 0; r < q->recordCount(); ++r)
            l << q->valueAt(r, "NORDEM").toString();
        return l;
    }
};

} // namespace

TEST_F(FrmOS, FaturarMultiploExistsHiddenAndDoesNothing)
{
    abrir();
    auto *b = frame->findChild<QPushButton *>("bt_faturarmultiplo");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), "Faturar Multiplo");
    EXPECT_FALSE(b->isVisible());
    // click() also works on a hidden button as long as it is enabled, so this really runs whatever
    // is connected to it. Neither a message nor a dialog may follow.
    b->click();
    QApplication::processEvents();
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FrmOS, TickedSituationsFilterAndAreRememberedAndNoTickListsOnlyOrdersWithoutOne)
{
    ASSERT_EQ(frame->lb_situacoes->count(), 2);
    // Without ticks the search does not mean "everything": it lists only orders that have no
    // situation. Ticking one adds its orders to those, so Aberta gives 2 + 1 = 3 rows.
    marcar({});
    ASSERT_TRUE(frame->pesquisar());
    EXPECT_EQ(numeros(), QStringList({"000200"}));
    marcar({"Aberta"});
    frame->pesquisar();
    EXPECT_EQ(numeros(), QStringList({"000012", "000112", "000200"}));
    EXPECT_EQ(frame->lb_qtde->text(), "Qtde. de Registros: 3");
    EXPECT_EQ(IniFile(appDir() + "/situacoes.ini").readString("listaos", "Aberta"), "Sim");
    EXPECT_EQ(IniFile(appDir() + "/situacoes.ini").readString("listaos", "Concluída"), "Nao");

    // hidden, the remembered ticks still filter, and stay hidden in a new frame
    frame->ck_esconder->click();
    // marcar() is not called on the new frame. Its ticks can only come from situacoes.ini, and
    // they must filter although the list that shows them is hidden.
    abrir();
    EXPECT_TRUE(frame->ck_esconder->isChecked());
    EXPECT_TRUE(frame->lb_situacoes->isHidden());
    frame->pesquisar();
    EXPECT_EQ(numeros(), QStringList({"000012", "000112", "000200"}));
}

TEST_F(FrmOS, FilterTextsFindWhatTheySayQuotesAndPercentSignsIncluded)
{
    marcar({"Aberta", "Concluída"});
    // The text is matched anywhere in the customer's name and in any case, but % and _ have no
    // special meaning. As wildcards, "%12" would find 000012 and 000112, and "_00012" would find
    // 000012; both must find nothing. Blank text or an empty kind means no filter at all.
    const struct {
        const char *tipo, *valor;
        QStringList esperado;
    } casos[] = {
        {"por Cliente", "mecan", {"000012", "000112"}},
        {"por Cliente", "100%", {"000112"}},
        {"por Cliente", "o'b", {"100%"}},
        {"por Cliente", "%", {"000112"}},
        {"por Nº da OS", "000012", {"000012"}},
        {"por Nº da OS", "%12", {}},
        {"por Nº da OS", "100%", {"100%"}},
        {"por Nº da OS", "_00012", {}},
        {"por Cliente", "   ", {"000012", "000112", "000200", "100%"}},
        {"", "mecan", {"000012", "000112", "000200", "100%"}},
    };
    for (const auto &c : casos) {
        filtro(0, QString::fromUtf8(c.tipo), QString::fromUtf8(c.valor));
        ASSERT_TRUE(frame->pesquisar());
        QStringList n = numeros();
        // The order of the list is not what is tested here, so both sides are compared sorted;
        // "100%" then comes last because 1 sorts after 0.
        n.sort();
        EXPECT_EQ(n, c.esperado) << c.tipo << " " << c.valor;
    }
    // the kinds are remembered per row
    EXPECT_EQ(IniFile(configIniPath()).readString("ordemservico", "filtro1"), "");
    // The ini keys count from 1 and the rows here from 0, so row 1 is stored as filtro2. The kind
    // is kept even when its text is empty.
    filtro(1, "por Cliente", "");
    EXPECT_EQ(IniFile(configIniPath()).readString("ordemservico", "filtro2"), "por Cliente");
}

TEST_F(FrmOS, ASearchAboveTheCapLoadsNothing)
{
    // With both situations ticked the search matches four orders, which is over the limit of 2.
    // The query must stay closed, so that no partial list can be taken for the full result.
    amb.config({{"LIMITEREG", 2}});
    marcar({"Aberta", "Concluída"});
    amb.mensagens.shown.clear();
    EXPECT_FALSE(frame->pesquisar());
    EXPECT_EQ(amb.mensagens.texts(),
              QStringList({"Sua busca retornou mais de 2 registros.\nRedefina a busca e tente novamente."}));
    EXPECT_EQ(numeros(), QStringList({"(fechada)"}));
}

TEST_F(FrmOS, RowsTakeTheColourOfTheirSituationFromTheFirstTwentySituations)
{
    marcar({"Aberta", "Concluída"});
    frame->pesquisar();
    db::Dataset *q = DM_OS->OSQuery;
    ASSERT_TRUE(q->locate("NORDEM", "000012"));
    // recNo() serves directly as the model row, so after locate the grid cell of the found order
    // can be addressed. Column 20 shows the situation and column 26 the services total.
    const QModelIndex i = frame->grid->model()->index(q->recNo(), 20);
    EXPECT_EQ(frame->grid->model()->data(i, Qt::DisplayRole).toString(), "Aberta");
    EXPECT_EQ(frame->grid->model()->data(i, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_EQ(frame->grid->model()->headerData(26, Qt::Horizontal, Qt::DisplayRole).toString(), "Total Serviços");
    EXPECT_DOUBLE_EQ(frame->grid->model()->data(frame->grid->model()->index(q->recNo(), 26), Qt::EditRole).toDouble(), 100);
    ASSERT_TRUE(q->locate("NORDEM", "100%"));
    EXPECT_EQ(frame->grid->model()->data(frame->grid->model()->index(q->recNo(), 1), Qt::ForegroundRole).value<QColor>(),
              QColor(0, 128, 0));

    // 25 situations: the 21st and later keep the default colour
    for (int i = 3; i <= 25; ++i)
        situacao(QString("S%1").arg(i, 2, 10, QChar('0')), "clBlue");
    ordem("000020", "S20", "VINTE", 0);
    ordem("000021", "S21", "VINTE E UM", 0);
    abrir();
    marcar({"S20", "S21"});
    frame->pesquisar();
    ASSERT_TRUE(q->locate("NORDEM", "000020"));
    EXPECT_EQ(frame->grid->model()->data(frame->grid->model()->index(q->recNo(), 1), Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::blue));
    ASSERT_TRUE(q->locate("NORDEM", "000021"));
    // An invalid value, and not some fixed colour, is what lets the view use its default text
    // colour.
    EXPECT_FALSE(frame->grid->model()->data(frame->grid->model()->index(q->recNo(), 1), Qt::ForegroundRole).isValid());

    // check marks make the row bold
    frame->marcar(q->recNo());
    EXPECT_TRUE(frame->grid->model()->data(frame->grid->model()->index(q->recNo(), 1), Qt::FontRole).value<QFont>().bold());
    frame->marcartodos(true);
    EXPECT_EQ(frame->marcados.size(), q->recordCount());
    frame->marcartodos(false);
    EXPECT_TRUE(frame->marcados.isEmpty());
}

// A new reading of the list (a search, a sort) keeps the ticks only on the rows it read: a
// command takes exactly the rows shown ticked, and a row that left the list comes back unticked.
TEST_F(FrmOS, TicksStayOnlyOnTheRowsOfTheNewReading)
{
    db::Dataset *q = DM_OS->OSQuery;
    // Turns the ticked rows into order numbers. Row indexes change with each reading, so only the
    // numbers show whether a tick stayed with its order.
    auto ticadas = [this, q] {
        QStringList l;
        for (int r : frame->linhasmarcadas())
            l << q->valueAt(r, "NORDEM").toString();
        return l;
    };
    marcar({"Aberta", "Concluída"});
    frame->pesquisar();
    for (const char *n : {"000012", "100%"}) {
        ASSERT_TRUE(q->locate("NORDEM", n));
        frame->marcar(q->recNo());
    }
    // Order 100% leaves the list here and loses its tick. When it comes back below, it must not be
    // ticked again, or a command could act on an order the user had stopped seeing.
    marcar({"Aberta"});
    frame->pesquisar();
    EXPECT_EQ(ticadas(), QStringList({"000012"}));
    EXPECT_EQ(frame->marcados.size(), 1);
    marcar({"Aberta", "Concluída"});
    frame->pesquisar();
    EXPECT_EQ(ticadas(), QStringList({"000012"})) << "a row back in the list comes unticked";

    // a list read in blocks: "Marcar Todos" reads it whole; a sort reads the first block again
    for (int i = 0; i < 250; ++i)
        amb.ordem(QString("P%1").arg(i, 3, 10, QChar('0')), 1, "Aberta");
    frame->pesquisar();
    frame->bt_marcartodos->click();
    EXPECT_TRUE(frame->bt_marcartodos->isChecked());
    const int todas = q->recordCount();
    ASSERT_GT(todas, ui::FrameLista::BLOCO);
    EXPECT_EQ(frame->marcados.size(), todas);
    EXPECT_EQ(frame->linhasmarcadas().size(), todas);
    // Sorting by the current column reads the list again, but only its first block. The ticks on
    // rows not yet read are dropped, and the button is released because not every row is ticked
    // any more.
    frame->ordenargrade(frame->colunaOrdem());
    ASSERT_EQ(q->recordCount(), ui::FrameLista::BLOCO);
    ASSERT_TRUE(q->canFetchMore());
    EXPECT_EQ(frame->marcados.size(), ui::FrameLista::BLOCO);
    EXPECT_FALSE(frame->bt_marcartodos->isChecked());
    q->fetchAll(); // the grid scrolled to the end: the rows read now come unticked
    EXPECT_EQ(frame->linhasmarcadas().size(), ui::FrameLista::BLOCO);
    EXPECT_TRUE(frame->grid->model()->data(frame->grid->model()->index(0, 1), Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(frame->grid->model()->data(frame->grid->model()->index(todas - 1, 1), Qt::FontRole).value<QFont>().bold());
    // The button was released by the sort, so this click ticks again instead of unticking, and the
    // rows fetched later are included.
    frame->bt_marcartodos->click();
    EXPECT_EQ(frame->linhasmarcadas().size(), todas);
}

TEST_F(FrmOS, AClickedHeaderSortsInTheDatabaseAndIsRememberedAndABadIndexFallsBack)
{
    marcar({"Aberta", "Concluída"});
    frame->pesquisar();
    // The first click gives descending names: SEM, OFICINA, O'BRIEN, MECANICA. The apostrophe
    // sorts before letters, which puts O'BRIEN below OFICINA. A second click on the same column
    // turns the order round.
    frame->ordenargrade(11); // "Cliente": grid column 12 counting the row indicator
    EXPECT_EQ(IniFile(ui::tabelasIniPath()).readString("OS", "ORDEMGRID"), "12");
    EXPECT_EQ(numeros(), QStringList({"000200", "000012", "100%", "000112"})) << "descending after the first click";
    frame->ordenargrade(11);
    EXPECT_EQ(numeros(), QStringList({"000112", "100%", "000012", "000200"}));
    frame->ordenargrade(0); // the check column changes nothing
    EXPECT_EQ(IniFile(ui::tabelasIniPath()).readString("OS", "ORDEMGRID"), "12");

    abrir();
    EXPECT_EQ(frame->colunaOrdem(), 11);
    // The stored index is text that anyone can edit, so it must be checked before it picks a sort
    // column. 99 lies past the last column, 1 would mean the check column, which cannot be sorted,
    // and the others are not usable numbers. Each falls back to column 1 and the search still
    // opens.
    for (const char *ruim : {"99", "1", "-3", "2; drop table ORDEMSERVICO", "abc"}) {
        IniFile(ui::tabelasIniPath()).writeString("OS", "ORDEMGRID", ruim);
        abrir();
        EXPECT_EQ(frame->colunaOrdem(), 1) << ruim;
        marcar({"Aberta"});
        EXPECT_TRUE(frame->pesquisar()) << ruim;
    }
}

TEST_F(FrmOS, TheListingIsExportedWithTheExtensionAddedOnlyWhenMissing)
{
    marcar({"Aberta"});
    frame->pesquisar();
    const QString base = appDir() + "/lista";
    // The reply has to be queued before the export starts, since the file name is asked for during
    // the call. The first name has no extension and gets .xlsx; the second already has it and must
    // not get it twice.
    amb.mensagens.answerText(base);
    frame->exportarlistagem();
    EXPECT_TRUE(QFile::exists(base + ".xlsx"));
    amb.mensagens.answerText(appDir() + "/outra.xlsx");
    frame->exportarlistagem();
    EXPECT_TRUE(QFile::exists(appDir() + "/outra.xlsx"));
    EXPECT_FALSE(QFile::exists(appDir() + "/outra.xlsx.xlsx"));
}

namespace {

// A modal screen of another subsystem standing in for the real one: records the properties it
// was given and the texts of its line edits.
struct TelaFalsa {
    QStringList nomes;
    QVariantMap propriedades;
    QMap<QString, QString> textos;
    // The names in campos become the object names of empty line edits, which the calling code
    // finds and fills. The registered function keeps a pointer to this object, so the object must
    // live for as long as the screen can be opened.
    void registrar(const QString &nome, const QStringList &campos = {})
    {
        ui::ScreenRegistry::registerModal(nome, [this, nome, campos](QWidget *pai) -> QDialog * {
            auto *d = new QDialog(pai);
            for (const QString &c : campos)
                (new QLineEdit(d))->setObjectName(c);
            // The values are collected when the dialog finishes, not when it is created, because
            // the caller sets properties and texts only after it has received the dialog.
            QObject::connect(d, &QDialog::finished, d, [this, nome, d, campos] {
                nomes << nome;
                for (const QByteArray &p : d->dynamicPropertyNames())
                    propriedades.insert(QString::fromLatin1(p), d->property(p.constData()));
                for (const QString &c : campos)
                    textos.insert(c, d->findChild<QLineEdit *>(c)->text());
            });
            // Runs as soon as the dialog's event loop starts, so the screen closes by itself and
            // the test does not hang. Tying it to the dialog cancels it if the dialog is destroyed
            // first.
            QTimer::singleShot(0, d, &QDialog::accept);
            return d;
        });
    }
};

} // namespace

TEST_F(FrmOS, TickedOrdersGoToTheInvoiceOnlyWhenTheyShareTheCustomerAndToTheWebByNumber)
{
    TelaFalsa telas;
    telas.registrar("TOSWebForm");
    // The two orders share the customer code but keep different names, so it is the code that
    // decides whether they may go together. The totals sent are parts 10.10 + 10.10 = 20.20,
    // services 100 + 50 = 150, and 170.20 in all.
    amb.exec("update ORDEMSERVICO set IDCLIENTE = '000001', VLPECAS = 10.10 where NORDEM in ('000012', '000112')");
    amb.exec("update ORDEMSERVICO set IDCLIENTE = '000002' where NORDEM = '100%'");
    marcar({"Aberta", "Concluída"});
    frame->pesquisar();
    amb.mensagens.shown.clear();
    frame->ac_exportarnfe->trigger();
    frame->ac_exportarweb->trigger();
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Marque as OSs desejadas", "Marque as OSs desejadas"}));
    EXPECT_TRUE(telas.nomes.isEmpty());

    db::Dataset *q = DM_OS->OSQuery;
    QList<qint64> ids;
    // Ticked in reverse on purpose: the invoice must receive the orders as they stand in the grid
    // and not in the order of ticking. The loop below collects the expected keys by walking the
    // rows.
    for (const char *n : {"000112", "000012"}) {
        ASSERT_TRUE(q->locate("NORDEM", n));
        frame->marcar(q->recNo());
    }
    for (int r = 0; r < q->recordCount(); ++r)
        if (q->valueAt(r, "NORDEM").toString().endsWith("12"))
            ids << q->valueAt(r, "IDORDEM").toLongLong();
    QList<qint64> recebidas;
    QStringList campos;
    // Set up before the action is triggered, because the trigger returns only after the invoice
    // dialog has closed. The values are copied out while the dialog still exists.
    DialogoModal nfe([&](QDialog &d) {
        auto *f = qobject_cast<TOSNFeForm *>(&d);
        ASSERT_TRUE(f);
        recebidas = f->idordens;
        campos << f->sEdit3->text() << f->sEdit4->text() << f->AdvEdit2->text() << f->AdvEdit1->text()
               << f->AdvEdit3->text();
    });
    frame->ac_exportarnfe->trigger();
    ASSERT_TRUE(nfe.abriu());
    EXPECT_EQ(recebidas, ids) << "in grid order";
    EXPECT_EQ(campos, QStringList({"000001", "OFICINA MECANICA LTDA", "R$ 20,20", "R$ 150,00", "R$ 170,20"}));
    frame->ac_exportarweb->trigger();
    EXPECT_EQ(telas.nomes.last(), "TOSWebForm");
    EXPECT_EQ(telas.propriedades.value("ordens").toStringList(), QStringList({"000012", "000112"}));

    ASSERT_TRUE(q->locate("NORDEM", "100%"));
    // A third tick with another customer code makes the whole selection invalid. Nothing is
    // exported, not even the two orders that match, and the dialog must not open.
    frame->marcar(q->recNo());
    amb.mensagens.shown.clear();
    DialogoModal nenhum([](QDialog &) {});
    frame->ac_exportarnfe->trigger();
    EXPECT_EQ(amb.mensagens.texts(),
              QStringList({"Não foi possível exportar as OSs p/ a NFe pois são de clientes diferentes!"}));
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    EXPECT_FALSE(nenhum.abriu());
}

TEST_F(FrmOS, ThePrintMenuFollowsTheSettingsAndTheReceiptsTakeTheOrder)
{
    // Model 1 takes its configured name, 2 is switched off and 3 switched on. The last setting
    // blocks the payment receipt for orders that are not concluded; the menu entry stays visible,
    // and the refusal comes when it is used.
    amb.config({{"OS_MOD1_DESC", "OS Completa"}, {"OS_MOD2_ATIVA", "N"}, {"OS_MOD3_ATIVA", "S"},
                {"OS_SITUACAO_CONC", "Concluída"}, {"OS_PERM_IMPRESSAOREC", "N"}});
    frame->prepararimpressao();
    EXPECT_EQ(frame->ac_modelo[0]->text(), "OS Completa");
    EXPECT_FALSE(frame->ac_modelo[1]->isVisible());
    EXPECT_TRUE(frame->ac_modelo[2]->isVisible());
    EXPECT_TRUE(frame->ac_modelo[3]->isVisible()) << "no switch shows it";
    EXPECT_TRUE(frame->ac_recibopagamento->isVisible());

    marcar({"Aberta"});
    frame->pesquisar();
    ASSERT_TRUE(DM_OS->OSQuery->locate("NORDEM", "000012"));
    amb.mensagens.shown.clear();
    frame->ac_recibopagamento->trigger();
    EXPECT_EQ(amb.mensagens.texts(),
              QStringList({"Erro na impressão do recibo, ordem de serviço ainda não foi concluida."}));
    EXPECT_EQ(amb.mensagens.last().title, "Atenção");

    TelaFalsa recibo;
    recibo.registrar("TReciboForm", {"sEdit1", "AdvEdit1", "sEdit2", "sEdit4"});
    // The total is changed after the search and the list is not searched again. The receipt can
    // show 1.290,50 only if the order is read anew when it is printed.
    amb.exec("update ORDEMSERVICO set VLTOTAL = 1290.5 where NORDEM = '000012'");
    // The simple receipt opens for the same unconcluded order that was just refused a payment
    // receipt, so the check belongs to the payment receipt alone.
    frame->ac_recibosimples->trigger();
    ASSERT_EQ(recibo.nomes, QStringList({"TReciboForm"}));
    EXPECT_EQ(recibo.textos.value("sEdit1"), "OFICINA MECANICA LTDA");
    EXPECT_EQ(recibo.textos.value("AdvEdit1"), "1.290,50");
    EXPECT_EQ(recibo.textos.value("sEdit2"), valorextenso(1290.5));
    EXPECT_EQ(recibo.textos.value("sEdit4"), "Ordem de Serviço Nº: 000012");
}

TEST_F(FrmOS, TheEmailOfAnOrderIsAddressedToItsCustomer)
{
    amb.cliente("000001", "OFICINA MECANICA LTDA", {{"EMAIL1", "oficina@exemplo.com.br"}, {"EMAIL2", "financeiro@exemplo.com.br"}});
    amb.exec("update ORDEMSERVICO set IDCLIENTE = '000001' where NORDEM = '000012'");
    marcar({"Aberta"});
    frame->pesquisar();
    ASSERT_TRUE(DM_OS->OSQuery->locate("NORDEM", "000012"));
    QStringList campos;
    DialogoModal email([&](QDialog &d) {
        auto *f = qobject_cast<TEnvioEmailForm *>(&d);
        ASSERT_TRUE(f);
        // On an empty list item(0) would be null, so the count is checked first; a missing second
        // address then shows up as a failed comparison and not as a crash. The first address goes
        // to the recipient field and the second to the list.
        campos << f->sEdit2->text() << (f->sListBox1->count() ? f->sListBox1->item(0)->text() : QString())
               << f->sEdit4->text() << f->sEdit1->text() << f->tipo;
    });
    frame->bt_email->click();
    ASSERT_TRUE(email.abriu());
    EXPECT_EQ(campos, QStringList({"oficina@exemplo.com.br", "financeiro@exemplo.com.br", "OFICINA MECANICA LTDA",
                                   "Ordem de Serviço nº 000012", "os"}));
}

TEST_F(FrmOS, ImportingAQuotationOpensThePickerForAServiceOrderAndIsHiddenWhereNewOrdersAreDenied)
{
    TelaFalsa picker;
    picker.registrar("TBuscaOrcamentoForm");
    // Starts without a list on purpose: the import has to run the search itself before it opens
    // the picker.
    DM_OS->OSQuery->close();
    frame->ac_importarorcamento->trigger();
    ASSERT_EQ(picker.nomes, QStringList({"TBuscaOrcamentoForm"}));
    EXPECT_EQ(picker.propriedades.value("svar").toString(), "os");
    EXPECT_TRUE(DM_OS->OSQuery->active()) << "the list searched first";

    EXPECT_TRUE(frame->ac_importarorcamento->isVisible());
    amb.direito("OS_OS_CAD", 2);
    // The changed right takes effect in a newly built frame. The import entry is then hidden,
    // while the new-order button stays in place but disabled.
    abrir();
    EXPECT_FALSE(frame->ac_importarorcamento->isVisible());
    EXPECT_FALSE(frame->bt_cadastrar->isEnabled());
}

TEST_F(FrmOS, EditingGivesAnOpenOrderWithoutTechnicianTheTechnicianUserButNotAConcludedOne)
{
    amb.config({{"OS_SITUACAO_CONC", "Concluída"}});
    amb.exec("update USUARIOS set FUNCIONARIO = 'JOSE DA SILVA' where IDUSUARIO = 2");
    // The user's employee name was changed directly in the table, so the access data is loaded
    // again for the program to know it.
    amb.principal.carregaracesso(ambiente::CAIXA);
    QStringList vistos;
    ui::ScreenRegistry::registerModal("TCadOSForm", [&vistos](QWidget *pai) -> QDialog * {
        auto *d = new QDialog(pai);
        // Reads the order while the edit screen is open, since that is when the technician must
        // already be filled in. Rejecting afterwards ends the dialog without saving, and the loop
        // can go on to the next order.
        QTimer::singleShot(0, d, [d, &vistos] {
            db::Dataset *os = DM_OS->OSQuery;
            vistos << os->asString("NORDEM") + "|" + os->asString("IDTECNICO") + "|" + os->asString("TECNICO");
            d->reject();
        });
        return d;
    });
    marcar({"Aberta", "Concluída"});
    for (const char *n : {"000012", "100%"}) {
        frame->pesquisar();
        ASSERT_TRUE(DM_OS->OSQuery->locate("NORDEM", n));
        frame->alteraros();
    }
    // The open order shows the technician's code and name. The concluded one also had no
    // technician and must stay that way, so both fields are empty.
    EXPECT_EQ(vistos, QStringList({"000012|10|JOSE DA SILVA", "100%||"}));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); // as the program sets it
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
