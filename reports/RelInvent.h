#pragma once

// Inventory register (TRelInvetarioForm: query IBQuery1 with a line value PRECOCOMPRA ×
// QTDEDISP; captions "QRLabel7" date line, "QRLabel2" total, "qrl_empresa"; 210 × 330 mm
// paper) and the asset list (TRelFerraForm: query FerramentasQuery; captions "QRTitRep1",
// "QRLabel7" total, "qrl_empresa").
#include "RelForm.h"

class TRelInvetarioForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelInvetarioForm(QWidget *parent = nullptr);
    db::Query *IBQuery1;

protected:
    void construir(report::Report &r, int layout) override;
};

class TRelFerraForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelFerraForm(QWidget *parent = nullptr);
    db::Query *FerramentasQuery;

protected:
    void construir(report::Report &r, int layout) override;
};
