#pragma once

// What the product picker writes into the purchase order, the production order and the bill
// of materials. `produto` is the picker's row of the chosen product (NPROD, DESCRICAO, UNVENDA,
// UNCOMPRA, PRECOCOMPRA, PRECOCUSTO, QTDEPRODUCAO, PRODUCAOESCOLHA, FATCONVERSAO, IDPRODUTO).
// Rows are started in the data-module datasets of the open document and saved or discarded
// with it; nothing is committed here.
#include <QString>

class QWidget;
namespace db { class Query; }

namespace alvosprod {

// "compra": the purchase order form's entry row (code, description, "Unitário", "Total").
void compra(const db::Query &produto);

// "compras_associar": asks for the supplier's code (preset with codforne, written back),
// records it for the product and completes the purchase order's current line. False when
// the user gave no code (nothing written).
bool comprasassociar(const db::Query &produto, QString &codforne, QWidget *parent = nullptr);

// A raw material added to the bill of materials of the product being edited (DM->ProdQuery).
void prodproducao(const db::Query &produto, double qtde);

// Registers the above with the product picker: "OK" targets "compra" and "compras_associar",
// the add-panel line for the bill of materials (the production order registers its own).
void registraralvos();

} // namespace alvosprod
