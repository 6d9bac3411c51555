/*
 * Prints one salesman's commission for a period, based either on billed orders by order date or on
 * their receivables by payment date. gerar picks the path from the radio group, and both paths
 * start with validarfiltros. Each then collects its conditions, opens its own query inside a
 * TRelComissaoForm, adds up totals from the loaded rows, fills the captions and previews a layout.
 * The captions must come after the query is open, since the totals read its rows, and before the
 * preview. The gerarelcomissao helpers also serve the service-order commission, so a change to
 * them alters both reports.
 */
#include "GeraRelComissao.h"

#include "NovosRegistros.h"
#include "RelComissao.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QSet>

#include <memory>

namespace gerarelcomissao {

QString comissao(const QString &valor, const QString &percentual)
{
    const QString bruto = QStringLiteral("%1 * %2 / 100").arg(valor, percentual);
    // a half stored as ...4999 in binary still rounds away from zero
    return QStringLiteral("round(%1 + sign(%1) * 0.000000001, 2)").arg(bruto);
}

// The first row of a document supplies its value and later rows with the same key are skipped, so
// the value has to be equal on all rows of a key. Three rows of one order with a total of 300 add
// 300, not 900. A null key reads as 0, so rows without a key count together as one document.
double somapordocumento(const db::Query &q, const QString &chave, const QString &valor)
{
    const int ck = q.fieldIndex(chave);
    const int cv = q.fieldIndex(valor);
    QSet<qint64> vistos;
    double total = 0;
    for (int i = 0; i < q.recordCount(); ++i) {
        const qint64 k = q.valueAt(i, ck).toLongLong();
        if (vistos.contains(k))
            continue;
        vistos.insert(k);
        total += q.valueAt(i, cv).toDouble();
    }
    return total;
}

double soma(const db::Query &q, const QString &valor)
{
    const int cv = q.fieldIndex(valor);
    double total = 0;
    for (int i = 0; i < q.recordCount(); ++i)
        total += q.valueAt(i, cv).toDouble();
    return total;
}

// textEdited fires for typing but not for setText, so a code filled in by the program keeps its
// name. The lambda holds the name edit itself, not the CampoFuncionario, and using that edit as
// context ends the connection when it is destroyed.
void ligarnome(CampoFuncionario &campo)
{
    QLineEdit *nome = campo.nome;
    QObject::connect(campo.codigo, &QLineEdit::textEdited, nome, [nome] { nome->clear(); });
}

} // namespace gerarelcomissao

TGeraRelComissaoForm::TGeraRelComissaoForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelComissaoForm"), QStringLiteral("Relatório de Comissão (Vendas)"),
                            QStringLiteral("RELATÓRIO DE COMISSÃO"),
                            {QStringLiteral("Empresa"), QStringLiteral("Nº do Pedido"), QStringLiteral("Data"),
                             QStringLiteral("Cliente")},
                            1})
{
    vendedor_ = vendedor("tx_id_func", "tx_nome_func", QStringLiteral("relcomivenda"));
    // Needs the edits that vendedor() has just put in vendedor_, so it cannot move above that
    // assignment.
    gerarelcomissao::ligarnome(vendedor_);
    connect(vendedor_.codigo, &QLineEdit::returnPressed, this, [this] { funcionarioEnter(vendedor_); });
    datas = periodo(QStringLiteral("por Data"), "sDateEdit1", "sDateEdit2");
    const QDate hoje = agora().date();
    datas.definir(hoje, hoje);
    QGroupBox *g = nullptr;
    // gerar reads id 0 as the orders and anything else as the receivables, so these two texts must
    // keep their order.
    sRadioGroup1 = radios(QStringLiteral("Origem"), "sRadioGroup1",
                          {QStringLiteral("Vendas (Data do Pedido)"), QStringLiteral("Contas a Receber (Data de Pagto)")},
                          0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
}

void TGeraRelComissaoForm::gerar()
{
    if (sRadioGroup1->checkedId() == 0)
        relvendas();
    else
        relvendasrec();
}

bool TGeraRelComissaoForm::validarfiltros()
{
    // Because typing a code clears the name, a code that has not been looked up yet stops here,
    // and the report cannot print one salesman's name over another's orders.
    if (vendedor_.nome->text().isEmpty() || vendedor_.codigo->text().trimmed().isEmpty()) {
        ui::error(ui::ERRO, QStringLiteral("Vendedor de preenchimento obrigatório!"), this);
        return false;
    }
    if (!datas.emvigor()) {
        ui::error(ui::ERRO, QStringLiteral("Data do pedido de preenchimento obrigatório!"), this);
        return false;
    }
    return validar(datas);
}

void TGeraRelComissaoForm::relvendas()
{
    if (!validarfiltros())
        return;
    ui::Condicoes c;
    condicaofuncionario(c, QStringLiteral("v.IDVENDEDOR"), vendedor_);
    condicaoperiodo(c, QStringLiteral("v.DATAVENDA"), datas);
    condicaoempresa(c, QStringLiteral("v.EMPRESA"));
    // The unique_ptr destroys the report form when the method returns, so the reference q taken
    // below is valid only inside this method.
    auto rel = std::make_unique<TRelComissaoForm>(this);
    // The sort keys follow the order of the labels given to the base constructor (Empresa, Nº do
    // Pedido, Data, Cliente); change both lists together. The left join keeps an order whose
    // salesman has no FUNCIONARIOS row in its company: its VLCOMI is null and adds 0, while its
    // TOTALVENDA still counts.
    abrir(*rel->ComissaoQuery,
          QStringLiteral("select v.EMPRESA, v.IDVENDA, v.NVENDA, v.DATAVENDA, v.HORAVENDA, v.IDCLIENTE, v.NOMECLI, "
                         "v.TOTALVENDA, v.STATUS, v.IDVENDEDOR, v.VENDEDOR, f.COMVENDA, %1 as VLCOMI "
                         "from VENDAS v "
                         "left join FUNCIONARIOS f on f.IDFUNCIONARIO = v.IDVENDEDOR and f.EMPRESA = v.EMPRESA "
                         "where v.STATUS = 'Faturado'")
              .arg(gerarelcomissao::comissao(QStringLiteral("v.TOTALVENDA"), QStringLiteral("f.COMVENDA"))),
          c,
          {QStringLiteral("v.EMPRESA, v.NVENDA"), QStringLiteral("v.NVENDA"), QStringLiteral("v.DATAVENDA"),
           QStringLiteral("v.NOMECLI")});
    const db::Query &q = *rel->ComissaoQuery;
    const QString moeda = QStringLiteral("R$ #,##0.00");
    rel->setCaption(QStringLiteral("qrl_total_venda"),
                    formatfloat(moeda, gerarelcomissao::somapordocumento(q, QStringLiteral("IDVENDA"),
                                                                         QStringLiteral("TOTALVENDA"))));
    rel->setCaption(QStringLiteral("qrl_total_comissao"),
                    formatfloat(moeda, gerarelcomissao::soma(q, QStringLiteral("VLCOMI"))));
    rel->setCaption(QStringLiteral("QRLabel10"), QStringLiteral("VENDEDOR: ") + vendedor_.nome->text() +
                                                     datas.texto(QStringLiteral(" - DATA DO PEDIDO: "),
                                                                 QStringLiteral(" À ")));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    rel->preview(1);
}

void TGeraRelComissaoForm::relvendasrec()
{
    if (!validarfiltros())
        return;
    ui::Condicoes c;
    condicaofuncionario(c, QStringLiteral("v.IDVENDEDOR"), vendedor_);
    // The period applies to the payment here, so an order from an earlier month comes in when one
    // of its receivables was paid within the dates.
    condicaoperiodo(c, QStringLiteral("r.DATAPAG"), datas);
    condicaoempresa(c, QStringLiteral("v.EMPRESA"));
    auto rel = std::make_unique<TRelComissaoForm>(this);
    // The inner join gives one row per receivable, and the commission is taken on that row's
    // VALORPAG, not on the order total. An order of 1000 with two receivables of 500 paid in the
    // period, at 5%, gives two rows of 25: the commission total is 50 and the sales total stays
    // 1000.
    abrir(*rel->ComissaoRecQuery,
          QStringLiteral("select v.EMPRESA, v.IDVENDA, v.NVENDA, v.DATAVENDA, v.HORAVENDA, v.IDCLIENTE, v.NOMECLI, "
                         "v.TOTALVENDA, v.STATUS, v.IDVENDEDOR, v.VENDEDOR, f.COMVENDA, r.VALORPAG, r.SITUACAO, "
                         "r.DATAVENCTO, r.DATAPAG, %1 as VLCOMI "
                         "from VENDAS v "
                         "left join FUNCIONARIOS f on f.IDFUNCIONARIO = v.IDVENDEDOR and f.EMPRESA = v.EMPRESA "
                         "join CONTASREC r on r.IDVENDA = v.IDVENDA and r.EMPRESA = v.EMPRESA "
                         "where v.STATUS = 'Faturado'")
              .arg(gerarelcomissao::comissao(QStringLiteral("r.VALORPAG"), QStringLiteral("f.COMVENDA"))),
          c,
          {QStringLiteral("v.EMPRESA, v.NVENDA"), QStringLiteral("v.NVENDA"), QStringLiteral("r.DATAPAG"),
           QStringLiteral("v.NOMECLI")});
    const db::Query &q = *rel->ComissaoRecQuery;
    const QString moeda = QStringLiteral("R$ #,##0.00");
    // an order paid in several instalments counts once in the sales total
    rel->setCaption(QStringLiteral("qrl_total_venda2"),
                    formatfloat(moeda, gerarelcomissao::somapordocumento(q, QStringLiteral("IDVENDA"),
                                                                         QStringLiteral("TOTALVENDA"))));
    rel->setCaption(QStringLiteral("qrl_total_comissao2"),
                    formatfloat(moeda, gerarelcomissao::soma(q, QStringLiteral("VLCOMI"))));
    rel->setCaption(QStringLiteral("QRLabel18"), QStringLiteral("VENDEDOR: ") + vendedor_.nome->text() +
                                                     datas.texto(QStringLiteral(" - DATA DE PAGAMENTO: "),
                                                                 QStringLiteral(" À ")));
    rel->setCaption(QStringLiteral("qrl_empresa2"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep2"), sEdit7->text());
    rel->preview(2);
}
