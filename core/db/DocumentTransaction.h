#pragma once

#include <QList>
#include <QPointer>
#include <initializer_list>
#include <memory>

namespace db {

class Database;
class Query;
class Transaction;

// One unit of work per open document (service order, sales order, quotation, pre-sale,
// production order, exchange, purchase order).
//
// While the object lives, the document's datasets (datasets of DM / DM_OS) and the scratch
// queries it uses run on a transaction of their own: what they post is seen by no other
// screen and no other workstation, and no commit of the shared transaction makes it
// permanent. save() commits it; cancel() undoes it; leaving the scope without save()
// (the form closes, an exception unwinds) undoes what was not saved. Then every query goes
// back to the transaction it was on before.
//
//     db::DocumentTransaction doc(DM->Database, {DM_OS->OSQuery, DM_OS->OSProdQuery, DM->AuxQuery1});
//     ... post rows, number the document on doc.transaction() ...
//     doc.save();
//
// Rows other screens write meanwhile stay on the shared transaction. A row held by the
// document and written by another screen of the same program meets the document's lock
// (row in use) until the document saves or cancels.
class DocumentTransaction {
public:
    explicit DocumentTransaction(Database *database, std::initializer_list<Query *> queries = {});
    ~DocumentTransaction();
    DocumentTransaction(const DocumentTransaction &) = delete;
    DocumentTransaction &operator=(const DocumentTransaction &) = delete;

    // The document's transaction: for statements of its own (numbering, billing rows).
    Transaction *transaction() const { return m_tra.get(); }
    // Binds one more dataset or scratch query for the rest of the document.
    void add(Query *query);
    // The datasets and queries bound to the document.
    QList<Query *> queries() const;

    // Makes what the document posted permanent; the document stays open for more work.
    void save();
    // Undoes what the document posted since its last save: pending edits of its datasets are
    // cancelled and open ones read again. The document stays open.
    void cancel();
    // cancel(), then every query goes back to its former transaction (the destructor does this).
    void close();

    bool isOpen() const { return m_open; }
    // True when something ran in the document's transaction since its last save or cancel.
    bool pending() const;

private:
    struct Binding {
        QPointer<Query> query;
        QPointer<Transaction> previous;
    };
    static void cancelEdits(const QList<Binding> &bound);
    static void reload(const QList<Binding> &bound);

    std::unique_ptr<Transaction> m_tra;
    QList<Binding> m_bound;
    bool m_open = true;
};

} // namespace db
