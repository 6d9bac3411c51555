/*
 * Keeps the customer fields of a document's row in step with the code typed beside them. Enter
 * goes through enter, losing the focus goes through eventFilter and saida, and both end in buscar,
 * which clears the name, looks the code up and fills the row. m_buscado remembers the code last
 * looked up, so leaving the field unchanged does not search again while the row has a name.
 */
#include "CamposPessoa.h"

#include <QFocusEvent>

#include "DM.h"
#include "Registros.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/DBControls.h"

namespace campospessoa {

CodigoCliente::CodigoCliente(db::Dataset *doc, ui::DBEdit *codigo, Executar executar, QWidget *form)
    : QObject(form), m_doc(doc), m_codigo(codigo), m_executar(std::move(executar)), m_form(form)
{
    codigo->installEventFilter(this);
    // a name written by the picker or a look-up belongs to the code beside it
    connect(doc, &db::Dataset::fieldChanged, this, [this](const QString &f) {
        if (f == QLatin1String("NOMECLIENTE") && !m_doc->asString(f).isEmpty())
            m_buscado = m_doc->asString(QStringLiteral("IDCLIENTE")).trimmed();
    });
    mostrar();
}

void CodigoCliente::mostrar()
{
    m_buscado = m_doc->active() && m_doc->recNo() >= 0 ? m_doc->asString(QStringLiteral("IDCLIENTE")).trimmed() : QString();
}

bool CodigoCliente::enter()
{
    return buscar(true);
}

bool CodigoCliente::eventFilter(QObject *watched, QEvent *event)
{
    // A popup, such as the context menu, takes the focus without the user leaving the field, so it
    // starts no look-up.
    if (watched == m_codigo && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        m_executar([this] { saida(); });
    return QObject::eventFilter(watched, event);
}

void CodigoCliente::saida()
{
    if (!m_doc->editing() && m_doc->state() != db::DatasetState::Browse)
        return;
    m_codigo->commitText();
    const QString cod = m_doc->asString(QStringLiteral("IDCLIENTE")).trimmed();
    // After a failed look-up the name is empty, so leaving the field again with the same code
    // searches again.
    if (cod.isEmpty() || (cod == m_buscado && !m_doc->asString(QStringLiteral("NOMECLIENTE")).isEmpty()))
        return;
    buscar(false);
}

bool CodigoCliente::buscar(bool aoEnter)
{
    m_codigo->commitText();
    if (!m_doc->editing())
        m_doc->edit();
    m_doc->setValue(QStringLiteral("NOMECLIENTE"), QVariant());
    const QString cod = m_doc->asString(QStringLiteral("IDCLIENTE")).trimmed();
    m_buscado = cod;
    if (cod.isEmpty()) {
        if (aoEnter)
            registros::buscacliente(m_form);
        return false;
    }
    db::Query c(DM->Database, DM->Transaction);
    if (!registros::localizarcliente(c, cod))
        return false;
    // The stored code replaces the typed ending, and m_buscado must follow it, or the next loss of
    // focus would take it for a new code.
    m_doc->setValue(QStringLiteral("IDCLIENTE"), c.value(QStringLiteral("COD")));
    m_doc->setValue(QStringLiteral("NOMECLIENTE"), c.value(QStringLiteral("RAZAO")));
    m_buscado = c.value(QStringLiteral("COD")).toString().trimmed();
    if (m_doc->asString(QStringLiteral("SOLICITANTE")).isEmpty())
        m_doc->setValue(QStringLiteral("SOLICITANTE"), c.value(QStringLiteral("CONTATO")));
    return true;
}

} // namespace campospessoa
