#pragma once

// "Localizar Pré Venda": the current company's pre-sales, searched by number, customer code or
// name and date; on "OK" the chosen number goes into the sales order's "Importar:" code.
#include "BuscaDocumento.h"

class TBuscaPrevendaForm : public BuscaDocumento {
    Q_OBJECT
public:
    explicit TBuscaPrevendaForm(QWidget *parent = nullptr);

protected:
    bool gravar(const db::Query &linha) override;
};

extern TBuscaPrevendaForm *BuscaPrevendaForm;
