/*
 * Turns a bank statement file into account movements, in two stages: parsing to memory, then
 * storing. The template ofxLer does the parsing for both formats: ofxTags walks the text and calls
 * a lambda per tag, and the lambda keeps the state (current transaction, open lists, first
 * failure) and fills an OfxLeitura. Each Process method copies that result into its object only
 * after a full success and works the opening balance back from the closing one. importarofx then
 * takes a reader whose Process has already run and writes its items inside the caller's
 * transaction, skipping those the account already holds.
 */
#include "QXOFXReader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <functional>

#include "Ansi.h"
#include "MovConta.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// The file's text: UTF-8 when it is valid UTF-8, else Windows-1252 (the banks' SGML files).
QString ofxTexto(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoder converts when its result is assigned to the QString, so hasError must be asked
    // after this line, not before.
    const QString t = utf8(bytes);
    return utf8.hasError() ? deansi(bytes) : t;
}

// Replaces "&amp;" last: "&amp;lt;" must come out as the text "&lt;", and with the ampersand first
// it would be decoded twice and become "<".
QString ofxEntidades(QString v)
{
    v.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return v;
}

// Walks the tags after the opening tag: for every start tag, its upper-cased name and the text
// that follows it up to the next tag (trimmed); for every end tag, "/" + the name and no text.
// False when the opening tag is not in the text.
bool ofxTags(const QString &texto, const QString &abertura,
             const std::function<void(const QString &tag, const QString &valor)> &tag)
{
    // The opening tag must stand without attributes. Whatever precedes it, such as the SGML header
    // lines, is skipped, and the walk starts on the tag itself, so the callback is given that one
    // too.
    const int inicio = texto.indexOf(QLatin1Char('<') + abertura + QLatin1Char('>'), 0, Qt::CaseInsensitive);
    if (inicio < 0)
        return false;
    int i = inicio;
    const int n = int(texto.size());
    while (i < n) {
        const int abre = texto.indexOf(QLatin1Char('<'), i);
        if (abre < 0)
            break;
        const int fecha = texto.indexOf(QLatin1Char('>'), abre + 1);
        if (fecha < 0)
            break;
        QString nome = texto.mid(abre + 1, fecha - abre - 1).trimmed();
        i = fecha + 1;
        // XML declarations and "<!" markup carry no data, so they never reach the callback.
        if (nome.startsWith(QLatin1Char('?')) || nome.startsWith(QLatin1Char('!')))
            continue;
        // "<MEMO/>" is reported as a plain MEMO start tag, with no end tag to follow.
        if (nome.endsWith(QLatin1Char('/')))
            nome.chop(1);
        // attributes (XML) are not part of the name
        const int espaco = nome.indexOf(QLatin1Char(' '));
        if (espaco > 0)
            nome.truncate(espaco);
        nome = nome.toUpper();
        if (nome.startsWith(QLatin1Char('/'))) {
            tag(nome, QString());
            continue;
        }
        // A value ends at the next "<" whether or not it has a closing tag, which lets one loop
        // read SGML and XML alike; with no further tag it runs to the end of the text. Entities
        // are decoded only after this cut, so a "&lt;" inside a value is not taken for a tag.
        const int proximo = texto.indexOf(QLatin1Char('<'), i);
        const QString valor = texto.mid(i, proximo < 0 ? -1 : proximo - i).trimmed();
        tag(nome, ofxEntidades(valor));
    }
    return true;
}

// What ofxLer gathers for either item type. After a failure only erro and the emptied itens have
// meaning, as the other fields may hold whatever was read before the error.
template <class Item>
struct OfxLeitura {
    QList<Item> itens;
    int bankid = 0;
    QString acctid, accttype;
    double ledger = 0;
    QString erro;
};

// Reads a statement: the opening tag, then the account, the balance and one item per STMTTRN.
template <class Item>
bool ofxLer(const QString &arquivo, const QString &abertura, const QString &tipoarquivo, OfxLeitura<Item> &l,
            const std::function<bool(Item &, const QString &)> &tipo)
{
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile()) {
        l.erro = QStringLiteral("Arquivo \"%1\" não encontrado.").arg(arquivo);
        return false;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        l.erro = QStringLiteral("Não foi possível abrir o arquivo \"%1\".").arg(arquivo);
        return false;
    }
    const QString texto = ofxTexto(f.readAll());
    // Points into l.itens, and is null between transactions. An append may move the list's
    // storage, so a new item may be added only while this is null.
    Item *atual = nullptr;
    QString nome;            // NAME of the current transaction, its description when MEMO is missing
    bool saldo = false;      // inside LEDGERBAL
    int listas = 0;          // BANKTRANLIST opened and not yet closed
    bool fim = false;        // the closing tag of the file was met
    QString falha;
    const QString fechamento = QLatin1Char('/') + abertura.toUpper();
    // Only records the failure; the text is still walked to its end, with the lambda ignoring what
    // follows.
    auto incompleto = [&](const QString &tag) {
        falha = QStringLiteral("O arquivo \"%1\" está incompleto: falta <%2>. Nenhum lançamento foi importado.")
                    .arg(QFileInfo(arquivo).fileName(), tag);
    };
    // NAME and MEMO may come in either order, so the choice between them waits until the
    // transaction closes. An empty MEMO also falls back to NAME.
    auto fecharitem = [&] {
        if (atual && atual->Desc.isEmpty())
            atual->Desc = nome;
        atual = nullptr;
    };
    const bool achou = ofxTags(texto, abertura, [&](const QString &tag, const QString &valor) {
        // ofxTags cannot be stopped from here. This test keeps the first failure from being
        // overwritten and ignores tags after the closing one.
        if (!falha.isEmpty() || fim)
            return;
        auto numero = [&](double &destino) {
            if (!ofx::lernumero(valor, destino))
                falha = QStringLiteral("Valor inválido em <%1>: \"%2\".").arg(tag, valor);
        };
        if (tag == QLatin1String("STMTTRN")) {
            // Must come before the append below, both to report the unclosed transaction and to
            // keep atual valid.
            if (atual) // the previous transaction never closed
                return incompleto(QStringLiteral("/STMTTRN"));
            l.itens.append(Item());
            atual = &l.itens.last();
            nome.clear();
            return;
        }
        if (tag == QLatin1String("/STMTTRN")) {
            fecharitem();
            return;
        }
        if (tag == QLatin1String("BANKTRANLIST") || tag == QLatin1String("/BANKTRANLIST")) {
            if (atual)
                return incompleto(QStringLiteral("/STMTTRN"));
            // Counts up on opening and down on closing, so a file with several statements ends at
            // 0, while one cut inside a list ends at 1.
            listas += tag.startsWith(QLatin1Char('/')) ? -1 : 1;
            return;
        }
        if (tag == fechamento) {
            if (atual)
                return incompleto(QStringLiteral("/STMTTRN"));
            fim = true;
            return;
        }
        if (tag == QLatin1String("LEDGERBAL")) {
            // OFX uses BALAMT for the available balance as well; this flag makes the reader take
            // just the one inside LEDGERBAL.
            saldo = true;
            return;
        }
        if (tag == QLatin1String("/LEDGERBAL")) {
            saldo = false;
            return;
        }
        if (atual) {
            if (tag == QLatin1String("TRNTYPE")) {
                if (!tipo(*atual, valor))
                    falha = QStringLiteral("Tipo de transação inválido: \"%1\".").arg(valor);
            } else if (tag == QLatin1String("DTPOSTED")) {
                atual->MovDate = ofx::lerdata(valor);
                if (!atual->MovDate.isValid())
                    falha = QStringLiteral("Data inválida em <DTPOSTED>: \"%1\".").arg(valor);
            } else if (tag == QLatin1String("TRNAMT")) {
                numero(atual->Value);
            } else if (tag == QLatin1String("FITID")) {
                atual->ID = valor;
                // Refused rather than cut, since importarofx compares identifiers whole and two
                // long ones could share a beginning. 255 characters pass, 256 do not.
                if (valor.size() > ofx::TAMANHO_FITID)
                    falha = QStringLiteral("Identificador de transação (<FITID>) com mais de %1 caracteres: \"%2\".")
                                .arg(ofx::TAMANHO_FITID)
                                .arg(valor);
            } else if (tag == QLatin1String("CHECKNUM") || tag == QLatin1String("CHKNUM")) {
                // An empty tag does not erase a number already read from the other spelling.
                if (!valor.isEmpty())
                    atual->Document = valor;
            } else if (tag == QLatin1String("MEMO")) {
                atual->Desc = valor;
            } else if (tag == QLatin1String("NAME")) {
                nome = valor;
            }
            // Returning here for unknown tags too keeps a transaction's own BANKID or ACCTID, such
            // as those of a transfer's target account, from replacing the statement's account.
            return;
        }
        if (tag == QLatin1String("BANKID")) {
            bool ok = false;
            const int b = valor.toInt(&ok);
            // "0341" gives 341, as leading zeros are lost; a code that is not a number, or does
            // not fit an int, gives 0.
            l.bankid = ok ? b : 0;
        } else if (tag == QLatin1String("ACCTID")) {
            l.acctid = valor;
        } else if (tag == QLatin1String("ACCTTYPE")) {
            l.accttype = valor;
        } else if (tag == QLatin1String("LEDGER") || (saldo && tag == QLatin1String("BALAMT"))) {
            // an empty balance is no balance
            if (!valor.isEmpty())
                numero(l.ledger);
        }
    });
    if (!achou) {
        l.erro = QStringLiteral("O arquivo \"%1\" não é um extrato %2.").arg(QFileInfo(arquivo).fileName(), tipoarquivo);
        return false;
    }
    // a statement cut short is refused whole
    if (falha.isEmpty()) {
        // Tested from the innermost element outwards, so the message names the first closing tag
        // that is missing. A file cut right after a "</STMTTRN>" has no open transaction but
        // listas is 1, and is reported as lacking /BANKTRANLIST.
        if (atual)
            incompleto(QStringLiteral("/STMTTRN"));
        else if (listas > 0)
            incompleto(QStringLiteral("/BANKTRANLIST"));
        else if (!fim)
            incompleto(fechamento);
    }
    if (!falha.isEmpty()) {
        // Drops the transactions read before the failure, so no caller can import part of a
        // statement.
        l.itens.clear();
        l.erro = falha;
        return false;
    }
    return true;
}

// Takes the closing balance back through the transactions: 1000.00 with +200.00 and -50.00 gives
// 850.00. Without a balance in the file, final is 0 and the result is just the negated sum.
// Rounding once at the end removes the residue of the subtractions.
double ofxSaldoInicial(double final, const QList<double> &valores)
{
    double s = final;
    for (double v : valores)
        s -= v;
    return arredondarvalor(s);
}

} // namespace

namespace ofx {

// Writes valor only on success, so a failed read leaves the caller's default in place.
bool lernumero(const QString &texto, double &valor)
{
    QString t = texto.trimmed();
    t.remove(QLatin1Char(' ')).remove(QLatin1Char('+'));
    if (t.isEmpty())
        return false;
    const int ponto = int(t.lastIndexOf(QLatin1Char('.')));
    const int virgula = int(t.lastIndexOf(QLatin1Char(',')));
    // "1.234,56" has its comma last, so the point is removed and the comma becomes the decimal
    // point: 1234.56. "1,234.56" gives the same.
    if (ponto >= 0 && virgula >= 0) {
        // the last separator marks the cents, the other one groups thousands
        const QChar milhar = ponto > virgula ? QLatin1Char(',') : QLatin1Char('.');
        t.remove(milhar);
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (t.count(QLatin1Char('.')) > 1) {
        // A separator that repeats cannot mark the cents, so "1.234.567" is 1234567. A single one
        // is taken as the decimal mark: "1234,5" is 1234.5.
        t.remove(QLatin1Char('.'));
    } else if (t.count(QLatin1Char(',')) > 1) {
        t.remove(QLatin1Char(','));
    } else {
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    for (const QChar c : std::as_const(t))
        if (!c.isDigit() && c != QLatin1Char('.') && c != QLatin1Char('-'))
            return false;
    bool ok = false;
    const double v = t.toDouble(&ok); // QString::toDouble reads the C locale
    if (ok)
        valor = v;
    return ok;
}

// "20250210120000" gives 10 February 2025. Fewer than eight characters, a part that is not a
// number or a day such as 20250231 gives an invalid QDate, which ofxLer turns into a failure.
QDate lerdata(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.size() < 8)
        return {};
    bool a = false, m = false, d = false;
    const int ano = t.mid(0, 4).toInt(&a);
    const int mes = t.mid(4, 2).toInt(&m);
    const int dia = t.mid(6, 2).toInt(&d);
    return a && m && d ? QDate(ano, mes, dia) : QDate();
}

} // namespace ofx

// Can be called again on the same object: items and erro are cleared first. On failure the account
// fields and balances keep what they held before the call.
bool TQXOFXReader::Process()
{
    m_itens.clear();
    erro.clear();
    OfxLeitura<TOFXItem> l;
    const bool ok = ofxLer<TOFXItem>(OFXFile, QStringLiteral("OFX"), QStringLiteral("OFX"), l,
                                     [](TOFXItem &i, const QString &v) {
                                         i.MovType = v;
                                         return true;
                                     });
    if (!ok) {
        erro = l.erro;
        return false;
    }
    m_itens = l.itens;
    BankID = l.bankid;
    AccountID = l.acctid;
    AccountType = l.accttype;
    FinalBalance = l.ledger;
    QList<double> valores;
    for (const TOFXItem &i : std::as_const(m_itens))
        valores << i.Value;
    InitialBalance = ofxSaldoInicial(FinalBalance, valores);
    return true;
}

// Works as the OFX reader does, except that the transaction type is a number here; one that cannot
// be read becomes 0 and does not refuse the file.
bool TQXOFCReader::Process()
{
    m_itens.clear();
    erro.clear();
    OfxLeitura<TOFCItem> l;
    const bool ok = ofxLer<TOFCItem>(OFCFile, QStringLiteral("OFC"), QStringLiteral("OFC"), l,
                                     [](TOFCItem &i, const QString &v) {
                                         bool n = false;
                                         const int t = v.toInt(&n);
                                         i.MovType = n ? t : 0;
                                         return true;
                                     });
    if (!ok) {
        erro = l.erro;
        return false;
    }
    m_itens = l.itens;
    BankID = l.bankid;
    AccountID = l.acctid;
    AccountType = l.accttype;
    FinalBalance = l.ledger;
    QList<double> valores;
    for (const TOFCItem &i : std::as_const(m_itens))
        valores << i.Value;
    InitialBalance = ofxSaldoInicial(FinalBalance, valores);
    return true;
}

int importarofx(db::Transaction *tr, qint64 idconta, const TQXOFXReader &leitor, const QString &usuario)
{
    // Released after the loop, so an exception from any item leaves without the release.
    db::SavepointGuard guarda(tr);
    db::Query existe(tr->database(), tr);
    existe.setSQL(QStringLiteral("select count(*) as TOTAL from ICONTAS where IDCONTA = :conta and NDOC = :ndoc"));
    // Earlier versions kept only the first 20 characters of an identifier. Such a row is the
    // same transaction when its date, value and bank text match too; it then gets its whole
    // identifier, and each such row stands for one transaction only.
    db::Query antigo(tr->database(), tr);
    antigo.setSQL(QStringLiteral("select first 1 IDICONTA from ICONTAS where IDCONTA = :conta and NDOC = :ndoc "
                                 "and DATA = :data and VALOR = :valor and coalesce(HISTORICOIMP, '') = :hist "
                                 "order by IDICONTA"));
    int novos = 0;
    for (int i = 0; i < leitor.Count(); ++i) {
        const TOFXItem &item = leitor.Get(i);
        const QString id = item.ID.trimmed();
        // Without an identifier there is nothing to compare, so the item goes straight to the
        // insert.
        if (!id.isEmpty()) {
            existe.close();
            existe.setParam(QStringLiteral("conta"), idconta);
            existe.setParam(QStringLiteral("ndoc"), id);
            existe.open();
            if (existe.value(QStringLiteral("TOTAL")).toLongLong() > 0)
                continue;
            // An identifier of 20 characters or fewer was never shortened, so the whole comparison
            // above has already settled it. The date may be invalid when the transaction had no
            // DTPOSTED.
            if (id.size() > 20 && item.MovDate.isValid()) {
                antigo.close();
                antigo.setParam(QStringLiteral("conta"), idconta);
                antigo.setParam(QStringLiteral("ndoc"), id.left(20));
                antigo.setParam(QStringLiteral("data"), item.MovDate);
                // The value is rounded, and the text below cut to 200 characters as for
                // historicoimp, so that both compare with stored values.
                antigo.setParam(QStringLiteral("valor"), arredondarvalor(item.Value));
                antigo.setParam(QStringLiteral("hist"), item.Desc.left(200));
                antigo.open();
                if (!antigo.isEmpty()) {
                    // Once the row holds the whole identifier it no longer matches the
                    // 20-character one, so a second item with the same beginning, date, value and
                    // text finds another row or is inserted.
                    db::Query::exec(tr, QStringLiteral("update ICONTAS set NDOC = :ndoc where IDICONTA = :id"),
                                    {{QStringLiteral("ndoc"), id}, {QStringLiteral("id"), antigo.value(QStringLiteral("IDICONTA"))}});
                    continue;
                }
            }
        }
        MovConta m;
        m.idconta = idconta;
        // The description and the bank text come from the same source with different limits; the
        // second is what the search for shortened identifiers compares, so its cut must stay equal
        // to the one there.
        m.descricao = item.Desc.left(150);
        m.historicoimp = item.Desc.left(200);
        m.data = item.MovDate;
        m.valor = item.Value;
        m.ndoc = id;
        m.usuario = usuario;
        m.conciliada = true;
        lancarmovimento(tr, m);
        ++novos;
    }
    guarda.release();
    return novos;
}
