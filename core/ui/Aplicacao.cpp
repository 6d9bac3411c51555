#include "Aplicacao.h"

#include "Database.h"
#include "DbError.h"
#include "Messages.h"

namespace ui {

Aplicacao::Aplicacao(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

void mostrarfalha(const std::exception &e, QWidget *parent)
{
    const auto *erro = dynamic_cast<const db::DbError *>(&e);
    if (!erro) {
        errorDetail(ERRO, QStringLiteral("Ocorreu um erro inesperado; a operação não foi concluída."),
                    QString::fromLocal8Bit(e.what()), parent);
        return;
    }
    // the other connections of the program to the same server are looked at as well
    if (erro->isConnectionLost())
        db::Database::markAllLost();
    const QString detalhe = erro->engineMessage() != erro->message() ? erro->engineMessage() : QString();
    errorDetail(erro->isConnectionLost() || erro->isRowInUse() ? ATENCAO : ERRO, erro->message(), detalhe, parent);
}

bool Aplicacao::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        try {
            mostrarfalha(e);
        } catch (...) {
        }
    } catch (...) {
        try {
            errorDetail(ERRO, QStringLiteral("Ocorreu um erro inesperado; a operação não foi concluída."), QString());
        } catch (...) {
        }
    }
    return false;
}

} // namespace ui
