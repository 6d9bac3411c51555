#pragma once

// The non-fiscal coupon: text lines CONFIG.V_MOD_CUPOMCOL characters wide, written in
// Windows-1252 to the port of config.ini "geral" "portaimp". The sale receipt, the exchange
// receipt and the quotation coupon build their lines with it:
//
//     cupom::Cupom c(cupom::largura());
//     c.cabecalho(cupom::letreiro());             // CAB1..CAB4 without accents, centred
//     c.regua();                                  // W "="
//     c.centro(QStringLiteral("CUPOM NAO FISCAL"));
//     c.println(0, QStringLiteral("QTDE") + CompletarEsquerda(QStringLiteral("VL UNITARIO"), c.h3()) + ...);
//     c.valores(cupom::numero(qtde), formatfloat("R$ 0.00", unitario), formatfloat("R$ 0.00", total));
//     if (!c.gravar(QStringLiteral("Cupom"))) return; // the user was told why
//
// Money lines in two columns take h3() = (W - 3) / 2 characters for a heading and
// h2() = (W - 2) / 2 for a value.
#include <QString>
#include <QStringList>

#include "TextPrint.h"

namespace cupom {

// CONFIG.V_MOD_CUPOMCOL of the current company; 40 when unset.
int largura();
// CONFIG.CAB1 to CAB4 of the current company.
QStringList letreiro();
// A number as its plain text ("2", "1,5"), with the workstation's decimal sign.
QString numero(double valor);

class Cupom : public textprint::Document {
public:
    explicit Cupom(int largura);
    int largura() const { return m_largura; }
    int h2() const { return (m_largura - 2) / 2; }
    int h3() const { return (m_largura - 3) / 2; }
    // The quantity and two amounts, each amount right-aligned in h2() and never cut (a wide
    // one takes room to its left).
    void valores(const QString &qtde, const QString &unitario, const QString &total);
    // A line of W "=".
    void regua();
    // The text without accents, centred in W, on a line of its own.
    void centro(const QString &texto);
    // Each letterhead line centred.
    void cabecalho(const QStringList &linhas);
    // Two empty lines, the signature line "ASSINATURA DO CLIENTE", an empty line, the thanks and
    // nine empty lines.
    void rodape();
    // Writes the lines to the port; false once the user has been told why.
    bool gravar(const QString &titulo) const;

private:
    int m_largura;
};

} // namespace cupom
