#pragma once

// "Localizar Cliente": the customer picker of the document screens.
#include "ui/FormBusca.h"

class TBuscaCliForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString svar MEMBER svar)
public:
    explicit TBuscaCliForm(QWidget *parent = nullptr);

    // Tag: empty, or "osmulti" (the multiple service-order form's boxes sEdit1, sEdit2, sEdit7).
    QString svar;

protected:
    QString etiqueta() const override { return svar; }
    void condicoes(ui::Condicoes &c) const override;
    QColor corLinha(int row) const override;
};

extern TBuscaCliForm *BuscaCliForm;
