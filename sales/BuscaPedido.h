#pragma once

// "Localizar Pedido de Venda": the sales order picker. The caller sets `variavel` ("pedido":
// the sales order form, "troca": the exchange form); on "OK" the chosen order's number goes
// into that form's "Localizar Pedido:" edit (sEdit1), which the form then loads itself.
#include <QDate>
#include <QLineEdit>

#include "ui/FormBusca.h"

class TBuscaPedidoForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString variavel MEMBER variavel)
public:
    explicit TBuscaPedidoForm(QWidget *parent = nullptr);

    QString variavel;
    QLineEdit *sDateEdit1; // "por Data:" (today at first; empty: every date)

    // The date typed; invalid when the field is empty or incomplete.
    QDate data() const;

protected:
    QString etiqueta() const override { return variavel; }
    void condicoes(ui::Condicoes &c) const override;
};

extern TBuscaPedidoForm *BuscaPedidoForm;
