/*
 * Reads the price table names and their number from the row given by opcoesconfig::linha();
 * without a row the names stay empty and the number three.
 */
#include "TabelasPreco.h"

#include "DM.h"
#include "OpcoesConfig.h"

TabelasPreco tabelaspreco(const QString &prefixo)
{
    TabelasPreco t;
    const db::Dataset *cfg = opcoesconfig::linha();
    if (!cfg)
        return t;
    // Numbers are padded to two digits: "EST" with i = 0 reads EST_TAB01.
    for (int i = 0; i < 3; ++i)
        t.nomes[i] = cfg->asString(QStringLiteral("%1_TAB%2").arg(prefixo).arg(i + 1, 2, 10, QLatin1Char('0')));
    const QString quantas = cfg->asString(prefixo + QStringLiteral("_QTDETABPRECOS"));
    if (quantas == QStringLiteral("Trabalhar com 01 tabela de preço"))
        t.quantas = 1;
    else if (quantas == QStringLiteral("Trabalhar com 02 tabelas de preço"))
        t.quantas = 2;
    return t;
}
