#pragma once

// The rules of a production order on the shared datasets: DM->ProducaoQuery (the order),
// DM->IProduQuery (products to make), DM->IProdu2Query (raw materials, TIPO 1),
// DM->IProdu3Query (other materials, TIPO 2) and IPRODU3 (each product line's bill as it
// stood when the line was added). Costs change by adding and subtracting as lines come and
// go. Quantities keep their decimals.
#include <QString>
#include <QVariant>

namespace db { class Query; }

namespace producao {

// A unique link key (order ID and product-line ID suffix).
QString novachave();
// The ID of a new product line.
QString chavelinha(const QString &nprod);

// VLCUSTOTOTAL = VLCUSTOMAT + VLCUSTOOUT + VLCUSTOMAOOBRA on the order being edited.
void soma();

// Loads the grouped raw materials of the order `id` of the current company into `q`.
void carregaragrupado(db::Query *q, const QString &id);

struct Materia {
    QString nprod, descricao, obs, un;
    double qtde = 0; // per batch
};

// Appends a product line of `qtde` units of a product whose batch is `lote`, and for each
// chosen raw material its IPRODU2 row (scaled by qtde / lote, at the material's cost price)
// and its IPRODU3 row; adds the cost to VLCUSTOMAT. The line is left unposted. Answers an
// error text (nothing written) or an empty one.
QString incluirproduto(const QString &nprod, const QString &descricao, const QString &un, double qtde, double lote,
                       const QList<Materia> &materias);

// Adds `qtde` of another material to the order (TIPO 2), or to its row already there.
QString incluiroutro(const QString &nprod, const QString &descricao, const QString &un, double qtde,
                     double precocusto);

// Removes `qtde` of the current product line (all of it when `qtde` reaches its quantity),
// scaling its raw materials down. Answers an error text or an empty one.
QString retirarproduto(double qtde);
// Removes `qtde` of the current other material.
QString retiraroutro(double qtde);

// The text of a quantity typed in "Retirar": a positive number, with "," or "." decimals.
// Answers false when it is not one.
bool lerquantidade(const QString &texto, double &qtde);

} // namespace producao

namespace producao {

// Opens the order datasets for a new order: ProducaoQuery gets a row in insert state (today,
// "Em Andamento", costs 0, a new link key); the three line datasets start empty.
void abrirnova();
// Opens the line datasets of the current ProducaoQuery row and puts it in edit state.
void abrirexistente();

} // namespace producao
