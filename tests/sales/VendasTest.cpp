// The sales order form: plans in cents, lines by barcode, code and description with merging
// and the stock check, totals and conditions, loading by number, the CFOP of the invoice page.
#include <gtest/gtest.h>

#include <QTest>


#include "AmbienteVendas.h"
#include "DialogoModal.h"
#include "ProgramaFilho.h"
#include "DocumentosAbertos.h"
#include "Encerramento.h"
#include "MovEstoque.h"
#include "PlanoPagamento.h"
#include "Senha.h"
#include "Vendas.h"
#include "Widgets.h"
#include "ui/Aplicacao.h"

namespace {

QStringList valores(const db::Query *q, const QString &campo)
{
    QStringList l;
    for (int r = 0; r < q->recordCount(); ++r)
        l << q->valueAt(r, campo).toString();
    return l;
}

// ---------------------------------------------------------------- plans

TEST(Plano, LancarSplitsInCentsAndTheLastTakesTheDifference)
{
    struct Caso {
        double total;
        plano::Condicao c;
        QStringList valores;
    };
    const Caso casos[] = {
        {100.00, {3, 0, 30, 0}, {"R$ 33,33", "R$ 33,33", "R$ 33,34"}},
        {100.01, {3, 0, 30, 0}, {"R$ 33,34", "R$ 33,34", "R$ 33,33"}},
        {100.00, {3, 0, 30, 50}, {"R$ 50,00", "R$ 25,00", "R$ 25,00"}},
        {0.10, {3, 0, 30, 0}, {"R$ 0,03", "R$ 0,03", "R$ 0,04"}},
        {99.99, {1, 0, 0, 0}, {"R$ 99,99"}},
    };
    for (const Caso &c : casos) {
        const auto p = plano::lancar(plano::centavos(c.total), c.c, QDate(2025, 1, 10), "DINHEIRO");
        ASSERT_TRUE(p.has_value());
        QStringList v;
        qint64 soma = 0;
        for (const plano::Parcela &x : *p) {
            v << plano::texto(x.centavos);
            soma += x.centavos;
        }
        EXPECT_EQ(v, c.valores) << c.total;
        EXPECT_EQ(soma, plano::centavos(c.total));
    }
}

TEST(Plano, DueDatesAndLabels)
{
    const auto p = plano::lancar(10000, {3, 30, 30, 0}, QDate(2025, 1, 10), "BOLETO");
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->size(), 3);
    EXPECT_EQ(p->at(0).vencto, QDate(2025, 2, 9));
    EXPECT_EQ(p->at(1).vencto, QDate(2025, 3, 11));
    EXPECT_EQ(p->at(2).vencto, QDate(2025, 4, 10));
    EXPECT_EQ(p->at(2).parcela, "03/03");
    EXPECT_EQ(p->at(0).forma, "BOLETO");
}

TEST(Plano, ConditionsWithoutAValidPlanGiveNothing)
{
    EXPECT_FALSE(plano::lancar(10000, {0, 0, 30, 0}, QDate(2025, 1, 10), "X").has_value());
    EXPECT_FALSE(plano::lancar(10000, {1, 0, 30, 20}, QDate(2025, 1, 10), "X").has_value());
    EXPECT_FALSE(plano::lancar(10000, {-2, 0, 30, 0}, QDate(2025, 1, 10), "X").has_value());
}

TEST(Plano, HandTypedValueSpreadsOverTheRowsAfterIt)
{
    QList<qint64> v = {2500, 2500, 2500, 2500};
    v[0] = 4000;
    plano::redistribuir(v, 0, 10000);
    EXPECT_EQ(v, QList<qint64>({4000, 2000, 2000, 2000}));
    v[1] = 1000;
    plano::redistribuir(v, 1, 10000);
    EXPECT_EQ(v, QList<qint64>({4000, 1000, 2500, 2500}));
    v[2] = 1000;
    plano::redistribuir(v, 2, 10001);
    EXPECT_EQ(v, QList<qint64>({4000, 1000, 1000, 4001}));
    v[3] = 3000; // the last row changes nothing else
    plano::redistribuir(v, 3, 10000);
    EXPECT_EQ(v, QList<qint64>({4000, 1000, 1000, 3000}));
    EXPECT_EQ(plano::ler("1.234,56"), 123456);
    EXPECT_EQ(plano::ler("R$ 10,5"), 1050);
}

// ---------------------------------------------------------------- the form

class Vendas : public testing::Test {
protected:
    AmbienteVendas amb;

    void SetUp() override
    {
        amb.especie("DINHEIRO");
        amb.especie("BOLETO", "Boleto (a Prazo)");
        amb.config({{"V_ESPECIE", "DINHEIRO"}});
        amb.produto("000010", "CANETA AZUL", 20.0, 100, "789100");
        amb.produto("000123", "CADERNO", 10.0, 4, "789200", {{"PRECOVENDA2", 8.0}});
        amb.produto("009123", "CADERNO DA FILIAL", 99.0, 50, "789200", {}, 2);
    }

    std::unique_ptr<TVendasForm> abrir()
    {
        auto f = std::make_unique<TVendasForm>();
        VendasForm = f.get();
        f->show();
        QApplication::processEvents();
        return f;
    }
    static void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }
    static void escrever(QLineEdit *e, const QString &t)
    {
        e->clear();
        QTest::keyClicks(e, t);
    }
    static void barras(TVendasForm &f, const QString &t)
    {
        escrever(f.ed_codbarras, t);
        enter(f.ed_codbarras);
    }
    QStringList parcelas(TVendasForm &f)
    {
        QStringList l;
        for (int r = 0; r <= f.parcelas(); ++r)
            l << f.AdvStringGrid1->item(r, 3)->text();
        return l;
    }
    static double total(const char *campo) { return DM->VendasQuery->asFloat(campo); }
};

TEST_F(Vendas, BarcodeMergesIntoOneLineAndLancarPlansTheTotal)
{
    amb.condicao("03", "3X", "DINHEIRO", 3, 30, 30);
    auto f = abrir();
    EXPECT_FALSE(f->editando());
    EXPECT_FALSE(f->sBitBtn4->isEnabled());
    EXPECT_FALSE(f->ed_codbarras->isEnabled());
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    ASSERT_TRUE(f->editando());
    EXPECT_FALSE(f->sBitBtn2->isEnabled());
    EXPECT_EQ(DM->VendasQuery->state(), db::DatasetState::Insert);
    EXPECT_EQ(DM->VendasQuery->asString("TABELAPRECO"), "VAREJO");
    EXPECT_EQ(f->lb_tabela->text(), "VAREJO");
    EXPECT_EQ(DM->VendasQuery->asString("HORAVENDA"), "09:30");

    barras(*f, "3*789100");
    barras(*f, "789100");
    barras(*f, "789100");
    EXPECT_TRUE(amb.mensagens.shown.isEmpty());
    ASSERT_EQ(DM->IVendasQuery->recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("QTDE"), 5);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("VALORTOTAL"), 100);
    EXPECT_TRUE(DM->IVendasQuery->isNull("NVENDA"));
    EXPECT_DOUBLE_EQ(total("TOTALPROD"), 100);
    EXPECT_DOUBLE_EQ(total("TOTALVENDA"), 100);
    EXPECT_EQ(f->ed_codbarras->selectedText(), "789100") << "the next scan replaces the text";

    f->DBComboBox3->setCurrentText("3X");
    emit f->DBComboBox3->activated(f->DBComboBox3->currentIndex());
    QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
    EXPECT_EQ(parcelas(*f), QStringList({"R$ 33,33", "R$ 33,33", "R$ 33,34", "R$ 100,00"}));
    EXPECT_EQ(f->AdvStringGrid1->item(0, 0)->text(), "01/03");
    EXPECT_EQ(f->AdvStringGrid1->item(0, 1)->text(), "DINHEIRO");
    EXPECT_EQ(f->AdvStringGrid1->item(0, 2)->text(), "09/02/2025");
    EXPECT_EQ(f->AdvStringGrid1->item(3, 0)->text(), "Total");

    // a "2,5*" quantity and a barcode that matches nothing
    barras(*f, "2,5*789100");
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("QTDE"), 7.5);
    barras(*f, "000");
    EXPECT_EQ(amb.mensagens.last().text, "Produto não localizado.");
    barras(*f, "x*789100");
    EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Error);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("QTDE"), 7.5);

    // the product picker's call reaches the open form
    DM->IVendasQuery->edit();
    DM->IVendasQuery->setValue("VALORTOTAL", 10.0);
    DM->IVendasQuery->post();
    DM->VendasQuery->setValue("TOTALPROD", 10.0);
    EXPECT_TRUE(docaberto::chamar("TVendasForm", "somatotal"));
    EXPECT_DOUBLE_EQ(total("TOTALVENDA"), 10);

    // closing is refused while the order is open; "Cancelar" undoes the lines
    f->reject();
    EXPECT_TRUE(f->isVisible());
    EXPECT_NE(amb.mensagens.last().text.indexOf("em andamento"), -1);
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    EXPECT_FALSE(f->editando());
    EXPECT_EQ(amb.scalar("select count(*) from IVENDAS").toInt(), 0);
    f->reject();
    EXPECT_FALSE(f->isVisible());
}

TEST_F(Vendas, StockLimitOnEntry)
{
    struct Caso {
        const char *permnegativo;
        bool incluirPassa;
    };
    // an empty setting reads as its unticked box: no selling beyond the stock
    for (const Caso c : {Caso{"S", true}, Caso{"N", false}, Caso{nullptr, false}}) {
        amb.config({{"EST_PERMNEGATIVO", c.permnegativo ? QVariant(c.permnegativo) : QVariant()}});
        amb.mensagens.shown.clear();
        auto f = abrir();
        QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
        barras(*f, "5*789200");
        ASSERT_FALSE(amb.mensagens.shown.isEmpty()) << c.permnegativo;
        EXPECT_EQ(amb.mensagens.last().text, "CADERNO\nQuantidade a retirar é maior que a quantidade em estoque.\n"
                                             "Quantidade desse produto em estoque = 4");
        EXPECT_EQ(DM->IVendasQuery->recordCount(), 0);

        amb.mensagens.shown.clear();
        escrever(f->ed_codprod, "123");
        enter(f->ed_codprod);
        escrever(f->ed_qtde, "5");
        QTest::keyClick(f->ed_qtde, Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(DM->IVendasQuery->recordCount(), c.incluirPassa ? 1 : 0) << c.permnegativo;
        EXPECT_EQ(amb.mensagens.shown.isEmpty(), c.incluirPassa);
        if (!c.incluirPassa) {
            EXPECT_EQ(amb.mensagens.last().title, "ATENÇÃO");
            EXPECT_EQ(amb.mensagens.last().icon, ui::Icon::Warning);
            EXPECT_TRUE(amb.mensagens.last().text.endsWith("= 4"));
            EXPECT_EQ(f->ed_qtde->text(), "5") << "the entry stays";
        }
        QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    }
}

TEST_F(Vendas, TypedValuesRoundAsInTheQuotationAndThePreSale)
{
    // the quantity as three decimals before the total, the line and the order to the cent
    auto f = abrir();
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    escrever(f->ed_codprod, "10");
    enter(f->ed_codprod);
    escrever(f->ed_qtde, "1,2346");
    escrever(f->ed_unitario, "100,00");
    EXPECT_EQ(f->ed_total->text(), "123,50");
    QTest::mouseClick(f->bt_prod_incluir, Qt::LeftButton);
    ASSERT_EQ(DM->IVendasQuery->recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("QTDE"), 1.235);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("VALORTOTAL"), 123.5);
    EXPECT_DOUBLE_EQ(total("TOTALPROD"), 123.5);
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
}

TEST_F(Vendas, CodesWithoutLeadingZerosStayInTheCompany)
{
    auto f = abrir();
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    escrever(f->ed_codprod, "123");
    enter(f->ed_codprod);
    EXPECT_EQ(f->ed_codprod->text(), "000123");
    EXPECT_EQ(f->cb_descprod->currentText(), "CADERNO");
    EXPECT_EQ(f->ed_unitario->text(), "10,00");
    escrever(f->ed_codprod, "9123");
    enter(f->ed_codprod);
    EXPECT_EQ(f->cb_descprod->currentText(), "") << "another company's product is never taken";
    EXPECT_EQ(f->ed_unitario->text(), "0,00");

    // description list, merging by code and observation, discount money kept on a merge
    f->cb_descprod->setCurrentText("CADERNO");
    emit f->cb_descprod->activated(f->cb_descprod->currentIndex());
    EXPECT_EQ(f->ed_codprod->text(), "000123");
    escrever(f->ed_qtde, "3");
    escrever(f->ed_descv, "3,00");
    emit f->ed_descv->textEdited(f->ed_descv->text());
    EXPECT_EQ(f->ed_descp->text(), "10,00");
    EXPECT_EQ(f->ed_total->text(), "27,00");
    QTest::mouseClick(f->bt_prod_incluir, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("VALORTOTAL"), 27);
    EXPECT_EQ(f->ed_qtde->text(), "1") << "the entry resets";
    escrever(f->ed_codprod, "123");
    enter(f->ed_codprod);
    QTest::mouseClick(f->bt_prod_incluir, Qt::LeftButton);
    ASSERT_EQ(DM->IVendasQuery->recordCount(), 1);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("QTDE"), 4);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("VALORTOTAL"), 40);
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("DESCV"), 3);
    EXPECT_DOUBLE_EQ(total("TOTALPROD"), 40);
    escrever(f->ed_codprod, "123");
    enter(f->ed_codprod);
    escrever(f->ed_obs, "PRESENTE");
    QTest::mouseClick(f->bt_prod_incluir, Qt::LeftButton);
    EXPECT_EQ(DM->IVendasQuery->recordCount(), 2) << "another observation, another line";
    EXPECT_DOUBLE_EQ(total("TOTALPROD"), 50);

    // removal: part of a line, then more than it holds
    ASSERT_TRUE(DM->IVendasQuery->locate("OBS", "PRESENTE"));
    DM->IVendasQuery->first();
    amb.mensagens.answerText("1");
    QTest::mouseClick(f->bt_prod_ret, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().title, "Retirar produto");
    EXPECT_EQ(amb.mensagens.last().value, "4");
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("VALORTOTAL"), 30);
    EXPECT_DOUBLE_EQ(total("TOTALVENDA"), 40);
    amb.mensagens.answerText("5");
    QTest::mouseClick(f->bt_prod_ret, Qt::LeftButton);
    EXPECT_EQ(DM->IVendasQuery->recordCount(), 1);
    EXPECT_DOUBLE_EQ(total("TOTALVENDA"), 10);

    // repricing on another table: Yes reprices, totals follow
    DM->VendasQuery->setValue("TABELAPRECO", "ATACADO");
    amb.mensagens.answer(QMessageBox::Yes);
    f->DBComboBox1Exit();
    EXPECT_EQ(amb.mensagens.last().text,
              "A tabela de preço foi alterada, deseja alterar os produtos já inclusos no pedido?");
    EXPECT_DOUBLE_EQ(DM->IVendasQuery->asFloat("VALORPROD"), 8);
    EXPECT_DOUBLE_EQ(total("TOTALVENDA"), 8);
    EXPECT_EQ(f->lb_tabela->text(), "ATACADO");
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
}

TEST_F(Vendas, TotalsCapsAndConditions)
{
    amb.condicao("01", "A VISTA", "DINHEIRO", 1, 0, 0);
    amb.condicao("02", "2X", "DINHEIRO", 2, 30, 30, 0, 5);
    amb.condicao("03", "3X", "DINHEIRO", 3, 30, 30, 0, 0, 10);
    amb.condicao("04", "ENTRADA", "DINHEIRO", 1, 0, 0, 30);
    amb.produto("000020", "MOCHILA", 200.0, 10, "789300");
    amb.produto("000030", "ESTOJO", 100.0, 10, "789400");
    auto f = abrir();
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    barras(*f, "789300");
    escrever(f->ed_totaldescp, "10");
    EXPECT_DOUBLE_EQ(total("TOTALDESC"), 20);
    barras(*f, "789400");
    EXPECT_DOUBLE_EQ(total("TOTALDESC"), 20) << "the discount money stays when lines change";
    EXPECT_DOUBLE_EQ(total("TOTALVENDA"), 280);
    escrever(f->ed_totaldescp, "150");
    EXPECT_DOUBLE_EQ(total("TOTALDESCP"), 100);
    escrever(f->ed_totalacrp, "1500");
    EXPECT_DOUBLE_EQ(total("TOTALACRP"), 1000);
    escrever(f->ed_totaldescp, "0");
    escrever(f->ed_totalacr, "30");
    EXPECT_DOUBLE_EQ(total("TOTALACRP"), 10);
    EXPECT_DOUBLE_EQ(total("TOTALVENDA"), 330);

    // a kind served by several conditions takes the last; one chosen in the list works on the subtotal
    f->DBComboBox2->setCurrentText("DINHEIRO");
    emit f->DBComboBox2->activated(f->DBComboBox2->currentIndex());
    EXPECT_EQ(DM->VendasQuery->asString("CONDPAGTOCOD"), "04");
    EXPECT_EQ(f->DBComboBox3->count(), 4);
    f->DBComboBox3->setCurrentText("2X");
    emit f->DBComboBox3->activated(f->DBComboBox3->currentIndex());
    EXPECT_EQ(DM->VendasQuery->asString("CONDPAGTOCOD"), "02");
    EXPECT_DOUBLE_EQ(total("TOTALDESC"), 15);
    EXPECT_DOUBLE_EQ(total("TOTALVENDA"), 285);
    escrever(f->sDBEdit9, "3");
    enter(f->sDBEdit9);
    EXPECT_EQ(DM->VendasQuery->asString("CONDPAGTO"), "") << "codes are compared whole";
    escrever(f->sDBEdit9, "03");
    enter(f->sDBEdit9);
    EXPECT_EQ(DM->VendasQuery->asString("CONDPAGTO"), "3X");
    EXPECT_DOUBLE_EQ(total("TOTALACR"), 30);

    // "Lançar" on a condition with an entry and one instalment keeps the plan and says why
    QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
    EXPECT_EQ(f->parcelas(), 3);
    f->DBComboBox3->setCurrentText("ENTRADA");
    emit f->DBComboBox3->activated(f->DBComboBox3->currentIndex());
    amb.mensagens.shown.clear();
    QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
    EXPECT_EQ(f->parcelas(), 3);
    ASSERT_EQ(amb.mensagens.shown.size(), 1);

    // a hand-made plan of 4 rows
    QTest::mouseClick(f->sRadioButton2, Qt::LeftButton);
    EXPECT_FALSE(f->bt_condpagto->isEnabled());
    EXPECT_TRUE(f->sSpinEdit1->isEnabled());
    f->sSpinEdit1->setValue(4);
    EXPECT_EQ(f->AdvStringGrid1->item(3, 0)->text(), "04/04");
    EXPECT_EQ(f->AdvStringGrid1->item(0, 0)->text(), "01/04");
    DM->VendasQuery->setValue("TOTALVENDA", 100.0);
    f->AdvStringGrid1->item(0, 3)->setText("40,00");
    EXPECT_EQ(parcelas(*f), QStringList({"R$ 40,00", "R$ 20,00", "R$ 20,00", "R$ 20,00", "R$ 100,00"}));
    f->AdvStringGrid1->item(3, 3)->setText("30,00");
    EXPECT_EQ(parcelas(*f), QStringList({"R$ 40,00", "R$ 20,00", "R$ 20,00", "R$ 30,00", "R$ 110,00"}));
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
}

TEST_F(Vendas, LoadingByNumberEditingAndTheInvoiceCfop)
{
    amb.config({{"V_ABANOTAS", "S"}});
    amb.exec("update NFEMITENTE set UF = 'PR'");
    amb.linha("NFEMITENTE", "IDNFEMITENTE", {{"RAZAO", "MINHA EMPRESA"}, {"UF", "PR"}, {"EMPRESA", 1}});
    amb.linha("CFOP", "IDCFOP", {{"NATUREZAOP", "VENDA"}, {"CFOPDENTRO", "5102"}, {"CFOPFORA", "6102"},
                                 {"ANOTACOESNFE", "DOCUMENTO EMITIDO POR ME"}, {"ADDVENDA", "S"}, {"EMPRESA", 1}});
    amb.linha("CFOP", "IDCFOP", {{"NATUREZAOP", "COMPRA"}, {"CFOPDENTRO", "1102"}, {"ADDVENDA", "N"}, {"EMPRESA", 1}});
    amb.cliente("000007", "CLIENTE DE SP", {{"UF", "SP"}, {"ESPECIE", "BOLETO"}, {"CONDPAGTO", "09"},
                                            {"CONDPAGTODESC", "30 DIAS"}});
    amb.cliente("000008", "CLIENTE INATIVO", {{"BLOQUEADO", "Inativo"}});
    amb.cliente("000009", "CLIENTE BLOQUEADO", {{"BLOQUEADO", "Bloqueado"}});
    for (const auto &[n, status, emp] : std::initializer_list<std::tuple<QString, QString, int>>{
             {"000012", "a Faturar", 1}, {"000112", "Estornado", 1}, {"000212", "a Faturar", 2}}) {
        amb.linha("VENDAS", "IDVENDA", {{"NVENDA", n}, {"STATUS", status}, {"EMPRESA", emp}, {"TABELAPRECO", "VAREJO"},
                                        {"TOTALVENDA", 10.0}, {"DATAVENDA", QDate(2025, 1, 5)}});
        amb.linha("IVENDAS", "IDIVENDA", {{"NVENDA", n}, {"NPROD", "000010"}, {"DESCRICAO", "LINHA " + n},
                                          {"QTDE", 1.0}, {"VALORTOTAL", 10.0}, {"EMPRESA", emp}});
        amb.linha("FATVENDAS", "IDFATVENDAS", {{"NVENDA", n}, {"PARCELA", "01/01"}, {"FORMAPAGTO", "DINHEIRO"},
                                               {"VENCTO", QDate(2025, 1, 5)}, {"VALOR", 10.0}, {"EMPRESA", emp}});
    }
    auto f = abrir();
    EXPECT_EQ(f->DBComboBox5->count(), 1) << "only the natures offered in sales";

    for (const char *typed : {"12", "112"}) {
        escrever(f->sEdit1, typed);
        enter(f->sEdit1);
        const QString n = DM->VendasQuery->asString("NVENDA");
        EXPECT_TRUE(n == "000012" || n == "000112") << typed;
        EXPECT_EQ(valores(DM->IVendasQuery, "DESCRICAO"), QStringList({"LINHA " + n}));
        EXPECT_EQ(parcelas(*f), QStringList({"R$ 10,00", "R$ 10,00"}));
        EXPECT_EQ(f->AdvStringGrid1->item(0, 2)->text(), "05/01/2025");
        EXPECT_EQ(f->lb_estornado->isVisible(), n == "000112");
        // "Estornado" is no choice of the status list, yet the list shows it
        EXPECT_EQ(f->cb_status->currentIndex() < 0 ? f->cb_status->placeholderText() : f->cb_status->currentText(),
                  n == "000112" ? "Estornado" : "a Faturar");
        EXPECT_FALSE(f->editando());
    }
    ASSERT_EQ(DM->VendasQuery->asString("NVENDA"), "000112");
    QTest::mouseClick(f->sBitBtn5, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.last().text, "É permitido somente editar um pedido com o status de \"a Faturar\"");
    EXPECT_FALSE(f->editando());
    escrever(f->sEdit1, "000012");
    enter(f->sEdit1);
    QTest::mouseClick(f->sBitBtn5, Qt::LeftButton);
    ASSERT_TRUE(f->editando());
    EXPECT_EQ(DM->VendasQuery->state(), db::DatasetState::Edit);

    // customers by code: an inactive one is never found, a blocked one is
    for (const auto &[typed, nome] : std::initializer_list<std::pair<QString, QString>>{
             {"8", ""}, {"9", "CLIENTE BLOQUEADO"}, {"7", "CLIENTE DE SP"}}) {
        escrever(f->sDBEdit3, typed);
        enter(f->sDBEdit3);
        EXPECT_EQ(DM->VendasQuery->asString("NOMECLI"), nome) << typed.toStdString();
    }
    EXPECT_EQ(DM->VendasQuery->asString("FORMAPAGTO"), "BOLETO") << "the customer's own payment kind";
    EXPECT_EQ(DM->VendasQuery->asString("CONDPAGTO"), "30 DIAS");

    // the nature gives the CFOP by the customer's state against the emitter's
    f->DBComboBox5->setCurrentText("VENDA");
    emit f->DBComboBox5->activated(0);
    EXPECT_EQ(DM->VendasQuery->asString("NF_CFOP"), "6102");
    EXPECT_EQ(DM->VendasQuery->asString("NF_OBS"), "DOCUMENTO EMITIDO POR ME");
    amb.exec("update CLIENTES set UF = 'PR' where COD = '000007'");
    emit f->DBComboBox5->activated(0);
    EXPECT_EQ(DM->VendasQuery->asString("NF_CFOP"), "5102");
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    EXPECT_EQ(amb.scalar("select NOMECLI from VENDAS where NVENDA = '000012'").toString(), "");
}

TEST_F(Vendas, GravarChecksInOrderNumbersAndWritesLinesAndPlan)
{
    amb.condicao("01", "A VISTA", "DINHEIRO", 1, 0, 0);
    amb.cliente("000009", "CLIENTE BLOQUEADO", {{"BLOQUEADO", "Bloqueado"}, {"MOTIVOBLOQUEIO", "CHEQUE DEVOLVIDO"}});
    amb.cliente("100009", "OUTRO CLIENTE");
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000041"}, {"EMPRESA", 1}});
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000099"}, {"OPERADOR", "CAIXA 1"}, {"EMPRESA", 1}});
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000500"}, {"EMPRESA", 2}});
    auto f = abrir();
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    const auto gravar = [&] {
        amb.mensagens.shown.clear();
        const bool ok = f->sBitBtn4Click();
        return std::make_pair(ok, amb.mensagens.shown.isEmpty() ? QString() : amb.mensagens.last().text);
    };
    EXPECT_EQ(gravar().second, "O total do pedido não pode ser R$ 0,00 ZERO. Verifique!");
    barras(*f, "5*789100");
    EXPECT_EQ(gravar().second, "O total do parcelamento não confere com o total do pedido. Verifique!");
    f->DBComboBox3->setCurrentText("A VISTA");
    emit f->DBComboBox3->activated(f->DBComboBox3->currentIndex());
    QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
    EXPECT_EQ(gravar().second, "Campo cliente de preenchimento obrigatório!");
    escrever(f->sDBEdit3, "000009");
    enter(f->sDBEdit3);
    EXPECT_EQ(gravar().second, "Motivo: CHEQUE DEVOLVIDO");
    EXPECT_EQ(amb.mensagens.last().title, "CLIENTE BLOQUEADO");
    escrever(f->sDBEdit3, "100009");
    enter(f->sDBEdit3);
    EXPECT_EQ(gravar(), std::make_pair(true, QString())) << "the customer of the exact code is not blocked";
    EXPECT_FALSE(f->editando());
    EXPECT_EQ(DM->VendasQuery->asString("NVENDA"), "000042");
    EXPECT_EQ(amb.scalar("select count(*) from IVENDAS where NVENDA = '000042' and EMPRESA = 1").toInt(), 1);
    EXPECT_EQ(amb.scalar("select PARCELA || FORMAPAGTO from FATVENDAS where NVENDA = '000042'").toString(),
              "01/01DINHEIRO");
    EXPECT_DOUBLE_EQ(amb.scalar("select VALOR from FATVENDAS where NVENDA = '000042'").toDouble(), 100);
    EXPECT_EQ(amb.scalar("select count(*) from PRODMOV").toInt(), 0) << "an order a Faturar moves no stock";

    // edited again: it keeps its number, a new line is stamped, the plan is rewritten
    QTest::mouseClick(f->sBitBtn5, Qt::LeftButton);
    ASSERT_TRUE(f->editando());
    barras(*f, "789200");
    QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
    EXPECT_TRUE(f->sBitBtn4Click());
    EXPECT_EQ(amb.scalar("select count(*) from IVENDAS where NVENDA = '000042'").toInt(), 2);
    EXPECT_EQ(amb.scalar("select count(*) from FATVENDAS where NVENDA = '000042'").toInt(), 1);
    EXPECT_DOUBLE_EQ(amb.scalar("select VALOR from FATVENDAS where NVENDA = '000042'").toDouble(), 110);
}

TEST_F(Vendas, AHandMadePlanWithAnInstalmentNotAboveZeroOrOffByACentIsRefusedBeforeAnythingIsWritten)
{
    amb.condicao("01", "A VISTA", "DINHEIRO", 1, 0, 0);
    amb.cliente("000007", "CLIENTE");
    const struct {
        const char *caso;
        int linhas;
        QList<QPair<int, QString>> digitados; // row, "Valor" typed, in this order
        QString recusa;
    } casos[] = {
        {"negative", 3, {{0, "10000,00"}},
         "Parcela 2: o valor -R$ 4.950,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {"zero", 2, {{0, "100,00"}},
         "Parcela 2: o valor R$ 0,00 não é aceito. Toda parcela deve ter valor maior que zero. Verifique!"},
        {"a cent short", 3, {{0, "33,33"}, {2, "33,32"}}, // 33,33 + 33,34 + 33,32
         "O total do parcelamento não confere com o total do pedido. Verifique!"},
    };
    auto f = abrir();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
        ASSERT_TRUE(f->editando());
        escrever(f->sDBEdit3, "000007");
        enter(f->sDBEdit3);
        barras(*f, "5*789100");
        f->cb_status->setCurrentText("Faturado");
        emit f->cb_status->activated(f->cb_status->currentIndex());
        f->DBComboBox3->setCurrentText("A VISTA");
        emit f->DBComboBox3->activated(f->DBComboBox3->currentIndex());
        QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
        QTest::mouseClick(f->sRadioButton2, Qt::LeftButton);
        f->sSpinEdit1->setValue(c.linhas);
        for (int r = 0; r < c.linhas; ++r)
            f->AdvStringGrid1->item(r, 1)->setText("DINHEIRO");
        for (const auto &d : c.digitados)
            f->AdvStringGrid1->item(d.first, 3)->setText(d.second);
        amb.mensagens.shown.clear();
        EXPECT_FALSE(f->sBitBtn4Click());
        EXPECT_EQ(amb.mensagens.texts(), QStringList({c.recusa})) << "refused before any question";
        EXPECT_TRUE(f->editando());
        for (const char *t : {"VENDAS", "FATVENDAS", "CONTASREC", "ICONTAS", "PRODMOV"})
            EXPECT_EQ(amb.scalar(QString("select count(*) from %1").arg(t)).toInt(), 0) << t;
        QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
    }
}

TEST_F(Vendas, BilledOrderOverTheCreditLimitAsksTheManager)
{
    amb.config({{"SENHAMASTER", hashsenha("GERENTE")}});
    amb.condicao("02", "2X BOLETO", "BOLETO", 2, 30, 30);
    amb.linha("CONTAS", "IDCONTA", {{"NOME", "BANCO"}, {"NOSSONUM", 500}, {"EMPRESA", 1}});
    amb.exec("update GRUPOFIN set CONTA = (select max(IDCONTA) from CONTAS) where DESCRICAO = 'BOLETO'");
    amb.cliente("000007", "CLIENTE A PRAZO", {{"LIMITECRED", 1000.0}});
    amb.linha("CONTASREC", "IDCONTAREC", {{"IDCLIENTE", "000007"}, {"SITUACAO", "a Receber"}, {"VALOR", 900.0},
                                          {"DATAVENCTO", QDate(2025, 3, 1)}, {"EMPRESA", 1}});
    amb.produto("000050", "MESA", 150.0, 10, "789500");
    auto f = abrir();
    QTest::mouseClick(f->sBitBtn2, Qt::LeftButton);
    escrever(f->sDBEdit3, "7");
    enter(f->sDBEdit3);
    barras(*f, "789500");
    f->cb_status->setCurrentText("Faturado");
    emit f->cb_status->activated(f->cb_status->currentIndex());
    f->DBComboBox2->setCurrentText("BOLETO");
    emit f->DBComboBox2->activated(f->DBComboBox2->currentIndex());
    QTest::mouseClick(f->bt_condpagto, Qt::LeftButton);
    ASSERT_EQ(f->parcelas(), 2);

    amb.mensagens.answerText("ERRADA");
    EXPECT_FALSE(f->sBitBtn4Click());
    const ui::Message senha = amb.mensagens.shown.at(amb.mensagens.shown.size() - 2);
    EXPECT_EQ(senha.kind, ui::Message::Input);
    EXPECT_EQ(senha.text, "LIMITE DE CRÉDITO ESTOURADO!\n\nLimite: R$ 1.000,00\nTotal já utilizado: R$ 900,00\n"
                          "Total já utilizado + Venda atual: R$ 1.050,00\n\n"
                          "DIGITE A SENHA DO GERENTE PARA A LIBERAÇÃO DO PEDIDO:");
    EXPECT_EQ(amb.mensagens.last().text, "Senha Incorreta.");
    EXPECT_TRUE(f->editando());

    // the right password, then the confirmation
    amb.mensagens.shown.clear();
    amb.mensagens.answerText("GERENTE");
    amb.mensagens.answer(QMessageBox::No);
    EXPECT_FALSE(f->sBitBtn4Click());
    EXPECT_EQ(amb.mensagens.last().text,
              "Confirma o faturamento do pedido?\nCom isso será gerado o financeiro e movimentado o estoque.");
    EXPECT_EQ(amb.scalar("select count(*) from VENDAS").toInt(), 0);

    // released and confirmed: numbered after 000041, billed into receivables, slips and a stock-out
    amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000041"}, {"EMPRESA", 1}});
    const double antes = amb.scalar("select QTDEDISP from PRODUTOS where NPROD = '000050'").toDouble();
    amb.mensagens.answerText("GERENTE");
    amb.mensagens.answer(QMessageBox::Yes);
    ASSERT_TRUE(f->sBitBtn4Click()) << amb.mensagens.last().text.toStdString();
    EXPECT_EQ(DM->VendasQuery->asString("NVENDA"), "000042");
    EXPECT_EQ(amb.scalar("select list(NDOC, ' ') from (select NDOC from CONTASREC where IDVENDA = :v order by NDOC)",
                         {{"v", DM->VendasQuery->value("IDVENDA")}})
                  .toString(),
              "000042/01 000042/02");
    EXPECT_EQ(amb.scalar("select count(*) from CONTASREC_BOLETOS B join CONTASREC R on R.IDCONTAREC = B.IDCONTAREC "
                         "where R.IDVENDA = :v and B.SITUACAO2 = 'Novo'",
                         {{"v", DM->VendasQuery->value("IDVENDA")}})
                  .toInt(),
              2);
    EXPECT_EQ(amb.scalar("select TIPO || '|' || NUMEROPEDIDO from PRODMOV where IDVENDA = :v",
                         {{"v", DM->VendasQuery->value("IDVENDA")}})
                  .toString(),
              "Saída|000042");
    EXPECT_DOUBLE_EQ(amb.scalar("select QTDEDISP from PRODUTOS where NPROD = '000050'").toDouble(), antes - 1);
    EXPECT_FALSE(f->editando());
}

TEST_F(Vendas, EstornarUndoesTheBillingWholeOrNotAtAll)
{
    const auto faturado = [&](const QString &nvenda) {
        amb.linha("VENDAS", "IDVENDA", {{"NVENDA", nvenda}, {"STATUS", "Faturado"}, {"EMPRESA", 1}, {"TOTALVENDA", 40.0}});
        const qint64 id = amb.scalar("select IDVENDA from VENDAS where NVENDA = :n", {{"n", nvenda}}).toLongLong();
        for (int i = 1; i <= 2; ++i) {
            amb.linha("CONTASREC", "IDCONTAREC", {{"IDVENDA", id}, {"VALOR", 20.0}, {"SITUACAO", "a Receber"},
                                                  {"NDOC", nvenda + QString("/0%1").arg(i)}, {"EMPRESA", 1}});
            amb.exec("insert into CONTASREC_BOLETOS (IDBOLETO, IDCONTAREC, NOSSONUMERO, SITUACAO2) values "
                     "(gen_id(GEN_CONTASREC_BOLETOS_ID, 1), (select max(IDCONTAREC) from CONTASREC), :nn, 'Novo')",
                     {{"nn", 100 + i}});
        }
        amb.linha("ICONTAS", "IDICONTA", {{"IDVENDA", id}, {"IDCONTA", 1}, {"VALOR", 20.0}});
        amb.linha("IVENDASFLEX", "IDIVENDASFLEX", {{"NVENDA", nvenda}, {"EMPRESA", 1}, {"EXCLUIDO", 0}});
        estoque::Movimento m;
        m.tipo = estoque::SAIDA;
        m.empresa = 1;
        m.vinculo = "IDVENDA";
        m.idvinculo = id;
        m.itens << estoque::Item{"000010", "CANETA AZUL", 2, 20, 40};
        const qint64 mov = estoque::gravarmovimento(DM->Transaction, m);
        amb.exec("insert into PRODUTOSSERIAL (IDPRODUTOSSERIAL, CODIGO, SERIAL, EMPRESA, STATUS, IDPRODMOV, NUMEROPEDIDOV) "
                 "values (gen_id(GEN_PRODUTOSSERIAL_ID, 1), '000010', 'SN-' || :n, 1, 'Indisponível', :m, :n)",
                 {{"n", nvenda}, {"m", mov}});
        return id;
    };
    const qint64 id = faturado("000042");
    const qint64 outro = faturado("000043");
    const double estoque = amb.scalar("select QTDEDISP from PRODUTOS where NPROD = '000010' and EMPRESA = 1").toDouble();
    const auto linhas = [&](qint64 v) {
        return amb.scalar("select (select count(*) from CONTASREC where IDVENDA = :v) + (select count(*) from ICONTAS "
                          "where IDVENDA = :v) + (select count(*) from PRODMOV where IDVENDA = :v) + (select count(*) "
                          "from IPRODMOV where IDVENDA = :v) + (select count(*) from CONTASREC_BOLETOS B join CONTASREC R "
                          "on R.IDCONTAREC = B.IDCONTAREC where R.IDVENDA = :v) from RDB$DATABASE",
                          {{"v", v}})
            .toInt();
    };
    ASSERT_EQ(linhas(id), 7);

    auto f = abrir();
    EXPECT_FALSE(f->sBitBtn3->isEnabled()) << "no order shown";
    escrever(f->sEdit1, "999");
    enter(f->sEdit1);
    EXPECT_FALSE(f->sBitBtn3->isEnabled()) << "an order number that does not exist";
    escrever(f->sEdit1, "42");
    enter(f->sEdit1);
    EXPECT_TRUE(f->sBitBtn3->isEnabled());
    // a failure half-way leaves everything as it was
    amb.exec("create exception E_VENDAS_TESTE 'falha simulada'");
    amb.exec("create trigger T_VENDAS_TESTE for VENDAS before update as begin exception E_VENDAS_TESTE; end");
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f->sBitBtn3, Qt::LeftButton);
    EXPECT_NE(amb.mensagens.last().text.indexOf("FALHA SIMULADA"), -1) << amb.mensagens.last().text.toStdString();
    EXPECT_EQ(linhas(id), 7);
    amb.exec("drop trigger T_VENDAS_TESTE");

    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f->sBitBtn3, Qt::LeftButton);
    EXPECT_EQ(amb.mensagens.shown.at(amb.mensagens.shown.size() - 2).text,
              "Confirma o estorno do pedido selecionado?\nPedido nº: 000042");
    EXPECT_EQ(amb.mensagens.last().text, "Pedido estornado com sucesso!");
    EXPECT_TRUE(f->lb_estornado->isVisible());
    EXPECT_EQ(f->cb_status->placeholderText(), "Estornado");
    EXPECT_EQ(linhas(id), 0);
    EXPECT_EQ(linhas(outro), 7) << "another order keeps its rows";
    EXPECT_EQ(amb.scalar("select STATUS from VENDAS where IDVENDA = :v", {{"v", id}}).toString(), "Estornado");
    EXPECT_EQ(amb.scalar("select STATUS from PRODUTOSSERIAL where SERIAL = 'SN-000042'").toString(), "Disponível");
    EXPECT_EQ(amb.scalar("select EXCLUIDO from IVENDASFLEX where NVENDA = '000042'").toInt(), 1);
    EXPECT_DOUBLE_EQ(amb.scalar("select QTDEDISP from PRODUTOS where NPROD = '000010' and EMPRESA = 1").toDouble(),
                     estoque + 2);

    // a slip already in a remittance refuses the reversal and changes nothing
    amb.exec("update CONTASREC_BOLETOS set SITUACAO2 = 'Remessa' where NOSSONUMERO = 102 and IDCONTAREC in "
             "(select IDCONTAREC from CONTASREC where IDVENDA = :v)", {{"v", outro}});
    escrever(f->sEdit1, "43");
    enter(f->sEdit1);
    amb.mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(f->sBitBtn3, Qt::LeftButton);
    EXPECT_NE(amb.mensagens.last().text.indexOf("remessa"), -1);
    EXPECT_EQ(linhas(outro), 7);
    EXPECT_EQ(amb.scalar("select STATUS from VENDAS where IDVENDA = :v", {{"v", outro}}).toString(), "Faturado");
}

TEST_F(Vendas, EstornarRefusesWhileAnInstalmentIsReceivedFullyOrPartly)
{
    const struct {
        const char *caso;
        QString situacao;
        QVariant valorpag;
        QString recusa; // empty: reversed
    } casos[] = {
        {"received", "Recebida", 54.0,
         "O pedido possui parcela(s) já recebida(s):\n000050/02 parcela 02/02: R$ 54,00 recebido em 10/01/2025\n\n"
         "Estorne os recebimentos no Contas a Receber antes. O estorno não foi realizado."},
        {"partly received", "Recebida", 20.0,
         "O pedido possui parcela(s) já recebida(s):\n000050/02 parcela 02/02: R$ 20,00 recebido em 10/01/2025\n\n"
         "Estorne os recebimentos no Contas a Receber antes. O estorno não foi realizado."},
        {"open", "a Receber", QVariant(), ""},
    };
    auto f = abrir();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        amb.exec("delete from VENDAS");
        amb.linha("VENDAS", "IDVENDA", {{"NVENDA", "000050"}, {"STATUS", "Faturado"}, {"EMPRESA", 1}, {"TOTALVENDA", 108.0}});
        const qint64 id = amb.scalar("select IDVENDA from VENDAS").toLongLong();
        amb.linha("CONTASREC", "IDCONTAREC", {{"IDVENDA", id}, {"VALOR", 54.0}, {"SITUACAO", "a Receber"},
                                              {"NDOC", "000050/01"}, {"PARCELA", "01/02"}, {"EMPRESA", 1},
                                              {"DATAVENCTO", QDate(2025, 1, 10)}});
        amb.linha("CONTASREC", "IDCONTAREC", {{"IDVENDA", id}, {"VALOR", 54.0}, {"SITUACAO", c.situacao},
                                              {"VALORPAG", c.valorpag}, {"DATAPAG", c.valorpag.isValid() ? QVariant(QDate(2025, 1, 10)) : QVariant()},
                                              {"NDOC", "000050/02"}, {"PARCELA", "02/02"}, {"EMPRESA", 1},
                                              {"DATAVENCTO", QDate(2025, 2, 10)}});
        if (c.valorpag.isValid())
            amb.linha("ICONTAS", "IDICONTA", {{"IDVENDA", id}, {"IDCONTA", 1}, {"VALOR", c.valorpag},
                                              {"IDCONTAREC", amb.scalar("select max(IDCONTAREC) from CONTASREC")}});
        escrever(f->sEdit1, "50");
        enter(f->sEdit1);
        amb.mensagens.shown.clear();
        amb.mensagens.answer(QMessageBox::Yes);
        QTest::mouseClick(f->sBitBtn3, Qt::LeftButton);
        const QVariantMap p{{"v", id}};
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(amb.mensagens.last().text, "Pedido estornado com sucesso!");
            EXPECT_EQ(amb.scalar("select count(*) from CONTASREC where IDVENDA = :v", p).toInt(), 0);
            EXPECT_EQ(amb.scalar("select STATUS from VENDAS where IDVENDA = :v", p).toString(), "Estornado");
        } else {
            EXPECT_EQ(amb.mensagens.last().text, c.recusa);
            EXPECT_EQ(amb.scalar("select count(*) from CONTASREC where IDVENDA = :v", p).toInt(), 2);
            EXPECT_EQ(amb.scalar("select count(*) from ICONTAS where IDVENDA = :v", p).toInt(), 1) << "the cash stays";
            EXPECT_EQ(amb.scalar("select STATUS from VENDAS where IDVENDA = :v", p).toString(), "Faturado");
            EXPECT_FALSE(f->lb_estornado->isVisible());
        }
        amb.exec("delete from ICONTAS");
        amb.exec("delete from CONTASREC");
    }
}

TEST_F(Vendas, FromTheCustomerListAndForASalesmanUser)
{
    amb.exec("update FUNCIONARIOS set VENDEDOR = 'Sim', EMPRESA = 1 where IDFUNCIONARIO = 10");
    amb.exec("update USUARIOS set FUNCIONARIO = 'JOSE DA SILVA' where IDUSUARIO = 2");
    amb.principal.carregaracesso(ambiente::CAIXA);
    amb.config({{"V_ESPECIE", "DINHEIRO"}, {"V_CONDPAGTO", "01"}, {"V_CONDPAGTODESC", "A VISTA"},
                {"V_PERMVENDEDOR", "N"}});
    amb.cliente("000007", "CLIENTE BOLETO", {{"ESPECIE", "BOLETO"}});
    auto f = std::make_unique<TVendasForm>();
    VendasForm = f.get();
    f->codcli = "000007";
    f->cli = "CLIENTE BOLETO";
    f->show();
    QApplication::processEvents();
    ASSERT_TRUE(f->editando());
    EXPECT_EQ(DM->VendasQuery->asString("NOMECLI"), "CLIENTE BOLETO");
    EXPECT_EQ(DM->VendasQuery->asString("FORMAPAGTO"), "DINHEIRO") << "the settings' kind, not the customer's";
    EXPECT_EQ(DM->VendasQuery->asString("CONDPAGTO"), "A VISTA");
    EXPECT_EQ(DM->VendasQuery->asInteger("IDVENDEDOR"), 10);
    EXPECT_EQ(DM->VendasQuery->asString("VENDEDOR"), "JOSE DA SILVA");
    EXPECT_FALSE(f->sDBEdit5->isEnabled());
    QTest::keyClick(f.get(), Qt::Key_F4);
    EXPECT_EQ(DM->VendasQuery->state(), db::DatasetState::Insert) << "F4 does nothing while editing";
    QTest::mouseClick(f->sBitBtn1, Qt::LeftButton);
}

} // namespace

// SIGTERM with an order in progress (whose form refuses to close while it is edited) ends
// the program, and nothing of the order is written.
TEST_F(Vendas, TheProgramEndsOnASignalWithAnOrderInProgressAndWritesNothing)
{
    QProcess programa;
    ASSERT_NO_FATAL_FAILURE(iniciarfilho(programa, {"--vendendo", amb.banco()}, "pedido"));
    ASSERT_NO_FATAL_FAILURE(encerrarfilho(programa));
    EXPECT_EQ(amb.scalar("select count(*) from VENDAS").toInt(), 0);
    EXPECT_EQ(amb.scalar("select count(*) from IVENDAS").toInt(), 0);
}

// The program's half of that test: Brevant's application object and signal handling, real
// dialogs, a new order with a line; "pedido" is printed and the program runs on.
static int vendendo(int argc, char **argv)
{
    ui::Aplicacao app(argc, argv);
    encerramento::instalar();
    AmbienteVendas amb(QString::fromLocal8Bit(argv[2]));
    ui::setHandler(nullptr);
    TVendasForm f;
    VendasForm = &f;
    f.show();
    QApplication::processEvents();
    QTest::mouseClick(f.sBitBtn2, Qt::LeftButton);
    f.ed_codbarras->setText("2*789100");
    QTest::keyClick(f.ed_codbarras, Qt::Key_Return);
    if (!f.editando() || DM->IVendasQuery->recordCount() != 1)
        return 3;
    fputs("pedido\n", stdout);
    fflush(stdout);
    return app.exec();
}

int main(int argc, char **argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--vendendo")
        return vendendo(argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
