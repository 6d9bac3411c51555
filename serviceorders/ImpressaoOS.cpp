/*
 * Prints a service order as text at fixed column positions: models 4 and 5 at a configurable
 * width, model 6 at 40 columns. imprimir checks that there is an order, settles the width, lets
 * ler collect the order, settings, customer and items into one Dados, and passes that to the
 * function of the model, which needs no database access. The blocks depend on whether the line
 * before them was left open: cabecalho and quebrar leave their last line open, so their callers
 * follow them with newLine.
 */
#include "ImpressaoOS.h"

#include <QDate>
#include <QLocale>
#include <utility>

#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "OpcoesConfig.h"
#include "TextPrint.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Messages.h"

namespace impressaoos {

namespace {

// A column that is missing from the map and one that is null both give empty text, so the models
// can ask for a column without testing for it first.
QString txt(const QVariantMap &m, const char *coluna)
{
    const QVariant v = m.value(QString::fromLatin1(coluna));
    return v.isNull() ? QString() : v.toString();
}

// Missing, null and non-numeric values count as 0.
double num(const QVariantMap &m, const char *coluna)
{
    return m.value(QString::fromLatin1(coluna)).toDouble();
}

// An invalid date formats to empty text, so only the caption is printed.
QString data(const QVariantMap &m, const char *coluna, const QString &formato)
{
    return m.value(QString::fromLatin1(coluna)).toDate().toString(formato);
}

QString dinheiro(double v)
{
    return formatfloat(QStringLiteral("#,##0.00"), v);
}

// Has no thousands separator, which saves room in the ten-character price columns of modelo04.
QString dinheiro2(double v)
{
    return formatfloat(QStringLiteral("0.00"), v);
}

QString reais(double v)
{
    return formatfloat(QStringLiteral("R$ #,##0.00"), v);
}

// A quantity as the user typed it: no trailing zeros, the decimal comma.
QString quantidade(double q)
{
    // The locale groups thousands with a dot, which is removed: 2 gives 2, 1.5 gives 1,5 and
    // 1234.5 gives 1234,5 rather than 1.234,5.
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(q, 'g', 15).remove(QLatin1Char('.'));
}

// The text cut into lines of at most n characters at its own line breaks and otherwise after
// exactly n characters, at most m lines (0: all); each line under the previous one, the last
// one left open. Answers the lines printed.
int quebrar(textprint::Document &d, const QString &texto, int n, int m)
{
    QStringList linhas;
    QString t = texto;
    // The pair has to be replaced before the single carriage return, or each Windows line break
    // would count as two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &parte : t.split(QLatin1Char('\n'))) {
        // An empty part is kept as a blank line. A width of zero or less turns cutting off and
        // takes each part whole.
        if (parte.isEmpty() || n <= 0)
            linhas << parte;
        // With n = 40, a part of 95 characters gives lines of 40, 40 and 15. The test on n
        // prevents an endless loop, as i would not advance with a step of zero.
        for (qsizetype i = 0; n > 0 && i < parte.size(); i += n)
            linhas << parte.mid(i, n);
    }
    // Lines beyond the limit are dropped, not carried over.
    if (m > 0 && linhas.size() > m)
        linhas = linhas.mid(0, m);
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (i > 0)
            d.newLine();
        d.print(0, linhas[i]);
    }
    // At least 1 without a limit of lines or with a positive one, since splitting an empty text
    // still gives one empty part; modelo05 counts on this.
    return int(linhas.size());
}

void regua(textprint::Document &d, int w)
{
    d.repeat(0, QLatin1Char('-'), w, true);
}

// Steps 2 to 8 of the head of models 04 and 05; the equipment line is left open.
void cabecalho(textprint::Document &d, const Dados &x, int w, bool modelo4)
{
    const QVariantMap &os = x.os, &c = x.config, &cli = x.cliente;
    // Empty headings still take their line, so the head keeps its height.
    for (const char *cab : {"CAB1", "CAB2", "CAB3", "CAB4"})
        d.println(0, txt(c, cab));
    const QString titulo = txt(c, modelo4 ? "OS_MOD4_TITULO" : "OS_MOD5_TITULO");
    d.println(0, CentralizarTexto(titulo + QStringLiteral(" - ") + txt(os, "NORDEM") + QStringLiteral("  -  ")
                                      + data(os, "DATACADASTRO", QStringLiteral("dd/MM/yy")),
                                  w));
    regua(d, w);
    // Two texts share a line, one from column 0 and one from 50. The caption takes 13 characters,
    // which leaves 37 for the name before the second text.
    d.print(0, QStringLiteral("Cliente....: ") + txt(cli, "RAZAO"));
    d.println(50, QStringLiteral("CPF/CNPJ: ") + txt(cli, "CNPJCPF"));
    d.println(0, QStringLiteral("Telefones..: ") + txt(cli, "FONE1") + QLatin1Char(' ') + txt(cli, "FONE2")
                     + QLatin1Char(' ') + txt(cli, "FONE3"));
    d.print(0, QStringLiteral("Endereço...: ") + txt(cli, "ENDERECO") + QLatin1Char(' ') + txt(cli, "NUMERO"));
    d.println(50, QStringLiteral("Bairro..: ") + txt(cli, "BAIRRO"));
    d.print(0, QStringLiteral("Cidade.....: ") + txt(cli, "CIDADE") + QLatin1Char('/') + txt(cli, "UF"));
    d.println(50, QStringLiteral("CEP.....: ") + txt(cli, "CEP"));
    const QString complemento = QStringLiteral("Complemento: ") + txt(cli, "COMPLEMENTO");
    const QString contato = QStringLiteral("Contato....: ") + txt(cli, "CONTATO");
    d.println(0, modelo4 ? complemento : contato);
    d.println(0, modelo4 ? contato : complemento);
    regua(d, w);
    const QString nomdesc = txt(c, "OS_NOMDESC");
    // The company's own caption for the equipment replaces the default one when it is set.
    d.print(0, (nomdesc.isEmpty() ? QStringLiteral("Descrição") : nomdesc) + QStringLiteral(": ") + txt(os, "DESCRICAO"));
    if (!txt(os, "NSERIE").isEmpty())
        d.print(50, QStringLiteral("N. Serie: ") + txt(os, "NSERIE"));
    // The extra fields start a new line even if none of them has a caption. modelo05 makes up for
    // that line when the option is off.
    if (txt(c, "OS_CAMPOS") == QLatin1String("S")) {
        d.newLine();
        const struct {
            const char *legenda, *campo;
            int coluna;
        } extras[] = {{"OS_CAMPO1", "CAMPO1", 0}, {"OS_CAMPO2", "CAMPO2", 25}, {"OS_CAMPO3", "CAMPO3", 50}};
        // Each field keeps its column when others are missing: with only OS_CAMPO2 set, the text
        // stands at 25 and the rest of the line is blank.
        for (const auto &e : extras)
            if (!txt(c, e.legenda).isEmpty())
                d.print(e.coluna, txt(c, e.legenda) + QStringLiteral(": ") + txt(os, e.campo));
    }
}

// The totals block: label at 50 and value at 67, the signature lines at 5.
void totais(textprint::Document &d, const QList<std::pair<QString, QString>> &linhas, const QVariantMap &os,
            const QList<std::pair<QString, const char *>> &valores)
{
    // The values decide how many rows there are. A shorter list of signature lines is filled up
    // with blanks, and lines beyond the last value would not be printed.
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const char *coluna = valores[i].second;
        // CONDPAGTO is the one text among the values and is printed at its own length. Amounts
        // take 13 characters from column 67, which ends them at 80, the default width.
        const bool texto = QString::fromLatin1(coluna) == QLatin1String("CONDPAGTO");
        d.colunas({{5, 0, i < linhas.size() ? linhas[i].first : QString()},
                   {50, 0, valores[i].first},
                   {67, texto ? 0 : 13, texto ? txt(os, coluna) : dinheiro(num(os, coluna)), !texto}});
    }
}

// Twenty-five dashes, the same length as the captions with their two blanks on each side, so line
// and caption align.
const QString ASSINATURA(25, QLatin1Char('-'));

// Each item takes two lines, because 40 columns cannot hold everything side by side: code and
// description first, then quantity, price and total. The two header lines follow the same pattern.
void blocoitens(textprint::Document &d, const QString &titulo, const QList<Item> &itens)
{
    regua(d, 40);
    d.println(0, CentralizarTexto(titulo, 40));
    d.print(0, QStringLiteral("Código"));
    d.println(10, QStringLiteral("Descrição"));
    d.print(0, QStringLiteral("Qtde"));
    d.print(10, CompletarEsquerda(QStringLiteral("Valor"), 10));
    d.println(25, CompletarEsquerda(QStringLiteral("Vl. Total"), 12));
    d.newLine();
    for (const Item &i : itens) {
        d.print(0, i.codigo);
        // The description fills columns 10 to 40, the full width of this layout.
        d.println(10, CompletarDireita(i.descricao, 30));
        d.colunas({{0, 0, quantidade(i.qtde)}, {10, 10, reais(i.valor), true}, {25, 12, reais(i.valortotal), true}});
    }
}

// Copies the current row, so the values stay usable after the query is closed or moved. The query
// must stand on a row; ler tests this for the order and the customer. The keys are the names as
// the query reports them.
QVariantMap linha(const db::Query &q)
{
    QVariantMap m;
    for (const QString &f : q.fieldNames())
        m.insert(f, q.value(f));
    return m;
}

// The SQL has to supply the five columns read below and take the order's key as :pid. The
// parameter is set once by name, also for the union that uses it twice.
QList<Item> itens(const QString &sql, qint64 idordem)
{
    QList<Item> l;
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(sql);
    q.setParam(QStringLiteral("pid"), idordem);
    q.open();
    for (q.first(); !q.eof(); q.next())
        l << Item{q.asString(QStringLiteral("CODIGO")), q.asString(QStringLiteral("DESCRICAO")),
                  q.asFloat(QStringLiteral("QTDE")), q.asFloat(QStringLiteral("VALOR")),
                  q.asFloat(QStringLiteral("VALORTOTAL"))};
    return l;
}

} // namespace

// The order is read first, since the customer's code and the key for the items come from it. A
// part whose source has no row stays empty, and the models then print blanks for it.
Dados ler()
{
    Dados x;
    db::Dataset *os = DM_OS->OSQuery;
    if (os->active() && os->recNo() >= 0) {
        // the list reads only what it shows: the order is printed whole
        os->refreshWhole();
        x.os = linha(*os);
    }
    if (const db::Dataset *c = opcoesconfig::linha())
        x.config = linha(*c);
    db::Query cli(DM->Database, DM->Transaction);
    cli.setSQL(QStringLiteral("select * from CLIENTES where EMPRESA = :pempresa and COD = :pcod"));
    cli.setParam(QStringLiteral("pempresa"), empresaatual());
    cli.setParam(QStringLiteral("pcod"), txt(x.os, "IDCLIENTE"));
    cli.open();
    if (!cli.isEmpty())
        x.cliente = linha(cli);
    // Without an order this is 0, the value that imprimir also treats as no order.
    const qint64 id = x.os.value(QStringLiteral("IDORDEM")).toLongLong();
    // Products and services in one list for modelo04. Ordering by columns 6 and 2 puts type 1, the
    // products, before type 2, the services, each group sorted by description.
    x.itens = itens(QStringLiteral("select NPROD as CODIGO, DESCRICAO, QTDE, VALOR, VALORTOTAL, 1 as TIPO from OSPROD "
                                   "where IDORDEM = :pid union select NSERVICO, DESCRICAO, QTDE, VALOR, VALORTOTAL, 2 "
                                   "from OSSERV where IDORDEM = :pid order by 6, 2"),
                    id);
    // modelo06 prints products and services as separate blocks, so they are read again apart,
    // ordered by their own keys.
    x.produtos = itens(QStringLiteral("select NPROD as CODIGO, DESCRICAO, QTDE, VALOR, VALORTOTAL from OSPROD where "
                                      "IDORDEM = :pid order by IDOSPROD"),
                       id);
    x.servicos = itens(QStringLiteral("select NSERVICO as CODIGO, DESCRICAO, QTDE, VALOR, VALORTOTAL from OSSERV where "
                                      "IDORDEM = :pid order by IDOSSERV"),
                       id);
    return x;
}

// Answers false with a message in erro when the setting is no positive integer; w must not be used
// then. An empty setting means 80, 48 is taken as it is, and abc or 0 is refused.
bool largura(int &w, QString &erro)
{
    const QString t = IniFile(configIniPath()).readString(QStringLiteral("ordemservico"), QStringLiteral("colunas")).trimmed();
    if (t.isEmpty()) {
        w = 80;
        return true;
    }
    bool ok = false;
    w = t.toInt(&ok);
    if (!ok || w <= 0) {
        erro = QStringLiteral("'%1' não é um valor inteiro válido.").arg(t);
        return false;
    }
    return true;
}

void modelo04(textprint::Document &d, const Dados &x, int w)
{
    const QVariantMap &os = x.os;
    cabecalho(d, x, w, true);
    // The invoice line appears only with a number, and its date only if valid. The newLine first
    // closes the equipment line left open by cabecalho.
    if (!txt(os, "NFISCALPROD").isEmpty()) {
        d.newLine();
        d.print(0, CompletarDireita(QStringLiteral("Nota Fiscal: ") + txt(os, "NFISCALPROD"), 39));
        if (os.value(QStringLiteral("NFISCALDATAPROD")).toDate().isValid())
            d.print(40, CompletarDireita(QStringLiteral("Emissão: ") + data(os, "NFISCALDATAPROD", QStringLiteral("dd/MM/yyyy")),
                                         39));
    }
    // Closes whichever line is open, the equipment or the invoice.
    d.newLine();
    d.print(0, CompletarDireita(QStringLiteral("Tipo de Atendimento: ") + txt(os, "TIPOATENDIMENTO"), 39));
    d.println(40, CompletarDireita(QStringLiteral("Local de Atendimento: ") + txt(os, "LOCALATENDIMENTO"), 39));
    d.print(0, CompletarDireita(QStringLiteral("Tecnico: ") + txt(os, "TECNICO"), 39));
    if (!txt(os, "VENDEDOR").isEmpty())
        d.print(40, CompletarDireita(QStringLiteral("Vendedor: ") + txt(os, "VENDEDOR"), 39));
    // The technician's line is still open, with or without a seller, so two line feeds end it and
    // leave one blank line. The same holds after each text below, as quebrar leaves its last line
    // open.
    d.newLine(2);
    quebrar(d, QStringLiteral("Defeito: ") + txt(os, "DEFEITO"), w, 0);
    d.newLine(2);
    quebrar(d, QStringLiteral("Reparos: ") + txt(os, "REPARO"), w, 0);
    d.newLine(2);
    d.println(0, CentralizarTexto(QStringLiteral(" ITENS / SERVIÇOS "), w, QLatin1Char('-')));
    d.print(0, QStringLiteral("Codigo"));
    d.print(10, QStringLiteral("Descrição"));
    d.print(55, QStringLiteral("Qtde"));
    d.print(60, CompletarEsquerda(QStringLiteral("Unitário"), 10));
    d.println(70, CompletarEsquerda(QStringLiteral("Total"), 10));
    regua(d, w);
    // A list whose first description is empty is treated like an empty list and gives the ruled
    // lines.
    if (!x.itens.isEmpty() && !x.itens.first().descricao.isEmpty()) {
        // The description may use 44 of the 45 columns between 10 and 55, so one blank remains
        // before the quantity.
        for (const Item &i : x.itens)
            d.colunas({{0, 0, i.codigo},
                       {10, 44, i.descricao, false, true},
                       {55, 0, quantidade(i.qtde)},
                       {60, 10, dinheiro2(i.valor), true},
                       {70, 10, dinheiro2(i.valortotal), true}});
        regua(d, w);
    } else {
        // lines for writing by hand
        for (int i = 0; i < 8; ++i) {
            d.newLine();
            regua(d, w);
        }
    }
    const QString termos = txt(x.config, "OS_TERMOS");
    if (!termos.isEmpty()) {
        d.newLine();
        quebrar(d, termos, w, 0);
    }
    // After the terms this ends their last line and leaves one blank line.
    d.newLine(2);
    // The lists are matched row by row: the technician signs beside the first two totals, the
    // customer beside the last two, and the two empty rows leave room for the second signature.
    totais(d,
           {{ASSINATURA, {}},
            {QStringLiteral("  Assinatura do Tecnico  "), {}},
            {QString(), {}},
            {QString(), {}},
            {ASSINATURA, {}},
            {QStringLiteral("  Assinatura do Cliente  "), {}}},
           os,
           {{QStringLiteral("TOTAL PRODUTOS.:"), "VLPECAS"},
            {QStringLiteral("TOTAL SERVIÇOS.:"), "VLSERVICOS"},
            {QStringLiteral("DESLOCAMENTO...:"), "VLDESLOCAMENTO"},
            {QStringLiteral("DESCONTO.......:"), "VLDESCONTO"},
            {QStringLiteral("TOTAL..........:"), "VLTOTAL"},
            {QStringLiteral("CONDIÇÕES PAGTO:"), "CONDPAGTO"}});
    d.newLine();
}

void modelo05(textprint::Document &d, const Dados &x, int w, bool duasvias)
{
    const QVariantMap &os = x.os;
    // The second copy repeats the first in the same document, with the blank lines at the end of
    // the loop between them.
    for (int via = 0; via < (duasvias ? 2 : 1); ++via) {
        cabecalho(d, x, w, false);
        d.newLine();
        d.println(0, QStringLiteral("Tecnico: ") + txt(os, "TECNICO"));
        // The extra fields would have taken one line in the head; without them a blank one
        // replaces it, so both forms have the same height.
        if (txt(x.config, "OS_CAMPOS") != QLatin1String("S"))
            d.newLine();
        // each text takes exactly three lines
        d.newLine(1 + 3 - quebrar(d, QStringLiteral("Defeito: ") + txt(os, "DEFEITO"), w, 3));
        // quebrar prints before newLine runs and answers 1 to 3. A text of two lines gives 1 + 3 -
        // 2 = 2 feeds: one ends the line, the other adds the missing third. Three lines give a
        // single feed.
        d.newLine(1 + 3 - quebrar(d, QStringLiteral("Reparos: ") + txt(os, "REPARO"), w, 3));
        regua(d, w);
        d.newLine();
        totais(d,
               {{ASSINATURA, {}},
                {QStringLiteral("  Assinatura do Tecnico  "), {}},
                {QString(), {}},
                {ASSINATURA, {}},
                {QStringLiteral("  Assinatura do Cliente  "), {}}},
               os,
               {{QStringLiteral("TOTAL PRODUTOS.:"), "VLPECAS"},
                {QStringLiteral("TOTAL SERVIÇOS.:"), "VLSERVICOS"},
                {QStringLiteral("DESLOCAMENTO...:"), "VLDESLOCAMENTO"},
                {QStringLiteral("DESCONTO.......:"), "VLDESCONTO"},
                {QStringLiteral("TOTAL..........:"), "VLTOTAL"}});
        d.newLine(2);
    }
}

// All widths are fixed at 40 here, so the configured width is not passed in.
void modelo06(textprint::Document &d, const Dados &x)
{
    const QVariantMap &os = x.os, &c = x.config, &cli = x.cliente;
    d.newLine();
    for (const char *cab : {"CAB1", "CAB2", "CAB3", "CAB4"})
        d.println(0, txt(c, cab));
    regua(d, 40);
    d.println(0, CentralizarTexto(QStringLiteral("ORDEM DE SERVIÇO"), 40));
    d.newLine();
    d.println(0, QStringLiteral("Número: ") + txt(os, "NORDEM"));
    d.newLine();
    // The name comes from the order itself, so it is printed even if the customer's record is not
    // found.
    d.println(0, QStringLiteral("Cliente..: ") + txt(os, "NOMECLIENTE"));
    d.println(0, QStringLiteral("CPF/CNPJ.: ") + txt(cli, "CNPJCPF"));
    d.println(0, QStringLiteral("Telefones: ") + txt(cli, "FONE1") + QLatin1Char(' ') + txt(cli, "FONE2"));
    d.println(0, QStringLiteral("Endereço.: ") + txt(cli, "ENDERECO") + QLatin1Char(' ') + txt(cli, "NUMERO"));
    d.println(0, QStringLiteral("Bairro...: ") + txt(cli, "BAIRRO"));
    d.println(0, QStringLiteral("Cidade/UF: ") + txt(cli, "CIDADE") + QLatin1Char('/') + txt(cli, "UF"));
    d.println(0, QStringLiteral("Complemento: ") + txt(cli, "COMPLEMENTO"));
    d.newLine();
    d.println(0, QStringLiteral("Equipamento: ") + txt(os, "DESCRICAO"));
    d.println(0, QStringLiteral("Serie: ") + txt(os, "NSERIE"));
    // With no accessories noted the whole block is left out, including its line feed.
    if (!txt(os, "GARANTIAANOTA").isEmpty()) {
        quebrar(d, QStringLiteral("Acessórios Deixados: ") + txt(os, "GARANTIAANOTA"), 40, 0);
        d.newLine();
    }
    d.println(0, QStringLiteral("Entrada: ") + data(os, "DATACADASTRO", QStringLiteral("dd/MM/yyyy")));
    if (os.value(QStringLiteral("DATAENTREGA")).toDate().isValid())
        d.println(0, QStringLiteral("Entrega: ") + data(os, "DATAENTREGA", QStringLiteral("dd/MM/yyyy")));
    d.println(0, QStringLiteral("Garantia: ") + txt(os, "GARANTIA"));
    d.newLine();
    quebrar(d, QStringLiteral("Defeito: ") + txt(os, "DEFEITO"), 40, 0);
    // Only ends the last line of the defect; it adds no blank line.
    d.newLine();
    if (!x.produtos.isEmpty())
        blocoitens(d, QStringLiteral("Produtos / Peças da OS"), x.produtos);
    if (!x.servicos.isEmpty())
        blocoitens(d, QStringLiteral("Serviços Executados"), x.servicos);
    regua(d, 40);
    d.println(0, QStringLiteral("Forma de Pagto: ") + txt(os, "FORMADEPAGTO"));
    // A discount of zero or null is not printed. The amounts here take 24 characters from column
    // 16 and so end at 40.
    if (num(os, "VLDESCONTO") != 0)
        d.colunas({{0, 0, QStringLiteral("Desconto ...:")}, {16, 24, reais(num(os, "VLDESCONTO")), true}});
    d.colunas({{0, 0, QStringLiteral("TOTAL ......:")}, {16, 24, reais(num(os, "VLTOTAL")), true}});
    d.newLine(3);
}

void imprimir(int modelo, QWidget *parent)
{
    db::Dataset *os = DM_OS->OSQuery;
    // The row is tested before the key is read. Models 4 and 5 do nothing without an order, while
    // model 6 goes on and prints its form with blanks.
    const bool temordem = os->active() && os->recNo() >= 0 && os->asInteger(QStringLiteral("IDORDEM")) != 0;
    if (modelo != 6 && !temordem)
        return;
    int w = 80;
    // Model 6 does not use the setting, so a wrong value there does not stop it. For the others
    // the width is checked before data is read or a document begun.
    if (modelo != 6) {
        QString erro;
        if (!largura(w, erro)) {
            ui::error(ui::ERRO, erro, parent);
            return;
        }
    }
    const Dados x = ler();
    textprint::Printer vdo(QStringLiteral("Ordem de Serviço"));
    vdo.readSettings(IniFile(configIniPath()));
    vdo.beginDoc();
    // Numbers other than 4 and 5 end in modelo06. Model 5 prints two copies unless impmod5 is
    // exactly 1v, so a missing setting also gives two.
    if (modelo == 4)
        modelo04(vdo, x, w);
    else if (modelo == 5)
        modelo05(vdo, x, w,
                 IniFile(configIniPath()).readString(QStringLiteral("ordemservico"), QStringLiteral("impmod5"))
                     != QLatin1String("1v"));
    else
        modelo06(vdo, x);
    vdo.endDoc(parent);
}

} // namespace impressaoos
