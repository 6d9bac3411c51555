#pragma once

// A supplier's electronic invoice (NF-e XML, bare "NFe" or inside an "nfeProc" wrapper) read
// into a purchase order in state "Pendente": the supplier found by its CNPJ/CPF or registered,
// one line per item matched by the supplier's own item code (code "0" when unknown), the
// invoice totals, the freight mode, the carrier found by its CNPJ/CPF and the instalments of
// the billing block.
//
//     const nfe::Nota nota = nfe::ler(conteudo);                    // throws on a bad file
//     const qint64 id = nfe::importar(DM->Transaction, nota, empresa); // whole or nothing
//     DM->Transaction->commitRetaining();
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace db { class Transaction; }

namespace nfe {

struct Item {
    QString cProd, xProd, NCM, uCom;
    double qCom = 0, vUnCom = 0, vProd = 0;
    double ipiBC = 0, vIPI = 0, vICMSST = 0;
    double vDesc = 0;
};

// The recipient (dest, enderDest); CEP keeps its text as written (leading zeros too). A
// recipient abroad has no CNPJ/CPF but the id of the layout's idEstrangeiro (which may be
// empty).
struct Destinatario {
    QString cnpjcpf, xNome, IE, ISUF, email;
    bool estrangeiro = false;
    QString idEstrangeiro;
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais, fone;
};

struct Duplicata {
    QString nDup;
    QDate dVenc;
    double vDup = 0;
};

struct Nota {
    // ide
    QString nNF, serie, mod, natOp;
    QDate dEmi;
    QString hSaiEnt; // exit time as "hh:mm", empty when the file has none
    QString indPag;  // 0 cash, 1 credit, 2 other; empty when absent
    // emit and enderEmit
    QString cnpjcpf, xNome, xFant, IE, IM;
    QString xLgr, nro, xCpl, xBairro, cMun, xMun, UF, CEP, cPais, xPais, fone;
    Destinatario dest;
    QList<Item> itens;
    // ICMSTot
    double vProd = 0, vDesc = 0, vFrete = 0, vSeg = 0, vOutro = 0, vII = 0, vST = 0, vIPI = 0, vNF = 0;
    // transp
    QString modFrete;
    QString transportadora; // the carrier's CNPJ/CPF, empty when the invoice names none
    QList<Duplicata> duplicatas;
};

// Reads the first invoice of the file. Throws std::runtime_error with the reason when the
// file is not well-formed XML or holds no invoice (a file nested deeper than an invoice can
// be holds none).
Nota ler(const QByteArray &xml);

// "Sem Frete" for 9 and the like; empty for an unknown mode.
QString freteporconta(const QString &modFrete);

// Writes the order (and a new supplier when none matches) in the transaction, inside a
// savepoint: on a failure nothing stays. Answers the order's IDCOMPRA. Commits nothing.
qint64 importar(db::Transaction *tra, const Nota &nota, int empresa);

} // namespace nfe
