// The sales order's "Outros" prints: its bank slips and its store-credit booklet.
#include "Vendas.h"

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "RelCarne.h"
#include "VexaUtils.h"
#include "boleto/Bancos.h"
#include "boleto/BoletoPagina.h"
#include "boleto/Titulo.h"
#include "db/Query.h"
#include "ui/Messages.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>

namespace vendasboletos {

QString texto(const db::Query &q, const char *campo)
{
    return q.asString(QString::fromLatin1(campo));
}

} // namespace vendasboletos

// The test both print commands share: the form must be out of edit mode and VendasQuery on a row
// whose IDVENDA is not zero. An order still being typed fails at the first condition, so nothing
// is printed from values that may yet be cancelled.
bool TVendasForm::pedidosalvo() const
{
    db::Dataset *q = DM->VendasQuery;
    return !m_editando && q->active() && q->recNo() >= 0 && q->asInteger(QStringLiteral("IDVENDA")) != 0;
}

// One query lists the order's slips, and for each row the account and the customer are read again
// with the row's own company. Each slip is computed as soon as it is filled in, so an exception
// from any of them leaves the method without a partial result.
QList<QList<boleto::Titulo>> TVendasForm::geraboletos() const
{
    using vendasboletos::texto;
    const int empresa = empresaatual();
    db::Query r(DM->Database, DM->Transaction);
    // The inner join leaves out receivables that have no row in CONTASREC_BOLETOS. The sort
    // decides both the order of slips inside a batch and, through the first slip seen of each
    // account, the order of the batches; IDCONTAREC settles equal due dates.
    r.setSQL(QStringLiteral(
        "select R.IDCONTAREC, R.DATAVENCTO, R.DATACAD, R.NDOC, R.VALOR, R.PARCELA, R.BLT_CONTA, R.IDCLIENTE, "
        "R.EMPRESA, B.NOSSONUMERO, B.MORADIARIA, B.MULTA, B.INSTRUCAO, B.ACEITE, B.DEMONSTRATIVO, B.ESPECIE2 "
        "from CONTASREC R join CONTASREC_BOLETOS B on B.IDCONTAREC = R.IDCONTAREC "
        "where R.IDVENDA = :pidvenda and R.EMPRESA = :pempresa order by R.DATAVENCTO, R.IDCONTAREC"));
    r.setParam(QStringLiteral("pidvenda"), DM->VendasQuery->asInteger(QStringLiteral("IDVENDA")));
    r.setParam(QStringLiteral("pempresa"), empresa);
    r.open();

    // Both lookups get their text once, outside the loop; each pass closes them, sets the new
    // parameters and opens them again. Without the close they would still stand on the previous
    // slip's account or customer.
    db::Query conta(DM->Database, DM->Transaction);
    conta.setSQL(QStringLiteral("select * from CONTAS where IDCONTA = :pconta and EMPRESA = :pempresa"));
    db::Query cliente(DM->Database, DM->Transaction);
    cliente.setSQL(QStringLiteral("select * from CLIENTES where COD = :pcod and EMPRESA = :pempresa"));

    QList<QList<boleto::Titulo>> lotes;
    QHash<qint64, int> lotePorConta;
    // Taken once before the loop, so the slips of one run carry the same processing time.
    const QDateTime agora = ::agora();
    for (r.first(); !r.eof(); r.next()) {
        boleto::Titulo t;
        const qint64 idconta = r.asInteger(QStringLiteral("BLT_CONTA"));
        conta.close();
        conta.setParam(QStringLiteral("pconta"), idconta);
        conta.setParam(QStringLiteral("pempresa"), r.asInteger(QStringLiteral("EMPRESA")));
        conta.open();
        // With no matching account the beneficiary keeps its default values, and the bank rule on
        // the next line is then looked up with that default bank number.
        if (!conta.isEmpty())
            t.cedente = boleto::cedenteDaConta(conta);
        const boleto::RegraBanco &banco = boleto::regraBancoOuErro(t.cedente.numeroBanco);

        cliente.close();
        cliente.setParam(QStringLiteral("pcod"), texto(r, "IDCLIENTE"));
        cliente.setParam(QStringLiteral("pempresa"), r.asInteger(QStringLiteral("EMPRESA")));
        cliente.open();
        if (!cliente.isEmpty()) {
            t.sacado = boleto::sacadoDoCliente(cliente);
            t.sacado.cpfCnpj = boleto::semPontuacao(t.sacado.cpfCnpj);
        }

        t.vencimento = r.asDate(QStringLiteral("DATAVENCTO"));
        t.dataDocumento = r.asDate(QStringLiteral("DATACAD"));
        t.dataProcessamento = agora;
        const QString especie = texto(r, "ESPECIE2").trimmed();
        // A blank kind keeps the default that Titulo starts with, instead of overwriting it with
        // nothing.
        if (!especie.isEmpty())
            t.especieDoc = especie;
        t.aceite = texto(r, "ACEITE") == QLatin1String("Sim");
        t.numeroDocumento = texto(r, "NDOC");
        t.nossoNumero = r.asInteger(QStringLiteral("NOSSONUMERO"));
        t.seuNumero = QString::number(r.asInteger(QStringLiteral("IDCONTAREC")));
        t.parcela = texto(r, "PARCELA");
        const QString instrucao = texto(r, "INSTRUCAO");
        // The two-character line end comes first in the pattern, so a CR LF pair counts as one
        // break: "A\r\nB" gives two lines, not three with an empty one between them.
        if (!instrucao.isEmpty())
            t.mensagem = instrucao.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        const double multa = r.asFloat(QStringLiteral("MULTA"));
        // The fine's text is added after the instruction lines, so it prints below them. A fine of
        // zero adds no line, though percentualMulta is set either way.
        if (multa != 0)
            t.mensagem << QStringLiteral("Após vencimento cobrar multa de ") + formatfloat(QStringLiteral("0.00 %"), multa);
        t.percentualMulta = multa;
        t.localPagamento = QStringLiteral("Pagar preferencialmente nas agencias do banco ")
            + QString::fromUtf8(banco.nome);
        t.valorMoraJuros = r.asFloat(QStringLiteral("MORADIARIA"));
        t.valor = r.asFloat(QStringLiteral("VALOR"));
        t.textoLivre = texto(r, "DEMONSTRATIVO");
        boleto::calcular(t); // a slip that cannot be computed stops before anything prints

        // The hash keeps a batch's position in lotes, not a pointer, because appending may move
        // the batches in memory. The size before the append is the position the new batch will
        // get. Slips of accounts 5, 7, 5 thus give two batches: the first and third slip at
        // position 0, the second at position 1.
        auto it = lotePorConta.find(idconta);
        if (it == lotePorConta.end()) {
            it = lotePorConta.insert(idconta, int(lotes.size()));
            lotes.append(QList<boleto::Titulo>());
        }
        lotes[*it].append(t);
    }
    return lotes;
}

// The slips are built completely before the first preview opens, so a slip that cannot be computed
// stops the whole command with its message. An order without slips gives an empty list, which is
// reported separately from an error.
void TVendasForm::ImprimirBoletos1Click()
{
    if (!pedidosalvo()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Selecione um pedido para poder imprimir os boletos."), this);
        return;
    }
    // Only the exact text "Meia Folha" selects the half-page layout; a different or empty setting
    // prints full pages.
    const boleto::Layout layout = config("V_PAD_BOLETO") == QLatin1String("Meia Folha") ? boleto::Layout::MeiaFolha
                                                                                          : boleto::Layout::FolhaInteira;
    QList<QList<boleto::Titulo>> lotes;
    try {
        lotes = geraboletos();
    } catch (const boleto::Erro &e) {
        ui::warning(ui::ATENCAO, e.mensagem(), this);
        return;
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, QString::fromUtf8(e.what()), this);
        return;
    }
    if (lotes.isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Boleto(s) não localizado(s) para o pedido selecionado !"), this);
        return;
    }
    // One print per slip account: each batch carries one beneficiary and one bank.
    const QString logos = boleto::pastaLogos();
    const QPageLayout pagina(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    // The drawing function holds the batch, layout and logo folder by reference, so it may run
    // only while this pass of the loop is alive.
    for (const QList<boleto::Titulo> &lote : std::as_const(lotes))
        ui::printPreview(
            QStringLiteral("Boletos"), pagina,
            [&](QPrinter *printer) {
                // Drawing can also raise a boleto::Erro. It is caught inside the callback, shown
                // to the user and turned into false, so it does not pass through the preview's own
                // code.
                try {
                    boleto::desenhar(printer, lote, layout, logos);
                    return true;
                } catch (const boleto::Erro &e) {
                    ui::warning(ui::ATENCAO, e.mensagem(), this);
                    return false;
                }
            },
            this);
}

void TVendasForm::ImprimirCredirio1Click()
{
    if (!pedidosalvo()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Selecione um pedido para poder imprimir o crediário"), this);
        return;
    }
    executar([this] { imprimecarne(); });
}

// Fills the shared CrediarioQuery with the order's booklets and leaves it open. The report call
// receives no order or customer, so the dataset must already stand on the right rows when it is
// made.
void TVendasForm::imprimecarne()
{
    db::Dataset *c = DM->CrediarioQuery;
    c->close();
    // The condition is appended to the text from TDM::sqlCrediario, so that text must end where a
    // "where" can follow. The exists clause drops booklets that have no receivable pointing at
    // them, and these count as not found in the check below.
    c->setSQL(TDM::sqlCrediario()
              + QStringLiteral("\nwhere CREDIARIO.IDVENDA = :pidvenda and CREDIARIO.EMPRESA = :pempresa"
                               "\nand exists (select 1 from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO)"
                               "\norder by CREDIARIO.IDCREDIARIO"));
    c->setParam(QStringLiteral("pidvenda"), DM->VendasQuery->asInteger(QStringLiteral("IDVENDA")));
    c->setParam(QStringLiteral("pempresa"), empresaatual());
    c->open();
    if (c->isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Crediário não localizado para o pedido selecionado !"), this);
        return;
    }
    TRelCarneForm::imprimir(false, this);
}
