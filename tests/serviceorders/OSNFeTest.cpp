// Invoice drafts from service orders: numbering per emitter, one per order or grouped, the
// instalments of billed orders, the taxes of the lines, the CFOP by the customer's state.
#include <gtest/gtest.h>

#include "AmbienteOS.h"
#include "DialogoModal.h"
#include "OSNFe.h"
#include "VexaUtils.h"

namespace {

// Runs the draft form against a small set of master data that is rebuilt for each test: two
// emitters, three customers, two products, two orders and one CFOP nature. A test opens the form
// through tela, sets its controls and calls the click handler directly, then reads the written
// rows back through coluna.
class OSNFe : public testing::Test {
protected:
    AmbienteOS amb;
    qint64 em1 = 0, em2 = 0, os12 = 0, os15 = 0;

    void SetUp() override
    {
        // The last argument is the emitter's bar code switch: lines drafted for em1 carry the
        // product's EAN, those for em2 leave it null.
        em1 = emitente("EMITENTE SP", "SP", 1);
        em2 = emitente("EMITENTE RJ", "RJ", 0);
        amb.cliente("000001", "CLIENTE SP", {{"UF", "SP"}});
        amb.cliente("000002", "CLIENTE MG", {{"UF", "MG"}});
        // Without a UF there is nothing to compare with the emitter's state; the CFOP test expects
        // such a customer to count as in-state.
        amb.cliente("000003", "CLIENTE SEM UF");
        // Only P1 has a CSTIPI, so only its line gets an IPI base: 2 units at 10 give 20, while
        // the P2 line keeps null and reads as -1 in the test.
        produto("P1", {{"CODBARRAS", "7891"}, {"CSTIPI", "50"}, {"IPI", 10.0}, {"BCICMS", 100.0}, {"ICMS", 18.0}});
        produto("P2", {{"CODBARRAS", "7892"}});
        os12 = ordem("000012", 30, 5);
        os15 = ordem("000015", 20, 0);
        // BATERIA goes in before ANTENA on purpose: a draft per order keeps this sequence, a
        // grouped one sorts by description. The two lines add up to the order's parts value, 1 x
        // 10 + 2 x 10 = 30.
        linhaos(os12, "P2", "BATERIA", 1, 10);
        linhaos(os12, "P1", "ANTENA", 2, 10);
        linhaos(os15, "P1", "CABO", 1, 20);
        amb.exec("insert into CFOP (IDCFOP, EMPRESA, NATUREZAOP, CFOPDENTRO, CFOPFORA, ADDVENDA) values "
                 "(gen_id(GEN_CFOP_ID, 1), 1, 'VENDA', '5102', '6102', 'S')");
    }

    qint64 emitente(const QString &razao, const QString &uf, int ean)
    {
        // The key is drawn before the insert so that it can be returned and used to pick the
        // emitter in the form.
        const qint64 id = amb.scalar("select gen_id(GEN_NFEMITENTE_ID, 1) from rdb$database").toLongLong();
        amb.exec("insert into NFEMITENTE (IDNFEMITENTE, RAZAO, UF, EAN, CFINALIDADEIMP, CIMPRESSAO, EMPRESA) "
                 "values (:i, :r, :u, :e, 'Normal', 'Retrato', 1)",
                 {{"i", id}, {"r", razao}, {"u", uf}, {"e", ean}});
        return id;
    }
    // Takes the map by value because it adds the common columns to it. The column list and the
    // parameter list both come from the map's keys, which QVariantMap keeps sorted, so names and
    // placeholders stay in step whatever columns a test passes.
    void produto(const QString &nprod, QVariantMap v)
    {
        v.insert("NPROD", nprod);
        v.insert("EMPRESA", 1);
        v.insert("DESCRICAO", nprod);
        QStringList params;
        for (const QString &k : v.keys())
            params << ":" + k;
        amb.exec(QString("insert into PRODUTOS (IDPRODUTO, %1) values (gen_id(GEN_PRODUTOS_ID, 1), %2)")
                     .arg(v.keys().join(", "), params.join(", ")),
                 v);
    }
    qint64 ordem(const QString &nordem, double pecas, double servicos)
    {
        // The order is created first and then completed by key, because the helper is given only
        // the number.
        const qint64 id = amb.ordem(nordem);
        amb.exec("update ORDEMSERVICO set IDCLIENTE = '000001', NOMECLIENTE = 'CLIENTE SP', VLPECAS = :p, "
                 "VLSERVICOS = :s where IDORDEM = :i",
                 {{"p", pecas}, {"s", servicos}, {"i", id}});
        return id;
    }
    void linhaos(qint64 id, const QString &nprod, const QString &descricao, double qtde, double valor)
    {
        amb.exec("insert into OSPROD (IDOSPROD, EMPRESA, IDORDEM, NPROD, DESCRICAO, QTDE, VALOR, VALORTOTAL, OBS) "
                 "values (gen_id(GEN_OSPROD_ID, 1), 1, :i, :n, :d, :q, :v, :t, 'OBS ' || :d)",
                 {{"i", id}, {"n", nprod}, {"d", descricao}, {"q", qtde}, {"v", valor}, {"t", qtde * valor}});
    }
    // The form is filled but not shown, and the caller owns it. ids and numeros are separate
    // lists, so a test can make them differ in length.
    std::unique_ptr<TOSNFeForm> tela(const QList<qint64> &ids, const QStringList &numeros, double pecas, double serv)
    {
        auto f = std::make_unique<TOSNFeForm>();
        f->definir(numeros, ids, "000001", "CLIENTE SP", pecas, serv);
        return f;
    }
    QStringList coluna(const QString &sql)
    {
        // Reads through the application's own transaction, so rows the form has written are
        // visible here even before a commit.
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(sql);
        q.open();
        QStringList r;
        for (int i = 0; i < q.recordCount(); ++i)
            r << q.valueAt(i, 0).toString();
        return r;
    }
};

TEST_F(OSNFe, OneDraftPerOrderNumberedPerEmitterWithItsInstalments)
{
    // Three instalments of 10 cover the 30 of order 000012; order 000015 gets none.
    for (const auto &[vencto, valor] : {std::pair{QDate(2027, 1, 10), 10.0}, {QDate(2027, 2, 10), 10.0}, {QDate(2027, 3, 10), 10.0}})
        amb.exec("insert into FATOS (IDFATOS, EMPRESA, IDOS, NORDEM, VENCTO, VALOR) values "
                 "(gen_id(GEN_FATOS_ID, 1), 1, :i, '000012', :v, :x)",
                 {{"i", os12}, {"v", vencto}, {"x", valor}});
    // The third number has no id beside it. The expected result is still two drafts, so the ids
    // decide what is drafted.
    auto f = tela({os12, os15}, {"000012", "000015", "000099"}, 50, 5);
    // The total shown is parts plus services, 50 + 5, although the drafts below carry the parts
    // alone.
    EXPECT_EQ(f->AdvEdit3->text(), formatfloat("R$ #,##0.00", 55));
    f->sComboBox2->setCurrentIndex(1); // "2 - Pagamento à prazo"
    f->sCheckBox1->setChecked(true);
    f->sBitBtn4Click();
    EXPECT_EQ(amb.mensagens.last().text, "NFe gerada com sucesso");
    // TOTALPROD is 30 for the first order, not 35: its services of 5 stay out of the product
    // total.
    EXPECT_EQ(coluna("select NUMERO || ' ' || cast(TOTALPROD as integer) || ' ' || INFOCOMPLEMENTARES from NOTAFISCAL order by NUMERO"),
              QStringList({"000001 30 Referente a Ordem de Serviço de nº 000012",
                           "000002 20 Referente a Ordem de Serviço de nº 000015"}));
    // An instalment's name is the invoice number followed by its position within that invoice.
    EXPECT_EQ(coluna("select NDUP from NFFAT order by NDUP"), QStringList({"000001 - 01", "000001 - 02", "000001 - 03"}))
        << "only the billed order has instalments";
    // Each order is stamped with the number of the draft made from it.
    EXPECT_EQ(coluna("select NFISCALPROD from ORDEMSERVICO order by NORDEM"), QStringList({"000001", "000002"}));

    // the lines: bar codes by the emitter's switch, IPI only with a CST, the order's note
    EXPECT_EQ(coluna("select NPROD || ' ' || coalesce(EAN, '-') || ' ' || coalesce(cast(BIPI as integer), -1) || ' ' || INFOADIC "
                     "from NFPROD where IDNF = (select IDNF from NOTAFISCAL where NUMERO = '000001') order by IDNFPROD"),
              QStringList({"P2 7892 -1 OBS BATERIA", "P1 7891 20 OBS ANTENA"}));

    // another emitter starts at 000001; "à vista" writes no instalments
    f->sDBLookupComboBox2->setCurrentIndex(f->sDBLookupComboBox2->findData(em2));
    f->sComboBox2->setCurrentIndex(0);
    f->sBitBtn4Click();
    EXPECT_EQ(coluna("select NUMERO from NOTAFISCAL where IDNFEMITENTE = " + QString::number(em2) + " order by NUMERO"),
              QStringList({"000001", "000002"}));
    // The same three lines as before, now without bar codes because em2 has the switch off.
    EXPECT_EQ(coluna("select coalesce(EAN, '-') from NFPROD where IDNF in (select IDNF from NOTAFISCAL where "
                     "IDNFEMITENTE = " + QString::number(em2) + ")"),
              QStringList({"-", "-", "-"}));
    // The count is still the three of the first run, although order 000012 was drafted again and
    // its FATOS rows are still there.
    EXPECT_EQ(amb.scalar("select count(*) from NFFAT").toInt(), 3);
}

TEST_F(OSNFe, GroupedDraftListsTheOrdersAndTheirLinesByOrderAndDescription)
{
    auto f = tela({os12, os15}, {"000012", "000015"}, 50, 5);
    f->rb_agrupada->setChecked(true);
    f->sComboBox2->setCurrentIndex(1);
    f->sCheckBox1->setChecked(true);
    f->sBitBtn4Click();
    // One draft takes both orders' parts, 30 + 20 = 50, and names both numbers in the order they
    // were given.
    EXPECT_EQ(coluna("select cast(TOTALPROD as integer) || ' ' || cast(TOTALNOTA as integer) || ' ' || INFOCOMPLEMENTARES from NOTAFISCAL"),
              QStringList({"50 50 Referente a(s) Ordens(s) de Serviço de nº 000012, 000015"}));
    // Sorting is by order first: CABO comes last because it belongs to 000015, while the two lines
    // of 000012 change places.
    EXPECT_EQ(coluna("select DESCRICAO from NFPROD order by IDNFPROD"), QStringList({"ANTENA", "BATERIA", "CABO"}));
    // This test adds no FATOS rows, so the term payment choice alone must not create instalments.
    EXPECT_EQ(amb.scalar("select count(*) from NFFAT").toInt(), 0);
    // Both orders point to the one shared draft.
    EXPECT_EQ(coluna("select NFISCALPROD from ORDEMSERVICO order by NORDEM"), QStringList({"000001", "000001"}));
}

TEST_F(OSNFe, CfopByTheCustomersStateAndTheOpenersRefusals)
{
    // No emitter is picked, so the form's initial one, from SP, is compared with the customer: SP
    // gives CFOPDENTRO, MG gives CFOPFORA.
    const struct {
        const char *cod;
        const char *cfop;
    } casos[] = {{"000001", "5102"}, {"000002", "6102"}, {"000003", "5102"}};
    for (const auto &c : casos) {
        auto f = std::make_unique<TOSNFeForm>();
        f->definir({"000012"}, {os12}, c.cod, "X", 0, 0);
        f->sComboBox1->setCurrentText("VENDA");
        EXPECT_EQ(f->sEdit1->text(), c.cfop) << c.cod;
    }

    // The two entries differ in customer code, which is enough to refuse them; one invoice run
    // serves a single customer.
    osnfe::exportar({{os12, "000012", "000001", "A", 1, 1}, {os15, "000015", "000002", "B", 1, 1}}, nullptr);
    EXPECT_EQ(amb.mensagens.last().text, "Não foi possível exportar as OSs p/ a NFe pois são de clientes diferentes!");
    osnfe::exportar({}, nullptr);
    EXPECT_EQ(amb.mensagens.last().text, "Marque as OSs desejadas");

    // without an emitter nothing is drafted
    amb.exec("delete from NFEMITENTE");
    // The form is created after the delete, so it finds no emitter to preselect and the click must
    // stop at the check.
    auto f = tela({os12}, {"000012"}, 30, 5);
    f->sBitBtn4Click();
    EXPECT_EQ(amb.mensagens.last().text, "Selecione o emitente da nota.");
    EXPECT_EQ(amb.scalar("select count(*) from NOTAFISCAL").toInt(), 0);
}

} // namespace

// QApplication has to exist before a test creates a widget, and the modal watcher is installed
// before the first test runs.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
