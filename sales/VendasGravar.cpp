// "Gravar" of the sales order: the checks in their order, the manager's release, the number,
// the header, lines and plan written in the order's own unit of work, and the stock-out of a
// billed order.
#include <QDate>
#include <QLocale>

#include "Contexto.h"
#include "VexaUtils.h"
#include "DM.h"
#include "Faturamento.h"
#include "MovEstoque.h"
#include "Serie.h"
#include "ui/ModalForm.h"
#include "NovosRegistros.h"
#include "PlanoPagamento.h"
#include "Senha.h"
#include "Vendas.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Messages.h"

namespace vendasgravar {

// The billing kinds that count against a customer's credit limit.
bool prazo(const QString &tipo2)
{
    // The match is on the exact text of GRUPOFIN.TIPO2. A kind that is not found arrives here as
    // an empty string and does not count as credit.
    return tipo2 == QLatin1String("Boleto (a Prazo)") || tipo2 == QLatin1String("Cheque (a Prazo)")
           || tipo2 == QLatin1String("Crediário (a Prazo)") || tipo2 == QLatin1String("Outros (a Prazo)");
}

// Takes whole cents: 12345 is formatted as the amount 123.45.
QString reais(qint64 centavos)
{
    return formatarmoeda(double(centavos) / 100.0);
}

} // namespace vendasgravar

// Cancelling the entry, leaving it blank or having no SENHAMASTER configured gives the same false
// as a wrong password, so callers need only one refusal message.
bool TVendasForm::inputsenha(const QString &titulo, const QString &mensagem)
{
    QString digitada;
    if (!ui::inputBox(titulo, mensagem, digitada, true, this))
        digitada.clear();
    const QString hash = config("SENHAMASTER");
    // an empty entry never verifies
    return !digitada.isEmpty() && !hash.isEmpty() && conferesenha(digitada, hash);
}

// Runs in three stages. The checks come first and leave by return, with nothing written; then
// doc.gravar stores the order; then the form goes back to viewing and the serial numbers are asked
// for. New checks belong before doc.gravar, where a refusal still leaves the order open for
// editing.
bool TVendasForm::sBitBtn4Click()
{
    if (!m_editando)
        return false;
    // Set inside the lambda only after doc.gravar reports Gravado. A refused check therefore ends
    // with false without further handling.
    bool gravado = false;
    executar([this, &gravado] {
        db::Dataset *q = DM->VendasQuery;
        if (!q->editing())
            return;
        // Text still sitting in a field is handed to the dataset first, because the checks below
        // read the dataset and not the controls.
        for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
            e->commitText();
        const int empresa = empresaatual();
        const QString codcliente = q->asString(QStringLiteral("IDCLIENTE")).trimmed();

        // the order's customer, by its exact code
        db::Query c(DM->Database, DM->Transaction);
        c.setSQL(QStringLiteral("select BLOQUEADO, MOTIVOBLOQUEIO, LIMITECRED from CLIENTES "
                                "where EMPRESA = :pempresa and COD = :pcod"));
        c.setParam(QStringLiteral("pempresa"), empresa);
        c.setParam(QStringLiteral("pcod"), codcliente);
        c.open();
        // Only a customer that was found can be blocked here; an order with no customer code
        // passes, and what is required further down is the name. The query stays open because its
        // LIMITECRED is used again when billing.
        if (!codcliente.isEmpty() && !c.isEmpty()
            && c.asString(QStringLiteral("BLOQUEADO")) == QLatin1String("Bloqueado")) {
            ui::warning(QStringLiteral("CLIENTE BLOQUEADO"),
                        QStringLiteral("Motivo: ") + c.asString(QStringLiteral("MOTIVOBLOQUEIO")), this);
            return;
        }
        // From here on money is compared in whole cents, so sums of instalments match the total
        // exactly, without floating-point remainders.
        const qint64 total = plano::centavos(q->asFloat(QStringLiteral("TOTALVENDA")));
        if (total <= 0) {
            ui::warning(ui::ATENCAO, QStringLiteral("O total do pedido não pode ser R$ 0,00 ZERO. Verifique!"), this);
            return;
        }
        // The grid columns used in this file are 0 for the instalment label, 1 for the payment
        // kind, 2 for the due date and 3 for the value. The row count is kept and used again when
        // the plan is written.
        const int n = parcelas();
        QList<qint64> valores;
        for (int r = 0; r < n; ++r)
            valores << plano::ler(textoparcela(r, 3));
        // An empty answer means the plan is accepted; otherwise the text is the reason and is
        // shown as it stands.
        if (const QString recusa = faturamento::conferirplano(
                valores, total, {},
                QStringLiteral("O total do parcelamento não confere com o total do pedido. Verifique!"));
            !recusa.isEmpty()) {
            ui::warning(ui::ATENCAO, recusa, this);
            return;
        }
        if (q->asString(QStringLiteral("NOMECLI")).trimmed().isEmpty()) {
            ui::warning(ui::ATENCAO, QStringLiteral("Campo cliente de preenchimento obrigatório!"), this);
            return;
        }
        // Decides both the credit checks below and, inside the save, whether stock and receivables
        // are written. An order with another status is stored with its lines and plan only.
        const bool faturar = q->asString(QStringLiteral("STATUS")) == QLatin1String("Faturado");
        if (faturar) {
            // what this order puts on the customer's credit
            qint64 aprazo = 0;
            // Column 1 holds the payment kind's description, which is looked up in GRUPOFIN to
            // learn its TIPO2. Of an order with 100.00 in cash and 200.00 in "Boleto (a Prazo)",
            // only 20000 cents are added.
            for (int r = 0; r < n; ++r) {
                const QVariant tipo2 = db::Query::scalar(
                    DM->Transaction,
                    QStringLiteral("select TIPO2 from GRUPOFIN where EMPRESA = :pempresa and TIPO = 'ES' "
                                   "and DESCRICAO = :pdesc"),
                    {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("pdesc"), textoparcela(r, 1)}});
                if (vendasgravar::prazo(tipo2.toString()))
                    aprazo += plano::ler(textoparcela(r, 3));
            }
            // A customer that was not found gets a limit of zero, and zero skips the limit check
            // altogether.
            const qint64 limite = c.isEmpty() ? 0 : plano::centavos(c.asFloat(QStringLiteral("LIMITECRED")));
            const QString aberto = QStringLiteral("select coalesce(sum(VALOR), 0) from CONTASREC where EMPRESA = :pempresa "
                                                  "and SITUACAO = 'a Receber' and IDCLIENTE = :pcod");
            const QVariantMap p = {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("pcod"), codcliente}};
            const QString senha = QStringLiteral("DIGITE A SENHA DO GERENTE PARA A LIBERAÇÃO DO PEDIDO:");
            if (limite != 0) {
                const qint64 usado = plano::centavos(db::Query::scalar(DM->Transaction, aberto, p).toDouble());
                // Reaching the limit exactly is allowed: with a limit of 100000 cents and 80000
                // used, 20000 more passes and 20001 asks for the manager. A customer already above
                // the limit needs the release even when this order adds nothing on credit.
                if (usado + aprazo > limite
                    && !inputsenha(ui::ATENCAO, QStringLiteral("LIMITE DE CRÉDITO ESTOURADO!\n\nLimite: ")
                                                    + vendasgravar::reais(limite) + QStringLiteral("\nTotal já utilizado: ")
                                                    + vendasgravar::reais(usado)
                                                    + QStringLiteral("\nTotal já utilizado + Venda atual: ")
                                                    + vendasgravar::reais(usado + aprazo) + QStringLiteral("\n\n")
                                                    + senha)) {
                    ui::error(ui::ERRO, QStringLiteral("Senha Incorreta."), this);
                    return;
                }
            }
            // The same open receivables, narrowed to those due before today.
            QVariantMap pv = p;
            pv.insert(QStringLiteral("phoje"), agora().date());
            const qint64 vencido = plano::centavos(
                db::Query::scalar(DM->Transaction, aberto + QStringLiteral(" and DATAVENCTO < :phoje"), pv).toDouble());
            // Separate from the limit check, so one order may ask for the password twice. It
            // applies only when the order itself adds credit; a cash sale to a customer with
            // overdue debts goes through.
            if (vencido > 0 && aprazo > 0
                && !inputsenha(ui::ATENCAO, QStringLiteral("O CLIENTE POSSUI DÉBITOS VENCIDOS!\n\n") + senha)) {
                ui::error(ui::ERRO, QStringLiteral("Senha Incorreta."), this);
                return;
            }
            if (ui::messageBox(ui::ATENCAO,
                               QStringLiteral("Confirma o faturamento do pedido?\nCom isso será gerado o financeiro e "
                                              "movimentado o estoque."),
                               ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
                != QMessageBox::Yes)
                return;
            // every instalment's payment kind must bill before anything is written
            faturamento::Documento d;
            // Validation needs only the company and the link column. The full document is filled
            // in by gerafinanceiro once the order has been numbered.
            d.empresa = empresa;
            d.vinculo = QStringLiteral("IDVENDA");
            // A new order has no number yet, so the instalments are built with an empty one and
            // their ndoc comes out as "/01", "/02". They serve this check alone; gerafinanceiro
            // builds them again with the real number.
            const QString recusa = faturamento::Faturamento(DM->Transaction, d).validar(parcelasfaturamento(QString()));
            if (!recusa.isEmpty()) {
                ui::warning(ui::ATENCAO, recusa, this);
                return;
            }
        }

        // Read before the save, because posting the row ends the Insert state.
        const bool novo = q->state() == db::DatasetState::Insert;
        // The first callback completes the header's columns, the second writes the rows that
        // depend on the header's NVENDA and IDVENDA, and the third turns an exception into the
        // message for the user. Anything needing the order's key belongs in the second.
        const Documento::Resultado r = doc.gravar(
            q,
            [&] {
                // Only a new order draws a number; an edited one keeps its own, which its lines
                // and plan refer to.
                if (novo)
                    q->setValue(QStringLiteral("NVENDA"),
                                doc.numero(Numeracao(QStringLiteral("VENDAS"), QStringLiteral("NVENDA"), 6,
                                                     QStringLiteral("coalesce(OPERADOR, '') = ''"))));
                // The value stored comes from the item's data, not its visible text. With nothing
                // selected the order keeps the PLANOCONTA it had.
                if (cb_planoconta->currentIndex() >= 0)
                    q->setValue(QStringLiteral("PLANOCONTA"),
                                cb_planoconta->itemData(cb_planoconta->currentIndex(), Qt::UserRole + 1));
                q->setValue(QStringLiteral("EMPRESA"), empresa);
            },
            [&] {
                const QString nvenda = q->asString(QStringLiteral("NVENDA"));
                const qint64 idvenda = q->asInteger(QStringLiteral("IDVENDA"));
                numerarlinhas(QStringLiteral("NVENDA"), nvenda, empresa);
                db::Transaction *t = doc.transacao();
                // The plan is replaced as a whole: the old rows go and the grid's rows are
                // inserted. Going from five instalments to three therefore leaves no leftover
                // rows. Delete and inserts use the order's own transaction.
                db::Query::exec(t, QStringLiteral("delete from FATVENDAS where NVENDA = :pnvenda and EMPRESA = :pempresa"),
                                {{QStringLiteral("pnvenda"), nvenda}, {QStringLiteral("pempresa"), empresa}});
                for (int i = 0; i < n; ++i) {
                    // Text that is not a real date in this format, such as 31/02/2024, is stored
                    // as null.
                    const QDate vencto = QDate::fromString(textoparcela(i, 2), QStringLiteral("dd/MM/yyyy"));
                    db::Query::exec(
                        t,
                        QStringLiteral("insert into FATVENDAS (IDFATVENDAS, PARCELA, FORMAPAGTO, VENCTO, VALOR, IDVENDA, "
                                       "NVENDA, EMPRESA) values (gen_id(GEN_FATVENDAS_ID, 1), :pparcela, :pforma, "
                                       ":pvencto, :pvalor, :pidvenda, :pnvenda, :pempresa)"),
                        {{QStringLiteral("pparcela"), textoparcela(i, 0)},
                         {QStringLiteral("pforma"), textoparcela(i, 1)},
                         {QStringLiteral("pvencto"), vencto.isValid() ? QVariant(vencto) : QVariant()},
                         {QStringLiteral("pvalor"), double(plano::ler(textoparcela(i, 3))) / 100.0},
                         {QStringLiteral("pidvenda"), idvenda},
                         {QStringLiteral("pnvenda"), nvenda},
                         {QStringLiteral("pempresa"), empresa}});
                }
                // The open dataset still holds the plan from before the inserts, so it is closed
                // and reopened on the order's number.
                db::Dataset *f = DM->FatVendasQuery;
                f->close();
                f->setParam(QStringLiteral("pnvenda"), nvenda);
                f->open();
                // Both steps come after the header, lines and plan because they read the order's
                // final NVENDA and IDVENDA. They run inside the save callback and write through
                // doc.transacao(), so they belong to the same unit of work as the order.
                if (faturar) {
                    movimentaestoque();
                    gerafinanceiro();
                }
            },
            [this](const std::exception &e) {
                Documento::traduzir(e, QStringLiteral("Esse pedido já se encontra em edição em outro terminal."));
            });
        // With another result the form stays in edit mode and gravado stays false.
        if (r != Documento::Gravado)
            return;
        gravado = true;
        modo_consulta();
        mostrarestornado();
        // Asked for only after a successful save, because the movement's lines are read through
        // DM->Transaction and not through the order's transaction.
        if (faturar)
            lancaseries();
    });
    return gravado;
}

// Copies the product lines into one stock-out movement, written in the order's transaction.
// Service lines are not included, and an order with services alone creates no movement and leaves
// m_movimento unchanged.
void TVendasForm::movimentaestoque()
{
    db::Dataset *q = DM->VendasQuery;
    db::Dataset *l = DM->IVendasQuery;
    if (l->recordCount() == 0)
        return; // nothing leaves the stock
    estoque::Movimento m;
    m.tipo = estoque::SAIDA;
    m.historico = QStringLiteral("Pedido de Venda");
    m.empresa = int(q->asInteger(QStringLiteral("EMPRESA")));
    m.data = agora().date();
    m.numeropedido = q->asString(QStringLiteral("NVENDA"));
    m.responsavel = q->asString(QStringLiteral("VENDEDOR"));
    m.qtdeitens = l->recordCount();
    m.totalitens = q->asFloat(QStringLiteral("TOTALPROD"));
    // This pair ties the movement to the order. The reversal finds the movements to remove by the
    // same IDVENDA link, so both places must use the same column.
    m.vinculo = QStringLiteral("IDVENDA");
    m.idvinculo = q->asInteger(QStringLiteral("IDVENDA"));
    // Rows are read by index, without stepping the dataset through its records.
    for (int i = 0; i < l->recordCount(); ++i)
        m.itens << estoque::Item{l->valueAt(i, QStringLiteral("NPROD")).toString(),
                                 l->valueAt(i, QStringLiteral("DESCRICAO")).toString(),
                                 l->valueAt(i, QStringLiteral("QTDE")).toDouble(),
                                 l->valueAt(i, QStringLiteral("VALORPROD")).toDouble(),
                                 l->valueAt(i, QStringLiteral("VALORTOTAL")).toDouble()};
    const qint64 id = estoque::gravarmovimento(doc.transacao(), m);
    // The serial number entry works with the movement's CODIGO, while the write returns its id.
    // The lookup uses the same transaction, as the new row is not yet committed.
    m_movimento = db::Query::scalar(doc.transacao(), QStringLiteral("select CODIGO from PRODMOV where IDPRODMOV = :pid"),
                                    {{QStringLiteral("pid"), id}})
                      .toString();
}

// Refuses first and undoes afterwards: a slip already sent or settled, or an instalment already
// received, ends the command before anything changes. The undoing then removes the receivables,
// the stock movements and the active state of the lines, and sets the status last.
void TVendasForm::sBitBtn3Click()
{
    if (m_editando)
        return;
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDVENDA")) == 0)
            return;
        const QString nvenda = q->asString(QStringLiteral("NVENDA"));
        if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma o estorno do pedido selecionado?\nPedido nº: ") + nvenda,
                           ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
        const qint64 id = q->asInteger(QStringLiteral("IDVENDA"));
        const int empresa = empresaatual();
        db::Transaction *t = doc.transacao();
        // a slip the bank already has, or one already paid, keeps its receivable and the order
        const QVariant remetido = faturamento::boletoenviado(t, QStringLiteral("IDVENDA"), id, empresa);
        if (remetido.isValid()) {
            ui::warning(ui::ATENCAO,
                        QStringLiteral("O pedido possui boleto já enviado em remessa ou liquidado (nosso número %1).\n"
                                       "O estorno não foi realizado.")
                            .arg(remetido.toString()),
                        this);
            return;
        }
        // money already received stays on the statement: its receipts are reversed first
        if (const QStringList r = faturamento::recebidas(t, QStringLiteral("IDVENDA"), id, empresa); !r.isEmpty()) {
            ui::warning(ui::ATENCAO, faturamento::recusarecebidas(r, QStringLiteral("O pedido"),
                                                                  QStringLiteral("O estorno não foi realizado.")),
                        this);
            return;
        }
        {
            // Groups the reversal's steps, so that a failure in one of them takes back those
            // already done and the order is not left half reversed.
            db::SavepointGuard ponto(t);
            try {
                faturamento::estornarfinanceiro(t, QStringLiteral("IDVENDA"), id, empresa);
                // each movement goes with its items, and its exit serial numbers are available again
                estoque::excluirmovimentos(t, QStringLiteral("IDVENDA"), id, empresa);
                // The lines are marked with EXCLUIDO = 1 and stay in the table.
                db::Query::exec(t,
                                QStringLiteral("update IVENDASFLEX set EXCLUIDO = 1 where NVENDA = :pnvenda "
                                               "and EMPRESA = :pempresa"),
                                {{QStringLiteral("pnvenda"), nvenda}, {QStringLiteral("pempresa"), empresa}});
                q->edit();
                q->setValue(QStringLiteral("STATUS"), QStringLiteral("Estornado"));
                q->post();
                ponto.release();
            } catch (...) {
                // The database goes back to the savepoint first. Then a status edit still pending
                // in the dataset is dropped, so that the form does not stay in edit state, and the
                // error is passed on to executar.
                ponto.rollback();
                if (q->editing())
                    q->cancel();
                throw;
            }
        }
        // Releasing the savepoint does not yet finish the unit of work; this does. The label and
        // the success message follow it, so neither appears when saving throws.
        doc.unidade().save();
        lb_estornado->show();
        ui::information(QStringLiteral("Sucesso"), QStringLiteral("Pedido estornado com sucesso!"), this);
    });
}

// Builds the list from the grid, not from FATVENDAS, so it can be used before the plan is stored.
// Values are in cents, and linha counts from 1. The document number is the order's number, a slash
// and the position padded to two digits: the first row of order 000123 becomes 000123/01, the
// twelfth 000123/12.
QList<faturamento::Parcela> TVendasForm::parcelasfaturamento(const QString &nvenda) const
{
    QList<faturamento::Parcela> ps;
    const int n = parcelas();
    for (int i = 0; i < n; ++i) {
        faturamento::Parcela p;
        p.formapagto = textoparcela(i, 1);
        p.vencto = QDate::fromString(textoparcela(i, 2), QStringLiteral("dd/MM/yyyy"));
        p.valor = plano::ler(textoparcela(i, 3));
        p.parcela = textoparcela(i, 0);
        p.ndoc = nvenda + QStringLiteral("/") + QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        // The movement is dated by the due date, not by the day of billing.
        p.datamovimento = p.vencto;
        p.linha = i + 1;
        ps << p;
    }
    return ps;
}

// Describes the order once and bills each instalment against that description, in the order's
// transaction. It must run after numbering, since NVENDA goes into the account's name and the
// instalments' document numbers. The IDVENDA link set here is what the reversal later uses to find
// the receivables.
void TVendasForm::gerafinanceiro()
{
    db::Dataset *q = DM->VendasQuery;
    const QString nvenda = q->asString(QStringLiteral("NVENDA"));
    faturamento::Documento d;
    d.empresa = int(q->asInteger(QStringLiteral("EMPRESA")));
    d.nomeconta = QStringLiteral("Pedido de Venda ") + nvenda;
    d.idcliente = q->asString(QStringLiteral("IDCLIENTE"));
    d.cliente = q->asString(QStringLiteral("NOMECLI"));
    d.idplanoconta = q->value(QStringLiteral("IDPLANOCONTA"));
    d.grupo = q->asString(QStringLiteral("PLANOCONTA"));
    d.vinculo = QStringLiteral("IDVENDA");
    d.idvinculo = q->asInteger(QStringLiteral("IDVENDA"));
    d.valorvenda = q->asFloat(QStringLiteral("TOTALVENDA"));
    d.hoje = agora().date();
    faturamento::Faturamento f(doc.transacao(), d);
    for (const faturamento::Parcela &p : parcelasfaturamento(nvenda))
        f.faturarparcela(p);
}

// m_movimento carries the stock-out's code from movimentaestoque to this point. It is emptied
// before the dialog opens, so the same movement is not offered again by a later save.
void TVendasForm::lancaseries()
{
    if (m_movimento.isEmpty())
        return;
    const auto linhas = seriais::linhasmovimento(DM->Transaction, m_movimento, empresaatual());
    m_movimento.clear();
    // The dialog opens only if the movement has lines to show. The list is captured by reference,
    // which holds as long as the form is loaded during this call.
    if (!linhas.isEmpty())
        ui::executar(SerieSaidaForm, this, [&linhas](TSerieSaidaForm &f) { f.carregar(linhas); });
}
