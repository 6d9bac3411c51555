// Contracts and suppliers, stock movements and serial numbers, the inventory register and the
// assets, read back from the previewed PDFs.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>

#include "DialogoModal.h"
#include "GeraRelCadastros.h"
#include "GeraRelEstoqueMov.h"
#include "Relatorios.h"
#include "db/Query.h"

namespace {

// Fills the database with a few rows per test, runs a report dialog and checks the text of the PDF
// it previews with regular expressions. A report is reached in two ways: through the main window's
// command, with a handler pressing the button in the modal dialog, or through a dialog built
// directly and passed to gerar after its filters are set. The insert helpers fill fixed columns
// that the expressions then look for, so both sides have to change together. Movement lines find
// their movement by a code made from its id. Where a sheet is checked too, its saving is arranged
// before the report runs and read back afterwards.
class Cadastros : public Relatorios {
protected:
    // Earlier previews are dropped before the click, so a click that previews nothing cannot be
    // mistaken for the report before it.
    QString gerar(TGeraRelForm &d)
    {
        previews.clear();
        d.sBitBtn1->click();
        return ultimo();
    }

    // The unit, NCM, reference, brand and location are the same for every product, and the
    // expected lines spell them out. The stock may be negative, which the inventory test relies
    // on.
    static void produto(int empresa, const QString &nprod, const QString &descricao, double qtde, double compra,
                        const QString &situacao = "Ativo", const QString &grupo = "GERAL")
    {
        exec("insert into PRODUTOS (IDPRODUTO, EMPRESA, NPROD, DESCRICAO, QTDEDISP, PRECOCOMPRA, SITUACAO, GRUPO, "
             "UNCOMPRA, NCMSH, CLASSE, REFORIGI, MARCA, LOCALIZA) values (gen_id(GEN_PRODUTOS_ID, 1), :e, :n, :d, :q, "
             ":c, :s, :g, 'PC', '7318.15', 'Mercadoria para Revenda', 'REF', 'MARCA X', 'A1')",
             {{"e", empresa}, {"n", nprod}, {"d", descricao}, {"q", qtde}, {"c", compra}, {"s", situacao},
              {"g", grupo}});
    }

    // The id is given by the caller instead of a generator because other rows point to it: lines
    // through the code, where id 1 becomes M1, and serial numbers through the id itself.
    static void movimento(int id, const QString &tipo, const QDate &data, const QString &numero)
    {
        exec("insert into PRODMOV (IDPRODMOV, CODIGO, TIPO, HISTORICO, DATA, NUMEROPEDIDO, EMPRESA) "
             "values (:id, :c, :t, :h, :d, :n, 1)",
             {{"id", id}, {"c", QString("M%1").arg(id)}, {"t", tipo}, {"h", "HIST " + tipo}, {"d", data},
              {"n", numero}});
    }

    // The movement has to use the same number, since it holds the date and document of the line.
    // The total is stored already multiplied: 10 at 2,00 gives 20,00.
    static void linha(int mov, const QString &nprod, const QString &tipo, double qtde, double valor)
    {
        exec("insert into IPRODMOV (IDIPRODMOV, CODIGOMOVIMENTO, NPROD, DESCRICAO, QTDEENT, VALOR, VALORTOTAL, "
             "EMPRESA, TIPO) values (gen_id(GEN_IPRODMOV_ID, 1), :m, :p, 'LINHA', :q, :v, :t, 1, :tipo)",
             {{"m", QString("M%1").arg(mov)}, {"p", nprod}, {"q", qtde}, {"v", valor}, {"t", qtde * valor},
              {"tipo", tipo}});
    }
};

TEST_F(Cadastros, ContratosSemValorDaParcela)
{
    cliente(1, "0001", "ANA LIMA");
    cliente(1, "0002", "BETO");
    // The client is looked up by code in company 1, so it must be inserted first; otherwise the
    // subselect yields null and the contract has no client. An empty QVariant stores a null due
    // date.
    const auto contrato = [](const QString &cod, const QString &numero, double valor, const QString &status,
                             const QVariant &vencto) {
        exec("insert into CONTRATOSCLI (IDCONTRATOSCLI, NUMERO, DESCRITIVO, VALOR, DIAVENCTO, DATAINICIO, STATUS, "
             "IDCLIENTE, DATAVENCTO) values (gen_id(GEN_CONTRATOSCLI_ID, 1), :n, 'SUPORTE', :v, '10', '2026-01-01', "
             ":s, (select IDCLIENTE from CLIENTES where COD = :c and EMPRESA = 1), :d)",
             {{"n", numero}, {"v", valor}, {"s", status}, {"c", cod}, {"d", vencto}});
    };
    contrato("0001", "C-1", 150, "Em Andamento", QDate(2026, 3, 10));
    contrato("0002", "C-2", 80.5, "Em Andamento", QVariant());
    // The closed contract has a large value on purpose: the total below is 150 + 80,50 = 230,50,
    // and would be 1.229,50 if this one were counted.
    contrato("0002", "C-3", 999, "Encerrado", QDate(2026, 3, 10));

    const QString planilha = salvarplanilha("contratos");
    // The handler must be in place before the command runs, because the command opens the dialog
    // and the test gets no chance to press the button itself.
    DialogoModal dlg([](QDialog &d) { filho<QPushButton>(&d, "sBitBtn1")->click(); });
    ASSERT_TRUE(principal->executarcomando("mi_rel_1_5"));
    ASSERT_TRUE(dlg.abriu());
    QString t = ultimo();
    EXPECT_TRUE(t.contains("RELATÓRIO DE CONTRATOS DE CLIENTES"));
    EXPECT_TRUE(tem(t, "0001\\s+ANA LIMA\\s+C-1\\s+01/01/2026\\s+10/03/2026\\s+SUPORTE\\s+10\\s+R\\$ 150,00\\s+Em Andamento"))
        << t.toStdString();
    EXPECT_TRUE(tem(t, "R\\$ 230,50"));
    EXPECT_FALSE(t.contains("C-3"));
    EXPECT_TRUE(acoes.contains("Salvar Planilha"));
    // the sheet: the printed columns under the printed headings, money and dates as values
    const auto p = conferirplanilha(planilha);
    EXPECT_EQ(titulos(p), QStringList({"EMP", "COD", "CLIENTE", "Nº CONTRATO", "DT INICIO", "VENCTO", "DESCRITIVO",
                                       "DIA", "VALOR", "STATUS", "DT ENCERRA"}));
    // One heading row and the two running contracts. Being an assertion, it also stops the test
    // before p[1] could read past the end.
    ASSERT_EQ(p.size(), 3);
    const QList<CelulaXlsx> ana = p[1];
    // The contract has no closing date, so its row may end before the eleventh column. The reads
    // below go no further than index 8.
    ASSERT_GE(ana.size(), 10);
    EXPECT_EQ(ana[1].valor, "0001");
    EXPECT_EQ(ana[1].tipo, "s");
    EXPECT_EQ(ana[4].tipo, "n"); // 01/01/2026 as a date
    EXPECT_EQ(ana[4].formato, "dd/mm/yyyy");
    // Sheet dates are day counts, and 46023 is 01/01/2026.
    EXPECT_EQ(ana[4].valor, "46023");
    EXPECT_EQ(ana[8].tipo, "n");
    EXPECT_EQ(ana[8].valor, "150");
    EXPECT_EQ(ana[8].formato, "\"R$ \"#,##0.00");

    auto d = dialogo<TGeraRelContrForm>();
    // This option removes the value column and the total, so in the line expected below the status
    // follows the due day directly.
    d->sCheckBox1->setChecked(true);
    d->vencimento.definir(QDate(2026, 3, 1), QDate(2026, 3, 31)); // leaves out the contract without a due date
    t = gerar(*d);
    EXPECT_TRUE(tem(t, "ANA LIMA\\s+C-1\\s+01/01/2026\\s+10/03/2026\\s+SUPORTE\\s+10\\s+Em Andamento"));
    EXPECT_FALSE(t.contains("VALOR"));
    EXPECT_FALSE(t.contains("R$"));
    EXPECT_FALSE(t.contains("C-2"));
}

TEST_F(Cadastros, Fornecedores)
{
    // Company and code are separate arguments because the same code is used in two companies
    // below, where only the company tells the suppliers apart.
    const auto forne = [](int empresa, const QString &cod, const QString &razao, const QString &cidade,
                          const QString &uf, const QString &status) {
        exec("insert into FORNECEDORES (IDFORNECEDOR, EMPRESA, COD, RAZAO, FANTASIA, CIDADE, UF, FONE1, STATUS) "
             "values (gen_id(GEN_FORNECEDORES_ID, 1), :e, :c, :r, 'F', :ci, :uf, '3333-4444', :s)",
             {{"e", empresa}, {"c", cod}, {"r", razao}, {"ci", cidade}, {"uf", uf}, {"s", status}});
    };
    forne(1, "0001", "ZETA PEÇAS", "Curitiba", "PR", "Ativo");
    forne(1, "0002", "ALFA LTDA", "São Paulo", "SP", "Inativo");
    forne(2, "0001", "DA FILIAL", "Curitiba", "PR", "Ativo");
    auto d = dialogo<TGeraRelForneForm>();
    QString t = gerar(*d);
    EXPECT_TRUE(tem(t, "0001\\s+ZETA PEÇAS\\s+F\\s+Curitiba\\s+PR\\s+3333-4444")) << t.toStdString();
    EXPECT_LT(t.indexOf("ALFA"), t.indexOf("ZETA")); // by name
    EXPECT_FALSE(t.contains("DA FILIAL"));
    // Part of the city in lower case has to find Curitiba. ALFA differs in both city and status,
    // so this step does not show which of the two filters removed it.
    d->sEdit3->setText("curi");
    d->sComboBox1->setCurrentIndex(1);
    t = gerar(*d);
    EXPECT_TRUE(t.contains("ZETA"));
    EXPECT_FALSE(t.contains("ALFA"));
    // The earlier filters are undone first, since ALFA is in another city and inactive and would
    // stay hidden whatever the state filter did.
    d->sEdit3->clear();
    d->sComboBox1->setCurrentIndex(0);
    d->sEdit4->setText("sp");
    // The field turns typed letters into capitals, which matches the way the state is stored.
    EXPECT_EQ(d->sEdit4->text(), "SP");
    t = gerar(*d);
    EXPECT_TRUE(t.contains("ALFA"));
    EXPECT_FALSE(t.contains("ZETA"));
}

TEST_F(Cadastros, MovimentacaoTotaisPorTipo)
{
    // The purchase price differs from the price on the movement lines, so the expected line can
    // tell the two columns apart: 1,25 from the product and 2,00 from the entry.
    produto(1, "000012", "PARAFUSO", 0, 1.25);
    movimento(1, "Entrada", hoje(), "NF-1");
    movimento(2, "Saída", hoje(), "PED-2");
    movimento(3, "Ajuste", hoje(), "AJ-3");
    movimento(4, "Entrada", hoje().addDays(-2), "NF-4");
    linha(1, "000012", "Entrada", 10, 2);
    linha(2, "000012", "Saída", 3, 5);
    // The adjustment of 1.000 and the older entry of 777 are large enough to show up in a total
    // they do not belong to. The expected totals are 10 x 2 = 20 for entries and 3 x 5 = 15 for
    // exits.
    linha(3, "000012", "Ajuste", 1, 1000);
    linha(4, "000012", "Entrada", 1, 777);

    DialogoModal dlg([](QDialog &d) { filho<QPushButton>(&d, "sBitBtn1")->click(); });
    ASSERT_TRUE(principal->executarcomando("mi_rel_2_5"));
    ASSERT_TRUE(dlg.abriu());
    QString t = ultimo();
    EXPECT_TRUE(t.contains("RELATÓRIO DE MOVIMENTAÇÃO DE ESTOQUE"));
    // Nobody touches the dates here, so the dialog must start with today at both ends. The literal
    // date also ties the test to hoje() being 05/03/2026.
    EXPECT_TRUE(t.contains("Por data de movimentação: 05/03/2026 à 05/03/2026"));
    EXPECT_TRUE(t.contains("Página: 1 / 1"));
    EXPECT_TRUE(tem(t, "000012\\s+REF\\s+LINHA\\s+GERAL\\s+R\\$ 1,25\\s+10\\s+R\\$ 2,00\\s+05/03/2026\\s+Entrada\\s+NF-1\\s+HIST Entrada"))
        << t.toStdString();
    EXPECT_TRUE(t.contains("AJ-3")); // listed, counted in neither
    EXPECT_TRUE(tem(t, "TOTAL SAÍDA:\\s+R\\$ 15,00"));
    EXPECT_TRUE(tem(t, "TOTAL ENTRADA:\\s+R\\$ 20,00"));
    EXPECT_FALSE(t.contains("NF-4"));
    EXPECT_TRUE(acoes.contains("Salvar Planilha"));

    auto d = dialogo<TGeraRelEstoqueMovForm>();
    d->sComboBox1->setCurrentIndex(2); // "Saída"
    // The short code has to find the product stored as 000012.
    d->sEdit3->setText("12");
    // With both ends empty there is no period, and the line that names it must disappear from the
    // heading as well.
    d->datas.definir({}, {});
    t = gerar(*d);
    EXPECT_TRUE(t.contains("PED-2"));
    EXPECT_FALSE(t.contains("NF-1"));
    // The entry total is still printed when the type filter leaves no entries, as zero.
    EXPECT_TRUE(tem(t, "TOTAL ENTRADA:\\s+R\\$ 0,00"));
    EXPECT_FALSE(t.contains("Por data"));
    EXPECT_TRUE(d->sBitBtn1->isEnabled());
}

TEST_F(Cadastros, NumerosDeSerie)
{
    produto(1, "000012", "TELEVISOR", 2, 1000);
    movimento(1, "Entrada", hoje(), "NF-1");
    // The movement is given by its numeric id, not by the M code that the lines use. A null means
    // the serial number has no movement behind it.
    const auto serie = [](const QString &serial, const QVariant &mov) {
        exec("insert into PRODUTOSSERIAL (IDPRODUTOSSERIAL, CODIGO, SERIAL, EMPRESA, STATUS, IDPRODMOV) "
             "values (gen_id(GEN_PRODUTOSSERIAL_ID, 1), '000012', :s, 1, 'Disponível', :m)",
             {{"s", serial}, {"m", mov}});
    };
    serie("SN-001", 1);
    serie("SN-002", QVariant());
    auto d = dialogo<TGeraRelEstoqueSerieForm>();
    QString t = gerar(*d);
    EXPECT_TRUE(tem(t, "000012\\s+REF\\s+TELEVISOR\\s+MARCA X\\s+GERAL\\s+A1\\s+SN-001\\s+Disponível\\s+HIST Entrada NF-1"))
        << t.toStdString();
    // The line break straight after the status proves that the history column stays blank, and
    // that the serial number is listed even without a movement.
    EXPECT_TRUE(tem(t, "SN-002\\s+Disponível\\s*\\n"));
    EXPECT_TRUE(t.contains("Página: 1 / 1"));
    d->sEdit4->setText("SN-00"); // in part: nothing without a wildcard
    t = gerar(*d);
    EXPECT_FALSE(t.contains("SN-001"));
    d->sEdit4->setText("SN-00%");
    d->sEdit3->setText("12");
    t = gerar(*d);
    EXPECT_TRUE(t.contains("SN-001"));
    EXPECT_TRUE(t.contains("SN-002"));
}

TEST_F(Cadastros, InventarioEPatrimonio)
{
    produto(1, "001", "PARAFUSO", 10, 1.5);
    // Negative stock lowers the total: -2 x 3 = -6, taken from the 15,00 of the first product.
    produto(1, "002", "PORCA", -2, 3);
    produto(1, "003", "INATIVO", 100, 1, "Inativo");
    produto(2, "004", "DA FILIAL", 1, 1000);

    DialogoModal dlg([](QDialog &d) { filho<QPushButton>(&d, "sBitBtn1")->click(); });
    ASSERT_TRUE(principal->executarcomando("mi_rel_2_6"));
    ASSERT_TRUE(dlg.abriu());
    QString t = ultimo();
    EXPECT_TRUE(t.contains("REGISTRO DE INVENTÁRIO"));
    EXPECT_TRUE(t.contains("ESTOQUE EXISTENTE EM: 05/03/2026"));
    EXPECT_TRUE(tem(t, "001\\s+PARAFUSO\\s+7318.15\\s+PC\\s+10\\s+R\\$ 1,50\\s+R\\$ 15,00")) << t.toStdString();
    EXPECT_TRUE(tem(t, "R\\$ 9,00\\s*\\n")); // 15 - 6
    EXPECT_FALSE(t.contains("INATIVO"));
    EXPECT_FALSE(t.contains("DA FILIAL"));

    auto d = dialogo<TGeraRelInventForm>();
    // This option leaves out the product with negative stock, so its -6 no longer counts.
    d->sCheckBox1->setChecked(true);
    d->sEdit1->clear();
    // Clearing the text from code does not move the focus, so the exit handler is called by hand.
    // With no company, the products of both are listed.
    d->sEdit1Exit();
    t = gerar(*d);
    EXPECT_FALSE(t.contains("PORCA"));
    EXPECT_TRUE(t.contains("DA FILIAL"));
    // 10 x 1,50 + 1 x 1.000 = 1.015,00. The inactive product would have added another 100.
    EXPECT_TRUE(tem(t, "R\\$ 1\\.015,00"));

    const auto bem = [](const QString &cod, const QString &desc, double qtde, const QVariant &valor,
                        const QString &status) {
        exec("insert into FERRAMENTAS (IDFERRAMENTA, CODIGO, DESCRICAO, QTDE, VALOR, STATUS, EMPRESA, FUNCIONARIO, "
             "DEPARTAMENTO) values (gen_id(GEN_FERRAMENTAS_ID, 1), :c, :d, :q, :v, :s, 1, 'JOAO', 'OFICINA')",
             {{"c", cod}, {"d", desc}, {"q", qtde}, {"v", valor}, {"s", status}});
    };
    bem("B1", "FURADEIRA", 3, 200, "Ativo");
    // An asset without a value must not spoil the sum, which stays at 200,00.
    bem("B2", "ESCADA", 1, QVariant(), "Ativo");
    bem("B3", "SERRA", 1, 50, "Inativo");
    auto f = dialogo<TGeraRelFerraForm>();
    const QString bens = salvarplanilha("patrimonio");
    t = gerar(*f);
    const auto p = conferirplanilha(bens);
    EXPECT_FALSE(titulos(p).contains("IDFERRAMENTA")) << titulos(p).join('|').toStdString();
    // value(1) gives an empty row when the sheet has only headings, so the comparison fails
    // instead of reading out of range.
    EXPECT_EQ(p.value(1).size(), titulos(p).size());
    EXPECT_TRUE(tem(t, "B1\\s+FURADEIRA\\s+JOAO\\s+OFICINA\\s+3\\s+R\\$ 200,00")) << t.toStdString();
    EXPECT_TRUE(tem(t, "R\\$ 200,00\\s*\\n")); // value once per asset, whatever its quantity
    EXPECT_FALSE(t.contains("SERRA"));
    // Lower case has to match JOAO. All three assets have this employee, so the filter narrows
    // nothing here.
    f->sEdit3->setText("joao");
    f->sComboBox3->setCurrentIndex(1);
    f->sComboBox1->setCurrentIndex(0);
    t = gerar(*f);
    EXPECT_TRUE(t.contains("SERRA"));
    // 200 + 50 = 250: the inactive asset now counts, and the one without a value adds nothing.
    EXPECT_TRUE(tem(t, "R\\$ 250,00"));
}

} // namespace

// The tests have their own main because widgets need a QApplication before the first dialog is
// built, and it must outlive the whole run.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // The expected texts use Brazilian separators, as in 1.015,00, so the default locale is set
    // before any report is formatted.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
