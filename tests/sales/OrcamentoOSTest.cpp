// The quotation picker: search, the sales order's import code and the conversion of a
// quotation into a service order, whole or not at all.
#include <gtest/gtest.h>

#include <QTest>

#include "AmbienteVendas.h"
#include "BuscaOrcamento.h"
#include "DialogoModal.h"
#include "Vendas.h"
#include "Widgets.h"

namespace {

class OrcamentoOS : public testing::Test {
protected:
    AmbienteVendas amb;

    void SetUp() override
    {
        amb.config({{"OS_QTDEDIGNORDEM", 6}, {"OS_SITUACAO_CAD", "EM ABERTO"}, {"OS_PRAZOPADRAO", 3}});
        orcamento("000012", "Aguard. Aprovação");
        const char *produtos[][2] = {{"000001", "TONER"}, {"000002", "CILINDRO"}, {"000003", "PAPEL"}};
        for (const auto &p : produtos)
            amb.linha("IORCAMENTO", "IDIORCAMENTO",
                      {{"NORCAMENTO", "000012"}, {"EMPRESA", 1}, {"NPROD", p[0]}, {"DESCRICAO", p[1]}, {"QTDE", 2.0},
                       {"VALORPROD", 10.0}, {"VALORTOTAL", 20.0}, {"DESCP", 5.0}, {"IPI", 2.0}, {"OBS", "obs"}});
        for (const char *s : {"000007", "000008"})
            amb.linha("IORCAMENTO2", "IDIORCAMENTO2",
                      {{"NORCAMENTO", "000012"}, {"EMPRESA", 1}, {"NSERV", s}, {"DESCRICAO", "REVISAO"},
                       {"QTDE", 1.0}, {"VALORSERV", 25.0}, {"VALORTOTAL", 25.0}});
    }
    void orcamento(const QString &numero, const QString &status, const QString &cliente = "MARIA SILVA",
                   int empresa = 1, const QDate &data = QDate(2025, 1, 10))
    {
        amb.linha("ORCAMENTO", "IDORCAMENTO",
                  {{"NORCAMENTO", numero}, {"EMPRESA", empresa}, {"STATUS", status}, {"IDCLIENTE", "000015"},
                   {"NOMECLI", cliente}, {"DATA", data}, {"VALORPROD", 60.0}, {"VALORSERV", 50.0},
                   {"VALORTOTAL", 110.0}, {"VLFRETE", 5.0}, {"PDESC", 10.0}, {"DESCONTO", 11.0},
                   {"VALORTOTAL2", 104.0}, {"VLIPI", 6.0}, {"VALORTOTAL3", 110.0}, {"CAMPO1", "SALA 2"},
                   {"TABELAPRECO", "VAREJO"}, {"ANOTA", "Pagamento em 30 dias"}});
    }
    int contar(const char *tabela) { return amb.scalar(QString("select count(*) from %1").arg(tabela)).toInt(); }
    QString status() { return amb.scalar("select STATUS from ORCAMENTO where NORCAMENTO = '000012'").toString(); }
};

TEST_F(OrcamentoOS, ConversionWritesTheWholeOrderThenOffersApproval)
{
    amb.mensagens.answer(QMessageBox::Yes);
    amb.mensagens.answer(QMessageBox::Yes);
    const QString nordem = orcamentoos::converter("000012");
    ASSERT_EQ(nordem, "000001");
    ASSERT_EQ(amb.mensagens.shown.size(), 2);
    EXPECT_EQ(amb.mensagens.shown[0].text, "Confirma importação do orçamento?");
    EXPECT_EQ(amb.mensagens.shown[1].text, "Deseja alterar o status do orçamento para APROVADO ?");
    EXPECT_EQ(contar("ORDEMSERVICO"), 1);
    EXPECT_EQ(contar("OSHIST"), 1);
    EXPECT_EQ(contar("OSPROD"), 3);
    EXPECT_EQ(contar("OSSERV"), 2);
    db::Query os(DM->Database, DM->Transaction);
    os.setSQL("select * from ORDEMSERVICO");
    os.open();
    EXPECT_EQ(os.asString("NORDEM"), "000001");
    EXPECT_DOUBLE_EQ(os.asFloat("VLTOTAL"), 104);
    EXPECT_DOUBLE_EQ(os.asFloat("VLPECAS"), 60);
    EXPECT_DOUBLE_EQ(os.asFloat("VLDESLOCAMENTO"), 5);
    EXPECT_DOUBLE_EQ(os.asFloat("VLSALDO"), 0);
    EXPECT_EQ(os.asString("NOMECLIENTE"), "MARIA SILVA");
    EXPECT_EQ(os.asString("CAMPO1"), "SALA 2");
    EXPECT_EQ(os.asString("SITUACAO"), "EM ABERTO");
    EXPECT_EQ(os.asString("ANOTA"), "Pagamento em 30 dias");
    const qint64 id = os.asInteger("IDORDEM");
    EXPECT_EQ(amb.scalar("select count(*) from OSPROD where IDORDEM = :i and VALOR = 10 and VALORTOTAL = 20",
                         {{"i", id}}).toInt(), 3);
    EXPECT_EQ(amb.scalar("select SITUACAO from OSHIST where IDORDEM = :i", {{"i", id}}).toString(), "EM ABERTO");
    EXPECT_EQ(DM_OS->OSQuery->asInteger("IDORDEM"), id);
    EXPECT_EQ(status(), "Aprovado");

    // approved already: no question; another order
    amb.mensagens.shown.clear();
    amb.mensagens.answer(QMessageBox::Yes);
    EXPECT_EQ(orcamentoos::converter("000012"), "000002");
    EXPECT_EQ(amb.mensagens.shown.size(), 1);
}

TEST_F(OrcamentoOS, NoToEitherQuestionAndAFailureHalfWayLeaveNothingBehind)
{
    amb.mensagens.answer(QMessageBox::No);
    EXPECT_EQ(orcamentoos::converter("000012"), "");
    EXPECT_EQ(contar("ORDEMSERVICO"), 0);

    // the third product line cannot be written
    amb.exec("create exception E_TERCEIRA 'terceira linha recusada'");
    amb.exec("create trigger T_TERCEIRA for OSPROD before insert as begin "
             "if (new.NPROD = '000003') then exception E_TERCEIRA; end");
    amb.mensagens.answer(QMessageBox::Yes);
    EXPECT_EQ(orcamentoos::converter("000012"), "");
    EXPECT_EQ(amb.mensagens.last().title, "ERRO");
    EXPECT_NE(amb.mensagens.last().text.indexOf("terceira linha recusada"), -1);
    DM->Transaction->commitRetaining(); // another screen saves
    for (const char *t : {"ORDEMSERVICO", "OSHIST", "OSPROD", "OSSERV"})
        EXPECT_EQ(contar(t), 0) << t;
    EXPECT_EQ(status(), "Aguard. Aprovação");
    EXPECT_EQ(contar("IORCAMENTO"), 3);

    amb.exec("drop trigger T_TERCEIRA");
    amb.mensagens.answer(QMessageBox::Yes);
    amb.mensagens.answer(QMessageBox::No);
    EXPECT_EQ(orcamentoos::converter("000012"), "000001");
    EXPECT_EQ(status(), "Aguard. Aprovação");
}

TEST_F(OrcamentoOS, PickerSearchesTheCompanyAndFillsTheSalesOrderImport)
{
    orcamento("000112", "Aprovado", "JOAO DA SILVA", 1, QDate(2025, 1, 9));
    orcamento("000013", "Aprovado", "PEDRO", 1, QDate(2025, 1, 9));
    orcamento("000212", "Aprovado", "SILVA NA FILIAL", 2);
    TVendasForm vendas;
    VendasForm = &vendas;

    TBuscaOrcamentoForm b;
    b.svar = "venda";
    b.show();
    QApplication::processEvents();
    EXPECT_EQ(b.windowTitle(), "Localizar Orçamento");
    QTest::keyClicks(b.ed_pesquisa, "12");
    QTest::keyClick(b.ed_pesquisa, Qt::Key_Return);
    ASSERT_EQ(b.BuscaQuery->recordCount(), 2);
    EXPECT_EQ(b.grid->model()->index(0, 4).data().toString(), "R$ 110,00");

    b.cb_pesquisa->setCurrentIndex(2); // "Nome Cliente"
    b.ed_pesquisa->setText("silva");
    QTest::mouseClick(b.bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(b.BuscaQuery->recordCount(), 2);
    b.ed_data->setText("09/01/2025");
    QTest::mouseClick(b.bt_pesquisar, Qt::LeftButton);
    ASSERT_EQ(b.BuscaQuery->recordCount(), 1);
    QTest::mouseClick(b.bt_ok, Qt::LeftButton);
    EXPECT_EQ(vendas.sEdit2->text(), "000112");
    EXPECT_FALSE(b.isVisible());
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
