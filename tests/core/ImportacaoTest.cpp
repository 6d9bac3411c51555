// Spreadsheet import, its settings, the table maintenance and the change-log viewer, on
// real database files and real spreadsheet files (.xlsx written here, a small .xls kept
// with the tests).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <xlsxwriter.h>
#include <zip.h>

#include "Hoje.h"
#include "AmbienteLogin.h"
#include "Auditoria.h"
#include "DialogoModal.h"
#include "ManutTabelas.h"
#include "MessageRecorder.h"
#include "Planilha.h"
#include "Principal.h"
#include "TabelasImp.h"
#include "TabelasImpConfig.h"
#include "Widgets.h"

using namespace ambiente;

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A cell of a sheet to write: text, a number, or a date (dd/mm/yyyy format).
struct Cel {
    QVariant v;
    Cel(const char *t) : v(QString::fromUtf8(t)) {}
    Cel(const QString &t) : v(t) {}
    Cel(double n) : v(n) {}
    Cel(int n) : v(double(n)) {}
    Cel(const QDate &d) : v(d) {}
};
using Linhas = QList<QList<Cel>>;

struct Aba {
    QString nome;
    Linhas linhas;
    int linha0 = 0, coluna0 = 0;
};

// Writes an .xlsx file; the sheet "ativa" is the one active when saved.
void gravarxlsx(const QString &arquivo, const QList<Aba> &abas, int ativa = 0)
{
    lxw_workbook *wb = workbook_new(arquivo.toUtf8().constData());
    lxw_format *data = workbook_add_format(wb);
    format_set_num_format(data, "dd/mm/yyyy");
    for (int a = 0; a < abas.size(); ++a) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, abas[a].nome.toUtf8().constData());
        for (int r = 0; r < abas[a].linhas.size(); ++r)
            for (int c = 0; c < abas[a].linhas[r].size(); ++c) {
                const QVariant &v = abas[a].linhas[r][c].v;
                const lxw_row_t lin = lxw_row_t(abas[a].linha0 + r);
                const lxw_col_t col = lxw_col_t(abas[a].coluna0 + c);
                if (v.metaType().id() == QMetaType::Double) {
                    worksheet_write_number(ws, lin, col, v.toDouble(), nullptr);
                } else if (v.metaType().id() == QMetaType::QDate) {
                    const QDate d = v.toDate();
                    lxw_datetime dt = {d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, lin, col, &dt, data);
                } else if (!v.toString().isEmpty()) {
                    worksheet_write_string(ws, lin, col, v.toString().toUtf8().constData(), nullptr);
                }
            }
        if (a == ativa)
            worksheet_activate(ws);
    }
    ASSERT_EQ(workbook_close(wb), LXW_NO_ERROR);
}

QString dados(const char *arquivo)
{
    return QDir(qEnvironmentVariable("BREVANT_TEST_SOURCE_DIR")).filePath(QStringLiteral("tests/core/dados/") + arquivo);
}

class Importacao : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;
    QTemporaryDir pasta;

    void SetUp() override
    {
        principal.definirempresa(1, "MINHA EMPRESA");
        principal.carregaracesso(ADMIN);
    }

    QString arquivo(const QString &nome) const { return QDir(pasta.path()).filePath(nome); }

    // The import settings row: setting -> column number.
    static void ajustes(const QVariantMap &colunas)
    {
        db::Query::exec(DM->Transaction, "delete from IMPORTACAO");
        QStringList nomes{"IDIMPORTACAO"}, params{"1"};
        for (auto it = colunas.begin(); it != colunas.end(); ++it) {
            nomes << it.key();
            params << ":" + it.key();
        }
        db::Query::exec(DM->Transaction,
                        QString("insert into IMPORTACAO (%1) values (%2)").arg(nomes.join(", "), params.join(", ")), colunas);
        DM->Transaction->commitRetaining();
    }

    static QVariant banco(const QString &sql, const QVariantMap &p = {})
    {
        return db::Query::scalar(DM->Transaction, sql, p);
    }

    static QStringList coluna(const QString &sql, const QVariantMap &p = {})
    {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(sql);
        for (auto it = p.begin(); it != p.end(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        QStringList l;
        for (q.first(); !q.eof(); q.next())
            l << q.value(q.fields().first().name).toString();
        return l;
    }

    // Loads the file through "Pré-Visualizar" into the form.
    void previsualizar(TTabelasImpForm &f, const QString &arq)
    {
        mensagens.answerText(arq);
        f.bt_previsualizar->click();
    }

    // "Importar", confirmed.
    void importar(TTabelasImpForm &f)
    {
        mensagens.answer(QMessageBox::Yes);
        f.bt_importar->click();
    }
};

} // namespace

// ---------------------------------------------------------------- reading

TEST(Planilha, ReadsTheActiveSheetsUsedAreaAsTheSpreadsheetShowsIt)
{
    QTemporaryDir pasta;
    const QString arq = QDir(pasta.path()).filePath("duas.xlsx");
    Aba primeira{"Outra", {{"nada"}}};
    Aba segunda{"Clientes",
                {{"Nome", "Valor", "Nascimento", "Código"},
                 {"José", 1500.5, QDate(1980, 5, 17), 41},
                 {"Ana", 0.1, QDate(2000, 2, 29), "0042"}},
                2, 1};
    gravarxlsx(arq, {primeira, segunda}, 1);
    const Planilha p = lerplanilha(arq);
    EXPECT_EQ(p.aba, "Clientes");
    EXPECT_EQ(p.linha0, 2);
    EXPECT_EQ(p.coluna0, 1);
    ASSERT_EQ(p.linhas(), 3);
    EXPECT_EQ(p.linha(0), QStringList({"Nome", "Valor", "Nascimento", "Código"}));
    EXPECT_EQ(p.linha(1), QStringList({"José", "1500,5", "17/05/1980", "41"}));
    EXPECT_EQ(p.linha(2), QStringList({"Ana", "0,1", "29/02/2000", "0042"}));

    const Planilha xls = lerplanilha(dados("clientes.xls"));
    EXPECT_EQ(xls.aba, "Clientes");
    ASSERT_EQ(xls.linhas(), 3);
    EXPECT_EQ(xls.linha(0), QStringList({"Nome", "Telefone", "Nascimento", "Limite"}));
    EXPECT_EQ(xls.linha(1), QStringList({"José Araújo", "(11) 9999-0000", "17/05/1980", "1500,5"}));
    EXPECT_EQ(xls.linha(2), QStringList({"Maria Souza", "3333-4444", "01/12/1975", "20"}));
}

TEST(Planilha, AFileThatIsNotASpreadsheetIsRefusedWithAClearMessage)
{
    QTemporaryDir pasta;
    const QString texto = QDir(pasta.path()).filePath("clientes.xlsx");
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("nome;fone\nJOSE;123\n");
    f.close();
    try {
        lerplanilha(texto);
        ADD_FAILURE() << "no error";
    } catch (const PlanilhaErro &e) {
        EXPECT_EQ(e.mensagem(), "O arquivo \"clientes.xlsx\" não é uma planilha do Excel (.xls ou .xlsx) que possa ser lida.");
    }
    // a zip package that is not a workbook
    const QString zip = QDir(pasta.path()).filePath("outro.xlsx");
    lxw_workbook *wb = workbook_new(zip.toUtf8().constData());
    workbook_add_worksheet(wb, nullptr);
    workbook_close(wb);
    QFile z(zip);
    ASSERT_TRUE(z.open(QIODevice::ReadWrite));
    QByteArray bytes = z.readAll();
    bytes.replace("xl/workbook.xml", "xl/workbook.xmX");
    z.seek(0);
    z.write(bytes);
    z.close();
    EXPECT_THROW(lerplanilha(zip), PlanilhaErro);
    EXPECT_THROW(lerplanilha(QDir(pasta.path()).filePath("falta.xlsx")), PlanilhaErro);
}

// A package written part by part, as another program could write it: the workbook, its
// relations and one sheet with the XML given. With "declarado" the package declares the
// sheet's expanded size as that many bytes, whatever it really holds.
void gravarpacote(const QString &arquivo, const QByteArray &folha, quint32 declarado = 0)
{
    zip_t *z = zip_open(arquivo.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(z, nullptr);
    const QList<QPair<const char *, QByteArray>> partes = {
        {"xl/workbook.xml", "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                            "<sheets><sheet name=\"Plan1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
                                       "</Relationships>"},
        {"xl/worksheets/sheet1.xml", "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                     "<sheetData>" + folha + "</sheetData></worksheet>"},
    };
    QList<QByteArray> guardados; // libzip reads the buffers when the package is closed
    for (const auto &[nome, conteudo] : partes) {
        guardados << conteudo;
        zip_source_t *src = zip_source_buffer(z, guardados.last().constData(), zip_uint64_t(guardados.last().size()), 0);
        ASSERT_GE(zip_file_add(z, nome, src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
    if (declarado == 0)
        return;
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    // the uncompressed size in the sheet's local header (offset 22) and central entry (offset 24)
    for (const auto &[assinatura, deslocamento] : {std::pair{QByteArray("PK\x03\x04"), 22}, {QByteArray("PK\x01\x02"), 24}}) {
        for (qsizetype i = b.indexOf(assinatura); i >= 0; i = b.indexOf(assinatura, i + 4)) {
            const qsizetype nome = i + (deslocamento == 22 ? 30 : 46);
            if (b.mid(nome, 24) != "xl/worksheets/sheet1.xml")
                continue;
            for (int k = 0; k < 4; ++k)
                b[i + deslocamento + k] = char((declarado >> (8 * k)) & 0xFF);
        }
    }
    f.seek(0);
    f.write(b);
}

QByteArray texto(const char *ref, const char *t)
{
    return QByteArray("<c r=\"") + ref + "\" t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
}

TEST(Planilha, TheAreaEndsAtTheLastValueAndImpossibleSheetsAreRefused)
{
    QTemporaryDir pasta;
    const QByteArray dados = "<row r=\"1\">" + texto("A1", "Nome") + texto("B1", "Cidade") + "</row><row r=\"2\">"
                             + texto("A2", "JOSE") + texto("B2", "SANTOS") + "</row>";
    const struct Caso {
        const char *nome;
        QByteArray folha;
        quint32 declarado;
        int linhas, colunas;
        QString erro; // what the message holds; empty: read
    } casos[] = {
        // formatted empty cells far down and at the sheet's very last cell widen nothing
        {"formatada.xlsx",
         dados + "<row r=\"200000\"><c r=\"GR200000\" s=\"1\"/></row><row r=\"1048576\"><c r=\"XFD1048576\" s=\"1\"/></row>",
         0, 2, 2, ""},
        // a formatted empty cell before the values starts the used area
        {"inicio.xlsx", "<row r=\"1\"><c r=\"A1\" s=\"1\"/></row><row r=\"2\">" + texto("B2", "X") + "</row>", 0, 2, 2,
         ""},
        {"letras.xlsx", dados + "<row r=\"3\">" + texto("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA3", "Y") + "</row>", 0, 0, 0,
         "A célula \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA3\" está fora dos limites de uma planilha"},
        {"coluna.xlsx", dados + "<row r=\"3\">" + texto("XFE3", "Y") + "</row>", 0, 0, 0,
         "A célula \"XFE3\" está fora dos limites de uma planilha (1.048.576 linhas e 16.384 colunas, até XFD1048576)."},
        {"linha.xlsx", dados + "<row r=\"1048577\">" + texto("A1048577", "Y") + "</row>", 0, 0, 0,
         "A linha 1.048.577 está fora dos limites de uma planilha (1.048.576 linhas)"},
        // declares 3 GiB for a sheet of a few bytes: read as a stream, to its real end
        {"declarada.xlsx", dados, 3u << 30, 2, 2, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arq = QDir(pasta.path()).filePath(c.nome);
        gravarpacote(arq, c.folha, c.declarado);
        if (c.declarado) {
            zip_t *z = zip_open(arq.toUtf8().constData(), ZIP_RDONLY, nullptr);
            ASSERT_NE(z, nullptr);
            zip_stat_t st;
            ASSERT_EQ(zip_stat(z, "xl/worksheets/sheet1.xml", 0, &st), 0);
            EXPECT_EQ(st.size, c.declarado);
            zip_discard(z);
        }
        try {
            const Planilha p = lerplanilha(arq);
            EXPECT_TRUE(c.erro.isEmpty());
            EXPECT_EQ(p.linhas(), c.linhas);
            EXPECT_EQ(p.colunas(), c.colunas);
        } catch (const PlanilhaErro &e) {
            EXPECT_TRUE(!c.erro.isEmpty() && e.mensagem().contains(c.erro)) << e.mensagem().toStdString();
        }
    }
    const Planilha p = lerplanilha(QDir(pasta.path()).filePath("formatada.xlsx"));
    EXPECT_EQ(p.linha(1), QStringList({"JOSE", "SANTOS"}));
    const Planilha inicio = lerplanilha(QDir(pasta.path()).filePath("inicio.xlsx"));
    EXPECT_EQ(inicio.linha(0), QStringList({"", ""}));
    EXPECT_EQ(inicio.linha(1), QStringList({"", "X"}));
}

// ---------------------------------------------------------------- customers and suppliers

TEST_F(Importacao, TenRecordsUnderATitleRowAreCountedAndImported)
{
    ajustes({{"CLI_RAZAO", 1}, {"CLI_FONE1", 2}});
    Linhas linhas{{"Nome", "Telefone"}};
    for (int i = 1; i <= 10; ++i)
        linhas << QList<Cel>{QString("CLIENTE %1").arg(i), QString("1199990000%1").arg(i % 10)};
    gravarxlsx(arquivo("dez.xlsx"), {{"Plan1", linhas}});

    TTabelasImpForm f;
    f.show();
    previsualizar(f, arquivo("dez.xlsx"));
    EXPECT_EQ(f.lb_qtde->text(), "Qtde de Registros: 10");
    EXPECT_EQ(f.grid->model()->headerData(0, Qt::Horizontal).toString(), "Nome");
    // the columns the settings of the chosen destination read are marked
    EXPECT_EQ(f.grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
    EXPECT_EQ(f.grid->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xDC, 0xC0));
    importar(f);
    EXPECT_EQ(mensagens.shown.at(1).text,
              "Confirma importação da tabela selecionada?\n\nClientes\n\nEmpresa: MINHA EMPRESA");
    EXPECT_EQ(mensagens.last().title, "OK");
    EXPECT_EQ(mensagens.last().text, "Importação ocorrida com sucesso!\n\n10 registro(s) importado(s).");
    EXPECT_EQ(banco("select count(*) from CLIENTES where EMPRESA = 1").toInt(), 10);
    // the engine plans by the grown table: its indexes measured again
    EXPECT_FLOAT_EQ(float(banco("select RDB$STATISTICS from RDB$INDICES where RDB$INDEX_NAME = 'PK_CLIENTES'").toDouble()),
                    1.0f / 10);
    // committed: another workstation sees them
    auto outra = amb.outraEstacao();
    EXPECT_EQ(db::Query::scalar(outra->defaultTransaction(), "select count(*) from CLIENTES").toInt(), 10);
}

TEST_F(Importacao, CustomersWithoutACodeAreNumberedAfterTheCompanysHighestAndFilledByTheRules)
{
    db::Query::exec(DM->Transaction, "insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA) values (1, '0041', 'A', 1)");
    db::Query::exec(DM->Transaction, "insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA) values (2, 'ABC', 'B', 1)");
    db::Query::exec(DM->Transaction, "insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA) values (3, '0900', 'C', 2)");
    db::Query::exec(DM->Transaction, "insert into CIDADES (ID, NOME, UF) values (3550308, 'SAO PAULO', 'SP')");
    db::Query::exec(DM->Transaction, "set generator GEN_CLIENTES_ID to 3");
    DM->Transaction->commitRetaining();
    ajustes({{"CLI_RAZAO", 1}, {"CLI_CNPJCPF", 2}, {"CLI_FONE1", 3}, {"CLI_CIDADE", 4}, {"CLI_DATANASC", 5}});
    gravarxlsx(arquivo("tres.xlsx"),
               {{"Plan1",
                 {{"Nome", "Documento", "Fone", "Cidade", "Nascimento"},
                  {"JOSE", "123.456.789-09", "(11) 99999-0000 ramal 12", "SAO PAULO", " 17/05/1980 "},
                  {"", "sem nome: pulada", "", "", ""},
                  {"EMPRESA X", "12345678000199", "", "CAMPINAS", ""},
                  {"OUTRO", "123456789012", "", "", ""}}}});
    TTabelasImpForm f;
    f.show();
    previsualizar(f, arquivo("tres.xlsx"));
    EXPECT_EQ(f.lb_qtde->text(), "Qtde de Registros: 4");
    const Hoje hoje;
    importar(f);
    EXPECT_EQ(mensagens.last().text, "Importação ocorrida com sucesso!\n\n3 registro(s) importado(s).\n"
                                     "1 linha(s) sem \"Nome / Razão:\" não foram importadas.");
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL("select * from CLIENTES where IDCLIENTE > 3 order by COD");
    q.open();
    const struct {
        const char *cod, *razao, *tipo, *fone;
        QVariant idcidade;
        QDate nasc;
    } esperados[] = {
        {"0042", "JOSE", "F", "(11) 99999-0000", 3550308, QDate(1980, 5, 17)},
        {"0043", "EMPRESA X", "J", "", QVariant(), QDate()},
        {"0044", "OUTRO", "", "", QVariant(), QDate()},
    };
    ASSERT_EQ(q.recordCount(), 3);
    for (const auto &e : esperados) {
        EXPECT_EQ(q.asString("COD"), e.cod);
        EXPECT_EQ(q.asString("RAZAO"), e.razao);
        EXPECT_EQ(q.asString("TIPO"), e.tipo) << e.cod;
        EXPECT_EQ(q.asString("FONE1"), e.fone) << e.cod;
        EXPECT_EQ(q.value("IDCIDADE"), e.idcidade) << e.cod;
        EXPECT_EQ(q.asDate("DATANASC"), e.nasc) << e.cod;
        EXPECT_EQ(q.asInteger("EMPRESA"), 1);
        EXPECT_EQ(q.asString("BLOQUEADO"), "Ativo");
        EXPECT_TRUE(hoje.contem(q.asDate("DATACAD")));
        q.next();
    }
    q.first();
    EXPECT_EQ(q.asString("CNPJCPF"), "123.456.789-09");
    EXPECT_EQ(q.asString("CIDADE"), "SAO PAULO");
}

TEST_F(Importacao, SuppliersTakeTheirOwnNumberingAndStatus)
{
    ajustes({{"FORNE_RAZAO", 1}, {"FORNE_COD", 2}});
    gravarxlsx(arquivo("forne.xlsx"), {{"Plan1", {{"Nome", "Cod"}, {"FORNECEDOR A", "F-1"}}}});
    TTabelasImpForm f;
    f.show();
    f.cb_tabela->setCurrentIndex(int(Destino::Fornecedores));
    previsualizar(f, arquivo("forne.xlsx"));
    importar(f);
    EXPECT_EQ(banco("select COD || '|' || STATUS || '|' || EMPRESA from FORNECEDORES").toString(), "F-1|Ativo|1");
}

// ---------------------------------------------------------------- products

TEST_F(Importacao, ProductsAreNumberedToTheConfiguredWidthWithTheirMargins)
{
    db::Query::exec(DM->Transaction, "update CONFIG set EST_QTDEDIGCODPROD = 6 where EMPRESA = 1");
    DM->Transaction->commitRetaining();
    ajustes({{"PROD_DESCRICAO", 1}, {"PROD_PRECOCUSTO", 2}, {"PROD_PRECOVENDA", 3}, {"PROD_PRECOVENDA2", 4}});
    gravarxlsx(arquivo("prod.xlsx"), {{"Plan1",
                                      {{"Descrição", "Custo", "Venda", "Venda 2"},
                                       {"CABO USB", 10, 15, ""},
                                       {"BRINDE", 0, 5, "1.234,56"}}}});
    TTabelasImpForm f;
    f.show();
    f.cb_tabela->setCurrentIndex(int(Destino::Produtos));
    previsualizar(f, arquivo("prod.xlsx"));
    importar(f);
    EXPECT_TRUE(mensagens.last().text.startsWith("Importação ocorrida com sucesso!")) << mensagens.last().text.toStdString();
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL("select * from PRODUTOS order by NPROD");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.asString("NPROD"), "000001");
    EXPECT_DOUBLE_EQ(q.asFloat("PLUCRO"), 50.0);
    EXPECT_TRUE(q.isNull("PLUCRO2"));
    EXPECT_EQ(q.asString("SITUACAO"), "Ativo");
    EXPECT_EQ(q.asString("CONTROLAESTOQUE"), "Sim");
    EXPECT_EQ(q.asString("CONTROLASERIAL"), "Não");
    EXPECT_EQ(q.asString("CLASSE"), "Mercadoria para Revenda");
    EXPECT_EQ(q.asString("PRODPROP"), "Não");
    q.next();
    EXPECT_EQ(q.asString("NPROD"), "000002");
    // no cost to divide by: no margin
    EXPECT_TRUE(q.isNull("PLUCRO"));
    EXPECT_DOUBLE_EQ(q.asFloat("PRECOVENDA2"), 1234.56);

    // past the width the code simply grows
    db::Query::exec(DM->Transaction, "delete from PRODUTOS");
    db::Query::exec(DM->Transaction, "update CONFIG set EST_QTDEDIGCODPROD = 3 where EMPRESA = 1");
    db::Query::exec(DM->Transaction, "insert into PRODUTOS (IDPRODUTO, NPROD, EMPRESA) values (100, '999', 1)");
    DM->Transaction->commitRetaining();
    importar(f);
    EXPECT_EQ(coluna("select NPROD from PRODUTOS order by char_length(NPROD), NPROD"), QStringList({"999", "1000", "1001"}));
}

// ---------------------------------------------------------------- receivables

TEST_F(Importacao, AReceivableImportedAsReceivedWithTheOptionTickedAddsItsAccountMovement)
{
    db::Query::exec(DM->Transaction, "insert into CONTAS (IDCONTA, NOME, EMPRESA) values (1, 'CAIXA', 1)");
    db::Query::exec(DM->Transaction, "insert into CONTAS (IDCONTA, NOME, EMPRESA) values (2, 'BANCO', 1)");
    db::Query::exec(DM->Transaction, "update CONFIG set CONTAPADRAOFAT = 2 where EMPRESA = 1");
    db::Query::exec(DM->Transaction, "insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA) values (1, '0007', 'MARIA', 1)");
    db::Query::exec(DM->Transaction, "insert into PLANODECONTA (IDPLANOCONTA, DESCRICAO, TIPO) values (5, 'VENDAS', 'Receitas')");
    DM->Transaction->commitRetaining();
    ajustes({{"REC_NOME", 1}, {"REC_NOMECLI", 2}, {"REC_VALOR", 3}, {"REC_VALORPAG", 4}, {"REC_DATAPAGTO", 5},
             {"REC_SITUACAO", 6}, {"REC_PLANOCONTA", 7}, {"REC_VENCTO", 8}});
    gravarxlsx(arquivo("rec.xlsx"),
               {{"Plan1",
                 {{"Histórico", "Cliente", "Valor", "Pago", "Pagamento", "Status", "Plano", "Vencimento"},
                  {"VENDA 1", "MARIA", 100, 110, "10/03/2026", "Recebida", "VENDAS", QDate(2026, 3, 1)},
                  {"VENDA 2", "MARIA", 50, 50, "11/03/2026", "recebida", "VENDAS", QDate(2026, 3, 1)},
                  {"VENDA 3", "NINGUEM", 70, "", "", "a Receber", "", QDate(2026, 4, 1)}}}});
    TTabelasImpForm f;
    f.show();
    EXPECT_FALSE(f.ck_baixado->isVisibleTo(&f));
    f.cb_tabela->setCurrentIndex(int(Destino::ContasReceber));
    EXPECT_TRUE(f.ck_baixado->isVisibleTo(&f));
    EXPECT_EQ(f.cb_conta->currentText(), "BANCO");
    previsualizar(f, arquivo("rec.xlsx"));
    f.ck_baixado->setChecked(true);
    importar(f);
    EXPECT_TRUE(mensagens.last().text.startsWith("Importação ocorrida com sucesso!")) << mensagens.last().text.toStdString();

    db::Query r(DM->Database, DM->Transaction);
    r.setSQL("select * from CONTASREC order by NOMECONTA");
    r.open();
    ASSERT_EQ(r.recordCount(), 3);
    EXPECT_EQ(r.asString("IDCLIENTE"), "0007");
    EXPECT_EQ(r.asInteger("IDPLANOCONTA"), 5);
    EXPECT_DOUBLE_EQ(r.asFloat("VALORDESCJUR"), 10.0);
    EXPECT_EQ(r.asString("ANEXOS"), "Não");
    EXPECT_EQ(r.asInteger("IDCREDIARIO"), 0);
    EXPECT_EQ(r.asDate("DATAPAG"), QDate(2026, 3, 10));
    const qint64 idconta = r.asInteger("IDCONTAREC");
    r.last();
    EXPECT_TRUE(r.isNull("IDCLIENTE"));
    EXPECT_DOUBLE_EQ(r.asFloat("VALORDESCJUR"), -70.0);

    db::Query m(DM->Database, DM->Transaction);
    m.setSQL("select * from ICONTAS");
    m.open();
    ASSERT_EQ(m.recordCount(), 1); // "recebida" in lower case adds none
    EXPECT_EQ(m.asInteger("IDCONTA"), 2);
    EXPECT_EQ(m.asInteger("IDCONTAREC"), idconta);
    EXPECT_EQ(m.asDate("DATA"), QDate(2026, 3, 10));
    EXPECT_EQ(m.asString("DESCRICAO"), "VENDA 1");
    EXPECT_EQ(m.asString("GRUPO"), "VENDAS");
    EXPECT_DOUBLE_EQ(m.asFloat("VALOR"), 110.0);
    EXPECT_EQ(m.asString("CLIFORNE"), "0007 - MARIA");
    EXPECT_EQ(m.asString("USUARIO"), "ADMIN");
    EXPECT_EQ(m.asInteger("ASSOCIADA"), 1);
    EXPECT_EQ(m.asInteger("IDPLANOCONTA"), 5);
}

// ---------------------------------------------------------------- failures

TEST_F(Importacao, ABadValueLeavesNothingOfTheImportAndNamesRowAndColumn)
{
    ajustes({{"CLI_RAZAO", 1}, {"CLI_DATANASC", 2}});
    Linhas linhas{{"Nome", "Nascimento"}};
    for (int i = 1; i <= 6; ++i)
        linhas << QList<Cel>{QString("CLIENTE %1").arg(i), i == 4 ? Cel("31/02/1990") : Cel(QDate(1990, 1, i))};
    gravarxlsx(arquivo("ruim.xlsx"), {{"Plan1", linhas, 0, 2}});
    TTabelasImpForm f;
    f.show();
    previsualizar(f, arquivo("ruim.xlsx"));
    importar(f);
    EXPECT_EQ(mensagens.last().title, "ERRO");
    EXPECT_TRUE(mensagens.last().text.startsWith("Não foi possível importar a linha 5 da planilha, coluna D "
                                                 "(Data Nascimento:): '31/02/1990'"))
        << mensagens.last().text.toStdString();
    EXPECT_TRUE(mensagens.last().text.endsWith("Nada foi importado."));
    // nothing written, and nothing left pending for the next commit
    DM->Transaction->commitRetaining();
    EXPECT_EQ(banco("select count(*) from CLIENTES").toInt(), 0);

    // a text in a number column
    ajustes({{"PROD_DESCRICAO", 1}, {"PROD_PRECOVENDA", 2}});
    gravarxlsx(arquivo("preco.xlsx"), {{"Plan1", {{"Descrição", "Preço"}, {"A", 1}, {"B", "dez reais"}}}});
    f.cb_tabela->setCurrentIndex(int(Destino::Produtos));
    previsualizar(f, arquivo("preco.xlsx"));
    importar(f);
    EXPECT_TRUE(mensagens.last().text.contains("linha 3 da planilha, coluna B (Preço Venda 01:)"))
        << mensagens.last().text.toStdString();
    DM->Transaction->commitRetaining();
    EXPECT_EQ(banco("select count(*) from PRODUTOS").toInt(), 0);
}

TEST_F(Importacao, AFileThatCannotBeImportedSaysWhyAndWritesNothing)
{
    ajustes({{"CLI_RAZAO", 1}});
    TTabelasImpForm f;
    f.show();
    QFile t(arquivo("texto.xlsx"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("isto nao e uma planilha");
    t.close();
    previsualizar(f, arquivo("texto.xlsx"));
    EXPECT_TRUE(mensagens.last().text.contains("não é uma planilha"));
    EXPECT_EQ(f.grid->model()->rowCount(), 0);

    gravarxlsx(arquivo("vazia.xlsx"), {{"Plan1", {}}});
    previsualizar(f, arquivo("vazia.xlsx"));
    EXPECT_EQ(mensagens.last().text, "A planilha \"Plan1\" está vazia.");
    const int antes = int(mensagens.shown.size());
    mensagens.answer(QMessageBox::Yes);
    f.bt_importar->click();
    EXPECT_EQ(mensagens.shown.size(), antes + 2);
    EXPECT_TRUE(mensagens.last().text.startsWith("Não há registros para importar."));

    // a destination whose key column is not set
    gravarxlsx(arquivo("um.xlsx"), {{"Plan1", {{"Nome"}, {"JOSE"}}}});
    previsualizar(f, arquivo("um.xlsx"));
    f.cb_tabela->setCurrentIndex(int(Destino::Fornecedores));
    importar(f);
    EXPECT_TRUE(mensagens.last().text.contains("\"Nome / Razão:\" de Fornecedores não está configurada"));
    DM->Transaction->commitRetaining();
    EXPECT_EQ(banco("select count(*) from CLIENTES").toInt() + banco("select count(*) from FORNECEDORES").toInt(), 0);
}

TEST_F(Importacao, AFormattedCellFarDownLeavesTheOneRecordThatHasValues)
{
    ajustes({{"CLI_RAZAO", 1}, {"CLI_CIDADE", 2}});
    gravarpacote(arquivo("longe.xlsx"), "<row r=\"1\">" + texto("A1", "Nome") + texto("B1", "Cidade") + "</row><row r=\"2\">"
                                            + texto("A2", "JOSE") + texto("B2", "SANTOS")
                                            + "</row><row r=\"200000\"><c r=\"GR200000\" s=\"1\"/></row>");
    TTabelasImpForm f;
    f.show();
    previsualizar(f, arquivo("longe.xlsx"));
    EXPECT_EQ(f.lb_qtde->text(), "Qtde de Registros: 1");
    EXPECT_EQ(f.grid->model()->columnCount(), 2);
    importar(f);
    EXPECT_EQ(mensagens.last().text, "Importação ocorrida com sucesso!\n\n1 registro(s) importado(s).");
    EXPECT_EQ(banco("select RAZAO || '|' || CIDADE from CLIENTES").toString(), "JOSE|SANTOS");
}

TEST_F(Importacao, ProgressMovesAndCancelarLeavesNothingWritten)
{
    ajustes({{"CLI_RAZAO", 1}});
    Linhas linhas{{"Nome"}};
    for (int i = 1; i <= 200; ++i)
        linhas << QList<Cel>{QString("CLIENTE %1").arg(i)};
    gravarxlsx(arquivo("duzentos.xlsx"), {{"Plan1", linhas}});
    QList<int> percentuais;
    bool cancelar = true;
    ui::setProgressHandler([&](const QString &, int p) {
        percentuais << p;
        return !(cancelar && p >= 50);
    });
    struct Restaurar {
        ~Restaurar() { ui::setProgressHandler(nullptr); }
    } restaurar;
    TTabelasImpForm f;
    f.show();
    previsualizar(f, arquivo("duzentos.xlsx"));
    importar(f);
    EXPECT_EQ(mensagens.last().text, "Importação cancelada. Nada foi importado.");
    DM->Transaction->commitRetaining();
    EXPECT_EQ(banco("select count(*) from CLIENTES").toInt(), 0);
    EXPECT_EQ(percentuais.last(), 50);

    percentuais.clear();
    cancelar = false;
    importar(f);
    EXPECT_EQ(mensagens.last().text, "Importação ocorrida com sucesso!\n\n200 registro(s) importado(s).");
    EXPECT_EQ(percentuais.size(), 101) << "every percent from 0 to 100";
    EXPECT_EQ(percentuais.last(), 100);
    EXPECT_EQ(banco("select min(COD) || '-' || max(COD) from CLIENTES").toString(), "0001-0200");
}

TEST_F(Importacao, TheChosenDestinationIsRememberedInParametrosIni)
{
    {
        TTabelasImpForm f;
        f.show();
        f.cb_tabela->setCurrentIndex(2);
        f.close();
    }
    const QString ini = QDir(appDir()).filePath("parametros.ini");
    EXPECT_EQ(IniFile(ini).readString("importacao", "tabela"), "2");
    {
        TTabelasImpForm f;
        f.show();
        EXPECT_EQ(f.cb_tabela->currentText(), "Produtos");
    }
    IniFile(ini).writeString("importacao", "tabela", "abc");
    TTabelasImpForm f;
    f.show();
    EXPECT_EQ(f.cb_tabela->currentIndex(), 0);
}

// ---------------------------------------------------------------- settings

TEST_F(Importacao, SettingsAreOneRowWithKeyOneAndClosingWithoutSavingKeepsThem)
{
    {
        TTabelasImpConfigForm f;
        f.show();
        EXPECT_EQ(DM->ImportaQuery->state(), db::DatasetState::Insert);
        auto *razao = filho<ui::DBEdit>(&f, "CLI_RAZAO");
        QTest::keyClicks(razao, "3");
        emit razao->editingFinished();
        f.bt_gravar->click();
    }
    EXPECT_EQ(banco("select IDIMPORTACAO || '/' || CLI_RAZAO from IMPORTACAO").toString(), "1/3");
    {
        TTabelasImpConfigForm f;
        f.show();
        EXPECT_EQ(DM->ImportaQuery->state(), db::DatasetState::Edit);
        auto *razao = filho<ui::DBEdit>(&f, "CLI_RAZAO");
        EXPECT_EQ(razao->text(), "3");
        razao->selectAll();
        QTest::keyClicks(razao, "7");
        emit razao->editingFinished();
        f.close();
    }
    DM->Transaction->commitRetaining();
    EXPECT_EQ(banco("select count(*) || '/' || max(CLI_RAZAO) from IMPORTACAO").toString(), "1/3");
    // every setting has its box
    TTabelasImpConfigForm f;
    for (const CampoImportacao &c : camposimportacao())
        EXPECT_NE(f.findChild<ui::DBEdit *>(c.ajuste), nullptr) << c.ajuste.toStdString();
    f.reject();
}

// ---------------------------------------------------------------- table maintenance

TEST_F(Importacao, MaintenanceEmptiesOneGroupOfTheCurrentCompanyOnly)
{
    auto exec = [](const QString &sql) { db::Query::exec(DM->Transaction, sql); };
    for (int e : {1, 2}) {
        exec(QString("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMPRESA) values (%1, '1', 'C', %1)").arg(e));
        exec(QString("insert into CONTRATOSCLI (IDCONTRATOSCLI, IDCLIENTE) values (%1, %1)").arg(e));
        exec(QString("insert into EQUIPCLI (IDEQUIPCLI, IDCLIENTE, EMPRESA) values (%1, %1, %1)").arg(e));
        exec(QString("insert into CONTAS (IDCONTA, NOME, EMPRESA) values (%1, 'CONTA', %1)").arg(e));
        exec(QString("insert into ICONTAS (IDICONTA, IDCONTA, VALOR) values (%1, %1, 10)").arg(e));
        exec(QString("insert into PRODUTOS (IDPRODUTO, NPROD, EMPRESA) values (%1, '1', %1)").arg(e));
        exec(QString("insert into PRODMOV (IDPRODMOV, EMPRESA) values (%1, %1)").arg(e));
        exec(QString("insert into IPRODMOV (IDIPRODMOV, EMPRESA) values (%1, %1)").arg(e));
        exec(QString("insert into PRODUTOSFORNE (IDPRODUTOSFORNE, IDEMPRESA) values (%1, %1)").arg(e));
        exec(QString("insert into PRODUTOSSERIAL (IDPRODUTOSSERIAL, EMPRESA) values (%1, %1)").arg(e));
        exec(QString("insert into VENDAS (IDVENDA, EMPRESA) values (%1, %1)").arg(e));
    }
    DM->Transaction->commitRetaining();
    const auto contagem = [] {
        QStringList l;
        for (const char *t : {"CLIENTES", "CONTRATOSCLI", "EQUIPCLI", "CONTAS", "ICONTAS", "PRODUTOS", "PRODMOV",
                              "IPRODMOV", "PRODUTOSFORNE", "PRODUTOSSERIAL", "VENDAS"})
            l << QString("%1=%2").arg(t).arg(banco(QString("select count(*) from %1").arg(t)).toInt());
        return l.join(" ");
    };

    TManutTabelasForm f;
    f.show();
    EXPECT_EQ(f.rg_tabelas->checkedId(), 0);
    // "No" changes nothing
    mensagens.answer(QMessageBox::No);
    f.bt_excluir->click();
    EXPECT_EQ(mensagens.last().text, "Confirma exclusão da tabela selecionada ?\nTabela: Clientes");
    EXPECT_EQ(contagem(), "CLIENTES=2 CONTRATOSCLI=2 EQUIPCLI=2 CONTAS=2 ICONTAS=2 PRODUTOS=2 PRODMOV=2 IPRODMOV=2 "
                          "PRODUTOSFORNE=2 PRODUTOSSERIAL=2 VENDAS=2");

    const struct {
        int grupo;
        const char *depois;
    } casos[] = {
        {0, "CLIENTES=1 CONTRATOSCLI=1 EQUIPCLI=1 CONTAS=2 ICONTAS=2 PRODUTOS=2 PRODMOV=2 IPRODMOV=2 "
            "PRODUTOSFORNE=2 PRODUTOSSERIAL=2 VENDAS=2"},
        {5, "CLIENTES=1 CONTRATOSCLI=1 EQUIPCLI=1 CONTAS=2 ICONTAS=1 PRODUTOS=2 PRODMOV=2 IPRODMOV=2 "
            "PRODUTOSFORNE=2 PRODUTOSSERIAL=2 VENDAS=2"},
        {2, "CLIENTES=1 CONTRATOSCLI=1 EQUIPCLI=1 CONTAS=2 ICONTAS=1 PRODUTOS=1 PRODMOV=1 IPRODMOV=1 "
            "PRODUTOSFORNE=1 PRODUTOSSERIAL=1 VENDAS=2"},
        {9, "CLIENTES=1 CONTRATOSCLI=1 EQUIPCLI=1 CONTAS=2 ICONTAS=1 PRODUTOS=1 PRODMOV=1 IPRODMOV=1 "
            "PRODUTOSFORNE=1 PRODUTOSSERIAL=1 VENDAS=2"}, // a group without rows still succeeds
    };
    for (const auto &c : casos) {
        f.rg_tabelas->button(c.grupo)->click();
        mensagens.answer(QMessageBox::Yes);
        f.bt_excluir->click();
        EXPECT_EQ(mensagens.last().title, "Sucesso");
        EXPECT_EQ(mensagens.last().text, "Tabela de " + TManutTabelasForm::grupos().at(c.grupo) + " excluída com sucesso.");
        EXPECT_EQ(contagem(), c.depois) << c.grupo;
    }
    // what remains is company 2's, and it is committed
    auto outra = amb.outraEstacao();
    EXPECT_EQ(db::Query::scalar(outra->defaultTransaction(), "select min(EMPRESA) from CLIENTES").toInt(), 2);
    EXPECT_EQ(db::Query::scalar(outra->defaultTransaction(), "select IDCONTA from ICONTAS").toInt(), 2);
}

// ---------------------------------------------------------------- change log

TEST_F(Importacao, ChangeLogListsOneRowPerChangedField)
{
    TAuditoriaForm f;
    f.show();
    f.bt_pesquisar->click();
    EXPECT_EQ(mensagens.last().title, "ERRO"); // no log tables in this database
    EXPECT_EQ(f.AuditoriaQuery->active(), false);

    auto exec = [](const QString &sql) { db::Query::exec(DM->Transaction, sql); };
    exec("create table IBE$LOG_TABLES (ID integer, TABLE_NAME varchar(67), OPERATION varchar(1), DATE_TIME timestamp, "
         "USER_NAME varchar(67))");
    exec("create table IBE$LOG_FIELDS (LOG_TABLES_ID integer, FIELD_NAME varchar(67), OLD_VALUE varchar(1000), "
         "NEW_VALUE varchar(1000))");
    exec("create table IBE$LOG_KEYS (LOG_TABLES_ID integer, KEY_FIELD varchar(67), KEY_VALUE varchar(100))");
    DM->Transaction->commitRetaining();
    exec("insert into IBE$LOG_TABLES values (1, 'CLIENTES', 'U', '2026-03-10 14:30:00', 'SYSDBA')");
    exec("insert into IBE$LOG_FIELDS values (1, 'RAZAO', 'JOSE', 'JOSE SILVA')");
    exec("insert into IBE$LOG_FIELDS values (1, 'FONE1', '111', '222')");
    exec("insert into IBE$LOG_KEYS values (1, 'IDCLIENTE', '15')");
    exec("insert into IBE$LOG_TABLES values (2, 'PRODUTOS', 'D', '2026-03-11 09:00:00', 'SYSDBA')");
    exec("insert into IBE$LOG_FIELDS values (2, 'DESCRICAO', 'CABO', null)");
    exec("insert into IBE$LOG_KEYS values (2, 'IDPRODUTO', '7')");
    DM->Transaction->commitRetaining();

    f.bt_pesquisar->click();
    db::Query *q = f.AuditoriaQuery;
    ASSERT_EQ(q->recordCount(), 3);
    EXPECT_EQ(q->fieldNames(), QStringList({"id", "tabela", "op", "data_hora", "usuario", "campo", "valor_anterior",
                                            "valor_novo"}));
    f.cb_tabela->setCurrentText("Clientes");
    f.bt_pesquisar->click();
    ASSERT_EQ(q->recordCount(), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(q->valueAt(r, "id").toString(), "15");
        EXPECT_EQ(q->valueAt(r, "tabela").toString(), "CLIENTES");
        EXPECT_EQ(q->valueAt(r, "op").toString(), "U");
        EXPECT_EQ(q->valueAt(r, "data_hora").toDateTime(), QDateTime(QDate(2026, 3, 10), QTime(14, 30)));
    }
    QStringList campos{q->valueAt(0, "campo").toString(), q->valueAt(1, "campo").toString()};
    campos.sort();
    EXPECT_EQ(campos, QStringList({"FONE1", "RAZAO"}));
    // searching again shows the same rows; a period narrows them to its days
    f.bt_pesquisar->click();
    EXPECT_EQ(q->recordCount(), 2);
    f.cb_tabela->setCurrentText("Todos");
    f.ed_inicio->setText("11/03/2026");
    f.bt_pesquisar->click();
    ASSERT_EQ(q->recordCount(), 1);
    EXPECT_EQ(q->valueAt(0, "tabela").toString(), "PRODUTOS");
    EXPECT_FALSE(f.bt_excluir->isEnabled());
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
