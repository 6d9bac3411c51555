#pragma once

// The pickers of the sales documents the sales order imports (quotations, pre-sales): the
// current company's documents, searched by number or customer code (both ending with the
// text) or customer name (containing it), narrowed by "por Data:" (empty: any date), under
// the search cap; "OK" without a row keeps the dialog open.
#include <QLineEdit>

#include "ui/FormBusca.h"

class BuscaDocumento : public ui::FormBusca {
    Q_OBJECT
public:
    QLineEdit *ed_data; // "por Data:"

protected:
    explicit BuscaDocumento(QWidget *parent = nullptr);

    // The search kinds "Código", "Cód. Cliente" and "Nome Cliente" over the document's
    // number and customer name fields, with the cap and the empty-row rule.
    static Config documento(const QString &numero, const QString &nomecliente);
    void condicoes(ui::Condicoes &c) const override;
};
