#include "CamposPessoa.h"

#include <QDialog>
#include <QFocusEvent>

#include "Contexto.h"
#include "DM.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Pesquisa.h"
#include "ui/ScreenRegistry.h"

namespace campospessoa {

void tela(const QString &nome, const QString &legenda, QWidget *pai, const std::function<void(QDialog &)> &preset)
{
    if (!ui::ScreenRegistry::contains(nome)) {
        ui::screenNotAvailable(legenda, pai);
        return;
    }
    ui::runModal(nome, preset, pai);
}

void buscacliente(QWidget *pai)
{
    tela(QStringLiteral("TBuscaCliForm"), QStringLiteral("Localizar Cliente"), pai);
}

void buscafuncionario(int tipo, QWidget *pai)
{
    tela(QStringLiteral("TBuscaFuncForm"), QStringLiteral("Localizar Funcionário"), pai,
         [tipo](QDialog &d) { d.setProperty("tipo", tipo); });
}

bool funcionario(db::Dataset *doc, ui::DBEdit *codigo, int tipo, QWidget *pai)
{
    // the role's flag of the employee and the document's name field have one name
    const QString papel = tipo == 1 ? QStringLiteral("VENDEDOR") : QStringLiteral("TECNICO");
    const QString campoId = tipo == 1 ? QStringLiteral("IDVENDEDOR") : QStringLiteral("IDTECNICO");
    codigo->commitText();
    if (!doc->editing())
        doc->edit();
    doc->setValue(papel, QVariant());
    if (doc->isNull(campoId)) {
        buscafuncionario(tipo, pai);
        return false;
    }
    const QVariant nome = db::Query::scalar(
        DM->Transaction,
        QStringLiteral("select NOME from FUNCIONARIOS where EMPRESA = :pempresa and IDFUNCIONARIO = :id and %1 = 'Sim'")
            .arg(papel),
        {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("id"), doc->value(campoId)}});
    if (!nome.isValid())
        return false;
    doc->setValue(papel, nome);
    return true;
}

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
            buscacliente(m_form);
        return false;
    }
    db::Query c(DM->Database, DM->Transaction);
    c.setSQL(QStringLiteral("select COD, RAZAO, CONTATO from CLIENTES where EMPRESA = :pempresa "
                            "and coalesce(BLOQUEADO, '') <> 'Inativo' and COD like :cod escape '\\' "
                            "order by IDCLIENTE"));
    c.setParam(QStringLiteral("pempresa"), empresaatual());
    c.setParam(QStringLiteral("cod"), QStringLiteral("%") + ui::escaparlike(cod));
    c.open();
    if (c.isEmpty())
        return false;
    m_doc->setValue(QStringLiteral("IDCLIENTE"), c.value(QStringLiteral("COD")));
    m_doc->setValue(QStringLiteral("NOMECLIENTE"), c.value(QStringLiteral("RAZAO")));
    m_buscado = c.value(QStringLiteral("COD")).toString().trimmed();
    if (m_doc->asString(QStringLiteral("SOLICITANTE")).isEmpty())
        m_doc->setValue(QStringLiteral("SOLICITANTE"), c.value(QStringLiteral("CONTATO")));
    return true;
}

} // namespace campospessoa
