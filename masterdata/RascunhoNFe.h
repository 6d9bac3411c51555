#pragma once

// Electronic-invoice drafts left in the database for the invoice program: a NOTAFISCAL
// header in state "Em Digitação", its NFPROD product lines with their taxes and, on credit,
// its NFFAT instalments. Service orders and sales orders write the same rows from their own
// sources.
//
//     db::Transaction tra(DM->Database);
//     const auto em = rascunhonfe::emitente(&tra, idemitente);      // throws when unknown
//     QVariantMap cab = {{"EMPRESA", 1}, {"CODCLI", "0001"}, ...};
//     const auto nf = rascunhonfe::cabecalho(&tra, em, cab);       // numbered per emitter
//     rascunhonfe::produto(&tra, nf, em, linha, empresaDoProduto);
//     rascunhonfe::parcela(&tra, nf, 1, vencto, valor);
//     tra.commit();
#include <QDate>
#include <QString>
#include <QVariantMap>

namespace db { class Transaction; }

namespace rascunhonfe {

struct Emitente {
    qint64 id = 0;
    QString razao, uf, finalidade, impressao;
    bool ean = false;     // write the products' bar codes
    double credicms = 0;  // credit rate of the simplified tax regime
};

// The emitter by its key. Throws std::runtime_error "Selecione o emitente da nota." for none.
Emitente emitente(db::Transaction *tra, qint64 idemitente);

struct Nota {
    qint64 idnf = 0;
    QString numero;
    int empresa = 0;
    QString cfop;
};

// Writes the header: NUMERO the emitter's next number (six digits, across all companies),
// SERIE 1, the emitter's FINALIDADE and FORMADEEMISSAO, TIPODESTI "Cliente", TIPONF
// "1 - Saída", STATUS "Em Digitação", TRANSPFRETE "9 - Sem frete", IDTRANSPORTADORA 0, and
// then the caller's columns (EMPRESA, CODCLI, NOMECLI, dates, totals...), which may override.
Nota cabecalho(db::Transaction *tra, const Emitente &em, const QVariantMap &colunas);

struct Linha {
    QString nprod, descricao;
    double qtde = 0, valorprod = 0, valortotal = 0, pdesc = 0, vdesc = 0;
    QVariant infoadic; // null: the product's general description
};

// One product line with its taxes computed on valortotal from the product (PRODUTOS of
// `empresaProduto` by NPROD; a missing product gives a line without product data) and the
// emitter. Nothing is rounded.
void produto(db::Transaction *tra, const Nota &nf, const Emitente &em, const Linha &l, int empresaProduto);

// One instalment: NDUP "000012 - 01".
void parcela(db::Transaction *tra, const Nota &nf, int posicao, const QDate &vencto, double valor);

// The payment forms of a draft.
QStringList formaspagto();
inline constexpr const char *AVISTA = "1 - Pagamento à vista";

} // namespace rascunhonfe
