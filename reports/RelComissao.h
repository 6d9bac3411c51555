#pragma once

// Commission reports: the sales commission form and the base the service-order commission
// form shares with it.
#include "RelForm.h"

// Title band with the letterhead; once before the rows the title (bold, underlined), the
// filter line, a rule and the headings; zebra rows; once after them, ruled above, the
// company line and the totals, each under its column.
class TRelComissaoBaseForm : public TRelForm {
    Q_OBJECT
public:
    using TRelForm::TRelForm;

protected:
    struct Totais {
        QString empresa;                    // the company line's label
        QList<QPair<QString, int>> rotulos; // a total's label and the index of its column
    };
    // n: the suffix of the layout's labels ("1" / "2"); filtro: the filter line's label.
    void montarcomissao(report::Report &r, db::Query *q, const QString &titulo, const QString &filtro,
                        const QList<Campo> &campos, const Totais &totais);
};

// Sales commission in two layouts: 1 the billed orders of a period (query "ComissaoQuery";
// captions "QRTitRep1", "QRLabel10", "qrl_empresa", "qrl_total_venda", "qrl_total_comissao")
// and 2 their receivables paid in a period, landscape (query "ComissaoRecQuery"; captions
// "QRTitRep2", "QRLabel18", "qrl_empresa2", "qrl_total_venda2", "qrl_total_comissao2").
class TRelComissaoForm : public TRelComissaoBaseForm {
    Q_OBJECT
public:
    explicit TRelComissaoForm(QWidget *parent = nullptr);
    db::Query *ComissaoQuery;
    db::Query *ComissaoRecQuery;

protected:
    void construir(report::Report &r, int layout) override;
};
