// Customer reports: the customer list, the birthdays, the customers who did or did not buy
// in the last x days and the customers frame's PDF, read back from the rendered PDFs.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QSpinBox>
#include <QTemporaryDir>

#include "DialogoModal.h"
#include "GeraRelCli.h"
#include "Relatorios.h"
#include "db/Dataset.h"

namespace {

class Clientes : public Relatorios {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, since the helpers below write through what it prepares.
        Relatorios::SetUp();
        // The tests run at a fixed date, 05/03/2026, which is why the expected texts can hold
        // literal dates: five days back is 28/02/2026 and forty days back is 24/01/2026.
        const QDate h = hoje();
        // ALFA is the one customer here with a trade name, a salesman, a change date and a credit
        // limit, so the filters on those fields can single it out.
        cliente(1, "1", "ALFA", {{"fantasia", "ALFINHA"}, {"cidade", "SÃO PAULO"}, {"uf", "SP"}, {"idvendedor", 5},
                                 {"datacad", QDate(2025, 1, 10)}, {"dataalt", QDate(2026, 2, 1)},
                                 {"datanasc", QDate(1980, 3, 20)}, {"limitecred", 1500.0}});
        cliente(1, "2", "BRAVO", {{"cidade", "Campinas"}, {"uf", "SP"}, {"datacad", QDate(2025, 6, 1)},
                                  {"datanasc", QDate(1990, 4, 2)}});
        cliente(1, "3", "CHARLIE", {{"cidade", "RECIFE"}, {"uf", "PE"}, {"datacad", QDate(2026, 2, 15)}});
        // DELTA is inactive but has a recent billed sale, so only the status filter can keep it
        // out of the buyers.
        cliente(1, "4", "DELTA", {{"bloqueado", "Inativo"}, {"cidade", "SÃO PAULO"}, {"uf", "SP"}});
        cliente(1, "5", "ECHO", {{"cidade", "NATAL"}, {"uf", "RN"}});
        // This customer shares code 1 with ALFA. A report that joined sales and customers by code
        // alone would mix the two companies.
        cliente(2, "1", "FOXTROT", {{"cidade", "BELÉM"}, {"uf", "PA"}});
        venda(1, "000001", h.addDays(-5), "1", "ALFA", 10, "Faturado");
        venda(1, "000002", h.addDays(-40), "2", "BRAVO", 10, "Faturado");
        venda(1, "000003", h.addDays(-1), "4", "DELTA", 10, "Faturado");
        // This sale is not billed yet and still counts as a purchase in the reports below.
        venda(1, "000004", h.addDays(-1), "5", "ECHO", 10, "a Faturar");
        // No customer has code 99, which gives a sale without a matching customer row.
        venda(1, "000005", h.addDays(-2), "99", "SEM CADASTRO", 10, "Faturado");
        venda(2, "000001", h.addDays(-3), "1", "FOXTROT", 10, "Faturado");
    }

    // Runs the buyers or non-buyers report and returns the text of its preview. mais is called
    // after the standard fields are set and just before the button is clicked, so it can override
    // them.
    QString gerarclivend(const QString &variavel, int dias, const std::function<void(TGeraCliVendForm &)> &mais = {})
    {
        auto d = dialogo<TGeraCliVendForm>();
        d->variavel = variavel;
        d->sSpinEdit1->setValue(dias);
        // The [X] in the title is a placeholder that the report replaces with the number of days,
        // so 30 gives "A MAIS DE 30 DIAS".
        if (variavel == "naocompram")
            d->sEdit7->setText("CLIENTES QUE NÃO COMPRAM A MAIS DE [X] DIAS");
        if (mais)
            mais(*d);
        // Old previews are dropped so that ultimo() can only return the one made by this click.
        previews.clear();
        d->sBitBtn1->click();
        return ultimo();
    }
};

TEST_F(Clientes, UsuarioRestritoNaoTrocaAEmpresaECompraramNosUltimosXDias)
{
    entrar(ambiente::CAIXA, 2, "FILIAL NORTE");
    // The handler is set up before the menu command, because the command opens the dialog and the
    // handler has to act while it is on screen.
    DialogoModal gerar([](QDialog &d) {
        EXPECT_FALSE(filho<QLineEdit>(&d, "sEdit1")->isEnabled());
        EXPECT_FALSE(filho<QLineEdit>(&d, "sEdit2")->isEnabled());
        EXPECT_TRUE(filho<QLineEdit>(&d, "sEdit3")->isVisible());
        filho<QSpinBox>(&d, "sSpinEdit1")->setValue(30);
        filho<QPushButton>(&d, "sBitBtn1")->click();
    });
    ASSERT_TRUE(principal->executarcomando("mi_rel_1_3"));
    ASSERT_TRUE(gerar.abriu());
    const QString t = ultimo();
    EXPECT_TRUE(t.contains("CLIENTES QUE COMPRARAM NOS ÚLTIMOS 30 DIAS")) << t.toStdString();
    EXPECT_TRUE(t.contains("EMPRESA: 2 - FILIAL NORTE"));
    EXPECT_TRUE(t.contains("GERADO POR: CAIXA"));
    // Company 2's only sale is three days back, so its date is 02/03/2026.
    EXPECT_TRUE(tem(t, "FOXTROT.*02/03/2026"));
    // ALFA also bought within 30 days, but in company 1.
    EXPECT_FALSE(t.contains("ALFA"));

    // "1.4" hides the salesman filter
    DialogoModal naocompram([](QDialog &d) {
        // The same dialog serves both menu entries; its variavel property tells which report it
        // will make.
        EXPECT_EQ(d.property("variavel").toString(), "naocompram");
        EXPECT_FALSE(filho<QLineEdit>(&d, "sEdit3")->isVisible());
        EXPECT_FALSE(filho<QLabel>(&d, "sLabel3")->isVisible());
    });
    ASSERT_TRUE(principal->executarcomando("mi_rel_1_4"));
    EXPECT_TRUE(naocompram.abriu());
}

TEST_F(Clientes, QuemCompraEQuemNaoCompraNaJanela)
{
    // Thirty days back from 05/03/2026 is 03/02/2026. ALFA's sale of 28/02 falls inside, BRAVO's
    // of 24/01 falls outside, and CHARLIE has no sale at all.
    QString t = gerarclivend("compram", 30);
    EXPECT_TRUE(tem(t, "1\\s+ALFA\\s+ALFINHA.*SP\\s+28/02/2026"));
    EXPECT_TRUE(t.contains("ECHO"));
    for (const char *fora : {"BRAVO", "CHARLIE", "DELTA", "FOXTROT"})
        EXPECT_FALSE(t.contains(fora)) << fora;

    // The same window read the other way round: ALFA and ECHO drop out because they bought, DELTA
    // because it is inactive.
    t = gerarclivend("naocompram", 30);
    EXPECT_TRUE(t.contains("CLIENTES QUE NÃO COMPRAM A MAIS DE 30 DIAS"));
    EXPECT_TRUE(tem(t, "BRAVO.*24/01/2026"));
    // The pattern wants the state to end the line, so a date printed after it would fail the
    // match.
    EXPECT_TRUE(tem(t, "CHARLIE[^\\n]*PE\\s*\\n")); // never bought: no date
    for (const char *fora : {"ALFA", "ECHO", "DELTA"})
        EXPECT_FALSE(t.contains(fora)) << fora;

    // one day: yesterday and today
    t = gerarclivend("compram", 1);
    // ECHO bought one day ago and ALFA five days ago.
    EXPECT_TRUE(t.contains("ECHO"));
    EXPECT_FALSE(t.contains("ALFA"));

    // every company and status: a sale whose customer is unknown is one row with its date alone
    t = gerarclivend("compram", 30, [](TGeraCliVendForm &d) {
        // Clearing the field in code does not move the focus, so the exit handler is called by
        // hand to apply the empty company.
        d.sEdit1->clear();
        d.sEdit1Exit();
        d.cb_status->setCurrentIndex(0);
    });
    // Code 99's sale was two days ago. The pattern accepts a line holding nothing but that date.
    EXPECT_TRUE(tem(t, "\\n\\s+03/03/2026\\s*\\n")) << t.toStdString();
    EXPECT_TRUE(t.contains("DELTA"));
    EXPECT_TRUE(t.contains("FOXTROT"));
    EXPECT_FALSE(t.contains("EMPRESA:"));
}

TEST_F(Clientes, ListagemComSeusFiltros)
{
    // One filter setup with the texts that must and must not appear. Both lists hold regular
    // expressions, so a literal dollar sign or dot needs escaping.
    struct Caso {
        const char *nome;
        std::function<void(TGeraRelCliForm &)> preparar;
        QStringList presentes;
        QStringList ausentes;
    };
    // The registration period shows that both ends are inclusive: ALFA was registered on
    // 10/01/2025 and BRAVO on 01/06/2025, exactly the two limits.
    const QList<Caso> casos = {
        {"padrao: ativos por nome",
         [](TGeraRelCliForm &) {},
         {"RELATÓRIO DE CLIENTES", "EMPRESA: 1 - MINHA EMPRESA", "CADASTRO", "ALFA\\s+ALFINHA", "R\\$ 1500,00",
          "10/01/2025\\s+01/02/2026"},
         {"DELTA", "FOXTROT"}},
        {"todos os status",
         [](TGeraRelCliForm &d) { d.cb_status->setCurrentIndex(0); },
         {"DELTA", "Inativo"}, {"FOXTROT"}},
        {"UF e cidade",
         [](TGeraRelCliForm &d) {
             // Lower case and a leading space must still match the stored "SP" and "Campinas".
             // ALFA has the same state, so the city is what excludes it.
             d.sEdit6->setText("sp");
             d.sEdit5->setText(" campinas");
         },
         {"BRAVO"}, {"ALFA", "CHARLIE"}},
        {"vendedor",
         [](TGeraRelCliForm &d) { d.funcionario.codigo->setText("5"); },
         {"ALFA"}, {"BRAVO"}},
        {"cadastro no periodo",
         [](TGeraRelCliForm &d) { d.datas.definir(QDate(2025, 1, 10), QDate(2025, 6, 1)); },
         {"ALFA", "BRAVO"}, {"CHARLIE"}},
        {"ultima alteracao: sem data fica de fora",
         [](TGeraRelCliForm &d) {
             // Button 1 moves the period from the registration date to the last change. The range
             // is wide enough for any date used here, so only the rows without one are left out.
             d.rg_data->button(1)->setChecked(true);
             d.datas.definir(QDate(2000, 1, 1), QDate(2030, 1, 1));
         },
         {"ALFA"}, {"BRAVO", "CHARLIE"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new dialog for each case keeps one case's filters out of the next.
        auto d = dialogo<TGeraRelCliForm>();
        c.preparar(*d);
        previews.clear();
        d->sBitBtn1->click();
        const QString t = ultimo();
        for (const QString &p : c.presentes)
            EXPECT_TRUE(tem(t, p)) << p.toStdString() << "\n" << t.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(tem(t, a)) << a.toStdString() << "\n" << t.toStdString();
        EXPECT_EQ(acoes, QStringList{"Salvar Planilha"});
    }
}

TEST_F(Clientes, AniversariantesDoMes)
{
    // The month starts at that of the fixed date, March.
    auto d = dialogo<TGeraRelAniForm>();
    EXPECT_EQ(d->cb_mes->currentText(), "Março");
    // The path is prepared before the click and read back by conferirplanilha after it.
    const QString planilha = salvarplanilha("aniversariantes");
    d->sBitBtn1->click();
    QString t = ultimo();
    const auto p = conferirplanilha(planilha);
    EXPECT_EQ(titulos(p), QStringList({"EMP", "COD", "RAZÃO SOCIAL", "FANTASIA", "CPF / CNPJ", "CIDADE", "UF", "VENDEDOR",
                                       "STATUS", "LIMITE CRED.", "NASCIM.", "ATUALIZAD"}));
    // One heading row and ALFA, the only active customer of company 1 born in March. Checking the
    // size first guards the p[1] accesses below.
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[1][10].formato, "dd/mm/yyyy");
    // Spreadsheet dates are day counts: 01/01/1980 is 29221, and 79 days later, in a leap year, is
    // 20/03/1980, or 29300.
    EXPECT_EQ(p[1][10].valor, "29300"); // 20/03/1980
    EXPECT_EQ(p[1][9].formato, "\"R$ \"#,##0.00");
    EXPECT_TRUE(t.contains("RELATÓRIO DE ANIVERSARIANTES"));
    EXPECT_TRUE(t.contains("NASCIM."));
    EXPECT_FALSE(t.contains("CADASTRO"));
    EXPECT_TRUE(tem(t, "ALFA.*20/03/1980"));
    EXPECT_FALSE(t.contains("BRAVO"));
    // The index counts from zero, so 3 is April, the month BRAVO was born in.
    d->cb_mes->setCurrentIndex(3);
    d->sBitBtn1->click();
    t = ultimo();
    EXPECT_TRUE(tem(t, "BRAVO.*02/04/1990"));
    EXPECT_FALSE(t.contains("ALFA"));
}

// The customers frame's "Listagem em PDF": the rows of DM.CliQuery under the title it sets.
TEST_F(Clientes, ListagemEmPdfDoCadastro)
{
    exec("update CLIENTES set FONE1 = '(11) 5555-0001', CNPJCPF = '123.456.789-09', CONTATO = 'MARIA' where COD = '1' and EMPRESA = 1");
    // The query is closed and opened again so that its rows include the update just made.
    DM->CliQuery->close();
    DM->CliQuery->setSQL("select * from CLIENTES where EMPRESA = 1 order by RAZAO");
    DM->CliQuery->open();
    // The cursor is moved off the first row to check later that exporting walks the rows and then
    // returns here.
    DM->CliQuery->setRecNo(2);

    std::unique_ptr<QDialog> rel(ui::ScreenRegistry::find("TRelCliForm")->dialog(principal.get()));
    rel->setProperty("titulo", "Clientes de Março");
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("clientes.pdf");
    // Starts as false because invokeMethod leaves it untouched when the dialog has no such method;
    // the assertion then fails.
    bool ok = false;
    QMetaObject::invokeMethod(rel.get(), "exportarpdf", Q_RETURN_ARG(bool, ok), Q_ARG(QString, arquivo));
    ASSERT_TRUE(ok);
    const QString t = pdf::texto(arquivo);
    EXPECT_TRUE(t.contains("Cabeçalho 1"));
    EXPECT_TRUE(t.contains("Clientes de Março"));
    EXPECT_FALSE(t.contains("GERADO POR"));
    // The trade name goes in parentheses after the name, and city and state are joined by a slash.
    // The two phones left empty add no text between the first phone and the CPF.
    EXPECT_TRUE(tem(t, "1\\s+ALFA \\(ALFINHA\\)\\s+\\(11\\) 5555-0001\\s+123.456.789-09\\s+SÃO PAULO/SP\\s+MARIA"));
    // BRAVO has no trade name, so no empty parentheses may follow it.
    EXPECT_TRUE(tem(t, "BRAVO\\s+[^(]"));
    EXPECT_TRUE(t.contains("ECHO"));
    EXPECT_EQ(DM->CliQuery->recNo(), 2);

    const QString planilha = pasta.filePath("clientes.xlsx");
    QMetaObject::invokeMethod(rel.get(), "exportarplanilha", Q_RETURN_ARG(bool, ok), Q_ARG(QString, planilha));
    EXPECT_TRUE(ok);
    const QList<QList<CelulaXlsx>> linhas = lerxlsx(planilha);
    EXPECT_EQ(titulos(linhas), QStringList({"Código", "Nome", "Fone 01", "Fone 02", "Fone 03", "CPF / CNPJ",
                                            "Cidade / UF", "Contato"}));
    // Stops the test before linhas[1] is read if the sheet holds headings alone.
    ASSERT_GE(linhas.size(), 2);
    EXPECT_EQ(linhas[1][1].valor, "ALFA (ALFINHA)");
    EXPECT_EQ(linhas[1][6].valor, "SÃO PAULO/SP");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Pins the default locale, so text formatted through it does not depend on the machine running
    // the tests.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
