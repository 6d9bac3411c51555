// The sales-order list: filters with the status totals, deleting (never a billed order), the
// packing list of the ticked orders with its summed weight, and the list's prints.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "FrmListaVendas.h"
#include "Romaneio.h"
#include "TelasVendas.h"
#include "db/Query.h"
#include "ui/ScreenRegistry.h"

namespace {

// The report form of the packing list and of the list, as the reports subsystem registers it:
// its queries by name, its captions and the layout it previews.
class RelatorioFalso : public QDialog {
    Q_OBJECT
public:
    // Both queries are children of the form and carry their names as object names, so preview can
    // fetch them with findChild and they are freed with the form.
    explicit RelatorioFalso(QWidget *pai)
        : QDialog(pai)
    {
        for (const char *n : {"ProdRomaneioQuery", "IBQuery1"})
            (new db::Query(DM->Database, DM->Transaction, this))->setObjectName(QString::fromLatin1(n));
    }
    // A later text for the same label replaces the earlier one. The pointer is null until the
    // factory in SetUp sets it, as are the other two result pointers.
    Q_INVOKABLE void setCaption(const QString &rotulo, const QString &texto) { legendas->insert(rotulo, texto); }
    // Keeps the layout number and turns each row of the chosen query into one "|"-joined string.
    // Rows are appended, so a second preview in the same test would add to those of the first.
    Q_INVOKABLE void preview(int layout)
    {
        *previa = layout;
        // Layout 3 reads the packing list's query and every other layout reads IBQuery1. The names
        // must match those given in the constructor, because the result is used without a null
        // check.
        auto *q = findChild<db::Query *>(layout == 3 ? "ProdRomaneioQuery" : "IBQuery1");
        for (int r = 0; r < q->recordCount(); ++r) {
            QStringList campos;
            for (const QString &f : q->fieldNames())
                campos << q->valueAt(r, f).toString();
            linhas->append(campos.join("|"));
        }
    }
    // These point into the fixture rather than holding the data, so the captured captions, rows
    // and layout outlive the dialog.
    QMap<QString, QString> *legendas = nullptr;
    QStringList *linhas = nullptr;
    int *previa = nullptr;
};

// Each test starts with four orders dated 10 January 2025, one to be billed, two billed and one
// reversed, with the frame's period set to that month. The fake report writes into legendas,
// linhas and previa, which the tests read after triggering a print.
class FrmListaVendasTest : public testing::Test {
protected:
    AmbienteVendas amb;
    std::unique_ptr<TFrameListaVendas> frame;
    QMap<QString, QString> legendas;
    QStringList linhas;
    int previa = 0;

    void SetUp() override
    {
        registrarVendasTelas();
        // Both report names get the same fake form. The factory captures this fixture, so the
        // entries must not outlive it; TearDown removes them.
        for (const char *nome : {"TRelProdVendForm", "TRelVendasForm"})
            ui::ScreenRegistry::registerModal(QString::fromLatin1(nome), [this](QWidget *pai) -> QDialog * {
                auto *d = new RelatorioFalso(pai);
                d->legendas = &legendas;
                d->linhas = &linhas;
                d->previa = &previa;
                return d;
            });
        // The unit weights feed the packing list: 0.25 for CABO and 1.5 for FONTE. ETIQUETA gets
        // none and is sold only in the reversed order.
        amb.produto("000010", "CABO", 5, 100, QString(), {{"PESOB", 0.25}});
        amb.produto("000020", "FONTE", 50, 100, QString(), {{"PESOB", 1.5}});
        amb.produto("000030", "ETIQUETA", 1, 100);
        venda("000101", "a Faturar", 100, {{"000010", 2}, {"000020", 1}});
        venda("000102", "Faturado", 250, {{"000010", 4}});
        venda("000103", "Estornado", 40, {{"000030", 10}});
        venda("000104", "Faturado", 10, {{"000020", 2}});
        frame = std::make_unique<TFrameListaVendas>();
        frame->resize(1300, 700);
        frame->show();
        QApplication::processEvents();
        // The dates are set after the frame has been shown and its events processed, so the tests'
        // period replaces whatever the frame starts with.
        frame->ed_dataini->setDate(QDate(2025, 1, 1));
        frame->ed_datafim->setDate(QDate(2025, 1, 31));
    }
    void TearDown() override
    {
        frame.reset();
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }
    // Writes an order with its items and a single instalment for the whole total, tied together by
    // NVENDA. The total is taken as given, not computed from the items, and the product code
    // doubles as the description.
    void venda(const QString &n, const QString &status, double total, const QList<QPair<QString, double>> &itens)
    {
        amb.linha("VENDAS", "IDVENDA",
                  {{"NVENDA", n}, {"DATAVENDA", QDate(2025, 1, 10)}, {"NOMECLI", "CLIENTE " + n}, {"STATUS", status},
                   {"TOTALVENDA", total}, {"EMPRESA", 1}});
        for (const auto &i : itens)
            amb.linha("IVENDAS", "IDIVENDA",
                      {{"NPROD", i.first}, {"DESCRICAO", i.first}, {"QTDE", i.second}, {"NVENDA", n}, {"EMPRESA", 1}});
        amb.linha("FATVENDAS", "IDFATVENDAS", {{"PARCELA", "01/01"}, {"VALOR", total}, {"NVENDA", n}, {"EMPRESA", 1}});
    }
    // The statement must contain the parameter :n, which is bound to the order number.
    int contar(const QString &sql, const QString &n)
    {
        return amb.scalar(sql, {{"n", n}}).toInt();
    }
};

TEST_F(FrmListaVendasTest, FiltrosETotaisPorStatus)
{
    ASSERT_TRUE(frame->sBitBtn4Click());
    EXPECT_EQ(DM->VendasQuery->recordCount(), 4);
    EXPECT_EQ(frame->ed_afaturar->text(), "R$ 100,00");
    // The two billed orders add up: 250 + 10 = 260.
    EXPECT_EQ(frame->ed_faturado->text(), "R$ 260,00");
    EXPECT_EQ(frame->ed_estornado->text(), "R$ 40,00");

    frame->rg_status->button(2)->setChecked(true); // "Faturado"
    // The blanks around the number do not matter, and 10 matches inside 000102 and 000104 rather
    // than as a whole number. The status filter drops the other two orders.
    frame->ed_numero->setText(" 10 ");
    ASSERT_TRUE(frame->sBitBtn4Click());
    EXPECT_EQ(DM->VendasQuery->recordCount(), 2);
    EXPECT_EQ(frame->ed_afaturar->text(), "R$ 0,00");

    frame->ed_datafim->setDate(QDate(2024, 12, 31)); // the end before the start
    ASSERT_TRUE(frame->sBitBtn4Click());
    EXPECT_EQ(DM->VendasQuery->recordCount(), 0);
}

TEST_F(FrmListaVendasTest, ExcluirRecusaFaturadoEApagaEstornadoComSuasLinhas)
{
    frame->sBitBtn4Click();
    // The delete button acts on the dataset's current row, so locate chooses the order.
    ASSERT_TRUE(DM->VendasQuery->locate("NVENDA", "000102"));
    frame->bt_excluir->click();
    ASSERT_FALSE(amb.mensagens.shown.isEmpty());
    EXPECT_EQ(amb.mensagens.last().text,
              "Não é possivel excluir um pedido faturado. Para conseguir excluir estorne o pedido.");
    EXPECT_EQ(amb.mensagens.last().title, "ATENÇÃO");
    EXPECT_EQ(contar("select count(*) from VENDAS where NVENDA = :n", "000102"), 1);

    ASSERT_TRUE(DM->VendasQuery->locate("NVENDA", "000103"));
    // Dropping the earlier refusal lets the size check below prove that deleting asks exactly one
    // question.
    amb.mensagens.shown.clear();
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    amb.mensagens.answer(QMessageBox::Yes);
    frame->bt_excluir->click();
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nNº do Pedido: 000103");
    for (const char *t : {"VENDAS", "IVENDAS", "FATVENDAS"})
        EXPECT_EQ(contar(QString("select count(*) from %1 where NVENDA = :n").arg(t), "000103"), 0) << t;
    // The list goes from four rows to three without another search by the test.
    EXPECT_EQ(DM->VendasQuery->recordCount(), 3);
}

TEST_F(FrmListaVendasTest, RomaneioDosMarcadosNaOrdemDaGradeComPesoSomado)
{
    frame->sBitBtn4Click();
    // The orders are ticked out of sequence on purpose: the result must follow the grid and not
    // the order of ticking.
    for (const char *n : {"000104", "000101", "000102"}) {
        ASSERT_TRUE(DM->VendasQuery->locate("NVENDA", n));
        frame->marcar(DM->VendasQuery->recNo());
    }
    EXPECT_EQ(frame->pedidosmarcados(), QStringList({"000101", "000102", "000104"}));

    TRomaneioForm r;
    r.sListBox1->addItems(frame->pedidosmarcados());
    r.sEdit1->setText("000101"); // the same order twice counts once
    r.sBitBtn1Click();
    // An unknown order still appears in the caption but adds no line and no weight.
    r.sEdit1->setText("999999");
    r.sBitBtn1Click();
    r.sBitBtn3Click();
    EXPECT_EQ(previa, 3);
    EXPECT_EQ(legendas.value("QRLabel27"), "Pedidos: 000101, 000102, 000104, 000101, 999999");
    // CABO 2 + 4 = 6 x 0,25; FONTE 1 + 2 = 3 x 1,5
    EXPECT_EQ(linhas, QStringList({"1|000010|000010|6|1.5", "1|000020|000020|3|4.5"}));
    // The line weights 1.5 and 4.5 add up to 6, shown with three decimals and a decimal comma.
    EXPECT_EQ(legendas.value("QRLabel11"), "6,000 Kg");
    EXPECT_EQ(legendas.value("qrl_empresa3"), "EMPRESA: 1 - MINHA EMPRESA");

    // without ticks: the current order alone
    frame->marcados.clear();
    ASSERT_TRUE(DM->VendasQuery->locate("NVENDA", "000103"));
    EXPECT_EQ(frame->pedidosmarcados(), QStringList({"000103"}));
}

TEST_F(FrmListaVendasTest, ListagemEImpressoesDaLista)
{
    frame->rg_status->button(1)->setChecked(true);
    QAction *listagem = frame->pmRECIBO->findChild<QAction *>("Listagem");
    ASSERT_TRUE(listagem);
    // No search is run after the status changes, so the listing itself has to apply the filter;
    // only order 000101 with its 100 remains.
    listagem->trigger();
    EXPECT_EQ(previa, 1);
    EXPECT_EQ(linhas.size(), 1);
    EXPECT_EQ(legendas.value("QRLabel10"), "Filtro por data do pedido: 01/01/2025 à 31/01/2025");
    EXPECT_EQ(legendas.value("QRLabel7"), "R$ 100,00");

    amb.config({{"V_MOD_A2", "N"}});
    // The menu follows the changed setting once aplicarmodelos runs; switching off the two-copy
    // model leaves the one-copy entry visible.
    frame->aplicarmodelos();
    EXPECT_FALSE(frame->pmRECIBO->findChild<QAction *>("A4 2 vias")->isVisible());
    EXPECT_TRUE(frame->pmRECIBO->findChild<QAction *>("A4 1 via")->isVisible());
    amb.mensagens.shown.clear();
    frame->pmRECIBO->findChild<QAction *>("A4 1 via")->trigger();
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().kind, ui::Message::PrintPreview);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // The expected texts use Brazilian number and date formats, so the default locale is set
    // before any test runs.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}

#include "FrmListaVendasTest.moc"
