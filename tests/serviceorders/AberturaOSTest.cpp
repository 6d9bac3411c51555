// The openers of a new service order on a real database: the defaults each writes into
// DM_OS->OSQuery, the right that lets a user open orders, and what a closed list loads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "AmbienteOS.h"
#include "DialogoModal.h"
#include "Widgets.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

namespace {

// The refusal tests compare this with the displayed message character for character, accents
// included.
const QString SEM_PERMISSAO = QStringLiteral("Sem permissão de acesso.");

// Its object name equals the screen name it is registered under in the last test, so the openers
// can show a plain dialog in place of the real form.
struct FormTeste : QDialog {
    explicit FormTeste(QWidget *p) : QDialog(p) { setObjectName("TCadOSForm"); }
};

// GoogleTest builds a new fixture object for each test, so SetUp runs again every time and no test
// depends on the rows or settings of another.
class AberturaOS_ : public testing::Test {
protected:
    AmbienteOS amb;

    void SetUp() override
    {
        // CAIXA (company 2) works as JOSE DA SILVA, technician and salesman
        amb.exec("update FUNCIONARIOS set VENDEDOR = 'Sim' where IDFUNCIONARIO = 10");
        // The user is tied to the employee by name, not by id. The text must match employee 10
        // exactly, because the first test expects both IDTECNICO and IDVENDEDOR to come out as 10.
        amb.exec("update USUARIOS set FUNCIONARIO = 'JOSE DA SILVA' where IDUSUARIO = 2");
        // These settings are stored for company 2 only. The first test relies on that when it
        // later enters company 1 and finds no SITUACAO and no delivery period.
        amb.config({{"OS_SITUACAO_CAD", "Aguardando"},
                    {"OS_PRAZOPADRAO", 10},
                    {"OS_PADRAOPROTOCOLO", "AAAA.MM.DD.HH.MM"},
                    {"OS_TABELAVENDA", "VAREJO"},
                    {"OS_TABELASERVICO", "SERV A"},
                    {"OS_PLANOCONTA", 33},
                    {"OS_VLKM", 1.5}},
                   2);
        amb.entrar(CAIXA, 2, "FILIAL NORTE");
    }
    void TearDown() override
    {
        // The registry is static and outlives the fixture, so a form registered by one test would
        // still answer in the next.
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }

    // The new row's non-empty fields.
    static QVariantMap linha()
    {
        // Null fields are left out so that contains() can tell a field never written from one
        // written as zero. It reads the current row, so call it while the insert is still pending,
        // before cancel().
        QVariantMap v;
        db::Dataset *q = DM_OS->OSQuery;
        for (const QString &f : q->fieldNames())
            if (!q->isNull(f))
                v.insert(f, q->value(f));
        return v;
    }
};

TEST_F(AberturaOS_, EachOpenerWritesTheSharedDefaultsAndItsOwnDifferences)
{
    // One row per opener. The flags say whether it writes VLKM, HORAINI and the client fields, and
    // whether it leaves the items query open.
    const struct {
        AberturaOS origem;
        bool vlkm, hora, cliente, itens;
    } casos[] = {
        {AberturaOS::Lista, true, true, false, true},       {AberturaOS::Principal, false, true, false, true},
        {AberturaOS::Cliente, true, false, true, true},     {AberturaOS::Varias, false, false, false, false},
        {AberturaOS::Contratos, false, false, false, false}, {AberturaOS::Orcamento, true, true, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(int(c.origem));
        // An earlier case may have left the items query open. Without this close, Varias, which
        // runs after Cliente, would find it active and fail although it opened nothing.
        DM_OS->OSProdQuery->close();
        // Every opener is handed the client, yet only Cliente is expected to write it.
        novaordemservico(amb.principal.AcessoQuery, c.origem, "0007", "CLIENTE SETE");
        ASSERT_EQ(DM_OS->OSQuery->state(), db::DatasetState::Insert);
        const QVariantMap v = linha();
        EXPECT_EQ(v.value("DATACADASTRO").toDate(), QDate(2026, 12, 16));
        EXPECT_EQ(v.value("DATACAD").toDate(), QDate(2026, 12, 16));
        EXPECT_EQ(v.value("SITUACAO").toString(), "Aguardando");
        EXPECT_EQ(v.value("DATAPENTREGADIAS").toInt(), 10);
        // Registration day plus OS_PRAZOPADRAO: 16 December + 10 days = 26 December.
        EXPECT_EQ(v.value("DATAPENTREGA").toDate(), QDate(2026, 12, 26));
        // The pattern's dots only separate its parts: AAAA.MM.DD.HH.MM at 14:05 on 16 December
        // 2026 gives 202612161405.
        EXPECT_EQ(v.value("NPROTOCOLO").toString(), "202612161405");
        EXPECT_EQ(v.value("TABELAPRECO").toString(), "VAREJO");
        EXPECT_EQ(v.value("TABELAPRECOS").toString(), "SERV A");
        EXPECT_EQ(v.value("IDPLANODECONTA").toInt(), 33);
        EXPECT_FALSE(v.contains("PLANODECONTA"));
        EXPECT_EQ(v.value("USUARIOCAD").toString(), "CAIXA");
        EXPECT_EQ(v.value("IDTECNICO").toInt(), 10);
        EXPECT_EQ(v.value("TECNICO").toString(), "JOSE DA SILVA");
        EXPECT_EQ(v.value("IDVENDEDOR").toInt(), 10);
        EXPECT_EQ(v.value("VENDEDOR").toString(), "JOSE DA SILVA");
        EXPECT_EQ(v.value("PRIORIDADE").toString(), "Normal");
        // A missing key yields an invalid QVariant, which differs from 0.0, so this fails if a
        // total is left null instead of set to zero.
        for (const char *f : {"VLPECAS", "VLSERVICOS", "VLDESLOCAMENTO", "VLDESCONTO", "VLACRESCIMO", "VLTOTAL", "VLSALDO"})
            EXPECT_EQ(v.value(f), QVariant(0.0)) << f;
        EXPECT_EQ(v.contains("VLKM"), c.vlkm);
        if (c.vlkm)
            EXPECT_EQ(v.value("VLKM").toDouble(), 1.5);
        EXPECT_EQ(v.contains("HORAINI"), c.hora);
        if (c.hora)
            EXPECT_EQ(v.value("HORAINI").toString(), "14:05");
        EXPECT_EQ(v.value("IDCLIENTE").toString(), c.cliente ? "0007" : "");
        EXPECT_EQ(v.value("NOMECLIENTE").toString(), c.cliente ? "CLIENTE SETE" : "");
        EXPECT_EQ(DM_OS->OSProdQuery->active(), c.itens) << "the form's lines start empty";
        for (const char *f : {"NORDEM", "EMPRESA"})
            EXPECT_FALSE(v.contains(f)) << f << " is given at the save";
        DM_OS->OSQuery->cancel();
    }

    // the other protocol pattern; any other leaves it empty
    for (const auto &[padrao, protocolo] : {std::pair{"DD.MM.AAAA.HH.MM", "161220261405"}, std::pair{"Número da OS", ""},
                                            std::pair{"Em branco", ""}}) {
        // The setting changes after the user has entered, so the opener has to pick up the current
        // value on each call.
        amb.config({{"OS_PADRAOPROTOCOLO", padrao}}, 2);
        novaordemservico(amb.principal.AcessoQuery, AberturaOS::Lista);
        EXPECT_EQ(DM_OS->OSQuery->asString("NPROTOCOLO"), protocolo) << padrao;
        DM_OS->OSQuery->cancel();
    }

    // a user without an employee is neither technician nor salesman
    amb.entrar(ADMIN, 1, "MINHA EMPRESA");
    novaordemservico(amb.principal.AcessoQuery, AberturaOS::Principal);
    const QVariantMap v = linha();
    for (const char *f : {"IDTECNICO", "TECNICO", "IDVENDEDOR", "VENDEDOR", "SITUACAO"})
        EXPECT_FALSE(v.contains(f)) << f;
    EXPECT_EQ(v.value("DATAPENTREGA").toDate(), QDate(2026, 12, 16)) << "no period: due today";
    DM_OS->OSQuery->cancel();
}

TEST_F(AberturaOS_, AClosedListOpensOnNoOrderAndTheNewRowFollowsAKeyedRow)
{
    amb.ordem("000001", 1);
    amb.ordem("000001", 2);
    amb.ordem("000002", 3);
    db::Dataset *os = DM_OS->OSQuery;
    ASSERT_FALSE(os->active());
    novaordemservico(amb.principal.AcessoQuery, AberturaOS::Principal);
    EXPECT_EQ(os->recordCount(), 1) << "no company's orders loaded, only the new row";
    os->cancel();

    // on a list with rows the new one is appended after the last; on an empty one inserted
    os->close();
    os->setSQL("select * from ORDEMSERVICO where EMPRESA = :pempresa");
    // Of the three orders only one belongs to company 2, hence the single row before the insert.
    os->setParam("pempresa", 2);
    os->open();
    ASSERT_EQ(os->recordCount(), 1);
    novaordemservico(amb.principal.AcessoQuery, AberturaOS::Lista);
    EXPECT_EQ(os->recordCount(), 2);
    // recNo counts from zero, so 1 out of two rows is the last position.
    EXPECT_EQ(os->recNo(), 1);
    os->cancel();
}

TEST_F(AberturaOS_, OpenersShowTheFormOnTheNewRowAndRefuseAUserWithoutTheRight)
{
    ui::ScreenRegistry::registerModal("TCadOSForm", [](QWidget *p) { return new FormTeste(p); });
    QVariantMap visto;
    {
        // The callback copies the row while the form is open. Once abrirnovaos returns, the
        // unsaved row is gone and could no longer be read.
        DialogoModal form([&](QDialog &) { visto = linha(); });
        EXPECT_TRUE(abrirnovaos(AberturaOS::Cliente, nullptr, "0003", "TERCEIRO"));
        ASSERT_TRUE(form.abriu());
    }
    EXPECT_EQ(visto.value("IDCLIENTE").toString(), "0003");
    EXPECT_NE(DM_OS->OSQuery->state(), db::DatasetState::Insert) << "a row the form left unsaved is dropped";

    // OS_OS_CAD 2: no opener opens the form, the main window's "Abrir OS" included
    amb.direito("OS_OS_CAD", 2, 2);
    for (const auto origem : {AberturaOS::Lista, AberturaOS::Cliente}) {
        // Emptied on each pass so that the count of one below covers this opener alone.
        amb.mensagens.shown.clear();
        DialogoModal form([](QDialog &) {});
        EXPECT_FALSE(abrirnovaos(origem, nullptr, "0003", "TERCEIRO"));
        // Lets queued events run first, so a form whose opening was merely posted would still be
        // caught.
        QApplication::processEvents();
        EXPECT_FALSE(form.abriu());
        ASSERT_EQ(amb.mensagens.shown.size(), 1);
        EXPECT_EQ(amb.mensagens.last().text, SEM_PERMISSAO);
        EXPECT_EQ(amb.mensagens.last().title, ui::ERRO);
    }
    amb.mensagens.shown.clear();
    {
        DialogoModal form([](QDialog &) {});
        amb.principal.executarcomando("bt_os_cad");
        QApplication::processEvents();
        EXPECT_FALSE(form.abriu());
    }
    ASSERT_EQ(amb.mensagens.shown.size(), 1);
    EXPECT_EQ(amb.mensagens.last().text, SEM_PERMISSAO);
    // A closed query passes as well as an open one that is not being edited; what matters is that
    // the refusal leaves no pending row.
    EXPECT_FALSE(DM_OS->OSQuery->active() && DM_OS->OSQuery->editing());
}

} // namespace

int main(int argc, char **argv)
{
    // Qt needs the application object before any widget exists, and the tests create dialogs.
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
