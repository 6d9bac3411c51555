#include "Retorno.h"

#include "CnabInterno.h"

#include <QDir>
#include <QFile>

namespace boleto {

Retorno lerRetorno(const QString &arquivo, const Cedente &conta)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                       .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    return lerRetorno(f.readAll(), conta);
}

Retorno lerRetorno(const QByteArray &conteudo, const Cedente &conta)
{
    regraBancoOuErro(conta.numeroBanco);
    QStringList linhas;
    for (QByteArray l : conteudo.split('\n')) {
        while (l.endsWith('\r'))
            l.chop(1);
        if (!l.trimmed().isEmpty())
            linhas << QString::fromLatin1(l);
    }
    if (linhas.isEmpty())
        throw Erro(QStringLiteral("O arquivo de retorno está vazio."));
    // The layout by the size of the first record; banks may leave trailing blanks out.
    const int tamanho = int(linhas.first().size());
    Retorno r;
    if (tamanho > 200 && tamanho <= 240)
        r = retorno240(linhas, conta);
    else if (tamanho > 240 && tamanho <= 400)
        r = retorno400(linhas, conta);
    else
        throw Erro(QStringLiteral("O arquivo não é um arquivo de retorno CNAB 240 ou 400."));
    if (r.banco != conta.numeroBanco)
        throw Erro(QStringLiteral("O arquivo de retorno é do banco %1, e a conta é do banco %2.")
                       .arg(r.banco, conta.numeroBanco));
    // The beneficiary named in the file must be the account's.
    QString doArquivo = somenteDigitos(r.cpfCnpjCedente);
    QString daConta = somenteDigitos(conta.cpfCnpj);
    while (doArquivo.startsWith(QLatin1Char('0')))
        doArquivo.remove(0, 1);
    while (daConta.startsWith(QLatin1Char('0')))
        daConta.remove(0, 1);
    if (!doArquivo.isEmpty() && !daConta.isEmpty() && doArquivo != daConta)
        throw Erro(QStringLiteral("O arquivo de retorno é do beneficiário %1, e não do CPF/CNPJ da conta (%2).")
                       .arg(r.cpfCnpjCedente, conta.cpfCnpj.trimmed()));
    return r;
}

} // namespace boleto
