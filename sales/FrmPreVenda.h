#pragma once

// "Pré-Venda": the current company's pre-sales (DM->PreVendaQuery) under filters; a new one
// is made in the pre-sale form, and a deleted one takes its lines with it.
#include "ListaDocumentos.h"

class TFramePreVenda : public ListaDocumentos {
    Q_OBJECT
public:
    explicit TFramePreVenda(QWidget *parent = nullptr);

    void novo(); // "Nova Pré Venda"

protected:
    QString textoExclusao() const override;
};
