// CNAB 400 layouts of Bradesco, Itaú, Santander and Banco do Brasil (convênio of 7
// digits): header, detail and trailer of the remittance and of the return.
#include "CnabInterno.h"

namespace boleto {

namespace {

// ---- Bradesco ------------------------------------------------------------------------

const Leiaute kBradescoHeader{"header Bradesco", 400, {
    {"tipo", 1, 1, 'X', "0"},
    {"operacao", 2, 2, 'X', "1"},
    {"literalRemessa", 3, 9, 'X', "REMESSA"},
    {"servico", 10, 11, 'X', "01"},
    {"literalServico", 12, 26, 'X', "COBRANCA       "},
    {"codigoEmpresa", 27, 46, 'N'},
    {"nomeEmpresa", 47, 76, 'A'},
    {"banco", 77, 79, 'X', "237"},
    {"nomeBanco", 80, 94, 'X', "BRADESCO       "},
    {"dataGravacao", 95, 100, 'd'},
    {"brancos1", 101, 108, 'A'},
    {"sistema", 109, 110, 'X', "MX"},
    {"sequencialRemessa", 111, 117, 'N'},
    {"brancos2", 118, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kBradescoDetalhe{"detalhe Bradesco", 400, {
    {"tipo", 1, 1, 'X', "1"},
    {"agenciaDebito", 2, 6, 'X', "00000"},
    {"dvAgenciaDebito", 7, 7, 'X', "0"},
    {"razaoContaDebito", 8, 12, 'X', "00000"},
    {"contaDebito", 13, 19, 'X', "0000000"},
    {"dvContaDebito", 20, 20, 'X', "0"},
    {"identificacaoEmpresa", 21, 37, 'A'},
    {"controleParticipante", 38, 62, 'A'},
    {"bancoDebito", 63, 65, 'X', "000"},
    {"campoMulta", 66, 66, 'N'},
    {"percentualMulta", 67, 70, 'V'},
    {"nossoNumero", 71, 81, 'N'},
    {"dvNossoNumero", 82, 82, 'A'},
    {"descontoDia", 83, 92, 'V'},
    {"emissaoBoleto", 93, 93, 'X', "2"},
    {"debitoAutomatico", 94, 94, 'X', "N"},
    {"operacaoBanco", 95, 104, 'A'},
    {"rateio", 105, 105, 'A'},
    {"avisoDebito", 106, 106, 'X', "2"},
    {"brancos1", 107, 108, 'A'},
    {"ocorrencia", 109, 110, 'X', "01"},
    {"numeroDocumento", 111, 120, 'A'},
    {"vencimento", 121, 126, 'd'},
    {"valor", 127, 139, 'V'},
    {"bancoCobranca", 140, 142, 'X', "000"},
    {"agenciaDepositaria", 143, 147, 'X', "00000"},
    {"especie", 148, 149, 'N'},
    {"identificacao", 150, 150, 'X', "N"},
    {"dataEmissao", 151, 156, 'd'},
    {"instrucao1", 157, 158, 'X', "00"},
    {"instrucao2", 159, 160, 'X', "00"},
    {"moraDia", 161, 173, 'V'},
    {"dataDesconto", 174, 179, 'd'},
    {"desconto", 180, 192, 'V'},
    {"iof", 193, 205, 'V'},
    {"abatimento", 206, 218, 'V'},
    {"tipoInscricao", 219, 220, 'N'},
    {"inscricao", 221, 234, 'N'},
    {"nome", 235, 274, 'A'},
    {"endereco", 275, 314, 'A'},
    {"mensagem1", 315, 326, 'A'},
    {"cep", 327, 331, 'N'},
    {"sufixoCep", 332, 334, 'N'},
    {"avalista", 335, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kTrailer400{"trailer", 400, {
    {"tipo", 1, 1, 'X', "9"},
    {"brancos", 2, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kBradescoRetorno{"retorno Bradesco", 400, {
    {"tipo", 1, 1, 'X', "1"},
    {"tipoInscricao", 2, 3, 'N'},
    {"inscricao", 4, 17, 'N'},
    {"zeros1", 18, 20, 'N'},
    {"identificacaoEmpresa", 21, 37, 'A'},
    {"controleParticipante", 38, 62, 'A'},
    {"zeros2", 63, 70, 'N'},
    {"nossoNumero", 71, 81, 'N'},
    {"dvNossoNumero", 82, 82, 'A'},
    {"usoBanco1", 83, 92, 'A'},
    {"usoBanco2", 93, 104, 'A'},
    {"rateio", 105, 105, 'A'},
    {"pagamentoParcial", 106, 107, 'A'},
    {"carteira", 108, 108, 'A'},
    {"ocorrencia", 109, 110, 'N'},
    {"dataOcorrencia", 111, 116, 'd'},
    {"numeroDocumento", 117, 126, 'A'},
    {"nossoNumero2", 127, 146, 'A'},
    {"vencimento", 147, 152, 'd'},
    {"valor", 153, 165, 'V'},
    {"bancoCobrador", 166, 168, 'N'},
    {"agenciaCobradora", 169, 173, 'N'},
    {"especie", 174, 175, 'A'},
    {"tarifa", 176, 188, 'V'},
    {"outrasDespesas", 189, 201, 'V'},
    {"jurosAtraso", 202, 214, 'V'},
    {"iof", 215, 227, 'V'},
    {"abatimento", 228, 240, 'V'},
    {"desconto", 241, 253, 'V'},
    {"valorPago", 254, 266, 'V'},
    {"juros", 267, 279, 'V'},
    {"outrosCreditos", 280, 292, 'V'},
    {"brancos1", 293, 294, 'A'},
    {"motivo", 295, 295, 'A'},
    {"dataCredito", 296, 301, 'd'},
    {"origemPagamento", 302, 304, 'A'},
    {"brancos2", 305, 314, 'A'},
    {"chequeBradesco", 315, 318, 'A'},
    {"motivosRejeicao", 319, 328, 'A'},
    {"brancos3", 329, 368, 'A'},
    {"cartorio", 369, 370, 'A'},
    {"protocolo", 371, 380, 'A'},
    {"brancos4", 381, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

// ---- Itaú ----------------------------------------------------------------------------

const Leiaute kItauHeader{"header Itaú", 400, {
    {"tipo", 1, 1, 'X', "0"},
    {"operacao", 2, 2, 'X', "1"},
    {"literalRemessa", 3, 9, 'X', "REMESSA"},
    {"servico", 10, 11, 'X', "01"},
    {"literalServico", 12, 26, 'X', "COBRANCA       "},
    {"agencia", 27, 30, 'N'},
    {"zeros", 31, 32, 'X', "00"},
    {"conta", 33, 37, 'N'},
    {"dac", 38, 38, 'N'},
    {"brancos1", 39, 46, 'A'},
    {"nomeEmpresa", 47, 76, 'A'},
    {"banco", 77, 79, 'X', "341"},
    {"nomeBanco", 80, 94, 'X', "BANCO ITAU SA  "},
    {"dataGeracao", 95, 100, 'd'},
    {"brancos2", 101, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kItauDetalhe{"detalhe Itaú", 400, {
    {"tipo", 1, 1, 'X', "1"},
    {"tipoInscricao", 2, 3, 'N'},
    {"inscricao", 4, 17, 'N'},
    {"agencia", 18, 21, 'N'},
    {"zeros", 22, 23, 'X', "00"},
    {"conta", 24, 28, 'N'},
    {"dac", 29, 29, 'N'},
    {"brancos1", 30, 33, 'A'},
    {"instrucaoCancelada", 34, 37, 'X', "0000"},
    {"usoEmpresa", 38, 62, 'A'},
    {"nossoNumero", 63, 70, 'N'},
    {"quantidadeMoeda", 71, 83, 'V'},
    {"carteira", 84, 86, 'N'},
    {"usoBanco", 87, 107, 'A'},
    {"codigoCarteira", 108, 108, 'X', "I"},
    {"ocorrencia", 109, 110, 'X', "01"},
    {"numeroDocumento", 111, 120, 'A'},
    {"vencimento", 121, 126, 'd'},
    {"valor", 127, 139, 'V'},
    {"banco", 140, 142, 'X', "341"},
    {"agenciaCobradora", 143, 147, 'X', "00000"},
    {"especie", 148, 149, 'N'},
    {"aceite", 150, 150, 'A'},
    {"dataEmissao", 151, 156, 'd'},
    {"instrucao1", 157, 158, 'X', "00"},
    {"instrucao2", 159, 160, 'X', "00"},
    {"juros", 161, 173, 'V'},
    {"dataDesconto", 174, 179, 'd'},
    {"desconto", 180, 192, 'V'},
    {"iof", 193, 205, 'V'},
    {"abatimento", 206, 218, 'V'},
    {"tipoInscricaoSacado", 219, 220, 'N'},
    {"inscricaoSacado", 221, 234, 'N'},
    {"nome", 235, 264, 'A'},
    {"brancos2", 265, 274, 'A'},
    {"logradouro", 275, 314, 'A'},
    {"bairro", 315, 326, 'A'},
    {"cep", 327, 334, 'N'},
    {"cidade", 335, 349, 'A'},
    {"uf", 350, 351, 'A'},
    {"avalista", 352, 381, 'A'},
    {"brancos3", 382, 385, 'A'},
    {"dataMora", 386, 391, 'd'},
    {"prazo", 392, 393, 'X', "00"},
    {"brancos4", 394, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kItauMulta{"multa Itaú", 400, {
    {"tipo", 1, 1, 'X', "2"},
    {"codigoMulta", 2, 2, 'N'},
    {"dataMulta", 3, 10, 'D'},
    {"multa", 11, 23, 'V'},
    {"brancos", 24, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kItauRetorno{"retorno Itaú", 400, {
    {"tipo", 1, 1, 'X', "1"},
    {"tipoInscricao", 2, 3, 'N'},
    {"inscricao", 4, 17, 'N'},
    {"agencia", 18, 21, 'N'},
    {"zeros1", 22, 23, 'N'},
    {"conta", 24, 28, 'N'},
    {"dac", 29, 29, 'N'},
    {"brancos1", 30, 37, 'A'},
    {"usoEmpresa", 38, 62, 'A'},
    {"nossoNumero", 63, 70, 'N'},
    {"brancos2", 71, 82, 'A'},
    {"carteira", 83, 85, 'N'},
    {"nossoNumero2", 86, 93, 'N'},
    {"dacNossoNumero", 94, 94, 'N'},
    {"brancos3", 95, 107, 'A'},
    {"codigoCarteira", 108, 108, 'A'},
    {"ocorrencia", 109, 110, 'N'},
    {"dataOcorrencia", 111, 116, 'd'},
    {"numeroDocumento", 117, 126, 'A'},
    {"nossoNumero3", 127, 134, 'N'},
    {"brancos4", 135, 146, 'A'},
    {"vencimento", 147, 152, 'd'},
    {"valor", 153, 165, 'V'},
    {"bancoCobrador", 166, 168, 'N'},
    {"agenciaCobradora", 169, 172, 'N'},
    {"dacAgenciaCobradora", 173, 173, 'N'},
    {"especie", 174, 175, 'A'},
    {"tarifa", 176, 188, 'V'},
    {"brancos5", 189, 214, 'A'},
    {"iof", 215, 227, 'V'},
    {"abatimento", 228, 240, 'V'},
    {"desconto", 241, 253, 'V'},
    {"valorPago", 254, 266, 'V'},
    {"juros", 267, 279, 'V'},
    {"outrosCreditos", 280, 292, 'V'},
    {"dda", 293, 293, 'A'},
    {"brancos6", 294, 295, 'A'},
    {"dataCredito", 296, 301, 'd'},
    {"instrucaoCancelada", 302, 305, 'A'},
    {"brancos7", 306, 311, 'A'},
    {"zeros2", 312, 324, 'N'},
    {"nomeSacado", 325, 354, 'A'},
    {"brancos8", 355, 377, 'A'},
    {"erros", 378, 385, 'A'},
    {"brancos9", 386, 392, 'A'},
    {"codigoLiquidacao", 393, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

// ---- Santander -----------------------------------------------------------------------

const Leiaute kSantanderHeader{"header Santander", 400, {
    {"tipo", 1, 1, 'X', "0"},
    {"operacao", 2, 2, 'X', "1"},
    {"literalRemessa", 3, 9, 'X', "REMESSA"},
    {"servico", 10, 11, 'X', "01"},
    {"literalServico", 12, 26, 'X', "COBRANCA       "},
    {"codigoTransmissao", 27, 46, 'N'},
    {"nomeEmpresa", 47, 76, 'A'},
    {"banco", 77, 79, 'X', "033"},
    {"nomeBanco", 80, 94, 'X', "SANTANDER      "},
    {"dataGravacao", 95, 100, 'd'},
    {"zeros", 101, 116, 'X', "0000000000000000"},
    {"brancos", 117, 391, 'A'},
    {"versao", 392, 394, 'X', "000"},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kSantanderDetalhe{"detalhe Santander", 400, {
    {"tipo", 1, 1, 'X', "1"},
    {"tipoInscricao", 2, 3, 'N'},
    {"inscricao", 4, 17, 'N'},
    {"codigoTransmissao", 18, 37, 'N'},
    {"controleParticipante", 38, 62, 'A'},
    {"nossoNumero", 63, 70, 'N'},
    {"dataDesconto2", 71, 76, 'd'},
    {"branco1", 77, 77, 'A'},
    {"informacaoMulta", 78, 78, 'N'},
    {"percentualMulta", 79, 82, 'V'},
    {"unidadeMoeda", 83, 84, 'X', "00"},
    {"valorOutraUnidade", 85, 97, 'V'},
    {"brancos2", 98, 101, 'A'},
    {"dataMulta", 102, 107, 'd'},
    {"codigoCarteira", 108, 108, 'N'},
    {"ocorrencia", 109, 110, 'X', "01"},
    {"seuNumero", 111, 120, 'A'},
    {"vencimento", 121, 126, 'd'},
    {"valor", 127, 139, 'V'},
    {"banco", 140, 142, 'X', "033"},
    {"agenciaCobradora", 143, 147, 'X', "00000"},
    {"especie", 148, 149, 'N'},
    {"aceite", 150, 150, 'A'},
    {"dataEmissao", 151, 156, 'd'},
    {"instrucao1", 157, 158, 'X', "00"},
    {"instrucao2", 159, 160, 'X', "00"},
    {"juros", 161, 173, 'V'},
    {"dataDesconto", 174, 179, 'd'},
    {"desconto", 180, 192, 'V'},
    {"iof", 193, 205, 'V'},
    {"abatimento", 206, 218, 'V'},
    {"tipoInscricaoSacado", 219, 220, 'N'},
    {"inscricaoSacado", 221, 234, 'N'},
    {"nome", 235, 274, 'A'},
    {"endereco", 275, 314, 'A'},
    {"bairro", 315, 326, 'A'},
    {"cep", 327, 331, 'N'},
    {"sufixoCep", 332, 334, 'N'},
    {"cidade", 335, 349, 'A'},
    {"uf", 350, 351, 'A'},
    {"avalista", 352, 381, 'A'},
    {"branco3", 382, 382, 'A'},
    {"identificadorComplemento", 383, 383, 'X', "I"},
    {"complemento", 384, 385, 'N'},
    {"brancos4", 386, 391, 'A'},
    {"diasProtesto", 392, 393, 'X', "00"},
    {"branco5", 394, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kSantanderTrailer{"trailer Santander", 400, {
    {"tipo", 1, 1, 'X', "9"},
    {"quantidade", 2, 7, 'N'},
    {"valorTotal", 8, 20, 'V'},
    {"zeros", 21, 394, 'N'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kSantanderRetorno{"retorno Santander", 400, {
    {"tipo", 1, 1, 'X', "1"},
    {"tipoInscricao", 2, 3, 'N'},
    {"inscricao", 4, 17, 'N'},
    {"agencia", 18, 21, 'N'},
    {"contaMovimento", 22, 29, 'N'},
    {"contaCobranca", 30, 37, 'N'},
    {"controleParticipante", 38, 62, 'A'},
    {"nossoNumero", 63, 70, 'N'},
    {"brancos1", 71, 107, 'A'},
    {"codigoCarteira", 108, 108, 'A'},
    {"ocorrencia", 109, 110, 'N'},
    {"dataOcorrencia", 111, 116, 'd'},
    {"seuNumero", 117, 126, 'A'},
    {"nossoNumero2", 127, 134, 'A'},
    {"ocorrenciaOriginal", 135, 136, 'A'},
    {"erros", 137, 139, 'A'},
    {"brancos2", 140, 146, 'A'},
    {"vencimento", 147, 152, 'd'},
    {"valor", 153, 165, 'V'},
    {"bancoCobrador", 166, 168, 'N'},
    {"agenciaRecebedora", 169, 173, 'N'},
    {"especie", 174, 175, 'A'},
    {"tarifa", 176, 188, 'V'},
    {"outrasDespesas", 189, 201, 'V'},
    {"jurosAtraso", 202, 214, 'V'},
    {"iof", 215, 227, 'V'},
    {"abatimento", 228, 240, 'V'},
    {"desconto", 241, 253, 'V'},
    {"valorPago", 254, 266, 'V'},
    {"juros", 267, 279, 'V'},
    {"outrosCreditos", 280, 292, 'V'},
    {"branco3", 293, 293, 'A'},
    {"aceite", 294, 294, 'A'},
    {"branco4", 295, 295, 'A'},
    {"dataCredito", 296, 301, 'd'},
    {"nomeSacado", 302, 337, 'A'},
    {"identificadorComplemento", 338, 338, 'A'},
    {"unidadeMoeda", 339, 340, 'A'},
    {"valorOutraUnidade", 341, 353, 'V'},
    {"iocOutraUnidade", 354, 366, 'V'},
    {"valorDebitoCredito", 367, 379, 'V'},
    {"debitoCredito", 380, 380, 'A'},
    {"brancos5", 381, 391, 'A'},
    {"versao", 392, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

// ---- Banco do Brasil (convênio of 7 digits) -------------------------------------------

const Leiaute kBBHeader{"header Banco do Brasil", 400, {
    {"tipo", 1, 1, 'X', "0"},
    {"operacao", 2, 2, 'X', "1"},
    {"literalRemessa", 3, 9, 'X', "REMESSA"},
    {"servico", 10, 11, 'X', "01"},
    {"literalServico", 12, 19, 'X', "COBRANCA"},
    {"brancos1", 20, 26, 'A'},
    {"agencia", 27, 30, 'N'},
    {"dvAgencia", 31, 31, 'A'},
    {"conta", 32, 39, 'N'},
    {"dvConta", 40, 40, 'A'},
    {"zeros", 41, 46, 'X', "000000"},
    {"nomeEmpresa", 47, 76, 'A'},
    {"banco", 77, 94, 'X', "001BANCODOBRASIL  "},
    {"dataGravacao", 95, 100, 'd'},
    {"sequencialRemessa", 101, 107, 'N'},
    {"brancos2", 108, 129, 'A'},
    {"convenioLider", 130, 136, 'N'},
    {"brancos3", 137, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kBBDetalhe{"detalhe Banco do Brasil", 400, {
    {"tipo", 1, 1, 'X', "7"},
    {"tipoInscricao", 2, 3, 'N'},
    {"inscricao", 4, 17, 'N'},
    {"agencia", 18, 21, 'N'},
    {"dvAgencia", 22, 22, 'A'},
    {"conta", 23, 30, 'N'},
    {"dvConta", 31, 31, 'A'},
    {"convenio", 32, 38, 'N'},
    {"controleParticipante", 39, 63, 'A'},
    {"nossoNumero", 64, 80, 'N'},
    {"prestacao", 81, 82, 'X', "00"},
    {"grupoValor", 83, 84, 'X', "00"},
    {"brancos1", 85, 87, 'A'},
    {"indicativoMensagem", 88, 88, 'A'},
    {"prefixoTitulo", 89, 91, 'A'},
    {"variacao", 92, 94, 'N'},
    {"contaCaucao", 95, 95, 'X', "0"},
    {"bordero", 96, 101, 'X', "000000"},
    {"tipoCobranca", 102, 106, 'A'},
    {"carteira", 107, 108, 'N'},
    {"comando", 109, 110, 'X', "01"},
    {"seuNumero", 111, 120, 'A'},
    {"vencimento", 121, 126, 'd'},
    {"valor", 127, 139, 'V'},
    {"banco", 140, 142, 'X', "001"},
    {"agenciaCobradora", 143, 146, 'X', "0000"},
    {"dvAgenciaCobradora", 147, 147, 'A'},
    {"especie", 148, 149, 'N'},
    {"aceite", 150, 150, 'A'},
    {"dataEmissao", 151, 156, 'd'},
    {"instrucao1", 157, 158, 'X', "00"},
    {"instrucao2", 159, 160, 'X', "00"},
    {"juros", 161, 173, 'V'},
    {"dataDesconto", 174, 179, 'd'},
    {"desconto", 180, 192, 'V'},
    {"iof", 193, 205, 'V'},
    {"abatimento", 206, 218, 'V'},
    {"tipoInscricaoSacado", 219, 220, 'N'},
    {"inscricaoSacado", 221, 234, 'N'},
    {"nome", 235, 271, 'A'},
    {"brancos2", 272, 274, 'A'},
    {"endereco", 275, 314, 'A'},
    {"bairro", 315, 326, 'A'},
    {"cep", 327, 334, 'N'},
    {"cidade", 335, 349, 'A'},
    {"uf", 350, 351, 'A'},
    {"observacoes", 352, 391, 'A'},
    {"diasProtesto", 392, 393, 'X', "00"},
    {"branco3", 394, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

const Leiaute kBBRetorno{"retorno Banco do Brasil", 400, {
    {"tipo", 1, 1, 'X', "7"},
    {"tipoInscricao", 2, 3, 'N'},
    {"inscricao", 4, 17, 'N'},
    {"agencia", 18, 21, 'N'},
    {"dvAgencia", 22, 22, 'A'},
    {"conta", 23, 30, 'N'},
    {"dvConta", 31, 31, 'A'},
    {"convenio", 32, 38, 'N'},
    {"controleParticipante", 39, 63, 'A'},
    {"nossoNumero", 64, 80, 'N'},
    {"tipoCobranca", 81, 81, 'A'},
    {"tipoCobranca72", 82, 82, 'A'},
    {"diasCalculo", 83, 86, 'A'},
    {"natureza", 87, 88, 'A'},
    {"prefixoTitulo", 89, 91, 'A'},
    {"variacao", 92, 94, 'A'},
    {"contaCaucao", 95, 95, 'A'},
    {"taxaDesconto", 96, 100, 'A'},
    {"taxaIof", 101, 105, 'A'},
    {"branco1", 106, 106, 'A'},
    {"carteira", 107, 108, 'A'},
    {"ocorrencia", 109, 110, 'N'},
    {"dataOcorrencia", 111, 116, 'd'},
    {"seuNumero", 117, 126, 'A'},
    {"brancos2", 127, 146, 'A'},
    {"vencimento", 147, 152, 'd'},
    {"valor", 153, 165, 'V'},
    {"bancoRecebedor", 166, 168, 'N'},
    {"agenciaRecebedora", 169, 172, 'N'},
    {"dvAgenciaRecebedora", 173, 173, 'A'},
    {"especie", 174, 175, 'A'},
    {"dataCredito", 176, 181, 'd'},
    {"tarifa", 182, 188, 'V'},
    {"outrasDespesas", 189, 201, 'V'},
    {"jurosDesconto", 202, 214, 'V'},
    {"iofDesconto", 215, 227, 'V'},
    {"abatimento", 228, 240, 'V'},
    {"desconto", 241, 253, 'V'},
    {"valorPago", 254, 266, 'V'},
    {"juros", 267, 279, 'V'},
    {"outrosRecebimentos", 280, 292, 'V'},
    {"abatimentoNaoAproveitado", 293, 305, 'V'},
    {"valorLancamento", 306, 318, 'V'},
    {"debitoCredito", 319, 319, 'A'},
    {"indicadorValor", 320, 320, 'A'},
    {"valorAjuste", 321, 332, 'V'},
    {"reservado", 333, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

// Common to the headers of the returns: the bank at 77-79, the date at 95-100.
const Leiaute kHeaderRetorno400{"header de retorno", 400, {
    {"tipo", 1, 1, 'A'},
    {"operacao", 2, 2, 'A'},
    {"literal", 3, 9, 'A'},
    {"resto1", 10, 76, 'A'},
    {"banco", 77, 79, 'A'},
    {"resto2", 80, 94, 'A'},
    {"data", 95, 100, 'd'},
    {"resto3", 101, 394, 'A'},
    {"sequencial", 395, 400, 'N'},
}};

QString ddmm(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QString inscricao14(const QString &cpfCnpj) { return semPontuacao(cpfCnpj); }

QString tipo2(const QString &cpfCnpj)
{
    int t = tipoInscricao(semPontuacao(cpfCnpj));
    return t == 0 ? QStringLiteral("00") : ddmm(t);
}

QString cep8(const Sacado &s) { return somenteDigitos(s.cep).rightJustified(8, QLatin1Char('0')).right(8); }

QStringList bradesco(const Remessa &r, const QList<Calculo> &calculos)
{
    const Cedente &c = r.cedente;
    QStringList l;
    int seq = 0;
    l << escrever(kBradescoHeader, {{"codigoEmpresa", c.codigoCedente}, {"nomeEmpresa", c.nome},
                                    {"dataGravacao", r.data.date()}, {"sequencialRemessa", r.numero},
                                    {"sequencial", ++seq}});
    QString empresa = QLatin1Char('0') + somenteDigitos(c.carteira).right(3).rightJustified(3, QLatin1Char('0'))
        + somenteDigitos(c.agencia).right(5).rightJustified(5, QLatin1Char('0'))
        + somenteDigitos(c.conta).right(7).rightJustified(7, QLatin1Char('0'))
        + c.contaDigito.trimmed().left(1);
    for (int i = 0; i < r.titulos.size(); ++i) {
        const Titulo &t = r.titulos.at(i);
        const Calculo &k = calculos.at(i);
        QString cep = cep8(t.sacado);
        l << escrever(kBradescoDetalhe, {
            {"identificacaoEmpresa", empresa}, {"controleParticipante", t.seuNumero},
            {"campoMulta", t.percentualMulta > 0 ? 2 : 0}, {"percentualMulta", t.percentualMulta},
            {"nossoNumero", k.nossoNumero}, {"dvNossoNumero", k.digitoNossoNumero},
            {"numeroDocumento", t.numeroDocumento}, {"vencimento", t.vencimento}, {"valor", t.valor},
            {"especie", especieCnab(t.especieDoc, k.banco, 400)}, {"dataEmissao", t.dataDocumento},
            {"moraDia", t.valorMoraJuros}, {"tipoInscricao", tipo2(t.sacado.cpfCnpj)},
            {"inscricao", inscricao14(t.sacado.cpfCnpj)}, {"nome", t.sacado.nome},
            {"endereco", enderecoSacado(t.sacado)}, {"cep", cep.left(5)}, {"sufixoCep", cep.mid(5)},
            {"sequencial", ++seq}});
    }
    l << escrever(kTrailer400, {{"sequencial", ++seq}});
    return l;
}

QStringList itau(const Remessa &r, const QList<Calculo> &calculos)
{
    const Cedente &c = r.cedente;
    QString ag = somenteDigitos(c.agencia).right(4).rightJustified(4, QLatin1Char('0'));
    QString ct = somenteDigitos(c.conta).right(5).rightJustified(5, QLatin1Char('0'));
    int dac = modulo10(ag + ct);
    QStringList l;
    int seq = 0;
    l << escrever(kItauHeader, {{"agencia", ag}, {"conta", ct}, {"dac", dac}, {"nomeEmpresa", c.nome},
                                {"dataGeracao", r.data.date()}, {"sequencial", ++seq}});
    for (int i = 0; i < r.titulos.size(); ++i) {
        const Titulo &t = r.titulos.at(i);
        const Calculo &k = calculos.at(i);
        l << escrever(kItauDetalhe, {
            {"tipoInscricao", tipo2(c.cpfCnpj)}, {"inscricao", inscricao14(c.cpfCnpj)},
            {"agencia", ag}, {"conta", ct}, {"dac", dac}, {"usoEmpresa", t.seuNumero},
            {"nossoNumero", k.nossoNumero}, {"carteira", k.carteira}, {"numeroDocumento", t.numeroDocumento},
            {"vencimento", t.vencimento}, {"valor", t.valor}, {"especie", especieCnab(t.especieDoc, k.banco, 400)},
            {"aceite", t.aceite ? "A" : "N"}, {"dataEmissao", t.dataDocumento}, {"juros", t.valorMoraJuros},
            {"tipoInscricaoSacado", tipo2(t.sacado.cpfCnpj)}, {"inscricaoSacado", inscricao14(t.sacado.cpfCnpj)},
            {"nome", t.sacado.nome}, {"logradouro", enderecoSacado(t.sacado)}, {"bairro", t.sacado.bairro},
            {"cep", cep8(t.sacado)}, {"cidade", t.sacado.cidade}, {"uf", t.sacado.uf},
            {"sequencial", ++seq}});
        if (t.percentualMulta > 0)
            l << escrever(kItauMulta, {{"codigoMulta", 2}, {"dataMulta", t.vencimento.addDays(1)},
                                       {"multa", t.percentualMulta}, {"sequencial", ++seq}});
    }
    l << escrever(kTrailer400, {{"sequencial", ++seq}});
    return l;
}

int carteiraSantander(const QString &carteira)
{
    QString c = somenteDigitos(carteira);
    if (c == QLatin1String("102"))
        return 4;   // without registration
    if (c == QLatin1String("201"))
        return 6;   // pledge
    return 5;       // 101: registered, slips printed by the beneficiary
}

QStringList santander(const Remessa &r, const QList<Calculo> &calculos)
{
    const Cedente &c = r.cedente;
    QStringList l;
    int seq = 0;
    l << escrever(kSantanderHeader, {{"codigoTransmissao", c.convenio}, {"nomeEmpresa", c.nome},
                                     {"dataGravacao", r.data.date()}, {"sequencial", ++seq}});
    double total = 0;
    for (int i = 0; i < r.titulos.size(); ++i) {
        const Titulo &t = r.titulos.at(i);
        const Calculo &k = calculos.at(i);
        QString nn = k.nossoNumero;
        while (nn.size() > 7 && nn.startsWith(QLatin1Char('0')))
            nn.remove(0, 1);
        if (nn.size() > 7)
            throw Erro(QStringLiteral("Nosso número %1 excede as 7 posições do CNAB 400 do Santander.").arg(k.nossoNumero));
        QString cep = cep8(t.sacado);
        l << escrever(kSantanderDetalhe, {
            {"tipoInscricao", tipo2(c.cpfCnpj)}, {"inscricao", inscricao14(c.cpfCnpj)},
            {"codigoTransmissao", c.convenio}, {"controleParticipante", t.seuNumero},
            {"nossoNumero", nn + k.digitoNossoNumero},
            {"informacaoMulta", t.percentualMulta > 0 ? 4 : 0}, {"percentualMulta", t.percentualMulta},
            {"dataMulta", t.percentualMulta > 0 ? QVariant(t.vencimento.addDays(1)) : QVariant()},
            {"codigoCarteira", carteiraSantander(c.carteira)}, {"seuNumero", t.numeroDocumento},
            {"vencimento", t.vencimento}, {"valor", t.valor}, {"especie", especieCnab(t.especieDoc, k.banco, 400)},
            {"aceite", t.aceite ? "S" : "N"}, {"dataEmissao", t.dataDocumento}, {"juros", t.valorMoraJuros},
            {"tipoInscricaoSacado", tipo2(t.sacado.cpfCnpj)}, {"inscricaoSacado", inscricao14(t.sacado.cpfCnpj)},
            {"nome", t.sacado.nome}, {"endereco", enderecoSacado(t.sacado)}, {"bairro", t.sacado.bairro},
            {"cep", cep.left(5)}, {"sufixoCep", cep.mid(5)}, {"cidade", t.sacado.cidade}, {"uf", t.sacado.uf},
            {"complemento", somenteDigitos(c.conta).right(2)}, {"sequencial", ++seq}});
        total += t.valor;
    }
    ++seq;
    l << escrever(kSantanderTrailer, {{"quantidade", seq}, {"valorTotal", total}, {"sequencial", seq}});
    return l;
}

QStringList bancoBrasil(const Remessa &r, const QList<Calculo> &calculos)
{
    const Cedente &c = r.cedente;
    QString conv = somenteDigitos(c.convenio);
    if (conv.size() != 7)
        throw Erro(QStringLiteral("O CNAB 400 do Banco do Brasil exige convênio de 7 dígitos; use CNAB 240."));
    QStringList l;
    int seq = 0;
    l << escrever(kBBHeader, {{"agencia", c.agencia}, {"dvAgencia", c.agenciaDigito.trimmed()},
                              {"conta", c.conta}, {"dvConta", c.contaDigito.trimmed()}, {"nomeEmpresa", c.nome},
                              {"dataGravacao", r.data.date()}, {"sequencialRemessa", r.numero},
                              {"convenioLider", conv}, {"sequencial", ++seq}});
    for (int i = 0; i < r.titulos.size(); ++i) {
        const Titulo &t = r.titulos.at(i);
        const Calculo &k = calculos.at(i);
        l << escrever(kBBDetalhe, {
            {"tipoInscricao", tipo2(c.cpfCnpj)}, {"inscricao", inscricao14(c.cpfCnpj)},
            {"agencia", c.agencia}, {"dvAgencia", c.agenciaDigito.trimmed()}, {"conta", c.conta},
            {"dvConta", c.contaDigito.trimmed()}, {"convenio", conv}, {"controleParticipante", t.seuNumero},
            {"nossoNumero", k.nossoNumero}, {"variacao", c.modalidade}, {"carteira", c.carteira},
            {"seuNumero", t.numeroDocumento}, {"vencimento", t.vencimento}, {"valor", t.valor},
            {"especie", especieCnab(t.especieDoc, k.banco, 400)}, {"aceite", t.aceite ? "A" : "N"},
            {"dataEmissao", t.dataDocumento}, {"juros", t.valorMoraJuros},
            {"tipoInscricaoSacado", tipo2(t.sacado.cpfCnpj)}, {"inscricaoSacado", inscricao14(t.sacado.cpfCnpj)},
            {"nome", t.sacado.nome}, {"endereco", enderecoSacado(t.sacado)}, {"bairro", t.sacado.bairro},
            {"cep", cep8(t.sacado)}, {"cidade", t.sacado.cidade}, {"uf", t.sacado.uf},
            {"sequencial", ++seq}});
    }
    l << escrever(kTrailer400, {{"sequencial", ++seq}});
    return l;
}

// One detail record of a return: the record type that carries titles, its layout and
// how the bank's number and carteira are taken from it.
struct Leitor400 {
    const char *banco;
    QChar tipoDetalhe;
    const Leiaute *leiaute;
    void (*numero)(const Registro &, const Cedente &, QString &carteira, QString &nn);
    const char *campoSeuNumero;
    const char *campoDocumento;
};

void nnBradesco(const Registro &r, const Cedente &, QString &cart, QString &nn)
{
    cart = r.bruto("identificacaoEmpresa").mid(2, 2);
    nn = r.bruto("nossoNumero");
}
void nnItau(const Registro &r, const Cedente &, QString &cart, QString &nn)
{
    cart = r.bruto("carteira");
    nn = r.bruto("nossoNumero");
}
void nnSantander(const Registro &r, const Cedente &, QString &, QString &nn)
{
    // Seven digits and the check digit; the slip's number has twelve.
    nn = r.bruto("nossoNumero").left(7).rightJustified(12, QLatin1Char('0'));
}
void nnBancoBrasil(const Registro &r, const Cedente &, QString &, QString &nn) { nn = r.bruto("nossoNumero"); }

const Leitor400 kLeitores[] = {
    {"237", QLatin1Char('1'), &kBradescoRetorno, nnBradesco, "controleParticipante", "numeroDocumento"},
    {"341", QLatin1Char('1'), &kItauRetorno, nnItau, "usoEmpresa", "numeroDocumento"},
    {"033", QLatin1Char('1'), &kSantanderRetorno, nnSantander, "controleParticipante", "seuNumero"},
    {"001", QLatin1Char('7'), &kBBRetorno, nnBancoBrasil, "controleParticipante", "seuNumero"},
};

} // namespace

bool remessa400Disponivel(const QString &banco)
{
    for (const Leitor400 &l : kLeitores)
        if (banco == QLatin1String(l.banco))
            return true;
    return false;
}

QStringList remessa400(const Remessa &r, const QList<Calculo> &calculos)
{
    const QString &b = r.cedente.numeroBanco;
    if (b == QLatin1String("237"))
        return bradesco(r, calculos);
    if (b == QLatin1String("341"))
        return itau(r, calculos);
    if (b == QLatin1String("033"))
        return santander(r, calculos);
    if (b == QLatin1String("001"))
        return bancoBrasil(r, calculos);
    throw Erro(QStringLiteral("Layout CNAB 400 não disponível para o banco \"%1\"; configure a conta com CNAB 240.").arg(b));
}

Retorno retorno400(const QStringList &linhas, const Cedente &conta)
{
    const Leitor400 *leitor = nullptr;
    for (const Leitor400 &l : kLeitores)
        if (conta.numeroBanco == QLatin1String(l.banco))
            leitor = &l;
    if (!leitor)
        throw Erro(QStringLiteral("Layout CNAB 400 não disponível para o banco \"%1\".").arg(conta.numeroBanco));
    Registro h(kHeaderRetorno400, linhas.first());
    if (h.bruto("tipo") != QLatin1String("0"))
        throw Erro(QStringLiteral("O arquivo não começa por um registro de cabeçalho CNAB 400."));
    if (h.bruto("operacao") != QLatin1String("2"))
        throw Erro(QStringLiteral("O arquivo não é um arquivo de retorno."));
    Retorno ret;
    ret.layout = QStringLiteral("400");
    ret.banco = h.bruto("banco");
    ret.dataArquivo = h.data("data");
    for (const QString &linha : linhas) {
        if (linha.isEmpty() || linha.at(0) != leitor->tipoDetalhe)
            continue;
        Registro d(*leitor->leiaute, linha);
        if (ret.cpfCnpjCedente.isEmpty())
            ret.cpfCnpjCedente = d.texto("inscricao");
        TituloRetorno t;
        QString carteira, nn;
        leitor->numero(d, conta, carteira, nn);
        t.carteira = carteira.trimmed().isEmpty() ? conta.carteira.trimmed() : carteira.trimmed();
        t.nossoNumero = nn.trimmed();
        t.ocorrencia = d.bruto("ocorrencia");
        t.numeroDocumento = d.texto(leitor->campoDocumento);
        t.seuNumero = d.texto(leitor->campoSeuNumero);
        t.dataOcorrencia = d.data("dataOcorrencia");
        t.dataCredito = d.data("dataCredito");
        t.vencimento = d.data("vencimento");
        t.valorTitulo = d.valor("valor");
        t.valorRecebido = d.valor("valorPago");
        t.valorDespesaCobranca = d.valor("tarifa");
        t.juros = d.valor("juros");
        t.desconto = d.valor("desconto");
        t.abatimento = d.valor("abatimento");
        if (leitor->leiaute != &kItauRetorno)
            t.outrasDespesas = d.valor("outrasDespesas");
        t.chave = chaveRetorno(ret.banco, t.carteira, t.nossoNumero);
        ret.titulos.append(t);
    }
    return ret;
}

std::vector<const Leiaute *> leiautes400()
{
    return {&kBradescoHeader, &kBradescoDetalhe, &kTrailer400, &kBradescoRetorno, &kItauHeader, &kItauDetalhe,
            &kItauMulta, &kItauRetorno, &kSantanderHeader, &kSantanderDetalhe, &kSantanderTrailer,
            &kSantanderRetorno, &kBBHeader, &kBBDetalhe, &kBBRetorno, &kHeaderRetorno400};
}

} // namespace boleto
