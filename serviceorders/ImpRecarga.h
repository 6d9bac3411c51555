#pragma once

// The printed sheet of one refill ("Recarga"): letterhead and logo, the customer's data and
// the refill's. The refill list creates it, loads it and previews it.
#include <QString>
#include <memory>

#include "ui/Report.h"

namespace db { class Query; }

class TImpRecargaForm {
public:
    TImpRecargaForm();
    ~TImpRecargaForm();

    db::Query *ClientesQuery;  // the refill's customer in the current company
    db::Query *RecargaQuery;   // the refill by its key

    // Opens both queries on the refill.
    void carregar(qint64 idrecarga);
    report::Report &relatorio();

private:
    std::unique_ptr<report::Report> m_rel;
};
