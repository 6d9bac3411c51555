#pragma once

// Modal forms: created, filled through their public fields, run with exec() and freed.
// While a form runs, its global instance points at it, and it is registered among the open
// forms under its class name (ui::formaberto), so that pickers reach it; afterwards both go.
//
//     ui::executar(BuscaEmpresaForm, this);
//     ui::executar(ReciboForm, this, [](TReciboForm &f) { f.valor = 10.0; });
#include <QDialog>
#include <QMetaObject>
#include <memory>
#include <utility>

#include "FormsAbertos.h"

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
    const FormAberto aberto(QString::fromLatin1(form->metaObject()->className()), form.get());
    std::forward<Fill>(fill)(*form);
    return form->exec();
}

template <class F>
int executar(F *&instance, QWidget *parent = nullptr)
{
    return executar(instance, parent, [](F &) {});
}

} // namespace ui
