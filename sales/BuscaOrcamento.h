#pragma once

// "Localizar Orçamento": the current company's quotations, searched by number, customer code
// or name and date. On "OK" with `svar` "venda" the chosen number goes into the sales order's
// "Importar:" code; with "os" the quotation becomes a new service order.
#include "BuscaDocumento.h"

class TBuscaOrcamentoForm : public BuscaDocumento {
    Q_OBJECT
    Q_PROPERTY(QString svar MEMBER svar)
public:
    explicit TBuscaOrcamentoForm(QWidget *parent = nullptr);

    QString svar;

protected:
    bool gravar(const db::Query &linha) override;
};

extern TBuscaOrcamentoForm *BuscaOrcamentoForm;

namespace orcamentoos {

// Turns the company's quotation of that number into a new service order in DM_OS->OSQuery,
// with its product and service lines, after "Confirma importação do orçamento?". The order
// is written whole in a unit of work of its own: a failure leaves nothing and is shown.
// Then, unless the quotation is approved already, offers to approve it (committed on its
// own). Answers the new order's number, empty when nothing was written.
QString converter(const QString &norcamento, QWidget *parent = nullptr);

} // namespace orcamentoos
