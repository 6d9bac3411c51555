#include "Precos.h"

#include "DM.h"
#include "OpcoesConfig.h"

namespace precos {

QString config(const char *coluna)
{
    return opcoesconfig::texto(QString::fromLatin1(coluna));
}

int qtdetabelas()
{
    const QString q = config("EST_QTDETABPRECOS");
    if (q == QStringLiteral("Trabalhar com 01 tabela de preço"))
        return 1;
    if (q == QStringLiteral("Trabalhar com 02 tabelas de preço"))
        return 2;
    return 3;
}

QString nometabela(int tabela)
{
    return config(QStringLiteral("EST_TAB0%1").arg(tabela).toLatin1().constData());
}

QString colunapreco(const QString &nome)
{
    static const char *const colunas[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
    for (int t = 1; t <= 3; ++t)
        if (nome == nometabela(t))
            return QString::fromLatin1(colunas[t - 1]);
    return QString();
}

} // namespace precos
