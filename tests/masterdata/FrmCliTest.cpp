// The customer list frame on real database files, driven through its widgets.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include "Clientes.h"
#include "DialogoModal.h"
#include "FrmCli.h"
#include "Widgets.h"
#include "ui/ColunasGrade.h"
#include "ui/DBControls.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

namespace {

class FrameCliente : public testing::Test {
protected:
    AmbienteClientes amb;
    std::unique_ptr<TFrameCli> frame;

    void abrir()
    {
        frame = std::make_unique<TFrameCli>();
        frame->resize(1200, 600);
        frame->show();
        QApplication::processEvents();
    }
    QStringList codigos()
    {
        QStringList c;
        db::Dataset *q = DM->CliQuery;
        if (q->active())
            for (int r = 0; r < q->recordCount(); ++r)
                c << q->valueAt(r, "COD").toString();
        return c;
    }
    void pesquisar(const QString &tipo, const QString &texto)
    {
        frame->cb_pesquisa->setCurrentIndex(frame->cb_pesquisa->findText(tipo));
        frame->ed_pesquisa->setText(texto);
        QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    }
    void clicarcabecalho(int coluna)
    {
        auto *h = frame->grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, 5));
    }
};

TEST_F(FrameCliente, TheSearchCountsUnderTheCapBeforeLoadingAnyRow)
{
    gravarclientes(DM->Transaction, 600);
    gravarcliente(DM->Transaction, {"9001", "FORA DA LISTA", "Inativo"});
    DM->Transaction->commitRetaining();
    amb.limite(0);
    abrir();
    QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "ATENÇÃO");
    EXPECT_EQ(amb.mensagens.last().text, "Sua busca retornou mais de 500 registros.\nRedefina a busca e tente novamente.");
    EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Error);
    EXPECT_EQ(frame->grid->model()->rowCount(), 0);

    amb.limite(700);
    QTest::keyClick(frame->ed_pesquisa, Qt::Key_Return);
    EXPECT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(frame->grid->model()->rowCount(), 600) << "the inactive customer is left out";
    EXPECT_EQ(codigos().first(), "0001") << "sorted by \"Razão Social\"";
    EXPECT_EQ(frame->codigo, DM->CliQuery->asString("IDCLIENTE"));
}

TEST_F(FrameCliente, EachSearchKindFindsWhatTheTextSaysAndNothingElse)
{
    db::Transaction *tr = DM->Transaction;
    gravarcliente(tr, {"0001", "MARIA DA SILVA", "Ativo", 1,
                       {{"FANTASIA", "MERCADINHO MARIA"}, {"FONE1", "1133334444"}, {"FONE3", "11-99999-0000"},
                        {"CEP", "01001-000"}, {"CNPJCPF", "529.982.247-25"}, {"UF", "SP"}, {"CIDADE", "São Paulo"},
                        {"ENDERECO", "Rua das Flores"}, {"CONTATO", "JOANA"}}});
    gravarcliente(tr, {"0002", "JOÃO D'AVILA", "Bloqueado", 1,
                       {{"CEP", "01001000"}, {"CNPJCPF", "52998224725"}, {"UF", "RJ"}, {"CATEGORIA", "ATACADO"}}});
    gravarcliente(tr, {"0003", "100% ALGODAO", "Ativo", 1, {{"FONE2", " 9999"}, {"UF", "sp"}}});
    gravarcliente(tr, {"0004", "1000 ALGODOES", "Ativo", 1, {{"CATEGORIA", "ATACADO%"}}});
    gravarcliente(tr, {"0005", "MARIA INATIVA", "Inativo", 1, {{"CNPJCPF", "529.982.247-25"}}});
    gravarcliente(tr, {"0006", "MARIA DE OUTRA EMPRESA", "Ativo", 2});
    gravarcliente(tr, {"0007", "SEM STATUS", QString(), 1});
    db::Query::exec(tr, "insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (1, 'catc', 'ATACADO', 1)");
    db::Query::exec(tr, "insert into GRUPOFIN (IDGRUPO, TIPO, DESCRICAO, EMPRESA) values (2, 'catc', 'ATACADO%', 1)");
    tr->commitRetaining();
    abrir();

    const struct {
        const char *tipo;
        const char *texto;
        QStringList esperados;
    } casos[] = {
        {"Razão Social", "", {"0003", "0004", "0002", "0001", "0007"}},
        {"Razão Social", "  maria ", {"0001"}},
        {"Razão Social", "joão", {"0002"}},
        {"Razão Social", "'", {"0002"}},
        {"Razão Social", "100%", {"0003"}},
        {"Razão Social", "ALGOD_O", {}},
        {"Nome Fantasia", "mercadinho", {"0001"}},
        {"Telefones", "9999", {"0003", "0001"}},
        {"Telefones", " 9999", {"0003"}},
        {"Endereço", "flores", {"0001"}},
        {"Cidade", "SÃO", {"0001"}},
        {"UF", "sp", {"0003", "0001"}},
        {"UF", "s", {}},
        {"UF", "%", {}},
        {"CEP", "01001-000", {"0002", "0001"}},
        {"CEP", "01001000", {"0002", "0001"}},
        {"Contatos", "joana", {"0001"}},
        {"CPF/CNPJ", "529.982.247-25", {"0002", "0001"}},
        {"CPF/CNPJ", "529982", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " [" + c.texto + "]");
        pesquisar(QString::fromUtf8(c.tipo), QString::fromUtf8(c.texto));
        EXPECT_EQ(codigos(), c.esperados);
    }
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join('|').toStdString();

    // inactive customers only when asked for; a blocked one is red, an inactive one grey
    frame->ck_inativos->setChecked(true);
    pesquisar("Razão Social", "maria");
    EXPECT_EQ(codigos(), QStringList({"0001", "0005"}));
    auto cor = [this](int row) { return frame->grid->model()->index(row, 2).data(Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(cor(0), QColor(Qt::black));
    EXPECT_EQ(cor(1), QColor(128, 128, 128));
    pesquisar("Razão Social", "JOÃO");
    EXPECT_EQ(cor(0), QColor(Qt::red));

    // the category list: "Todos" and the company's categories; a choice searches at once
    frame->ck_inativos->setChecked(false);
    frame->ed_pesquisa->clear();
    QStringList categorias;
    for (int i = 0; i < frame->cb_categoria->count(); ++i)
        categorias << frame->cb_categoria->itemText(i);
    EXPECT_EQ(categorias, QStringList({"Todos", "ATACADO", "ATACADO%"}));
    frame->cb_categoria->setCurrentIndex(1);
    EXPECT_EQ(codigos(), QStringList({"0002"}));
    frame->cb_categoria->setCurrentIndex(2);
    EXPECT_EQ(codigos(), QStringList({"0004"}));
    frame->resize(1000, 500);
    QApplication::processEvents();
    EXPECT_EQ(frame->cb_categoria->currentText(), "Todos") << "a resize resets the category";
    EXPECT_EQ(codigos(), QStringList({"0004"})) << "without searching";
}

TEST_F(FrameCliente, EveryHeaderClickFlipsTheDirectionAndTheDatabaseSorts)
{
    gravarcliente(DM->Transaction, {"0001", "BETA"});
    gravarcliente(DM->Transaction, {"0002", "ALFA"});
    gravarcliente(DM->Transaction, {"0003", "GAMA"});
    DM->Transaction->commitRetaining();
    abrir();
    QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(codigos(), QStringList({"0002", "0001", "0003"}));
    clicarcabecalho(2);
    EXPECT_EQ(codigos(), QStringList({"0003", "0001", "0002"})) << "first click: descending";
    clicarcabecalho(2);
    EXPECT_EQ(codigos(), QStringList({"0002", "0001", "0003"}));
    clicarcabecalho(1);
    EXPECT_EQ(codigos(), QStringList({"0003", "0002", "0001"})) << "another column: descending again";
    EXPECT_EQ(frame->grid->horizontalHeader()->sortIndicatorSection(), 1);

    // refused by the cap: the rows stay as they were
    gravarclientes(DM->Transaction, 10);
    amb.limite(5);
    clicarcabecalho(2);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().text, "Sua busca retornou mais de 5 registros.\nRedefina a busca e tente novamente.");
    EXPECT_EQ(codigos(), QStringList({"0003", "0002", "0001"}));
}

TEST_F(FrameCliente, ChangingAndDeletingFindTheRowAgainOrSayItIsGone)
{
    gravarcliente(DM->Transaction, {"0001", "ANA"});
    gravarcliente(DM->Transaction, {"0002", "BRUNO"});
    db::Query::exec(DM->Transaction, "insert into ORDEMSERVICO (IDORDEM, EMPRESA, IDCLIENTE) values (1, 1, '0002')");
    DM->Transaction->commitRetaining();
    abrir();
    QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    frame->grid->selectRow(1);
    ASSERT_EQ(DM->CliQuery->asString("COD"), "0002");

    // deleted at another workstation meanwhile
    auto outra = amb.outraEstacao();
    db::Query::exec(outra->defaultTransaction(), "delete from CLIENTES where COD = '0002'");
    outra->defaultTransaction()->commit();
    QTest::mouseClick(frame->bt_alterar, Qt::LeftButton);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    EXPECT_EQ(amb.mensagens.last().text, "Registro não localizado!");
    amb.mensagens.shown.clear();

    gravarcliente(outra->defaultTransaction(), {"0002", "BRUNO"});
    outra->defaultTransaction()->commit();
    QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    frame->grid->selectRow(1);
    amb.mensagens.answer(QMessageBox::Ok);
    amb.mensagens.answer(QMessageBox::No);
    QTest::mouseClick(frame->bt_excluir, Qt::LeftButton);
    ASSERT_EQ(amb.mensagens.shown.size(), 2);
    EXPECT_EQ(amb.mensagens.shown[0].text, "O cliente possui histórico de OSs.\nÉ aconselhável inativar o cliente ao invés de excluir.");
    EXPECT_EQ(amb.mensagens.shown[1].title, "Excluir");
    EXPECT_EQ(amb.mensagens.shown[1].text, "Deseja excluir o registro selecionado?\nBRUNO");
    EXPECT_EQ(codigos(), QStringList({"0001", "0002"}));

    amb.mensagens.shown.clear();
    frame->grid->selectRow(1);
    amb.mensagens.answer(QMessageBox::Ok);
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(frame->bt_excluir, Qt::LeftButton);
    EXPECT_EQ(codigos(), QStringList({"0001"}));
    EXPECT_EQ(db::Query::scalar(outra->defaultTransaction(), "select count(*) from CLIENTES where COD = '0002'").toInt(), 0)
        << "committed at once";
    EXPECT_EQ(db::Query::scalar(outra->defaultTransaction(), "select count(*) from ORDEMSERVICO").toInt(), 1);
}

TEST_F(FrameCliente, TheColumnChooserAndColumnWidthsAreKeptInTabelasIni)
{
    abrir();
    QTest::mouseClick(frame->bt_colunas, Qt::LeftButton);
    ASSERT_TRUE(frame->pn_colunas->isVisible());
    ASSERT_EQ(frame->lb_colunas->count(), 18);
    EXPECT_EQ(frame->lb_colunas->item(0)->text(), "");
    EXPECT_EQ(frame->lb_colunas->item(4)->text(), "Nome Fantasia");
    frame->lb_colunas->item(4)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(frame->bt_gravarcolunas, Qt::LeftButton);
    EXPECT_FALSE(frame->pn_colunas->isVisible());
    EXPECT_TRUE(frame->grid->horizontalHeader()->isSectionHidden(3));
    frame->grid->horizontalHeader()->resizeSection(2, 321);

    frame = std::make_unique<TFrameCli>();
    frame->resize(900, 500);
    frame->show();
    QApplication::processEvents();
    EXPECT_TRUE(frame->grid->horizontalHeader()->isSectionHidden(3));
    EXPECT_EQ(frame->grid->horizontalHeader()->sectionSize(2), 321);
    EXPECT_TRUE(IniFile(ui::tabelasIniPath()).readString("CLIENTES", "SETTINGS").contains("FANTASIA,"));

    // a user whose level denies the chooser and the buttons
    db::Query::exec(DM->Transaction, "update NIVELACESSO set OUT_COLUNAS = 2, CAD_CLI_CAD = 2, CAD_CLI_DEL = 2, "
                                     "COM_ORC_CAD = 2 where IDNIVEL = 1");
    amb.usuario(ADMIN);
    frame->resize(901, 500);
    QApplication::processEvents();
    EXPECT_FALSE(frame->bt_colunas->isVisible());
    EXPECT_FALSE(frame->bt_cadastrar->isEnabled());
    EXPECT_TRUE(frame->bt_alterar->isEnabled());
    EXPECT_FALSE(frame->bt_excluir->isEnabled());
    EXPECT_TRUE(frame->ac_pedido->isEnabled());
    EXPECT_FALSE(frame->ac_orcamento->isEnabled()) << "the quotation entry checks COM_ORC_CAD as the ribbon does";
}

TEST_F(FrameCliente, TheMenuOpensNoScreenOfAPageTheLevelForbids)
{
    gravarcliente(DM->Transaction, {"0001", "ANA", "Ativo", 1});
    DM->Transaction->commitRetaining();
    for (const char *tela : {"TVendasForm", "TCadOSForm"})
        ui::ScreenRegistry::registerModal(tela, [](QWidget *p) { return new QDialog(p); });
    db::Query::exec(DM->Transaction, "update NIVELACESSO set ABA_COMERCIAL = 2, ABA_OS = 2 where IDNIVEL = 1");
    amb.usuario(ADMIN);
    abrir();
    pesquisar("Razão Social", "");
    for (QAction *entrada : {frame->ac_pedido, frame->ac_os}) {
        SCOPED_TRACE(entrada->text().toStdString());
        amb.mensagens.shown.clear();
        DialogoModal nada([](QDialog &) {});
        entrada->trigger();
        EXPECT_FALSE(nada.abriu());
        EXPECT_EQ(amb.mensagens.texts(), QStringList({"Sem permissão de acesso."}));
    }
    EXPECT_FALSE(DM_OS->OSQuery->editing()) << "no service order left started";
    for (const char *tela : {"TVendasForm", "TCadOSForm"})
        ui::ScreenRegistry::remove(tela);
}

TEST_F(FrameCliente, TheEmailExportWritesEachAddressOnItsOwnLine)
{
    gravarcliente(DM->Transaction, {"0001", "ANA", "Ativo", 1, {{"EMAIL1", "ana@x.com.br"}, {"EMAIL2", "ana2@x.com.br"}}});
    gravarcliente(DM->Transaction, {"0002", "BRUNO", "Ativo", 1, {{"EMAIL2", "brunão@x.com.br"}}});
    gravarcliente(DM->Transaction, {"0003", "CAIO", "Inativo", 1, {{"EMAIL1", "caio@x.com.br"}}});
    DM->Transaction->commitRetaining();
    abrir();
    QTemporaryDir dir;
    amb.mensagens.answerText(dir.filePath("emails"));
    frame->ac_emails->trigger();
    QFile f(dir.filePath("emails.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("E-mails de clientes;\r\nana@x.com.br;\r\nana2@x.com.br;\r\nbrun\xE3o@x.com.br;\r\n"));
}

TEST_F(FrameCliente, TheSpreadsheetHoldsTheSearchedRowsWithTheColumnsAsShown)
{
    gravarcliente(DM->Transaction, {"0001", "ANA", "Ativo", 1, {{"FONE2", "1122223333"}}});
    gravarcliente(DM->Transaction, {"0002", "BRUNO", "Bloqueado", 1});
    gravarcliente(DM->Transaction, {"0003", "CAIO", "Inativo", 1});
    DM->Transaction->commitRetaining();
    abrir();
    pesquisar("Razão Social", "");
    auto *modelo = frame->grid->model();
    for (int c = 0; c < modelo->columnCount(); ++c)
        if (modelo->headerData(c, Qt::Horizontal).toString() == "Fone 02")
            frame->grid->horizontalHeader()->setSectionHidden(c, true);
    QTemporaryDir dir;
    amb.mensagens.answerText(dir.filePath("clientes"));
    frame->ac_excel->trigger();
    const QString arquivo = dir.filePath("clientes.xlsx");
    ASSERT_TRUE(QFile::exists(arquivo)) << amb.mensagens.texts().join('|').toStdString();
    EXPECT_EQ(amb.mensagens.last().kind, ui::Message::OpenDocument);

    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    ASSERT_NE(z, nullptr);
    QByteArray textos;
    zip_stat_t st;
    if (zip_stat(z, "xl/sharedStrings.xml", 0, &st) == 0)
        if (zip_file_t *f = zip_fopen(z, "xl/sharedStrings.xml", 0)) {
            textos.resize(qsizetype(st.size));
            zip_fread(f, textos.data(), st.size);
            zip_fclose(f);
        }
    zip_close(z);
    const QString t = QString::fromUtf8(textos);
    for (const char *esperado : {"Razão Social", "Fone 01", "Fone 03", "ANA", "BRUNO"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(esperado))) << esperado;
    for (const char *ausente : {"Fone 02", "1122223333", "CAIO"})
        EXPECT_FALSE(t.contains(QString::fromUtf8(ausente))) << ausente;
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
