#pragma once

// The billing rule shared by the service order and the sales order: each instalment of a
// document becomes one receivable (CONTASREC) by the billing kind (GRUPOFIN.TIPO2) of the
// payment kind whose name it carries.
//
//   "Boleto (a Prazo)"                      receivable "a Receber" with BLT_CONTA, and a "Novo"
//                                           slip numbered from the account's counter
//   "Cheque/Cartão/Outros (a Prazo)"        receivable "a Receber"
//   "Dinheiro/Cheque/Cartão/Outros (a Vista)" receivable "Recebida" (VALORPAG, DATAPAG) and an
//                                           account movement on the kind's account, else
//                                           CONFIG.CONTAPADRAOFAT, else account 1
//   "Crediário (a Prazo)"                   receivable "a Receber", ESPECIE "Parcela/Crediário",
//                                           under the one store-credit plan ("Aberto") of the run
//
// Money travels in integer cents. The rows are written with statements in the caller's
// transaction and never committed here.
//
//     faturamento::Documento d;
//     d.empresa = empresa;  d.nomeconta = "Ordem de Serviço " + nordem;
//     d.idcliente = cod;  d.cliente = nome;  d.idplanoconta = idplano;  d.grupo = plano;
//     d.centrocusto = cc;  d.vinculo = "IDOS";  d.idvinculo = idordem;  d.valorvenda = total;
//     faturamento::Faturamento f(transacao, d);
//     QList<faturamento::Parcela> ps = ...;     // FORMAPAGTO, due date, cents, PARCELA, NDOC
//     if (const QString e = f.validar(ps); !e.isEmpty()) { show e; return; }
//     db::SavepointGuard g(transacao);
//     for (const auto &p : ps) f.faturarparcela(p);
//     g.release();
//
// The sales order dates the account movement at the instalment's due date
// (Parcela::datamovimento); the service order at the billing date (the default).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Transaction; }

namespace faturamento {

// The billing kinds (GRUPOFIN.TIPO2).
inline const QString DINHEIRO_VISTA = QStringLiteral("Dinheiro (a Vista)");
inline const QString CHEQUE_VISTA = QStringLiteral("Cheque (a Vista)");
inline const QString CHEQUE_PRAZO = QStringLiteral("Cheque (a Prazo)");
inline const QString CARTAO_VISTA = QStringLiteral("Cartão (a Vista)");
inline const QString CARTAO_PRAZO = QStringLiteral("Cartão (a Prazo)");
inline const QString BOLETO_PRAZO = QStringLiteral("Boleto (a Prazo)");
inline const QString CREDIARIO_PRAZO = QStringLiteral("Crediário (a Prazo)");
inline const QString OUTROS_VISTA = QStringLiteral("Outros (a Vista)");
inline const QString OUTROS_PRAZO = QStringLiteral("Outros (a Prazo)");

inline const QString ESPECIE_CREDIARIO = QStringLiteral("Parcela/Crediário");

// Money as cents and back (halves away from zero).
qint64 centavos(double valor);
inline double reais(qint64 centavos) { return double(centavos) / 100.0; }

// An instalment plan: `total` cents in `parcelas` instalments, the first one the entry of
// `entrada` percent when that is not 0 (truncated to the cent); the rest split evenly, the
// last taking the remainder, so that the instalments always add up to the total
// (2.30 in 2: 1.15 + 1.15; 100.00 in 3: 33.33 + 33.33 + 33.34; 100.00 in 3 with 10 %:
// 10.00 + 45.00 + 45.00). One instalment takes the whole total; none gives an empty plan.
QList<qint64> dividir(qint64 total, int parcelas, double entrada = 0);

// "01/03": the position and the count, two digits each.
QString textoparcela(int posicao, int total);

// A payment plan checked before anything of it is written (sales order, service-order billing,
// purchase order, store credit, refills): every instalment above zero and the instalments
// adding up to the total to the cent. Answers the message that refuses the plan, empty when it
// passes. A refused instalment is named by `nomes` (the screen's row number or instalment
// text; missing: its position in the list, from 1). `divergencia` replaces the text of a sum
// that differs from the total; a plan without a total (`total` < 0) is checked row by row.
//
//     if (const QString e = faturamento::conferirplano(valores, total); !e.isEmpty()) { show e; return; }
QString conferirplano(const QList<qint64> &valores, qint64 total, const QStringList &nomes = {},
                      const QString &divergencia = QString());

// The document being billed.
struct Documento {
    int empresa = 0;
    QString nomeconta;         // NOMECONTA of the receivables, DESCRICAO of the movements, NMOVIMENTO
    QString idcliente;         // the customer's code
    QString cliente;           // the customer's name
    QVariant idplanoconta;     // revenue entry (none: NULL)
    QString grupo;             // its description
    QString centrocusto;
    QString vinculo;           // the document's key column: "IDOS" or "IDVENDA"
    qint64 idvinculo = 0;
    double valorvenda = 0;     // the store-credit plan's VALORVENDA (the document's total)
    QString usuario;           // login on the movements; empty: the logged-in user
    QDate hoje;                // DATACAD, DATAPAG, DATAGERA...; invalid: today
};

struct Parcela {
    QString formapagto;        // the payment kind's name
    QDate vencto;
    qint64 valor = 0;          // cents
    QString parcela;           // PARCELA, "02/03"
    QString ndoc;              // NDOC, "000045/02"
    QDate datamovimento;       // the account movement's date; invalid: the billing date
    int linha = 0;             // the row of the screen's plan, for messages (1-based)
};

// What one instalment wrote (0: nothing of that kind).
struct Resultado {
    qint64 idcontarec = 0;
    qint64 idboleto = 0;
    qint64 nossonumero = 0;
    qint64 idiconta = 0;
    qint64 idcrediario = 0;
};

class Faturamento {
public:
    // Reads CONTAPADRAOFAT and MULTAVENCTO of the company's settings.
    Faturamento(db::Transaction *transacao, const Documento &documento);

    // Every instalment with a value checked before anything is written: its payment kind
    // must exist in the company, and a slip kind must name an existing account of it.
    // Answers the message naming the first row refused, empty when all pass.
    QString validar(const QList<Parcela> &parcelas) const;

    // Writes the rows of one instalment (nothing for a value of 0 or a kind outside the
    // nine). The first store-credit instalment of this object writes the plan; later ones
    // hang under it.
    Resultado faturarparcela(const Parcela &parcela);

    // An amount billed without a payment kind (cartridge refills): one receivable with
    // ESPECIE = parcela.formapagto, either received at once ("Recebida", with an account
    // movement on CONFIG.CONTAPADRAOFAT, else account 1, FORMAPAGTO = parcela.formapagto) or
    // left "a Receber". Nothing for a value of 0.
    Resultado lancar(const Parcela &parcela, bool recebida);

    // The store-credit plan written by this run (0: none yet).
    qint64 crediario() const { return m_crediario; }

private:
    struct Especie {
        bool existe = false;
        QString tipo2;
        QVariant conta;
    };
    Especie especie(const QString &nome) const;
    QDate hoje() const;
    qint64 receber(const Parcela &p, const QString &especie, bool recebida, qint64 idcrediario,
                   const QVariant &bltconta);
    qint64 movimentar(const Parcela &p, const QVariant &contaespecie, qint64 idcontarec);

    db::Transaction *m_tra;
    Documento m_doc;
    QVariant m_contapadrao;
    QVariant m_multa;
    qint64 m_crediario = 0;
};

// A document's billing taken back (its reversal or deletion), by the document's key column
// ("IDOS", "IDVENDA", "IDRECARGA"):
//
//     const QVariant n = faturamento::boletoenviado(tra, "IDOS", idordem, empresa);
//     if (n.isValid()) { refuse, naming the slip n; }
//     const QStringList r = faturamento::recebidas(tra, "IDOS", idordem, empresa);
//     if (!r.isEmpty()) { refuse with recusarecebidas(r, "A OS", "O estorno não foi realizado."); }
//     db::SavepointGuard g(tra);
//     faturamento::estornarfinanceiro(tra, "IDOS", idordem, empresa);
//     estoque::excluirmovimentos(tra, "IDOS", idordem, empresa);   // masterdata
//     ...
//
// The NOSSONUMERO of the first slip of the document's receivables that the bank already has
// (in a remittance) or that is settled; invalid when there is none.
QVariant boletoenviado(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa);

// The document's receivables received fully or partly ("Recebida", or with an amount
// received), each as "NDOC parcela PARCELA: R$ valor recebido em dd/mm/yyyy", by due date;
// empty when there is none. Taking back the billing of a document deletes its receivables
// and their account movements, so it is refused while there is one.
QStringList recebidas(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa);
// The refusal for them: `documento` names the document ("O pedido", "A OS", "A recarga") and
// `fim` closes the message ("O estorno não foi realizado.").
QString recusarecebidas(const QStringList &recebidas, const QString &documento, const QString &fim);

// Deletes the slip rows of the document's receivables, its account movements (received or
// not), its receivables and its store-credit plans. Whole or not at all; never committed here.
void estornarfinanceiro(db::Transaction *tra, const QString &vinculo, qint64 id, int empresa);

} // namespace faturamento
