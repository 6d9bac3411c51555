#include "AcaoBotao.h"

#include <QPointer>

namespace ui {

namespace {

const char *const EXECUTANDO = "ui_executando";

} // namespace

bool botaoativo(const QAbstractButton *botao)
{
    if (botao->isEnabled())
        return true;
    const bool pai = !botao->parentWidget() || botao->parentWidget()->isEnabled();
    return botao->property(EXECUTANDO).toBool() && pai && !botao->testAttribute(Qt::WA_ForceDisabled);
}

bool executarbotao(QAbstractButton *botao, const std::function<void()> &acao)
{
    if (!botao) {
        acao();
        return true;
    }
    if (botao->property(EXECUTANDO).toBool())
        return false;
    QPointer<QAbstractButton> b(botao);
    b->setProperty(EXECUTANDO, true);
    // Disabled the way a disabled parent disables it (WA_Disabled without WA_ForceDisabled): a
    // setEnabled(false) of the action sets WA_ForceDisabled, which is what stays afterwards.
    const bool desabilitado = b->testAttribute(Qt::WA_Disabled);
    if (!desabilitado) {
        b->setAttribute(Qt::WA_Disabled, true);
        b->update();
    }
    const auto restaurar = [&b, desabilitado] {
        if (!b)
            return;
        b->setProperty(EXECUTANDO, false);
        const bool pai = !b->parentWidget() || b->parentWidget()->isEnabled();
        if (!desabilitado && pai && !b->testAttribute(Qt::WA_ForceDisabled) && b->testAttribute(Qt::WA_Disabled)) {
            b->setAttribute(Qt::WA_Disabled, false);
            b->update();
        }
    };
    try {
        acao();
    } catch (...) {
        restaurar();
        throw;
    }
    restaurar();
    return true;
}

} // namespace ui
