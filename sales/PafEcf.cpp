/*
 * Exchanges data with a cash register program through text files and holds the dialogs around it.
 * exportar reads customers, products or salesmen, has a registro function build one fixed-width
 * line per row with formatarcampo and digitos, and replaces the file in the folder.
 * importararquivo goes the other way: it splits each line at the bars and inserts DOC records into
 * VENDAS and DIT records into IVENDAS, inside a transaction that its caller must commit.
 * TPafEcfForm runs both over the chosen folders; TPDVForm lays out a full-screen sales window.
 */
#include "PafEcf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSaveFile>
#include <QScreen>
#include <QHeaderView>
#include <QLocale>
#include <QSet>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "Ansi.h"
#include "Contexto.h"
#include "DM.h"
#include "Documento.h"
#include "IniFile.h"
#include "NovosRegistros.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TPafEcfForm *PafEcfForm = nullptr;
TPDVForm *PDVForm = nullptr;

namespace pafecf {

// The result has exactly largura characters, which keeps the fields after it in their columns.
// Longer text loses its end, even with zeros: at width 6, "123" gives "000123" and "1234567" gives
// "123456".
QString formatarcampo(const QString &valor, int largura, bool zeros)
{
    if (valor.size() >= largura)
        return valor.left(largura);
    return zeros ? valor.rightJustified(largura, QLatin1Char('0')) : valor.leftJustified(largura, QLatin1Char(' '));
}

// Writes the value without a decimal separator: 12.5 with 9 and 3 is scaled to 12500 and becomes
// "000000012500". An empty result means that the value does not fit, since an accepted one has at
// least inteiros + decimais digits.
QString digitos(double valor, int inteiros, int decimais)
{
    const double escala = std::pow(10.0, decimais);
    const double n = std::round(valor * escala);
    // Written as a negation so that NaN is refused along with negative values. The test runs on
    // the rounded number: with 2 and 2, 99.996 becomes 10000, needs a fifth digit and is refused.
    if (!(n >= 0) || n >= std::pow(10.0, inteiros + decimais))
        return QString();
    return QString::number(qint64(n)).rightJustified(inteiros + decimais, QLatin1Char('0'));
}

// A missing date still takes eight characters, written as the day 30/12/1899 in the same layout,
// so the record keeps its width.
QString data(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("30121899");
}

namespace {

QString pafTexto(const db::Query &q, const char *campo)
{
    return q.asString(QString::fromLatin1(campo));
}

// Takes the column as stored: leading blanks count towards the width. Where they would push text
// out of the field, the callers trim first and use formatarcampo directly.
QString pafCampo(const db::Query &q, const char *campo, int largura, bool zeros = false)
{
    return formatarcampo(pafTexto(q, campo), largura, zeros);
}

QString pafBrancos(int n)
{
    return QString(n, QLatin1Char(' '));
}

// The digits of a number column, or CampoInvalido naming the record and the value.
QString pafNumero(const db::Query &q, const char *campo, int inteiros, int decimais, const QString &registro)
{
    // A value that does not fit stops the export instead of being cut, because a number without
    // its last digits would still look valid. The limit in the message comes from the same widths:
    // 8 and 2 give 100000000 - 0.01, shown as 99.999.999,990.
    const double v = q.asFloat(QString::fromLatin1(campo));
    const QString d = digitos(v, inteiros, decimais);
    if (d.isEmpty())
        throw CampoInvalido(QStringLiteral("%1: o valor %2 de %3 não cabe no arquivo do frente de caixa "
                                           "(aceita de 0 a %4). Corrija o cadastro e exporte novamente.")
                                .arg(registro, formatfloat(QStringLiteral("#,##0.000"), v), QString::fromLatin1(campo),
                                     formatfloat(QStringLiteral("#,##0.000"),
                                                 std::pow(10.0, inteiros) - std::pow(10.0, -decimais)))
                                .toStdString());
    return d;
}

// Leaves the bare characters of a document number: "12.345-6" becomes "123456".
QString pafSemPontuacao(QString s)
{
    for (const char c : {'.', '-', '/', ' '})
        s.remove(QLatin1Char(c));
    return s;
}

} // namespace

// Fields have no separators, so their order and widths are the format: changing one shifts all
// that follow it. The widths below add up to 752 characters, fixed blanks and zeros included.
// Throws CampoInvalido when LIMITECRED does not fit.
QString registrocliente(const db::Query &q)
{
    const QString nome = QStringLiteral("Cliente %1").arg(pafTexto(q, "COD").trimmed());
    QString r;
    r += pafCampo(q, "COD", 20);
    r += pafCampo(q, "TIPO", 1);
    r += formatarcampo(pafTexto(q, "RAZAO").trimmed(), 50, false);
    r += formatarcampo(pafTexto(q, "FANTASIA").trimmed(), 30, false);
    r += data(q.asDate(QStringLiteral("DATACAD")));
    r += data(q.asDate(QStringLiteral("DATANASC")));
    r += QStringLiteral("301218990001");
    r += data(q.asDate(QStringLiteral("DATAALT"))) + QStringLiteral("0000");
    r += pafCampo(q, "FONE1", 14);
    r += pafCampo(q, "FONE2", 14);
    r += pafCampo(q, "EMAIL1", 50);
    r += pafCampo(q, "ENDERECO", 50);
    // Filled with zeros on the left although the column is text: "45" gives "000045" and "S/N"
    // gives "000S/N".
    r += formatarcampo(pafTexto(q, "NUMERO").trimmed(), 6, true);
    r += pafCampo(q, "COMPLEMENTO", 30);
    r += pafCampo(q, "BAIRRO", 30);
    r += pafCampo(q, "CIDADE", 30);
    r += pafCampo(q, "UF", 2);
    r += pafCampo(q, "CEP", 9);
    r += pafBrancos(80);
    // TIPO decides which registration goes into this one field: IE for "J", RG for anything else.
    // Punctuation goes before the cut at 20, so it takes no room from the digits.
    r += formatarcampo(pafSemPontuacao(pafTexto(q, pafTexto(q, "TIPO") == QLatin1String("J") ? "IE" : "RG")), 20, false);
    r += pafCampo(q, "CNPJCPF", 20);
    r += pafBrancos(65);
    QString anota = pafTexto(q, "ANOTACOES");
    // A record is one line of the file, so a line break in the notes becomes a blank; this comes
    // before the cut at 80 characters.
    anota.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    r += formatarcampo(anota.trimmed(), 80, false);
    r += QStringLiteral("9");
    // Ten digits, the last two being cents: a limit of 1500 is written as "0000150000".
    r += pafNumero(q, "LIMITECRED", 8, 2, nome);
    r += pafBrancos(16);
    r += QStringLiteral("0") + pafBrancos(5) + pafBrancos(30) + QStringLiteral("0") + pafBrancos(5) + pafBrancos(30);
    r += QStringLiteral("000000000000");
    return r;
}

// Same fixed layout as registrocliente, with order and widths as the format. It throws
// CampoInvalido for a price, tax status, ICMS or stock that does not fit, while a negative stock
// is exported as zero and reported in avisos, which may be nullptr.
QString registroproduto(const db::Query &q, QStringList *avisos)
{
    const QString nome = QStringLiteral("Produto %1").arg(pafTexto(q, "NPROD").trimmed());
    QString r;
    r += formatarcampo(pafTexto(q, "NPROD").trimmed(), 20, false);
    r += pafCampo(q, "CODBARRAS", 20);
    r += formatarcampo(pafTexto(q, "DESCRICAO").trimmed(), 40, false);
    r += pafBrancos(20);
    r += pafCampo(q, "UNVENDA", 4);
    r += pafNumero(q, "PRECOVENDA", 9, 3, nome);
    r += QStringLiteral("000000");
    const QString st = pafTexto(q, "IDST").trimmed();
    // The field holds one letter. Cutting a longer code to its first letter could turn it into
    // another valid status, so it is refused.
    if (st.size() > 1)
        throw CampoInvalido(QStringLiteral("%1: a situação tributária \"%2\" não cabe no arquivo do frente de caixa "
                                           "(uma letra: I, N, F, T ou S). Corrija o cadastro e exporte novamente.")
                                .arg(nome, st)
                                .toStdString());
    // A product without a tax status goes out as "F".
    r += st.isEmpty() ? QStringLiteral("F") : st;
    // A null rate is written as four zeros, the same as a rate of 0. Two whole digits and two
    // decimals turn 18 into "1800"; 100 does not fit and stops the export.
    r += q.isNull(QStringLiteral("ICMS")) ? QStringLiteral("0000") : pafNumero(q, "ICMS", 2, 2, nome);
    r += pafBrancos(65);
    r += QStringLiteral("NNNN");
    // Just the exact text "Sim" gives "S"; null, blank or other spelling gives "N".
    r += pafTexto(q, "PRODPROP") == QLatin1String("Sim") ? QStringLiteral("S") : QStringLiteral("N");
    r += pafCampo(q, "GRUPOCOD", 6);
    r += pafCampo(q, "GRUPO", 30);
    r += QStringLiteral("0") + pafBrancos(5) + pafBrancos(30) + QStringLiteral("0") + pafBrancos(5);
    r += pafCampo(q, "MARCA", 30);
    r += QStringLiteral("0") + pafBrancos(5) + pafBrancos(30);
    r += QStringLiteral("000000");
    r += pafTexto(q, "SITUACAO") == QLatin1String("Inativo") ? QStringLiteral("000001") : QStringLiteral("000000");
    r += pafCampo(q, "NCMSH", 20);
    r += QStringLiteral("000000");
    r += pafBrancos(60);
    r += QString(48, QLatin1Char('0'));
    r += QStringLiteral("N");
    // the field has no sign: a product sold beyond its stock goes with none
    const double estoque = q.asFloat(QStringLiteral("QTDEDISP"));
    // digitos refuses negative values, so without this branch one oversold product would stop the
    // whole file. The twelve zeros are as wide as the 9 + 3 digits written in the other branch. A
    // stock of -2.5 is reported as "-2,500".
    if (estoque < 0) {
        r += QString(12, QLatin1Char('0'));
        if (avisos)
            *avisos << QStringLiteral("%1 - %2: estoque %3 exportado como 0.")
                           .arg(nome, pafTexto(q, "DESCRICAO").trimmed(),
                                QLocale(QLocale::Portuguese, QLocale::Brazil).toString(estoque, 'f', 3));
    } else {
        r += pafNumero(q, "QTDEDISP", 9, 3, nome);
    }
    return r;
}

// Thirty-six characters: six for the code, thirty for the name.
QString registrovendedor(const db::Query &q)
{
    return pafCampo(q, "IDFUNCIONARIO", 6) + formatarcampo(pafTexto(q, "NOME").trimmed(), 30, false);
}

// Writes the file of one table into pasta and returns the number of its records. With a valid
// desde, customers and products are limited to those changed from that day to today; an invalid
// one means all, and salesmen have no such limit. With no rows it returns 0 and leaves an existing
// file alone. It throws when a record does not fit or the file cannot be written.
int exportar(db::Transaction *tra, Tabela tabela, const QString &pasta, int empresa, const QDate &desde,
             QStringList *avisos)
{
    db::Query q(tra->database(), tra);
    QString sql, arquivo;
    // Stays nullptr for products, because registroproduto takes a second argument and does not
    // match this pointer type; the loop below calls it in that case.
    QString (*registro)(const db::Query &) = nullptr;
    QStringList notas;
    const QString periodo = desde.isValid() ? QStringLiteral(" and DATAALT between :desde and :hoje") : QString();
    switch (tabela) {
    case Clientes:
        // coalesce makes a null CNPJCPF equal to an empty one, so customers without either
        // document are left out.
        sql = QStringLiteral("select * from CLIENTES where EMPRESA = :e and coalesce(CNPJCPF, '') <> ''") + periodo
              + QStringLiteral(" order by RAZAO");
        arquivo = QStringLiteral("cliente.txt");
        registro = &registrocliente;
        break;
    case Produtos:
        sql = QStringLiteral("select * from PRODUTOS where EMPRESA = :e") + periodo + QStringLiteral(" order by DESCRICAO");
        arquivo = QStringLiteral("produto.txt");
        break;
    case Vendedores:
        sql = QStringLiteral("select IDFUNCIONARIO, NOME from FUNCIONARIOS where EMPRESA = :e and STATUS is not null "
                             "and STATUS <> 'Inativo' and VENDEDOR = 'Sim' order by NOME");
        arquivo = QStringLiteral("vendedor.txt");
        registro = &registrovendedor;
        break;
    }
    q.setSQL(sql);
    q.setParam(QStringLiteral("e"), empresa);
    // Must match the cases whose SQL contains periodo: the salesmen's query has no :desde or :hoje
    // to receive a value.
    if (desde.isValid() && tabela != Vendedores) {
        q.setParam(QStringLiteral("desde"), desde);
        q.setParam(QStringLiteral("hoje"), agora().date());
    }
    q.open();
    if (q.isEmpty())
        return 0;
    // Rows are known to exist at this point, so a file holding just this first line is never
    // written.
    QByteArray conteudo = "LIMPAR\r\n";
    // The whole content is built in memory before the file is opened. A record that throws
    // therefore leaves the previous file as it was.
    for (q.first(); !q.eof(); q.next())
        conteudo += paraansi(registro ? registro(q) : registroproduto(q, &notas)) + "\r\n";
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a full disk or a
    // short write does not leave half a file under the real name.
    QSaveFile f(QDir(pasta.trimmed()).filePath(arquivo));
    if (!f.open(QIODevice::WriteOnly) || f.write(conteudo) != conteudo.size() || !f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2").arg(f.fileName(), f.errorString()).toStdString());
    // Handed over after the commit, so warnings about products appear just for a file that was
    // really written.
    if (avisos)
        *avisos << notas;
    return q.recordCount();
}

// Splits at the bars outside quotes. aspa holds the open quote character, and until the same one
// returns everything is text, bars and the other quote included; the enclosing quotes are dropped.
// DOC|"a|b"|5 gives three fields: DOC, a|b and 5. Line-end characters outside quotes are skipped,
// which takes care of the CR left by splitting a file at LF.
QStringList dividir(const QString &linha)
{
    QStringList campos;
    QString atual;
    QChar aspa;
    for (const QChar c : linha) {
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            else
                atual += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspa = c;
        } else if (c == QLatin1Char('|')) {
            campos << atual;
            atual.clear();
        } else if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) {
            atual += c;
        }
    }
    // The last field has no bar behind it to store it, so it is added here; even an empty line
    // gives one field.
    campos << atual;
    // Blank fields become a single space and keep their place, so the field indexes used by
    // importararquivo do not move.
    for (QString &c : campos)
        if (c.trimmed().isEmpty())
            c = QStringLiteral(" ");
    return campos;
}

// One replacement pass is not enough for three bars in a row, as it does not look again at the bar
// it has just written: "a|||b" first becomes "a| ||b", then "a| | |b". The loop ends because each
// pass puts blanks between neighbouring bars.
QString ajustarseparadores(QString linha)
{
    while (linha.contains(QStringLiteral("||")))
        linha.replace(QStringLiteral("||"), QStringLiteral("| |"));
    return linha;
}

namespace {

// Reads with a decimal point whatever the system's language: "12.50" gives 12.5, while "12,50" and
// a blank field throw with the line's number. A missing index reads as empty text and throws too.
double pafNumeroDe(const QStringList &f, int i, int nlinha)
{
    bool ok = false;
    const double v = f.value(i).trimmed().toDouble(&ok);
    if (!ok)
        throw std::runtime_error(QStringLiteral("Linha %1: \"%2\" não é um número.").arg(nlinha).arg(f.value(i)).toStdString());
    return v;
}

} // namespace

// Inserts the sales and items of one file through tra and does not commit. An exception can come
// after some inserts, so the caller has to drop the transaction then. log is filled line by line
// and shows how far the reading got. Records other than DOC and DIT are passed over.
void importararquivo(db::Transaction *tra, const QString &caminho, int empresa, QStringList &log)
{
    QFile arq(caminho);
    if (!arq.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível ler %1: %2").arg(caminho, arq.errorString()).toStdString());
    const QStringList linhas = deansi(arq.readAll()).split(QStringLiteral("\n"));
    // These settings go unchanged into each sale of the file, so they are read once, before the
    // loop.
    const QVariant tabela = db::Query::scalar(tra, QStringLiteral("select V_TABELAVENDA from CONFIG where EMPRESA = :e"),
                                              {{QStringLiteral("e"), empresa}});
    const QVariant tabelas = db::Query::scalar(tra, QStringLiteral("select SERV_TAB01 from CONFIG where EMPRESA = :e"),
                                               {{QStringLiteral("e"), empresa}});
    const QVariant plano = db::Query::scalar(tra, QStringLiteral("select V_PLANOCONTA from CONFIG where EMPRESA = :e"),
                                             {{QStringLiteral("e"), empresa}});
    // Without a default account there is nothing to look up, and the sales get a null description.
    const QVariant nomeplano =
        plano.isNull() ? QVariant()
                       : db::Query::scalar(tra, QStringLiteral("select DESCRICAO from PLANODECONTA where IDPLANOCONTA = :p"),
                                           {{QStringLiteral("p"), plano}});
    QSet<QString> ignorados; // coupons whose lines are skipped with them
    int nlinha = 0;
    for (const QString &bruta : linhas) {
        // Counted before blank lines are skipped, so the number in a message is the line's
        // position in the file.
        ++nlinha;
        if (bruta.trimmed().isEmpty())
            continue;
        const QStringList f = dividir(ajustarseparadores(bruta));
        const QString tipo = f.value(0).trimmed();
        if (tipo == QLatin1String("DOC")) {
            // The highest index read below is 23, so fewer than 24 fields would run past the end
            // of the list.
            if (f.size() < 24)
                throw std::runtime_error(QStringLiteral("Linha %1: registro DOC incompleto.").arg(nlinha).toStdString());
            // Coupon "123" becomes "000123" and the sale number "X000123X". The DIT branch must
            // build the number in the same way, as it is what ties items to their sale and to
            // ignorados.
            const QString cupom = formatarcampo(f[4].trimmed(), 6, true);
            const QString nvenda = QStringLiteral("X") + cupom + QStringLiteral("X");
            const QString d = f[7].trimmed();
            const QDate emissao = QDate::fromString(d, QStringLiteral("yyyyMMdd"));
            if (!emissao.isValid())
                throw std::runtime_error(QStringLiteral("Linha %1: data de emissão inválida \"%2\".").arg(nlinha).arg(d).toStdString());
            // Keeps hours and minutes: "143025" gives "14:30".
            const QString hora = f[8].trimmed().left(2) + QLatin1Char(':') + f[8].trimmed().mid(2, 2);
            // The name alone decides. When it is blank the sale goes to customer "0001",
            // "Consumidor", even if the record carries a customer code.
            const bool semcliente = f[16].trimmed().isEmpty();
            log << QStringLiteral("[VENDA]") << QStringLiteral("Terminal: ") + f[1].trimmed()
                << QStringLiteral("Numero do Cupom: ") + cupom
                << QStringLiteral("Data de Emissão: ") + emissao.toString(QStringLiteral("dd/MM/yyyy"))
                << QStringLiteral("Hora de Emissão: ") + hora << QStringLiteral("Tipo: ") + f[11].trimmed();
            if (semcliente)
                log << QStringLiteral("Nome Cliente: Consumidor");
            else
                log << QStringLiteral("Cod. Cliente: ") + f[12].trimmed() << QStringLiteral("CPF Cliente: ") + f[15].trimmed()
                    << QStringLiteral("Nome Cliente: ") + f[16].trimmed();
            log << QStringLiteral("Total: ") + f[17].trimmed() << QStringLiteral("Desconto: ") + f[18].trimmed()
                << QStringLiteral("Cancelado? : ") + f[23].trimmed();
            // Converted before the coupon is judged, so a bad number stops the file even in a
            // cancelled coupon.
            const double total = pafNumeroDe(f, 17, nlinha), ajuste = pafNumeroDe(f, 18, nlinha);
            // Cancelled coupons and types other than "Venda" are logged but not stored. Their
            // number goes into ignorados so that the DIT lines that follow are left out too; this
            // relies on a coupon's DOC coming before its items.
            if (f[23].trimmed() == QLatin1String("S") || f[11].trimmed() != QLatin1String("Venda")) {
                ignorados.insert(nvenda);
                log << QStringLiteral(" ");
                continue;
            }
            // Lets a file with known coupons be read again without doubling them. The query runs
            // in the same transaction as the inserts, so a coupon repeated within the file is
            // found as well.
            if (db::Query::scalar(tra, QStringLiteral("select count(*) from VENDAS where EMPRESA = :e and NVENDA = :n"),
                                  {{QStringLiteral("e"), empresa}, {QStringLiteral("n"), nvenda}})
                    .toInt()
                > 0) {
                ignorados.insert(nvenda);
                log << QStringLiteral("Cupom já importado: pedido %1 ignorado.").arg(nvenda) << QStringLiteral(" ");
                continue;
            }
            // The same number may have been skipped earlier in this file, for instance as a
            // cancelled coupon; the items from here on belong to a sale that is stored.
            ignorados.remove(nvenda);
            log << QStringLiteral(" ");
            // ajuste carries a sign: total 100 with -10 gives a sale of 90. The surcharge and
            // discount parameters start as null, and at most one pair of them is filled below.
            QVariantMap v = {{QStringLiteral("n"), nvenda},
                             {QStringLiteral("d"), emissao},
                             {QStringLiteral("h"), hora},
                             {QStringLiteral("cli"), semcliente ? QStringLiteral("0001") : f[12].trimmed()},
                             {QStringLiteral("nome"), semcliente ? QStringLiteral("Consumidor") : f[16].trimmed()},
                             {QStringLiteral("t"), total},
                             {QStringLiteral("tv"), total + ajuste},
                             {QStringLiteral("acr"), QVariant()},
                             {QStringLiteral("acrp"), QVariant()},
                             {QStringLiteral("desc"), QVariant()},
                             {QStringLiteral("descp"), QVariant()},
                             {QStringLiteral("term"), f[1].trimmed()},
                             {QStringLiteral("e"), empresa},
                             {QStringLiteral("tab"), tabela},
                             {QStringLiteral("tabs"), tabelas},
                             {QStringLiteral("plano"), plano},
                             {QStringLiteral("nplano"), nomeplano}};
            // Percentage of the total before the adjustment: 10 on 100 gives 10. A total of zero
            // gives 0 instead of a division by zero.
            const double pct = total != 0 ? std::abs(ajuste) / total * 100.0 : 0.0;
            if (ajuste > 0) {
                v[QStringLiteral("acr")] = ajuste;
                v[QStringLiteral("acrp")] = pct;
            } else if (ajuste < 0) {
                // Stored as a positive amount in the discount column: -10 becomes a discount of 10
                // and 10 percent.
                v[QStringLiteral("desc")] = -ajuste;
                v[QStringLiteral("descp")] = pct;
            }
            db::Query::exec(
                tra,
                QStringLiteral(
                    "insert into VENDAS (IDVENDA, NVENDA, DATAVENDA, HORAVENDA, IDCLIENTE, NOMECLI, TOTALPROD, TOTALSUB, "
                    "TOTALVENDA, TOTALACR, TOTALACRP, TOTALDESC, TOTALDESCP, TOTALSERV, TOTALFRETE, TOTALIPI, TOTALICMSST, "
                    "VTROCO, VPAGO, OPERADOR, TERMINAL, OBS, STATUS, EMPRESA, TABELAPRECO, TABELAPRECOS, IDPLANOCONTA, "
                    "PLANOCONTA, IDNFEMITENTE) values (gen_id(GEN_VENDAS_ID, 1), :n, :d, :h, :cli, :nome, :t, :t, :tv, "
                    ":acr, :acrp, :desc, :descp, 0, 0, 0, 0, 0, :t, 'ECF', :term, 'Venda ECF', 'Faturado', :e, :tab, "
                    ":tabs, :plano, :nplano, 1)"),
                v);
        } else if (tipo == QLatin1String("DIT")) {
            // The highest index read in this branch is 13, hence at least 14 fields.
            if (f.size() < 14)
                throw std::runtime_error(QStringLiteral("Linha %1: registro DIT incompleto.").arg(nlinha).toStdString());
            // As in the DOC branch, the numbers are converted first, so a cancelled item with an
            // unreadable quantity also stops the file.
            const double qtde = pafNumeroDe(f, 8, nlinha), unit = pafNumeroDe(f, 9, nlinha);
            log << QStringLiteral("[ITEM]") << QStringLiteral("Terminal: ") + f[2].trimmed()
                << QStringLiteral("Numero do Cupom: ") + f[4].trimmed() << QStringLiteral("Sequência: ") + f[5].trimmed()
                << QStringLiteral("Código: ") + f[7].trimmed() << QStringLiteral("Qtde: ") + f[8].trimmed()
                << QStringLiteral("Valor Unitário: ") + f[9].trimmed()
                << QStringLiteral("Total: ") + formatfloat(QStringLiteral("R$ 0.00"), qtde * unit)
                << QStringLiteral("Cancelado? : ") + f[13].trimmed() << QStringLiteral(" ");
            // Built exactly as in the DOC branch; a difference in padding would detach the items
            // from their sale and miss the entries of ignorados.
            const QString nvenda = QStringLiteral("X") + formatarcampo(f[4].trimmed(), 6, true) + QStringLiteral("X");
            // The item is already in the log by now; cancelled ones and those of a skipped coupon
            // are shown there but not inserted.
            if (f[13].trimmed() == QLatin1String("S") || ignorados.contains(nvenda))
                continue;
            // The purchase and cost prices are copied from the active product at the time of the
            // import. If the code has no active product the subselects give null and the item is
            // still inserted. The line's total is quantity times unit price: 3 at 2.5 gives 7.5.
            db::Query::exec(tra,
                            QStringLiteral("insert into IVENDAS (IDIVENDA, NVENDA, NPROD, QTDE, VALORPROD, VALORTOTAL, DESCP, "
                                           "DESCV, TOTALIPI, TOTALICMSST, EMPRESA, PRECOCOMPRA, PRECOCUSTO) values "
                                           "(gen_id(GEN_IVENDAS_ID, 1), :n, :p, :q, :u, :t, 0, 0, 0, 0, :e, "
                                           "(select first 1 PRECOCOMPRA from PRODUTOS where EMPRESA = :e and NPROD = :p "
                                           "and SITUACAO = 'Ativo'), (select first 1 PRECOCUSTO from PRODUTOS where "
                                           "EMPRESA = :e and NPROD = :p and SITUACAO = 'Ativo'))"),
                            {{QStringLiteral("n"), nvenda},
                             {QStringLiteral("p"), f[7].trimmed()},
                             {QStringLiteral("q"), qtde},
                             {QStringLiteral("u"), unit},
                             {QStringLiteral("t"), qtde * unit},
                             {QStringLiteral("e"), empresa}});
        }
    }
}

} // namespace pafecf

// ---------------------------------------------------------------- TPafEcfForm

TPafEcfForm::TPafEcfForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PafEcfForm"));
    setWindowTitle(QStringLiteral("Integração com Frente de Caixa (ECF)"));
    const QFont fixo = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Takes the member pointers by reference, so each call creates the edit and its button and
    // stores both in the form.
    const auto pasta = [this](QLineEdit *&campo, QToolButton *&botao, const char *nome) {
        campo = new QLineEdit(this);
        campo->setObjectName(QString::fromLatin1(nome));
        botao = new QToolButton(this);
        botao->setText(QStringLiteral("..."));
        botao->setToolTip(QStringLiteral("Selecionar Diretório"));
    };
    pasta(ed_direxporta, bt_direxporta, "ed_direxporta");
    pasta(ed_dirimporta, bt_dirimporta, "ed_dirimporta");
    bt_exportar = new QPushButton(QStringLiteral("Exportar Agora"), this);
    bt_carregar = new QPushButton(QStringLiteral("Carregar Arquivos"), this);
    bt_importar = new QPushButton(QStringLiteral("Importar Agora"), this);
    // Buttons in a QDialog react to Enter by default; without this, Enter in a folder field could
    // start an export or an import.
    for (QPushButton *b : {bt_exportar, bt_carregar, bt_importar})
        b->setAutoDefault(false);
    ck_clientes = new QCheckBox(QStringLiteral("Tabela de Clientes"), this);
    ck_produtos = new QCheckBox(QStringLiteral("Tabela de Produtos"), this);
    // Set before grupo runs for the products, whose first call of seguir reads this state to
    // enable the group.
    ck_produtos->setChecked(true);
    ck_vendedores = new QCheckBox(QStringLiteral("Tabela de Vendedores"), this);
    ck_formas = new QCheckBox(QStringLiteral("Tabela de Formas de Pagamento"), this);
    ck_condicoes = new QCheckBox(QStringLiteral("Tabela de Condições de Pagamento"), this);
    ck_formas->setEnabled(false);
    ck_condicoes->setEnabled(false);

    // Builds the "all or updated since" choice of one table and ties it to the check box of that
    // table. The buttons and the date go back through the reference parameters to the form's
    // members, where exportaragora reads them.
    const auto grupo = [this](const QString &titulo, QCheckBox *ck, QRadioButton *&todos, QRadioButton *&atualizados,
                              QDateEdit *&dt) {
        auto *g = new QGroupBox(titulo, this);
        todos = new QRadioButton(QStringLiteral("Todos"), g);
        atualizados = new QRadioButton(QStringLiteral("Atualizados"), g);
        todos->setChecked(true);
        dt = new QDateEdit(agora().date(), g);
        dt->setCalendarPopup(true);
        dt->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        dt->setEnabled(false);
        auto *l = new QHBoxLayout(g);
        l->addWidget(todos);
        l->addWidget(atualizados);
        l->addWidget(dt);
        // Captures copies of the pointers, because the reference parameters are gone by the time a
        // signal arrives. One function handles both signals: the check box switches the whole
        // group, the "Atualizados" button its date.
        const auto seguir = [g, ck, atualizados, dt] {
            g->setEnabled(ck->isChecked());
            dt->setEnabled(atualizados->isChecked());
        };
        // g is the context object, so the connections end with the group.
        connect(ck, &QCheckBox::toggled, g, seguir);
        connect(atualizados, &QRadioButton::toggled, g, seguir);
        // No signal comes for the initial state, so it is applied once by hand: the customers'
        // group starts disabled, the products' enabled.
        seguir();
        return g;
    };
    QGroupBox *g_cli = grupo(QStringLiteral("Clientes"), ck_clientes, rb_cli_todos, rb_cli_atualizados, dt_clientes);
    QGroupBox *g_prod = grupo(QStringLiteral("Produtos"), ck_produtos, rb_prod_todos, rb_prod_atualizados, dt_produtos);
    pb_progresso = new QProgressBar(this);
    pb_progresso->setRange(0, 100);
    pb_progresso->setValue(0);
    mm_datas = new QPlainTextEdit(this);
    mm_datas->setReadOnly(true);
    mm_datas->setFont(fixo);
    mm_datas->setMaximumHeight(56);
    lb_arquivos = new QListWidget(this);
    lb_arquivos->setObjectName(QStringLiteral("lb_arquivos"));
    lb_log = new QListWidget(this);
    lb_log->setObjectName(QStringLiteral("lb_log"));
    lb_log->setFont(fixo);

    auto *exp = new QGroupBox(QStringLiteral("Exportação de Dados - Tarvel p/ Cupom Fiscal"), this);
    auto *le = new QGridLayout(exp);
    le->addWidget(new QLabel(QStringLiteral("Diretório:")), 0, 0);
    le->addWidget(ed_direxporta, 0, 1);
    le->addWidget(bt_direxporta, 0, 2);
    le->addWidget(bt_exportar, 1, 1, 1, 2, Qt::AlignRight);
    le->addWidget(ck_clientes, 2, 0, 1, 3);
    le->addWidget(g_cli, 3, 0, 1, 3);
    le->addWidget(ck_produtos, 4, 0, 1, 3);
    le->addWidget(g_prod, 5, 0, 1, 3);
    le->addWidget(ck_vendedores, 6, 0, 1, 3);
    le->addWidget(ck_formas, 7, 0, 1, 3);
    le->addWidget(ck_condicoes, 8, 0, 1, 3);
    le->addWidget(pb_progresso, 9, 0, 1, 3);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(exp);
    esquerda->addWidget(mm_datas);
    esquerda->addStretch();

    auto *imp = new QGroupBox(QStringLiteral("Importação de Dados - Cupom Fiscal p/ Tarvel"), this);
    auto *li = new QGridLayout(imp);
    li->addWidget(new QLabel(QStringLiteral("Diretório:")), 0, 0);
    li->addWidget(ed_dirimporta, 0, 1);
    li->addWidget(bt_dirimporta, 0, 2);
    auto *bi = new QHBoxLayout;
    bi->addStretch();
    bi->addWidget(bt_carregar);
    bi->addWidget(bt_importar);
    li->addLayout(bi, 1, 0, 1, 3);
    auto *direita = new QVBoxLayout;
    direita->addWidget(imp);
    direita->addWidget(new QLabel(QStringLiteral("Arquivos p/ Importação")));
    direita->addWidget(lb_arquivos, 1);
    direita->addWidget(new QLabel(QStringLiteral("Log de Importações")));
    direita->addWidget(lb_log, 2);

    auto *meio = new QHBoxLayout;
    meio->addLayout(esquerda, 1);
    meio->addLayout(direita, 1);
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->showMessage(QStringLiteral("Módulo de integração do sistema de gestão com o cupom fiscal."));
    auto *l = new QVBoxLayout(this);
    l->addLayout(meio, 1);
    l->addWidget(status);
    resize(980, 620);

    connect(bt_direxporta, &QToolButton::clicked, this, [this] { escolherpasta(ed_direxporta, "direxporta"); });
    connect(bt_dirimporta, &QToolButton::clicked, this, [this] { escolherpasta(ed_dirimporta, "dirimporta"); });
    ui::aoclicar(bt_exportar, this, &TPafEcfForm::exportaragora);
    connect(bt_carregar, &QPushButton::clicked, this, &TPafEcfForm::carregararquivos);
    ui::aoclicar(bt_importar, this, &TPafEcfForm::importaragora);

    // on show: the folders and the last runs of this workstation
    IniFile ini(configIniPath());
    ed_direxporta->setText(ini.readString(QStringLiteral("PAF"), QStringLiteral("direxporta")));
    ed_dirimporta->setText(ini.readString(QStringLiteral("PAF"), QStringLiteral("dirimporta")));
    mm_datas->setPlainText(ini.readString(QStringLiteral("PAF"), QStringLiteral("dtexp")) + QLatin1Char('\n')
                           + ini.readString(QStringLiteral("PAF"), QStringLiteral("dtimp")));
    // Has to follow the loading of ed_dirimporta, from which the list of files is read.
    carregararquivos();
}

// chave is the key in the PAF section that the constructor reads back. A chosen folder is stored
// at once; one typed into the edit is used for the run but not stored.
void TPafEcfForm::escolherpasta(QLineEdit *campo, const char *chave)
{
    const QString p = ui::directory(QStringLiteral("Selecionar Pasta"), campo->text(), this);
    if (p.isEmpty())
        return; // a cancelled choice keeps the folder
    campo->setText(QDir::toNativeSeparators(p));
    IniFile(configIniPath()).writeString(QStringLiteral("PAF"), QString::fromLatin1(chave), campo->text());
}

// linha must be 0 for the export or 1 for the import, the two lines the box keeps. The new text
// goes both to the box and to the ini file, under chave.
void TPafEcfForm::gravardata(int linha, const char *chave, const QString &texto)
{
    QStringList l = mm_datas->toPlainText().split(QLatin1Char('\n'));
    // Splitting an empty box gives a single line, so the list is filled up to two before it is
    // indexed.
    while (l.size() < 2)
        l << QString();
    l[linha] = texto;
    mm_datas->setPlainText(l.mid(0, 2).join(QLatin1Char('\n')));
    IniFile(configIniPath()).writeString(QStringLiteral("PAF"), QString::fromLatin1(chave), texto);
}

// Exports the ticked tables one after another and collects the refusals instead of stopping at the
// first. The date of the last export is stored just when no file was refused.
void TPafEcfForm::exportaragora()
{
    if (ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Exportar dados para o Frente de Caixa?"),
                       ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    const QString pasta = ed_direxporta->text().trimmed();
    // Checked once before the run, so that a wrong folder gives one message and not one for each
    // table.
    if (pasta.isEmpty() || !QFileInfo(pasta).isDir()) {
        ui::error(ui::ERRO, QStringLiteral("Selecione um diretório de exportação existente."), this);
        return;
    }
    // An invalid desde, as a default QDate is, tells exportar to take all the records.
    struct Passo {
        pafecf::Tabela tabela;
        QDate desde;
    };
    QList<Passo> passos;
    if (ck_clientes->isChecked())
        passos.append({pafecf::Clientes, rb_cli_atualizados->isChecked() ? dt_clientes->date() : QDate()});
    if (ck_produtos->isChecked())
        passos.append({pafecf::Produtos, rb_prod_atualizados->isChecked() ? dt_produtos->date() : QDate()});
    if (ck_vendedores->isChecked())
        passos.append({pafecf::Vendedores, QDate()});
    db::Transaction tra(DM->Database);
    tra.setReadOnly(true);
    // each file on its own: one that cannot be written leaves the others to be written
    QStringList avisos, recusas;
    // Indexed by the value of pafecf::Tabela, so the order of the names must stay that of the
    // enum.
    const QStringList nomes{QStringLiteral("cliente.txt"), QStringLiteral("produto.txt"), QStringLiteral("vendedor.txt")};
    for (int i = 0; i < passos.size(); ++i) {
        try {
            pafecf::exportar(&tra, passos[i].tabela, pasta, empresaatual(), passos[i].desde, &avisos);
        } catch (const std::exception &e) {
            recusas << nomes.at(passos[i].tabela) + QStringLiteral(" não foi gravado: ") + Documento::texto(e);
        }
        // Progress counts finished tables in whole percent: with three of them it shows 33, 66 and
        // 100.
        pb_progresso->setValue((i + 1) * 100 / int(passos.size()));
        // Lets the bar repaint while clicks and keys wait, so the export cannot be started again
        // from inside itself.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    pb_progresso->setValue(0);
    const QString quando = agora().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss"));
    // The log is replaced just when there is something to report. Refusals go above the warnings,
    // and scrolling to the top keeps them in view.
    if (!avisos.isEmpty() || !recusas.isEmpty()) {
        lb_log->clear();
        lb_log->addItem(QStringLiteral("[EXPORTAÇÃO] ") + quando);
        lb_log->addItems(recusas);
        lb_log->addItems(avisos);
        lb_log->scrollToTop();
    }
    // Fewer refusals than steps means that some table went through, and the message says so.
    // Leaving here keeps the old date of the last export.
    if (!recusas.isEmpty()) {
        ui::error(ui::ERRO,
                  recusas.join(QLatin1Char('\n'))
                      + (recusas.size() < passos.size() ? QStringLiteral("\nOs demais arquivos foram gravados.") : QString()),
                  this);
        return;
    }
    // exportar adds one warning per product with negative stock and nothing else, so the size of
    // avisos is the number of such products.
    ui::information(QStringLiteral("Informação"),
                    avisos.isEmpty() ? QStringLiteral("Informações exportadas com sucesso!")
                                     : QStringLiteral("Informações exportadas com sucesso!\n%1 produto(s) com estoque "
                                                      "negativo exportado(s) com estoque 0: veja o log.")
                                           .arg(avisos.size()),
                    this);
    gravardata(0, "dtexp", QStringLiteral("Ultima Exportação: ") + quando);
}

// Clears first, so that a blank folder shows an empty list. The early return matters because a
// QDir with an empty path stands for the program's current directory. Sorting by name also sets
// the order of the import.
void TPafEcfForm::carregararquivos()
{
    lb_arquivos->clear();
    const QString pasta = ed_dirimporta->text().trimmed();
    if (pasta.isEmpty())
        return;
    lb_arquivos->addItems(QDir(pasta).entryList({QStringLiteral("*.djm")}, QDir::Files, QDir::Name));
}

// Imports the listed files in order, each in a transaction of its own, and stops at the first that
// fails. The files before it stay imported and moved; the date of the last import is stored just
// when the loop reaches its end.
void TPafEcfForm::importaragora()
{
    if (ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Confirma importação dos lançamentos para o sistema de gestão?"),
                       ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    lb_log->clear();
    const QDir pasta(ed_dirimporta->text().trimmed());
    for (int i = 0; i < lb_arquivos->count(); ++i) {
        const QString nome = lb_arquivos->item(i)->text();
        QStringList log;
        // Created inside the loop, so a commit covers a single file and an error in a later one
        // does not touch it.
        db::Transaction tra(DM->Database);
        try {
            pafecf::importararquivo(&tra, pasta.filePath(nome), empresaatual(), log);
            // the file goes to "old" before the commit, and comes back if the commit fails
            if (!pasta.exists(QStringLiteral("old")) && !pasta.mkdir(QStringLiteral("old")))
                throw std::runtime_error(QStringLiteral("Não foi possível criar a pasta \"old\" em %1.").arg(pasta.path()).toStdString());
            const QString destino = pasta.filePath(QStringLiteral("old/") + nome);
            // Checked ahead to give a message of its own, since QFile::rename does not overwrite
            // an existing file. A name already in "old" therefore stops the import.
            if (QFile::exists(destino))
                throw std::runtime_error(
                    QStringLiteral("Já existe %1: o arquivo %2 não foi movido nem importado.").arg(destino, nome).toStdString());
            // Moved while the inserts are still uncommitted: if the move fails, the exception
            // skips the commit and the file stays in the list for another try.
            if (!QFile::rename(pasta.filePath(nome), destino))
                throw std::runtime_error(
                    QStringLiteral("Não foi possível mover %1 para a pasta \"old\": nada dele foi importado.").arg(nome).toStdString());
            try {
                tra.commit();
            } catch (...) {
                // Puts the file back in the import folder, so that a failed commit does not leave
                // it filed as done. The exception then goes on to the outer handler, which shows
                // it.
                QFile::rename(destino, pasta.filePath(nome));
                throw;
            }
        } catch (const std::exception &e) {
            // The partial log ends at the record where the reading stopped, which helps to find
            // the bad line.
            lb_log->addItems(log);
            ui::error(ui::ERRO, QStringLiteral("Arquivo %1: %2").arg(nome, Documento::texto(e)), this);
            // Earlier files have already moved to "old", so the list is read again. This changes
            // the items the loop runs over, and the return must follow.
            carregararquivos();
            return;
        }
        lb_log->addItems(log);
        lb_log->scrollToBottom();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    carregararquivos();
    gravardata(1, "dtimp",
               QStringLiteral("Ultima Importação: ") + agora().toString(QStringLiteral("dd/MM/yyyy - hh:mm:ss")));
}

// ---------------------------------------------------------------- TPDVForm

TPDVForm::TPDVForm(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PDVForm"));
    setWindowState(Qt::WindowMaximized);
    // Sizes build on the form's own font: from 9 points, the fields get 17 and, further down, the
    // banner 25.
    QFont grande = font();
    grande.setPointSize(grande.pointSize() + 8);
    QFont negrito = grande;
    negrito.setBold(true);

    auto *esquerda = new QVBoxLayout;
    for (const char *t : {"Novo Cliente", "Iniciar Venda [F2]", "Formas de Pagto [F3]", "Outros", "Gravar [F5]",
                          "Cancelar\nVenda [F4]"}) {
        auto *b = new QPushButton(QString::fromUtf8(t), this);
        b->setMinimumSize(170, 56);
        b->setAutoDefault(false);
        esquerda->addWidget(b);
    }
    esquerda->addStretch();
    bt_fechar = new QPushButton(QStringLiteral("Fechar"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    // Unlike the other buttons it keeps the auto-default of a dialog's button, so Enter in an edit
    // of the right panel presses it.
    bt_fechar->setMinimumSize(170, 56);
    esquerda->addWidget(bt_fechar);

    const auto rotulo = [this](const QString &t, const QFont &f) {
        auto *l = new QLabel(t, this);
        l->setFont(f);
        return l;
    };
    // Captures grande by reference, which holds because the lambda is used just inside the
    // constructor. The edits it makes are disabled and take no typing.
    const auto campo = [this, &grande] {
        auto *e = new QLineEdit(this);
        e->setEnabled(false);
        e->setFont(grande);
        return e;
    };
    auto *centro = new QVBoxLayout;
    auto *figura = new QLabel(this);
    figura->setMinimumHeight(120);
    figura->setFrameShape(QFrame::StyledPanel);
    centro->addWidget(figura);
    centro->addWidget(rotulo(QStringLiteral("CÓDIGO DE BARRAS"), negrito));
    auto *cb = new QHBoxLayout;
    cb->addWidget(campo(), 1);
    auto *localizar = new QPushButton(QStringLiteral("Localizar Produto"), this);
    localizar->setAutoDefault(false);
    cb->addWidget(localizar);
    centro->addLayout(cb);
    centro->addWidget(rotulo(QStringLiteral("DESCRIÇÃO DO PRODUTO"), negrito));
    centro->addWidget(campo());
    auto *qp = new QGridLayout;
    qp->addWidget(rotulo(QStringLiteral("QTDE"), negrito), 0, 0);
    qp->addWidget(rotulo(QStringLiteral("PREÇO UNITÁRIO"), negrito), 0, 1);
    qp->addWidget(campo(), 1, 0);
    qp->addWidget(campo(), 1, 1);
    centro->addLayout(qp);
    QFont banner = negrito;
    banner.setPointSize(banner.pointSize() + 8);
    auto *caixa = rotulo(QStringLiteral("CAIXA DISPONÍVEL"), banner);
    caixa->setAlignment(Qt::AlignCenter);
    centro->addWidget(caixa, 1);
    auto *aviso = rotulo(QStringLiteral(":: EM DESENVOLVIMENTO ::"), negrito);
    aviso->setAlignment(Qt::AlignCenter);
    aviso->setStyleSheet(QStringLiteral("color: #b00000"));
    centro->addWidget(aviso);

    auto *direita = new QFrame(this);
    direita->setFrameShape(QFrame::Box);
    auto *ld = new QVBoxLayout(direita);
    auto *marca = rotulo(QStringLiteral("VEXA VADEDIZI"), banner);
    marca->setAlignment(Qt::AlignCenter);
    ld->addWidget(marca);
    auto *grade = new QTableWidget(0, 2, direita);
    grade->setHorizontalHeaderLabels({QString(), QString()});
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    ld->addWidget(grade, 1);
    auto *dados = new QGridLayout;
    dados->addWidget(new QLabel(QStringLiteral("VENDEDOR:")), 0, 0);
    dados->addWidget(new QLineEdit(direita), 0, 1);
    dados->addWidget(new QLabel(QStringLiteral("CLIENTE:")), 1, 0);
    dados->addWidget(new QLineEdit(direita), 1, 1);
    dados->addWidget(new QLabel(QStringLiteral("DATA:")), 2, 0);
    dados->addWidget(new QDateEdit(agora().date(), direita), 2, 1);
    ld->addLayout(dados);

    auto *corpo = new QHBoxLayout;
    corpo->addLayout(esquerda);
    corpo->addLayout(centro, 2);
    corpo->addWidget(direita, 1);
    auto *status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    status->addWidget(new QLabel(QStringLiteral("Terminal: 01")));
    status->addWidget(new QLabel(QStringLiteral("Operador: ADMIN")));
    // An empty label with stretch takes the remaining width and keeps the two texts on the left.
    status->addWidget(new QLabel(QString()), 1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(corpo, 1);
    l->addWidget(status);

    // The window has no frame and so no close button of its own; this button ends the dialog as
    // Esc does.
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);
}

// The size is set after the base handler, at each show. availableGeometry leaves out areas such as
// the task bar, and without a screen the size stays as it is.
void TPDVForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // maximised also where no window manager does it
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
}
