// The supplier list and edit form on real database files, driven through their widgets.
#include <gtest/gtest.h>

#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "Hoje.h"
#include "CadForne.h"
#include "Cadastros.h"
#include "DialogoModal.h"
#include "FrmForne.h"
#include "Widgets.h"
#include "ui/DBControls.h"

using namespace ambiente;

namespace {

class Fornecedores : public testing::Test {
protected:
    AmbienteClientes amb;
    std::unique_ptr<TFrameForne> frame;

    void abrir()
    {
        frame = std::make_unique<TFrameForne>();
        frame->resize(1200, 600);
        frame->show();
        QApplication::processEvents();
    }
    void pesquisar(const QString &tipo, const QString &texto)
    {
        frame->cb_pesquisa->setCurrentIndex(frame->cb_pesquisa->findText(tipo));
        frame->ed_pesquisa->setText(texto);
        QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    }
    static QString salvo(const QString &razao, const char *campo)
    {
        return db::Query::scalar(DM->Transaction, QString("select %1 from FORNECEDORES where RAZAO = :r").arg(campo),
                                 {{"r", razao}})
            .toString();
    }
    // "Cadastrar" on the list; the form gets the name typed and "Gravar".
    void cadastrar(const QString &razao, const QString &cod = QString())
    {
        DialogoModal form([&](QDialog &d) {
            auto &f = static_cast<TCadForneForm &>(d);
            EXPECT_EQ(f.windowTitle(), "Cadastro de Fornecedor");
            if (!cod.isEmpty())
                QTest::keyClicks(f.ed_cod, cod);
            QTest::keyClicks(f.ed_razao, razao);
            QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
            EXPECT_FALSE(d.isVisible());
        });
        QTest::mouseClick(frame->bt_cadastrar, Qt::LeftButton);
        ASSERT_TRUE(form.abriu());
    }
    static void digitar(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, texto);
        QTest::keyClick(e, Qt::Key_Tab);
    }
};

TEST_F(Fornecedores, ANewSupplierIsNumberedFromTheHighestCodeOfItsCompany)
{
    const struct {
        QStringList existentes;
        const char *esperado;
    } casos[] = {
        {{}, "0001"},
        {{"0099", "0012", "X1"}, "0100"},
        {{"9999"}, "10000"},
    };
    abrir();
    int n = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.esperado);
        db::Query::exec(DM->Transaction, "delete from FORNECEDORES");
        for (const QString &cod : c.existentes)
            gravarforne(DM->Transaction, cod, "EXISTENTE " + cod);
        gravarforne(DM->Transaction, "5000", "DE OUTRA EMPRESA", "Ativo", 2);
        DM->Transaction->commitRetaining();
        DM->ForneQuery->close();
        const QString razao = QString("NOVO %1").arg(++n);
        const Hoje hoje;
        cadastrar(razao);
        EXPECT_EQ(salvo(razao, "COD"), c.esperado);
        EXPECT_EQ(salvo(razao, "EMPRESA"), "1");
        EXPECT_EQ(salvo(razao, "TIPO"), "J");
        EXPECT_EQ(salvo(razao, "STATUS"), "Ativo");
        EXPECT_TRUE(hoje.contem(QDate::fromString(salvo(razao, "DATACAD"), Qt::ISODate)));
    }
    // a typed code is kept as typed; letters never reach it
    cadastrar("COM CODIGO", "07a7");
    EXPECT_EQ(salvo("COM CODIGO", "COD"), "077");
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join('|').toStdString();
}

TEST_F(Fornecedores, TheFormRefusesAMissingNameAndFollowsTheTypeAndState)
{
    gravarforne(DM->Transaction, "0001", "JA EXISTE", "Ativo", 2, {{"CNPJCPF", "52998224725"}});
    DM->Transaction->commitRetaining();
    db::Dataset *q = DM->ForneQuery;
    q->close();
    q->setSQL("select * from FORNECEDORES where 1 = 0");
    q->open();
    q->append();
    TCadForneForm f;
    f.show();
    QApplication::processEvents();
    EXPECT_FALSE(f.ed_rg->isEnabled()) << "a company by default";
    EXPECT_FALSE(f.ed_pais->isVisible());

    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Campo \"Razão Social\" de preenchimento obrigatório!"}));
    EXPECT_EQ(q->state(), db::DatasetState::Insert) << "nothing saved";

    // a person: the company fields keep their values, disabled
    digitar(f.ed_fantasia, "FANTASIA");
    f.cb_tipo->setCurrentText("F");
    EXPECT_TRUE(f.ed_rg->isEnabled());
    EXPECT_FALSE(f.ed_fantasia->isEnabled());
    EXPECT_FALSE(f.ed_ie->isEnabled());
    EXPECT_EQ(q->asString("FANTASIA"), "FANTASIA");
    f.cb_uf->setCurrentText("EX");
    EXPECT_TRUE(f.ed_pais->isVisible());

    // the CPF: reduced to its digits, valid, formatted on Yes; a duplicate in another company warns
    amb.mensagens.shown.clear();
    amb.mensagens.answer(QMessageBox::Yes);
    digitar(f.ed_cnpjcpf, "529.982.247-25");
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"CPF informado é VÁLIDO\nDeseja formatar o CPF?",
                                                  "Já possui um fornecedor com esse mesmo CPF/CNPJ cadastrado!"}));
    EXPECT_EQ(q->asString("CNPJCPF"), "529.982.247-25");
    amb.mensagens.shown.clear();
    digitar(f.ed_cnpjcpf, "123456789012");
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"CPF deve conter 11 dígitos!\nCNPJ deve conter 14 dígitos!"}));

    // the warnings block nothing
    digitar(f.ed_razao, "PESSOA FISICA");
    QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
    EXPECT_EQ(salvo("PESSOA FISICA", "CNPJCPF"), "123456789012");
    EXPECT_EQ(salvo("PESSOA FISICA", "FANTASIA"), "FANTASIA");

    // a supplier being changed: the code is locked and no duplicate warning
    ASSERT_TRUE(q->locate("RAZAO", "PESSOA FISICA"));
    q->edit();
    TCadForneForm g;
    g.show();
    QApplication::processEvents();
    EXPECT_FALSE(g.ed_cod->isEnabled());
    amb.mensagens.shown.clear();
    amb.mensagens.answer(QMessageBox::No);
    digitar(g.ed_cnpjcpf, "52998224725");
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"CPF informado é VÁLIDO\nDeseja formatar o CPF?"}));
    g.reject();
    EXPECT_EQ(salvo("PESSOA FISICA", "CNPJCPF"), "123456789012") << "Cancelar drops the change";
}

TEST_F(Fornecedores, TheListSearchesWithoutTheCapAndGreysTheInactive)
{
    db::Transaction *tr = DM->Transaction;
    gravarforne(tr, "0001", "ALFA PECAS", "Ativo", 1, {{"UF", "SP"}, {"FONE3", "(11) 9999-0000"}});
    gravarforne(tr, "0002", "BETA SP", "Inativo", 1, {{"UF", "SP"}});
    gravarforne(tr, "0003", "GAMA", "Ativo", 1, {{"UF", "sp"}, {"CIDADE", "Campinas"}});
    gravarforne(tr, "0004", "DELTA DA FILIAL", "Ativo", 2, {{"UF", "SP"}});
    tr->commitRetaining();
    amb.limite(1);
    abrir();
    const struct {
        const char *tipo;
        const char *texto;
        QStringList esperados;
    } casos[] = {
        {"Razão Social", "", {"0001", "0003"}},
        {"UF", "sp", {"0001", "0003"}},
        {"UF", "s", {}},
        {"Telefones", "9999", {"0001"}},
        {"Telefones", "(11)", {"0001"}},
        {"Telefones", "11 9999", {}},
        {"Cidade", "campi", {"0003"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " [" + c.texto + "]");
        pesquisar(QString::fromUtf8(c.tipo), QString::fromUtf8(c.texto));
        EXPECT_EQ(valores(DM->ForneQuery, "COD"), c.esperados);
    }
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << "the supplier search has no cap";

    frame->ck_inativos->setChecked(true);
    pesquisar("Razão Social", "");
    EXPECT_EQ(valores(DM->ForneQuery, "COD"), QStringList({"0001", "0002", "0003"}));
    EXPECT_EQ(frame->grid->model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
    EXPECT_EQ(frame->grid->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));

    // delete after the question, with the name in it
    frame->grid->selectRow(1);
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(frame->bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().title, "Excluir");
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nBETA SP");
    EXPECT_EQ(valores(DM->ForneQuery, "COD"), QStringList({"0001", "0003"}));
}

TEST_F(Fornecedores, ExportarSearchesAListNeverSearchedAndRightsDisableTheButtons)
{
    gravarforne(DM->Transaction, "0001", "ALFA PECAS");
    DM->Transaction->commitRetaining();
    DM->ForneQuery->close();
    abrir();
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("fornecedores.xlsx");
    amb.mensagens.answerText(arquivo);
    QTest::mouseClick(frame->bt_exportar, Qt::LeftButton);
    EXPECT_TRUE(DM->ForneQuery->active());
    EXPECT_TRUE(QFile::exists(arquivo)) << amb.mensagens.texts().join('|').toStdString();
    EXPECT_FALSE(frame->bt_outros->isVisible());

    db::Query::exec(DM->Transaction, "update NIVELACESSO set CAD_FORNE_CAD = 2, CAD_FORNE_EXP = 2 where IDNIVEL = 1");
    DM->Transaction->commitRetaining();
    amb.usuario(ADMIN);
    frame->resize(1000, 500);
    QApplication::processEvents();
    EXPECT_FALSE(frame->bt_cadastrar->isEnabled());
    EXPECT_FALSE(frame->bt_exportar->isEnabled());
    EXPECT_TRUE(frame->bt_alterar->isEnabled());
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
