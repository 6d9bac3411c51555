#pragma once

#include <QPushButton>
#include <QString>

namespace ui {

// The five buttons of a register form, named for tests and key handling; none is an
// autoDefault, so Enter in a field never presses one.
//
//     const ui::BotoesCadastro b(this);
//     bt_gravar = b.gravar; ...
struct BotoesCadastro {
    explicit BotoesCadastro(QWidget *parent)
        : gravar(botao(QStringLiteral("Gravar"), QStringLiteral("bt_gravar"), parent)),
          cancelar(botao(QStringLiteral("Cancelar"), QStringLiteral("bt_cancelar"), parent)),
          cadastrar(botao(QStringLiteral("Cadastrar"), QStringLiteral("bt_cadastrar"), parent)),
          alterar(botao(QStringLiteral("Alterar"), QStringLiteral("bt_alterar"), parent)),
          excluir(botao(QStringLiteral("Excluir"), QStringLiteral("bt_excluir"), parent))
    {
    }

    QPushButton *gravar;
    QPushButton *cancelar;
    QPushButton *cadastrar;
    QPushButton *alterar;
    QPushButton *excluir;

private:
    static QPushButton *botao(const QString &texto, const QString &nome, QWidget *parent)
    {
        auto *b = new QPushButton(texto, parent);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    }
};

} // namespace ui
