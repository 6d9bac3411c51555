/*
 * Keeps a month view and a day planner over one shared dataset, DM->AgendaQuery, and runs the
 * actions that add, change, delete and drag appointments. listar() rebuilds that dataset's SQL
 * from the filter controls, while changing and deleting act on its current row, so whatever moves
 * or reopens the dataset also changes their target. Loading is driven by resizing: resizeEvent()
 * applies the rights, sets the dates and runs the search, and the event filter refills the
 * categories when the left panel is resized. Adding and changing put the row in edit mode, hand it
 * to CadAgendaForm and clean up what the form leaves open.
 */
#include "FrmAgenda.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QUuid>
#include <QVBoxLayout>

#include "CadAgenda.h"
#include "Contexto.h"
#include "DM.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

namespace {

bool frmagenda_permitido(const char *flag)
{
    return permitidoatual(QString::fromLatin1(flag));
}

// Adding caixa to the row's layout makes the new row widget its parent, although the constructor
// created it under the group box. The colour sample is a plain label painted by style sheet.
QWidget *frmagenda_legenda(QCheckBox *caixa, const QColor &cor, QWidget *pai)
{
    auto *w = new QWidget(pai);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *amostra = new QLabel(w);
    amostra->setFixedSize(14, 14);
    // QColor::name() gives the "#rrggbb" form that style sheets accept, so pure red is written as
    // "#ff0000".
    amostra->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #777;").arg(cor.name()));
    l->addWidget(amostra);
    l->addWidget(caixa, 1);
    return w;
}

} // namespace

TFrameAgenda::TFrameAgenda(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameAgenda"));
    // Both views are built on this same dataset, so one call to listar() feeds the month and the
    // day at once.
    db::Dataset *a = DM->AgendaQuery;

    bt_cadastrar = new QPushButton(QStringLiteral("Cadastrar"), this);
    bt_cadastrar->setObjectName(QStringLiteral("bt_cadastrar"));
    bt_alterar = new QPushButton(QStringLiteral("Alterar"), this);
    bt_alterar->setObjectName(QStringLiteral("bt_alterar"));
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), this);
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    lb_titulo = new QLabel(QStringLiteral("Agenda"), this);
    lb_titulo->setObjectName(QStringLiteral("lb_titulo"));
    QFont f = lb_titulo->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    lb_titulo->setFont(f);
    auto *topo = new QHBoxLayout;
    topo->addWidget(bt_cadastrar);
    topo->addWidget(bt_alterar);
    topo->addWidget(bt_excluir);
    topo->addStretch();
    topo->addWidget(lb_titulo);

    pn_esquerdo = new QWidget(this);
    pn_esquerdo->setObjectName(QStringLiteral("pn_esquerdo"));
    pn_esquerdo->setFixedWidth(250);
    bt_dia = new QToolButton(pn_esquerdo);
    bt_dia->setObjectName(QStringLiteral("bt_dia"));
    bt_dia->setText(QStringLiteral("Dia"));
    bt_mes = new QToolButton(pn_esquerdo);
    bt_mes->setObjectName(QStringLiteral("bt_mes"));
    bt_mes->setText(QStringLiteral("Mês"));
    // A button group is exclusive by default: checking one of the two buttons unchecks the other.
    // That is why connecting bt_dia alone is enough to follow both.
    auto *grupo = new QButtonGroup(this);
    for (QToolButton *b : {bt_dia, bt_mes}) {
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grupo->addButton(b);
    }
    // Set before the toggled signal is connected. It agrees with the rest of the starting state,
    // the hidden calendar and the month as first page of the stack, so mostrardia() need not run
    // here.
    bt_mes->setChecked(true);
    calendario = new QCalendarWidget(pn_esquerdo);
    calendario->setObjectName(QStringLiteral("calendario"));
    calendario->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendario->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendario->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendario->hide();

    auto *gb = new QGroupBox(QStringLiteral("Legendas / Filtro"), pn_esquerdo);
    ck_pendente = new QCheckBox(QStringLiteral("Pendente"), gb);
    ck_pendente->setObjectName(QStringLiteral("ck_pendente"));
    // With this box alone ticked, the first listing leaves out concluded and cancelled
    // appointments.
    ck_pendente->setChecked(true);
    ck_concluido = new QCheckBox(QStringLiteral("Concluído"), gb);
    ck_concluido->setObjectName(QStringLiteral("ck_concluido"));
    ck_cancelado = new QCheckBox(QStringLiteral("Cancelado"), gb);
    ck_cancelado->setObjectName(QStringLiteral("ck_cancelado"));
    cb_categoria = new QComboBox(gb);
    cb_categoria->setObjectName(QStringLiteral("cb_categoria"));
    ed_funcionario = new QLineEdit(gb);
    ed_funcionario->setObjectName(QStringLiteral("ed_funcionario"));
    // The field takes digits or nothing, so the later toLongLong() calls meet no letters. A run of
    // digits too long for 64 bits would still convert to 0.
    ed_funcionario->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_funcionario));
    ed_funcionario->setMaximumWidth(60);
    lb_funcionario = new QLabel(gb);
    lb_funcionario->setObjectName(QStringLiteral("lb_funcionario"));
    bt_listar = new QPushButton(QStringLiteral("Listar"), gb);
    bt_listar->setObjectName(QStringLiteral("bt_listar"));
    auto *lg = new QVBoxLayout(gb);
    lg->addWidget(frmagenda_legenda(ck_pendente, coragenda(QStringLiteral("Pendente")), gb));
    lg->addWidget(frmagenda_legenda(ck_concluido, coragenda(QStringLiteral("Concluído")), gb));
    lg->addWidget(frmagenda_legenda(ck_cancelado, coragenda(QStringLiteral("Cancelado")), gb));
    lg->addSpacing(6);
    lg->addWidget(new QLabel(QStringLiteral("Categoria"), gb));
    lg->addWidget(cb_categoria);
    lg->addWidget(new QLabel(QStringLiteral("Funcionário"), gb));
    auto *lf = new QHBoxLayout;
    lf->addWidget(ed_funcionario);
    lf->addWidget(lb_funcionario, 1);
    lg->addLayout(lf);
    lg->addWidget(bt_listar);

    auto *le = new QVBoxLayout(pn_esquerdo);
    le->setContentsMargins(0, 0, 0, 0);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_dia);
    botoes->addWidget(bt_mes);
    le->addLayout(botoes);
    le->addWidget(calendario);
    le->addWidget(gb);
    le->addStretch();

    mes = new TAgendaMes(a, this);
    mes->setObjectName(QStringLiteral("mes"));
    dia = new TAgendaDia(a, this);
    dia->setObjectName(QStringLiteral("dia"));
    visoes = new QStackedWidget(this);
    visoes->setObjectName(QStringLiteral("visoes"));
    // The first widget added becomes the stack's current page, so the month has to go in before
    // the day.
    visoes->addWidget(mes);
    visoes->addWidget(dia);

    auto *corpo = new QHBoxLayout;
    corpo->addWidget(pn_esquerdo);
    corpo->addWidget(visoes, 1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addLayout(topo);
    l->addLayout(corpo, 1);

    connect(bt_cadastrar, &QPushButton::clicked, this, &TFrameAgenda::cadastrar);
    connect(bt_alterar, &QPushButton::clicked, this, &TFrameAgenda::alterar);
    connect(bt_excluir, &QPushButton::clicked, this, &TFrameAgenda::excluir);
    connect(bt_listar, &QPushButton::clicked, this, &TFrameAgenda::listar);
    // toggled also fires with false when bt_mes takes over, so this one connection switches in
    // both directions.
    connect(bt_dia, &QToolButton::toggled, this, &TFrameAgenda::mostrardia);
    connect(calendario, &QCalendarWidget::clicked, this, [this](QDate d) { dia->setDia(d); });
    connect(calendario, &QCalendarWidget::activated, this, [this](QDate d) { dia->setDia(d); });
    // setSelectedDate() emits neither clicked nor activated, so the planner's change of day does
    // not come back through the two connections above as another setDia().
    connect(dia, &TAgendaDia::diaMudou, this, [this](QDate d) { calendario->setSelectedDate(d); });
    // The views' own signals bypass the toolbar. Testing whether the button is enabled applies the
    // user's right here too, as aplicardireitos() sets it.
    connect(dia, &TAgendaDia::inserir, this, [this] {
        if (bt_cadastrar->isEnabled())
            cadastrar();
    });
    auto duplo = [this] {
        if (bt_alterar->isEnabled())
            alterar();
    };
    connect(dia, &TAgendaDia::itemDuploClique, this, duplo);
    connect(mes, &TAgendaMes::itemDuploClique, this, duplo);
    connect(mes, &TAgendaMes::itemMovido, this, &TFrameAgenda::moveritem);
    ed_funcionario->installEventFilter(this);
    // The panel's resize events are what fill the category list. Without this filter cb_categoria
    // would stay empty.
    pn_esquerdo->installEventFilter(this);
}

// The state of the buttons doubles as the store of the rights: the double-click and insert
// handlers test it instead of asking again.
void TFrameAgenda::aplicardireitos()
{
    bt_cadastrar->setEnabled(frmagenda_permitido("OS_AGENDA_CAD"));
    bt_alterar->setEnabled(frmagenda_permitido("OS_AGENDA_ALT"));
    bt_excluir->setEnabled(frmagenda_permitido("OS_AGENDA_DEL"));
    // moving an appointment changes it: the same right as "Alterar"
    mes->setArrastar(bt_alterar->isEnabled());
}

// Any resize reloads the frame, not just the first one. The month goes back to the current one,
// the planner keeps the calendar's selected day, and listar() cancels an edit still open on the
// dataset.
void TFrameAgenda::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    aplicardireitos();
    const QDate hoje = QDate::currentDate();
    mes->setMes(hoje.year(), hoje.month());
    dia->setDia(calendario->selectedDate());
    listar();
}

bool TFrameAgenda::eventFilter(QObject *watched, QEvent *event)
{
    // This branch falls through to the base call, so the panel still gets its resize event.
    if (watched == pn_esquerdo && event->type() == QEvent::Resize)
        carregarcategorias();
    if (watched == ed_funcionario && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            funcionarioEnter();
            // Returning true consumes the key, so Enter does not travel on to the line edit or its
            // parents.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrameAgenda::carregarcategorias()
{
    const QSignalBlocker b(cb_categoria);
    cb_categoria->clear();
    // Must stay at index 0, because listar() filters by category only from index 1 on. It is added
    // before the query, so a failed read still leaves a usable choice.
    cb_categoria->addItem(QStringLiteral("Todos"));
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'catag' and EMPRESA = :pempresa order by DESCRICAO"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.open();
        for (q.first(); !q.eof(); q.next())
            cb_categoria->addItem(q.asString(QStringLiteral("DESCRICAO")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    cb_categoria->setCurrentIndex(0);
}

// Shows the name for the typed code. It does not search: the code takes effect in the list when
// listar() next runs.
void TFrameAgenda::funcionarioEnter()
{
    // Cleared before anything else, so an empty code or a failed query cannot leave the previous
    // employee's name beside the field.
    lb_funcionario->clear();
    const QString codigo = ed_funcionario->text().trimmed();
    if (codigo.isEmpty())
        return;
    try {
        const QVariant nome = db::Query::scalar(
            DM->Transaction, QStringLiteral("select NOME from FUNCIONARIOS where EMPRESA = :pempresa and IDFUNCIONARIO = :id"),
            {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("id"), codigo.toLongLong()}});
        lb_funcionario->setText(nome.toString());
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Collects conditions and their parameters side by side, then reopens the dataset with the joined
// SQL. With just "Pendente" ticked and no other filter, the clause reads "EMPRESA = :pempresa and
// STATUS <> :pconcluido and STATUS <> :pcancelado".
void TFrameAgenda::listar()
{
    db::Dataset *a = DM->AgendaQuery;
    // The company condition is there from the start, so the where clause is never empty and the
    // join needs no special case.
    QStringList condicoes{QStringLiteral("EMPRESA = :pempresa")};
    QVariantMap parametros{{QStringLiteral("pempresa"), empresaatual()}};
    const struct {
        QCheckBox *caixa;
        const char *parametro, *status;
    } situacoes[] = {{ck_pendente, "ppendente", "Pendente"},
                     {ck_concluido, "pconcluido", "Concluído"},
                     {ck_cancelado, "pcancelado", "Cancelado"}};
    // Unticked situations are excluded rather than ticked ones included. With the three boxes
    // ticked there is no STATUS condition; with one unticked, rows whose STATUS is null drop out
    // as well, since null <> value is not true in SQL.
    for (const auto &s : situacoes)
        if (!s.caixa->isChecked()) {
            condicoes << QStringLiteral("STATUS <> :%1").arg(QString::fromLatin1(s.parametro));
            // The status is decoded as UTF-8 because "Concluído" holds an accented letter; the
            // parameter names are plain ASCII.
            parametros.insert(QString::fromLatin1(s.parametro), QString::fromUtf8(s.status));
        }
    if (cb_categoria->currentIndex() > 0) {
        condicoes << QStringLiteral("CATEGORIA = :pcategoria");
        parametros.insert(QStringLiteral("pcategoria"), cb_categoria->currentText());
    }
    const QString funcionario = ed_funcionario->text().trimmed();
    if (!funcionario.isEmpty()) {
        condicoes << QStringLiteral("IDFUNCIONARIO = :pfuncionario");
        parametros.insert(QStringLiteral("pfuncionario"), funcionario.toLongLong());
    }
    try {
        // A pending edit is discarded before the dataset is closed under it.
        if (a->editing())
            a->cancel();
        a->close();
        a->setSQL(QStringLiteral("select * from AGENDA where ") + condicoes.join(QStringLiteral(" and ")));
        // The set of parameters varies with the filters, so those of the previous search are
        // dropped before the new ones are set.
        a->clearParams();
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            a->setParam(it.key(), it.value());
        a->open();
    } catch (const db::DbError &e) {
        // The error is shown and not passed on. Callers that need an open list, such as
        // cadastrar(), test active() afterwards.
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TFrameAgenda::mostrardia(bool sim)
{
    // The cast gives both branches of the conditional a common type; pointers to the two view
    // classes would not convert to each other.
    visoes->setCurrentWidget(sim ? static_cast<QWidget *>(dia) : mes);
    calendario->setVisible(sim);
    if (sim)
        dia->grade->setFocus();
}

// Posts a bare row first and lets CadAgendaForm complete it in edit mode. If the form is not
// accepted, the row is found again by its key and removed.
void TFrameAgenda::cadastrar()
{
    db::Dataset *a = DM->AgendaQuery;
    // Appending needs an open dataset. listar() may fail, so the state is tested again before
    // going on.
    if (!a->active())
        listar();
    if (!a->active())
        return;
    QDateTime inicio, fim;
    if (visoes->currentWidget() == dia) {
        inicio = dia->inicioSelecao();
        fim = dia->fimSelecao();
    } else {
        // The month view gives a day but no time, so the appointment starts at 08:00 and, 3600
        // seconds later, ends at 09:00.
        inicio = QDateTime(mes->diaSelecionado(), QTime(8, 0));
        fim = inicio.addSecs(3600);
    }
    try {
        // the planner's item: a row of its own, posted at once
        a->append();
        a->setValue(QStringLiteral("CHAVE"), QUuid::createUuid().toString(QUuid::WithoutBraces));
        a->setValue(QStringLiteral("TIMESTART"), inicio);
        a->setValue(QStringLiteral("TIMEEND"), fim);
        a->setValue(QStringLiteral("EMPRESA"), empresaatual());
        a->post();
        // Reopened straight after the post, so the form receives a stored row in edit mode. The
        // values set from here on are unposted and would be lost by a cancel().
        a->edit();
        a->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
        a->setValue(QStringLiteral("STATUS"), QStringLiteral("Pendente"));
    } catch (const db::DbError &e) {
        // Covers both a failed append and a failure after edit(): the dataset must not stay in
        // edit mode once the form is not going to open.
        if (a->editing())
            a->cancel();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Read after the post and before the form runs, because the dataset may stand on another row
    // by the time the form closes.
    const qint64 id = a->asInteger(QStringLiteral("IDAGENDA"));
    const int resultado = ui::executar(CadAgendaForm, this, [](TCadAgendaForm &f) { f.cadoralt = QStringLiteral("cad"); });
    if (resultado == QDialog::Accepted)
        return;
    // a new appointment left without saving leaves no row behind
    try {
        // The open edit goes first, so that locate() can move the dataset. If the row is no longer
        // there, nothing is removed.
        if (a->editing())
            a->cancel();
        if (a->locate(QStringLiteral("IDAGENDA"), id))
            a->remove();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TFrameAgenda::alterar()
{
    db::Dataset *a = DM->AgendaQuery;
    // Nothing to change when the list is closed, has no current row or the row carries no key.
    if (!a->active() || a->recNo() < 0 || a->asInteger(QStringLiteral("IDAGENDA")) == 0)
        return;
    try {
        a->edit();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::executar(CadAgendaForm, this, [](TCadAgendaForm &f) { f.cadoralt = QStringLiteral("alt"); });
    // Whatever the form posted is no longer in edit mode and is untouched; changes it left
    // unposted are discarded, whichever way it was closed.
    if (a->editing())
        a->cancel();
}

void TFrameAgenda::excluir()
{
    db::Dataset *a = DM->AgendaQuery;
    if (!a->active() || a->recNo() < 0 || a->asInteger(QStringLiteral("IDAGENDA")) == 0)
        return;
    const QString texto = QStringLiteral("Deseja excluir o registro selecionado?\n\nCódigo: %1\nData: %2")
                              .arg(a->asString(QStringLiteral("CODIGO")),
                                   a->asDateTime(QStringLiteral("TIMESTART")).toString(QStringLiteral("dd/MM/yyyy")));
    // "No" is the default button, so a stray Enter does not delete. Any answer but "Yes" leaves
    // the row alone.
    if (ui::messageBox(QStringLiteral("Excluir"), texto, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        a->remove();
        // The deletion is committed before the list is read again. commitRetaining() keeps the
        // transaction usable for that search.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    listar();
}

void TFrameAgenda::moveritem(int linha, QDate novodia)
{
    db::Dataset *a = DM->AgendaQuery;
    // linha is a row number from 0 to recordCount() - 1. A move is refused while an edit is open,
    // because setRecNo() would leave the row being edited.
    if (!mes->arrastar() || !a->active() || a->editing() || linha < 0 || linha >= a->recordCount())
        return;
    a->setRecNo(linha);
    const QDateTime inicio = a->asDateTime(QStringLiteral("TIMESTART"));
    // Both ends shift by this whole number of days, which keeps the times and the duration: 14:00
    // to 15:00 on the 10th, dropped on the 13th, gives 3 and becomes 14:00 to 15:00 on the 13th.
    // An invalid date on either side gives 0 and ends the move.
    const qint64 dias = inicio.date().daysTo(novodia);
    if (dias == 0)
        return;
    try {
        a->edit();
        a->setValue(QStringLiteral("TIMESTART"), inicio.addDays(dias));
        // A null end stays null; shifting it would store a value the row never had.
        if (!a->isNull(QStringLiteral("TIMEEND")))
            a->setValue(QStringLiteral("TIMEEND"), a->asDateTime(QStringLiteral("TIMEEND")).addDays(dias));
        a->setValue(QStringLiteral("EMPRESA"), empresaatual());
        a->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        // Takes the row out of edit mode, back to its values from before the drag.
        if (a->editing())
            a->cancel();
        ui::error(ui::ERRO, e.message(), this);
    }
}
