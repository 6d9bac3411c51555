#include "Cnab.h"

#include "Titulo.h"
#include "VexaUtils.h"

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

namespace {

QString formatar(const Campo &c, const QVariant &v, const char *leiaute)
{
    const int n = c.tamanho();
    auto erro = [&](const QString &valor) {
        return Erro(QStringLiteral("Valor \"%1\" não cabe no campo %2 (%3 posições) do registro %4.")
                        .arg(valor, QString::fromLatin1(c.nome)).arg(n).arg(QString::fromLatin1(leiaute)));
    };
    switch (c.tipo) {
    case 'X':
        return QString::fromLatin1(c.fixo).leftJustified(n, QLatin1Char(' '), true);
    case 'A':
        return textoCnab(v.toString()).leftJustified(n, QLatin1Char(' '), true);
    case 'N': {
        QString s = v.typeId() == QMetaType::QString ? somenteDigitos(v.toString())
                                                     : QString::number(v.toLongLong());
        if (!v.isValid() || v.isNull())
            s.clear();
        while (s.size() > n && s.startsWith(QLatin1Char('0')))
            s.remove(0, 1);
        if (s.size() > n)
            throw erro(s);
        return s.rightJustified(n, QLatin1Char('0'));
    }
    case 'V': {
        qint64 centavos = std::llround(v.toDouble() * 100.0);
        if (centavos < 0)
            throw erro(QString::number(v.toDouble(), 'f', 2));
        QString s = QString::number(centavos);
        if (s.size() > n)
            throw erro(QString::number(v.toDouble(), 'f', 2));
        return s.rightJustified(n, QLatin1Char('0'));
    }
    case 'D':
    case 'd': {
        QDate d = v.toDate();
        if (!d.isValid())
            return QString(n, QLatin1Char('0'));
        return d.toString(c.tipo == 'D' ? QStringLiteral("ddMMyyyy") : QStringLiteral("ddMMyy"));
    }
    }
    throw Erro(QStringLiteral("Campo %1 de tipo desconhecido.").arg(QString::fromLatin1(c.nome)));
}

} // namespace

QString escrever(const Leiaute &leiaute, const Valores &valores)
{
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        bool existe = false;
        for (const Campo &c : leiaute.campos)
            if (it.key() == QLatin1String(c.nome))
                existe = true;
        if (!existe)
            throw Erro(QStringLiteral("Campo %1 inexistente no registro %2.")
                           .arg(it.key(), QString::fromLatin1(leiaute.nome)));
    }
    QString linha;
    linha.reserve(leiaute.tamanho);
    for (const Campo &c : leiaute.campos) {
        QVariant v = valores.value(QString::fromLatin1(c.nome));
        if (!v.isValid() && c.fixo)
            v = QString::fromLatin1(c.fixo);
        linha += formatar(c, v, leiaute.nome);
    }
    return linha;
}

QString verificarLeiaute(const Leiaute &leiaute)
{
    int proximo = 1;
    for (const Campo &c : leiaute.campos) {
        if (c.inicio != proximo)
            return QStringLiteral("%1: campo %2 começa em %3, esperado %4")
                .arg(QString::fromLatin1(leiaute.nome), QString::fromLatin1(c.nome)).arg(c.inicio).arg(proximo);
        if (c.fim < c.inicio)
            return QStringLiteral("%1: campo %2 termina antes de começar")
                .arg(QString::fromLatin1(leiaute.nome), QString::fromLatin1(c.nome));
        if (c.tipo == 'X' && (!c.fixo || int(qstrlen(c.fixo)) != c.tamanho()))
            return QStringLiteral("%1: constante %2 não tem %3 posições")
                .arg(QString::fromLatin1(leiaute.nome), QString::fromLatin1(c.nome)).arg(c.tamanho());
        if ((c.tipo == 'D' && c.tamanho() != 8) || (c.tipo == 'd' && c.tamanho() != 6))
            return QStringLiteral("%1: data %2 com tamanho errado")
                .arg(QString::fromLatin1(leiaute.nome), QString::fromLatin1(c.nome));
        proximo = c.fim + 1;
    }
    if (proximo != leiaute.tamanho + 1)
        return QStringLiteral("%1: termina em %2, esperado %3")
            .arg(QString::fromLatin1(leiaute.nome)).arg(proximo - 1).arg(leiaute.tamanho);
    return QString();
}

Registro::Registro(const Leiaute &leiaute, const QString &linha)
    : m_leiaute(leiaute), m_linha(linha.leftJustified(leiaute.tamanho, QLatin1Char(' ')))
{
}

const Campo &Registro::campo(const char *nome) const
{
    for (const Campo &c : m_leiaute.campos)
        if (qstrcmp(c.nome, nome) == 0)
            return c;
    throw Erro(QStringLiteral("Campo %1 inexistente no registro %2.")
                   .arg(QString::fromLatin1(nome), QString::fromLatin1(m_leiaute.nome)));
}

QString Registro::bruto(const char *nome) const
{
    const Campo &c = campo(nome);
    return m_linha.mid(c.inicio - 1, c.tamanho());
}

QString Registro::texto(const char *nome) const { return bruto(nome).trimmed(); }

qint64 Registro::numero(const char *nome) const
{
    bool ok = false;
    qint64 n = texto(nome).toLongLong(&ok);
    return ok ? n : 0;
}

double Registro::valor(const char *nome) const { return numero(nome) / 100.0; }

QDate Registro::data(const char *nome) const
{
    const Campo &c = campo(nome);
    QString s = bruto(nome).trimmed();
    if (s.isEmpty() || s.count(QLatin1Char('0')) == s.size())
        return QDate();
    if (c.tamanho() == 8)
        return QDate::fromString(s, QStringLiteral("ddMMyyyy"));
    QDate d = QDate::fromString(s, QStringLiteral("ddMMyy"));
    // Two-digit years are of this century.
    if (d.isValid() && d.year() < 2000)
        d = d.addYears(100);
    return d;
}

} // namespace boleto
