#pragma once

// "Localizar Fornecedor": the supplier picker of the purchase quotation, product, asset,
// payables and service-order screens.
#include "ui/FormBusca.h"

class TBuscaForneForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString sparam MEMBER sparam)
public:
    explicit TBuscaForneForm(QWidget *parent = nullptr);

    // A caller not found by a dataset's state: "cadprod" (the product form) or "os" (the
    // outsourced service of the service order).
    QString sparam;

protected:
    QString etiqueta() const override { return sparam; }
    void condicoes(ui::Condicoes &c) const override;
    bool gravar(const db::Query &linha) override;
};

extern TBuscaForneForm *BuscaForneForm;

// The search kinds of the supplier list and picker.
QList<ui::TipoPesquisa> tipospesquisaforne();
