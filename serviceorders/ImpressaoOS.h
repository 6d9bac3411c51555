#pragma once

// The service-order text prints of the list's print menu, written at fixed columns through
// the text printer (TextPrint.h, job "Ordem de Serviço"):
//   "Modelo 04 (Matricial)"  a full page with the customer, equipment, defect, repairs, the
//                            products and services and the totals, config.ini
//                            [ordemservico] "colunas" wide (80 when absent);
//   "Modelo 05 (Matricial)"  a half page without items, twice one under the other unless
//                            [ordemservico] "impmod5" is "1v";
//   "Modelo 06 (Cupom)"      a 40-column receipt with the order's products and services.
#include <QList>
#include <QString>
#include <QVariantMap>

class QWidget;
namespace textprint { class Document; }

namespace impressaoos {

struct Item {
    QString codigo, descricao;
    double qtde = 0, valor = 0, valortotal = 0;
};

// What a print reads: the order's row, the company's settings, the customer's row (empty
// when the order names none that exists) and the items.
struct Dados {
    QVariantMap os, config, cliente;
    QList<Item> itens;      // model 04: products, then services, each by description, repeats once
    QList<Item> produtos;   // model 06
    QList<Item> servicos;
};

// The order on which DM_OS->OSQuery stands (empty values when it stands on none).
Dados ler();

// "colunas": the width of models 04 and 05; 80 when absent or empty. False (with the message
// in erro) when it is not a whole number.
bool largura(int &w, QString &erro);

void modelo04(textprint::Document &d, const Dados &x, int w);
void modelo05(textprint::Document &d, const Dados &x, int w, bool duasvias);
void modelo06(textprint::Document &d, const Dados &x);

// The print of model 4, 5 or 6 of the list's current order, dialogs and printer included.
// Models 04 and 05 print nothing when the list stands on no order.
void imprimir(int modelo, QWidget *parent);

} // namespace impressaoos
