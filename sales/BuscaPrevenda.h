#pragma once

// "Localizar Pré Venda": the current company's pre-sales, searched by number, customer code or
// name and date; on "OK" the chosen number goes into the sales order's "Importar:" code.
#include <QLineEdit>

#include "ui/FormBusca.h"

class TBuscaPrevendaForm : public ui::FormBusca {
    Q_OBJECT
public:
    explicit TBuscaPrevendaForm(QWidget *parent = nullptr);

    QLineEdit *ed_data; // "por Data:" (empty: any date)

protected:
    void condicoes(ui::Condicoes &c) const override;
    bool gravar(const db::Query &linha) override;
};

extern TBuscaPrevendaForm *BuscaPrevendaForm;
