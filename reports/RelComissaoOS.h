#pragma once

// Service-order commission in two layouts: 1 the orders concluded in a period (query
// "ComissaoQuery"; captions "QRTitRep1", "QRLabel10", "qrl_empresa", "qrl_total_serv",
// "qrl_total_prod") and 2 their receivables received in a period, landscape (query
// "ComissaoRecQuery"; captions "QRTitRep2", "QRLabel18", "qrl_empresa2", "qrl_total_os2",
// "qrl_total_comissao2").
#include "RelComissao.h"

class TRelComissaoOSForm : public TRelComissaoBaseForm {
    Q_OBJECT
public:
    explicit TRelComissaoOSForm(QWidget *parent = nullptr);
    db::Query *ComissaoQuery;
    db::Query *ComissaoRecQuery;

protected:
    void construir(report::Report &r, int layout) override;
};
