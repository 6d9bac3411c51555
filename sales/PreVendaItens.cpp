// The product and service lines of the pre-sale: every typed or barcode line within the stock.
#include "DM.h"
#include "PreVenda.h"
#include "db/Query.h"

void TPreVendaForm::montarlinhas()
{
    linhasvenda::Linhas::Documento d;
    d.totalprodutos = QStringLiteral("TOTALPRODUTOS");
    d.totalservicos = QStringLiteral("TOTALSERV");
    d.nome = QStringLiteral("pedido");
    d.estoqueDigitado = [] { return true; };
    d.estoqueBarras = true;
    d.limparRecusado = true;
    // the pre-sale's number is written when it is saved
    d.novalinha = [](db::Dataset *l, const db::Query &, bool) { l->setValue(QStringLiteral("NPREVENDA"), QString()); };
    TFormVenda::montarlinhas(std::move(d));
}
