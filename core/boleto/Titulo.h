#pragma once

// The data of a bank slip: the beneficiary (the slip account of CONTAS), the payer (the
// customer) and the title itself. Screens fill these from their rows and hand them to the
// bank rules (Bancos.h), the page drawing (BoletoPagina.h) and the remittance writer
// (Remessa.h).
//
//   boleto::Titulo t;
//   t.cedente = boleto::cedenteDaConta(contasQuery);   // CONTAS row of BLT_CONTA
//   t.sacado = boleto::sacadoDoCliente(cliQuery);       // CLIENTES row, may stay empty
//   t.vencimento = rec.asDate("DATAVENCTO");
//   t.valor = rec.asFloat("VALOR");
//   t.nossoNumero = bol.asInteger("NOSSONUMERO");
//   ...
//   boleto::Calculo c = boleto::calcular(t);          // throws boleto::Erro
//   // c.codigoBarras (44 digits), c.linhaDigitavel, c.nossoNumeroCompleto ...

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace db { class Query; }

namespace boleto {

// A slip that cannot be computed, printed or sent: the message is for the user, in
// Portuguese ("Banco 999 não é suportado na emissão de boletos.").
class Erro : public std::runtime_error {
public:
    explicit Erro(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The beneficiary: the slip account (CONTAS) as stored.
struct Cedente {
    QString numeroBanco;   // NUMEROBANCO, "237", "341", ...
    QString nome;          // NOMEFAVORECIDO
    QString cpfCnpj;       // CPFCNPJ as stored
    QString agencia;       // AGENCIA
    QString agenciaDigito; // AGENCIADIG (Sicredi: the "posto")
    QString conta;         // NUMERO
    QString contaDigito;   // NUMERODIG
    QString codigoCedente; // CODCEDENTE
    QString convenio;      // CONVENIO
    QString carteira;      // CARTEIRA
    QString modalidade;    // MODALIDADE
    QString cnab;          // CNAB, "240" or "400"

    // Legal entity when the CPF/CNPJ without ".", "-" and "/" has 12 characters or more.
    bool pessoaJuridica() const;
};

// The payer.
struct Sacado {
    QString nome;
    QString cpfCnpj;
    QString logradouro;
    QString numero;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;

    bool pessoaJuridica() const;
};

struct Titulo {
    Cedente cedente;
    Sacado sacado;
    QDate vencimento;
    QDate dataDocumento;
    QDateTime dataProcessamento;
    double valor = 0;              // the receivable's VALOR
    qint64 nossoNumero = 0;        // NOSSONUMERO, the account's sequence number
    QString numeroDocumento;       // NDOC
    QString seuNumero;             // IDCONTAREC
    QString especieDoc = QStringLiteral("DM");
    bool aceite = false;
    QStringList mensagem;          // instructions, one per line
    QString localPagamento;
    double valorMoraJuros = 0;     // daily interest in reais (MORADIARIA)
    double percentualMulta = 0;    // fine after the due date, percent (MULTA)
    QString textoLivre;            // DEMONSTRATIVO
    QString parcela;               // PARCELA, "01/03"
};

// The CPF/CNPJ without ".", "-" and "/" (and blanks at the ends).
QString semPontuacao(const QString &cpfCnpj);
// Only the digits of the text.
QString somenteDigitos(const QString &texto);

// The beneficiary from a query positioned on a CONTAS row (columns by name; missing
// columns stay empty).
Cedente cedenteDaConta(const db::Query &contas);
// The payer from a query positioned on a CLIENTES row (RAZAO, CNPJCPF, ENDERECO,
// NUMERO, BAIRRO, CIDADE, UF, CEP).
Sacado sacadoDoCliente(const db::Query &clientes);

} // namespace boleto
