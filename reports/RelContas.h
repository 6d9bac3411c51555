#pragma once

// Finance report forms.
//
// TRelContasReceberForm / TRelContasPagarForm: the receivables (payables) listing in layout 1
// (portrait, two lines a title) or 2 (landscape, one line), query RecQuery (PagQuery);
// captions "QRTitRep1"/"QRTitRep2" title, "QRTitRep1Sub"/"QRTitRep2Sub" filter line,
// "QRTot1Rep1"/"QRTot1Rep2" total of the titles, "QRTot2Rep1"/"QRTot2Rep2" total settled.
// Layout 3 lists the chart-of-accounts nodes with their totals, query RecPlanoContaQuery
// (PagPlanoContaQuery), captions "QRTitRep3", "QRTitRep3Sub", "QRTot3Rep3", "qrl_empresa".
//
// TRelContas2Form: the movements of one account (query MovContasQuery), captions
// "QRTitRep3", "QRLabel1" account line, "QRTot1Rep2" period total, "QRTot2Rep2" current
// balance, "QRTot3Rep2" balance at the end of the period, "QRLabel3" its caption,
// "qrl_empresa".
//
// TRelBalanceteForm: the balance sheet by node, query PlanoContaQuery with VALORTOTAL1..3,
// captions "QRTitRep3", "qrlbl_mes1".."qrlbl_mes3" month captions, "QRTotMes1".."QRTotMes3"
// month results, "qrl_empresa".
#include "RelForm.h"

class TRelContasRecPagForm : public TRelForm {
    Q_OBJECT
public:
    db::Query *ContasQuery;     // RecQuery / PagQuery
    db::Query *PlanoContaQuery; // RecPlanoContaQuery / PagPlanoContaQuery
    bool zebra = false;         // layout 3 rows in alternating colours

protected:
    TRelContasRecPagForm(QWidget *parent, bool pagar);
    void construir(report::Report &r, int layout) override;

private:
    void listagem(report::Report &r, int layout);
    void planoconta(report::Report &r);
    bool m_pagar;
};

class TRelContasReceberForm : public TRelContasRecPagForm {
    Q_OBJECT
public:
    explicit TRelContasReceberForm(QWidget *parent = nullptr);
    db::Query *RecQuery;
    db::Query *RecPlanoContaQuery;
};

class TRelContasPagarForm : public TRelContasRecPagForm {
    Q_OBJECT
public:
    explicit TRelContasPagarForm(QWidget *parent = nullptr);
    db::Query *PagQuery;
    db::Query *PagPlanoContaQuery;
};

class TRelContas2Form : public TRelForm {
    Q_OBJECT
public:
    explicit TRelContas2Form(QWidget *parent = nullptr);
    db::Query *MovContasQuery;

protected:
    void construir(report::Report &r, int layout) override;
};

class TRelBalanceteForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelBalanceteForm(QWidget *parent = nullptr);
    db::Query *PlanoContaQuery;
    bool zebra = false;
    bool pormes = false; // only the third column prints

protected:
    void construir(report::Report &r, int layout) override;
};
