#include "DocumentTransaction.h"
#include "Database.h"
#include "Dataset.h"
#include "Transaction.h"

namespace db {

DocumentTransaction::DocumentTransaction(Database *database, std::initializer_list<Query *> queries)
    : m_tra(std::make_unique<Transaction>(database))
{
    m_tra->setObjectName(QStringLiteral("DocumentTransaction"));
    for (Query *q : queries)
        add(q);
}

DocumentTransaction::~DocumentTransaction()
{
    try {
        close();
    } catch (const DbError &) {
        // the connection is gone: the engine dropped the document's work with it
    }
}

void DocumentTransaction::add(Query *query)
{
    if (!query || !m_open)
        return;
    for (const Binding &b : std::as_const(m_bound))
        if (b.query == query)
            return;
    if (query->database() != m_tra->database())
        throw DbError(QStringLiteral("%1: o conjunto de dados pertence a outra conexão.").arg(query->objectName()));
    m_bound << Binding{query, query->transaction()};
    query->setTransaction(m_tra.get());
}

QList<Query *> DocumentTransaction::queries() const
{
    QList<Query *> all;
    for (const Binding &b : m_bound)
        if (b.query)
            all << b.query.data();
    return all;
}

bool DocumentTransaction::pending() const
{
    return m_tra->inTransaction();
}

void DocumentTransaction::save()
{
    if (m_open)
        m_tra->commit();
}

void DocumentTransaction::cancel()
{
    if (!m_open)
        return;
    cancelEdits(m_bound);
    const bool hadWork = m_tra->inTransaction();
    m_tra->rollback();
    if (hadWork)
        reload(m_bound);
}

void DocumentTransaction::cancelEdits(const QList<Binding> &bound)
{
    for (const Binding &b : bound)
        if (auto *ds = qobject_cast<Dataset *>(b.query.data()); ds && ds->editing())
            ds->cancel();
}

// Open datasets read again what the database holds, on the row they stood on.
void DocumentTransaction::reload(const QList<Binding> &bound)
{
    for (const Binding &b : bound) {
        Query *q = b.query.data();
        if (!q || !q->active())
            continue;
        auto *ds = qobject_cast<Dataset *>(q);
        QVariant key;
        if (ds && !ds->keyField().isEmpty() && ds->hasField(ds->keyField()))
            key = ds->value(ds->keyField());
        const int row = q->recNo();
        q->close();
        q->open();
        if (!(ds && key.isValid() && ds->locate(ds->keyField(), key)))
            q->setRecNo(row);
    }
}

void DocumentTransaction::close()
{
    if (!m_open)
        return;
    const QList<Binding> bound = m_bound;
    const bool connected = m_tra->database()->connected();
    bool hadWork = false;
    {
        // whatever the rollback does, every query goes back
        struct GiveBack {
            DocumentTransaction *d;
            ~GiveBack()
            {
                for (const Binding &b : std::as_const(d->m_bound))
                    if (b.query)
                        b.query->setTransaction(b.previous ? b.previous.data() : nullptr);
                d->m_bound.clear();
                d->m_open = false;
            }
        } giveBack{this};
        cancelEdits(bound);
        hadWork = m_tra->inTransaction();
        if (connected)
            m_tra->rollback();
        else
            m_tra->detachHandle();
    }
    if (hadWork && connected)
        reload(bound);
}

} // namespace db
