#pragma once

// Where the product picker (TBuscaProdForm, BuscaProd.h) puts the chosen product. Each
// subsystem registers the targets of its own forms at start-up (from its Telas*.cpp), so the
// picker, in masterdata, never reaches up to them.
//
// "OK" targets, one per tag: the caller sets the tag in the picker's `svar`; on "OK" the
// target registered under that tag gets the chosen product (the picker's query on its
// current row: IDPRODUTO, NPROD, REFORIGI, CODBARRAS, DESCRICAO, MARCA, PRECOVENDA,
// PRECOVENDA2, PRECOVENDA3, QTDEDISP, CLASSE, ANOTA, UNVENDA, UNCOMPRA, PRECOCOMPRA,
// PRECOCUSTO, QTDEPRODUCAO, PRODUCAOESCOLHA, FATCONVERSAO) and the picker itself (its fields
// `linha` and `codforne`; a target may write `codforne` back). A tag without a target writes
// nothing. The picker closes afterwards in every case; a db::DbError thrown by the target is
// shown as the driver's message and keeps the picker open.
//
//     // sales/TelasVendas.cpp
//     buscaprod::registraralvo(QStringLiteral("troca"), [](const db::Query &p, TBuscaProdForm &) {
//         if (!TrocaForm)
//             return;
//         TrocaForm->sEdit4->setText(p.asString(QStringLiteral("NPROD")));
//         TrocaForm->sEdit5->setText(p.asString(QStringLiteral("DESCRICAO")));
//     });
//
// Add-panel lines ("Incluir"): after the sales order, pre-sale and quotation lines that the
// picker adds itself, every registered line runs in registration order with the chosen
// product and the typed "Qtde" (never 0); each tests its own document's dataset state and
// does nothing when its document is not being edited. It may reset the panel
// (TBuscaProdForm::ed_qtde) as its document requires.
//
//     // serviceorders/TelasOS.cpp
//     buscaprod::registrarinclusao(QStringLiteral("producao"),
//         [](const db::Query &p, double qtde, TBuscaProdForm &busca) {
//             if (!DM->ProducaoQuery->editing())
//                 return;
//             ...                                  // busca.svar: "producao01" or "producao02"
//             busca.ed_qtde->setValue(1);
//         });
#include <QString>
#include <functional>

namespace db { class Query; }
class TBuscaProdForm;

namespace buscaprod {

using Alvo = std::function<void(const db::Query &produto, TBuscaProdForm &busca)>;
using Inclusao = std::function<void(const db::Query &produto, double qtde, TBuscaProdForm &busca)>;

// Registers the "OK" target of the tag; registering a tag again replaces its target.
void registraralvo(const QString &svar, Alvo alvo);
void removeralvo(const QString &svar);
bool temalvo(const QString &svar);
// Runs the tag's target; false when the tag has none.
bool chamaralvo(const QString &svar, const db::Query &produto, TBuscaProdForm &busca);

// Registers an add-panel line under a name (the same name again replaces it in its place).
void registrarinclusao(const QString &nome, Inclusao inclusao);
void removerinclusao(const QString &nome);
// Runs every registered line in registration order.
void chamarinclusoes(const db::Query &produto, double qtde, TBuscaProdForm &busca);

// The targets of masterdata's own forms ("movprod", "transfprod", "etq").
void registraralvoscadastros();

} // namespace buscaprod
