#pragma once

// The lists of the sales documents that wait for an order (quotations, pre-sales): filtered
// by "Período Inicial:" / "Período Final:" (both dates included; a blank start: any date),
// "por Cliente:", "por Vendedor:" (contained, in any case) and "por Número:" (contained)
// instead of the one search text, Enter in a text searching; a document is deleted whole
// with its product and service lines, or not at all.
#include <QLineEdit>

#include "ui/FrameLista.h"

class ListaDocumentos : public ui::FrameLista {
    Q_OBJECT
public:
    QLineEdit *ed_data1 = nullptr, *ed_data2 = nullptr; // "Período Inicial:", "Período Final:"
    QLineEdit *ed_cliente = nullptr, *ed_vendedor = nullptr, *ed_numero = nullptr; // "por Cliente:", "por Vendedor:", "por Número:"

protected:
    struct Campos {
        QString numero;       // the document's number: "NORCAMENTO"
        QString cliente;      // the customer's name: "NOMECLI"
        QString vendedor;     // the salesman's name: "VENDEDOR"
        QStringList linhas;   // the tables of its lines: "IORCAMENTO", "IORCAMENTO2"
        QString numeroLinhas; // the lines' column of that number: "NORCAMENTO"
    };
    using FrameLista::FrameLista;

    // After configurar() and the frame's own filters: hides the search text and adds the
    // period (preset to today when asked) and the three texts.
    void montarfiltros(const Campos &campos, bool hoje);

    void condicoes(ui::Condicoes &c) const override;
    void remover() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Campos m_campos;
};
