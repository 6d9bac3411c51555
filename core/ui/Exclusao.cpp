/*
 * Asks first, then deletes the current row and commits. A db::DbError from antes, the removal or
 * the commit ends in an error box and false; other exceptions pass to the caller.
 */
#include "Exclusao.h"

#include "Messages.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"

namespace ui {

bool excluirregistro(db::Dataset *q, const QString &pergunta, QWidget *pai, QMessageBox::StandardButton padrao,
                     const std::function<void()> &antes)
{
    if (messageBox(QStringLiteral("Excluir"), pergunta, Icon::Warning, QMessageBox::Yes | QMessageBox::No, padrao, pai)
        != QMessageBox::Yes)
        return false;
    try {
        if (antes) {
            // release() is reached once both antes and the removal have gone through.
            db::SavepointGuard tudo(q->transaction());
            antes();
            q->remove();
            tudo.release();
        } else {
            q->remove();
        }
        q->transaction()->commitRetaining();
        return true;
    } catch (const db::DbError &e) {
        error(ERRO, e.message(), pai);
        return false;
    }
}

} // namespace ui
