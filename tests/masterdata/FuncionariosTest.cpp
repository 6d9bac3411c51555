// The employee list and edit form on real database files, driven through their widgets.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "Hoje.h"
#include "CadFunc.h"
#include "Cadastros.h"
#include "Cep.h"
#include "ServidorCep.h"
#include "DialogoModal.h"
#include "FrmFuncionarios.h"
#include "Widgets.h"
#include "ui/DBControls.h"

using namespace ambiente;

namespace {

class Funcionarios : public testing::Test {
protected:
    AmbienteClientes amb;
    std::unique_ptr<TFrameFuncionarios> frame;

    void abrir()
    {
        frame = std::make_unique<TFrameFuncionarios>();
        frame->resize(1200, 600);
        frame->show();
        QApplication::processEvents();
    }
    static QVariant salvo(const QString &nome, const char *campo)
    {
        return db::Query::scalar(DM->Transaction, QString("select %1 from FUNCIONARIOS where NOME = :n").arg(campo),
                                 {{"n", nome}});
    }
    void clicarcabecalho(int coluna)
    {
        auto *h = frame->grid->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(coluna) + 5, 5));
    }
};

TEST_F(Funcionarios, ANewEmployeeIsSalesmanAndTechnicianWithCommissionsOff)
{
    const Hoje hoje;
    abrir();
    DialogoModal form([&](QDialog &d) {
        auto &f = static_cast<TCadFuncForm &>(d);
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        EXPECT_EQ(f.windowTitle(), "Cadastro de Funcionario");
        EXPECT_TRUE(f.ck_tecnico->isChecked());
        EXPECT_TRUE(f.ck_vendedor->isChecked());
        EXPECT_FALSE(f.ck_coms->isChecked());
        EXPECT_FALSE(f.ed_comservico->isEnabled());
        EXPECT_FALSE(f.ed_comvenda->isEnabled());

        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_EQ(amb.mensagens.texts(), QStringList({"Campo \"Nome\" de preenchimento obrigatório!"}));
        EXPECT_TRUE(d.isVisible());

        QTest::keyClicks(f.ed_nome, "MARIA TECNICA");
        // ticking enables the percentage; unticking zeroes it at once
        QTest::mouseClick(f.ck_comp, Qt::LeftButton, {}, QPoint(4, f.ck_comp->height() / 2));
        ASSERT_TRUE(f.ed_comvenda->isEnabled());
        f.ed_comvenda->setFocus();
        QTest::keyClicks(f.ed_comvenda, "5,5");
        QTest::keyClick(f.ed_comvenda, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(DM->FuncionariosQuery->value("COMVENDA").toDouble(), 5.5);
        QTest::mouseClick(f.ck_comp, Qt::LeftButton, {}, QPoint(4, f.ck_comp->height() / 2));
        EXPECT_FALSE(f.ed_comvenda->isEnabled());
        EXPECT_DOUBLE_EQ(DM->FuncionariosQuery->value("COMVENDA").toDouble(), 0.0);
        QTest::mouseClick(f.ck_comp, Qt::LeftButton, {}, QPoint(4, f.ck_comp->height() / 2));
        EXPECT_TRUE(f.ed_comvenda->isEnabled());
        EXPECT_DOUBLE_EQ(DM->FuncionariosQuery->value("COMVENDA").toDouble(), 0.0) << "left to be typed";
        QTest::mouseClick(f.ck_tecnico, Qt::LeftButton, {}, QPoint(4, f.ck_tecnico->height() / 2));
        QTest::mouseClick(f.bt_gravar, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    QTest::mouseClick(frame->bt_cadastrar, Qt::LeftButton);
    ASSERT_TRUE(form.abriu());
    EXPECT_EQ(salvo("MARIA TECNICA", "EMPRESA").toInt(), 1);
    EXPECT_EQ(salvo("MARIA TECNICA", "STATUS").toString(), "Ativo");
    EXPECT_EQ(salvo("MARIA TECNICA", "VENDEDOR").toString(), "Sim");
    EXPECT_EQ(salvo("MARIA TECNICA", "TECNICO").toString(), "Não");
    EXPECT_EQ(salvo("MARIA TECNICA", "COMS").toInt(), 2);
    EXPECT_EQ(salvo("MARIA TECNICA", "COMP").toInt(), 1);
    EXPECT_TRUE(hoje.contem(salvo("MARIA TECNICA", "DATACAD").toDate()));
    EXPECT_GT(salvo("MARIA TECNICA", "IDFUNCIONARIO").toInt(), 0);
}

TEST_F(Funcionarios, AnExistingEmployeeShowsItsBoxesAndCancelDropsTheChanges)
{
    gravarfunc(DM->Transaction, 101, "JOAO", "Sim", "Não", "Ativo", 1, {{"COMS", 2}, {"COMSERVICO", 7.0}, {"COMP", 1}});
    DM->Transaction->commitRetaining();
    abrir();
    QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    ASSERT_EQ(frame->codigo, "101");
    DialogoModal form([&](QDialog &d) {
        auto &f = static_cast<TCadFuncForm &>(d);
        EXPECT_FALSE(f.ed_comservico->isEnabled()) << "whatever value it holds";
        EXPECT_EQ(f.ed_comservico->text(), "7,0");
        EXPECT_TRUE(f.ed_comvenda->isEnabled());
        EXPECT_EQ(f.ed_id->text(), "101");
        QTest::keyClicks(f.ed_nome, " ALTERADO");
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
    });
    QTest::mouseClick(frame->bt_alterar, Qt::LeftButton);
    ASSERT_TRUE(form.abriu());
    EXPECT_EQ(salvo("JOAO", "IDFUNCIONARIO").toInt(), 101);
    EXPECT_FALSE(DM->FuncionariosQuery->editing());
}

TEST_F(Funcionarios, TheListCountsUnderTheCapAndHidesTheInactive)
{
    db::Transaction *tr = DM->Transaction;
    gravarfunc(tr, 101, "ANA", "Sim", "Sim", "Ativo", 1, {{"CARGO", "VENDAS"}});
    gravarfunc(tr, 102, "BRUNO", "Sim", "Sim", "Inativo", 1, {{"CARGO", "OFICINA"}});
    gravarfunc(tr, 103, "CAIO", "Sim", "Sim", QString(), 1, {{"ENDERECO", "Rua das Flores"}});
    gravarfunc(tr, 104, "DORA DA FILIAL", "Sim", "Sim", "Ativo", 2);
    tr->commitRetaining();
    abrir();
    QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(valores(DM->FuncionariosQuery, "IDFUNCIONARIO"), QStringList({"101", "103"}));
    frame->cb_pesquisa->setCurrentIndex(frame->cb_pesquisa->findText("Endereço"));
    frame->ed_pesquisa->setText(" flores");
    QTest::keyClick(frame->ed_pesquisa, Qt::Key_Return);
    EXPECT_EQ(valores(DM->FuncionariosQuery, "IDFUNCIONARIO"), QStringList({"103"}));
    frame->ed_pesquisa->clear();
    frame->ck_inativos->setChecked(true);
    QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(valores(DM->FuncionariosQuery, "IDFUNCIONARIO"), QStringList({"101", "102", "103"}));
    EXPECT_EQ(frame->grid->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));

    // over the cap: a header click leaves the rows and their order; a search empties the grid
    amb.limite(2);
    clicarcabecalho(0);
    EXPECT_EQ(amb.mensagens.texts(), QStringList({"Sua busca retornou mais de 2 registros.\nRedefina a busca e tente novamente."}));
    EXPECT_EQ(valores(DM->FuncionariosQuery, "IDFUNCIONARIO"), QStringList({"101", "102", "103"}));
    QTest::mouseClick(frame->bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(frame->grid->model()->rowCount(), 0);

    // the employee list has no export
    EXPECT_FALSE(frame->bt_exportar->isVisible());
}

TEST_F(Funcionarios, LocalizarCepFillsTheEmployeesAddressWithItsStateColumn)
{
    ServidorCep servidor;
    ASSERT_TRUE(servidor.isListening());
    db::Query::exec(DM->Transaction, "insert into CIDADES (ID, IDUF, NOME, UF) values (4106902, 41, 'Curitiba', 'PR')");
    DM->Transaction->commitRetaining();
    servidor.resposta = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<webservicecep><uf>PR</uf>"
                        "<cidade>Curitiba</cidade><bairro>Centro</bairro><tipo_logradouro>Rua</tipo_logradouro>"
                        "<logradouro>XV de Novembro</logradouro></webservicecep>";
    db::Dataset *q = DM->FuncionariosQuery;
    q->close();
    q->setSQL("select * from FUNCIONARIOS where 1 = 0");
    q->open();
    q->append();
    TCadFuncForm f;
    f.consultacep->hostcep = servidor.host();
    f.consultacep->tempolimite = 2000;
    f.show();
    QApplication::processEvents();
    f.ed_cep->setText("80020-310");
    QTest::mouseClick(f.bt_localizarcep, Qt::LeftButton);
    EXPECT_EQ(q->asString("ESTADO"), "PR");
    EXPECT_EQ(q->asString("CIDADE"), "Curitiba");
    EXPECT_EQ(q->asString("ENDERECO"), "Rua XV de Novembro");
    EXPECT_EQ(q->asString("BAIRRO"), "Centro");
    EXPECT_EQ(q->asInteger("IDCIDADE"), 4106902);
    EXPECT_EQ(f.cb_uf->currentText(), "PR");
    EXPECT_EQ(f.cb_cidade->currentText(), "Curitiba");
    ASSERT_EQ(servidor.pedidos.size(), 1);
    EXPECT_EQ(servidor.pedidos[0].corpo, "cep=80020-310&formato=xml");
    EXPECT_TRUE(amb.mensagens.shown.isEmpty()) << amb.mensagens.texts().join('|').toStdString();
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
