#pragma once

// Return files: the bank's report on the titles of one slip account, read through the
// bank's own record tables (CNAB 240 segments T and U; each bank's CNAB 400 detail).
//
//   boleto::Retorno r = boleto::lerRetorno(caminho, boleto::cedenteDaConta(contas));
//   for (const boleto::TituloRetorno &t : r.titulos)
//       if (t.valorRecebido > 0)
//           ... compare t.chave with CONTASREC_BOLETOS.NOSSONUMCOMPLETO ...
//
// lerRetorno throws boleto::Erro when the file cannot be read, is not a CNAB return,
// belongs to another bank, names a beneficiary (CPF/CNPJ) other than the account's, holds
// no titles, or is damaged: a line of the wrong length, a file without its trailer, a
// segment T without its U, a non-digit in a numeric field (the message names the line).
// Nothing of a refused file is read.

#include "Titulo.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace boleto {

struct TituloRetorno {
    QString nossoNumero;       // as the bank reports it, without check digit
    QString carteira;          // as the bank reports it (Bradesco: 2 digits; Caixa: "14"/"24")
    QString chave;             // chaveRetorno(bank, carteira, nossoNumero): the slip's full number
    QString ocorrencia;        // the bank's occurrence code ("06": liquidação)
    QString numeroDocumento;   // as sent
    QString seuNumero;         // the company's identification sent (IDCONTAREC)
    QDate vencimento;
    QDate dataOcorrencia;
    QDate dataCredito;
    double valorTitulo = 0;
    double valorRecebido = 0;  // amount paid by the payer; 0 for entries, rejections...
    double valorDespesaCobranca = 0;  // the bank's collection fee of the title
    double juros = 0;
    double desconto = 0;
    double abatimento = 0;
    double outrasDespesas = 0;
};

struct Retorno {
    QString banco;
    QString layout;            // "240" or "400"
    QString cpfCnpjCedente;    // as the file names it, digits
    QDate dataArquivo;
    qint64 numeroArquivo = 0;
    QList<TituloRetorno> titulos;
};

// Reads the file of the account's bank (its layout told by the length of its lines).
Retorno lerRetorno(const QString &arquivo, const Cedente &conta);
Retorno lerRetorno(const QByteArray &conteudo, const Cedente &conta);

} // namespace boleto
