#pragma once

// Sales x profit (TRelVendasLucroForm: query ProdVendLucroQuery; captions "QRTitRep1",
// "QRTitRep2" filter line, "QRLabel6" / "QRLabel10" / "QRLabel11" totals of value, cost and
// profit, "qrl_empresa") and the quotations listing (TRelOrc2Form: query OrcQuery; captions
// "QRTitRep1", "qrlbl7" filter line, "qrlbl6" total, "qrl_empresa").
#include "RelForm.h"

class TRelVendasLucroForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelVendasLucroForm(QWidget *parent = nullptr);
    db::Query *ProdVendLucroQuery;

protected:
    void construir(report::Report &r, int layout) override;
};

class TRelOrc2Form : public TRelForm {
    Q_OBJECT
public:
    explicit TRelOrc2Form(QWidget *parent = nullptr);
    db::Query *OrcQuery;

protected:
    void construir(report::Report &r, int layout) override;
};
