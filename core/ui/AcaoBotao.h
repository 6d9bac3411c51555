#pragma once

// A button that writes is disabled while its action runs, questions and dialogs of the action
// included, so that a second press (or a key that presses it) cannot start the action again
// and write twice. Afterwards the button is as the action left it: enabled again, or disabled
// when the action disabled it.
//
//     ui::aoclicar(bt_confirmar, this, &TBoletoRetornoForm::bt_confirmarClick);
//     ui::executarbotao(sBitBtn4, [this] { sBitBtn4Click(); });   // a shortcut that presses it
#include <QAbstractButton>
#include <functional>

namespace ui {

// Runs the action with the button disabled. A call while the button's action is already running
// does nothing and answers false.
bool executarbotao(QAbstractButton *botao, const std::function<void()> &acao);

// For a handler that checks its own button: true when the button is enabled, or disabled only
// because its action is running.
bool botaoativo(const QAbstractButton *botao);

// Connects the button's clicks to the action, run through executarbotao.
template <typename Acao>
void aoclicar(QAbstractButton *botao, Acao acao)
{
    QObject::connect(botao, &QAbstractButton::clicked, botao, [botao, acao] { executarbotao(botao, [&] { acao(); }); });
}

// The same for a handler of the form (its result, if any, is not used).
template <typename Form, typename Resultado>
void aoclicar(QAbstractButton *botao, Form *form, Resultado (Form::*handler)())
{
    aoclicar(botao, [form, handler] { (form->*handler)(); });
}

} // namespace ui
