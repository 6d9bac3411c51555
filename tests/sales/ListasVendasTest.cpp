// The quotation list (filters, copy, delete) and the pre-sale list (filters, delete).
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "FrmOrcamentos.h"
#include "FrmPreVenda.h"
#include "Widgets.h"
#include "ui/DBControls.h"

namespace {

class ListasVendas : public testing::Test {
protected:
    AmbienteVendas amb; // today is 10/01/2025

    void orcamento(const QString &numero, const QString &status, int empresa = 1)
    {
        amb.linha("ORCAMENTO", "IDORCAMENTO",
                  {{"NORCAMENTO", numero}, {"EMPRESA", empresa}, {"STATUS", status}, {"NOMECLI", "CLIENTE " + numero},
                   {"DATA", QDate(2024, 12, 20)}, {"VALORPROD", 30.0}, {"VALORTOTAL3", 30.0}, {"ANOTAADM", "interno"},
                   {"VLPRODCUSTO", 12.0}, {"CLI_EMAIL", "cli@exemplo.com.br"}});
    }
    template <class F>
    static void mostrar(F &f)
    {
        f.resize(1300, 600);
        f.show();
        QApplication::processEvents();
    }
    static QStringList coluna(db::Dataset *q, const char *campo)
    {
        QStringList l;
        for (int r = 0; r < q->recordCount(); ++r)
            l << q->valueAt(r, campo).toString();
        return l;
    }
};

TEST_F(ListasVendas, QuotationCopyTakesTheNextNumberWithAllItsLines)
{
    orcamento("000007", "Aprovado");
    orcamento("000012", "Aguard. Aprovação");
    orcamento("000013", "Não Aprovado", 2);
    for (const char *p : {"000001", "000002"})
        amb.linha("IORCAMENTO", "IDIORCAMENTO", {{"NORCAMENTO", "000007"}, {"EMPRESA", 1}, {"NPROD", p},
                                                  {"QTDE", 1.0}, {"VALORTOTAL", 15.0}, {"OBS", QString("obs ") + p}});
    amb.linha("IORCAMENTO2", "IDIORCAMENTO2", {{"NORCAMENTO", "000007"}, {"EMPRESA", 1}, {"NSERV", "000009"},
                                                {"QTDE", 1.0}, {"OBS", "visita"}});

    TFrameOrcamentos f;
    mostrar(f);
    QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
    db::Dataset *q = DM->OrcamentosQuery;
    EXPECT_EQ(coluna(q, "NORCAMENTO"), QStringList{"000012"}); // awaiting approval by default
    f.rb_todos->setChecked(true);
    QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
    EXPECT_EQ(coluna(q, "NORCAMENTO"), QStringList({"000007", "000012"}));
    EXPECT_EQ(f.grid->datasetModel()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 128, 0));

    ASSERT_TRUE(q->locate("NORCAMENTO", "000007"));
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.sBitBtn6, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja fazer uma cópia do Orçamento [ 000007 ] ?");
    EXPECT_EQ(q->asString("NORCAMENTO"), "000013");
    EXPECT_EQ(amb.scalar("select STATUS from ORCAMENTO where NORCAMENTO = '000013' and EMPRESA = 1").toString(),
              "Aguard. Aprovação");
    EXPECT_EQ(amb.scalar("select DATA from ORCAMENTO where NORCAMENTO = '000013' and EMPRESA = 1").toDate(),
              QDate(2024, 12, 20));
    EXPECT_TRUE(amb.scalar("select ANOTAADM from ORCAMENTO where NORCAMENTO = '000013' and EMPRESA = 1").isNull());
    EXPECT_EQ(amb.scalar("select list(OBS, '|') from (select OBS from IORCAMENTO where NORCAMENTO = '000013' "
                         "and EMPRESA = 1 order by NPROD)").toString(),
              "obs 000001|obs 000002");
    EXPECT_EQ(amb.scalar("select OBS from IORCAMENTO2 where NORCAMENTO = '000013'").toString(), "visita");

    // an approved quotation is deleted with its lines
    ASSERT_TRUE(q->locate("NORCAMENTO", "000007"));
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nNúmero: 000007");
    EXPECT_EQ(amb.scalar("select count(*) from IORCAMENTO where NORCAMENTO = '000007'").toInt(), 0);
    EXPECT_EQ(amb.scalar("select count(*) from IORCAMENTO2 where NORCAMENTO = '000007'").toInt(), 0);
    EXPECT_EQ(coluna(q, "NORCAMENTO"), QStringList({"000012", "000013"}));
}

TEST_F(ListasVendas, PreSaleListStartsOnTodayAndDeletesWithTheLines)
{
    const auto pv = [&](const char *codigo, QDate data) {
        amb.linha("PREVENDA", "IDPREVENDA", {{"CODIGO", codigo}, {"DATA", data}, {"EMPRESA", 1},
                                             {"NOMECLIENTE", "FULANO"}, {"TOTAL", 10.0}});
        amb.linha("IPREVENDA", "IDIPREVENDA", {{"NPREVENDA", codigo}, {"EMPRESA", 1}, {"NPROD", "000001"}});
        amb.linha("IPREVENDA2", "IDIPREVENDA2", {{"NPREVENDA", codigo}, {"EMPRESA", 1}, {"NSERV", "000001"}});
    };
    pv("000001", QDate(2025, 1, 9));
    pv("000002", QDate(2025, 1, 10));

    TFramePreVenda f;
    mostrar(f);
    EXPECT_EQ(f.ed_data1->text(), "10/01/2025");
    QTest::mouseClick(f.bt_pesquisar, Qt::LeftButton);
    db::Dataset *q = DM->PreVendaQuery;
    EXPECT_EQ(coluna(q, "CODIGO"), QStringList{"000002"});

    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "Deseja excluir o registro selecionado?\nNº do Pedido: 000002");
    EXPECT_EQ(q->recordCount(), 0);
    EXPECT_EQ(amb.scalar("select count(*) from IPREVENDA where NPREVENDA = '000002'").toInt(), 0);
    EXPECT_EQ(amb.scalar("select count(*) from IPREVENDA2 where NPREVENDA = '000002'").toInt(), 0);
    EXPECT_EQ(amb.scalar("select count(*) from IPREVENDA").toInt(), 1);

    amb.mensagens.shown.clear();
    QTest::mouseClick(f.bt_excluir, Qt::LeftButton); // an empty list: nothing
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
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
