#pragma once

// Sales-order listing: one line per order with its status totals. Filled by its report
// dialog and by the sales list (query "IBQuery1"; captions "QRTitRep1", "QRLabel10" filter
// line, "QRLabel7" / "QRLabel15" / "QRLabel17" totals to invoice / invoiced / reversed,
// "qrl_empresa").
#include "RelForm.h"

class TRelVendasForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelVendasForm(QWidget *parent = nullptr);
    db::Query *IBQuery1;

protected:
    void construir(report::Report &r, int layout) override;
};
