// The lines of the service-order form on a real database: barcode entry, prices by table,
// hours arithmetic and its totals, the hours posted as a service line, and the order's totals
// saved with the order.
#include <gtest/gtest.h>

#include <QApplication>

#include "AmbienteOS.h"
#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "CadOS.h"
#include "DialogoModal.h"
#include "TelasOS.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

class ItensOS : public testing::Test {
protected:
    AmbienteOS amb;

    void SetUp() override
    {
        registrarOSTelas();
        amb.config({{"OS_SITUACAO_CAD", "Aberta"},
                    {"OS_QTDEDIGNORDEM", 6},
                    {"EST_TAB01", "VAREJO"},
                    {"EST_TAB02", "ATACADO"},
                    {"EST_TAB03", "ESPECIAL"},
                    {"SERV_TAB01", "NORMAL"},
                    {"SERV_TAB02", "URGENTE"},
                    {"EST_QTDETABPRECOS", "Trabalhar com 03 tabelas de preço"},
                    {"SERV_QTDETABPRECOS", "Trabalhar com 02 tabelas de preço"}});
        amb.exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), 'Aberta', 1)");
        produto("000010", "FILTRO DE OLEO", "7891000100103", "Ativo", 12.5, 11, 10);
        produto("000011", "CORREIA", "7891000100110", "Inativo", 30, 28, 25);
        produto("000012", "VELA", "7891000100127", "Ativo", 8, 7, 6);
        amb.exec("insert into SERVICOS (IDSERVICO, NSERVICO, DESCRICAO, VALOR, VALOR2, VALOR3, EMPRESA) values "
                 "(gen_id(GEN_SERVICOS_ID, 1), '0005', 'REVISAO', 80, 120, 150, 1)");
        amb.exec("insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, TECNICO, VENDEDOR, EMPRESA) "
                 "values (21, 'MARIA TECNICA', 'Sim', 'Não', 1)");
    }
    void TearDown() override
    {
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }
    void produto(const char *nprod, const char *descricao, const char *barras, const char *situacao, double p1, double p2,
                 double p3)
    {
        amb.exec("insert into PRODUTOS (IDPRODUTO, NPROD, DESCRICAO, CODBARRAS, SITUACAO, PRECOVENDA, PRECOVENDA2, "
                 "PRECOVENDA3, EMPRESA) values (gen_id(GEN_PRODUTOS_ID, 1), :n, :d, :b, :s, :p1, :p2, :p3, 1)",
                 {{"n", nprod}, {"d", descricao}, {"b", barras}, {"s", situacao}, {"p1", p1}, {"p2", p2}, {"p3", p3}});
    }
    bool novaos(const std::function<void(TCadOSForm &)> &acao)
    {
        DialogoModal form([&](QDialog &d) { acao(*qobject_cast<TCadOSForm *>(&d)); });
        abrirnovaos(AberturaOS::Lista);
        return form.abriu();
    }
    static void barras(TCadOSForm &f, const QString &texto)
    {
        f.ed_codbarras->setText(texto);
        f.ed_codbarrasEnter();
    }
    // One hours line typed as the grid does, field by field.
    static void hora(const QVariant &ini, const QVariant &fim, double valorhora)
    {
        db::Dataset *h = DM_OS->OSHorasQuery;
        h->append();
        h->setValue("VALORHORA", valorhora);
        h->setValue("HORAINI", ini);
        h->setValue("HORAFIN", fim);
        h->post();
    }
    QStringList produtos()
    {
        QStringList l;
        db::Dataset *p = DM_OS->OSProdQuery;
        for (int r = 0; r < p->recordCount(); ++r)
            l << QString("%1 %2 x%3 = %4")
                     .arg(p->valueAt(r, "NPROD").toString())
                     .arg(p->valueAt(r, "VALOR").toDouble())
                     .arg(p->valueAt(r, "QTDE").toDouble())
                     .arg(p->valueAt(r, "VALORTOTAL").toDouble());
        return l;
    }
};

} // namespace

TEST_F(ItensOS, BarcodeScansAddToTheLineOrStartOneAndUnknownCodesChangeNothing)
{
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        barras(f, "7891000100103");
        EXPECT_EQ(produtos(), QStringList({"000010 12.5 x1 = 12.5"}));
        barras(f, "7891000100103");
        barras(f, "3*7891000100103");
        EXPECT_EQ(produtos(), QStringList({"000010 12.5 x5 = 62.5"}));
        EXPECT_EQ(f.ed_codbarras->selectedText(), "3*7891000100103") << "the next scan replaces the text";
        barras(f, "2,5 * 7891000100127 ");
        EXPECT_EQ(produtos(), QStringList({"000010 12.5 x5 = 62.5", "000012 8 x2.5 = 20"}));

        amb.mensagens.shown.clear();
        barras(f, "7891000100110"); // inactive
        barras(f, "999");
        EXPECT_EQ(amb.mensagens.texts(), QStringList({"Produto não localizado.", "Produto não localizado."}));
        EXPECT_EQ(amb.mensagens.last().title, ui::ATENCAO);
        barras(f, "x*7891000100103");
        EXPECT_EQ(amb.mensagens.last().text, QString::fromUtf8("Ocorreu o seguinte erro: 'X' NÃO É UM VALOR NUMÉRICO VÁLIDO."))
            << amb.mensagens.last().text.toUtf8().toHex().toStdString();
        EXPECT_EQ(produtos().size(), 2);

        // the lock of the items refuses scans
        f.travaritens();
        barras(f, "7891000100103");
        EXPECT_EQ(produtos().first(), "000010 12.5 x5 = 62.5");
    }));
}

TEST_F(ItensOS, TypedCodesArePricedByTheOrdersTables)
{
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        EXPECT_EQ(f.cb_tabelapreco->count(), 3);
        EXPECT_EQ(f.cb_tabelaprecos->count(), 2) << "two service tables";
        db::Dataset *os = DM_OS->OSQuery;
        db::Dataset *p = DM_OS->OSProdQuery;
        const struct {
            QVariant tabela;
            double preco;
        } casos[] = {{QVariant(), 12.5}, {"VAREJO", 12.5}, {"ATACADO", 11}, {"ESPECIAL", 10}};
        for (const auto &c : casos) {
            os->setValue("TABELAPRECO", c.tabela);
            p->append();
            p->setValue("NPROD", "000010");
            EXPECT_DOUBLE_EQ(p->asFloat("VALOR"), c.preco) << c.tabela.toString().toStdString();
            EXPECT_DOUBLE_EQ(p->asFloat("QTDE"), 1);
            EXPECT_EQ(p->asString("DESCRICAO"), "FILTRO DE OLEO");
            p->setValue("QTDE", 3.0);
            EXPECT_DOUBLE_EQ(p->asFloat("VALORTOTAL"), c.preco * 3);
            p->setValue("NPROD", "0000"); // no such product
            EXPECT_EQ(p->asString("DESCRICAO"), "");
            EXPECT_DOUBLE_EQ(p->asFloat("VALOR"), 0);
            p->cancel();
        }
        os->setValue("TABELAPRECOS", "URGENTE");
        db::Dataset *s = DM_OS->OSServQuery;
        s->append();
        s->setValue("NSERVICO", "0005");
        EXPECT_EQ(s->asString("DESCRICAO"), "REVISAO");
        EXPECT_DOUBLE_EQ(s->asFloat("VALORTOTAL"), 120);
        s->post();
    }));
}

TEST_F(ItensOS, HoursLinesAreTimedValuedAndTotalledAndAnEndBeforeTheStartIsRefused)
{
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        db::Dataset *h = DM_OS->OSHorasQuery;
        const struct {
            const char *ini, *fim;
            double valorhora;
            QVariant total;
            double valor;
        } casos[] = {
            {"08:15", "10:45", 40, "02:30", 100},
            {"09:00", "09:00", 40, "00:00", 0},
            {"13:00:00", "14:45:30", 20, "01:45", 35},
        };
        for (const auto &c : casos) {
            hora(c.ini, c.fim, c.valorhora);
            EXPECT_EQ(h->value("HORATOT"), c.total) << c.ini << "-" << c.fim;
            EXPECT_DOUBLE_EQ(h->asFloat("VALORTOT"), c.valor) << c.ini << "-" << c.fim;
        }
        amb.mensagens.shown.clear();
        hora("10:00", "09:30", 40);
        EXPECT_EQ(amb.mensagens.texts(), QStringList({"A hora final não pode ser menor que a hora inicial."}));
        EXPECT_FALSE(h->value("HORATOT").isValid());
        EXPECT_FALSE(h->value("HORAFIN").isValid());
        EXPECT_DOUBLE_EQ(h->asFloat("VALORTOT"), 0);
        hora("25:00", QVariant(), 10);
        EXPECT_EQ(amb.mensagens.last().text, "Digite uma hora válida");
        // a line without a time adds its value, not a time
        h->append();
        h->setValue("VALORTOT", 15.0);
        h->setValue("IDTECNICO", 21);
        EXPECT_EQ(h->asString("TECNICO"), "MARIA TECNICA");
        h->setValue("IDTECNICO", QVariant());
        EXPECT_FALSE(h->value("TECNICO").isValid());
        h->post();

        f.somahoras();
        EXPECT_EQ(DM_OS->OSQuery->asString("HORATOTAL"), "04:15");
        EXPECT_DOUBLE_EQ(DM_OS->OSQuery->asFloat("VLTOTHORAS"), 150);

        amb.mensagens.shown.clear();
        f.bt_lancarhorasClick();
        f.bt_lancarhorasClick();
        EXPECT_EQ(amb.mensagens.texts(), QStringList({"Lançado com sucesso!", "Lançado com sucesso!"}));
        EXPECT_EQ(amb.mensagens.last().title, "SUCESSO");
        db::Dataset *s = DM_OS->OSServQuery;
        ASSERT_EQ(s->recordCount(), 2);
        EXPECT_EQ(s->valueAt(0, "NSERVICO").toString(), "9999");
        EXPECT_EQ(s->valueAt(0, "DESCRICAO").toString(), "Horas Trabalhadas (04:15)");
        EXPECT_DOUBLE_EQ(s->valueAt(0, "QTDE").toDouble(), 1);
        EXPECT_DOUBLE_EQ(s->valueAt(0, "VALOR").toDouble(), 150);
        EXPECT_DOUBLE_EQ(s->valueAt(1, "VALORTOTAL").toDouble(), 150);
    }));
}

TEST_F(ItensOS, TheSaveStoresTheTotalsOfTheLinesAsTheyAre)
{
    qint64 id = 0;
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        barras(f, "2*7891000100103");
        hora("08:15", "10:45", 40);
        f.bt_lancarhorasClick();
        db::Dataset *t = DM_OS->OSServTercQuery;
        t->append();
        t->setValue("VALOR", 50.0);
        t->setValue("QTDE", 2.0);
        t->post();
        EXPECT_TRUE(f.sBitBtn4Click());
        id = DM_OS->OSQuery->asInteger("IDORDEM");
    }));
    const QVariantMap p{{"id", id}};
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLPECAS from ORDEMSERVICO where IDORDEM = :id", p).toDouble(), 25);
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLSERVICOS from ORDEMSERVICO where IDORDEM = :id", p).toDouble(), 100);
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLTOTAL from ORDEMSERVICO where IDORDEM = :id", p).toDouble(), 125);
    EXPECT_DOUBLE_EQ(amb.lerfora("select VLTERCERIZADO from ORDEMSERVICO where IDORDEM = :id", p).toDouble(), 100);
    EXPECT_EQ(amb.lerfora("select HORATOTAL from ORDEMSERVICO where IDORDEM = :id", p).toString(), "02:30");
    EXPECT_EQ(amb.lerfora("select count(*) from OSHORAS where IDORDEM = :id", p).toInt(), 1);
}

TEST_F(ItensOS, RemovingAskFirstAndLeavesUnpostedLinesAlone)
{
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        db::Dataset *t = DM_OS->OSServTercQuery;
        t->append();
        t->setValue("VALOR", 50.0);
        t->setValue("QTDE", 1.0);
        t->post();
        t->append();
        t->setValue("VALOR", 10.0);
        amb.mensagens.shown.clear();
        f.retirar(t); // not posted yet
        EXPECT_TRUE(amb.mensagens.shown.isEmpty());
        t->cancel();
        amb.mensagens.answer(QMessageBox::No);
        f.retirar(t);
        EXPECT_EQ(amb.mensagens.last().text, "Confirma retirada?");
        EXPECT_EQ(t->recordCount(), 1);
        f.retirar(t);
        EXPECT_EQ(t->recordCount(), 0);
        EXPECT_DOUBLE_EQ(DM_OS->OSQuery->asFloat("VLTERCERIZADO"), 0);
    }));
}

TEST_F(ItensOS, TheProductPickersOkWritesTheCurrentLineByTheOrdersTable)
{
    ASSERT_TRUE(novaos([&](TCadOSForm &f) {
        DM_OS->OSQuery->setValue("TABELAPRECO", "ATACADO");
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL("select * from PRODUTOS where NPROD = '000012'");
        p.open();
        TBuscaProdForm busca;
        ASSERT_TRUE(buscaprod::chamaralvo("os", p, busca));
        db::Dataset *l = DM_OS->OSProdQuery;
        EXPECT_EQ(l->asString("NPROD"), "000012");
        EXPECT_EQ(l->asString("DESCRICAO"), "VELA");
        EXPECT_DOUBLE_EQ(l->asFloat("VALOR"), 7);
        EXPECT_DOUBLE_EQ(l->asFloat("VALORTOTAL"), 7);
        Q_UNUSED(f)
    }));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
