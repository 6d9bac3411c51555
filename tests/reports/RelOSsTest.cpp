// Service-order listing: its three layouts, the situation list and the technician counts,
// read back from the previewed PDFs.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <zip.h>

#include "DialogoModal.h"
#include "GeraRelOSs.h"
#include "Planilha.h"
#include "Xlsx.h"
#include "Relatorios.h"
#include "db/Query.h"

namespace {

// Gives each test the same five service orders, four in company 1 and one in company 2, then sets
// the filters of one dialog and checks what it produces. The layout combo decides the report:
// index 0 is the plain list, 1 the detailed one with totals, 3 the count per technician, and 2
// previews nothing. Most checks read the text of the previewed PDF. The last test saves a workbook
// instead and reads it both through the sheet readers and as raw XML, using the two free functions
// above it for the fill colours. Totals and counts in the tests follow from the rows in SetUp, so
// a change there moves many expectations.
class OSs : public Relatorios {
protected:
    // The base set-up goes first, before any row is inserted.
    void SetUp() override
    {
        Relatorios::SetUp();
        for (const char *s : {"Aberta", "Concluída", "Orçamento"})
            exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), :s, 1)",
                 {{"s", QString::fromUtf8(s)}});
        // A second Aberta, for company 2, makes the situation list show the same text twice, which
        // two of the tests depend on.
        exec("insert into OSTIPO (IDOSTIPO, SITUACAO, EMPRESA) values (gen_id(GEN_OSTIPO_ID, 1), 'Aberta', 2)");
        // The rows are picked to catch loose filters: codes 10 and 101 separate an exact match
        // from a partial one, and ANA appears at the start of one name and at the end of another.
        os(1, "000001", "10", "ANA LIMA", 7, "JOÃO", "Aberta", 100, 50, hoje(), QDate());
        os(1, "000002", "101", "BETO SOUZA", 7, "JOÃO", "Concluída", 20, 30, hoje(), hoje());
        // The only order without a technician and the only one opened before today, so it checks
        // both the unnamed row in the counts and the opening date filter.
        os(1, "000003", "11", "CARLA ANA", 0, "", "Aberta", 5, 0, hoje().addDays(-3), QDate());
        os(1, "000004", "12", "DIEGO", 8, "MARIA", "Orçamento", 1, 1, hoje(), QDate());
        // Repeats the number, client code and technician of the first order, so only the company
        // filter keeps it out of the results.
        os(2, "000001", "10", "DA FILIAL", 7, "JOÃO", "Aberta", 9, 9, hoje(), QDate());
    }

    // A technician id of 0 and an invalid conclusion date are stored as null, not as values. The
    // total is always the parts plus the services, so the three report totals have to agree.
    static void os(int empresa, const QString &nordem, const QString &cod, const QString &nome, int idtec,
                   const QString &tecnico, const QString &situacao, double pecas, double servicos, const QDate &cadastro,
                   const QDate &conclusao)
    {
        exec("insert into ORDEMSERVICO (IDORDEM, EMPRESA, NORDEM, IDCLIENTE, NOMECLIENTE, IDTECNICO, TECNICO, "
             "SITUACAO, VLPECAS, VLSERVICOS, VLTOTAL, DATACADASTRO, DATACONCLUSAO, DESCRICAO, DEFEITO, REPARO) values "
             "(gen_id(GEN_ORDEMSERVICO_ID, 1), :e, :n, :c, :nome, :it, :t, :s, :p, :sv, :tot, :dc, :dconc, 'TV', "
             "'NAO LIGA', 'TROCA DA FONTE')",
             {{"e", empresa}, {"n", nordem}, {"c", cod}, {"nome", nome}, {"it", idtec ? QVariant(idtec) : QVariant()},
              {"t", tecnico}, {"s", situacao}, {"p", pecas}, {"sv", servicos}, {"tot", pecas + servicos},
              {"dc", cadastro}, {"dconc", conclusao.isValid() ? QVariant(conclusao) : QVariant()}});
    }

    // Returns an empty text when nothing was previewed, which is how a layout without a report is
    // recognised; last() must not be called on an empty list.
    QString gerar(TGeraRelForm &d)
    {
        previews.clear();
        d.sBitBtn1->click();
        return previews.isEmpty() ? QString() : previews.last();
    }

    // The dialog has to be shown because isVisible() is false for any child of a hidden window,
    // and a test below checks the visibility of an option.
    static void empresa(TGeraRelOSsForm &d)
    {
        d.sEdit1->setText("1");
        d.sEdit2->setText("MINHA EMPRESA");
        d.show();
    }

    // This is a real click, so it toggles: the first call checks every situation, and another
    // click would uncheck them again.
    static void marcartudo(TGeraRelOSsForm &d) { d.sCheckBox1->click(); }
};

TEST_F(OSs, SituacoesDeTodasAsEmpresasDesmarcadasENenhumaMarcadaDaRelatorioVazio)
{
    TGeraRelOSsForm d(principal.get());
    empresa(d);
    QStringList itens;
    for (int i = 0; i < d.sCheckListBox1->count(); ++i) {
        itens << d.sCheckListBox1->item(i)->text();
        EXPECT_EQ(d.sCheckListBox1->item(i)->checkState(), Qt::Unchecked);
    }
    // The list is not limited to the chosen company, so Aberta comes twice, once from each.
    EXPECT_EQ(itens, QStringList({"Aberta", "Aberta", "Concluída", "Orçamento"}));
    EXPECT_FALSE(d.datas.de->isEnabled());

    // No situation checked means no orders, not an absent filter: the report still comes out, with
    // its heading and a zero total.
    d.sComboBox1->setCurrentIndex(1);
    const QString t = gerar(d);
    EXPECT_TRUE(t.contains("RELATÓRIO DE ORDENS DE SERVIÇOS")) << t.toStdString();
    EXPECT_FALSE(t.contains("ANA LIMA"));
    EXPECT_TRUE(tem(t, "TOTAL:\\s+R\\$ 0,00"));
    EXPECT_FALSE(t.contains("DEFEITO"));
}

TEST_F(OSs, DetalhadoSomaAsOrdensEDefeitoEReparoSoNoDetalhado)
{
    TGeraRelOSsForm d(principal.get());
    empresa(d);
    marcartudo(d);
    d.sComboBox1->setCurrentIndex(1);
    EXPECT_TRUE(d.sCheckBox2->isVisible());
    d.sCheckBox2->setChecked(true);
    QString t = gerar(d);
    EXPECT_TRUE(t.contains("EMPRESA: 1 - MINHA EMPRESA")) << t.toStdString();
    // The four orders of company 1 give 100 + 20 + 5 + 1 = 126 in parts and 50 + 30 + 0 + 1 = 81
    // in services, 207 together. The order of company 2 would add 9 to each of the first two.
    EXPECT_TRUE(tem(t, "TOTAL PRODUTOS:\\s+R\\$ 126,00"));
    EXPECT_TRUE(tem(t, "TOTAL SERVIÇOS:\\s+R\\$ 81,00"));
    EXPECT_TRUE(tem(t, "TOTAL:\\s+R\\$ 207,00"));
    EXPECT_TRUE(t.contains("NAO LIGA"));
    EXPECT_TRUE(t.contains("TROCA DA FONTE"));
    EXPECT_FALSE(t.contains("DA FILIAL"));
    EXPECT_LT(t.indexOf("000001"), t.indexOf("000004"));

    // Changing the layout hides the option but leaves it checked, so the plain list must ignore it
    // instead of trusting its state.
    d.sComboBox1->setCurrentIndex(0);
    EXPECT_FALSE(d.sCheckBox2->isVisible());
    EXPECT_TRUE(d.sCheckBox2->isChecked());
    t = gerar(d);
    EXPECT_FALSE(t.contains("NAO LIGA")) << t.toStdString();
    EXPECT_TRUE(tem(t, "000002\\s+101\\s+BETO SOUZA\\s+TV\\s+05/03/2026\\s+05/03/2026\\s+Concluída")) << t.toStdString();

    // This index has no report behind it, and the click must preview nothing.
    d.sComboBox1->setCurrentIndex(2);
    EXPECT_TRUE(gerar(d).isEmpty());
}

TEST_F(OSs, FiltrosDeClienteDataESituacao)
{
    TGeraRelOSsForm d(principal.get());
    empresa(d);
    // One row per filter. The date number is the id of a button in the radio group, so it must be
    // an id that exists there: button() returns null for an unknown one.
    struct Caso {
        const char *nome;
        const char *cod;
        int data; // 0 none, 1 opening, 4 conclusion
        bool todas;
        QStringList esperadas;
    } casos[] = {
        {"ana", "", 0, true, {"000001", "000003"}},   // anywhere in the name, any case
        {"", "10", 0, true, {"000001"}},              // the code exactly, not "101"
        {"", "", 1, true, {"000001", "000002", "000004"}}, // opened today
        {"", "", 4, true, {"000002"}},                // concluded today
        {"", "", 0, false, {"000001", "000003"}},     // only "Aberta" checked
    };
    d.sComboBox1->setCurrentIndex(0);
    // Each case sets all the filters again, because the dialog is shared and a value left from the
    // case before would narrow the next.
    for (const Caso &c : casos) {
        d.tx_nome_cli->setText(QString::fromUtf8(c.nome));
        d.tx_cod_cli->setText(QString::fromLatin1(c.cod));
        // The dates themselves are never filled in, so the cases with a date filter rely on the
        // period the dialog starts with covering today only.
        d.sRadioGroupDATA->button(c.data)->click();
        gerarelos::marcar(d.sCheckListBox1, c.todas);
        // Checking only the entry that came from company 2 still finds orders 000001 and 000003 of
        // company 1, so situations are matched by their text and not by the row they came from.
        if (!c.todas)
            d.sCheckListBox1->item(1)->setCheckState(Qt::Checked); // the second "Aberta" (company 2)
        const QString t = gerar(d);
        QStringList achadas;
        // The numbers are looked up in ascending order, so the result can be compared directly
        // with the expected list, whatever the order on the page.
        for (const char *n : {"000001", "000002", "000003", "000004"})
            if (t.contains(QString::fromLatin1(n)))
                achadas << QString::fromLatin1(n);
        EXPECT_EQ(achadas, c.esperadas) << c.nome << c.cod << c.data << t.toStdString();
    }
}

TEST_F(OSs, TecnicoXOSsTotalIgualAoDetalhado)
{
    TGeraRelOSsForm d(principal.get());
    empresa(d);
    marcartudo(d);
    d.tecnico.codigo->setText("7");
    d.sComboBox1->setCurrentIndex(3);
    QString t = gerar(d);
    EXPECT_TRUE(t.contains("RELATÓRIO DE ORDENS DE SERVIÇOS")) << t.toStdString();
    // JOÃO has orders 000001 and 000002, so both his row and the total are 2. His order in company
    // 2 would make it 3.
    EXPECT_TRUE(tem(t, "QTDE\\s+TÉCNICO\\s+2\\s+JOÃO\\s+2\\b"));

    d.tecnico.codigo->clear();
    t = gerar(d);
    // orders without a technician form one row with an empty name
    EXPECT_TRUE(tem(t, "QTDE\\s+TÉCNICO\\s+1\\s+2\\s+JOÃO\\s+1\\s+MARIA\\s+4\\b")) << t.toStdString();
    // The same filters in the detailed layout must list four orders, the total of 1 + 2 + 1 shown
    // by the counts.
    d.sComboBox1->setCurrentIndex(1);
    const QString lista = gerar(d);
    int linhas = 0;
    for (const char *n : {"000001", "000002", "000003", "000004"})
        linhas += lista.count(QString::fromLatin1(n));
    EXPECT_EQ(linhas, 4);
}

// One part of the workbook's package, as stored.
QByteArray parte(const QString &arquivo, const char *nome)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return {};
    QByteArray dados;
    zip_stat_t st;
    if (zip_stat(z, nome, 0, &st) == 0) {
        if (zip_file_t *f = zip_fopen(z, nome, 0)) {
            dados.resize(qsizetype(st.size));
            // The buffer is made as large as the unpacked part and then cut to the bytes really
            // read. A read error returns -1, which becomes an empty result.
            dados.resize(qsizetype(qMax<zip_int64_t>(0, zip_fread(f, dados.data(), st.size))));
            zip_fclose(f);
        }
    }
    zip_close(z);
    return dados;
}

// The solid fill colour (ARGB hex) of the cell's style, empty when it has none.
QString preenchimento(const QString &planilha, const QString &estilos, const QString &celula)
{
    const auto c = QRegularExpression(QStringLiteral("<c r=\"%1\"([^>]*)>").arg(celula)).match(planilha);
    const auto s = QRegularExpression(QStringLiteral("s=\"(\\d+)\"")).match(c.captured(1));
    if (!c.hasMatch() || !s.hasMatch())
        return QString();
    // The search is kept inside cellXfs because the style sheet can have other xf lists, and their
    // entries would shift the index.
    const QString xfs = QRegularExpression(QStringLiteral("<cellXfs[^>]*>(.*)</cellXfs>"),
                                           QRegularExpression::DotMatchesEverythingOption)
                            .match(estilos)
                            .captured(1);
    QStringList lista;
    for (const auto &m : QRegularExpression(QStringLiteral("<xf [^>]*>")).globalMatch(xfs))
        lista << m.captured(0);
    // value() gives an empty text for an index out of range, so a bad style number does not crash
    // here; it ends up at fill 0.
    const auto fill = QRegularExpression(QStringLiteral("fillId=\"(\\d+)\"")).match(lista.value(s.captured(1).toInt()));
    QStringList fills;
    for (const auto &m : QRegularExpression(QStringLiteral("<fill>(.*?)</fill>"),
                                            QRegularExpression::DotMatchesEverythingOption)
                             .globalMatch(estilos))
        fills << m.captured(1);
    return QRegularExpression(QStringLiteral("fgColor rgb=\"([0-9A-F]+)\""))
        .match(fills.value(fill.captured(1).toInt()))
        .captured(1);
}

TEST_F(OSs, PlanilhaComAs21ColunasDinheiroEDatasComSeusFormatosECabecalhoAzul)
{
    // Fills the optional columns of one order, so that its row can show a value in nearly every
    // column of the workbook.
    exec("update ORDEMSERVICO set HORAINI = '08:00', HORAFIN = '09:30', LOCALATENDIMENTO = 'BALCAO', "
         "NFISCAL = '123', NFISCALDATA = :d, NSERIE = 'SN9', TIPOATENDIMENTO = 'INTERNO' where NORDEM = '000002' "
         "and EMPRESA = 1",
         {{"d", hoje()}});
    TGeraRelOSsForm d(principal.get());
    empresa(d);
    marcartudo(d);
    d.sComboBox1->setCurrentIndex(3); // the layout does not change the workbook
    QTemporaryDir pasta;

    // cancelling the save dialog writes nothing
    mensagens.answerText(QString(), false);
    d.sBitBtn3->click();
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());
    EXPECT_NE(mensagens.last().kind, ui::Message::OpenDocument);

    const QString arquivo = pasta.filePath("ordens.xlsx");
    // The name is given without an extension, and the program has to add .xlsx to reach the
    // expected path.
    mensagens.answerText(pasta.filePath("ordens"));
    d.sBitBtn3->click();
    ASSERT_EQ(mensagens.last().kind, ui::Message::OpenDocument) << mensagens.last().text.toStdString();
    EXPECT_EQ(mensagens.last().value, arquivo);

    const Planilha p = lerplanilha(arquivo);
    EXPECT_EQ(p.aba, "Ordens de Serviço");
    // The heading row and the four orders of company 1. Orders come by number, so order 000002 is
    // at row 2.
    ASSERT_EQ(p.linhas(), 5);
    ASSERT_EQ(p.colunas(), 21);
    EXPECT_EQ(p.linha(0).first(), "N. da OS");
    EXPECT_EQ(p.linha(0)[7], "Data de Conclusão");
    EXPECT_EQ(p.linha(0).last(), "Valor Total");
    const QStringList os2 = p.linha(2);
    EXPECT_EQ(os2, QStringList({"000002", "BETO SOUZA", "TV", "SN9", "05/03/2026", "", "", "05/03/2026", "08:00",
                                "09:30", "JOÃO", "Concluída", "INTERNO", "BALCAO", "NAO LIGA", "TROCA DA FONTE", "123",
                                "05/03/2026", "20", "30", "50"}));
    EXPECT_EQ(p.linha(1)[7], ""); // no conclusion date
    EXPECT_EQ(p.linha(4)[0], "000004");

    const QString planilha = QString::fromUtf8(parte(arquivo, "xl/worksheets/sheet1.xml"));
    const QString estilos = QString::fromUtf8(parte(arquivo, "xl/styles.xml"));
    // A to U are the 21 columns. V1 and A2 are checked afterwards to show that the blue stops at
    // the last heading and does not run into the data.
    for (char col = 'A'; col <= 'U'; ++col)
        EXPECT_EQ(preenchimento(planilha, estilos, QStringLiteral("%1%2").arg(QChar(col)).arg(1)), "FF9CCFFF") << col;
    EXPECT_EQ(preenchimento(planilha, estilos, "V1"), "");
    EXPECT_EQ(preenchimento(planilha, estilos, "A2"), "");
    // money and dates are values in their formats, the rest text; a missing date has no cell
    const QList<QList<CelulaXlsx>> celulas = lerxlsx(arquivo);
    ASSERT_EQ(celulas.size(), 5);
    for (int c = 0; c < 21; ++c) {
        const CelulaXlsx &x = celulas[2].value(c);
        // Counting from 0, the last three columns (18 to 20) are money, and 4, 7 and 17 are dates.
        // Everything else must be text, even the order number and the invoice number.
        const bool moeda = c >= 18, data = c == 4 || c == 7 || c == 17;
        EXPECT_EQ(x.tipo, moeda || data ? "n" : "s") << c;
        EXPECT_EQ(x.formato, moeda ? "\"R$ \"#,##0.00" : data ? "dd/mm/yyyy" : "General") << c;
    }
    // H is the conclusion date and sheet row 2 holds order 000001, which is still open.
    EXPECT_FALSE(planilha.contains("r=\"H2\""));
    // Column numbers in the XML start at 1, so 2 is the client name at index 1. The closing
    // bracket accepts 50 or 50.7 but not 500.
    for (const auto &[coluna, largura] : {std::pair{2, 50}, {3, 50}, {15, 100}, {16, 100}})
        EXPECT_TRUE(tem(planilha, QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2[.\"]").arg(coluna).arg(largura)))
            << coluna << planilha.left(600).toStdString();

    // a name that already ends in the extension gets no second one; no situation checked: headings only
    d.sCheckBox1->click();
    mensagens.answerText(pasta.filePath("vazia.xlsx"));
    d.sBitBtn3->click();
    EXPECT_EQ(mensagens.last().value, pasta.filePath("vazia.xlsx"));
    EXPECT_EQ(lerplanilha(pasta.filePath("vazia.xlsx")).linhas(), 1);
}

} // namespace

// Dialogs need a running QApplication, so it is created here before the tests start and lives
// until they end.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    // Amounts are compared as printed, such as 126,00, so the Brazilian locale has to be the
    // default before the first report.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
