/*
 * Draws the appointments of a dataset as a month grid and as a day column of ten-minute slots, and
 * turns mouse and keyboard input into record selection and signals. Both views get their items
 * from itensagenda, which reads the dataset by row, and that row number identifies an item in hit
 * tests, in setRecNo and in the move signal. Dataset signals only schedule a repaint, so what is
 * shown is read afresh when painting. The month grid remembers the item rectangles of its last
 * paint for the mouse, while the day grid works out its layout again for each use. Neither view
 * changes an appointment: moving, opening and inserting are signals for the owner to act on.
 */
#include "AgendaVisao.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/Dataset.h"

namespace {

// Indexed by month minus 1. These names hold accented letters in UTF-8, so they are converted with
// fromUtf8, not fromLatin1.
const char *const AGVISAO_MESES[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho",
                                     "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
// Starts on Sunday, in step with primeiroDia, which makes column 0 a Sunday.
const char *const AGVISAO_SEMANA[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sáb"};
constexpr int AGVISAO_TOPO = 22;   // weekday names of the month grid
constexpr int AGVISAO_ITEM = 17;   // height of an item line in a day of the month

QToolButton *agvisao_botao(QWidget *pai, const char *nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    return b;
}

// Repaints w whenever the dataset's rows, current record, fields or state change. Passing w as the
// context object ends the connections when the widget is destroyed, and update() only queues a
// paint, so a burst of signals costs few repaints. A null dataset is accepted and connects
// nothing.
void agvisao_ligar(db::Dataset *ds, QWidget *w)
{
    if (!ds)
        return;
    auto atualizar = [w] { w->update(); };
    QObject::connect(ds, &db::Query::opened, w, atualizar);
    QObject::connect(ds, &db::Query::closed, w, atualizar);
    QObject::connect(ds, &db::Query::rowsChanged, w, atualizar);
    QObject::connect(ds, &db::Query::currentChanged, w, atualizar);
    QObject::connect(ds, &db::Dataset::fieldChanged, w, atualizar);
    QObject::connect(ds, &db::Dataset::stateChanged, w, atualizar);
}

void agvisao_desenharitem(QPainter &p, const QRect &r, const ItemAgenda &item, bool atual, const QString &texto,
                          int flags)
{
    p.setPen(atual ? QPen(Qt::black, 2) : QPen(QColor(90, 90, 90)));
    p.setBrush(coragenda(item.status));
    // A one-pixel outline is drawn on the far side of the rectangle's width and height, so it is
    // shrunk by 1 to stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    const QRect t = r.adjusted(4, 1, -3, -1);
    // Single-line text is cut with an ellipsis at the box's width. Wrapped text gets a huge limit
    // instead, since measuring it against one line would cut it before it could wrap.
    p.drawText(t, flags, QFontMetrics(p.font()).elidedText(texto, Qt::ElideRight, flags & Qt::TextWordWrap ? 100000 : t.width()));
}

} // namespace

// Collects the appointments that touch the days de to ate, both included, sorted by start. Rows
// are read with valueAt, which leaves the current record alone, so it can be called while
// painting. A null or closed dataset gives an empty list.
QList<ItemAgenda> itensagenda(db::Dataset *ds, QDate de, QDate ate)
{
    QList<ItemAgenda> itens;
    if (!ds || !ds->active())
        return itens;
    for (int r = 0; r < ds->recordCount(); ++r) {
        ItemAgenda i;
        // The dataset row, not the position in the returned list; callers hand it to setRecNo, so
        // it holds only until the rows change.
        i.linha = r;
        i.inicio = ds->valueAt(r, QStringLiteral("TIMESTART")).toDateTime();
        i.fim = ds->valueAt(r, QStringLiteral("TIMEEND")).toDateTime();
        if (!i.inicio.isValid())
            continue;
        // A missing end, or one before the start, makes an item of zero length at its start; the
        // day view later gives it a visible height.
        if (!i.fim.isValid() || i.fim < i.inicio)
            i.fim = i.inicio;
        // Compares dates, not times, so an item that spans days is found on each of them: one from
        // 30/03 22:00 to 01/04 08:00 is returned for 31/03 alone.
        if (i.inicio.date() > ate || i.fim.date() < de)
            continue;
        i.resumo = ds->valueAt(r, QStringLiteral("RESUMO")).toString();
        i.categoria = ds->valueAt(r, QStringLiteral("CATEGORIA")).toString();
        i.status = ds->valueAt(r, QStringLiteral("STATUS")).toString();
        itens << i;
    }
    // Stable, so items with the same start keep the dataset's order and do not change places
    // between paints. The lane layout in dispor depends on this ordering by start.
    std::stable_sort(itens.begin(), itens.end(), [](const ItemAgenda &a, const ItemAgenda &b) { return a.inicio < b.inicio; });
    return itens;
}

QColor coragenda(const QString &status)
{
    if (status == QStringLiteral("Cancelado"))
        return QColor(255, 236, 110);
    if (status == QStringLiteral("Concluído"))
        return QColor(192, 192, 192);
    // Any other status, an empty one included, is shown in green.
    return QColor(140, 220, 140);
}

// dia must be valid: dayOfWeek runs from 1 for Monday to 7 for Sunday, and an invalid date gives
// 0, which would index before the array.
QString cabecalhodia(QDate dia)
{
    static const char *const nomes[] = {"Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira",
                                        "Sexta-feira", "Sábado", "Domingo"};
    return dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") + QString::fromUtf8(nomes[dia.dayOfWeek() - 1]);
}

// ---------------------------------------------------------------- month

TAgendaMes::TAgendaMes(db::Dataset *ds, QWidget *parent)
    : QWidget(parent), m_ds(ds)
{
    const QDate hoje = QDate::currentDate();
    m_ano = hoje.year();
    m_mes = hoje.month();
    m_selecionado = hoje;
    bt_anterior = agvisao_botao(this, "bt_mesanterior", QStringLiteral("◀"), QStringLiteral("Mês anterior"));
    bt_proximo = agvisao_botao(this, "bt_mesproximo", QStringLiteral("▶"), QStringLiteral("Próximo mês"));
    lb_mes = new QLabel(this);
    lb_mes->setObjectName(QStringLiteral("lb_mes"));
    lb_mes->setAlignment(Qt::AlignCenter);
    QFont f = lb_mes->font();
    f.setBold(true);
    lb_mes->setFont(f);
    grade = new TAgendaMesGrade(this);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_anterior);
    barra->addWidget(lb_mes, 1);
    barra->addWidget(bt_proximo);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addLayout(barra);
    l->addWidget(grade, 1);
    connect(bt_anterior, &QToolButton::clicked, this, [this] {
        // Counting from the 1st lets addMonths carry the year, January back to December, and
        // avoids a day the other month lacks. The selected day does not move with the month.
        const QDate d = QDate(m_ano, m_mes, 1).addMonths(-1);
        setMes(d.year(), d.month());
    });
    connect(bt_proximo, &QToolButton::clicked, this, [this] {
        const QDate d = QDate(m_ano, m_mes, 1).addMonths(1);
        setMes(d.year(), d.month());
    });
    agvisao_ligar(ds, grade);
    // Comes last because setMes writes to lb_mes and grade, which must exist by then.
    setMes(m_ano, m_mes);
}

// mes must be 1 to 12, as it indexes the month names directly.
void TAgendaMes::setMes(int ano, int mes)
{
    m_ano = ano;
    m_mes = mes;
    lb_mes->setText(QStringLiteral("%1 de %2").arg(QString::fromUtf8(AGVISAO_MESES[mes - 1])).arg(ano));
    grade->update();
}

// Only marks the day; a day of a neighbouring month does not turn the page.
void TAgendaMes::setDiaSelecionado(QDate dia)
{
    m_selecionado = dia;
    grade->update();
}

TAgendaMesGrade::TAgendaMesGrade(TAgendaMes *mes)
    : QWidget(mes), m_mes(mes)
{
    setObjectName(QStringLiteral("grade_mes"));
    setMouseTracking(false);
    setMinimumSize(420, 320);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

// The top left cell: the Sunday on or before the 1st. The 42 cells count on from it, and celula
// and diaEm both rely on it.
QDate TAgendaMesGrade::primeiroDia() const
{
    const QDate primeiro(m_mes->m_ano, m_mes->m_mes, 1);
    // The remainder turns Sunday's 7 into 0, so a month that starts on Sunday goes back no days,
    // while one that starts on Wednesday goes back 3.
    return primeiro.addDays(-(primeiro.dayOfWeek() % 7)); // back to Sunday
}

// The rectangle of a day, or a null one outside the 42 days shown. In a grid 420 wide and 322 high
// the cells are 60 by 50, so the day 9 after the first falls in column 2, row 1, at x 120 and y 22
// + 50 = 72.
QRect TAgendaMesGrade::celula(QDate dia) const
{
    const qint64 n = primeiroDia().daysTo(dia);
    if (n < 0 || n >= 42)
        return {};
    const int w = width() / 7;
    const int h = (height() - AGVISAO_TOPO) / 6;
    return QRect(int(n % 7) * w, AGVISAO_TOPO + int(n / 7) * h, w, h);
}

// The reverse of celula, with the same cell sizes: with cells of 60 by 50, point (130, 80) gives
// column 2 and row 58 / 50 = 1, day 9. Returns an invalid date over the weekday names or outside
// the cells.
QDate TAgendaMesGrade::diaEm(const QPoint &p) const
{
    const int w = width() / 7;
    const int h = (height() - AGVISAO_TOPO) / 6;
    // The size checks also prevent a division by zero below when the widget is very small.
    if (p.y() < AGVISAO_TOPO || w <= 0 || h <= 0)
        return {};
    const int c = p.x() / w, l = (p.y() - AGVISAO_TOPO) / h;
    // Integer division of the size can leave a few pixels at the right and bottom edges, which
    // would count as column 7 or row 6.
    if (c < 0 || c > 6 || l < 0 || l > 5)
        return {};
    return primeiroDia().addDays(l * 7 + c);
}

// Answers from the rectangles of the last paint, so it is null for an item that has not been
// painted.
QRect TAgendaMesGrade::retanguloItem(int linha) const
{
    for (const auto &i : m_itens)
        if (i.first == linha)
            return i.second;
    return {};
}

// The dataset row of the item under the point, or -1. It too relies on the last paint.
int TAgendaMesGrade::itemEm(const QPoint &p) const
{
    for (const auto &i : m_itens)
        if (i.second.contains(p))
            return i.first;
    return -1;
}

void TAgendaMesGrade::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width() / 7;
    const QDate primeiro = primeiroDia();
    p.fillRect(QRect(0, 0, width(), AGVISAO_TOPO), QColor(230, 230, 230));
    for (int c = 0; c < 7; ++c)
        p.drawText(QRect(c * w, 0, w, AGVISAO_TOPO), Qt::AlignCenter, QString::fromUtf8(AGVISAO_SEMANA[c]));
    // Read once for all 42 days and filtered per cell below, not once per cell.
    const QList<ItemAgenda> itens = itensagenda(m_mes->m_ds, primeiro, primeiro.addDays(41));
    const int atual = m_mes->m_ds && m_mes->m_ds->active() ? m_mes->m_ds->recNo() : -1;
    // Rebuilt on each paint, so that clicks are matched with what is on screen.
    m_itens.clear();
    for (int n = 0; n < 42; ++n) {
        const QDate dia = primeiro.addDays(n);
        const QRect r = celula(dia);
        if (dia.month() != m_mes->m_mes)
            p.fillRect(r, QColor(245, 245, 245));
        // Painted after the grey of neighbouring months, so the selection shows there as well.
        if (dia == m_mes->m_selecionado)
            p.fillRect(r, QColor(220, 232, 250));
        p.setPen(QColor(200, 200, 200));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(dia == QDate::currentDate() ? Qt::blue : (dia.month() == m_mes->m_mes ? Qt::black : Qt::gray));
        p.drawText(r.adjusted(3, 1, -4, 0), Qt::AlignRight | Qt::AlignTop, QString::number(dia.day()));
        int y = r.top() + AGVISAO_ITEM;
        for (const ItemAgenda &i : itens) {
            if (i.inicio.date() > dia || i.fim.date() < dia)
                continue;
            // When the next line would not fit in the cell, dots are drawn and the rest of the
            // day's items are skipped; those get no rectangle here and cannot be clicked in this
            // cell.
            if (y + AGVISAO_ITEM > r.bottom()) {
                p.setPen(Qt::darkGray);
                p.drawText(r.adjusted(3, 0, -3, -1), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("..."));
                break;
            }
            const QRect ri(r.left() + 2, y, r.width() - 4, AGVISAO_ITEM - 1);
            QString texto = i.resumo;
            // The pair \r\n is replaced first, otherwise its \r would stay behind; the summary
            // then fits on one line.
            texto.replace(QStringLiteral("\r\n"), QStringLiteral("  ")).replace(QLatin1Char('\n'), QStringLiteral("  "));
            agvisao_desenharitem(p, ri, i, i.linha == atual, texto, Qt::AlignLeft | Qt::AlignVCenter);
            // An item over several days is drawn in each cell but recorded once: on its start day
            // or, if it was not drawn there because it began before the grid or the cell was full,
            // on the first day that shows it. Only that rectangle answers the mouse.
            if (i.inicio.date() == dia || !retanguloItem(i.linha).isValid())
                m_itens.append({i.linha, ri});
            y += AGVISAO_ITEM;
        }
    }
}

// Selects the day under the pointer and, when an item is hit, makes its record current and arms a
// possible drag. The drag proper starts in mouseMoveEvent and ends in mouseReleaseEvent.
void TAgendaMesGrade::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QDate dia = diaEm(pos);
    if (dia.isValid())
        m_mes->setDiaSelecionado(dia);
    m_arrastando = -1;
    m_movendo = false;
    const int linha = itemEm(pos);
    // While the dataset is being edited the current record must not move, so the item is neither
    // selected nor armed for dragging.
    if (linha >= 0 && m_mes->m_ds && !m_mes->m_ds->editing()) {
        m_mes->m_ds->setRecNo(linha);
        m_arrastando = linha;
        m_inicioArrasto = pos;
    }
    update();
}

void TAgendaMesGrade::mouseMoveEvent(QMouseEvent *event)
{
    if (m_arrastando < 0 || !m_mes->m_arrastar)
        return;
    // The pointer has to travel the platform's drag distance first, so a slight shake during a
    // click does not count as a move.
    if (!m_movendo && (event->position().toPoint() - m_inicioArrasto).manhattanLength() >= QApplication::startDragDistance()) {
        m_movendo = true;
        setCursor(Qt::ClosedHandCursor);
    }
    if (m_movendo) {
        // The selected day follows the pointer and so shows where the item would land.
        const QDate dia = diaEm(event->position().toPoint());
        if (dia.isValid())
            m_mes->setDiaSelecionado(dia);
    }
}

void TAgendaMesGrade::mouseReleaseEvent(QMouseEvent *event)
{
    // The drag state is copied and reset before the signal goes out, so whatever the receiver does
    // finds no drag pending.
    const int linha = m_arrastando;
    const bool movendo = m_movendo;
    m_arrastando = -1;
    m_movendo = false;
    unsetCursor();
    if (linha < 0 || !movendo || !m_mes->m_arrastar)
        return;
    const QDate dia = diaEm(event->position().toPoint());
    // Sends the row and the target day only; changing the appointment's dates is left to the
    // receiver. A drop outside the cells sends nothing.
    if (dia.isValid())
        emit m_mes->itemMovido(linha, dia);
}

void TAgendaMesGrade::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int linha = itemEm(event->position().toPoint());
    if (linha < 0 || !m_mes->m_ds)
        return;
    // The record is made current before the signal, so the receiver can work on the current
    // record.
    m_mes->m_ds->setRecNo(linha);
    emit m_mes->itemDuploClique();
}

// ---------------------------------------------------------------- day

TAgendaDia::TAgendaDia(db::Dataset *ds, QWidget *parent)
    : QWidget(parent), m_ds(ds), m_dia(QDate::currentDate())
{
    bt_anterior = agvisao_botao(this, "bt_diaanterior", QStringLiteral("◀"), QStringLiteral("Dia anterior"));
    bt_proximo = agvisao_botao(this, "bt_diaproximo", QStringLiteral("▶"), QStringLiteral("Próximo dia"));
    lb_cabecalho = new QLabel(this);
    lb_cabecalho->setObjectName(QStringLiteral("lb_cabecalho"));
    lb_cabecalho->setAlignment(Qt::AlignCenter);
    QFont f = lb_cabecalho->font();
    f.setBold(true);
    lb_cabecalho->setFont(f);
    lb_legenda = new QLabel(QStringLiteral("<b>[Insert]</b> para Adicionar"), this);
    lb_legenda->setObjectName(QStringLiteral("lb_legenda"));
    lb_legenda->setTextFormat(Qt::RichText);
    grade = new TAgendaDiaGrade(this);
    rolagem = new QScrollArea(this);
    rolagem->setObjectName(QStringLiteral("rolagem"));
    rolagem->setWidget(grade);
    // The grid follows the width of the scroll area, while its minimum height, set in its
    // constructor, keeps all slots at full size and brings up the scroll bar.
    rolagem->setWidgetResizable(true);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_anterior);
    barra->addWidget(lb_cabecalho, 1);
    barra->addWidget(bt_proximo);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    l->addWidget(lb_legenda);
    l->addLayout(barra);
    l->addWidget(rolagem, 1);
    connect(bt_anterior, &QToolButton::clicked, this, [this] {
        setDia(m_dia.addDays(-1));
        // Sent by the two buttons, not by setDia, so an owner that sets the day itself gets no
        // signal back.
        emit diaMudou(m_dia);
    });
    connect(bt_proximo, &QToolButton::clicked, this, [this] {
        setDia(m_dia.addDays(1));
        emit diaMudou(m_dia);
    });
    agvisao_ligar(ds, grade);
    setDia(m_dia);
}

void TAgendaDia::setDia(QDate dia)
{
    m_dia = dia;
    lb_cabecalho->setText(cabecalhodia(dia));
    grade->update();
}

// A slot is 600 seconds, counted from HORA_INICIO: slot 3 begins 30 minutes after it.
QDateTime TAgendaDia::inicioSelecao() const
{
    return QDateTime(m_dia, QTime(HORA_INICIO, 0)).addSecs(qint64(m_selIni) * 600);
}

// The end of the last selected slot, hence the + 1: with slots 3 to 5 selected, the period runs
// from 30 to 60 minutes after HORA_INICIO.
QDateTime TAgendaDia::fimSelecao() const
{
    return QDateTime(m_dia, QTime(HORA_INICIO, 0)).addSecs(qint64(m_selFim + 1) * 600);
}

// Takes the two ends in either order and keeps 0 <= m_selIni <= m_selFim <= SLOTS - 1, so (5, 2)
// selects 2 to 5. Callers can therefore pass positions beyond the ends.
void TAgendaDia::setSelecao(int primeiro, int ultimo)
{
    m_selIni = qBound(0, qMin(primeiro, ultimo), SLOTS - 1);
    m_selFim = qBound(0, qMax(primeiro, ultimo), SLOTS - 1);
    grade->update();
}

TAgendaDiaGrade::TAgendaDiaGrade(TAgendaDia *dia)
    : QWidget(dia), m_dia(dia)
{
    setObjectName(QStringLiteral("grade_dia"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(TAgendaDia::SLOTS * ALTURA);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
}

QSize TAgendaDiaGrade::sizeHint() const
{
    return QSize(400, TAgendaDia::SLOTS * ALTURA);
}

// Positions above or below the grid count as the first or last slot, so a drag may leave the
// widget.
int TAgendaDiaGrade::slotEm(int y) const
{
    return qBound(0, y / ALTURA, TAgendaDia::SLOTS - 1);
}

// Places the day's items as pairs of dataset row and rectangle. Times become pixels, items that
// overlap directly or through a chain form a group, and each group shares the width among its
// lanes. Painting and the mouse both use it, so they agree on where an item is.
QList<QPair<int, QRect>> TAgendaDiaGrade::dispor() const
{
    const QDate dia = m_dia->m_dia;
    const QDateTime zero(dia, QTime(TAgendaDia::HORA_INICIO, 0));
    const QDateTime fimDia(dia.addDays(1), QTime(0, 0));
    const QList<ItemAgenda> itens = itensagenda(m_dia->m_ds, dia, dia);
    // side by side where they overlap: each item takes the first free lane of its group
    struct Posto {
        int linha;
        int y0, y1, faixa;
    };
    QList<Posto> postos;
    QList<int> fimFaixa;
    QList<QList<int>> grupos;
    int fimGrupo = -1;
    for (const ItemAgenda &i : itens) {
        // Cuts the item to the part of the day shown and counts it as at least ten minutes long.
        const QDateTime a = qMax(i.inicio, zero), b = qMin(qMax(i.fim, i.inicio.addSecs(600)), fimDia);
        int y0 = int(zero.secsTo(a) * ALTURA / 600), y1 = int(zero.secsTo(b) * ALTURA / 600);
        // Items wholly before HORA_INICIO land in the first slot and are not lost; the limits also
        // keep each box at least one slot high and inside the grid.
        y0 = qBound(0, y0, TAgendaDia::SLOTS * ALTURA - ALTURA);
        y1 = qBound(y0 + ALTURA, y1, TAgendaDia::SLOTS * ALTURA);
        // An item that starts at or below every end so far overlaps nothing before it, so a new
        // group begins with empty lanes. The initial -1 makes the first item open one.
        if (y0 >= fimGrupo) {
            grupos.append(QList<int>());
            fimFaixa.clear();
        }
        int faixa = 0;
        // fimFaixa holds where each lane is free again. In slots, items 0-6, 3-9 and 6-12: the
        // first takes lane 0, the second lane 1 because 6 > 3, and the third lane 0 again because
        // 6 is not > 6. The three form one group of two lanes.
        while (faixa < fimFaixa.size() && fimFaixa[faixa] > y0)
            ++faixa;
        if (faixa == fimFaixa.size())
            fimFaixa.append(y1);
        else
            fimFaixa[faixa] = y1;
        fimGrupo = qMax(fimGrupo, y1);
        postos.append({i.linha, y0, y1, faixa});
        grupos.last().append(int(postos.size() - 1));
    }
    QList<QPair<int, QRect>> r;
    const int largura = width() - MARGEM - 4;
    for (const QList<int> &g : grupos) {
        int faixas = 1;
        for (int k : g)
            faixas = qMax(faixas, postos[k].faixa + 1);
        for (int k : g) {
            const Posto &p = postos[k];
            // All boxes of a group get the same width, whatever their own overlaps: with 300
            // pixels and 2 lanes w is 150, and the box in lane 1 starts 150 further right and is
            // 148 wide, leaving a gap.
            const int w = largura / faixas;
            r.append({p.linha, QRect(MARGEM + 2 + p.faixa * w, p.y0, w - 2, p.y1 - p.y0)});
        }
    }
    return r;
}

QRect TAgendaDiaGrade::retanguloItem(int linha) const
{
    for (const auto &i : dispor())
        if (i.first == linha)
            return i.second;
    return {};
}

void TAgendaDiaGrade::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect sel(MARGEM, m_dia->m_selIni * ALTURA, width() - MARGEM, (m_dia->m_selFim - m_dia->m_selIni + 1) * ALTURA);
    p.fillRect(sel, QColor(205, 222, 248));
    // Six slots make an hour, so every sixth line is darker and carries the hour.
    for (int s = 0; s < TAgendaDia::SLOTS; ++s) {
        const int y = s * ALTURA;
        p.setPen(s % 6 == 0 ? QColor(170, 170, 170) : QColor(228, 228, 228));
        p.drawLine(MARGEM, y, width(), y);
        if (s % 6 == 0) {
            p.setPen(Qt::black);
            p.drawText(QRect(0, y, MARGEM - 6, ALTURA), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1:00").arg(TAgendaDia::HORA_INICIO + s / 6, 2, 10, QLatin1Char('0')));
        }
    }
    p.setPen(QColor(170, 170, 170));
    p.drawLine(MARGEM, 0, MARGEM, height());
    const int atual = m_dia->m_ds && m_dia->m_ds->active() ? m_dia->m_ds->recNo() : -1;
    const QList<ItemAgenda> itens = itensagenda(m_dia->m_ds, m_dia->m_dia, m_dia->m_dia);
    // Layout and item data come from separate calls and are matched by dataset row.
    for (const auto &pos : dispor()) {
        for (const ItemAgenda &i : itens) {
            if (i.linha != pos.first)
                continue;
            QString texto = i.resumo;
            texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            // An item without a summary shows its start and end times instead, so the box is not
            // blank.
            if (texto.isEmpty())
                texto = i.inicio.toString(QStringLiteral("hh:mm")) + QStringLiteral(" / ") + i.fim.toString(QStringLiteral("hh:mm"));
            agvisao_desenharitem(p, pos.second, i, i.linha == atual, texto, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);
        }
    }
}

// A press on an item makes it the current record, unless the dataset is being edited; a press on
// free space starts a selection of one slot.
void TAgendaDiaGrade::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    const QPoint pos = event->position().toPoint();
    for (const auto &i : dispor())
        if (i.second.contains(pos)) {
            if (m_dia->m_ds && !m_dia->m_ds->editing())
                m_dia->m_ds->setRecNo(i.first);
            // No anchor, so moving the mouse after pressing an item leaves the slot selection
            // alone.
            m_ancora = -1;
            update();
            return;
        }
    m_ancora = slotEm(pos.y());
    m_dia->setSelecao(m_ancora, m_ancora);
}

void TAgendaDiaGrade::mouseMoveEvent(QMouseEvent *event)
{
    // Always measured from the slot first pressed; setSelecao sorts the ends, so dragging upwards
    // works too.
    if (m_ancora >= 0 && (event->buttons() & Qt::LeftButton))
        m_dia->setSelecao(m_ancora, slotEm(event->position().toPoint().y()));
}

// Opens the item under the pointer, after making its record current; on free space nothing is
// sent.
void TAgendaDiaGrade::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    for (const auto &i : dispor())
        if (i.second.contains(pos)) {
            if (m_dia->m_ds)
                m_dia->m_ds->setRecNo(i.first);
            emit m_dia->itemDuploClique();
            return;
        }
}

void TAgendaDiaGrade::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Insert:
        emit m_dia->inserir();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int passo = event->key() == Qt::Key_Up ? -1 : 1;
        // With Shift the last slot moves and the range grows or shrinks; without it the selection
        // becomes the single slot next to its first one. setSelecao stops both at the ends of the
        // day.
        if (event->modifiers() & Qt::ShiftModifier)
            m_dia->setSelecao(m_dia->m_selIni, m_dia->m_selFim + passo);
        else
            m_dia->setSelecao(m_dia->m_selIni + passo, m_dia->m_selIni + passo);
        // Scrolls until the first selected slot is in view, with a margin of two slots above and
        // below.
        m_dia->rolagem->ensureVisible(0, m_dia->m_selIni * ALTURA, 0, ALTURA * 2);
        return;
    }
    default:
        // Other keys go to the base class, which leaves them unaccepted, so they can reach the
        // parent widget.
        QWidget::keyPressEvent(event);
    }
}
