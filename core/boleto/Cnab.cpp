#include "Cnab.h"

#include "Titulo.h"
#include "VexaUtils.h"

#include <algorithm>
#include <cmath>

namespace boleto {

QString textoCnab(const QString &texto)
{
    QString s = RemoverAcentos(texto).toUpper();
    for (QChar &c : s)
        if (c.unicode() < 32 || c.unicode() > 126)
            c = QLatin1Char(' ');
    return s;
}

Leiaute derivar(const Leiaute &base, const char *nome, std::vector<Campo> trocas)
{
    Leiaute l{nome, base.tamanho, {}};
    for (const Campo &c : base.campos) {
        const bool trocado = std::any_of(trocas.begin(), trocas.end(), [&](const Campo &t) {
            return t.inicio <= c.fim && c.inicio <= t.fim;
        });
        if (!trocado)
            l.campos.push_back(c);
    }
    l.campos.insert(l.campos.end(), trocas.begin(), trocas.end());
    std::stable_sort(l.campos.begin(), l.campos.end(),
                     [](const Campo &a, const Campo &b) { return a.inicio < b.inicio; });
    return l;
}

namespace camposCnab {

QString nomeCampo(const Campo &c)
{
    return c.valor ? QString::fromLatin1(c.valor) : QStringLiteral("%1-%2").arg(c.inicio).arg(c.fim);
}

bool vazio(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
}

QString formatar(const Campo &c, QVariant v, const char *leiaute)
{
    const int n = c.tamanho();
    auto erro = [&](const QString &valor) {
        return Erro(QStringLiteral("Valor \"%1\" não cabe no campo %2 (%3 posições) do registro %4.")
                        .arg(valor, nomeCampo(c)).arg(n).arg(QString::fromUtf8(leiaute)));
    };
    if (c.tipo != 'X' && c.fixo && vazio(v))
        v = QString::fromLatin1(c.fixo);
    switch (c.tipo) {
    case 'X':
        return QString::fromLatin1(c.fixo).leftJustified(n, QLatin1Char(' '), true);
    case 'A':
        return textoCnab(v.toString()).leftJustified(n, QLatin1Char(' '), true);
    case 'N': {
        QString s;
        if (!vazio(v))
            s = v.typeId() == QMetaType::QString ? somenteDigitos(v.toString()) : QString::number(v.toLongLong());
        while (s.size() > n && s.startsWith(QLatin1Char('0')))
            s.remove(0, 1);
        if (s.size() > n)
            throw erro(s);
        return s.rightJustified(n, QLatin1Char('0'));
    }
    case 'V': {
        const qint64 centavos = std::llround(v.toDouble() * 100.0);
        const QString s = QString::number(centavos);
        if (centavos < 0 || s.size() > n)
            throw erro(QString::number(v.toDouble(), 'f', 2));
        return s.rightJustified(n, QLatin1Char('0'));
    }
    case 'D':
    case 'd':
    case 'Y': {
        const QDate d = v.toDate();
        if (!d.isValid())
            return QString(n, QLatin1Char('0'));
        return d.toString(c.tipo == 'D'   ? QStringLiteral("ddMMyyyy")
                          : c.tipo == 'd' ? QStringLiteral("ddMMyy")
                                          : QStringLiteral("yyyyMMdd"));
    }
    }
    throw Erro(QStringLiteral("Campo %1 de tipo desconhecido.").arg(nomeCampo(c)));
}

} // namespace camposCnab

using namespace camposCnab;

QString escrever(const Leiaute &leiaute, const Valores &valores)
{
    QString linha;
    linha.reserve(leiaute.tamanho);
    for (const Campo &c : leiaute.campos) {
        QVariant v;
        if (c.valor) {
            const auto it = valores.constFind(QString::fromLatin1(c.valor));
            if (it == valores.constEnd())
                throw Erro(QStringLiteral("O registro %1 pede o valor %2, que não foi calculado.")
                               .arg(QString::fromUtf8(leiaute.nome), QString::fromLatin1(c.valor)));
            v = it.value();
        }
        linha += formatar(c, v, leiaute.nome);
    }
    return linha;
}

QString verificarLeiaute(const Leiaute &leiaute)
{
    const QString nome = QString::fromUtf8(leiaute.nome);
    int proximo = 1;
    for (const Campo &c : leiaute.campos) {
        if (c.inicio != proximo)
            return QStringLiteral("%1: campo %2 começa em %3, esperado %4").arg(nome, nomeCampo(c)).arg(c.inicio).arg(proximo);
        if (c.fim < c.inicio)
            return QStringLiteral("%1: campo %2 termina antes de começar").arg(nome, nomeCampo(c));
        if (c.tipo == 'X' && (!c.fixo || int(qstrlen(c.fixo)) > c.tamanho()))
            return QStringLiteral("%1: constante %2 não cabe em %3 posições").arg(nome, nomeCampo(c)).arg(c.tamanho());
        if (!QByteArray("NAVDdYX").contains(c.tipo))
            return QStringLiteral("%1: campo %2 de tipo desconhecido").arg(nome, nomeCampo(c));
        if (((c.tipo == 'D' || c.tipo == 'Y') && c.tamanho() != 8) || (c.tipo == 'd' && c.tamanho() != 6))
            return QStringLiteral("%1: data %2 com tamanho errado").arg(nome, nomeCampo(c));
        proximo = c.fim + 1;
    }
    if (proximo != leiaute.tamanho + 1)
        return QStringLiteral("%1: termina em %2, esperado %3").arg(nome).arg(proximo - 1).arg(leiaute.tamanho);
    return QString();
}

Registro::Registro(const Leiaute &leiaute, const QString &linha, int numeroLinha)
    : m_leiaute(leiaute), m_linha(linha.leftJustified(leiaute.tamanho, QLatin1Char(' '))), m_numeroLinha(numeroLinha)
{
}

bool Registro::tem(const char *valor) const
{
    return std::any_of(m_leiaute.campos.begin(), m_leiaute.campos.end(),
                       [&](const Campo &c) { return c.valor && qstrcmp(c.valor, valor) == 0; });
}

const Campo &Registro::campo(const char *valor) const
{
    for (const Campo &c : m_leiaute.campos)
        if (c.valor && qstrcmp(c.valor, valor) == 0)
            return c;
    throw Erro(QStringLiteral("O registro %1 não tem o valor %2.")
                   .arg(QString::fromUtf8(m_leiaute.nome), QString::fromLatin1(valor)));
}

void Registro::recusar(const Campo &c) const
{
    throw Erro(QStringLiteral("Linha %1 do arquivo: conteúdo inválido \"%2\" nas posições %3 a %4, onde o "
                              "leiaute pede um número; o arquivo está danificado e não foi lido.")
                   .arg(m_numeroLinha)
                   .arg(m_linha.mid(c.inicio - 1, c.tamanho()))
                   .arg(c.inicio)
                   .arg(c.fim));
}

QString Registro::bruto(const char *valor) const
{
    const Campo &c = campo(valor);
    return m_linha.mid(c.inicio - 1, c.tamanho());
}

QString Registro::texto(const char *valor) const { return bruto(valor).trimmed(); }

QString Registro::digitos(const char *valor) const
{
    const Campo &c = campo(valor);
    const QString s = m_linha.mid(c.inicio - 1, c.tamanho());
    if (c.tipo == 'N' && s.trimmed().isEmpty())
        return QString();
    for (QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            recusar(c);
    return s;
}

qint64 Registro::numero(const char *valor) const { return digitos(valor).toLongLong(); }

double Registro::dinheiro(const char *valor) const { return numero(valor) / 100.0; }

QDate Registro::data(const char *valor) const
{
    const Campo &c = campo(valor);
    const QString s = m_linha.mid(c.inicio - 1, c.tamanho());
    if (s.trimmed().isEmpty() || s.count(QLatin1Char('0')) == s.size())
        return QDate();
    for (QChar ch : s)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            recusar(c);
    QDate d;
    if (c.tipo == 'Y')
        d = QDate::fromString(s, QStringLiteral("yyyyMMdd"));
    else if (c.tamanho() == 8)
        d = QDate::fromString(s, QStringLiteral("ddMMyyyy"));
    else {
        d = QDate::fromString(s, QStringLiteral("ddMMyy"));
        // Two-digit years are of this century.
        if (d.isValid() && d.year() < 2000)
            d = d.addYears(100);
    }
    if (!d.isValid())
        recusar(c);
    return d;
}

} // namespace boleto
