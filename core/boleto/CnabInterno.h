#pragma once

// Each bank's remittance and return files as data: the records of its layout (field
// tables, Cnab.h), the values only that bank computes, its species codes. Remessa.cpp
// writes every layout with one writer and Retorno.cpp reads every layout with one reader.
//
// Names of the values the tables carry (the writer fills them, the reader takes them):
//   banco, lote.registros, arquivo.registros, arquivo.data, arquivo.hora, arquivo.numero,
//   arquivo.codigo (1 remittance, 2 return), arquivo.literal ("REMESSA"), registro.sequencial
//   (the line in a CNAB 400 file, the record in the batch of a CNAB 240), titulos.quantidade,
//   titulos.valor;
//   cedente.tipo (1 CPF, 2 CNPJ), cedente.inscricao, cedente.nome, cedente.agencia,
//   cedente.dvAgencia, cedente.conta, cedente.dvConta, cedente.codigo, cedente.convenio,
//   cedente.carteira, cedente.modalidade (digits of the account's columns);
//   titulo.nossoNumero, titulo.dv, titulo.nossoNumeroDv, titulo.carteira (as the bank rules
//   lay them out), titulo.documento (NDOC), titulo.seuNumero (IDCONTAREC),
//   titulo.vencimento, titulo.emissao, titulo.valor, titulo.especie, titulo.aceite,
//   titulo.codigoJuros (1 amount a day, 3 none), titulo.dataJuros, titulo.juros (a day),
//   titulo.codigoMulta (2 percent, 0 none), titulo.dataMulta, titulo.multa (percent);
//   sacado.tipo, sacado.inscricao, sacado.nome, sacado.endereco, sacado.bairro, sacado.cep,
//   sacado.cep5, sacado.cepSufixo, sacado.cidade, sacado.uf;
//   and, read from returns: titulo.ocorrencia, titulo.dataOcorrencia, titulo.dataCredito,
//   titulo.valorPago, titulo.tarifa, titulo.desconto, titulo.abatimento,
//   titulo.outrasDespesas.
// A bank's own values are named after it ("itau.dac").

#include "Bancos.h"
#include "Cnab.h"
#include "Remessa.h"
#include "Retorno.h"

#include <vector>

namespace boleto {

// A record written for every title, or only when the value named in se is not zero.
struct Detalhe {
    const Leiaute *leiaute;
    const char *se = nullptr;
};

struct Especie {
    const char *sigla;
    const char *codigo;
};

struct LeiauteBanco {
    const char *banco;
    int cnab;
    const char *variante;                        // for the messages; nullptr: the bank's only one
    bool (*serve)(const Cedente &);              // nullptr: every account of the bank

    std::vector<const Leiaute *> cabecalho;      // file header (and batch header)
    std::vector<Detalhe> detalhes;               // the records of one title
    std::vector<const Leiaute *> rodape;         // batch and file trailers
    std::vector<Especie> especies;               // titulo.especie by the slip's species
    const char *especieOutros;
    const char *aceite;                          // titulo.aceite: yes, no
    // The bank's own values: of the file when titulo is null, else of the title.
    void (*valores)(const Remessa &, const Titulo *, const Calculo *, Valores &);

    const Leiaute *cabecalhoRetorno;
    const Leiaute *tituloRetorno;                // segment T, or the detail record
    const Leiaute *complementoRetorno;           // segment U; nullptr in CNAB 400
    int larguraNossoNumero;                      // digits of the key; 0: as read
};

// Every layout of every bank (a test checks each table).
const std::vector<LeiauteBanco> &leiautes240();
const std::vector<LeiauteBanco> &leiautes400();

// What two layouts of a bank share: Itaú's DAC of agência and account ("itau.dac"); which
// Banco do Brasil accounts have a convênio of 7 digits, which of 4 or 6.
void valoresItau(const Remessa &r, const Titulo *t, const Calculo *k, Valores &v);
bool convenio7(const Cedente &c);
bool convenio4ou6(const Cedente &c);

// The layout of the account's bank and size ("240"/"400"). Throws boleto::Erro when the bank
// has none for that size or that account.
const LeiauteBanco &leiauteBanco(const Cedente &conta, int cnab);

} // namespace boleto
