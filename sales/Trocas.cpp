/*
 * Turns a stored exchange into text and can remove it again. comprovante() reads the TROCA header,
 * the company's coupon settings and both groups of lines, and builds the receipt as a list of text
 * lines; imprimir() sends that list to the port. An empty list is the sign for "no such exchange"
 * and stops the printing. excluir() takes the rows out again, under one savepoint. The functions
 * work on the caller's transaction and do not commit it.
 */
#include "Trocas.h"

#include <QDate>
#include <QLocale>

#include "MovEstoque.h"
#include "TextPrint.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace trocas {

namespace {

// A quantity as plain number text: "2", "1,5".
QString trocasQtde(double v)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // QLocale puts a dot between thousands, which is taken out here: 1500 first becomes "1.500"
    // and leaves as "1500", while 1.5 leaves as "1,5".
    return br.toString(v, 'g', QLocale::FloatingPointShortest).remove(br.groupSeparator());
}

QString trocasDinheiro(double v)
{
    return formatfloat(QStringLiteral("R$ 0.00"), v);
}

} // namespace

QStringList comprovante(db::Transaction *tra, qint64 idtroca, int empresa, bool cliente)
{
    db::Query t(tra->database(), tra);
    // The customer's name comes from a subselect on VENDAS with "first 1", because a subselect
    // used as a column may give one row at most; the oldest IDVENDA wins when a number occurs
    // twice.
    t.setSQL(QStringLiteral("select T.NTROCA, T.DATA, T.HORA, T.TOTALDIF, "
                            "(select first 1 V.NOMECLI from VENDAS V where V.NVENDA = T.NVENDA and V.EMPRESA = T.EMPRESA "
                            "order by V.IDVENDA) as NOMECLI "
                            "from TROCA T where T.IDTROCA = :pid and T.EMPRESA = :pempresa"));
    t.setParam(QStringLiteral("pid"), idtroca);
    t.setParam(QStringLiteral("pempresa"), empresa);
    t.open();
    if (t.isEmpty())
        return {};

    db::Query c(tra->database(), tra);
    c.setSQL(QStringLiteral("select CAB1, CAB2, CAB3, CAB4, V_MOD_CUPOMCOL from CONFIG where EMPRESA = :pempresa"));
    c.setParam(QStringLiteral("pempresa"), empresa);
    c.open();
    // A missing CONFIG row, or a width of zero or less, falls back to 40 characters, so the
    // divisions below work on a usable width.
    int w = c.isEmpty() ? 0 : int(c.asInteger(QStringLiteral("V_MOD_CUPOMCOL")));
    if (w <= 0)
        w = 40;
    // For w = 40, h3 is 18 and the heading fills the line exactly: 4 characters of "QTDE" plus 18
    // plus 18.
    const int h3 = (w - 3) / 2;
    const int h2 = (w - 2) / 2;

    textprint::Document d;
    for (const char *cab : {"CAB1", "CAB2", "CAB3", "CAB4"})
        d.println(0, CentralizarTexto(RemoverAcentos(c.isEmpty() ? QString() : c.asString(QString::fromLatin1(cab))), w));
    d.repeat(0, QLatin1Char('='), w, true);
    d.println(0, CentralizarTexto(QStringLiteral("COMPROVANTE DE TROCA"), w));
    d.println(0, QStringLiteral("NUMERO: ") + t.asString(QStringLiteral("NTROCA")));
    d.println(0, QStringLiteral("DATA: ") + t.asDate(QStringLiteral("DATA")).toString(QStringLiteral("dd/MM/yyyy"))
                     + QStringLiteral(" - ") + t.asString(QStringLiteral("HORA")));
    if (cliente)
        d.println(0, QStringLiteral("CLIENTE: ") + t.asString(QStringLiteral("NOMECLI")));
    d.repeat(0, QLatin1Char('='), w, true);
    d.println(0, QStringLiteral("CODIGO    DESCRICAO"));
    d.println(0, QStringLiteral("QTDE") + CompletarEsquerda(QStringLiteral("VL UNITARIO"), h3)
                     + CompletarEsquerda(QStringLiteral("VL TOTAL"), h3));
    d.repeat(0, QLatin1Char('='), w, true);

    db::Query l(tra->database(), tra);
    l.setSQL(QStringLiteral("select NPROD, DESCRICAO, QTDE, VALORPROD, VALORTOTAL from ITROCA "
                            "where IDTROCA = :pid and EMPRESA = :pempresa and TIPO = :ptipo order by IDITROCA"));
    // One query serves both groups: TIPO is the parameter that changes between the rounds, and the
    // query is closed at the end of each round before new values are set.
    for (const auto &[titulo, tipo] : {std::pair{QStringLiteral("ITENS DEVOLVIDOS"), estoque::ENTRADA},
                                       std::pair{QStringLiteral("ITENS TROCADOS"), estoque::SAIDA}}) {
        d.println(0, titulo);
        l.setParam(QStringLiteral("pid"), idtroca);
        l.setParam(QStringLiteral("pempresa"), empresa);
        l.setParam(QStringLiteral("ptipo"), tipo);
        l.open();
        for (l.first(); !l.eof(); l.next()) {
            d.println(0, l.asString(QStringLiteral("NPROD")) + QStringLiteral("    ")
                             + RemoverAcentos(l.asString(QStringLiteral("DESCRICAO"))));
            const QString qtde = trocasQtde(l.asFloat(QStringLiteral("QTDE")));
            // The value columns start where the quantity text ends. With w = 40, h2 is 19, so for
            // the quantity "2" they start at 1 and 20.
            const int q = int(qtde.size());
            d.colunas({{0, 0, qtde},
                       {q, h2, trocasDinheiro(l.asFloat(QStringLiteral("VALORPROD"))), true},
                       {q + h2, h2, trocasDinheiro(l.asFloat(QStringLiteral("VALORTOTAL"))), true}});
        }
        l.close();
    }
    d.repeat(0, QLatin1Char('='), w, true);
    d.println(0, QStringLiteral("TOTAL DIFERENCA: ") + trocasDinheiro(t.asFloat(QStringLiteral("TOTALDIF"))));
    d.repeat(0, QLatin1Char('='), w, true);
    d.println(0, QString());
    d.println(0, CentralizarTexto(QStringLiteral("AGRADECEMOS A PREFERENCIA"), w));
    d.println(0, CentralizarTexto(QStringLiteral("VOLTE SEMPRE"), w));
    // Blank lines feed the paper past the closing text.
    for (int i = 0; i < 9; ++i)
        d.println(0, QString());
    return d.lines();
}

bool imprimir(db::Transaction *tra, qint64 idtroca, int empresa, bool cliente)
{
    const QStringList linhas = comprovante(tra, idtroca, empresa, cliente);
    if (linhas.isEmpty())
        return false;
    return textprint::writeToPort(textprint::portName(), linhas, QStringLiteral("Comprovante de Troca"));
}

void excluir(db::Transaction *tra, qint64 idtroca, int empresa)
{
    const QVariantMap p{{QStringLiteral("pid"), idtroca}, {QStringLiteral("pempresa"), empresa}};
    // release() is reached when none of the deletes threw; until then the savepoint still stands,
    // so a failure halfway does not count as a finished deletion.
    db::SavepointGuard guarda(tra);
    estoque::excluirmovimentos(tra, QStringLiteral("IDTROCA"), idtroca, empresa);
    db::Query::exec(tra, QStringLiteral("delete from ICONTAS where IDTROCA = :pid"), {{QStringLiteral("pid"), idtroca}});
    // The lines go before the header they refer to through IDTROCA.
    db::Query::exec(tra, QStringLiteral("delete from ITROCA where IDTROCA = :pid and EMPRESA = :pempresa"), p);
    db::Query::exec(tra, QStringLiteral("delete from TROCA where IDTROCA = :pid and EMPRESA = :pempresa"), p);
    guarda.release();
}

} // namespace trocas
