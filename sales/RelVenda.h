#pragma once

// "Recibo de Venda": one sales order printed five ways. Never shown: an opener creates it on
// the order, starts one output and frees it.
//
//     TRelVendaForm rel;
//     rel.abrir(idvenda);                // the order, its customer, lines and plan, the logo
//     rel.QuickRep3().preview(this);     // A4 1 via (or exportPdf for the e-mail)
//     rel.QuickRep1().preview(this);     // A4 2 vias, both copies on one sheet
//     rel.sBitBtn2Click(this);           // "Venda (80 col) - VDO Print - 1 via"
//     rel.sBitBtn1Click(this);           // "Venda (80 col) - VDO Print - 2 vias"
//     rel.sBitBtn3Click();               // "Cupom" to the port of config.ini "geral" "portaimp"
#include <QString>
#include <QStringList>
#include <memory>

#include "ui/Report.h"

namespace db { class Query; }
class QWidget;

class TRelVendaForm {
public:
    TRelVendaForm();
    ~TRelVendaForm();
    TRelVendaForm(const TRelVendaForm &) = delete;
    TRelVendaForm &operator=(const TRelVendaForm &) = delete;

    // The order (VENDAS by key), its customer (CLIENTES of the current company by the order's
    // customer code; closed without one), its lines (products, then services) and its plan.
    std::unique_ptr<db::Query> VendaQuery, IBQuery4, IBQuery3, ParcQuery;

    // Opens the datasets on the order and loads the logo and letterhead pictures.
    void abrir(qint64 idvenda);

    // Single-copy A4 ("Pedido de Venda" with lines, totals, plan, notes and signatures).
    report::Report &QuickRep3() { return m_rep3; }
    // Two copies on one A4 sheet, "1ª via" and "2ª via".
    report::Report &QuickRep1() { return m_rep1; }

    // The 80-column text order, one copy or two copies with an empty line between them.
    QStringList linhaspedido(bool duasvias) const;
    // The coupon's lines at a width.
    QStringList linhascupom(int largura) const;

    // The text outputs; false when nothing was printed (cancelled, or the user was told why).
    bool sBitBtn2Click(QWidget *parent = nullptr);
    bool sBitBtn1Click(QWidget *parent = nullptr);
    bool sBitBtn3Click();

    // The unit-price pattern of both A4 layouts by CONFIG.CASASDEC_PROD.
    QString mascaraunitario() const { return m_mascara; }

private:
    void montar3();
    void montar1();
    void montarcopia(report::Band &b, int via, report::Image *&logo);
    QString venda(const char *campo) const;
    QString cli(const char *campo) const;
    QString config(const char *campo) const;
    bool matricial(bool duasvias, QWidget *parent);

    report::Report m_rep3, m_rep1;
    report::LetterheadItems m_cab3;
    report::Image *m_timbrado = nullptr;
    report::Image *m_logo1 = nullptr, *m_logo4 = nullptr;
    report::Band *m_copias[2] = {nullptr, nullptr};
    QString m_mascara;
};

// The order on which DM->VendasQuery stands, written to arquivos/anexos_pedidos/pedido_<NVENDA>.pdf
// in the single-copy layout; answers the file. The document e-mail's "venda".
QString renderizarvenda();

// The print menu's entries for the order with that key ("A4 1 via", "A4 2 vias",
// "Matricial 1 via", "Matricial 2 vias", "Cupom"); an order key of 0 says "Selecione um pedido
// para poder imprimir!".
void imprimirvenda(qint64 idvenda, const QString &entrada, QWidget *parent = nullptr);
