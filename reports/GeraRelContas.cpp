/*
 * Holds the financial report screens: listings of payables or receivables, totals by chart of
 * accounts, a balance sheet of one month or one quarter, and the movements of one account. The
 * first two each serve both sides through m_pagar, which switches tables, labels and the report
 * class. Each gerar reads the filters, opens a query that belongs to a freshly made report form,
 * sets the captions and calls preview last. Group rows in the chart reports already contain the
 * nodes below them, so grand totals come from separate sums and not from adding up the printed
 * rows. Dates pass through dataouhoje, except in the balance sheet, which derives them from year
 * and month.
 */
#include "GeraRelContas.h"

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "OpcoesConfig.h"
#include "RelContas.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <functional>

namespace gerarelcontas {

const QString MOEDA = QStringLiteral("R$ ##,###,##0.00");
const QString ATENCAO_TITULO = QStringLiteral("Atenção");
const QString EMPRESA_OBRIGATORIA = QStringLiteral("Campo \"Empresa\" de preenchimento obrigatório!");

// An invalid QDate would give an empty string; the callers pass dates from dataouhoje, which are
// valid.
QString ddmmyyyy(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

// "Período Inicial:" [ ]  "Período Final:" [ ] on one row.
QWidget *linhadatas(QWidget *pai, QLineEdit *&de, QLineEdit *&ate)
{
    // The two edits are handed back through the reference parameters, so the caller's members are
    // unset until this has run. They are children of the row widget and are deleted with it.
    auto *linha = new QWidget(pai);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    de = gerarel::editdata(linha, "sDateEdit1");
    ate = gerarel::editdata(linha, "sDateEdit2");
    h->addWidget(new QLabel(QStringLiteral("Período Inicial:"), linha));
    h->addWidget(de);
    h->addSpacing(12);
    h->addWidget(new QLabel(QStringLiteral("Período Final:"), linha));
    h->addWidget(ate);
    h->addStretch();
    return linha;
}

// A node and, below it, its children (by DESCRICAO), indented by depth.
struct No {
    qint64 id;
    QString descricao;
    // Positions in the node list, not ids, so the list must not be reordered once these are
    // filled.
    QList<int> filhos;
};

// Walks depth first, so each node is followed at once by its whole subtree. A node at depth 2 gets
// 8 leading spaces; the indentation is part of the item text, and the id travels as item data,
// which gerar reads back. Each node has at most one mother, and nodes whose mothers form a loop
// hang from no root, so the recursion always ends and such nodes are not listed.
void listararvore(QComboBox *cb, const QList<No> &nos, const QList<int> &nivel, int profundidade)
{
    for (int i : nivel) {
        cb->addItem(QString(profundidade * 4, QLatin1Char(' ')) + nos[i].descricao, nos[i].id);
        listararvore(cb, nos, nos[i].filhos, profundidade + 1);
    }
}

// The subtree of a chart node in a view aliased v: its own code and the codes below it
// ("1.1" takes "1.1" and "1.1.x", never "1.10").
const QString SUBARVORE = QStringLiteral(
    "(v.CODHIERARQUIA = p.CODHIERARQUIA or v.CODHIERARQUIA starting with p.CODHIERARQUIA || '.')");

// Gives 0 for an empty or non-numeric text.
qint64 codigo(const QLineEdit *e)
{
    return e->text().trimmed().toLongLong();
}

// A sum over no rows is null in SQL and comes out as 0 here, so callers can add and subtract
// without testing.
double somar(const QString &sql, const QVariantMap &p)
{
    return db::Query::scalar(DM->Transaction, sql, p).toDouble();
}

bool permitido(const char *flag)
{
    return permitidoatual(QString::fromLatin1(flag));
}

} // namespace gerarelcontas

// An edit without a valid date stands for today, so the reports that use this never refuse a
// period. With neither date valid, the period is today alone.
QDate dataouhoje(const QLineEdit *edit)
{
    const QDate d = gerarel::data(edit);
    return d.isValid() ? d : agora().date();
}

// ------------------------------------------------------------------ listings

TGeraRelContasBase::TGeraRelContasBase(QWidget *parent, bool pagar)
    : TGeraRelForm(parent,
                   {pagar ? QStringLiteral("TGeraRelContasPagarForm") : QStringLiteral("TGeraRelContasReceberForm"),
                    pagar ? QStringLiteral("Relatório de Contas a Pagar / Pagas")
                          : QStringLiteral("Relatório de Contas a Receber / Recebidas"),
                    pagar ? QStringLiteral("RELATÓRIO DE CONTAS A PAGAR / PAGAS")
                          : QStringLiteral("RELATÓRIO DE CONTAS A RECEBER / RECEBIDAS"),
                    {QStringLiteral("Empresa"), QStringLiteral("Descrição"), QStringLiteral("Plano de Conta"),
                     QStringLiteral("Data de Emissão"), QStringLiteral("Data de Vencimento"),
                     pagar ? QStringLiteral("Data de Pagamento") : QStringLiteral("Data de Recebimento"),
                     pagar ? QStringLiteral("Forne. / Func. ") : QStringLiteral("Cliente"),
                     QStringLiteral("Tipo do Documento"), QStringLiteral("Espécie")},
                    4}),
      m_pagar(pagar)
{
    sEdit4 = new QLineEdit(gb_filtros);
    sEdit4->setObjectName(QStringLiteral("sEdit4"));
    filtro(pagar ? QStringLiteral("Fornecedor / Funcionário") : QStringLiteral("Cliente"), sEdit4);

    sEdit3 = new QLineEdit(gb_filtros);
    sEdit3->setObjectName(QStringLiteral("sEdit3"));
    // Lets only digits in, and an empty field remains acceptable.
    sEdit3->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), sEdit3));
    sEdit3->setMaximumWidth(140);
    filtro(QStringLiteral("Nº do Documento"), sEdit3);

    sCheckBox1 = new QCheckBox(QStringLiteral("Plano de Conta"), gb_filtros);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    JvDBLookupTreeViewCombo1 = new QComboBox(gb_filtros);
    JvDBLookupTreeViewCombo1->setObjectName(QStringLiteral("JvDBLookupTreeViewCombo1"));
    JvDBLookupTreeViewCombo1->setEnabled(false);
    JvDBLookupTreeViewCombo1->setMinimumWidth(260);
    filtro(QString(), sCheckBox1, JvDBLookupTreeViewCombo1);
    // toggled also fires when the box is changed from code, so the combo box cannot get out of
    // step with it.
    connect(sCheckBox1, &QCheckBox::toggled, JvDBLookupTreeViewCombo1, &QWidget::setEnabled);

    sComboBox2 = new QComboBox(gb_filtros);
    sComboBox2->setObjectName(QStringLiteral("sComboBox2"));
    // Free text is allowed: gerar filters by the edit text, whether or not it is in the list.
    sComboBox2->setEditable(true);
    filtro(QStringLiteral("Centro de Custo:"), sComboBox2);

    QGroupBox *g = nullptr;
    sRadioGroup1 = radios(QStringLiteral("por Status"), "sRadioGroup1",
                          {QStringLiteral("Todos"), pagar ? QStringLiteral("a Pagar") : QStringLiteral("a Receber"),
                           pagar ? QStringLiteral("Paga") : QStringLiteral("Recebida"), QStringLiteral("Cancelada")},
                          1, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
    // gerar uses the checked id as an index into its column table, so the order Nenhum, Emissão,
    // Vencimento, payment has to match DATACAD, DATAVENCTO, DATAPAG from index 1 on.
    sRadioGroup2 = radios(QStringLiteral("por Data"), "sRadioGroup2",
                          {QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                           pagar ? QStringLiteral("Pagamento") : QStringLiteral("Recebimento")},
                          0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
    filtro(QString(), gerarelcontas::linhadatas(gb_filtros, sDateEdit1, sDateEdit2));
    // Must come after linhadatas, which creates the two date edits.
    auto datas = [this] {
        const bool on = sRadioGroup2->checkedId() > 0;
        sDateEdit1->setEnabled(on);
        sDateEdit2->setEnabled(on);
    };
    connect(sRadioGroup2, &QButtonGroup::idClicked, this, datas);
    // idClicked reports only clicks by the user, so the initial state has to be set by hand.
    datas();

    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->addItems({QStringLiteral("Modelo Retrato"), QStringLiteral("Modelo Paisagem")});
    barra()->insertWidget(0, sComboBox1);

    // Needs the tree combo box built above and m_pagar, which the initialiser list has set.
    carregarplano();
    // cost centres of the current company
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'CC' and EMPRESA = :pempresa "
                                "order by DESCRICAO"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.open();
        for (int i = 0; i < q.recordCount(); ++i)
            sComboBox2->addItem(q.valueAt(i, 0).toString());
    } catch (const std::exception &) {
        // the list stays empty; typing a cost centre still works
    }
    // A combo box selects its first item by itself when items are added; without these two lines
    // each report would start out filtered by the first cost centre.
    sComboBox2->setCurrentIndex(-1);
    sComboBox2->setEditText(QString());
}

// Reads the chart for one side, "Despesas" or "Receitas", and shows it as an indented tree. It
// takes two passes because the rows come by DESCRICAO and a child may precede its mother: the
// first records the nodes and their positions, the second links them. Children are appended in row
// order, so siblings stay sorted by description.
void TGeraRelContasBase::carregarplano()
{
    JvDBLookupTreeViewCombo1->clear();
    QList<gerarelcontas::No> nos;
    QHash<qint64, int> porid;
    // Parallel to nos: maes[i] is the mother's id of nos[i], with null read as 0.
    QList<qint64> maes;
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select IDPLANOCONTA, IDCONTAMAE, DESCRICAO from PLANODECONTA where TIPO = :ptipo "
                                "order by DESCRICAO"));
        q.setParam(QStringLiteral("ptipo"), m_pagar ? QStringLiteral("Despesas") : QStringLiteral("Receitas"));
        q.open();
        for (int i = 0; i < q.recordCount(); ++i) {
            porid.insert(q.valueAt(i, 0).toLongLong(), nos.size());
            nos.append({q.valueAt(i, 0).toLongLong(), q.valueAt(i, 2).toString(), {}});
            maes.append(q.valueAt(i, 1).toLongLong());
        }
    } catch (const std::exception &) {
        // The combo box was cleared above, so after a failed read it stays empty and the form
        // still opens.
        return;
    }
    QList<int> raizes;
    for (int i = 0; i < nos.size(); ++i) {
        const auto mae = porid.constFind(maes[i]);
        // A node becomes a root when it has no mother, when its mother is not among the rows of
        // this type, or when it names itself as mother. Linking a node to itself would take it out
        // of the tree, since no root would lead to it.
        if (maes[i] != 0 && mae != porid.constEnd() && mae.value() != i)
            nos[mae.value()].filhos.append(i);
        else
            raizes.append(i);
    }
    gerarelcontas::listararvore(JvDBLookupTreeViewCombo1, nos, raizes, 0);
}

// Turns the filters into conditions, opens the listing and totals it. The subtitle is built along
// with the date and cost centre conditions, from the same values, so the printed text matches what
// was filtered.
void TGeraRelContasBase::gerar()
{
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("EMPRESA"));
    if (sRadioGroup1->checkedId() > 0)
        c.adicionar(QStringLiteral("SITUACAO = %1"), sRadioGroup1->checkedButton()->text());
    if (sCheckBox1->isChecked()) {
        // only the node itself, not its children
        const QVariant id = JvDBLookupTreeViewCombo1->currentData();
        // With nothing selected in the tree the condition compares with 0 rather than being
        // dropped, so a ticked box never widens the report to all accounts.
        c.adicionar(QStringLiteral("IDPLANOCONTA = %1"), id.isValid() ? id.toLongLong() : 0);
    }
    const QString pessoa = m_pagar ? QStringLiteral("FORNECEDOR") : QStringLiteral("CLIENTE");
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {pessoa}, {}}.aplicar(c, sEdit4->text());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::TerminaCom, {QStringLiteral("NDOC")}, {}}.aplicar(c, sEdit3->text());

    QString sub;
    // Indexed by the id in sRadioGroup2; entry 0 is a placeholder that the test pordata > 0 keeps
    // from being read.
    static const char *const colunas[] = {nullptr, "DATACAD", "DATAVENCTO", "DATAPAG"};
    const int pordata = sRadioGroup2->checkedId();
    if (pordata > 0) {
        // Resolved once and used for both the condition and the subtitle, so an edit without a
        // valid date prints the same day it filters by.
        const QDate d1 = dataouhoje(sDateEdit1);
        const QDate d2 = dataouhoje(sDateEdit2);
        c.adicionar(QStringLiteral("%1 between %2 and %3")
                        .arg(QString::fromLatin1(colunas[pordata]), c.parametro(d1), c.parametro(d2)));
        const QString prefixo = pordata == 1   ? QStringLiteral("Filtro por data de cadastro: ")
                                : pordata == 2 ? QStringLiteral("Filtro por data de vencimento: ")
                                : m_pagar      ? QStringLiteral("Filtro por data de pagamento: ")
                                               : QStringLiteral("Filtro por data de recebimento: ");
        sub = prefixo + gerarelcontas::ddmmyyyy(d1) + QStringLiteral(" ao dia ") + gerarelcontas::ddmmyyyy(d2);
    }
    const QString centro = sComboBox2->currentText();
    if (!centro.isEmpty()) {
        // No wildcards are added, so plain text has to match the whole cost centre, while a typed
        // % or _ acts as a wildcard.
        c.adicionar(QStringLiteral("CENTROCUSTO like %1"), centro);
        sub += QStringLiteral(" - Centro de Custo: ") + centro;
    }

    // Both report classes are used through their common base, so everything below works the same
    // for payables and receivables.
    std::unique_ptr<TRelContasRecPagForm> rel;
    if (m_pagar)
        rel = std::make_unique<TRelContasPagarForm>(this);
    else
        rel = std::make_unique<TRelContasReceberForm>(this);
    // Nine sort keys, in the order of the nine labels given to the base constructor; a key added
    // or moved in one list must be moved in the other. TIPODOC and ESPECIE are sorted by without
    // being selected.
    abrir(*rel->ContasQuery,
          // the columns the layouts print: the engine sorts no long texts
          m_pagar ? QStringLiteral("select EMPRESA, IDCONTAPAG, NOMECONTA, FORNECEDOR, GRUPO, SITUACAO, DATACAD, "
                                   "DATAVENCTO, DATAPAG, VALOR, VALORPAG from CONTASPAG where IDCONTAPAG is not null")
                  : QStringLiteral("select EMPRESA, IDCONTAREC, NOMECONTA, CLIENTE, GRUPO, SITUACAO, DATACAD, "
                                   "DATAVENCTO, DATAPAG, VALOR, VALORPAG from CONTASREC where IDCONTAREC <> 0"),
          c,
          {QStringLiteral("EMPRESA, NOMECONTA"), QStringLiteral("NOMECONTA"), QStringLiteral("GRUPO"),
           QStringLiteral("DATACAD"), QStringLiteral("DATAVENCTO"), QStringLiteral("DATAPAG"), pessoa,
           QStringLiteral("TIPODOC"), QStringLiteral("ESPECIE")});

    db::Query *q = rel->ContasQuery;
    double valor = 0, pago = 0;
    const int cv = q->fieldIndex(QStringLiteral("VALOR"));
    const int cp = q->fieldIndex(QStringLiteral("VALORPAG"));
    // The face value and the paid value are totalled separately over all the rows found; a title
    // not yet paid, with a null VALORPAG, adds to the first total only.
    for (int i = 0; i < q->recordCount(); ++i) {
        const QVariant v = q->valueAt(i, cv);
        const QVariant p = q->valueAt(i, cp);
        if (v.isValid() && !v.isNull())
            valor += v.toDouble();
        if (p.isValid() && !p.isNull())
            pago += p.toDouble();
    }
    // Puts the query on its first row before the report prints from it.
    q->first();

    // Subtitle and totals go to both layouts, portrait and landscape, so only the title below
    // depends on the one chosen.
    for (const char *n : {"1", "2"}) {
        const QString sufixo = QString::fromLatin1(n);
        rel->setCaption(QStringLiteral("QRTitRep") + sufixo + QStringLiteral("Sub"), sub);
        rel->setCaption(QStringLiteral("QRTot1Rep") + sufixo, formatfloat(gerarelcontas::MOEDA, valor));
        rel->setCaption(QStringLiteral("QRTot2Rep") + sufixo, formatfloat(gerarelcontas::MOEDA, pago));
    }
    // Item 0, "Modelo Retrato", is layout 1, and "Modelo Paisagem" is layout 2.
    const int layout = sComboBox1->currentIndex() == 0 ? 1 : 2;
    rel->setCaption(QStringLiteral("QRTitRep%1").arg(layout), sEdit7->text());
    rel->preview(layout);
}

// ------------------------------------------------------------------ by chart of accounts

TGeraRelContas2Base::TGeraRelContas2Base(QWidget *parent, bool pagar)
    : TGeraRelForm(parent,
                   {pagar ? QStringLiteral("TGeraRelContasPagar2Form") : QStringLiteral("TGeraRelContasReceber2Form"),
                    pagar ? QStringLiteral("Relatório de Contas Pagas (Plano de Conta)")
                          : QStringLiteral("Relatório de Contas Recebidas (Plano de Conta)"),
                    pagar ? QStringLiteral("RELATÓRIO DE CONTAS PAGAS") : QStringLiteral("RELATÓRIO DE CONTAS RECEBIDAS"),
                    {},
                    0}),
      m_pagar(pagar)
{
    auto *rotulo = new QLabel(pagar ? QStringLiteral("<u>por Data de Pagamento</u>")
                                    : QStringLiteral("<u>por Data de Recebimento</u>"),
                              gb_filtros);
    filtro(QString(), rotulo);
    filtro(QString(), gerarelcontas::linhadatas(gb_filtros, sDateEdit1, sDateEdit2));
    ckZebra = new QCheckBox(QStringLiteral("Zebrado"), this);
    ckZebra->setObjectName(QStringLiteral("ckZebra"));
    ckZebra->setChecked(true);
    barra()->insertWidget(0, ckZebra);
}

// Prints each node of the chart with the amount paid or received in its whole subtree. Unlike the
// listing, it requires a company, because the sums compare EMPRESA with a single code.
void TGeraRelContas2Base::gerar()
{
    if (sEdit1->text().trimmed().isEmpty()) {
        ui::warning(gerarelcontas::ATENCAO_TITULO, gerarelcontas::EMPRESA_OBRIGATORIA, this);
        return;
    }
    const QDate d1 = dataouhoje(sDateEdit1);
    const QDate d2 = dataouhoje(sDateEdit2);
    const qint64 empresa = gerarelcontas::codigo(sEdit1);
    const QString tipo = m_pagar ? QStringLiteral("Despesas") : QStringLiteral("Receitas");

    std::unique_ptr<TRelContasRecPagForm> rel;
    if (m_pagar)
        rel = std::make_unique<TRelContasPagarForm>(this);
    else
        rel = std::make_unique<TRelContasReceberForm>(this);
    rel->setCaption(QStringLiteral("QRTitRep3Sub"), QString());

    db::Query *q = rel->PlanoContaQuery;
    q->close();
    // Each row sums its own node and the nodes below it: if 1.1 has 100 of its own and 1.1.1 has
    // 50, the rows show 150 and 50. Adding the rows would count the 50 twice, which is why the
    // total is queried apart. A node without payments in the period keeps its row with a null
    // VALORTOTAL. QTCHAR, the length of the code, goes along with each row.
    q->setSQL(QStringLiteral("select distinct p.CODHIERARQUIA, p.DESCRICAO2, char_length(p.CODHIERARQUIA) as QTCHAR, "
                             "(select sum(v.VALORTOTAL) from %1 v where %2 and v.DATAPAG between :pd1 and :pd2 "
                             "and v.EMPRESA = :pempresa) as VALORTOTAL "
                             "from PLANODECONTA p where p.TIPO = :ptipo order by 1, 2")
                  .arg(m_pagar ? QStringLiteral("CONTASPAGPLANOCONTA") : QStringLiteral("CONTASRECPLANOCONTA"),
                       gerarelcontas::SUBARVORE));
    q->clearParams();
    q->setParam(QStringLiteral("pd1"), d1);
    q->setParam(QStringLiteral("pd2"), d2);
    q->setParam(QStringLiteral("pempresa"), empresa);
    q->setParam(QStringLiteral("ptipo"), tipo);
    q->open();

    // each title once, whatever the depth of its node
    const double total = gerarelcontas::somar(
        QStringLiteral("select sum(VALORPAG) from %1 where EMPRESA = :pempresa and DATAPAG between :pd1 and :pd2 "
                       "and IDPLANOCONTA in (select IDPLANOCONTA from PLANODECONTA where TIPO = :ptipo)")
            .arg(m_pagar ? QStringLiteral("CONTASPAG") : QStringLiteral("CONTASREC")),
        {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("pd1"), d1}, {QStringLiteral("pd2"), d2},
         {QStringLiteral("ptipo"), tipo}});
    // A title whose IDPLANOCONTA is null or belongs to a node of the other type is not in this
    // total.
    rel->setCaption(QStringLiteral("QRTot3Rep3"), formatfloat(gerarelcontas::MOEDA, total));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    // The report form reads its own zebra field, so the choice has to be copied over before the
    // preview.
    rel->zebra = ckZebra->isChecked();
    rel->setCaption(QStringLiteral("QRTitRep3Sub"), QStringLiteral(" (") + gerarelcontas::ddmmyyyy(d1) +
                                                        QStringLiteral(" à ") + gerarelcontas::ddmmyyyy(d2) +
                                                        QStringLiteral(")"));
    rel->setCaption(QStringLiteral("QRTitRep3"), sEdit7->text());
    rel->preview(3);
}

// ------------------------------------------------------------------ balance sheet

TGeraRelBalanceteForm::TGeraRelBalanceteForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelBalanceteForm"), QStringLiteral("Balancete Financeiro"),
                            QStringLiteral("BALANCETE FINANCEIRO"), {}, 0})
{
    sSpinEdit1 = new QSpinBox(gb_filtros);
    sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
    sSpinEdit1->setRange(1, 5);
    sSpinEdit1->setValue(3);
    sSpinEdit1->setMaximumWidth(60);
    filtro(QStringLiteral("Nível"), sSpinEdit1);

    sComboBox1 = new QComboBox(gb_filtros);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->addItems({QStringLiteral("por Mês"), QStringLiteral("por Período")});
    // Set before the signal is connected, so this does not call modo; the explicit call at the end
    // of the constructor does.
    sComboBox1->setCurrentIndex(1);
    filtro(QStringLiteral("Tipo Relatório:"), sComboBox1);

    tx_ano = new QLineEdit(gb_filtros);
    tx_ano->setObjectName(QStringLiteral("tx_ano"));
    tx_ano->setMaxLength(4);
    tx_ano->setMaximumWidth(60);
    // Accepts up to four digits while typing; gerar insists on exactly four.
    tx_ano->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), tx_ano));
    filtro(QStringLiteral("Ano:"), tx_ano);

    QGroupBox *g = nullptr;
    sRadioGroup1 = radios(QStringLiteral("por Período"), "sRadioGroup1",
                          {QStringLiteral("1º Trimestre"), QStringLiteral("2º Trimestre"), QStringLiteral("3º Trimestre"),
                           QStringLiteral("4º Trimestre")},
                          0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);

    sComboBox2 = new QComboBox(gb_filtros);
    sComboBox2->setObjectName(QStringLiteral("sComboBox2"));
    // gerar takes the index plus one as the month number, so all twelve must stay in calendar
    // order.
    sComboBox2->addItems({QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                          QStringLiteral("Abril"), QStringLiteral("Maio"), QStringLiteral("Junho"),
                          QStringLiteral("Julho"), QStringLiteral("Agosto"), QStringLiteral("Setembro"),
                          QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")});
    filtro(QStringLiteral("por Mês:"), sComboBox2);

    ckZebra = new QCheckBox(QStringLiteral("Zebrado"), this);
    ckZebra->setObjectName(QStringLiteral("ckZebra"));
    ckZebra->setChecked(true);
    barra()->insertWidget(0, ckZebra);

    connect(sComboBox1, &QComboBox::currentIndexChanged, this, [this] { modo(); });
    modo();
}

// Leaves enabled only the input that gerar will read: the month list for "por Mês", the quarter
// buttons otherwise.
void TGeraRelBalanceteForm::modo()
{
    const bool pormes = sComboBox1->currentIndex() == 0;
    // Disables the widget that holds the buttons, so its frame and title are greyed as well.
    // Buttons that share a parent just repeat the same call.
    for (QAbstractButton *b : sRadioGroup1->buttons())
        b->parentWidget()->setEnabled(!pormes);
    sComboBox2->setEnabled(pormes);
}

// Year and month go back to the current ones each time the form is shown, replacing an earlier
// choice.
void TGeraRelBalanceteForm::FormShow()
{
    const QDate hoje = agora().date();
    tx_ano->setText(QString::number(hoje.year()));
    sComboBox2->setCurrentIndex(hoje.month() - 1);
    TGeraRelForm::FormShow();
}

QDate TGeraRelBalanceteForm::primeirodia(int ano, int mes)
{
    return QDate(ano, mes, 1);
}

// Takes the length from the calendar, so February 2024 ends on the 29th and February 2023 on the
// 28th.
QDate TGeraRelBalanceteForm::ultimodia(int ano, int mes)
{
    const QDate d(ano, mes, 1);
    return QDate(ano, mes, d.daysInMonth());
}

// mes must be 1 to 12, as it indexes the table directly; month 3 of 2024 gives "MAR/2024". gerar
// skips its unused columns, whose month is 0, before calling this.
QString TGeraRelBalanceteForm::rotulomes(int ano, int mes)
{
    static const char *const nomes[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                        "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
    return QString::fromLatin1(nomes[mes - 1]) + QLatin1Char('/') + QString::number(ano);
}

// Builds a three-column sheet from the chart, one column per month, with a result line below. A
// quarter fills all three columns and a single month only the third; the unused ones stay in the
// query as zeros, so the layout finds the same fields in both modes.
void TGeraRelBalanceteForm::gerar()
{
    if (sEdit1->text().trimmed().isEmpty()) {
        ui::warning(gerarelcontas::ATENCAO_TITULO, gerarelcontas::EMPRESA_OBRIGATORIA, this);
        return;
    }
    const QString anotexto = tx_ano->text().trimmed();
    const int ano = anotexto.toInt();
    // toInt gives 0 for text that is not a number, so both that and "0000" are refused along with
    // years of fewer than four digits.
    if (anotexto.size() != 4 || ano < 1) {
        ui::warning(ui::ATENCAO, QStringLiteral("Informe um ano válido."), this);
        tx_ano->setFocus();
        return;
    }
    const bool pormes = sComboBox1->currentIndex() == 0;
    // months of columns 1..3; 0: column not used
    int meses[4] = {0, 0, 0, 0};
    if (pormes) {
        meses[3] = sComboBox2->currentIndex() + 1;
    } else {
        // For the third quarter the id is 2, so n is 3 and the months are 3 * 3 - 3 + 1 = 7, then
        // 8 and 9. checkedId is -1 when no button is checked, and qMax turns that into the first
        // quarter.
        const int n = qMax(0, sRadioGroup1->checkedId()) + 1;
        for (int i = 1; i <= 3; ++i)
            meses[i] = 3 * n - 3 + i;
    }
    const qint64 empresa = gerarelcontas::codigo(sEdit1);

    auto rel = std::make_unique<TRelBalanceteForm>(this);
    QVariantMap p{{QStringLiteral("pempresa"), empresa}, {QStringLiteral("pnivel"), 3 * sSpinEdit1->value()}};
    for (int i = 1; i <= 3; ++i)
        if (meses[i]) {
            // Only used columns get dates, since the SQL below mentions pa and pb just for those;
            // a single month binds pa3 and pb3 alone.
            p.insert(QStringLiteral("pa%1").arg(i), primeirodia(ano, meses[i]));
            p.insert(QStringLiteral("pb%1").arg(i), ultimodia(ano, meses[i]));
        }
    // Writes one half of the union. Both halves must give the same columns in the same order, so
    // an unused month becomes a typed zero instead of being left out. tipo and visao are pasted in
    // as text and must stay constants. In the month column the first arg call fills %1 and %2
    // together, which leaves %3 as the lowest marker for the number, in all its places.
    auto parte = [&meses](int ordem, const QString &tipo, const QString &visao) {
        QString sql = QStringLiteral("select distinct %1 as PARTE, p.CODHIERARQUIA, p.DESCRICAO2, "
                                     "char_length(p.CODHIERARQUIA) as QTCHAR")
                          .arg(ordem);
        for (int i = 1; i <= 3; ++i) {
            if (meses[i])
                sql += QStringLiteral(", (select sum(v.VALORTOTAL) from %1 v where %2 and v.DATAPAG between :pa%3 "
                                      "and :pb%3 and v.EMPRESA = :pempresa) as VALORTOTAL%3")
                           .arg(visao, gerarelcontas::SUBARVORE)
                           .arg(i);
            else
                sql += QStringLiteral(", cast(0 as double precision) as VALORTOTAL%1").arg(i);
        }
        return sql + QStringLiteral(" from PLANODECONTA p where p.TIPO = '%1' and "
                                    "char_length(p.CODHIERARQUIA) <= :pnivel")
                         .arg(tipo);
    };
    db::Query *q = rel->PlanoContaQuery;
    q->close();
    // expenses first, then revenues, each in code order
    q->setSQL(parte(1, QStringLiteral("Despesas"), QStringLiteral("CONTASPAGPLANOCONTA")) +
              QStringLiteral(" union all ") +
              parte(2, QStringLiteral("Receitas"), QStringLiteral("CONTASRECPLANOCONTA")) +
              QStringLiteral(" order by 1, 2, 3"));
    q->clearParams();
    // p was filled for the used months only, so its entries are just the parameters that the
    // statement contains.
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();

    // The result of a month is revenues minus expenses, for instance 5000 - 3200 = 1800. It is
    // summed straight from the two views, because the printed rows overlap between levels and stop
    // at the chosen one. An unused column gets a total of 0 and no month label.
    for (int i = 1; i <= 3; ++i) {
        double resultado = 0;
        if (meses[i]) {
            const QVariantMap pm{{QStringLiteral("pempresa"), empresa},
                                 {QStringLiteral("pa"), primeirodia(ano, meses[i])},
                                 {QStringLiteral("pb"), ultimodia(ano, meses[i])}};
            const QString soma = QStringLiteral("select sum(VALORTOTAL) from %1 where EMPRESA = :pempresa and "
                                                "DATAPAG between :pa and :pb");
            resultado = gerarelcontas::somar(soma.arg(QStringLiteral("CONTASRECPLANOCONTA")), pm) -
                        gerarelcontas::somar(soma.arg(QStringLiteral("CONTASPAGPLANOCONTA")), pm);
            rel->setCaption(QStringLiteral("qrlbl_mes%1").arg(i), rotulomes(ano, meses[i]));
        }
        rel->setCaption(QStringLiteral("QRTotMes%1").arg(i), formatfloat(QStringLiteral("#,##0.00"), resultado));
    }
    rel->pormes = pormes;
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->zebra = ckZebra->isChecked();
    rel->setCaption(QStringLiteral("QRTitRep3"), sEdit7->text());
    rel->preview(3);
}

// ------------------------------------------------------------------ account movements

TRelContasForm::TRelContasForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TRelContasForm"), QStringLiteral("Relatório de Mov. de Contas"),
                            QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE CONTA"), {}, 0})
{
    // Parented to the form, so it is deleted with it.
    ContasQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasQuery->setObjectName(QStringLiteral("ContasQuery"));
    sDBLookupComboBox1 = new QComboBox(gb_filtros);
    sDBLookupComboBox1->setObjectName(QStringLiteral("sDBLookupComboBox1"));
    sDBLookupComboBox1->setMinimumWidth(260);
    filtro(QStringLiteral("Conta:"), sDBLookupComboBox1);
    filtro(QStringLiteral("<u>por Data</u>"), new QWidget(gb_filtros));
    filtro(QString(), gerarelcontas::linhadatas(gb_filtros, sDateEdit1, sDateEdit2));
    // after the company lookup of the frame
    connect(sEdit1, &QLineEdit::editingFinished, this, [this] { carregarcontas(); });
}

void TRelContasForm::FormShow()
{
    // Without the permission the combo box is locked, and the user can report only on the account
    // that carregarcontas preselects.
    if (!gerarelcontas::permitido("FIN_MOV_PERMCAIXAS"))
        sDBLookupComboBox1->setEnabled(false);
    carregarcontas();
    TGeraRelForm::FormShow();
}

// Lists the accounts of the company in sEdit1 and preselects the default one. It runs when the
// form is shown and again whenever editing of the company code ends.
void TRelContasForm::carregarcontas()
{
    // With no company name present nothing is reloaded, and the accounts already listed stay.
    if (sEdit2->text().isEmpty())
        return;
    try {
        ContasQuery->close();
        ContasQuery->setSQL(QStringLiteral("select * from CONTAS where EMPRESA = :pempresa order by NOME"));
        ContasQuery->clearParams();
        ContasQuery->setParam(QStringLiteral("pempresa"), gerarelcontas::codigo(sEdit1));
        ContasQuery->open();
    } catch (const std::exception &e) {
        // Returns before the combo box is cleared, so a failed read keeps the previous accounts.
        ui::error(ui::ERRO, QString::fromUtf8(e.what()), this);
        return;
    }
    sDBLookupComboBox1->clear();
    for (int i = 0; i < ContasQuery->recordCount(); ++i)
        sDBLookupComboBox1->addItem(ContasQuery->valueAt(i, QStringLiteral("NOME")).toString(),
                                    ContasQuery->valueAt(i, QStringLiteral("IDCONTA")));
    const QVariant padrao = opcoesconfig::valor(QStringLiteral("CONTAPADRAOFAT"));
    // Stays -1 when no default is configured or when it is not an account of this company. It is
    // applied in either case, because the combo box would otherwise keep the first account it
    // selected by itself while being filled.
    int indice = -1;
    if (padrao.isValid() && !padrao.isNull())
        for (int i = 0; i < sDBLookupComboBox1->count(); ++i)
            if (sDBLookupComboBox1->itemData(i).toLongLong() == padrao.toLongLong())
                indice = i;
    sDBLookupComboBox1->setCurrentIndex(indice);
}

void TRelContasForm::gerar()
{
    // Without a selected account it ends quietly, with neither message nor report.
    if (sDBLookupComboBox1->currentIndex() < 0)
        return;
    const qint64 conta = sDBLookupComboBox1->currentData().toLongLong();
    const QDate d1 = dataouhoje(sDateEdit1);
    const QDate d2 = dataouhoje(sDateEdit2);

    auto rel = std::make_unique<TRelContas2Form>(this);
    db::Query *q = rel->MovContasQuery;
    q->close();
    // IDICONTA settles the order of movements on the same day, so repeated prints list them alike.
    q->setSQL(QStringLiteral("select * from ICONTAS where IDCONTA = :pconta and DATA between :pd1 and :pd2 "
                             "order by DATA, IDICONTA"));
    q->clearParams();
    q->setParam(QStringLiteral("pconta"), conta);
    q->setParam(QStringLiteral("pd1"), d1);
    q->setParam(QStringLiteral("pd2"), d2);
    q->open();

    rel->setCaption(QStringLiteral("QRTitRep3"), sEdit7->text());
    rel->setCaption(QStringLiteral("QRLabel1"), QStringLiteral("CONTA: ") + sDBLookupComboBox1->currentText() +
                                                    QStringLiteral(" - DATA: ") + gerarelcontas::ddmmyyyy(d1) +
                                                    QStringLiteral(" À ") + gerarelcontas::ddmmyyyy(d2));
    // Three totals share this sum: the period, all movements, and those up to the final date. With
    // movements of 100 on 01/01, -30 on 15/01 and 50 on 10/02, a period from 10/01 to 31/01 gives
    // -30, 120 and 70.
    const QString soma = QStringLiteral("select sum(VALOR) from ICONTAS where IDCONTA = :pconta");
    const QVariantMap pc{{QStringLiteral("pconta"), conta}};
    const double periodo = gerarelcontas::somar(soma + QStringLiteral(" and DATA between :pd1 and :pd2"),
                                                {{QStringLiteral("pconta"), conta}, {QStringLiteral("pd1"), d1},
                                                 {QStringLiteral("pd2"), d2}});
    const double atual = gerarelcontas::somar(soma, pc);
    // Has no lower bound, so it includes what came before the period; this is the balance that the
    // "SALDO ATÉ" caption labels with the same final date.
    const double ate = gerarelcontas::somar(soma + QStringLiteral(" and DATA <= :pd2"),
                                            {{QStringLiteral("pconta"), conta}, {QStringLiteral("pd2"), d2}});
    rel->setCaption(QStringLiteral("QRTot1Rep2"), formatfloat(gerarelcontas::MOEDA, periodo));
    rel->setCaption(QStringLiteral("QRTot2Rep2"), formatfloat(gerarelcontas::MOEDA, atual));
    rel->setCaption(QStringLiteral("QRTot3Rep2"), formatfloat(gerarelcontas::MOEDA, ate));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRLabel3"), QStringLiteral("SALDO ATÉ ") + gerarelcontas::ddmmyyyy(d2) +
                                                    QStringLiteral(":"));
    rel->preview(1);
}
