#include "Cupom.h"

#include <QLocale>

#include "Contexto.h"
#include "DM.h"
#include "VexaUtils.h"
#include "db/Query.h"

namespace cupom {

int largura()
{
    const QVariant v = db::Query::scalar(DM->Transaction, QStringLiteral("select V_MOD_CUPOMCOL from CONFIG where EMPRESA = :e"),
                                         {{QStringLiteral("e"), empresaatual()}});
    return v.toInt() > 0 ? v.toInt() : 40;
}

QStringList letreiro()
{
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select CAB1, CAB2, CAB3, CAB4 from CONFIG where EMPRESA = :e"));
    q.setParam(QStringLiteral("e"), empresaatual());
    q.open();
    QStringList cab;
    for (const char *c : {"CAB1", "CAB2", "CAB3", "CAB4"})
        cab << (q.isEmpty() ? QString() : q.asString(QString::fromLatin1(c)));
    return cab;
}

QString numero(double valor)
{
    return QLocale().toString(valor, 'g', 15).remove(QLocale().groupSeparator());
}

Cupom::Cupom(int largura)
    : m_largura(largura)
{
}

void Cupom::valores(const QString &qtde, const QString &unitario, const QString &total)
{
    const int q = int(linhaunica(qtde).size());
    colunas({{0, 0, qtde}, {q, h2(), unitario, true}, {q + h2(), h2(), total, true}});
}

void Cupom::regua()
{
    repeat(0, QLatin1Char('='), m_largura, true);
}

void Cupom::centro(const QString &texto)
{
    println(0, CentralizarTexto(RemoverAcentos(texto), m_largura));
}

void Cupom::cabecalho(const QStringList &linhas)
{
    for (const QString &l : linhas)
        centro(l);
}

void Cupom::rodape()
{
    newLine(2);
    centro(QString(23, QLatin1Char('-')));
    centro(QStringLiteral("ASSINATURA DO CLIENTE"));
    newLine();
    centro(QStringLiteral("AGRADECEMOS A PREFERENCIA"));
    centro(QStringLiteral("VOLTE SEMPRE"));
    newLine(9);
}

bool Cupom::gravar(const QString &titulo) const
{
    return textprint::writeToPort(textprint::portName(), lines(), titulo);
}

} // namespace cupom
