// The employee picker: what it lists while documents are edited, and where "OK" writes.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "BuscaFunc.h"
#include "Cadastros.h"
#include "DialogoModal.h"
#include "Widgets.h"
#include "ui/DBControls.h"
#include "ui/FormsAbertos.h"

using namespace ambiente;

namespace {

// Exercises the employee picker: the list it offers depends on the document being edited and on
// tipo, and OK writes to a single destination. listados returns the ids found by a picker that is
// not shown, while escolher runs one modally, presses OK and answers whether it closed. Datasets
// in edit state are tried first, in a fixed order; only without one does the key in variavel
// select an open form and two of its boxes. The tests therefore cancel a document before moving on
// to the next, and TearDown cancels what is left.
class BuscaFuncionario : public testing::Test {
protected:
    AmbienteClientes amb;

    void SetUp() override
    {
        db::Transaction *tr = DM->Transaction;
        // The two Sim/Não values say whether the employee sells and whether he is a technician.
        // 101 only sells, 102 is only a technician, 103 is both and has a blank status, which
        // counts as active; 104 is inactive and 105 belongs to company 2.
        gravarfunc(tr, 101, "ANA VENDEDORA", "Sim", "Não", "Ativo", 1, {{"CARGO", "VENDAS"}});
        gravarfunc(tr, 102, "BETO TECNICO", "Não", "Sim");
        gravarfunc(tr, 103, "CARLA DOS DOIS", "Sim", "Sim", QString());
        gravarfunc(tr, 104, "DIEGO INATIVO", "Sim", "Sim", "Inativo");
        gravarfunc(tr, 105, "ELISA DA FILIAL", "Sim", "Sim", "Ativo", 2);
        tr->commitRetaining();
    }
    void TearDown() override
    {
        for (db::Dataset *ds : {DM->VendasQuery, DM->ContasPagQuery, DM->FerramentasQuery, DM->UsuariosQuery,
                                DM_OS->OSQuery, DM_OS->RecargaQuery, DM_OS->OSHorasQuery})
            if (ds->editing())
                ds->cancel();
    }

    // The ids the picker lists for the text, with tipo set.
    static QStringList listados(int tipo, const QString &texto = QString())
    {
        TBuscaFuncForm f;
        f.tipo = tipo;
        f.ed_pesquisa->setText(texto);
        f.pesquisar();
        return valores(f.BuscaQuery, "IDFUNCIONARIO");
    }

    // Runs the picker modally, searches, picks the employee with that id and presses OK.
    // Answers whether the dialog closed.
    static bool escolher(int id, int tipo = 0, const QString &variavel = QString())
    {
        TBuscaFuncForm f;
        f.tipo = tipo;
        f.variavel = variavel;
        // Stays false when the employee is not listed, because the ASSERT leaves the callback
        // early; the caller's EXPECT_TRUE then fails as well.
        bool fechou = false;
        DialogoModal ok([&](QDialog &d) {
            QTest::keyClick(f.ed_pesquisa, Qt::Key_Return);
            const int row = int(valores(f.BuscaQuery, "IDFUNCIONARIO").indexOf(QString::number(id)));
            ASSERT_GE(row, 0) << id;
            f.grid->selectRow(row);
            QTest::mouseClick(f.bt_ok, Qt::LeftButton);
            fechou = !d.isVisible();
        });
        f.exec();
        EXPECT_TRUE(ok.abriu());
        return fechou;
    }
};

TEST_F(BuscaFuncionario, TheListFollowsTheDocumentBeingEdited)
{
    const QStringList todos = {"101", "102", "103"};
    EXPECT_EQ(listados(0), todos) << "active employees of the company, by name";
    EXPECT_EQ(listados(2), todos) << "tipo narrows only for a service order";
    EXPECT_EQ(listados(0, " carla "), QStringList({"103"}));

    novalinha(DM->VendasQuery);
    // Following tipo 2 would give the technicians, 102 and 103.
    EXPECT_EQ(listados(2), QStringList({"101", "103"})) << "a sales order wants salesmen whatever tipo says";
    // The refill has to be the only document in edit state for the next check.
    DM->VendasQuery->cancel();

    novalinha(DM_OS->RecargaQuery);
    EXPECT_EQ(listados(2), todos) << "a refill does not narrow the list";
    DM_OS->RecargaQuery->cancel();

    novalinha(DM_OS->OSQuery);
    // With a service order, 1 asks for salesmen, 2 for technicians and 3 for no filter.
    EXPECT_EQ(listados(1), QStringList({"101", "103"}));
    EXPECT_EQ(listados(2), QStringList({"102", "103"}));
    EXPECT_EQ(listados(3), todos);
}

TEST_F(BuscaFuncionario, TheCapCountsInactiveEmployeesTheListLeavesOut)
{
    for (int i = 0; i < 3; ++i)
        gravarfunc(DM->Transaction, 200 + i, QString("DIEGO ANTIGO %1").arg(i), "Sim", "Sim", "Inativo");
    DM->Transaction->commitRetaining();
    // The search matches 104 and the three stored above, all of them inactive. The list would be
    // empty, yet the count of 4 is over the cap of 3 and the search is refused.
    amb.limite(3);
    TBuscaFuncForm f;
    f.ed_pesquisa->setText("diego");
    EXPECT_FALSE(f.pesquisar()) << "four employees match, three of them inactive";
    EXPECT_EQ(f.grid->model()->rowCount(), 0);
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Sua busca retornou mais de 3 registros.\nRedefina a busca e tente novamente."}));
    f.ed_pesquisa->setText("beto");
    EXPECT_TRUE(f.pesquisar());
    EXPECT_EQ(valores(f.BuscaQuery, "IDFUNCIONARIO"), QStringList({"102"}));
}

TEST_F(BuscaFuncionario, OkOnAnEmptyListStaysOpenAndWithARowAlwaysCloses)
{
    TBuscaFuncForm f;
    DialogoModal vazio([&](QDialog &d) {
        f.ed_pesquisa->setText("ninguém");
        f.pesquisar();
        QTest::mouseClick(f.bt_ok, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // OK left the dialog open, so Escape has to end exec().
        QTest::keyClick(f.ed_pesquisa, Qt::Key_Escape);
    });
    f.exec();
    ASSERT_TRUE(vazio.abriu());
    // no target: the choice is lost and the dialog closes
    EXPECT_TRUE(escolher(101));
}

TEST_F(BuscaFuncionario, TheFirstDatasetInEditStateTakesTheEmployee)
{
    // a payable and an asset in edit state: only the asset (rule 8) receives it
    db::Dataset *pag = novalinha(DM->ContasPagQuery);
    db::Dataset *fer = novalinha(DM->FerramentasQuery);
    EXPECT_TRUE(escolher(102));
    EXPECT_EQ(fer->asString("IDFUNCIONARIO"), "102");
    EXPECT_EQ(fer->asString("FUNCIONARIO"), "BETO TECNICO");
    EXPECT_TRUE(pag->isNull("IDFORNE"));
    // Once the asset is out of edit state, the payable becomes the target of the next choice.
    fer->cancel();
    // the payable keeps the employee's id as text, where the supplier picker puts a code
    EXPECT_TRUE(escolher(103));
    EXPECT_EQ(pag->value("IDFORNE"), QVariant(QString("103")));
    EXPECT_EQ(pag->asString("FORNECEDOR"), "CARLA DOS DOIS");
    pag->cancel();

    // the employee behind a user login
    DM->UsuariosQuery->close();
    DM->UsuariosQuery->setSQL("select * from USUARIOS where IDUSUARIO = 1");
    DM->UsuariosQuery->open();
    DM->UsuariosQuery->edit();
    EXPECT_TRUE(escolher(101));
    EXPECT_EQ(DM->UsuariosQuery->asString("IDFUNC"), "101");
    EXPECT_EQ(DM->UsuariosQuery->asString("FUNCIONARIO"), "ANA VENDEDORA");
}

TEST_F(BuscaFuncionario, TipoChoosesTheFieldOfTheServiceOrderAndTheRefill)
{
    db::Dataset *os = novalinha(DM_OS->OSQuery);
    db::Dataset *horas = novalinha(DM_OS->OSHorasQuery);
    // post leaves the row stored and out of edit state, so the editing() check further down proves
    // the picker reopened it.
    horas->post();
    ASSERT_FALSE(horas->editing());
    // the picker also takes a tag here: the dataset wins
    QDialog multi;
    for (const char *nome : {"sEdit3", "sEdit4"})
        (new QLineEdit(&multi))->setObjectName(nome);
    ui::FormAberto aberto("TCadOSMultiForm", &multi);

    // With the service order in edit state, tipo selects the field: 1 writes the salesman, 2 the
    // technician, 3 and 4 the first and second technician of the hours row. The osmulti boxes stay
    // empty although their form is open.
    EXPECT_TRUE(escolher(101, 1, "osmulti"));
    EXPECT_EQ(os->asString("IDVENDEDOR"), "101");
    EXPECT_EQ(os->asString("VENDEDOR"), "ANA VENDEDORA");
    EXPECT_TRUE(filho<QLineEdit>(&multi, "sEdit3")->text().isEmpty());
    EXPECT_TRUE(escolher(102, 2));
    EXPECT_EQ(os->asString("TECNICO"), "BETO TECNICO");
    EXPECT_TRUE(escolher(102, 3));
    EXPECT_TRUE(horas->editing()) << "the hours row is put into edit state";
    EXPECT_EQ(horas->asString("IDTECNICO"), "102");
    EXPECT_EQ(horas->asString("TECNICO"), "BETO TECNICO");
    EXPECT_TRUE(escolher(103, 4));
    EXPECT_EQ(horas->asString("TECNICO2"), "CARLA DOS DOIS");
    EXPECT_EQ(horas->asString("TECNICO"), "BETO TECNICO");
    horas->cancel();
    // any other tipo writes nothing, and the rule still ends the dispatch
    EXPECT_TRUE(escolher(103, 0, "osmulti"));
    // Employee 103 was picked with tipo 0, so the 101 written earlier has to be unchanged.
    EXPECT_EQ(os->asString("IDVENDEDOR"), "101");
    EXPECT_TRUE(filho<QLineEdit>(&multi, "sEdit3")->text().isEmpty());
    os->cancel();

    db::Dataset *rec = novalinha(DM_OS->RecargaQuery);
    // In a refill 2 means the technician and 1 the salesman, and the two fields are written
    // independently.
    EXPECT_TRUE(escolher(103, 2));
    EXPECT_EQ(rec->asString("IDTECNICO"), "103");
    EXPECT_TRUE(rec->isNull("IDVENDEDOR"));
    EXPECT_TRUE(escolher(101, 1));
    EXPECT_EQ(rec->asString("VENDEDOR"), "ANA VENDEDORA");
    rec->cancel();
}

TEST_F(BuscaFuncionario, WithoutADatasetInEditStateTheKeyFillsExactlyItsTwoFields)
{
    // a browsing dataset is no target
    db::Dataset *vendas = DM->VendasQuery;
    // The sales dataset is open but only browsing, with neither append nor edit called, so the
    // choice has to go by the key instead.
    vendas->close();
    vendas->setSQL("select * from VENDAS");
    vendas->open();

    // Key given to the picker, class name of the open form, and the boxes that take the id and the
    // name.
    const struct {
        const char *chave;
        const char *form;
        const char *codigo;
        const char *nome;
    } casos[] = {
        {"relcli", "TGeraRelCliForm", "sEdit3", "sEdit4"},
        {"relvenda", "TGeraRelVendasForm", "sEdit5", "sEdit6"},
        {"relos", "TGeraRelOSsForm", "tx_id_func", "tx_nome_func"},
        {"relos2", "TGeraRelOSsForm", "tx_id_func2", "tx_nome_func2"},
        {"osmulti2", "TCadOSMultiForm", "sEdit5", "sEdit6"},
        {"osmulti2cr", "TCadOSMultiContratosForm", "sEdit5", "sEdit6"},
        {"transfprod", "TTransfProdForm", "tx_id_func", "tx_nome_func"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.chave);
        // a stand-in of the target form with every box the keys name
        QDialog alvo;
        for (const char *nome : {"sEdit3", "sEdit4", "sEdit5", "sEdit6", "tx_id_func", "tx_nome_func", "tx_id_func2",
                                 "tx_nome_func2"})
            (new QLineEdit(&alvo))->setObjectName(nome);
        ui::FormAberto aberto(c.form, &alvo);
        EXPECT_TRUE(escolher(103, 2, c.chave));
        for (QLineEdit *e : alvo.findChildren<QLineEdit *>()) {
            const QString nome = e->objectName();
            // For relcli, sEdit3 must hold "103", sEdit4 the name, and the six other boxes
            // nothing.
            const QString esperado = nome == c.codigo ? "103" : nome == c.nome ? "CARLA DOS DOIS" : "";
            EXPECT_EQ(e->text(), esperado) << nome.toStdString();
        }
    }
    // an unknown or empty key writes nothing and closes
    EXPECT_TRUE(escolher(101, 0, "relinexistente"));
    EXPECT_TRUE(escolher(101));
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join('|').toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be alive for as long as widgets are, hence created first and destroyed when main
    // returns.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
