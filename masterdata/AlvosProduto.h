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

// A product added to the production order being edited (DM->ProducaoQuery in insert or edit
// state): "producao01" a finished product with its bill of materials, "producao02" a raw
// material by hand. Answers true when the panel's "Qtde" goes back to 1 (false: nothing was
// added, the quantity stays as typed).
bool producao(const db::Query &produto, double qtde, const QString &svar, QWidget *parent = nullptr);

// A raw material added to the bill of materials of the product being edited (DM->ProdQuery).
void prodproducao(const db::Query &produto, double qtde);

// Registers the above with the product picker: "OK" targets "compra" and "compras_associar",
// add-panel lines for the production order and the bill of materials.
void registraralvos();

// The quantity of a finished product in multiples of its production multiple: q itself when
// it is one (or the multiple is 0 or less), else the next multiple above.
int multiploacima(int q, int multiplo);

} // namespace alvosprod
