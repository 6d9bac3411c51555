#pragma once

// Register listings: the customers' contracts (TRelContrForm: query CliContrQuery; captions
// "QRTit", "QRLabel12" total, "qrl_empresa"; `semvalor` drops the value column and the total)
// and the suppliers (TRelForneForm: query ForneQuery; captions "QRTitRep3", "qrl_empresa").
#include "RelForm.h"

class TRelContrForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelContrForm(QWidget *parent = nullptr);
    db::Query *CliContrQuery;
    bool semvalor = false;

protected:
    void construir(report::Report &r, int layout) override;
};

class TRelForneForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelForneForm(QWidget *parent = nullptr);
    db::Query *ForneQuery;

protected:
    void construir(report::Report &r, int layout) override;
};
