#pragma once

// Stock report form: layout 1 the current stock (with its valuation footer) or the minimum
// stock (without), layout 2 the price list of one price table. Query IBQuery1; captions
// "QRTitRep1"/"QRTitRep2" titles, "qrl_empresa"/"qrl_empresa2" company lines, "qrlblTab1"..
// "qrlblTab3" the price tables' names, "qrlblTC" and "qrlblT1".."qrlblT3" the valuation,
// "qrlblPreco" the chosen table's name (layout 2).
#include "RelForm.h"

class TRelEstoqForm : public TRelForm {
    Q_OBJECT
public:
    explicit TRelEstoqForm(QWidget *parent = nullptr);
    db::Query *IBQuery1;

    int tabelas = 3;          // price tables in use (layout 1)
    bool valorizacao = true;  // layout 1's valuation footer
    QString campopreco = QStringLiteral("PRECOVENDA"); // layout 2's price column
    bool semqtde = false;     // layout 2 without the quantity column
    bool semmarcagrupo = false; // layout 2 without brand and group

protected:
    void construir(report::Report &r, int layout) override;
};
