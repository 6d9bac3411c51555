/*
 * Parses what is typed into a line edit, or takes a day from a popup calendar, and keeps the last
 * good date in m_data. comportamentodata dresses a QLineEdit and hands the calendar's choice to a
 * callback. DateEdit passes setDate as that callback and sends finished typing through concluir to
 * setDate too, so both ways meet where the text is rewritten and a change is reported.
 */
#include "DateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QEvent>
#include <QFocusEvent>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

#include "Messages.h"
#include "db/TextoData.h"

namespace ui {

namespace {

const QString DATEEDIT_FORMATO = QStringLiteral("dd/MM/yyyy");

QIcon iconecalendario()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(QColor(70, 70, 70));
    g.setBrush(Qt::white);
    g.drawRect(1, 2, 13, 12);
    g.fillRect(2, 3, 12, 3, QColor(190, 40, 40));
    g.setPen(QColor(110, 110, 110));
    for (int y = 8; y <= 12; y += 2)
        for (int x = 3; x <= 12; x += 3)
            g.drawPoint(x, y);
    return QIcon(p);
}

// Selects the whole text when the field takes the focus, also by a click (the click would
// otherwise put the cursor where it landed).
class SelecionaTudo : public QObject {
public:
    explicit SelecionaTudo(QLineEdit *e)
        : QObject(e), m_edit(e)
    {
        e->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            // A mouse press gives the focus before the line edit places its cursor, which would
            // undo a selection made now, so m_clique leaves the selecting to the release. Other
            // reasons select through the event queue, after the line edit has handled the focus.
            // Focus coming back from a popup leaves the selection alone.
            if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
                m_clique = true;
            else if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
                QMetaObject::invokeMethod(m_edit, &QLineEdit::selectAll, Qt::QueuedConnection);
            break;
        case QEvent::MouseButtonRelease:
            if (m_clique) {
                m_clique = false;
                m_edit->selectAll();
            }
            break;
        case QEvent::FocusOut:
            m_clique = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit *m_edit;
    bool m_clique = false;
};

void abrircalendario(QLineEdit *edit, const std::function<void(const QDate &)> &escolhida)
{
    auto *popup = new QFrame(edit, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setObjectName(QStringLiteral("calendario"));
    auto *l = new QVBoxLayout(popup);
    l->setContentsMargins(1, 1, 1, 1);
    auto *c = new QCalendarWidget(popup);
    c->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    c->setGridVisible(true);
    const QDate atual = db::lerdata(edit->text());
    c->setSelectedDate(atual.isValid() ? atual : QDate::currentDate());
    l->addWidget(c);
    QPointer<QLineEdit> alvo(edit);
    // A mouse click gives clicked, Enter on a day gives activated. close() deletes the popup
    // later, from the event loop, so the captured values still exist when escolhida is called.
    QObject::connect(c, &QCalendarWidget::clicked, popup, [popup, alvo, escolhida](const QDate &d) {
        popup->close();
        if (alvo && escolhida)
            escolhida(d);
    });
    QObject::connect(c, &QCalendarWidget::activated, popup, [popup, alvo, escolhida](const QDate &d) {
        popup->close();
        if (alvo && escolhida)
            escolhida(d);
    });
    popup->adjustSize();
    // below the field, or above it when the screen ends first (a filter at a list's foot)
    QPoint pos = edit->mapToGlobal(QPoint(0, edit->height()));
    if (const QScreen *tela = edit->screen()) {
        const QRect livre = tela->availableGeometry();
        // With the field's top at y = 1000, its height 24, a calendar 200 high and a screen ending
        // at 1079, 1024 + 200 passes the end and the calendar moves to 800.
        if (pos.y() + popup->height() > livre.bottom())
            pos.setY(edit->mapToGlobal(QPoint(0, 0)).y() - popup->height());
        // qMax keeps the upper bound from falling below the lower one when the calendar is wider
        // than the screen.
        pos.setX(qBound(livre.left(), pos.x(), qMax(livre.left(), livre.right() - popup->width())));
    }
    popup->move(pos);
    popup->show();
    c->setFocus();
}

} // namespace

void comportamentodata(QLineEdit *edit, std::function<void(const QDate &)> escolhida)
{
    // Checks characters and length, not the date: "99/99/9999" can be typed and is left to
    // concluir. The empty text matches too, so editingFinished still comes for an emptied field.
    static const QRegularExpression permitido(QStringLiteral("[0-9/.\\-]{0,10}"));
    edit->setValidator(new QRegularExpressionValidator(permitido, edit));
    edit->setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    new SelecionaTudo(edit);
    QAction *calendario = edit->addAction(iconecalendario(), QLineEdit::TrailingPosition);
    calendario->setObjectName(QStringLiteral("ac_calendario"));
    calendario->setToolTip(QStringLiteral("Calendário"));
    QObject::connect(calendario, &QAction::triggered, edit, [edit, escolhida] {
        if (!edit->isReadOnly() && edit->isEnabled())
            abrircalendario(edit, escolhida);
    });
    // room for "00/00/0000" and the button
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 34);
}

DateEdit::DateEdit(QWidget *parent)
    : DateEdit(QDate(), parent)
{
}

DateEdit::DateEdit(const QDate &date, QWidget *parent)
    : QLineEdit(parent), m_data(date)
{
    comportamentodata(this, [this](const QDate &d) { setDate(d); });
    setText(date.isValid() ? date.toString(DATEEDIT_FORMATO) : QString());
    connect(this, &QLineEdit::editingFinished, this, &DateEdit::concluir);
}

QDate DateEdit::date() const
{
    if (text().trimmed().isEmpty())
        return m_vazia ? QDate() : m_data;
    const QDate d = db::lerdata(text());
    return d.isValid() ? d : m_data;
}

void DateEdit::setDate(const QDate &date)
{
    const QDate anterior = m_data;
    // An invalid date is taken over only where empty is allowed; otherwise m_data stays and the
    // text goes back to it. Typing "170127" over 17/01/2027 rewrites the text but emits nothing,
    // as the date is the same.
    if (date.isValid() || m_vazia)
        m_data = date;
    const QString t = m_data.isValid() ? m_data.toString(DATEEDIT_FORMATO) : QString();
    if (t != text())
        setText(t);
    if (m_data != anterior)
        emit dateChanged(m_data);
}

void DateEdit::concluir()
{
    const QString t = text().trimmed();
    if (t.isEmpty()) {
        setDate(m_vazia ? QDate() : m_data);
        return;
    }
    const QDate d = db::lerdata(t);
    if (!d.isValid()) {
        // The last good text returns before the box opens, because the box takes the focus and may
        // end the editing again; that second pass then meets no bad date. t still holds what was
        // typed.
        setText(m_data.isValid() ? m_data.toString(DATEEDIT_FORMATO) : QString());
        warning(ATENCAO, QStringLiteral("'%1' não é uma data válida. Digite-a como 17/01/2027, 17012027 ou 170127.").arg(t),
                this);
        return;
    }
    setDate(d);
}

} // namespace ui
