#pragma once

// The rules of a cartridge refill (RECARGAS, DM_OS->RecargaQuery): its number, its billing
// into a receivable (cash: received at once with an account movement) and its deletion with
// what its billings wrote.
#include <QDate>
#include <QString>
#include <QVariant>

namespace db { class Transaction; }

namespace recarga {

// HISTORICOLANCA holds this many characters.
constexpr int TAMANHO_HISTORICO = 500;

struct Lancamento {
    bool avista = true;           // "à Vista (Caixa)"; false: "à Prazo (Contas à Receber)"
    QDate vencimento;             // the receivable's due date ("à Prazo")
    QVariant idplanoconta;        // the chosen revenue entry
    QString planoconta;           // its description
};

// The next refill number of the company, CONFIG.OS_QTDEDIGNORDEM digits, taken in `tra`.
QString proximonumero(db::Transaction *tra, int empresa);

// The billing history line: " * [à Vista]: R$ 80,00 - Data: 16/12/2026" or
// " * [à Receber]: R$ 80,00 / Vencto: 10/01/2027 - Data: 16/12/2026", then CR LF.
QString linhahistorico(const Lancamento &l, double valor, const QDate &hoje);
// The history with the new line appended; the oldest lines give way when the whole would
// not fit the column.
QString acrescentarhistorico(const QString &historico, const QString &linha);

// Bills the current refill of DM_OS->RecargaQuery (in browse state) in its transaction: the
// receivable (and the cash movement), then the refill's situation (CONFIG.RECA_STATUSFIN)
// and history, posted. Whole or not at all; nothing is committed here.
void faturar(const Lancamento &l);


} // namespace recarga
