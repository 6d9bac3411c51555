#include "CodigoBarras.h"

#include "Titulo.h"

#include <cmath>

namespace boleto {

namespace {

bool soDigitos(const QString &s)
{
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    return true;
}

const QDate kBaseFator(1997, 10, 7);
const QDate kPrimeiroFator(2000, 7, 3);

} // namespace

int modulo10(const QString &digitos)
{
    int soma = 0;
    int peso = 2;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        int p = digitos.at(i).digitValue() * peso;
        soma += p / 10 + p % 10;
        peso = peso == 2 ? 1 : 2;
    }
    int dv = 10 - soma % 10;
    return dv == 10 ? 0 : dv;
}

int somaModulo11(const QString &digitos, int pesoInicial, int pesoFinal)
{
    int soma = 0;
    int peso = pesoInicial;
    for (int i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == pesoFinal ? pesoInicial : peso + 1;
    }
    return soma;
}

int digitoGeral(const QString &codigoSemDigito43)
{
    int dv = 11 - somaModulo11(codigoSemDigito43) % 11;
    return (dv == 0 || dv == 10 || dv == 11) ? 1 : dv;
}

int fatorVencimento(const QDate &vencimento)
{
    if (!vencimento.isValid())
        throw Erro(QStringLiteral("Data de vencimento inválida."));
    if (vencimento < kPrimeiroFator)
        throw Erro(QStringLiteral("Data de vencimento anterior a 03/07/2000: %1.")
                       .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    qint64 dias = kBaseFator.daysTo(vencimento);
    if (dias <= 9999)
        return int(dias);
    return int((dias - 10000) % 9000 + 1000);
}

QString montarCodigoBarras(const QString &banco, const QDate &vencimento, double valor,
                           const QString &campoLivre)
{
    if (banco.size() != 3 || !soDigitos(banco))
        throw Erro(QStringLiteral("Número do banco inválido: %1.").arg(banco));
    if (campoLivre.size() != 25 || !soDigitos(campoLivre))
        throw Erro(QStringLiteral("Campo livre do código de barras inválido: %1.").arg(campoLivre));
    if (!std::isfinite(valor))
        throw Erro(QStringLiteral("Valor do boleto inválido."));
    qint64 centavos = std::llround(valor * 100.0);
    if (centavos <= 0)
        throw Erro(QStringLiteral("O valor do boleto deve ser maior que zero."));
    if (centavos > 9999999999LL)
        throw Erro(QStringLiteral("O valor do boleto excede o limite do código de barras."));
    QString fator = QStringLiteral("%1").arg(fatorVencimento(vencimento), 4, 10, QLatin1Char('0'));
    QString semDigito = banco + QLatin1Char('9') + fator
        + QStringLiteral("%1").arg(centavos, 10, 10, QLatin1Char('0')) + campoLivre;
    return semDigito.left(4) + QString::number(digitoGeral(semDigito)) + semDigito.mid(4);
}

bool codigoBarrasValido(const QString &codigo)
{
    if (codigo.size() != 44 || !soDigitos(codigo))
        return false;
    QString semDigito = codigo.left(4) + codigo.mid(5);
    return codigo.at(4).digitValue() == digitoGeral(semDigito);
}

QString linhaDigitavel(const QString &codigoBarras)
{
    if (codigoBarras.size() != 44)
        return QString();
    const QString &c = codigoBarras;
    QString c1 = c.left(4) + c.mid(19, 5);
    QString c2 = c.mid(24, 10);
    QString c3 = c.mid(34, 10);
    c1 += QString::number(modulo10(c1));
    c2 += QString::number(modulo10(c2));
    c3 += QString::number(modulo10(c3));
    return c1.left(5) + QLatin1Char('.') + c1.mid(5) + QLatin1Char(' ')
        + c2.left(5) + QLatin1Char('.') + c2.mid(5) + QLatin1Char(' ')
        + c3.left(5) + QLatin1Char('.') + c3.mid(5) + QLatin1Char(' ')
        + c.at(4) + QLatin1Char(' ') + c.mid(5, 14);
}

QString codigoBarrasDaLinha(const QString &linha)
{
    QString d = somenteDigitos(linha);
    if (d.size() != 47)
        return QString();
    QString c1 = d.left(9), c2 = d.mid(10, 10), c3 = d.mid(21, 10);
    if (modulo10(c1) != d.at(9).digitValue() || modulo10(c2) != d.at(20).digitValue()
        || modulo10(c3) != d.at(31).digitValue())
        return QString();
    return c1.left(4) + d.at(32) + d.mid(33, 14) + c1.mid(4) + c2 + c3;
}

} // namespace boleto
