#pragma once

// The company's three price tables (CONFIG.EST_TAB01..03, how many are in use in
// EST_QTDETABPRECOS) as the product screens read them from DM->ConfigQuery.
#include <QString>

namespace precos {

// 1 with "Trabalhar com 01 tabela de preço", 2 with "... 02 tabelas ...", else 3.
int qtdetabelas();
// The name of table 1, 2 or 3.
QString nometabela(int tabela);
// The price column of the table named so (PRECOVENDA, PRECOVENDA2, PRECOVENDA3); empty when
// no table has that name.
QString colunapreco(const QString &nome);
// A CONFIG value of the current company.
QString config(const char *coluna);

} // namespace precos
