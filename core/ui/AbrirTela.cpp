#include "AbrirTela.h"

#include "Messages.h"
#include "ScreenRegistry.h"

namespace ui {

void telaindisponivel(QWidget *parent)
{
    information(QStringLiteral("ATENÇÃO"), QStringLiteral("Esta tela ainda não está disponível."), parent);
}

bool abrirtela(const QString &nome, const std::function<void(QDialog &)> &preset, QWidget *parent)
{
    const ScreenRegistry::Screen *s = ScreenRegistry::find(nome);
    if (!s || s->kind != ScreenRegistry::Kind::Modal) {
        telaindisponivel(parent);
        return false;
    }
    runModal(nome, preset, parent);
    return true;
}

} // namespace ui
