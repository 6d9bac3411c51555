#pragma once

// Stock movements (TRelEstoqueMovForm: query IMovEstQuery; captions "QRTitRep1", "QRTitRep2"
// filter line, "qrlblTSAI" / "qrlblTENT" exit and entry totals, "qrl_empresa") and serial
// numbers in stock (TRelEstoqueSerieForm, layout 2: query ProdSerieQuery; captions
// "QRTitRep1", "qrl_empresa"). Both number their pages "Página: n / N".
#include "RelForm.h"

class TRelEstoqueMovForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelEstoqueMovForm(QWidget *parent = nullptr);
    db::Query *IMovEstQuery;

protected:
    void construir(report::Report &r, int layout) override;

private:
    QString m_mascara; // unit prices by CONFIG.CASASDEC_PROD
};

class TRelEstoqueSerieForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelEstoqueSerieForm(QWidget *parent = nullptr);
    db::Query *ProdSerieQuery;

protected:
    void construir(report::Report &r, int layout) override;
};
