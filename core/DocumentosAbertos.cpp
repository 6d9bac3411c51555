/*
 * Keeps one process-wide list of registrations, appended by Aberto's constructor and erased by its
 * destructor. Lookups scan from the newest end, so when the newer of two same-named forms closes,
 * the older answers again. There is no lock: all calls belong on one thread.
 */
#include "DocumentosAbertos.h"

#include <QList>
#include <QPair>

namespace docaberto {

namespace {

struct DocumentosRegistro {
    const Aberto *dono;
    QString documento;
    Rotinas rotinas;
};

QList<DocumentosRegistro> &documentosRegistros()
{
    static QList<DocumentosRegistro> r;
    return r;
}

const DocumentosRegistro *documentosUltimo(const QString &documento)
{
    const auto &r = documentosRegistros();
    for (auto it = r.crbegin(); it != r.crend(); ++it)
        if (it->documento == documento)
            return &*it;
    return nullptr;
}

} // namespace

Aberto::Aberto(const QString &documento, Rotinas rotinas)
    : m_documento(documento)
{
    documentosRegistros().append({this, documento, std::move(rotinas)});
}

Aberto::~Aberto()
{
    auto &r = documentosRegistros();
    // Backwards, so removeAt shifts only entries already checked.
    for (int i = r.size() - 1; i >= 0; --i)
        if (r.at(i).dono == this)
            r.removeAt(i);
}

bool aberto(const QString &documento)
{
    return documentosUltimo(documento) != nullptr;
}

bool chamar(const QString &documento, const QString &rotina)
{
    const DocumentosRegistro *d = documentosUltimo(documento);
    if (!d)
        return false;
    // An unregistered name yields an empty function, which the test below turns into false.
    const auto f = d->rotinas.value(rotina);
    if (!f)
        return false;
    // a copy: the routine may close the form that registered it
    f();
    return true;
}

} // namespace docaberto
