#pragma once

// Modal forms: created, filled through their public fields, run with exec() and freed.
// While a form runs, its global instance points at it, so that pickers and the other
// screens of its subsystem can reach it; afterwards the global is null again.
//
//     ui::executar(BuscaEmpresaForm, this);
//     ui::executar(ReciboForm, this, [](TReciboForm &f) { f.valor = 10.0; });
#include <QDialog>
#include <memory>
#include <utility>

class QWidget;

namespace ui {

template <class F, class Fill>
int executar(F *&instance, QWidget *parent, Fill &&fill)
{
    std::unique_ptr<F> form(new F(parent));
    instance = form.get();
    struct Reset {
        F *&global;
        ~Reset() { global = nullptr; }
    } reset {instance};
    std::forward<Fill>(fill)(*form);
    return form->exec();
}

template <class F>
int executar(F *&instance, QWidget *parent = nullptr)
{
    return executar(instance, parent, [](F &) {});
}

} // namespace ui
