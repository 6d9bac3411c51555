/*
 * Edits one appointment, the current row of DM->AgendaQuery, which the caller must already have
 * put into insert or edit state. Most controls are bound to the row's fields, while the two
 * date-time editors are not: they are loaded at the first show and write each change back through
 * a lambda. Enter in the employee or customer code looks the code up and fills in the name. Saving
 * builds the summary text from the row, posts it under a savepoint and commits; rejecting or
 * destroying the dialog cancels an edit still pending.
 */
#include "CadAgenda.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Numeracao.h"
#include "db/Transaction.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

TCadAgendaForm *CadAgendaForm = nullptr;

namespace {

// The pickers of the registers, opened by name (they fill the appointment being edited).
void cadagenda_picker(const QString &nome, const QString &titulo, QWidget *pai)
{
    // A picker whose name is not registered leads to a notice with its title instead of a window.
    if (ui::ScreenRegistry::contains(nome))
        ui::runModal(nome, {}, pai);
    else
        ui::screenNotAvailable(titulo, pai);
}

// The typed text as a LIKE pattern that finds only itself ("\" escapes).
QString cadagenda_escapar(const QString &texto)
{
    QString s;
    for (const QChar ch : texto) {
        // The escape character must itself be escaped, or a typed backslash would change the
        // meaning of what follows. With this, 5%_1 becomes 5\%\_1, and a lone % no longer matches
        // every customer.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('%') || ch == QLatin1Char('_'))
            s += QLatin1Char('\\');
        s += ch;
    }
    return s;
}

} // namespace

TCadAgendaForm::TCadAgendaForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("CadAgendaForm"));
    setWindowTitle(QStringLiteral("Agenda"));
    db::Dataset *a = DM->AgendaQuery;
    auto edit = [this, a](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(a, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    ed_codigo = edit("ed_codigo", "CODIGO");
    ed_datacad = edit("ed_datacad", "DATACAD");
    // The code is assigned while saving, so it is not typed here. Without focus, these fields are
    // also skipped by Tab.
    for (ui::DBEdit *e : {ed_codigo, ed_datacad}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // These are plain Qt editors with no dataset link, so carregarhorarios has to fill them and
    // the escrever lambda below has to store their changes.
    auto horario = [this](const char *nome) {
        auto *d = new QDateTimeEdit(this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
        d->setCalendarPopup(true);
        return d;
    };
    dt_inicio = horario("dt_inicio");
    dt_fim = horario("dt_fim");
    cb_categoria = new ui::DBComboBox(a, QStringLiteral("CATEGORIA"), {}, this);
    cb_categoria->setObjectName(QStringLiteral("cb_categoria"));
    cb_status = new ui::DBComboBox(a, QStringLiteral("STATUS"),
                                   {QStringLiteral("Pendente"), QStringLiteral("Concluído"), QStringLiteral("Cancelado")}, this);
    cb_status->setObjectName(QStringLiteral("cb_status"));
    ed_idfuncionario = edit("ed_idfuncionario", "IDFUNCIONARIO");
    // Digits only, because funcionarioEnter converts the text to a number. The pattern also
    // accepts an empty text, which is how the picker is asked for.
    ed_idfuncionario->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_idfuncionario));
    ed_funcionario = edit("ed_funcionario", "FUNCIONARIO");
    ed_idcliente = edit("ed_idcliente", "IDCLIENTE");
    ed_idcliente->setMaxLength(20);
    ed_nomecli = edit("ed_nomecli", "NOMECLI");
    // The lookups fill these names. Refusing focus also matters to focusNextChild: from the
    // employee code it passes over the name and lands on the customer code.
    for (ui::DBEdit *e : {ed_funcionario, ed_nomecli}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    mm_obs = new ui::DBMemo(a, QStringLiteral("OBS"), this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    mm_obs->setFixedHeight(90);

    auto *g = new QGridLayout;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(rotulo(QStringLiteral("Código:")), 0, 0);
    g->addWidget(ed_codigo, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Cadastrado em:")), 0, 2);
    g->addWidget(ed_datacad, 0, 3);
    g->addWidget(rotulo(QStringLiteral("Agendado p/:")), 1, 0);
    g->addWidget(dt_inicio, 1, 1);
    g->addWidget(rotulo(QStringLiteral("até")), 1, 2);
    g->addWidget(dt_fim, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Categoria:")), 2, 0);
    g->addWidget(cb_categoria, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Situação:")), 2, 2);
    g->addWidget(cb_status, 2, 3);
    g->addWidget(rotulo(QStringLiteral("Funcionário:")), 3, 0);
    g->addWidget(ed_idfuncionario, 3, 1);
    g->addWidget(ed_funcionario, 3, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Cliente:")), 4, 0);
    g->addWidget(ed_idcliente, 4, 1);
    g->addWidget(ed_nomecli, 4, 2, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Anotações:")), 5, 0, Qt::AlignTop);
    g->addWidget(mm_obs, 5, 1, 1, 3);
    g->setColumnMinimumWidth(1, 150);
    g->setColumnMinimumWidth(3, 150);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar [ESC]"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // Buttons in a QDialog are auto-default, so Enter in an ordinary field would otherwise press
    // one of them and could save the appointment early.
    for (QPushButton *b : {bt_gravar, bt_cancelar})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(botoes);
    l->setSizeConstraint(QLayout::SetFixedSize);

    connect(bt_gravar, &QPushButton::clicked, this, &TCadAgendaForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadAgendaForm::reject);
    // Stores an editor's value in the row. It does nothing while carregarhorarios is loading, so
    // that showing a value does not count as a change, nor when the row is not being edited. The
    // signal passes the whole date and time, so changing only the minutes rewrites the full field.
    auto escrever = [this](const char *campo, const QDateTime &v) {
        if (m_carregando || !DM->AgendaQuery->editing())
            return;
        try {
            DM->AgendaQuery->setValue(QString::fromLatin1(campo), v);
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), this);
        }
    };
    connect(dt_inicio, &QDateTimeEdit::dateTimeChanged, this, [escrever](const QDateTime &v) { escrever("TIMESTART", v); });
    connect(dt_fim, &QDateTimeEdit::dateTimeChanged, this, [escrever](const QDateTime &v) { escrever("TIMEEND", v); });
    // The events of these three controls pass through eventFilter first, which gives Enter and
    // typed characters their special handling.
    for (QObject *o : std::initializer_list<QObject *>{ed_idfuncionario, ed_idcliente, cb_categoria})
        o->installEventFilter(this);

    // the company's agenda categories
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'catag' and EMPRESA = :pempresa order by DESCRICAO"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.open();
        QStringList categorias;
        for (q.first(); !q.eof(); q.next())
            categorias << q.asString(QStringLiteral("DESCRICAO"));
        {
            // Adding items to an empty combo box selects the first one. Signals are blocked
            // meanwhile so that this selection is not taken for a user's choice and written to
            // CATEGORIA.
            const QSignalBlocker b(cb_categoria);
            cb_categoria->addItems(categorias);
        }
        // Announced by hand once the list is filled, after the blocker has gone, so that the combo
        // can match the row's category against the new items.
        emit cb_categoria->link()->changed();
    } catch (const db::DbError &e) {
        // A failed query is reported but does not stop the dialog from opening; the category list
        // just stays empty.
        ui::error(ui::ERRO, e.message(), this);
    }
}

TCadAgendaForm::~TCadAgendaForm()
{
    // Covers a dialog destroyed without going through reject, which would otherwise leave the
    // shared dataset in edit state. DM is a global, so it is tested before use.
    if (DM && DM->AgendaQuery->editing())
        DM->AgendaQuery->cancel();
}

void TCadAgendaForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The times are loaded at the first show only. The caller must have filled TIMESTART and
    // TIMEEND by then, and showing the dialog again does not reload them.
    if (m_mostrado)
        return;
    m_mostrado = true;
    FormShow();
}

void TCadAgendaForm::FormShow()
{
    carregarhorarios();
    dt_inicio->setFocus();
}

void TCadAgendaForm::carregarhorarios()
{
    db::Dataset *a = DM->AgendaQuery;
    // setDateTime emits dateTimeChanged, which would write the value straight back to the row. The
    // flag must be up before the first call and down after the second, or later edits by the user
    // would be ignored.
    m_carregando = true;
    dt_inicio->setDateTime(a->asDateTime(QStringLiteral("TIMESTART")));
    dt_fim->setDateTime(a->asDateTime(QStringLiteral("TIMEEND")));
    m_carregando = false;
}

// Returning true consumes the key, so Enter in a code field does not travel on to the dialog. In
// the category box, arrows carry no text and Tab is not printable, so both still work, while
// letters, digits and the space are swallowed.
bool TCadAgendaForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == ed_idfuncionario && enter) {
            funcionarioEnter();
            return true;
        }
        if (watched == ed_idcliente && enter) {
            clienteEnter();
            return true;
        }
        // the category is chosen from its list; typed keys do nothing but Enter
        if (watched == cb_categoria && !enter && !k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCadAgendaForm::funcionarioEnter()
{
    db::Dataset *a = DM->AgendaQuery;
    if (!a->editing())
        return;
    // Hands the typed text to the dataset before the lookup, since Enter is consumed by the filter
    // and the field keeps the focus.
    ed_idfuncionario->commitText();
    try {
        // The old name is cleared first, so an unknown code leaves the name empty instead of
        // showing the previous employee beside a new code.
        a->setValue(QStringLiteral("FUNCIONARIO"), QVariant());
        const QString codigo = ed_idfuncionario->text().trimmed();
        if (codigo.isEmpty()) {
            cadagenda_picker(QStringLiteral("TBuscaFuncForm"), QStringLiteral("Localizar Funcionário"), this);
            return;
        }
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select NOME from FUNCIONARIOS where EMPRESA = :pempresa and IDFUNCIONARIO = :id"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.setParam(QStringLiteral("id"), codigo.toLongLong());
        q.open();
        // With no match the focus stays on the code, ready to be corrected; it moves on only after
        // a name was found.
        if (q.isEmpty())
            return;
        a->setValue(QStringLiteral("FUNCIONARIO"), q.value(QStringLiteral("NOME")));
        focusNextChild();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Works like funcionarioEnter, but the typed text may be just the end of the customer's code, and
// the full code then replaces it in the row.
void TCadAgendaForm::clienteEnter()
{
    db::Dataset *a = DM->AgendaQuery;
    if (!a->editing())
        return;
    ed_idcliente->commitText();
    try {
        a->setValue(QStringLiteral("NOMECLI"), QVariant());
        const QString codigo = ed_idcliente->text().trimmed();
        if (codigo.isEmpty()) {
            cadagenda_picker(QStringLiteral("TBuscaCliForm"), QStringLiteral("Localizar Cliente"), this);
            return;
        }
        db::Query q(DM->Database, DM->Transaction);
        // The lowest matching code wins: with 000025 and 000125 registered, typing 25 matches both
        // and takes 000025. BLOQUEADO needs its own null test because in SQL a comparison with
        // null is not true, so customers without a value there would be left out.
        q.setSQL(QStringLiteral("select first 1 COD, RAZAO from CLIENTES where EMPRESA = :pempresa "
                                "and COD like :cod escape '\\' and (BLOQUEADO is null or BLOQUEADO <> 'Inativo') order by COD"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.setParam(QStringLiteral("cod"), QLatin1Char('%') + cadagenda_escapar(codigo));
        q.open();
        if (q.isEmpty())
            return;
        a->setValue(QStringLiteral("IDCLIENTE"), q.value(QStringLiteral("COD")));
        a->setValue(QStringLiteral("NOMECLI"), q.value(QStringLiteral("RAZAO")));
        focusNextChild();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Joins the parts with CR LF and leaves out empty ones, so no blank lines appear. From 08:00 to
// 09:00 with category Visita and no customer gives two lines: "08:00 / 09:00" and "Visita". Only
// times are written, not dates.
QString TCadAgendaForm::resumo(const QDateTime &inicio, const QDateTime &fim, const QString &categoria, const QString &cliente)
{
    QString r = inicio.toString(QStringLiteral("hh:mm")) + QStringLiteral(" / ") + fim.toString(QStringLiteral("hh:mm"));
    if (!categoria.isEmpty())
        r += QStringLiteral("\r\n") + categoria;
    if (!cliente.isEmpty())
        r += QStringLiteral("\r\n") + cliente;
    return r;
}

void TCadAgendaForm::bt_gravarClick()
{
    db::Dataset *a = DM->AgendaQuery;
    if (!a->editing())
        return;
    // Text still in an edit may not have reached the row yet. It has to get there before the
    // summary is built from the row's fields and before the post.
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    const int empresa = empresaatual();
    // Opened before the number is requested, so that a failure can undo the database work of this
    // save without ending the whole transaction.
    db::SavepointGuard guarda(DM->Transaction);
    // Rolling back the savepoint does not touch the value held in the dataset's edit buffer, so
    // the earlier code is kept to be put back by hand.
    const QVariant codigoAntes = a->value(QStringLiteral("CODIGO"));
    try {
        // Only a new appointment ("cad") takes a number; with any other value of cadoralt the row
        // keeps the code it has.
        if (cadoralt == QLatin1String("cad"))
            a->setValue(QStringLiteral("CODIGO"),
                        proximonumero(DM->Transaction, Numeracao(QStringLiteral("AGENDA"), QStringLiteral("CODIGO"), 4), empresa));
        a->setValue(QStringLiteral("RESUMO"),
                    resumo(a->asDateTime(QStringLiteral("TIMESTART")), a->asDateTime(QStringLiteral("TIMEEND")),
                           a->asString(QStringLiteral("CATEGORIA")), a->asString(QStringLiteral("NOMECLI"))));
        a->setValue(QStringLiteral("EMPRESA"), empresa);
        a->post();
        guarda.release();
        // Comes after the savepoint is released. A retaining commit makes the changes permanent
        // but keeps the transaction's context, so it can go on being used.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        guarda.rollback();
        // The row may have left edit state before the error came, and a field can be set only
        // while editing. If it is still editing, the dialog stays open with the user's entries and
        // Gravar can be pressed again.
        if (a->editing())
            a->setValue(QStringLiteral("CODIGO"), codigoAntes);
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}

// The Cancelar button, Esc and the window's close button all end here. The edit is cancelled
// before the dialog closes, so the caller gets the dataset back out of edit state.
void TCadAgendaForm::reject()
{
    if (DM->AgendaQuery->editing())
        DM->AgendaQuery->cancel();
    QDialog::reject();
}
