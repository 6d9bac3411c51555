#include "Titulo.h"

#include "Query.h"

namespace boleto {

QString semPontuacao(const QString &cpfCnpj)
{
    QString s = cpfCnpj.trimmed();
    s.remove(QLatin1Char('.'));
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('/'));
    return s;
}

QString somenteDigitos(const QString &texto)
{
    QString d;
    for (QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

bool Cedente::pessoaJuridica() const { return semPontuacao(cpfCnpj).size() >= 12; }
bool Sacado::pessoaJuridica() const { return semPontuacao(cpfCnpj).size() >= 12; }

namespace {
QString texto(const db::Query &q, const char *campo)
{
    QString nome = QString::fromLatin1(campo);
    return q.hasField(nome) ? q.asString(nome) : QString();
}
} // namespace

Cedente cedenteDaConta(const db::Query &contas)
{
    Cedente c;
    c.numeroBanco = texto(contas, "NUMEROBANCO").trimmed();
    c.nome = texto(contas, "NOMEFAVORECIDO");
    c.cpfCnpj = texto(contas, "CPFCNPJ");
    c.agencia = texto(contas, "AGENCIA");
    c.agenciaDigito = texto(contas, "AGENCIADIG");
    c.conta = texto(contas, "NUMERO");
    c.contaDigito = texto(contas, "NUMERODIG");
    c.codigoCedente = texto(contas, "CODCEDENTE");
    c.convenio = texto(contas, "CONVENIO");
    c.carteira = texto(contas, "CARTEIRA");
    c.modalidade = texto(contas, "MODALIDADE");
    c.cnab = texto(contas, "CNAB").trimmed();
    return c;
}

Sacado sacadoDoCliente(const db::Query &clientes)
{
    Sacado s;
    s.nome = texto(clientes, "RAZAO");
    s.cpfCnpj = texto(clientes, "CNPJCPF");
    s.logradouro = texto(clientes, "ENDERECO");
    s.numero = texto(clientes, "NUMERO");
    s.bairro = texto(clientes, "BAIRRO");
    s.cidade = texto(clientes, "CIDADE");
    s.uf = texto(clientes, "UF");
    s.cep = texto(clientes, "CEP");
    return s;
}

} // namespace boleto
