// The service list frame on real database files, driven through its widgets.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "CadServ.h"
#include "DialogoModal.h"
#include "FrmServicos.h"
#include "Servicos.h"
#include "ui/DBControls.h"

using namespace ambiente;

namespace {

class FrameServicos : public testing::Test {
protected:
    AmbienteClientes amb;
    std::unique_ptr<TFrameServicos> frame;

    void SetUp() override
    {
        db::Transaction *tr = DM->Transaction;
        gravargrupo(tr, "01", "CELULARES");
        gravargrupo(tr, "02", "NOTEBOOKS");
        gravargrupo(tr, "03", "IMPRESSORAS", 2);
        gravarservico(tr, {"0012", "TROCA DE TELA", 150, 140, 130, "CELULARES"});
        gravarservico(tr, {"0112", "TROCA DE BATERIA", 90, 85, 80, "NOTEBOOKS"});
        gravarservico(tr, {"0120", "LIMPEZA INTERNA", 60, 55, 50, "NOTEBOOKS"});
        gravarservico(tr, {"0012", "TROCA DE TELA DA FILIAL", 1, 1, 1, "", 2});
        tr->commitRetaining();
        configurarservicos(amb, TRES_TABELAS);
    }
    void abrir()
    {
        frame = std::make_unique<TFrameServicos>();
        frame->resize(1200, 600);
        frame->show();
        QApplication::processEvents();
    }
    QStringList codigos()
    {
        QStringList c;
        db::Dataset *q = DM->ServQuery;
        if (q->active())
            for (int r = 0; r < q->recordCount(); ++r)
                c << q->valueAt(r, "NSERVICO").toString();
        return c;
    }
    void pesquisar(const QString &tipo, const QString &texto, const QString &grupo = QString())
    {
        frame->cb_pesquisa->setCurrentIndex(frame->cb_pesquisa->findText(tipo));
        frame->cb_grupo->setCurrentIndex(grupo.isEmpty() ? -1 : frame->cb_grupo->findText(grupo));
        frame->ed_pesquisa->setText(texto);
        QTest::keyClick(frame->ed_pesquisa, Qt::Key_Return);
    }
    void clicarcabecalho(int coluna)
    {
        auto *h = frame->grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, 5));
    }
    QString cabecalho(int coluna) { return frame->grid->model()->headerData(coluna, Qt::Horizontal).toString(); }
};

TEST_F(FrameServicos, SearchKindsAndTheGroupFilterFindTheCompanysServices)
{
    abrir();
    EXPECT_EQ(frame->lb_titulo->text(), "Serviços");
    EXPECT_EQ(frame->cb_pesquisa->currentText(), "por Descrição");
    const struct {
        const char *tipo, *texto, *grupo;
        QStringList esperado;
    } casos[] = {
        {"por Código", "12", "", {"0112", "0012"}},       // ends with: 0120 is left out
        {"por Código", " 12 ", "", {"0112", "0012"}},     // trimmed
        {"por Código", "2", "", {"0112", "0012"}},
        {"por Código", "%", "", {}},                      // typed wildcards find themselves only
        {"por Descrição", "troca", "", {"0112", "0012"}}, // contains, any case; the other company's is not listed
        {"por Descrição", "", "NOTEBOOKS", {"0120", "0112"}},
        {"por Descrição", "TROCA", "NOTEBOOKS", {"0112"}},
        {"por Código", "12", "CELULARES", {"0012"}},
    };
    for (const auto &c : casos) {
        pesquisar(c.tipo, c.texto, c.grupo);
        EXPECT_EQ(codigos(), c.esperado) << c.tipo << " '" << c.texto << "' " << c.grupo;
    }
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
}

TEST_F(FrameServicos, NoSearchCapAndHeaderClicksFlipTheDirection)
{
    amb.limite(1);
    abrir();
    pesquisar("por Descrição", "");
    EXPECT_EQ(codigos(), QStringList({"0120", "0112", "0012"})) << "by description, without the cap";
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());

    clicarcabecalho(0);
    EXPECT_EQ(codigos(), QStringList({"0120", "0112", "0012"})) << "the first click sorts descending";
    clicarcabecalho(0);
    EXPECT_EQ(codigos(), QStringList({"0012", "0112", "0120"}));
    clicarcabecalho(3);
    EXPECT_EQ(codigos(), QStringList({"0012", "0112", "0120"})) << "by the first price, descending";
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
}

TEST_F(FrameServicos, PriceColumnsTakeTheTableNamesAndFollowHowManyTablesTheCompanyUses)
{
    const struct {
        const char *quantas;
        bool visivel[3];
    } casos[] = {
        {UMA_TABELA, {true, false, false}},
        {DUAS_TABELAS, {true, true, false}},
        {TRES_TABELAS, {true, true, true}},
        {"", {true, true, true}},
    };
    abrir();
    for (const auto &c : casos) {
        configurarservicos(amb, c.quantas, 4, {"BALCAO", "ATACADO", "CONTRATO"});
        frame->resize(frame->width() + 10, 600);
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(!frame->grid->horizontalHeader()->isSectionHidden(3 + i), c.visivel[i]) << c.quantas << " " << i;
    }
    EXPECT_EQ(cabecalho(3), "BALCAO");
    EXPECT_EQ(cabecalho(4), "ATACADO");
    EXPECT_EQ(cabecalho(5), "CONTRATO");
    EXPECT_EQ(cabecalho(0), "Código");
}

TEST_F(FrameServicos, ResizingRefillsTheGroupsAndClearsTheGroupFilter)
{
    abrir();
    QStringList grupos;
    for (int i = 0; i < frame->cb_grupo->count(); ++i)
        grupos << frame->cb_grupo->itemText(i);
    EXPECT_EQ(grupos, QStringList({"", "CELULARES", "NOTEBOOKS"}));
    EXPECT_TRUE(frame->cb_grupo->currentText().isEmpty());

    frame->cb_grupo->setCurrentIndex(frame->cb_grupo->findText("CELULARES"));
    gravargrupo(DM->Transaction, "04", "AUDIO");
    frame->resize(900, 500);
    QApplication::processEvents();
    EXPECT_TRUE(frame->cb_grupo->currentText().isEmpty());
    EXPECT_EQ(frame->cb_grupo->findText("AUDIO"), 1);
    pesquisar("por Descrição", "");
    EXPECT_EQ(codigos().size(), 3);
}

TEST_F(FrameServicos, DeleteAsksWithTheDescriptionAndRemovesOnlyTheService)
{
    db::Query::exec(DM->Transaction,
                    "insert into OSSERV (IDOSSERV, EMPRESA, IDORDEM, NSERVICO, DESCRICAO) values (1, 1, 7, '0112', 'TROCA DE BATERIA')");
    DM->Transaction->commitRetaining();
    abrir();
    pesquisar("por Código", "0112");
    amb.mensagens.answer(QMessageBox::No);
    QTest::mouseClick(frame->bt_excluir, Qt::LeftButton);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "Excluir");
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nTROCA DE BATERIA");
    EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Warning);
    EXPECT_EQ(codigos(), QStringList({"0112"}));

    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(frame->bt_excluir, Qt::LeftButton);
    EXPECT_TRUE(codigos().isEmpty()) << "searched again";
    DM->Transaction->rollbackRetaining(); // the delete was committed already
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from SERVICOS where NSERVICO = '0112'").toInt(), 0);
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from OSSERV where NSERVICO = '0112'").toInt(), 1);
}

TEST_F(FrameServicos, NewAndChangeOpenTheEditFormOnTheListDataset)
{
    abrir();
    pesquisar("por Código", "0120");
    db::DatasetState estado = db::DatasetState::Inactive;
    {
        DialogoModal d([&](QDialog &dlg) {
            EXPECT_EQ(dlg.windowTitle(), "Cadastro de Serviço");
            estado = DM->ServQuery->state();
            EXPECT_EQ(DM->ServQuery->asString("NSERVICO"), "0120");
        });
        QTest::mouseClick(frame->bt_alterar, Qt::LeftButton);
        ASSERT_TRUE(d.abriu());
    }
    EXPECT_EQ(estado, db::DatasetState::Edit);
    {
        DialogoModal d([&](QDialog &) { estado = DM->ServQuery->state(); });
        QTest::mouseClick(frame->bt_cadastrar, Qt::LeftButton);
        ASSERT_TRUE(d.abriu());
    }
    EXPECT_EQ(estado, db::DatasetState::Insert);
    EXPECT_FALSE(DM->ServQuery->editing()) << "closing the form cancels the new row";
    EXPECT_EQ(codigos(), QStringList({"0120"}));
}

TEST_F(FrameServicos, RightsDisableTheButtonsAndTheFrameHasNoOtherMenus)
{
    db::Query::exec(DM->Transaction,
                    "update NIVELACESSO set CAD_SERV_CAD = 2, CAD_SERV_ALT = 2, CAD_SERV_DEL = 2, CAD_SERV_EXP = 2 "
                    "where IDNIVEL = 3");
    DM->Transaction->commitRetaining();
    abrir();
    EXPECT_TRUE(frame->bt_cadastrar->isEnabled());
    EXPECT_FALSE(frame->bt_outros->isVisible());
    EXPECT_FALSE(frame->bt_colunas->isVisible());
    EXPECT_EQ(frame->bt_exportar->menu(), nullptr) << "a plain button";

    amb.usuario(SEMPEDIDO);
    frame->resize(1000, 500);
    QApplication::processEvents();
    EXPECT_FALSE(frame->bt_cadastrar->isEnabled());
    EXPECT_FALSE(frame->bt_alterar->isEnabled());
    EXPECT_FALSE(frame->bt_excluir->isEnabled());
    EXPECT_FALSE(frame->bt_exportar->isEnabled());
    EXPECT_FALSE(frame->bt_colunas->isVisible());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
