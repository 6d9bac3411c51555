#pragma once

// "Localizar Cidade": the city picker of the customer, supplier and employee forms.
#include "ui/FormBusca.h"

class TBuscaCidForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString uff MEMBER uff)
public:
    explicit TBuscaCidForm(QWidget *parent = nullptr);

    // The state whose cities are listed.
    QString uff;

protected:
    void condicoes(ui::Condicoes &c) const override;
};

extern TBuscaCidForm *BuscaCidForm;
