#pragma once

// The document forms that other subsystems call into while they are open. The product picker
// adds lines to the open sales order, pre-sale, quotation or production order and then runs
// that form's totals routine; core cannot reach those forms, so each one registers its
// routines under its class name for as long as it is open:
//
//     // in TVendasForm's constructor (a member, so it ends with the form):
//     m_aberto = std::make_unique<docaberto::Aberto>(
//         QStringLiteral("TVendasForm"), docaberto::Rotinas{{QStringLiteral("somatotal"), [this] { somatotal(); }}});
//
//     // in the picker, after a line was added to DM->IVendasQuery:
//     docaberto::chamar(QStringLiteral("TVendasForm"), QStringLiteral("somatotal"));
//
// When the same document is registered twice, the latest registration answers.
#include <QHash>
#include <QString>
#include <functional>

namespace docaberto {

using Rotinas = QHash<QString, std::function<void()>>;

class Aberto {
public:
    Aberto(const QString &documento, Rotinas rotinas);
    ~Aberto();
    Aberto(const Aberto &) = delete;
    Aberto &operator=(const Aberto &) = delete;

private:
    QString m_documento;
};

// True when the document is open.
bool aberto(const QString &documento);
// Runs the routine of the open document; false when the document is not open or has no such routine.
bool chamar(const QString &documento, const QString &rotina);

} // namespace docaberto
