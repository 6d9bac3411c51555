#pragma once

// Products used in service orders, in two layouts: 1 "Agrupado" (one group per order with
// the sum of its lines; captions "QRTitRep1", "qrl_empresa") and 2 "Lista" (captions
// "QRTitRep2", "qrl_empresa2", totals "QRTotCusto" / "QRTotVenda"), from the query
// "ViQuery": the product lines with their order and product.
#include "RelForm.h"

class TRelProdOS2Form : public TRelForm {
    Q_OBJECT
public:
    explicit TRelProdOS2Form(QWidget *parent = nullptr);
    db::Query *ViQuery;
    // The cost column and the cost total print.
    bool precocusto = true;

protected:
    void construir(report::Report &r, int layout) override;
};
