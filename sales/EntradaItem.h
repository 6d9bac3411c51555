#pragma once

// The product entry row shared by the quotation and the pre-sale: quantity, unit price,
// discount as percentage and value, and the line total, typed with the decimal comma.
#include <QComboBox>
#include <QLineEdit>

#include "NumerosVenda.h"

namespace entradaitem {

struct Campos {
    QLineEdit *qtde, *unitario, *descp, *descv, *total;
    int casas; // the company's decimals for prices
};

// The line total from quantity, unit price and discount, each as shown.
inline void calcular(const Campos &c)
{
    using namespace numerosvenda;
    const double q = arredondado(numero(c.qtde->text()), 3);
    const double u = arredondado(numero(c.unitario->text()), c.casas);
    const double d = arredondado(numero(c.descv->text()), c.casas);
    c.total->setText(fixo(q * u - d, 2));
}

// The percentage typed (at most 100): its value follows.
inline void descontopercentual(const Campos &c)
{
    using namespace numerosvenda;
    double p = numero(c.descp->text());
    if (p > 100) {
        p = 100;
        c.descp->setText(QStringLiteral("100"));
    }
    const double base = numero(c.qtde->text()) * numero(c.unitario->text());
    c.descv->setText(fixo(base * p / 100.0, c.casas));
    calcular(c);
}

// The value typed: its percentage follows (0 with nothing to take it of).
inline void descontovalor(const Campos &c)
{
    using namespace numerosvenda;
    const double base = numero(c.unitario->text()) * numero(c.qtde->text());
    c.descp->setText(fixo(base != 0 ? numero(c.descv->text()) / base * 100.0 : 0.0, 2));
    calcular(c);
}

// An empty row: one unit, no price, no discount.
inline void limpar(const Campos &c, QLineEdit *codigo, QComboBox *descricao, QLineEdit *obs)
{
    using numerosvenda::fixo;
    codigo->clear();
    descricao->setCurrentIndex(-1);
    descricao->setEditText(QString());
    obs->clear();
    c.qtde->setText(QStringLiteral("1"));
    c.unitario->setText(fixo(0, c.casas));
    c.total->setText(fixo(0, 2));
    c.descp->setText(fixo(0, 2));
    c.descv->setText(fixo(0, c.casas));
}

} // namespace entradaitem
