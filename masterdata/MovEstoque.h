#pragma once

// The one writer of stock movements: every document that changes stock (purchase delivery,
// sales billing, exchange, service-order billing, production, adjustment, transfer) writes
// its movement here, a header in PRODMOV and one item per line in IPRODMOV.
//
//     estoque::Movimento m;
//     m.tipo = estoque::SAIDA;                  // or ENTRADA, TROCA
//     m.historico = QStringLiteral("Pedido de Venda");
//     m.empresa = empresa;
//     m.numeropedido = nvenda;                  // columns left invalid are not written
//     m.responsavel = vendedor;
//     m.qtdeitens = linhas;
//     m.totalitens = totalprod;
//     m.vinculo = QStringLiteral("IDVENDA");    // the source document's key column
//     m.idvinculo = idvenda;
//     m.itens << estoque::Item{nprod, descricao, qtde, valorprod, valortotal};
//     estoque::gravarmovimento(tra, m);          // inside the document's save, before its commit
//     ...
//     estoque::estornarmovimento(tra, QStringLiteral("IDVENDA"), idvenda, empresa); // reversal
//
// The movement is written whole or not at all (a savepoint of the caller's transaction) and
// is never committed here: the caller's save commits it with the document. The caller's
// transaction is the document's own unit of work or the shared one.
//
// Rows written: the header numbered per company (CODIGO, six digits), STATUS "Concluído";
// each item with the header's CODIGO, EMPRESA and link, TIPO the header's (an exchange item
// its own), and STATUS 2, or 1 when its product (same NPROD and company) does not control
// stock. The database keeps PRODUTOS.QTDEDISP from the items of STATUS 2. Afterwards
// DM->ProdMovQuery is positioned on the new header, which the serial-number dialogs read.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Transaction; }

namespace estoque {

inline const QString ENTRADA = QStringLiteral("Entrada");
inline const QString SAIDA = QStringLiteral("Saída");
inline const QString TROCA = QStringLiteral("Troca");
inline const QString EM_ANDAMENTO = QStringLiteral("Em Andamento");
inline const QString CONCLUIDO = QStringLiteral("Concluído");

struct Item {
    QString nprod;
    QString descricao;
    double qtde = 0;        // quantity moved, positive: the direction is the TIPO
    double valor = 0;
    double valortotal = 0;
    QString tipo = {};      // exchange items: ENTRADA (returned) or SAIDA (handed out)
};

struct Movimento {
    QString tipo;           // ENTRADA, SAIDA or TROCA
    QString historico;
    int empresa = 0;        // the company whose stock changes
    QDate data = QDate::currentDate();
    QVariant numeropedido;  // invalid: the column is not written
    QVariant responsavel;
    QVariant qtdeitens;
    QVariant totalitens;
    QString vinculo;        // "IDVENDA", "IDCOMPRA", "IDTROCA", "IDOS", "IDPRODUCAO"; empty: none
    qint64 idvinculo = 0;
    QStringList zerados;    // further link columns written as 0 (an exchange's "IDVENDA")
    QList<Item> itens;
};

// The next movement number of the company: "000001", "000002"... safe when two workstations
// save at once (core's numbering routine).
QString proximocodigo(db::Transaction *tra, int empresa);

// Writes the movement (see above) and answers the header's key. Database errors propagate
// as db::DbError after everything the call wrote was undone.
qint64 gravarmovimento(db::Transaction *tra, const Movimento &m);

// A document's reversal: deletes the headers and items whose link column holds the
// document's key in the company. A purchase's (IDCOMPRA) also deletes the serial numbers
// its movement registered. Whole or not at all. Answers the headers deleted.
int estornarmovimento(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa);

// The movement list's deletion of one movement (any writer, any status): its items
// (CODIGOMOVIMENTO and EMPRESA), then the serial numbers it moved (an entry's are deleted,
// an exit's are available again), then the header. Whole or not at all.
void excluirmovimento(db::Transaction *tra, qint64 idprodmov);

// A billed document's reversal or deletion: every movement whose link column holds the
// document's key in the company goes as excluirmovimento takes it (its exit serial numbers
// available again). Whole or not at all. Answers the movements deleted.
int excluirmovimentos(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa);

} // namespace estoque
