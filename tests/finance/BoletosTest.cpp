// The bank-slip list end to end on a real database file: search, the slip PDF read back by a
// barcode reader, the remittance file against a reference laid out by hand, the return file
// settling its slips once, settling and cancelling by hand, and the e-mail's one customer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "AmbienteLogin.h"
#include "BoletoRetorno.h"
#include "Boletos.h"
#include "CampoValor.h"
#include "DM.h"
#include "DialogoModal.h"
#include "EnvioEmail.h"
#include "FrmBoletos.h"
#include "MessageRecorder.h"
#include "Pdf.h"
#include "Principal.h"
#include "RetornosBanco.h"
#include "TelasFinanceiro.h"
#include "boleto/BoletoPagina.h"
#include "boleto/CodigoBarras.h"

using namespace ambiente;

// Google Test finds PrintTo by argument-dependent lookup, so it must stand in the namespace of
// QString itself. The macros open that namespace when Qt was built inside one and are empty
// otherwise. With it a failed comparison prints readable text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

QString b(int n) { return QString(n, ' '); }
QString z(int n) { return QString(n, '0'); }
// Pads on the right but does not shorten: a text longer than n stays longer and shifts the fields
// after it, which the length check in retorno240 would show.
QString a(const char *t, int n) { return QString::fromUtf8(t).leftJustified(n, ' '); }

// Google Test builds a new fixture for each test, so each starts from the rows of SetUp. Members
// are constructed in the order declared and destroyed in reverse, which has the login environment
// in place before the recorder and the main form and removes it after them.
class BoletosTest : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;
    // Both the remittance folder of account 5 and the place where retorno240 writes its files. The
    // directory is deleted with the fixture.
    QTemporaryDir remessas;
    // Read once, so the expected file names, counter dates and history texts of a test refer to
    // the same day.
    const QDate hoje = QDate::currentDate();

    void SetUp() override
    {
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
        registrarFinanceiroTelas();
        exec("insert into GRUPOFIN (IDGRUPO, DESCRICAO, TIPO, EMPRESA, TIPO2) "
             "values (900, 'BOLETO', 'ES', 1, 'Boleto (a Prazo)')");
        // Account 5 starts with day counter 4 dated yesterday and running number 6. The first
        // remittance of today must therefore take day number 1 and running number 7. The tariff of
        // 2.50 per slip takes precedence over the fees in a return file.
        exec("insert into CONTAS (IDCONTA, NOME, TIPO, BANCO, AGENCIA, AGENCIADIG, NUMERO, NUMERODIG, "
             "NOMEFAVORECIDO, CPFCNPJ, CODCEDENTE, CARTEIRA, CNAB, NUMEROBANCO, DIRREMESSA, NUMREMESSA, "
             "NUMREMESSADATA, NUMREMESSAGERAL, TARIFABANCARIA, EMPRESA, NOSSONUM) values (5, 'BRADESCO COBRANCA', "
             "'C. Corrente com Boleto', 'BRADESCO', '1234', '5', '0012345', '6', 'Oficina Exemplo Ltda', "
             "'12.345.678/0001-95', '4567890', '09', '240', '237', :dir, 4, :ontem, 6, 2.5, 1, 130)",
             {{"dir", remessas.path()}, {"ontem", hoje.addDays(-1)}});
        // A second account of the same type, there to show that the list keeps the slips of the
        // accounts apart.
        exec("insert into CONTAS (IDCONTA, NOME, TIPO, NUMEROBANCO, CNAB, EMPRESA) "
             "values (6, 'ITAU COBRANCA', 'C. Corrente com Boleto', '341', '400', 1)");
        // COD, not IDCLIENTE, is what the receivables below carry as their customer. The two
        // addresses become the recipient and the copy in the e-mail test; customer 2 has none.
        exec("insert into CLIENTES (IDCLIENTE, EMPRESA, COD, RAZAO, CNPJCPF, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, "
             "CEP, EMAIL1, EMAIL2) values (1, 1, '0012', 'João da Silva', '123.456.789-09', 'Rua Ácida', '10', "
             "'Centro', 'Porto Alegre', 'RS', '90010-150', 'joao@exemplo.com.br', 'financeiro@exemplo.com.br')");
        exec("insert into CLIENTES (IDCLIENTE, EMPRESA, COD, RAZAO, CNPJCPF, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, "
             "CEP) values (2, 1, '1012', 'Empresa Cliente SA', '98.765.432/0001-10', 'Av. Brasil', '2000', "
             "'São João', 'Canoas', 'RS', '92000-000')");
        exec("insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO) values (40, 'TARIFAS BANCARIAS')");
        exec("update CONFIG set PLANODECONTA_TARIFABOLETO = 40 where EMPRESA = 1");
        // Commits but keeps the transaction open. A later rollbackRetaining in a test then undoes
        // only what came after the last commit and leaves these rows in place.
        DM->Transaction->commitRetaining();
    }

    // These helpers run on the transaction that the screens use too, so they also see rows not yet
    // committed. Tests that must prove a commit roll back first and read afterwards.
    static void exec(const QString &sql, const QVariantMap &p = {}) { db::Query::exec(DM->Transaction, sql, p); }
    static QVariant valor(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }

    // Filled by position in the tests, so the order of the fields must not change. The defaults
    // describe a new slip on account 5 without fine or daily interest.
    struct Boleto {
        qint64 id;
        const char *cod;
        const char *cliente;
        double valor;
        QDate vencto;
        const char *ndoc;
        qint64 nosso;
        const char *situacao2 = "Novo";
        int conta = 5;
        double multa = 0;
        double mora = 0;
        const char *aceite = "Não";
        const char *especie2 = "DM";
    };
    // Writes a receivable and its slip under the same id and commits both, so a rollback in the
    // test does not remove them.
    void boleto(const Boleto &x)
    {
        // The state of the receivable follows that of the slip: Liquidado gives Recebida,
        // Cancelado gives Cancelada, and Novo and Remessa give a Receber. IDCLIENTE receives the
        // customer's COD.
        exec("insert into CONTASREC (IDCONTAREC, NOMECONTA, NDOC, PARCELA, SITUACAO, DATACAD, DATAVENCTO, VALOR, "
             "VALORPAG, IDCLIENTE, CLIENTE, GRUPO, EMPRESA, ESPECIE, ANEXOS, BLT_CONTA, IDVENDA) values (:id, "
             "'PEDIDO 000123', :ndoc, '01/02', :sit, :cad, :vencto, :v, 0, :cod, :cli, 'VENDAS', 1, 'BOLETO', 'Não', "
             ":conta, 77)",
             {{"id", x.id}, {"ndoc", x.ndoc}, {"cad", QDate(2025, 3, 16)}, {"vencto", x.vencto}, {"v", x.valor},
              {"cod", x.cod}, {"cli", x.cliente}, {"conta", x.conta},
              {"sit", QString(x.situacao2) == "Liquidado" ? "Recebida"
                      : QString(x.situacao2) == "Cancelado" ? "Cancelada" : "a Receber"}});
        // NOSSONUMCOMPLETO is left out and stays null. Tests count the rows where it is filled to
        // see whether an action has stored the full number.
        exec("insert into CONTASREC_BOLETOS (IDBOLETO, IDCONTAREC, ESPECIE2, NOSSONUMERO, MORADIARIA, MULTA, "
             "INSTRUCAO, SITUACAO2, ACEITE, DATAGERA) values (gen_id(GEN_CONTASREC_BOLETOS_ID, 1), :id, :esp, "
             ":nosso, :mora, :multa, 'Não receber após 30 dias', :sit, :aceite, :hoje)",
             {{"id", x.id}, {"esp", x.especie2}, {"nosso", x.nosso}, {"mora", x.mora}, {"multa", x.multa},
              {"sit", x.situacao2}, {"aceite", x.aceite}, {"hoje", hoje}});
        DM->Transaction->commitRetaining();
    }
    // The two titles of the reference remittance.
    void doisboletos()
    {
        // The two differ on purpose: the first has a fine, daily interest and a species, the
        // second has none of them but is marked as accepted. Their values add up to 249.90, the
        // total that the settling tests expect.
        boleto({501, "0012", "JOAO DA SILVA", 150.0, QDate(2025, 4, 10), "000123/01", 123, "Novo", 5, 2.0, 0.10});
        boleto({502, "1012", "EMPRESA CLIENTE SA", 99.90, QDate(2025, 5, 10), "000123/02", 124, "Novo", 5, 0, 0,
                "Sim", ""});
    }

    static void abrir(TFrameBoletos &f)
    {
        f.resize(1400, 700);
        f.show();
        QApplication::processEvents();
    }
    // The state of the slip itself; situacaorec reads that of the receivable behind it. Settling
    // and cancelling have to move both.
    static QString situacao(qint64 id)
    {
        return valor("select SITUACAO2 from CONTASREC_BOLETOS where IDCONTAREC = :id", {{"id", id}}).toString();
    }
    static QString situacaorec(qint64 id)
    {
        return valor("select SITUACAO from CONTASREC where IDCONTAREC = :id", {{"id", id}}).toString();
    }
    static qint64 contar(const QString &sql) { return valor(sql).toLongLong(); }
    // Reads the query in the data module that feeds the list, in its current order. The frame is
    // passed to show whose list is meant but is not used.
    QStringList ids(const TFrameBoletos &f) const
    {
        QStringList l;
        for (int r = 0; r < DM->ContasRecBoletosQuery->recordCount(); ++r)
            l << DM->ContasRecBoletosQuery->valueAt(r, "IDCONTAREC").toString();
        Q_UNUSED(f)
        return l;
    }

    // A CNAB 240 return of the account as the bank sends it for the two reference titles paid
    // and an entry confirmation of a title of another system.
    QString retorno240(const QString &nome, double tarifa = 1.0)
    {
        // The account block of 20 characters: agency in 5 digits, its digit, account in 12 digits,
        // its digit and one blank. The adjacent literals are joined by the compiler and are split
        // here to show the fields.
        const QString contaFeb = "01234" "5" "000000012345" "6" " ";
        // Amounts are in cents, zero-filled to 15 digits: 1.0 becomes 100 and then
        // 000000000000100.
        const QString fee = QString::number(qint64(tarifa * 100)).rightJustified(15, '0');
        // Segment T identifies the title: its number at the bank, document, face value and the
        // bank's fee. The fee goes into each of the three T records, including the one that pays
        // nothing, so a reader that adds up all fees gets a wrong sum.
        auto t = [&](const char *seq, const char *mov, const char *nn, const char *doc, const char *v, const char *seu) {
            return QString("237" "0001" "3") + seq + "T" " " + mov + contaFeb + "009" "00000" + nn + "0" + "1"
                + a(doc, 15) + "10042025" + v + "237" "01234" " " + a(seu, 25) + "09" "1" "000012345678909"
                + a("JOAO DA SILVA", 40) + z(10) + fee + b(10) + b(17);
        };
        // Segment U carries the money of the title in the T record before it. The paid amount is
        // written twice, as the amount paid and the amount credited, and is zero for the entry
        // confirmation.
        auto u = [&](const char *seq, const char *mov, const char *pago) {
            return QString("237" "0001" "3") + seq + "U" " " + mov + z(15) + z(15) + z(15) + z(15) + pago + pago
                + z(15) + z(15) + "12042025" "14042025" + b(4) + z(8) + z(15) + b(30) + "000" + b(20) + b(7);
        };
        // File header, batch header, three pairs of T and U, batch trailer and file trailer. The
        // trailers count accordingly: 8 records in the batch with its own header and trailer, 10
        // records in the file. A title added here changes both counts and the sequence numbers.
        QStringList linhas = {
            "237" "0000" "0" + b(9) + "2" "12345678000195" + a("00000000000004567890", 20) + contaFeb
                + a("OFICINA EXEMPLO LTDA", 30) + a("BRADESCO", 30) + b(10) + "2" "14042025" "060000" "000031"
                "084" "01600" + b(69),
            "237" "0001" "1" "T" "01" "  " "042" " " "2" "012345678000195" + a("00000000000004567890", 20)
                + contaFeb + a("OFICINA EXEMPLO LTDA", 30) + b(80) + "00000031" "14042025" "00000000" + b(33),
            t("00001", "06", "00000000123", "000123/01", "000000000015000", "501"),
            u("00002", "06", "000000000015000"),
            t("00003", "06", "00000000124", "000123/02", "000000000009990", "502"),
            u("00004", "06", "000000000009990"),
            t("00005", "02", "00000000999", "000777", "000000000005000", "777"),
            u("00006", "02", "000000000000000"),
            "237" "0001" "5" + b(9) + "000008" + b(217),
            "237" "9999" "9" + b(9) + "000001" "000010" + b(211),
        };
        // The layout has no separators, so a field one character too long would shift everything
        // after it. Checking the width here reports a badly built line before the reader sees it.
        for (const QString &l : linhas)
            EXPECT_EQ(l.size(), 240) << l.toStdString();
        const QString caminho = QDir(remessas.path()).filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Latin-1 writes one byte per character, which keeps the columns in place. The file is
        // closed when f goes out of scope, so the caller finds it complete.
        f.write(linhas.join("\r\n").toLatin1() + "\r\n");
        return caminho;
    }

    // What the return window showed, copied while it was open, because the window is gone when
    // lerretorno returns.
    struct Tela {
        QString transacoes, boletos, taxas, total, conta;
        int linhas1 = 0, linhas2 = 0;
        QString chave3;
    };
    // Reads the return file through "Ler Retorno"; confirma answers the confirmation.
    Tela lerretorno(TFrameBoletos &f, const QString &arquivo, bool confirmar)
    {
        Tela t;
        // The answers are queued before the action starts, since trigger() does not return until
        // the windows have closed. The Yes is queued only when the confirm button will be pressed.
        mensagens.answerText(arquivo);
        if (confirmar)
            mensagens.answer(QMessageBox::Yes);
        // Runs while the dialog is open. The cast is not checked at run time, so this helper fits
        // only an action whose next dialog is the return window.
        DialogoModal d([&](QDialog &dlg) {
            auto &r = static_cast<TBoletoRetornoForm &>(dlg);
            t.transacoes = r.lb_transacoes->text();
            t.boletos = r.lb_boletos->text();
            t.taxas = r.ed_taxas->text();
            t.total = r.ed_total->text();
            t.conta = r.ed_conta->text();
            t.linhas1 = r.sg_transacoes->rowCount();
            t.linhas2 = r.sg_boletos->rowCount();
            // Row 2 is the third title. A cell that was never filled has no item, so null is read
            // as an empty key.
            t.chave3 = r.sg_transacoes->item(2, 0) ? r.sg_transacoes->item(2, 0)->text() : QString();
            if (confirmar)
                r.bt_confirmar->click();
        });
        // Returns after the dialog has closed. If none opened, abriu() fails the test and the
        // empty Tela is returned.
        f.ac_retorno->trigger();
        EXPECT_TRUE(d.abriu());
        return t;
    }
};

// The four status buttons stand for new, open (new or sent), settled and cancelled. The chosen
// account and the customer code narrow the list further.
TEST_F(BoletosTest, PesquisaPorEstadoContaECodigoDoCliente)
{
    // One slip in each state on account 5. The fifth is new as well, so it would turn up in the
    // first two cases if the account were ignored.
    boleto({1, "0012", "JOAO", 10, hoje, "1", 1, "Novo"});
    boleto({2, "1012", "MARIA", 10, hoje, "2", 2, "Remessa"});
    boleto({3, "0120", "PEDRO", 10, hoje, "3", 3, "Liquidado"});
    boleto({4, "0012", "JOAO", 10, hoje, "4", 4, "Cancelado"});
    boleto({5, "0012", "JOAO", 10, hoje, "5", 5, "Novo", 6}); // another account
    TFrameBoletos f;
    abrir(f);
    EXPECT_EQ(f.cb_conta->currentText(), "BRADESCO COBRANCA");
    EXPECT_EQ(f.lb_cnab->text(), "240");
    const struct {
        int status;
        QString texto;
        QStringList esperado;
    } casos[] = {
        {0, "", {"1"}},
        {1, "", {"1", "2"}},
        {2, "", {"3"}},
        {3, "", {"4"}},
        {1, "12", {"1", "2"}},   // "por Cód. Cliente": 0012 and 1012, not 0120
    };
    for (const auto &c : casos) {
        // Index 1 searches by customer code. An empty text filters nothing; "12" has to find the
        // codes that end in it.
        f.cb_pesquisa->setCurrentIndex(1);
        f.ed_pesquisa->setText(c.texto);
        f.status->button(c.status)->click();
        QStringList achados = ids(f);
        // Sorted because the cases compare which slips are found, not their order.
        achados.sort();
        EXPECT_EQ(achados, c.esperado) << c.status << " " << c.texto.toStdString();
    }
    // The only settled slip belongs to 0120, so code and state together leave nothing.
    f.cb_pesquisa->setCurrentIndex(1);
    f.ed_pesquisa->setText("12");
    f.status->button(2)->click();
    EXPECT_TRUE(ids(f).isEmpty());
    // the other account lists its own slip
    f.ed_pesquisa->clear();
    f.status->button(0)->click();
    // The second entry of the box is account 6, which owns slip 5.
    f.cb_conta->setCurrentIndex(1);
    f.bt_pesquisar->click();
    EXPECT_EQ(ids(f), QStringList{"5"});
}

// Actions on ticked slips refuse to start with none ticked: one message each and no change to the
// data. The test also covers how slips are ticked.
TEST_F(BoletosTest, AcoesSemBoletoMarcadoAvisam)
{
    doisboletos();
    TFrameBoletos f;
    abrir(f);
    const struct {
        QAction *acao;
        QString mensagem;
    } casos[] = {
        {f.ac_salvarpdf, "Marque o(s) boleto(s) desejados para poder salvar em PDF."},
        {f.ac_email, "Marque o(s) boleto(s) desejados para poder enviar por e-mail."},
        {f.ac_liquidar, "Marque o(s) boleto(s) desejados para poder liquidar."},
        {f.ac_cancelar, "Marque o(s) boleto(s) desejados para poder cancelar."},
        {f.ac_remessa, "Marque o(s) boleto(s) desejados para poder gerar a remessa."},
    };
    for (const auto &c : casos) {
        // Cleared for each action, so the count of one below belongs to that action alone.
        mensagens.shown.clear();
        c.acao->trigger();
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().text, c.mensagem);
        EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
    }
    mensagens.shown.clear();
    f.bt_imprimir->click();
    EXPECT_EQ(mensagens.last().text, "Marque o(s) boleto(s) desejados para poder imprimi-los.");
    // ticking and unticking all
    f.bt_marcartodos->click();
    // The button toggles: the first click ticks the whole list, the next clears it.
    // marcadosemordem gives the ids in the order of the list, while marcar takes a row counted
    // from zero, so row 1 is slip 502.
    EXPECT_EQ(f.marcadosemordem(), (QList<qint64>{501, 502}));
    f.bt_marcartodos->click();
    EXPECT_TRUE(f.marcadosemordem().isEmpty());
    f.marcar(1);
    EXPECT_EQ(f.marcadosemordem(), QList<qint64>{502});
    // The full number is stored when a slip is printed, saved or sent. None of the refused actions
    // got that far.
    EXPECT_EQ(contar("select count(*) from CONTASREC_BOLETOS where NOSSONUMCOMPLETO is not null"), 0);
}

// Three new slips saved as PDF: the full numbers stored, and each page's barcode read back
// is a valid 44-digit code of its slip.
TEST_F(BoletosTest, SalvarEmPdfTresNovosComCodigosLidos)
{
    doisboletos();
    boleto({503, "0012", "JOAO DA SILVA", 45.5, QDate(2025, 6, 10), "000124/01", 125});
    TFrameBoletos f;
    abrir(f);
    f.bt_marcartodos->click();
    f.ac_salvarpdf->trigger();
    const QString pdf = boleto::arquivoPdf();
    ASSERT_EQ(mensagens.shown.size(), 1) << mensagens.texts().join("|").toStdString();
    EXPECT_EQ(mensagens.last().title, "OK");
    EXPECT_EQ(mensagens.last().text, "Arquivo gerado em: " + QDir::toNativeSeparators(pdf));
    // The wallet 09 followed by the slip's own number 123 filled to 11 digits.
    EXPECT_EQ(valor("select NOSSONUMCOMPLETO from CONTASREC_BOLETOS where IDCONTAREC = 501").toString(),
              "0900000000123");
    EXPECT_EQ(contar("select count(*) from CONTASREC_BOLETOS where NOSSONUMCOMPLETO is not null"), 3);

    QTemporaryDir paginas;
    QProcess ppm;
    // Renders each page of the PDF as a grey PNG at 150 dpi. This program and zbarimg below are
    // external tools and must be found on the path.
    ppm.start("pdftoppm", {"-r", "150", "-gray", "-png", pdf, QDir(paginas.path()).filePath("pagina")});
    ASSERT_TRUE(ppm.waitForFinished(60000));
    QStringList codigos;
    // Sorted by name, which is the order of the pages, so that the codes line up with the expected
    // values further down.
    for (const QString &png : QDir(paginas.path()).entryList({"pagina*.png"}, QDir::Files, QDir::Name)) {
        QProcess zbar;
        zbar.start("zbarimg", {"--raw", "-q", QDir(paginas.path()).filePath(png)});
        ASSERT_TRUE(zbar.waitForFinished(60000));
        // With --raw the tool prints just the decoded text, one code to a line. Skipping empty
        // parts drops the piece after the last line break.
        codigos << QString::fromLatin1(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    ASSERT_EQ(codigos.size(), 3);
    const QStringList valores = {"0000015000", "0000009990", "0000004550"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(codigos.at(i).size(), 44);
        EXPECT_TRUE(boleto::codigoBarrasValido(codigos.at(i))) << codigos.at(i).toStdString();
        // Bank 237 followed by currency digit 9, the start of a bank-slip barcode.
        EXPECT_TRUE(codigos.at(i).startsWith("2379"));
        // Ten digits from position 10 hold the value in cents: 150.00 is read as 0000015000.
        EXPECT_EQ(codigos.at(i).mid(9, 10), valores.at(i));
    }
}

// Printing stores the full numbers before the preview opens, and previews the chosen layout.
TEST_F(BoletosTest, ImprimirGravaONumeroCompletoAntesDaVisualizacao)
{
    doisboletos();
    TFrameBoletos f;
    abrir(f);
    f.bt_marcartodos->click();
    f.cb_layout->setCurrentText("Meia Folha");
    // Starts at -1 so that a preview that never opened is told apart from one that opened with no
    // number stored.
    qint64 gravados = -1;
    QString paginas;
    // Called while the preview is being shown, before click() returns, so the count is taken at
    // that very moment. Messages of other kinds are passed over.
    mensagens.onShow = [&](const ui::Message &m) {
        if (m.kind != ui::Message::PrintPreview)
            return;
        gravados = contar("select count(*) from CONTASREC_BOLETOS where NOSSONUMCOMPLETO is not null");
        paginas = QString::number(pdf::paginas(m.value));
    };
    f.bt_imprimir->click();
    EXPECT_EQ(gravados, 2);
    EXPECT_EQ(paginas, "1"); // two half-page slips on one page
}

// The remittance of the two reference titles equals the file laid out by hand from the
// FEBRABAN layout; the slips move to "Remessa" and the counters rise; a second file of the
// day is numbered 02.
TEST_F(BoletosTest, RemessaCnab240IgualAReferencia)
{
    doisboletos();
    TFrameBoletos f;
    abrir(f);
    f.bt_marcartodos->click();
    f.ac_remessa->trigger();
    // Day and month, then the number of the file within the day. On 16 March the first file is
    // cb160301.rem. The account's counter stands at 4 but is dated yesterday, so it starts again
    // at 1.
    const QString nome = "cb" + hoje.toString("ddMM") + "01.rem";
    const QString arquivo = QDir(remessas.path()).filePath(nome);
    ASSERT_EQ(mensagens.shown.size(), 1) << mensagens.texts().join("|").toStdString();
    EXPECT_EQ(mensagens.last().title, "Sucesso");
    EXPECT_EQ(mensagens.last().text, "Arquivo de remessa gerado com sucesso.\r" + QDir::toNativeSeparators(arquivo));
    QFile gerado(arquivo);
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly));
    const QString texto = QString::fromLatin1(gerado.readAll());
    // The environment variable must point to the root of the source tree. Without it the reference
    // is not found and the assertion stops the test.
    QFile ref(qEnvironmentVariable("BREVANT_TEST_SOURCE_DIR") + "/tests/finance/dados/remessa-237-240.rem");
    ASSERT_TRUE(ref.open(QIODevice::ReadOnly));
    QString esperado = QString::fromLatin1(ref.readAll());
    // Each placeholder is as long as what replaces it, 8 characters for the date and 6 for the
    // time, so the columns of the reference do not move.
    esperado.replace("DDMMAAAA", hoje.toString("ddMMyyyy"));
    // The six characters after the date in the file header. They are taken from the generated
    // file, so the time itself is not compared.
    esperado.replace("HHMMSS", texto.mid(151, 6)); // the time of writing
    const QStringList l1 = texto.split("\r\n"), l2 = esperado.split("\r\n");
    // Both counts include the empty piece after the last line break, so a missing final CRLF is
    // noticed too. Equal sizes also keep at(i) in range.
    ASSERT_EQ(l1.size(), l2.size());
    for (int i = 0; i < l1.size(); ++i)
        EXPECT_EQ(l1.at(i), l2.at(i)) << "linha " << i + 1;
    EXPECT_EQ(situacao(501), "Remessa");
    EXPECT_EQ(situacao(502), "Remessa");
    // The running number goes on from 6 to 7, while the day's number falls from 4 to 1 because its
    // date was yesterday's.
    EXPECT_EQ(valor("select NUMREMESSAGERAL from CONTAS where IDCONTA = 5").toInt(), 7);
    EXPECT_EQ(valor("select NUMREMESSA from CONTAS where IDCONTA = 5").toInt(), 1);
    EXPECT_EQ(valor("select NUMREMESSADATA from CONTAS where IDCONTA = 5").toDate(), hoje);
    EXPECT_TRUE(ids(f).isEmpty()); // the list ("Novo") searched again

    // sent again from "Em Aberto": the day's second file
    f.status->button(1)->click();
    f.marcar(0);
    f.ac_remessa->trigger();
    EXPECT_TRUE(QFile::exists(QDir(remessas.path()).filePath("cb" + hoje.toString("ddMM") + "02.rem")))
        << mensagens.texts().join("|").toStdString();
    // On the same day both counters rise by one: 7 to 8 and 1 to 2.
    EXPECT_EQ(valor("select NUMREMESSAGERAL from CONTAS where IDCONTA = 5").toInt(), 8);
    EXPECT_EQ(valor("select NUMREMESSA from CONTAS where IDCONTA = 5").toInt(), 2);
}

// A file that cannot be written, or a slip already settled, changes neither states nor counters.
TEST_F(BoletosTest, RemessaQueFalhaNaoMudaNada)
{
    doisboletos();
    // Already settled, so it is not in the list of new slips that is ticked first. It is picked
    // from the settled list for the second refusal.
    boleto({503, "0012", "JOAO", 10, hoje, "3", 125, "Liquidado"});
    // A folder that does not exist makes opening the file fail, and the message must name the
    // path.
    exec("update CONTAS set DIRREMESSA = :dir where IDCONTA = 5", {{"dir", remessas.path() + "/naoexiste"}});
    DM->Transaction->commitRetaining();
    TFrameBoletos f;
    abrir(f);
    f.bt_marcartodos->click();
    f.ac_remessa->trigger();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
    EXPECT_TRUE(mensagens.last().text.contains("naoexiste")) << mensagens.last().text.toStdString();
    // a settled slip is never sent
    f.status->button(2)->click();
    f.marcar(0);
    f.ac_remessa->trigger();
    // The refusal names the slip by its id, so the user can find it.
    EXPECT_TRUE(mensagens.last().text.contains("Cód: 503")) << mensagens.last().text.toStdString();
    DM->Transaction->rollbackRetaining(); // nothing pending either
    EXPECT_EQ(situacao(501), "Novo");
    EXPECT_EQ(situacao(502), "Novo");
    EXPECT_EQ(situacao(503), "Liquidado");
    EXPECT_EQ(valor("select NUMREMESSAGERAL from CONTAS where IDCONTA = 5").toInt(), 6);
    EXPECT_EQ(valor("select NUMREMESSA from CONTAS where IDCONTA = 5").toInt(), 4);
    EXPECT_EQ(valor("select NUMREMESSADATA from CONTAS where IDCONTA = 5").toDate(), hoje.addDays(-1));
    // No file may be left behind by either attempt.
    EXPECT_TRUE(QDir(remessas.path()).entryList({"*.rem"}).isEmpty());
}

// CNAB 400 of the account's bank; an account without a layout is refused and nothing changes.
TEST_F(BoletosTest, RemessaCnab400EContaSemLeiaute)
{
    doisboletos();
    TFrameBoletos f;
    abrir(f);
    // Changed after the screen was opened, so the layout has to be read from the account at the
    // moment of sending and not kept from the time the list was filled.
    exec("update CONTAS set CNAB = '' where IDCONTA = 5");
    DM->Transaction->commitRetaining();
    f.bt_marcartodos->click();
    f.ac_remessa->trigger();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, "Layout CNAB \"\" da conta inválido: informe 240 ou 400.");
    EXPECT_EQ(situacao(501), "Novo");
    EXPECT_EQ(valor("select NUMREMESSAGERAL from CONTAS where IDCONTA = 5").toInt(), 6);

    exec("update CONTAS set CNAB = '400' where IDCONTA = 5");
    DM->Transaction->commitRetaining();
    // The slips are still ticked after the refusal, so the action is simply started again.
    f.ac_remessa->trigger();
    QFile gerado(QDir(remessas.path()).filePath("cb" + hoje.toString("ddMM") + "01.rem"));
    ASSERT_TRUE(gerado.open(QIODevice::ReadOnly)) << mensagens.texts().join("|").toStdString();
    QStringList linhas = QString::fromLatin1(gerado.readAll()).split("\r\n");
    // The file ends in CRLF, and splitting leaves an empty last piece that is not a record.
    linhas.removeLast();
    ASSERT_EQ(linhas.size(), 4); // header, two titles, trailer
    for (const QString &l : linhas)
        EXPECT_EQ(l.size(), 400);
    EXPECT_TRUE(linhas.first().startsWith("01REMESSA01COBRANCA"));
    // Offsets count from zero: these are positions 95 to 100 of the header, the date with a
    // two-digit year.
    EXPECT_EQ(linhas.first().mid(94, 6), hoje.toString("ddMMyy"));
    // 7 and not 8: the refused attempt above did not use up a number.
    EXPECT_EQ(linhas.first().mid(110, 7), "0000007"); // the running number
    EXPECT_EQ(situacao(502), "Remessa");
}

// An account that never kept the date of its counter, with the day's file 01 already in the
// folder: the file goes out as 02, the next as 03, and the counter says so.
TEST_F(BoletosTest, RemessaTomaOProximoNumeroLivreDoDia)
{
    doisboletos();
    // With no date and a counter of 0 the next number would be 01, but that file exists. The free
    // number has to come from looking at the folder, not from the counter alone.
    exec("update CONTAS set NUMREMESSADATA = null, NUMREMESSA = 0 where IDCONTA = 5");
    DM->Transaction->commitRetaining();
    const QString dia = "cb" + hoje.toString("ddMM");
    QFile antigo(QDir(remessas.path()).filePath(dia + "01.rem"));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("arquivo de outro programa\r\n");
    antigo.close();
    // The first round passes over the file already there; the second goes on from the counter
    // stored by the first. Slip 501 is sent in both, since a slip already sent may be sent again.
    for (int n : {2, 3}) {
        const boletos::ResultadoRemessa r =
            boletos::gerarremessa(DM->Transaction, 5, {501}, 1, QDateTime::currentDateTime());
        EXPECT_EQ(QFileInfo(r.arquivo).fileName(), dia + QString("%1.rem").arg(n, 2, 10, QChar('0')));
        EXPECT_EQ(r.numremessa, n);
        EXPECT_EQ(valor("select NUMREMESSA from CONTAS where IDCONTA = 5").toInt(), n);
    }
    antigo.open(QIODevice::ReadOnly);
    EXPECT_EQ(antigo.readAll(), "arquivo de outro programa\r\n"); // never written over
}

// Every bank and layout: the slips go out in the bank's remittance, and a return laid out as that
// bank writes it settles the paid slip once, with the bank's fee; the title only entered in the
// bank is not settled; the same file again settles nothing.
TEST_F(BoletosTest, RetornoDeCadaBancoBaixaOPagoUmaVezComATarifa)
{
    // The settings of one bank account, as text, in the order in which the rows below give them.
    // They are written over account 5 for each round.
    struct Banco {
        const char *nome, *banco, *cnab, *agencia, *agenciadig, *numero, *numerodig, *codcedente, *carteira,
            *convenio, *modalidade;
    };
    // The number in brackets for bank 001 is the length of the agreement number (CONVENIO): 7, 6
    // or 4 digits.
    const Banco bancos[] = {
        {"Bradesco 240", "237", "240", "1234", "5", "0012345", "6", "4567890", "09", "", ""},
        {"Itaú 240", "341", "240", "1234", "5", "12345", "1", "4567890", "109", "", ""},
        {"Santander 240", "033", "240", "1234", "5", "0012345", "6", "4567890", "101", "123400004567890", ""},
        {"Banrisul 240", "041", "240", "1234", "5", "0012345", "6", "4567890", "1", "", ""},
        {"Caixa 240", "104", "240", "1234", "5", "0012345", "6", "123456", "RG", "", ""},
        {"Banco do Brasil 240", "001", "240", "1234", "5", "0012345", "6", "4567890", "17", "1234567", "019"},
        {"Sicoob 240", "756", "240", "3069", "5", "0012345", "6", "4567890", "1", "", "01"},
        {"Sicredi 240", "748", "240", "0100", "05", "0012345", "6", "12345", "A", "", ""},
        {"Bradesco 400", "237", "400", "1234", "5", "0012345", "6", "4567890", "09", "", ""},
        {"Itaú 400", "341", "400", "1234", "5", "12345", "1", "4567890", "109", "", ""},
        {"Santander 400", "033", "400", "1234", "5", "0012345", "6", "4567890", "101", "123400004567890", ""},
        {"Banco do Brasil 400 (7)", "001", "400", "1234", "5", "0012345", "6", "4567890", "17", "1234567", "019"},
        {"Banco do Brasil 400 (6)", "001", "400", "1234", "5", "0012345", "6", "4567890", "17", "123456", "019"},
        {"Banco do Brasil 400 (4)", "001", "400", "1234", "5", "0012345", "6", "4567890", "17", "1234", "019"},
        {"Caixa 400", "104", "400", "1234", "5", "0012345", "6", "123456", "RG", "", ""},
        {"Sicoob 400", "756", "400", "3069", "5", "0012345", "6", "4567890", "1", "", "01"},
        {"Sicredi 400", "748", "400", "0100", "05", "0012345", "6", "12345", "A", "", ""},
        {"Banrisul 400", "041", "400", "1234", "5", "0012345", "6", "4567890", "1", "", ""},
    };
    exec("update CONTAS set TARIFABANCARIA = 0 where IDCONTA = 5");   // the file's fees count
    // The ids run on through all rounds and serve as slip numbers too, because the rounds share
    // one database and a repeated key could match a slip of an earlier bank.
    qint64 id = 600;
    for (const Banco &x : bancos) {
        SCOPED_TRACE(x.nome);
        exec("update CONTAS set NUMEROBANCO = :b, CNAB = :cnab, AGENCIA = :ag, AGENCIADIG = :agd, NUMERO = :n, "
             "NUMERODIG = :nd, CODCEDENTE = :cod, CARTEIRA = :cart, CONVENIO = :conv, MODALIDADE = :mod "
             "where IDCONTA = 5",
             {{"b", x.banco}, {"cnab", x.cnab}, {"ag", x.agencia}, {"agd", x.agenciadig}, {"n", x.numero},
              {"nd", x.numerodig}, {"cod", x.codcedente}, {"cart", x.carteira}, {"conv", x.convenio},
              {"mod", x.modalidade}});
        // Evaluated from left to right: the first bank gets 601 for the paid slip and 602 for the
        // other, the last of the 18 gets 635 and 636.
        const qint64 pago = ++id, entrada = ++id;
        boleto({pago, "0012", "JOAO DA SILVA", 150.0, QDate(2025, 4, 10), "000123/01", pago});
        boleto({entrada, "1012", "EMPRESA CLIENTE SA", 99.90, QDate(2025, 5, 10), "000123/02", entrada});
        // Sending stores the full number of each slip for the bank just set. That number is the
        // key by which the return is matched further down.
        const boletos::ResultadoRemessa rem =
            boletos::gerarremessa(DM->Transaction, 5, {pago, entrada}, 1, QDateTime::currentDateTime());
        ASSERT_TRUE(QFile::exists(rem.arquivo));
        EXPECT_EQ(situacao(pago), "Remessa");

        // The bank's return: the first paid with a fee of 3,75, the second only entered.
        const boletos::Conta conta = boletos::lerconta(DM->Transaction, 5);
        // Loaded again with the same account settings, so the return is written from the same
        // calculated numbers as the remittance.
        const QList<boleto::Titulo> ts = boletos::carregaboletos(DM->Transaction, conta, {pago, entrada}, 1);
        QList<retornos::Pago> p;
        for (int i = 0; i < ts.size(); ++i) {
            retornos::Pago r;
            r.calculo = boleto::calcular(ts.at(i));
            r.valor = ts.at(i).valor;
            // The first title is paid in full, the second not at all. Their fees differ, so a fee
            // taken from the wrong title shows up as 1.00 instead of 3.75.
            r.pago = i == 0 ? ts.at(i).valor : 0;
            r.tarifa = i == 0 ? 3.75 : 1.00;
            r.documento = ts.at(i).numeroDocumento;
            r.seuNumero = ts.at(i).seuNumero;
            p << r;
        }
        // The 400 layout needs the agreement number as well, which is why it is passed on there.
        const QByteArray arquivo = QString(x.cnab) == "240"
                                       ? retornos::retorno240(x.banco, "12345678000195", p)
                                       : retornos::retorno400(x.banco, "12345678000195", x.convenio, p);
        const boleto::Retorno ret = boleto::lerRetorno(arquivo, conta.cedente);
        QList<boletos::TituloConferido> lidos;
        // Only titles with money received are put forward for settling. The second title, merely
        // entered, has received nothing and stops here.
        for (const boleto::TituloRetorno &t : ret.titulos)
            if (t.valorRecebido > 0)
                lidos << boletos::TituloConferido{t.chave, t.valorDespesaCobranca};
        boletos::Conferencia c = boletos::conferirretorno(DM->Transaction, 5, lidos);
        ASSERT_EQ(c.boletos.size(), 1);
        EXPECT_EQ(c.boletos.first().idcontarec, pago);
        EXPECT_DOUBLE_EQ(c.boletos.first().taxa, 3.75);
        const QString tarifas = "select count(*) from CONTASPAG where NOMECONTA = 'Tarifa de Boleto' and VALOR = 3.75";
        // Earlier rounds have left tariff entries of the same name and value: in the third round
        // there are already two. The test therefore compares the count before and after.
        const qint64 antes = contar(tarifas);
        // Returns the number of receivables settled. The fee is handed over as a total for the
        // whole return, here that of the one paid slip.
        EXPECT_EQ(boletos::faturarretorno(DM->Transaction, 5, {pago}, hoje, c.boletos.first().taxa, 1), 1);
        EXPECT_EQ(situacaorec(pago), "Recebida");
        EXPECT_EQ(situacao(pago), "Liquidado");
        EXPECT_EQ(situacaorec(entrada), "a Receber");
        EXPECT_EQ(contar(tarifas) - antes, 1);
        EXPECT_EQ(contar(QString("select count(*) from ICONTAS where IDCONTAREC = %1").arg(pago)), 1);
        // Read again: nothing is open under that key any more.
        EXPECT_TRUE(boletos::conferirretorno(DM->Transaction, 5, lidos).boletos.isEmpty());
    }
}

// The return of that remittance with two paid titles settles them with the bank's fee; read
// again it settles nothing twice.
TEST_F(BoletosTest, RetornoBaixaOsPagosUmaVezComATarifa)
{
    doisboletos();
    TFrameBoletos f;
    abrir(f);
    // Sending comes first, because it stores the full numbers that the return file carries as
    // keys.
    f.bt_marcartodos->click();
    f.ac_remessa->trigger();
    const QString arquivo = retorno240("retorno.ret");
    mensagens.shown.clear();
    // "Confirmar Faturamento" pressed again while its question is open does nothing
    bool desabilitado = false, clicou = false;
    // Runs while a message is being shown. Setting clicou before the second click keeps the
    // handler from calling itself again if that click were to raise the same question.
    mensagens.onShow = [&](const ui::Message &m) {
        if (clicou || !m.text.startsWith("Confirma faturamento?"))
            return;
        clicou = true;
        auto *b = QApplication::activeModalWidget()->findChild<QPushButton *>("bt_confirmar");
        desabilitado = !b->isEnabled();
        // One more Yes is held ready for the second click. If the click got through, its question
        // would be answered and the entries booked twice, which the counts below would reveal. A
        // disabled button ignores click().
        mensagens.answer(QMessageBox::Yes);
        b->click();
    };

    const Tela t = lerretorno(f, arquivo, true);
    // Removed before the file is read a second time, so the handler takes part in the first
    // confirmation only.
    mensagens.onShow = nullptr;
    EXPECT_TRUE(clicou);
    EXPECT_TRUE(desabilitado);
    EXPECT_EQ(t.transacoes, "Transações presentes no retorno (3)");
    EXPECT_EQ(t.boletos, "Boletos presentes no retorno (2)");
    EXPECT_EQ(t.linhas1, 3);
    EXPECT_EQ(t.linhas2, 2);
    EXPECT_TRUE(t.chave3.isEmpty()); // the entry confirmation pays nothing
    EXPECT_EQ(t.taxas, "5,00");      // TARIFABANCARIA 2,50 x 2
    EXPECT_EQ(t.total, "R$ 249,90");
    EXPECT_EQ(t.conta, "BRADESCO COBRANCA");
    // An assertion, because the question is read as the last but one message and the success
    // notice as the last.
    ASSERT_GE(mensagens.shown.size(), 2) << mensagens.texts().join("|").toStdString();
    EXPECT_EQ(mensagens.shown.at(mensagens.shown.size() - 2).text,
              "Confirma faturamento?\r\rTotal dos Boletos: R$ 249,90\rTotal dos Taxas: R$ 5,00");
    EXPECT_EQ(mensagens.last().title, "Sucesso");
    EXPECT_EQ(mensagens.last().text, "Faturamento ocorrido com sucesso!");

    EXPECT_EQ(situacaorec(501), "Recebida");
    EXPECT_EQ(situacaorec(502), "Recebida");
    EXPECT_EQ(situacao(501), "Liquidado");
    // The history was empty before; each entry starts with a blank so that it can be appended to
    // earlier text.
    EXPECT_EQ(valor("select HISTORICO from CONTASREC_BOLETOS where IDCONTAREC = 502").toString(),
              " Liquidado em " + hoje.toString("dd/MM/yy"));
    EXPECT_DOUBLE_EQ(valor("select VALORPAG from CONTASREC where IDCONTAREC = 502").toDouble(), 99.90);
    EXPECT_EQ(contar("select count(*) from ICONTAS where IDCONTA = 5 and VALOR > 0 and "
                     "DESCRICAO = 'Recebimento Boleto - PEDIDO 000123' and IDVENDA = 77"),
              2);
    // The fees of the two slips are booked together as one paid bill of 5.00, not as two of 2.50.
    EXPECT_EQ(contar("select count(*) from CONTASPAG where NOMECONTA = 'Tarifa de Boleto' and SITUACAO = 'Paga' "
                     "and VALOR = 5 and VALORPAG = 5 and PARCELA = 'XX/XX' and GRUPO = 'TARIFAS BANCARIAS'"),
              1);
    // The cash row of that bill: negative since money leaves the account, tied to the bill by
    // IDCONTAPAG and filed under plan 40, which SetUp entered in CONFIG.
    EXPECT_EQ(contar("select count(*) from ICONTAS I join CONTASPAG P on P.IDCONTAPAG = I.IDCONTAPAG "
                     "where I.IDCONTA = 5 and I.VALOR = -5 and I.DESCRICAO = 'Tarifa de Boleto' and I.IDPLANOCONTA = 40"),
              1);
    DM->Transaction->rollbackRetaining(); // all of it was committed
    // Two receipts and one tariff row. The count must still be 3 after the second reading.
    EXPECT_EQ(contar("select count(*) from ICONTAS where IDCONTA = 5"), 3);

    // the same file again: nothing matches, and confirming books nothing
    mensagens.shown.clear();
    const Tela t2 = lerretorno(f, arquivo, true);
    EXPECT_EQ(t2.boletos, "Boletos presentes no retorno (0)");
    EXPECT_EQ(t2.taxas, "0,00");
    EXPECT_EQ(contar("select count(*) from ICONTAS where IDCONTA = 5"), 3);
    EXPECT_EQ(contar("select count(*) from CONTASPAG"), 1);
}

// Matching on the full number: a title repeated in the file settles its receivable once, a key
// shared by two open slips is reported and not matched, and without a tariff the file's fees count.
TEST_F(BoletosTest, ConferenciaDoRetorno)
{
    doisboletos();
    boleto({503, "0012", "JOAO", 10, hoje, "3", 300});
    boleto({504, "0012", "JOAO", 10, hoje, "4", 301});
    // Plain keys for the direct call: slip 501 gets the key 501, while 503 and 504 are then given
    // one in common.
    exec("update CONTASREC_BOLETOS set NOSSONUMCOMPLETO = IDCONTAREC");
    exec("update CONTASREC_BOLETOS set NOSSONUMCOMPLETO = 'DUPLA' where IDCONTAREC in (503, 504)");
    // Key 501 comes twice, as when a file repeats a title, and 999 belongs to no slip.
    const boletos::Conferencia c =
        boletos::conferirretorno(DM->Transaction, 5, {{"501", 1.0}, {"501", 1.0}, {"DUPLA", 1.0}, {"502", 0.5}, {"999", 1}});
    ASSERT_EQ(c.boletos.size(), 2);
    EXPECT_EQ(c.boletos.at(0).idcontarec, 501);
    // The matches keep the order of the file. The unknown 999 is neither matched nor listed among
    // the ambiguous keys.
    EXPECT_EQ(c.boletos.at(1).idcontarec, 502);
    EXPECT_EQ(c.ambiguas, QStringList{"DUPLA"});

    // without a tariff the fees of the file: 1,00 + 1,00
    exec("update CONTAS set TARIFABANCARIA = 0 where IDCONTA = 5");
    // Empties the made-up keys, so that saving the PDF below stores the real numbers, the ones
    // retorno240 writes.
    exec("update CONTASREC_BOLETOS set NOSSONUMCOMPLETO = null");
    DM->Transaction->commitRetaining();
    TFrameBoletos f;
    abrir(f);
    f.bt_marcartodos->click();
    f.ac_salvarpdf->trigger(); // stores the full numbers
    mensagens.shown.clear();
    const Tela t = lerretorno(f, retorno240("r2.ret", 1.0), false);
    EXPECT_EQ(t.boletos, "Boletos presentes no retorno (2)");
    // The file holds three fees of 1,00. The one of the entry confirmation is left out because its
    // title pays nothing.
    EXPECT_EQ(t.taxas, "2,00");
    EXPECT_EQ(situacaorec(501), "a Receber"); // not confirmed
}

// Settling and cancelling by hand apply to open slips only. A slip already settled is refused by
// both, and leaving the reason prompt cancels nothing.
TEST_F(BoletosTest, LiquidarECancelarSoEmAberto)
{
    doisboletos();
    boleto({503, "0012", "JOAO", 10, hoje, "3", 125});
    TFrameBoletos f;
    abrir(f);
    // Rows 0 and 1 are slips 501 and 502. The third is left open for the cancelling part.
    f.marcar(0);
    f.marcar(1);
    mensagens.answer(QMessageBox::Yes);
    // Fills in the payment date while the dialog is open. A date in the past shows that the
    // receivable and the cash rows take the date entered and not today's.
    DialogoModal d([](QDialog &dlg) {
        dlg.findChild<QDateEdit *>("dt_data")->setDate(QDate(2025, 4, 9));
        dlg.findChild<QPushButton *>("bt_ok")->click();
    });
    f.ac_liquidar->trigger();
    EXPECT_TRUE(d.abriu());
    EXPECT_EQ(d.titulo(), "Data de Faturamento");
    EXPECT_EQ(mensagens.shown.first().title, "Faturamento");
    EXPECT_TRUE(mensagens.shown.first().text.endsWith("Nº de boleto selecionados: 2\rCód: 501,502"))
        << mensagens.shown.first().text.toStdString();
    EXPECT_EQ(situacao(501), "Liquidado");
    EXPECT_EQ(situacaorec(502), "Recebida");
    EXPECT_EQ(valor("select DATAPAG from CONTASREC where IDCONTAREC = 501").toDate(), QDate(2025, 4, 9));
    // Settled by hand, the cash row carries just the name of the receivable, without the prefix
    // that a return file gives it.
    EXPECT_EQ(contar("select count(*) from ICONTAS where IDCONTA = 5 and DESCRICAO = 'PEDIDO 000123' and "
                     "DATA = '2025-04-09' and ASSOCIADA = 1"),
              2);
    // Exactly 150.00 + 99.90: settling by hand books no tariff, although the account has one.
    EXPECT_DOUBLE_EQ(valor("select sum(VALOR) from ICONTAS where IDCONTA = 5").toDouble(), 249.90);
    EXPECT_EQ(ids(f), QStringList{"503"});

    // a settled slip is neither settled again nor cancelled
    f.status->button(2)->click();
    f.bt_marcartodos->click();
    // Both actions must refuse the same two ticked slips with a single message that lists them.
    for (QAction *acao : {f.ac_liquidar, f.ac_cancelar}) {
        mensagens.shown.clear();
        acao->trigger();
        EXPECT_EQ(mensagens.shown.size(), 1);
        EXPECT_TRUE(mensagens.last().text.contains("Cód: 501, 502")) << mensagens.last().text.toStdString();
    }
    EXPECT_EQ(contar("select count(*) from ICONTAS where IDCONTA = 5"), 2);
    EXPECT_EQ(situacao(501), "Liquidado");

    // cancelling: the reason dialog left with its cancel button changes nothing
    f.status->button(0)->click();
    f.marcar(0);
    mensagens.shown.clear();
    mensagens.answer(QMessageBox::Yes);
    // The second argument makes the recorder leave the prompt by its cancel button.
    mensagens.answerText("", false);
    f.ac_cancelar->trigger();
    // The question whether to cancel, then the prompt for the reason.
    EXPECT_EQ(mensagens.shown.size(), 2);
    EXPECT_EQ(mensagens.last().text, "Digite o motivo do cancelamento:");
    EXPECT_EQ(situacao(503), "Novo");
    mensagens.answer(QMessageBox::Yes);
    mensagens.answerText("CLIENTE DESISTIU");
    f.ac_cancelar->trigger(); // still ticked
    EXPECT_EQ(situacao(503), "Cancelado");
    EXPECT_EQ(situacaorec(503), "Cancelada");
    EXPECT_TRUE(valor("select HISTORICO from CONTASREC_BOLETOS where IDCONTAREC = 503")
                    .toString()
                    .startsWith(" Cancelado em " + hoje.toString("dd/MM/yy")));
    EXPECT_TRUE(valor("select HISTORICO from CONTASREC_BOLETOS where IDCONTAREC = 503").toString().endsWith("  CLIENTE DESISTIU"));
}

// One e-mail goes to one customer. Slips of different customers are refused before anything is
// stored; otherwise the recipient comes from the ticked slips.
TEST_F(BoletosTest, EmailUmClientePorVez)
{
    doisboletos();
    boleto({503, "0012", "JOAO DA SILVA", 10, QDate(2025, 6, 10), "3", 125});
    TFrameBoletos f;
    abrir(f);
    f.bt_marcartodos->click();
    f.ac_email->trigger();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_TRUE(mensagens.last().text.startsWith("Os boletos marcados são de clientes diferentes."));
    EXPECT_EQ(contar("select count(*) from CONTASREC_BOLETOS where NOSSONUMCOMPLETO is not null"), 0);

    // the two slips of one customer, while the current row is the other customer's
    f.bt_marcartodos->click();
    // Everything was ticked, so the click before has cleared the list. Rows 0 and 2 are slips 501
    // and 503, both of customer 0012.
    f.marcar(0);
    f.marcar(2);
    // Puts the current row on slip 502 of the other customer. Taking the address from the current
    // row instead of the ticked ones would then leave the recipient wrong.
    DM->ContasRecBoletosQuery->setRecNo(1);
    QString para, copia, destinatario, assunto;
    DialogoModal d([&](QDialog &dlg) {
        auto &e = static_cast<TEnvioEmailForm &>(dlg);
        para = e.sEdit2->text();
        copia = e.sListBox1->count() ? e.sListBox1->item(0)->text() : QString();
        destinatario = e.sEdit4->text();
        assunto = e.sEdit1->text();
    });
    f.ac_email->trigger();
    ASSERT_TRUE(d.abriu()) << mensagens.texts().join("|").toStdString();
    EXPECT_EQ(para, "joao@exemplo.com.br");
    EXPECT_EQ(copia, "financeiro@exemplo.com.br");
    // Spelt as on the receivable, in capitals and without the accent, not as the customer's RAZAO.
    EXPECT_EQ(destinatario, "JOAO DA SILVA");
    EXPECT_EQ(assunto, "Boleto Bancário");
    EXPECT_TRUE(QFile::exists(boleto::arquivoPdf()));
}

} // namespace

// A main of its own, because widgets may be created only once a QApplication exists, and the
// fixture already holds a form.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    // Called before the first test runs, since the tests open modal dialogs. The result of the run
    // becomes the exit code.
    vigiarModais();
    return RUN_ALL_TESTS();
}
