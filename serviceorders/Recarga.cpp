/*
 * Numbers a refill, bills it and keeps its billing history text. faturar gathers the refill's
 * fields into a document and one instalment, hands them to Faturamento, then updates the refill
 * through linhahistorico and acrescentarhistorico. A savepoint holds both steps together, and the
 * commit is left to the caller.
 */
#include "Recarga.h"

#include <QLocale>

#include "Contexto.h"
#include "DM.h"
#include "Faturamento.h"
#include "MovConta.h"
#include "NovosRegistros.h"
#include "Numeracao.h"
#include "OpcoesConfig.h"
#include "db/Dataset.h"
#include "db/Transaction.h"

namespace recarga {

namespace {

QVariant recargaConfig(const char *campo)
{
    return opcoesconfig::valor(QString::fromLatin1(campo));
}

} // namespace

QString proximonumero(db::Transaction *tra, int empresa)
{
    const int digitos = recargaConfig("OS_QTDEDIGNORDEM").toInt();
    // The leading :: picks the global function of the same name.
    return ::proximonumero(tra, Numeracao(QStringLiteral("RECARGAS"), QStringLiteral("NRECARGA"), digitos), empresa);
}

QString linhahistorico(const Lancamento &l, double valor, const QDate &hoje)
{
    const QString data = hoje.toString(QStringLiteral("dd/MM/yyyy"));
    if (l.avista)
        return QStringLiteral(" * [à Vista]: %1 - Data: %2\r\n").arg(formatarvalor(valor), data);
    return QStringLiteral(" * [à Receber]: %1 / Vencto: %2 - Data: %3\r\n")
        .arg(formatarvalor(valor), l.vencimento.toString(QStringLiteral("dd/MM/yyyy")), data);
}

// Drops whole lines from the front until the text fits: 480 characters plus a line of 45 make 525,
// so the oldest line goes.
QString acrescentarhistorico(const QString &historico, const QString &linha)
{
    QString h = historico + linha;
    while (h.size() > TAMANHO_HISTORICO) {
        const int fim = h.indexOf(QStringLiteral("\r\n"));
        // Only one line is left and it is still too long, so its last 500 characters are kept.
        if (fim < 0 || fim + 2 >= h.size())
            return h.right(TAMANHO_HISTORICO);
        h = h.mid(fim + 2);
    }
    return h;
}

void faturar(const Lancamento &l)
{
    db::Dataset *r = DM_OS->RecargaQuery;
    db::Transaction *tra = r->transaction();
    const double valor = r->asFloat(QStringLiteral("VALOR"));
    const QString nrecarga = r->asString(QStringLiteral("NRECARGA"));
    const QDate hoje = agora().date();

    faturamento::Documento d;
    d.empresa = int(r->asInteger(QStringLiteral("EMPRESA")));
    d.nomeconta = QStringLiteral("Recarga de Cartucho ") + nrecarga;
    d.idcliente = r->asString(QStringLiteral("IDCLIENTE"));
    d.cliente = r->asString(QStringLiteral("NOMECLIENTE"));
    d.idplanoconta = l.idplanoconta;
    d.grupo = l.planoconta;
    d.centrocusto = QStringLiteral("");
    d.vinculo = QStringLiteral("IDRECARGA");
    d.idvinculo = r->asInteger(QStringLiteral("IDRECARGA"));
    d.valorvenda = valor;
    d.hoje = hoje;
    faturamento::Parcela p;
    p.formapagto = l.avista ? QStringLiteral("Dinheiro") : QStringLiteral("");
    // A cash sale falls due today, whatever l.vencimento holds.
    p.vencto = l.avista ? hoje : l.vencimento;
    p.valor = faturamento::centavos(valor);
    p.parcela = QStringLiteral("01/01");
    p.ndoc = nrecarga;

    // Declared outside the try, so on an error the catch first takes the dataset out of edit
    // state, and the unreleased savepoint is undone afterwards.
    db::SavepointGuard guarda(tra);
    try {
        faturamento::Faturamento f(tra, d);
        f.lancar(p, l.avista);
        r->edit();
        r->setValue(QStringLiteral("SITUACAO"), recargaConfig("RECA_STATUSFIN"));
        r->setValue(QStringLiteral("HISTORICOLANCA"),
                    acrescentarhistorico(r->asString(QStringLiteral("HISTORICOLANCA")), linhahistorico(l, valor, hoje)));
        r->post();
        guarda.release();
    } catch (...) {
        if (r->editing())
            r->cancel();
        throw;
    }
}

} // namespace recarga
