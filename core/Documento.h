#pragma once

// What every document form (service order, sales order, quotation, pre-sale, production
// order, refill, exchange) does the same way around its own fields:
// - one unit of work: the document's datasets run on a transaction of their own
//   (db::DocumentTransaction) from the form's creation until it closes; its save commits
//   them, its cancel or close undoes them, and no other screen's commit makes them permanent;
// - the save: inside a savepoint, a new document takes its number (proximonumero in the
//   document's transaction), the header is stamped and posted, then the rest of the save
//   runs (history, lines) and the document commits;
// - the translation of errors into the form's messages, with the "row held by another
//   workstation" case told apart;
// - what the user changed and has not saved, so that Escape or closing the window asks before
//   throwing it away (podefechar in the form's reject(); its "Cancelar" discards without asking;
//   DialogoDocumento does both for a form that edits its document and nothing else).
//
//     class TCadProducaoForm : public DialogoDocumento {
//         Documento doc{{DM->ProducaoQuery, DM->IProduQuery}};
//         void gravar() {
//             const auto r = doc.gravar(DM->ProducaoQuery,
//                 [&] { if (novo) DM->ProducaoQuery->setValue("NPRODUCAO", doc.numero({"PRODUCAO", "NPRODUCAO"}));
//                       Documento::carimbar(DM->ProducaoQuery); },
//                 [&] { /* lines, history */ },
//                 [&](const std::exception &e) { Documento::traduzir(e, "Essa produção ...", [&] { bloquear(); }); });
//             if (r == Documento::Gravado) accept();
//         }
//         void cancelar() { doc.cancelar(); reject(); }
//     };
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>

#include "Numeracao.h"
#include "db/DocumentTransaction.h"

namespace db {
class Dataset;
class Query;
class Transaction;
}

class Documento {
public:
    // Binds the datasets (and scratch queries) of the document to its own transaction on the
    // data module's connection.
    explicit Documento(std::initializer_list<db::Query *> datasets);
    ~Documento();
    Documento(const Documento &) = delete;
    Documento &operator=(const Documento &) = delete;

    db::DocumentTransaction &unidade() { return *m_doc; }
    db::Transaction *transacao() const { return m_doc->transaction(); }
    void adicionar(db::Query *query)
    {
        m_doc->add(query);
        observar(query);
    }

    // The next number of the document in the current company, taken in the document's
    // transaction (kept from other workstations until the save commits or fails).
    QString numero(const Numeracao &documento) const;

    // The change stamps of a header in insert or edit state: DATAALT today (agora()), USUARIOALT the
    // user's login, EMPRESA the current company (each only when the dataset has the field).
    static void carimbar(db::Dataset *cabecalho);

    enum Resultado {
        Gravado,  // committed
        Recusado, // nothing of this save stays: the document's datasets are back as they were
                  // before it (state, position, what was typed), so the user may save again
    };
    // The save. `antes` fills the header (number, stamps), which is then posted; `depois`
    // writes the rest in the same transaction; then the document commits. All inside a
    // savepoint: on a failure nothing of this save stays in the database, the datasets are
    // put back as they stood, and `falha` is told the error (a new document that meets a row
    // or a number another workstation is still saving gets the layer's own message instead:
    // it is held by nobody, so nothing is locked).
    Resultado gravar(db::Dataset *cabecalho, const std::function<void()> &antes, const std::function<void()> &depois,
                     const std::function<void(const std::exception &)> &falha);

    // Undoes everything the document did since its last save; the form may close then.
    void cancelar();

    // Work not saved yet: a field of the document's datasets changed, or one of their rows added
    // or removed, since the last esquecer(), save or cancel.
    bool alterado() const { return m_alterado; }
    // Forgets the changes so far: the form calls it once its opener's and its own setup are done.
    void esquecer() { m_alterado = false; }
    // Escape or closing the window of a document form: with unsaved work, asks whether to leave
    // without saving (No keeps the form). True when the form may close.
    bool podefechar(QWidget *form) const;

    // How an error reads to the user.
    enum class Falha { EmUso, DataInvalida, Numeracao, Outra };
    static Falha classificar(const std::exception &e);
    // The text of an error (the layer's text of a database error, in Portuguese).
    static QString texto(const std::exception &e);
    // The document forms' messages: a row held by another workstation shows emUso (title
    // ATENÇÃO, error icon) and runs bloquear; a document number another workstation is still
    // saving, the numbering's own text; a row changed elsewhere since it was read, the layer's
    // text; an invalid date "Data inválida, proceda a correção.";
    // a lost connection or another fault of the engine, the layer's text with the engine's in
    // the details; anything else "Ocorreu o seguinte erro: " and the text in upper case.
    static void traduzir(const std::exception &e, const QString &emUso, const std::function<void()> &bloquear = {});

private:
    void observar(db::Query *query);

    std::unique_ptr<db::DocumentTransaction> m_doc;
    std::unique_ptr<QObject> m_observador; // context of the change notifications
    bool m_alterado = false;
};
