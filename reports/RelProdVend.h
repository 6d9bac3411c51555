#pragma once

// Products sold: layout 1 the sold lines ("ProdVendQuery"), layout 2 grouped by product
// ("ProdVend2Query"), layout 3 the loading list of the packing-list screen
// ("ProdRomaneioQuery"; captions "QRLabel11" weight total, "QRLabel27" the orders,
// "qrl_empresa3").
#include "RelForm.h"

class TRelProdVendForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelProdVendForm(QWidget *parent = nullptr);
    db::Query *ProdVendQuery;
    db::Query *ProdVend2Query;
    db::Query *ProdRomaneioQuery;

protected:
    void construir(report::Report &r, int layout) override;

private:
    QString m_mascaraPreco; // unit prices, by CONFIG.CASASDEC_PROD
};
