/*
 * Runs a document's save, undo and change tracking around one transaction. observar listens to the
 * datasets and raises m_alterado, which podefechar reads before a form closes; a completed save or
 * cancel lowers it. gravar calls the form's own steps in a fixed order and hands most failures
 * back to the form, which can pass them to traduzir for the message.
 */
#include "Documento.h"

#include <QDate>
#include <memory>

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "ui/Aplicacao.h"
#include "ui/Messages.h"

Documento::Documento(std::initializer_list<db::Query *> datasets)
    : m_doc(std::make_unique<db::DocumentTransaction>(DM->Database, datasets)), m_observador(std::make_unique<QObject>())
{
    for (db::Query *q : datasets)
        observar(q);
}

Documento::~Documento() = default;

void Documento::observar(db::Query *query)
{
    auto *ds = qobject_cast<db::Dataset *>(query);
    if (!ds)
        return; // scratch queries write nothing the user typed
    // The connections hang on this object, which is declared after m_doc and so destroyed before
    // it: signals sent while the transaction object ends no longer reach a half-destroyed
    // Documento.
    QObject *o = m_observador.get();
    QObject::connect(ds, &db::Dataset::fieldChanged, o, [this, ds] {
        // A field set outside insert or edit state is not the user's work.
        if (ds->editing())
            m_alterado = true;
    });
    // rows added or removed; the rows an opening or a fetch reads are no change
    auto linhas = std::make_shared<int>(ds->active() ? ds->recordCount() : 0);
    const auto contar = [ds, linhas] { *linhas = ds->recordCount(); };
    QObject::connect(ds, &db::Query::opened, o, contar);
    QObject::connect(ds, &db::Query::rowsFetched, o, contar);
    QObject::connect(ds, &db::Query::closed, o, [linhas] { *linhas = 0; });
    QObject::connect(ds, &db::Query::rowsChanged, o, [this, ds, linhas] {
        if (ds->recordCount() != *linhas)
            m_alterado = true;
        *linhas = ds->recordCount();
    });
}

bool Documento::podefechar(QWidget *form) const
{
    if (!m_alterado)
        return true;
    // No is the default button, so a stray Enter keeps the form open. A Yes undoes nothing here;
    // that is left to the caller, through cancelar.
    return ui::messageBox(ui::ATENCAO,
                          QStringLiteral("Existem alterações que não foram gravadas.\nDeseja sair sem gravar?"),
                          ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, form)
           == QMessageBox::Yes;
}

QString Documento::numero(const Numeracao &documento) const
{
    return proximonumero(m_doc->transaction(), documento, empresaatual());
}

void Documento::carimbar(db::Dataset *cabecalho)
{
    const struct {
        const char *campo;
        QVariant valor;
    } carimbos[] = {{"DATAALT", agora().date()}, {"USUARIOALT", loginatual()}, {"EMPRESA", empresaatual()}};
    for (const auto &c : carimbos)
        if (cabecalho->hasField(QString::fromLatin1(c.campo)))
            cabecalho->setValue(QString::fromLatin1(c.campo), c.valor);
}

Documento::Resultado Documento::gravar(db::Dataset *cabecalho, const std::function<void()> &antes,
                                       const std::function<void()> &depois,
                                       const std::function<void(const std::exception &)> &falha)
{
    // Read before post(), which takes the header out of insert state; the error handling below
    // still needs to know.
    const bool novo = cabecalho->state() == db::DatasetState::Insert;
    // the datasets as they stood, to give them back when the save fails
    QList<QPair<db::Dataset *, db::Dataset::Snapshot>> anteriores;
    QList<db::Query *> consultas = m_doc->queries();
    // A header outside the document's own list is added, so its state is captured and restored
    // too.
    if (!consultas.contains(cabecalho))
        consultas.prepend(cabecalho);
    // The snapshots come before antes runs, because antes already changes the header with its
    // number and stamps.
    for (db::Query *q : std::as_const(consultas))
        if (auto *ds = qobject_cast<db::Dataset *>(q))
            anteriores << qMakePair(ds, ds->snapshot());
    try {
        // An error in antes, post or depois rolls the database back to this point and is thrown on
        // to the outer handler, which restores the datasets. The commit comes only after the
        // savepoint is released.
        db::SavepointGuard ponto(m_doc->transaction());
        try {
            if (antes)
                antes();
            cabecalho->post();
            if (depois)
                depois();
            ponto.release();
        } catch (...) {
            ponto.rollback();
            throw;
        }
        m_doc->save();
        // Lowered only after the commit: a refused save does not clear it, so closing the form
        // still asks.
        m_alterado = false;
        return Gravado;
    } catch (const std::exception &e) {
        for (const auto &[ds, antes] : std::as_const(anteriores))
            ds->restore(antes);
        // a new document is held by nobody: a row or counter another workstation is still
        // saving is told in the layer's words, and nothing is locked
        const auto *erro = dynamic_cast<const db::DbError *>(&e);
        if (novo && erro && (erro->isRowInUse() || erro->isCounterBusy()))
            ui::messageBox(ui::ATENCAO, erro->message(), ui::Icon::Warning);
        else if (falha)
            falha(e);
        return Recusado;
    }
}

void Documento::cancelar()
{
    // If the undo throws, the flag keeps its value and the work still counts as unsaved.
    m_doc->cancel();
    m_alterado = false;
}

Documento::Falha Documento::classificar(const std::exception &e)
{
    const auto *erro = dynamic_cast<const db::DbError *>(&e);
    // Tested first, so a busy counter stays Numeracao even if the engine's text also contains
    // "conflict", which would otherwise make it EmUso and lock the form.
    if (erro && erro->isCounterBusy())
        return Falha::Numeracao;
    // Errors that are not a DbError are judged by their text alone, so they too can come out as
    // EmUso or DataInvalida.
    const QString t = erro ? erro->engineMessage() : texto(e);
    if ((erro && erro->isRowInUse()) || t.contains(QLatin1String("conflict")))
        return Falha::EmUso;
    if ((erro && erro->isInvalidDate()) || t.contains(QLatin1String("is not a valid date"), Qt::CaseInsensitive))
        return Falha::DataInvalida;
    return Falha::Outra;
}

QString Documento::texto(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const db::DbError *>(&e))
        return erro->message();
    return QString::fromLocal8Bit(e.what());
}

void Documento::traduzir(const std::exception &e, const QString &emUso, const std::function<void()> &bloquear)
{
    const auto *erro = dynamic_cast<const db::DbError *>(&e);
    switch (classificar(e)) {
    case Falha::EmUso:
        ui::messageBox(ui::ATENCAO, emUso, ui::Icon::Error);
        // Runs after the user has closed the message, and only in this case; the other kinds of
        // error leave the form unlocked.
        if (bloquear)
            bloquear();
        break;
    case Falha::Numeracao:
        ui::messageBox(ui::ATENCAO, texto(e), ui::Icon::Warning);
        break;
    case Falha::DataInvalida:
        ui::messageBox(QStringLiteral("Brevant"), QStringLiteral("Data inválida, proceda a correção."), ui::Icon::None);
        break;
    case Falha::Outra:
        // a row changed elsewhere, or a fault the layer words itself (lost connection, disk
        // full...): its text as it stands
        if (erro && erro->isRowGone()) {
            ui::messageBox(ui::ATENCAO, texto(e), ui::Icon::Warning);
            break;
        }
        // Differing texts mean that the layer has its own wording for the fault. When they are
        // equal, or the error is not from the database, the general message below is used.
        if (erro && erro->engineMessage() != erro->message()) {
            ui::mostrarfalha(e);
            break;
        }
        ui::messageBox(QStringLiteral("Brevant"), QStringLiteral("Ocorreu o seguinte erro: ") + texto(e).toUpper(),
                       ui::Icon::None);
        break;
    }
}
