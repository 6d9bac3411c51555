#include "FormsAbertos.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

struct Registro {
    QString nome;
    QPointer<QWidget> form;
};

QList<Registro> &registros()
{
    static QList<Registro> r;
    return r;
}

} // namespace

void registrarform(const QString &nome, QWidget *form)
{
    if (!form)
        return;
    registros().removeIf([](const Registro &r) { return r.form.isNull(); });
    registros().append({nome, form});
}

void removerform(QWidget *form)
{
    registros().removeIf([form](const Registro &r) { return r.form.isNull() || r.form == form; });
}

QWidget *formaberto(const QString &nome)
{
    const QList<Registro> &r = registros();
    for (auto it = r.crbegin(); it != r.crend(); ++it)
        if (it->form && it->nome == nome)
            return it->form;
    return nullptr;
}

FormAberto::FormAberto(const QString &nome, QWidget *form)
    : m_form(form)
{
    registrarform(nome, form);
}

FormAberto::~FormAberto()
{
    removerform(m_form);
}

} // namespace ui
