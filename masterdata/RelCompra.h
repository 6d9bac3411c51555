#pragma once

// "Impressão de Compra": the printed purchase order (letterhead, supplier, header, lines,
// totals, signature) on A4 portrait. Never shown itself: the purchase order list previews
// it and the document e-mail writes it as PDF.
//
//     TRelCompraForm rel;
//     rel.abrir(idcompra);                 // order, its lines, its supplier, the logo
//     rel.relatorio().preview(this);       // or rel.relatorio().exportPdf(arquivo)
#include <QString>
#include <memory>

#include "ui/Report.h"

namespace db { class Query; }

class TRelCompraForm {
public:
    TRelCompraForm();
    ~TRelCompraForm();
    TRelCompraForm(const TRelCompraForm &) = delete;
    TRelCompraForm &operator=(const TRelCompraForm &) = delete;

    // Its own read-only datasets, pointed at the order by abrir().
    std::unique_ptr<db::Query> ComprasQuery, ICompraQuery, ForneQuery;

    // Opens the order (COMPRAS by key), its lines (current company and NCOMPRA) and its supplier
    // (when IDFORNECEDOR is not 0), and loads the logo file CONFIG.LOGOREL when it exists.
    void abrir(qint64 idcompra);

    report::Report &relatorio() { return m_rel; }
    // The "Unitário" column's pattern by CONFIG.CASASDEC_PROD.
    QString mascaraunitario() const { return m_mascara; }

private:
    QString forne(const char *campo) const;
    report::Report m_rel;
    report::LetterheadItems m_cab;
    report::Image *m_timbrado = nullptr;
    QString m_mascara;
};

// The order on which DM->ComprasQuery stands, written to arquivos/anexos_compras/pedido_<NCOMPRA>.pdf;
// answers the file. The document e-mail's "compra".
QString renderizarcompra();
