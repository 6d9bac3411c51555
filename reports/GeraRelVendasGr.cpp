/*
 * Draws invoiced sales of one company as a pie, bar or line chart, by day over a period or by
 * month within a year. gerar queries the sums and stores them in m_pontos as label and value
 * pairs; desenhar rebuilds the whole chart from that list, so changing the chart type needs no new
 * query. On bar and line charts the amounts are separate text items kept in m_valores, which
 * posicionarvalores moves whenever the plot area changes. Both lists must stay in the same order,
 * because they are matched by index.
 */
#include "GeraRelVendasGr.h"

#include "DM.h"
#include "NovosRegistros.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Messages.h"

#include <algorithm>

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QValueAxis>
#include <QVBoxLayout>

namespace gerarelvendasgr {

// Fills both month combos in calendar order. gerar relies on the position, adding 1 to the combo
// index to get the month number.
const QStringList MESES = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                           QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                           QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                           QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};

// Pie labels and the texts above bars and points all go through here, so the amounts look alike in
// every chart type.
QString valor(double v)
{
    return formatfloat(QStringLiteral("R$ #,#00.00"), v);
}

} // namespace gerarelvendasgr

TGeraRelVendasGrForm::TGeraRelVendasGrForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelVendasGrForm"), QStringLiteral("Relatório Gráfico de Vendas"),
                            QString(), {}, 0})
{
    // The query belongs to the form rather than to a report form, so it is reused by each run; DM
    // must exist before this form is built.
    VendasQuery = new db::Query(DM->Database, DM->Transaction, this);
    VendasQuery->setObjectName(QStringLiteral("VendasQuery"));

    sRadioButton1 = new QRadioButton(QStringLiteral("Por Período"), gb_filtros);
    sRadioButton1->setObjectName(QStringLiteral("sRadioButton1"));
    sRadioButton1->setChecked(true);
    sRadioButton2 = new QRadioButton(QStringLiteral("Por Ano"), gb_filtros);
    sRadioButton2->setObjectName(QStringLiteral("sRadioButton2"));
    auto *periodo = new QWidget(gb_filtros);
    auto *hp = new QHBoxLayout(periodo);
    hp->setContentsMargins(0, 0, 0, 0);
    datas.de = gerarel::editdata(periodo, "sDateEdit1");
    datas.ate = gerarel::editdata(periodo, "sDateEdit2");
    hp->addWidget(datas.de);
    hp->addWidget(new QLabel(QStringLiteral("a"), periodo));
    hp->addWidget(datas.ate);
    hp->addStretch();
    const QDate hoje = agora().date();
    datas.definir(hoje, hoje);
    filtro(QString(), sRadioButton1, periodo);

    auto *ano = new QWidget(gb_filtros);
    auto *h = new QHBoxLayout(ano);
    h->setContentsMargins(0, 0, 0, 0);
    cb_mesinicial = new QComboBox(ano);
    cb_mesinicial->setObjectName(QStringLiteral("cb_mesinicial"));
    cb_mesinicial->addItems(gerarelvendasgr::MESES);
    cb_mesfinal = new QComboBox(ano);
    cb_mesfinal->setObjectName(QStringLiteral("cb_mesfinal"));
    cb_mesfinal->addItems(gerarelvendasgr::MESES);
    cb_mesfinal->setCurrentIndex(11);
    edt1 = new QLineEdit(ano);
    edt1->setObjectName(QStringLiteral("edt1"));
    edt1->setMaxLength(4);
    edt1->setMaximumWidth(60);
    // Allows up to four digits, including none, so a short year can still be typed; gerar is where
    // exactly four are required.
    edt1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edt1));
    m_rotulosAno = {new QLabel(QStringLiteral("Mês Inicial:"), ano), new QLabel(QStringLiteral("Mês Final:"), ano),
                    new QLabel(QStringLiteral("Ano:"), ano)};
    h->addWidget(m_rotulosAno[0]);
    h->addWidget(cb_mesinicial);
    h->addWidget(m_rotulosAno[1]);
    h->addWidget(cb_mesfinal);
    h->addWidget(m_rotulosAno[2]);
    h->addWidget(edt1);
    h->addStretch();
    filtro(QString(), sRadioButton2, ano);

    QGroupBox *g = nullptr;
    sRadioGroup1 = radios(QStringLiteral("Tipo do Gráfico"), "sRadioGroup1",
                          {QStringLiteral("Pizza"), QStringLiteral("Barras"), QStringLiteral("Linhas")}, 0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);

    dbcht1 = new QChartView(this);
    dbcht1->setObjectName(QStringLiteral("dbcht1"));
    dbcht1->setRenderHint(QPainter::Antialiasing);
    dbcht1->setMinimumSize(720, 420);
    dbcht1->chart()->setTitle(QStringLiteral("Gráfico de Vendas"));
    dbcht1->chart()->legend()->setAlignment(Qt::AlignRight);
    // The value texts are placed in chart coordinates and do not follow the plot by themselves, so
    // they are moved again when resizing or new axes change the plot area.
    connect(dbcht1->chart(), &QChart::plotAreaChanged, this, [this] { posicionarvalores(); });
    // Inserts the chart just before the last item of the form's layout, with stretch so it takes
    // the spare height. With 3 items it goes in at index 2.
    if (auto *raiz = qobject_cast<QVBoxLayout *>(layout()))
        raiz->insertWidget(raiz->count() - 1, dbcht1, 1);

    sBitBtn3 = new QPushButton(QStringLiteral("Salvar Imagem"), this);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    sBitBtn3->setAutoDefault(false);
    barra()->insertWidget(0, sBitBtn3);

    // toggled fires both when the button is checked and when it is unchecked, so this one
    // connection covers switching either way.
    connect(sRadioButton1, &QRadioButton::toggled, this, [this] { modo(); });
    connect(sRadioGroup1, &QButtonGroup::idClicked, this, [this] { desenhar(); });
    connect(sBitBtn3, &QPushButton::clicked, this, [this] { sBitBtn3Click(); });
    connect(edt1, &QLineEdit::editingFinished, this, [this] { edt1Exit(); });
    // Neither signal has fired yet, so the initial state is applied by hand: period fields
    // enabled, and a pie without slices.
    modo();
    desenhar();
}

// Enables the fields of the chosen mode and disables the others, labels included. The values are
// kept, so switching back restores what was entered.
void TGeraRelVendasGrForm::modo()
{
    const bool periodo = sRadioButton1->isChecked();
    datas.de->setEnabled(periodo);
    datas.ate->setEnabled(periodo);
    for (QWidget *w : {static_cast<QWidget *>(cb_mesinicial), static_cast<QWidget *>(cb_mesfinal),
                       static_cast<QWidget *>(edt1)})
        w->setEnabled(!periodo);
    for (QLabel *l : m_rotulosAno)
        l->setEnabled(!periodo);
}

QString TGeraRelVendasGrForm::tituloGrafico() const
{
    return dbcht1->chart()->title();
}

// Runs when the year field finishes editing and from FormShow. It changes only the title; the
// plotted data stays as it is until gerar runs.
void TGeraRelVendasGrForm::edt1Exit()
{
    dbcht1->chart()->setTitle(QStringLiteral("Relatório Gráfico de Vendas - Ano: ") + edt1->text());
}

// setText does not emit editingFinished, so edt1Exit is called directly to bring the title in line
// with the current year. Any year typed before is replaced each time the form is shown.
void TGeraRelVendasGrForm::FormShow()
{
    edt1->setText(QString::number(agora().date().year()));
    TGeraRelForm::FormShow();
    edt1Exit();
}

// Checks company, year and dates first, so a refused run leaves the previous chart and m_pontos
// untouched. Only the fields of the chosen mode are checked. A query without rows empties
// m_pontos, and the chart is redrawn with no data.
void TGeraRelVendasGrForm::gerar()
{
    if (sEdit1->text().trimmed().isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("É obrigatório selecionar uma empresa."), this);
        return;
    }
    const qint64 empresa = sEdit1->text().trimmed().toLongLong();
    const bool porano = sRadioButton2->isChecked();
    if (porano && edt1->text().trimmed().size() != 4) {
        ui::warning(ui::ATENCAO, QStringLiteral("Informe um ano válido."), this);
        edt1->setFocus();
        return;
    }
    if (!porano && !validar(datas))
        return;

    // One query object serves both modes, whose parameters differ, so the old result and
    // parameters are cleared before the new SQL is set.
    VendasQuery->close();
    VendasQuery->clearParams();
    if (porano) {
        VendasQuery->setSQL(QStringLiteral(
            "select mes, ano, sum(totalvenda) as totalvenda from vendas_mes where status = 'Faturado' and "
            "ano = :pano and mes between :pmes1 and :pmes2 and empresa = :pempresa group by mes, ano order by mes"));
        VendasQuery->setParam(QStringLiteral("pano"), edt1->text().trimmed().toInt());
        // Combo positions start at 0 and months at 1: January to March, positions 0 and 2, is sent
        // as 1 and 3. between includes both ends; a first month later than the last matches
        // nothing.
        VendasQuery->setParam(QStringLiteral("pmes1"), cb_mesinicial->currentIndex() + 1);
        VendasQuery->setParam(QStringLiteral("pmes2"), cb_mesfinal->currentIndex() + 1);
    } else {
        VendasQuery->setSQL(QStringLiteral(
            "select sum(totalvenda) as totalvenda, datavenda from vendas_mes where status = 'Faturado' and "
            "datavenda between :pd1 and :pd2 and empresa = :pempresa group by datavenda order by datavenda"));
        VendasQuery->setParam(QStringLiteral("pd1"), datas.inicio());
        VendasQuery->setParam(QStringLiteral("pd2"), datas.fim());
    }
    // The company parameter appears in both statements, so it is set once after the branch and
    // before opening.
    VendasQuery->setParam(QStringLiteral("pempresa"), empresa);
    VendasQuery->open();

    // the month names as the chart has always labelled them
    static const QStringList mesextenso = {
        QStringLiteral("Janeiro"), QStringLiteral("Feveiro"), QStringLiteral("Março"),    QStringLiteral("Abril"),
        QStringLiteral("Maio"),    QStringLiteral("Junho"),   QStringLiteral("Julho"),    QStringLiteral("Agosto"),
        QStringLiteral("Setembro"), QStringLiteral("Outubro"), QStringLiteral("Novembro"), QStringLiteral("Dezembro")};
    m_pontos.clear();
    // Points follow the order by of the query, not the calendar: a day or month without sales
    // returns no row and gets no point. Sales in January and March alone give points 0 and 1. A
    // month number outside 1 to 12 gets an empty label, because value() returns a default instead
    // of failing.
    for (int i = 0; i < VendasQuery->recordCount(); ++i) {
        const double v = VendasQuery->valueAt(i, QStringLiteral("TOTALVENDA")).toDouble();
        const QString rotulo =
            porano ? mesextenso.value(VendasQuery->valueAt(i, QStringLiteral("MES")).toInt() - 1)
                   : VendasQuery->valueAt(i, QStringLiteral("DATAVENDA")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
        m_pontos.append({rotulo, v});
    }
    desenhar();
}

// Returns the amounts as displayed, in the order of m_pontos. On a pie they are cut from the slice
// labels, taking all that follows the first ": ", so "Maio: R$ 50,00" yields "R$ 50,00"; desenhar
// must keep that separator. Otherwise the texts are read from m_valores.
QStringList TGeraRelVendasGrForm::valores() const
{
    QStringList l;
    if (auto *pizza = qobject_cast<QPieSeries *>(dbcht1->chart()->series().value(0))) {
        for (const QPieSlice *f : pizza->slices())
            l << f->label().section(QStringLiteral(": "), 1);
        return l;
    }
    for (const QGraphicsSimpleTextItem *t : m_valores)
        l << t->text();
    return l;
}

// Centres each text over its point and leaves 4 pixels between them. The x value is the index in
// m_pontos, which is where both the bar categories and the line points sit. It can be called while
// desenhar is rebuilding the chart: with no series or no texts the loop does nothing.
void TGeraRelVendasGrForm::posicionarvalores()
{
    QChart *chart = dbcht1->chart();
    QAbstractSeries *serie = chart->series().value(0);
    for (size_t i = 0; i < m_valores.size() && serie && i < size_t(m_pontos.size()); ++i) {
        const QPointF p = chart->mapToPosition(QPointF(double(i), m_pontos[qsizetype(i)].second), serie);
        const QRectF r = m_valores[i]->boundingRect();
        m_valores[i]->setPos(p.x() - r.width() / 2, p.y() - r.height() - 4);
    }
}

void TGeraRelVendasGrForm::desenhar()
{
    QChart *chart = dbcht1->chart();
    // The texts are children of the chart, not of a series, so removeAllSeries would leave them on
    // screen. The list is emptied before the series and axes change, because those changes can
    // trigger posicionarvalores, which must not meet deleted items.
    for (QGraphicsSimpleTextItem *t : m_valores)
        delete t;
    m_valores.clear();
    chart->removeAllSeries();
    for (QAbstractAxis *a : chart->axes())
        chart->removeAxis(a);
    // checkedId is -1 when no button is checked; qMax turns that into 0, the pie.
    const int tipo = qMax(0, sRadioGroup1->checkedId());
    if (tipo == 0) {
        auto *s = new QPieSeries(chart);
        s->setPieSize(0.55);
        for (const auto &p : m_pontos) {
            // A pie has no axes and carries its amounts in the slice labels, so this branch
            // returns early and m_valores stays empty.
            QPieSlice *fatia = s->append(p.first + QStringLiteral(": ") + gerarelvendasgr::valor(p.second), p.second);
            fatia->setLabelVisible(true);
        }
        chart->addSeries(s);
        chart->legend()->setVisible(true);
        return;
    }
    QStringList categorias;
    for (const auto &p : m_pontos)
        categorias << p.first;
    auto *x = new QBarCategoryAxis(chart);
    x->append(categorias);
    auto *y = new QValueAxis(chart);
    y->setLabelFormat(QStringLiteral("%.0f"));
    // room above the highest point for its value
    double maximo = 0;
    for (const auto &p : m_pontos)
        maximo = std::max(maximo, p.second);
    // A highest value of 1000 gives an axis from 0 to 1150. With no points, or none above zero,
    // the range is 0 to 1, so it never collapses to zero height.
    y->setRange(0, maximo > 0 ? maximo * 1.15 : 1);
    QAbstractSeries *serie = nullptr;
    if (tipo == 1) {
        auto *conjunto = new QBarSet(QStringLiteral("Vendas"));
        for (const auto &p : m_pontos)
            *conjunto << p.second;
        auto *s = new QBarSeries(chart);
        s->append(conjunto);
        serie = s;
    } else {
        auto *s = new QLineSeries(chart);
        s->setName(QStringLiteral("Vendas"));
        // The x value is the position, not a date or month, so that each point falls on the
        // category with the same index.
        for (int i = 0; i < m_pontos.size(); ++i)
            s->append(i, m_pontos[i].second);
        s->setPointsVisible(true);
        serie = s;
    }
    // The series and both axes must belong to the chart before attachAxis can link them. The texts
    // come last, as their positions are computed through the attached axes.
    chart->addSeries(serie);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(x);
    serie->attachAxis(y);
    chart->legend()->setVisible(true);
    // the values in the chart's money format, which the series' own labels cannot give
    for (const auto &p : m_pontos)
        m_valores.push_back(new QGraphicsSimpleTextItem(gerarelvendasgr::valor(p.second), chart));
    posicionarvalores();
}

// Saves the chart widget as it looks on screen, at its current size. An empty name ends the method
// without a message. The extension is added unless already there in any case: "vendas" becomes
// "vendas.bmp" and "vendas.png" becomes "vendas.png.bmp", matching the BMP format that is always
// written.
void TGeraRelVendasGrForm::sBitBtn3Click()
{
    QString arquivo = ui::saveFileName(QStringLiteral("Salvar Imagem"), QStringLiteral("Imagem BMP (*.bmp)"),
                                       QString(), this);
    if (arquivo.isEmpty())
        return;
    if (!arquivo.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".bmp");
    if (!dbcht1->grab().save(arquivo, "BMP"))
        ui::error(ui::ERRO, QStringLiteral("Não foi possível salvar a imagem em %1.").arg(arquivo), this);
}
