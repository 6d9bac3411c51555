// Finance reports: receivables and payables listings, totals by chart of accounts, the
// account movement report and the balance sheet, read back from the previewed PDFs.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

#include "DialogoModal.h"
#include "GeraRelContas.h"
#include "Relatorios.h"
#include "db/Query.h"

namespace {

// Fixture for the finance reports. Every test starts with the same small chart of accounts, whose
// nodes the receivables and payables refer to by id: 2 to 4 for revenues and 12 for salaries.
class Financeiro : public Relatorios {
protected:
    void SetUp() override
    {
        Relatorios::SetUp();
        // revenue nodes: 1 > 1.1 > 1.1.01, and 1.10 apart from 1.1
        no(1, 0, "1", "RECEITAS", "Receitas");
        // The code 1.1 is also the beginning of 1.10, though the two are siblings. A subtree found
        // by bare prefix would add ALUGUEIS to VENDAS, and the tests of totals are built to show
        // that.
        no(2, 1, "1.1", "VENDAS", "Receitas");
        no(3, 2, "1.1.01", "VENDAS BALCAO", "Receitas");
        no(4, 1, "1.10", "ALUGUEIS", "Receitas");
        // expense nodes
        no(10, 0, "2", "DESPESAS", "Despesas");
        no(11, 10, "2.01", "PESSOAL", "Despesas");
        no(12, 11, "2.01.01", "SALARIOS", "Despesas");
    }

    static void no(int id, int mae, const QString &cod, const QString &nome, const QString &tipo)
    {
        // A parent id of 0 marks a root node and is stored as null. The name fills both
        // description columns.
        exec("insert into PLANODECONTA (IDPLANOCONTA, IDCONTAMAE, DESCRICAO, DESCRICAO2, TIPO, CODHIERARQUIA) "
             "values (:id, :mae, :d, :d, :t, :c)",
             {{"id", id}, {"mae", mae ? QVariant(mae) : QVariant()}, {"d", nome}, {"t", tipo}, {"c", cod}});
    }

    // A receivable (or payable); settled when pago is given.
    static void titulo(bool pagar, int empresa, const QString &ndoc, const QString &nome, int plano, double valor,
                       const QString &situacao, const QDate &vencto, const QVariant &pago = {},
                       const QDate &datapag = {}, const QString &centro = {})
    {
        // The two tables differ in their names, their key column and the column of the person; the
        // generator name is built from the table name, as in GEN_CONTASPAG_ID. The other columns
        // are shared, so one statement serves both.
        const QString tabela = pagar ? "CONTASPAG" : "CONTASREC";
        exec(QString("insert into %1 (%2, EMPRESA, NDOC, NOMECONTA, %3, IDPLANOCONTA, GRUPO, VALOR, VALORPAG, "
                     "SITUACAO, DATACAD, DATAVENCTO, DATAPAG, CENTROCUSTO) values (gen_id(GEN_%1_ID, 1), :e, :n, "
                     "'CONTA ' || :n, :nome, :pl, 'GRUPO', :v, :vp, :s, :cad, :venc, :dp, :cc)")
                 .arg(tabela, pagar ? "IDCONTAPAG" : "IDCONTAREC", pagar ? "FORNECEDOR" : "CLIENTE"),
             {{"e", empresa}, {"n", ndoc}, {"nome", nome}, {"pl", plano}, {"v", valor}, {"vp", pago},
              {"s", situacao}, {"cad", QDate(2026, 1, 10)}, {"venc", vencto.isValid() ? QVariant(vencto) : QVariant()},
              {"dp", datapag.isValid() ? QVariant(datapag) : QVariant()},
              {"cc", centro.isEmpty() ? QVariant() : QVariant(centro)}});
    }

    // Adds a movement to an account: negative values are money going out, and the QVariant allows
    // a movement without a value.
    static void mov(int conta, const QDate &d, const QString &hist, const QVariant &valor)
    {
        exec("insert into ICONTAS (IDICONTA, IDCONTA, DATA, DESCRICAO, VALOR, CLIFORNE, FORMAPAGTO) "
             "values (gen_id(GEN_ICONTAS_ID, 1), :c, :d, :h, :v, 'FULANO', 'Dinheiro')",
             {{"c", conta}, {"d", d}, {"h", hist}, {"v", valor}});
    }

    QString gerar(TGeraRelForm &d)
    {
        previews.clear();
        d.sBitBtn1->click();
        return ultimo();
    }
};

TEST_F(Financeiro, ListagemFiltrosETotais)
{
    // One title for each condition of the listing: open, received in a child node with a cost
    // center, cancelled, and one of another company that repeats the first document number.
    titulo(false, 1, "000012", "ANA", 2, 100, "a Receber", QDate(2026, 3, 1));
    titulo(false, 1, "000112", "BETO", 3, 50.5, "Recebida", QDate(2026, 3, 2), 50.5, QDate(2026, 3, 4), "LOJA");
    titulo(false, 1, "000120", "CARLA", 2, 30, "Cancelada", QDate(2026, 3, 3));
    titulo(false, 2, "000012", "FILIAL", 2, 999, "a Receber", QDate(2026, 3, 1));

    // A row of the table: preparar sets the filters on a fresh dialog, and both lists hold regular
    // expressions, not plain texts, because they go through tem(). Currency signs therefore need
    // escaping.
    struct Caso {
        const char *nome;
        std::function<void(TGeraRelContasReceberForm &)> preparar;
        QStringList presentes;
        QStringList ausentes;
    };
    const QList<Caso> casos = {
        {"padrao: a Receber da empresa",
         [](TGeraRelContasReceberForm &) {},
         {"ANA", "Valor Total:\\s+R\\$ 100,00", "Total Recebido:\\s+R\\$ 0,00", "Página: 1 / 1"},
         {"BETO", "CARLA", "FILIAL"}},
        {"todos com cancelados; sem valor pago nada soma",
         [](TGeraRelContasReceberForm &d) { d.sRadioGroup1->button(0)->click(); },
         {"ANA", "BETO", "CARLA", "Valor Total:\\s+R\\$ 180,50", "Total Recebido:\\s+R\\$ 50,50"}, {"FILIAL"}},
        {"documento termina com 12",
         [](TGeraRelContasReceberForm &d) {
             // Button 0 removes the default limit to open titles; otherwise BETO, already
             // received, could not appear.
             d.sRadioGroup1->button(0)->click();
             // The number is compared with the end of the document: 000012 and 000112 match, while
             // 000120 contains the digits 12 elsewhere and does not.
             d.sEdit3->setText("12");
         },
         {"ANA", "BETO"}, {"CARLA"}},
        {"no do plano sem os filhos",
         [](TGeraRelContasReceberForm &d) {
             d.sRadioGroup1->button(0)->click();
             d.sCheckBox1->setChecked(true);
             // The item is found by the node id it carries, not by its position. Node 2 holds ANA
             // and CARLA; BETO is in node 3, its child, and is not included.
             d.JvDBLookupTreeViewCombo1->setCurrentIndex(d.JvDBLookupTreeViewCombo1->findData(2));
         },
         {"ANA", "CARLA"}, {"BETO"}},
        {"periodo por recebimento e centro de custo",
         [](TGeraRelContasReceberForm &d) {
             d.sRadioGroup1->button(0)->click();
             d.sRadioGroup2->button(3)->click();
             d.sDateEdit1->setText("01/03/2026");
             // BETO was received on this very day, so the case also shows that the last day
             // belongs to the period.
             d.sDateEdit2->setText("04/03/2026");
             d.sComboBox2->setEditText("LOJA");
         },
         {"BETO",
          "Filtro por data de recebimento: 01/03/2026 ao dia 04/03/2026 - Centro de Custo: LOJA"},
         {"ANA", "CARLA"}},
        {"data sem datas: hoje",
         [](TGeraRelContasReceberForm &d) {
             d.sRadioGroup1->button(0)->click();
             // The date filter is turned on with both dates blank. The dialog then uses the test
             // day, on which nothing falls due, so the totals are zero.
             d.sRadioGroup2->button(2)->click();
         },
         {"Filtro por data de vencimento: 05/03/2026 ao dia 05/03/2026", "Valor Total:\\s+R\\$ 0,00"},
         {"ANA", "BETO"}},
        {"cliente em minusculas, paisagem",
         [](TGeraRelContasReceberForm &d) {
             d.sRadioGroup1->button(0)->click();
             // The spaces around the name and the lower case must not prevent the match with BETO.
             d.sEdit4->setText(" beto ");
             d.sComboBox1->setCurrentIndex(1);
         },
         {"BETO\\s+GRUPO\\s+10/01/2026\\s+02/03/2026\\s+04/03/2026\\s+Recebida\\s+R\\$ 50,50\\s+R\\$ 50,50"},
         {"ANA"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new dialog for each case keeps the filters of one from affecting the next.
        auto d = dialogo<TGeraRelContasReceberForm>();
        c.preparar(*d);
        const QString t = gerar(*d);
        for (const QString &p : c.presentes)
            EXPECT_TRUE(tem(t, p)) << p.toStdString() << "\n" << t.toStdString();
        for (const QString &a : c.ausentes)
            EXPECT_FALSE(tem(t, a)) << a.toStdString() << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains("RELATÓRIO DE CONTAS A RECEBER / RECEBIDAS"));
    }
}

TEST_F(Financeiro, ListagemDePagarPeloMenuNumeraPaginas)
{
    // Sixty rows are enough to pass to a second page, and at 10 each they give the expected total
    // of 600.
    for (int i = 0; i < 60; ++i)
        titulo(true, 1, QString("%1").arg(i, 6, 10, QChar('0')), QString("FORNECEDOR %1").arg(i), 12, 10, "a Pagar",
               QDate(2026, 3, 1));
    // This local name hides the fixture's gerar(), which is not needed here: the handler presses
    // the button inside the modal dialog and must exist before the command is run.
    DialogoModal gerar([](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), "Relatório de Contas a Pagar / Pagas");
        filho<QPushButton>(&d, "sBitBtn1")->click();
    });
    ASSERT_TRUE(principal->executarcomando("mi_rel_5_1"));
    ASSERT_TRUE(gerar.abriu());
    const QString t = ultimo();
    ASSERT_EQ(paginas.last(), 2) << t.toStdString();
    const QStringList p = t.split('\f');
    EXPECT_TRUE(p[0].contains("Página: 1 / 2"));
    EXPECT_TRUE(p[0].contains("Fornecedor / Funcionário"));
    EXPECT_TRUE(p[1].contains("Página: 2 / 2"));
    EXPECT_TRUE(p[1].contains("Fornecedor / Funcionário")); // headings again
    EXPECT_TRUE(tem(t, "Valor Total:\\s+R\\$ 600,00"));
    EXPECT_TRUE(tem(t, "Total Pago:\\s+R\\$ 0,00"));
}

TEST_F(Financeiro, PlanoDeContaSomaSoASubarvore)
{
    const QDate d(2026, 3, 2);
    // The three valid amounts sit at different levels: 1.1.01 shows its own 20, 1.1 shows 100 + 20
    // = 120, 1.10 shows 7 and the root 1 shows 127. The titles after them each break one
    // condition.
    titulo(false, 1, "1", "A", 2, 100, "Recebida", d, 100, d);   // 1.1
    titulo(false, 1, "2", "B", 3, 20, "Recebida", d, 20, d);     // 1.1.01
    titulo(false, 1, "3", "C", 4, 7, "Recebida", d, 7, d);       // 1.10
    titulo(false, 1, "4", "D", 2, 1000, "Recebida", QDate(2026, 2, 1), 1000, QDate(2026, 2, 1)); // before
    titulo(false, 2, "5", "E", 2, 3000, "Recebida", d, 3000, d); // other company
    titulo(false, 1, "6", "F", 2, 5, "a Receber", d);            // not received

    auto dlg = dialogo<TGeraRelContasReceber2Form>();
    dlg->sDateEdit1->setText("01/03/2026");
    dlg->sDateEdit2->setText("31/03/2026");
    QString t = gerar(*dlg);
    // The pattern starts at a line break so that the code 1 is matched as a whole and not as the
    // tail of another number.
    EXPECT_TRUE(tem(t, "\\n\\s*1\\s+RECEITAS\\s+R\\$ 127,00")) << t.toStdString();
    EXPECT_TRUE(tem(t, "\\n\\s*1\\.1\\s+VENDAS\\s+R\\$ 120,00"));
    EXPECT_TRUE(tem(t, "\\n\\s*1\\.1\\.01\\s+VENDAS BALCAO\\s+R\\$ 20,00"));
    EXPECT_TRUE(tem(t, "\\n\\s*1\\.10\\s+ALUGUEIS\\s+R\\$ 7,00"));
    // Equal to the root's amount: the total must not add the parent rows on top of their children.
    EXPECT_TRUE(tem(t, "VALOR TOTAL:\\s+R\\$ 127,00"));
    EXPECT_TRUE(t.contains("RELATÓRIO DE CONTAS RECEBIDAS"));
    EXPECT_TRUE(t.contains("(01/03/2026 à 31/03/2026)"));
    EXPECT_TRUE(t.contains("EMPRESA: 1 - MINHA EMPRESA"));
    EXPECT_FALSE(t.contains("DESPESAS"));
    // codes in order: 1, 1.1, 1.1.01, 1.10
    EXPECT_LT(t.indexOf("VENDAS BALCAO"), t.indexOf("ALUGUEIS"));

    // a period without amounts: dashes and zero
    dlg->sDateEdit1->setText("01/04/2026");
    dlg->sDateEdit2->setText("30/04/2026");
    t = gerar(*dlg);
    EXPECT_TRUE(tem(t, "1\\.10\\s+ALUGUEIS\\s+-"));
    EXPECT_TRUE(tem(t, "VALOR TOTAL:\\s+R\\$ 0,00"));

    // empty company refused
    dlg->sEdit1->clear();
    // Clearing the field from code does not emit editingFinished, so the exit handler is called by
    // hand.
    dlg->sEdit1Exit();
    mensagens.shown.clear();
    previews.clear();
    dlg->sBitBtn1->click();
    EXPECT_TRUE(previews.isEmpty());
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, "Campo \"Empresa\" de preenchimento obrigatório!");
    EXPECT_EQ(mensagens.last().title, "Atenção");
}

TEST_F(Financeiro, MovimentacaoDeConta)
{
    exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (7, 'CAIXA LOJA', 1)");
    exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (8, 'BANCO', 1)");
    exec("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (9, 'CAIXA FILIAL', 2)");
    // Account 8 becomes the default for billing; the reopening that follows lets the dialog read
    // it.
    exec("update CONFIG set CONTAPADRAOFAT = 8 where EMPRESA = 1");
    DM->ConfigQuery->close();
    DM->ConfigQuery->open();
    // The movements give three balances. The period adds 200 - 50.25 + 30 = 179.75; with the
    // earlier 1000 the balance on 10/03 is 1179.75; the later 400 and -100 bring the current one
    // to 1479.75.
    mov(7, QDate(2026, 2, 20), "ANTES", 1000);
    mov(7, QDate(2026, 3, 1), "INICIO", 200);
    mov(7, QDate(2026, 3, 3), "SAIDA", -50.25);
    // A movement without a value is still listed, with an empty amount, and leaves the sums
    // unchanged.
    mov(7, QDate(2026, 3, 3), "ESTORNADO", QVariant());
    mov(7, QDate(2026, 3, 10), "NO FIM", 30);
    mov(7, QDate(2026, 3, 11), "DEPOIS", 400);
    mov(7, QDate(2026, 4, 2), "BEM DEPOIS", -100);
    mov(8, QDate(2026, 3, 2), "OUTRA CONTA", 5);

    auto d = dialogo<TRelContasForm>();
    // Company 1 owns two of the three accounts, and the list must offer just those.
    ASSERT_EQ(d->sDBLookupComboBox1->count(), 2);
    EXPECT_EQ(d->sDBLookupComboBox1->currentText(), "BANCO"); // default billing account
    d->sDBLookupComboBox1->setCurrentIndex(d->sDBLookupComboBox1->findText("CAIXA LOJA"));
    d->sDateEdit1->setText("01/03/2026");
    d->sDateEdit2->setText("10/03/2026");
    const QString planilha = salvarplanilha("movimento");
    const QString t = gerar(*d);
    const auto p = conferirplanilha(planilha);
    EXPECT_EQ(titulos(p), QStringList({"DATA EMISSÃO", "HISTÓRICO", "PLANO DE CONTA", "CLIENTE / FORNECEDOR", "VALOR",
                                       "FORMA DE PAGTO."}));
    // The heading row and the four movements of the period, ESTORNADO among them.
    ASSERT_EQ(p.size(), 5);
    EXPECT_EQ(p[2][1].valor, "SAIDA");
    EXPECT_EQ(p[2][4].valor, "-50.25");
    EXPECT_EQ(p[2][4].formato, "\"R$ \"#,##0.00");
    EXPECT_EQ(p[2][0].formato, "dd/mm/yyyy");
    EXPECT_TRUE(t.contains("CONTA: CAIXA LOJA - DATA: 01/03/2026 À 10/03/2026")) << t.toStdString();
    EXPECT_TRUE(tem(t, "TOTAL DO PERÍODO:\\s+R\\$ 179,75"));
    EXPECT_TRUE(tem(t, "SALDO ATÉ 10/03/2026:\\s+R\\$ 1\\.179,75"));
    EXPECT_TRUE(tem(t, "SALDO ATUAL DA CONTA:\\s+R\\$ 1\\.479,75"));
    // current minus end of period = movements after d2 (400 - 100)
    EXPECT_TRUE(tem(t, "01/03/2026\\s+INICIO\\s+FULANO\\s+R\\$ 200,00\\s+Dinheiro"));
    EXPECT_TRUE(tem(t, "-R\\$ 50,25"));
    EXPECT_TRUE(tem(t, "ESTORNADO\\s+FULANO\\s+Dinheiro"));
    EXPECT_FALSE(t.contains("ANTES"));
    EXPECT_FALSE(t.contains("DEPOIS"));
    EXPECT_FALSE(t.contains("OUTRA CONTA"));
    EXPECT_TRUE(t.contains("GERADO POR: ADMIN"));
    EXPECT_TRUE(t.contains("EMPRESA: 1 - MINHA EMPRESA"));
    EXPECT_TRUE(acoes.contains("Salvar Planilha"));

    // another company: its accounts; the default account is not among them
    d->sEdit1->setText("2");
    // setText() does not emit this signal, so it is sent by hand to make the dialog load the
    // accounts of company 2.
    emit d->sEdit1->editingFinished();
    ASSERT_EQ(d->sDBLookupComboBox1->count(), 1);
    EXPECT_EQ(d->sDBLookupComboBox1->currentIndex(), -1);
    previews.clear();
    d->sBitBtn1->click();
    EXPECT_TRUE(previews.isEmpty()); // no account: nothing
}

TEST_F(Financeiro, ContaFixaParaQuemNaoVeOutrasContas)
{
    exec("update NIVELACESSO set FIN_MOV_PERMCAIXAS = 2 where IDNIVEL = 1");
    // The user logs in again after the permission has changed and before the dialog is created, so
    // that the new setting is in force when the dialog decides whether the account can be chosen.
    entrar(ambiente::ADMIN, 1, "MINHA EMPRESA");
    auto d = dialogo<TRelContasForm>();
    EXPECT_FALSE(d->sDBLookupComboBox1->isEnabled());
}

TEST_F(Financeiro, Balancete)
{
    // receipts and payments in January to March 2024 (leap year)
    titulo(false, 1, "1", "A", 3, 100, "Recebida", {}, 100, QDate(2024, 1, 15));
    // Dated on the last day of a leap-year February: a month that ended on the 28th would lose
    // these 40.
    titulo(false, 1, "2", "B", 4, 40, "Recebida", {}, 40, QDate(2024, 2, 29));
    titulo(false, 1, "3", "C", 2, 8, "Recebida", {}, 8, QDate(2024, 3, 31));
    titulo(true, 1, "4", "D", 12, 70, "Paga", {}, 70, QDate(2024, 2, 1));
    titulo(true, 1, "5", "E", 12, 9, "Paga", {}, 9, QDate(2024, 4, 1));   // next quarter
    titulo(false, 2, "6", "F", 3, 5000, "Recebida", {}, 5000, QDate(2024, 1, 15)); // other company

    EXPECT_EQ(TGeraRelBalanceteForm::ultimodia(2024, 2), QDate(2024, 2, 29));
    EXPECT_EQ(TGeraRelBalanceteForm::ultimodia(2026, 2), QDate(2026, 2, 28));

    auto d = dialogo<TGeraRelBalanceteForm>();
    EXPECT_EQ(d->tx_ano->text(), "2026");
    EXPECT_EQ(d->sComboBox2->currentText(), "Março");
    // The month stays at March, so changing the year gives the quarter from January to March 2024.
    d->tx_ano->setText("2024");
    QString t = gerar(*d);
    EXPECT_TRUE(tem(t, "JAN/2024\\s+FEV/2024\\s+MAR/2024")) << t.toStdString();
    // expenses first, then revenues; a parent takes its whole subtree, 1.1 never 1.10
    EXPECT_LT(t.indexOf("SALARIOS"), t.indexOf("RECEITAS"));
    EXPECT_TRUE(tem(t, "\\n\\s*2\\.01\\.01\\s+SALARIOS\\s+-\\s+70,00\\s+-"));
    EXPECT_TRUE(tem(t, "\\n\\s*1\\s+RECEITAS\\s+100,00\\s+40,00\\s+8,00"));
    // January brings the 100 of the child 1.1.01 and March the 8 posted on 1.1 itself. The dash in
    // February proves that the 40 of 1.10 was not taken in.
    EXPECT_TRUE(tem(t, "\\n\\s*1\\.1\\s+VENDAS\\s+100,00\\s+-\\s+8,00"));
    EXPECT_TRUE(tem(t, "\\n\\s*1\\.10\\s+ALUGUEIS\\s+-\\s+40,00\\s+-"));
    // Revenues minus expenses, month by month: 100 - 0, 40 - 70 = -30 and 8 - 0. The parent rows
    // are not added again.
    EXPECT_TRUE(tem(t, "TOTAL:\\s+100,00\\s+-30,00\\s+8,00"));
    EXPECT_TRUE(t.contains("EMPRESA: 1 - MINHA EMPRESA"));

    // level 1: codes of up to three characters, same values and totals
    d->sSpinEdit1->setValue(1);
    t = gerar(*d);
    EXPECT_FALSE(t.contains("VENDAS BALCAO"));
    EXPECT_FALSE(t.contains("ALUGUEIS"));
    EXPECT_FALSE(t.contains("SALARIOS"));
    EXPECT_TRUE(tem(t, "\\n\\s*2\\s+DESPESAS\\s+-\\s+70,00\\s+-"));
    EXPECT_TRUE(tem(t, "TOTAL:\\s+100,00\\s+-30,00\\s+8,00"));

    // one month: February in the third column only
    d->sSpinEdit1->setValue(3);
    d->sComboBox1->setCurrentIndex(0);
    d->sComboBox2->setCurrentIndex(1);
    t = gerar(*d);
    EXPECT_FALSE(t.contains("JAN/2024"));
    EXPECT_TRUE(t.contains("FEV/2024"));
    EXPECT_TRUE(tem(t, "\\n\\s*1\\.10\\s+ALUGUEIS\\s+40,00\\s*\\n"));
    EXPECT_TRUE(tem(t, "TOTAL:\\s+-30,00\\s*\\n"));

    // empty company and malformed year refused
    d->tx_ano->setText("24");
    mensagens.shown.clear();
    previews.clear();
    d->sBitBtn1->click();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, "Informe um ano válido.");
    // The year is still "24", so both fields are wrong now. A single new message, about the
    // company, shows that this field is checked first and that the checks stop at the first
    // failure.
    d->sEdit1->clear();
    d->sBitBtn1->click();
    ASSERT_EQ(mensagens.shown.size(), 2);
    EXPECT_EQ(mensagens.last().text, "Campo \"Empresa\" de preenchimento obrigatório!");
    EXPECT_TRUE(previews.isEmpty());
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Set before any dialog is created, because it applies to QLocale objects built afterwards;
    // the expected amounts use a decimal comma.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
