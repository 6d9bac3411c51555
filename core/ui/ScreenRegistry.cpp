/*
 * Keeps one process-wide table of screens by name, each holding the factory or action for its
 * kind. Subsystems fill it through the register functions, and callers look entries up with find()
 * or run a modal one through runModal(), which checks the kind and the user's permission before it
 * creates the dialog.
 */
#include "ScreenRegistry.h"
#include "FormsAbertos.h"
#include "Messages.h"
#include "Principal.h"

#include <QHash>
#include <memory>

namespace ui {

namespace {

QHash<QString, ScreenRegistry::Screen> &screens()
{
    // Built on first use, so registration does not depend on the order in which static objects are
    // initialised.
    static QHash<QString, ScreenRegistry::Screen> s;
    return s;
}

} // namespace

void ScreenRegistry::registerModal(const QString &name, DialogFactory factory)
{
    Screen s;
    s.name = name;
    s.kind = Kind::Modal;
    s.dialog = std::move(factory);
    screens().insert(name, s);
}

void ScreenRegistry::registerFrame(const QString &name, const QString &title, FrameFactory factory)
{
    Screen s;
    s.name = name;
    s.kind = Kind::Frame;
    s.title = title;
    s.frame = std::move(factory);
    screens().insert(name, s);
}

void ScreenRegistry::registerAction(const QString &name, Action action)
{
    Screen s;
    s.name = name;
    s.kind = Kind::Action;
    s.action = std::move(action);
    screens().insert(name, s);
}

// The pointer refers into the hash, so it must not be kept across a later registration or removal.
const ScreenRegistry::Screen *ScreenRegistry::find(const QString &name)
{
    const auto it = screens().constFind(name);
    return it == screens().constEnd() ? nullptr : &it.value();
}

QStringList ScreenRegistry::names()
{
    QStringList n = screens().keys();
    // QHash has no defined order; sorting makes the list stable.
    n.sort();
    return n;
}

void ScreenRegistry::remove(const QString &name)
{
    screens().remove(name);
}

bool screenAllowed(const QString &name, QWidget *parent)
{
    // Without a main window there is nothing to ask, so the screen is allowed.
    if (!PrincipalForm || PrincipalForm->telapermitida(name))
        return true;
    error(ERRO, QStringLiteral("Sem permissão de acesso."), parent);
    return false;
}

int runModal(const QString &name, const std::function<void(QDialog &)> &preset, QWidget *parent)
{
    const ScreenRegistry::Screen *s = ScreenRegistry::find(name);
    if (!s || s->kind != ScreenRegistry::Kind::Modal || !s->dialog)
        return QDialog::Rejected;
    if (!screenAllowed(name, parent))
        return QDialog::Rejected;
    // The factory is copied because creating or running the dialog may change the registry and
    // leave s dangling.
    const ScreenRegistry::DialogFactory create = s->dialog;
    std::unique_ptr<QDialog> dialog(create(parent));
    if (!dialog)
        return QDialog::Rejected;
    // Declared after dialog, so it is destroyed first, while the dialog it was given still exists.
    const FormAberto aberto(name, dialog.get());
    if (preset)
        preset(*dialog);
    return dialog->exec();
}

void screenNotAvailable(const QString &caption, QWidget *parent)
{
    messageBox(QStringLiteral("ATENÇÃO"),
               QStringLiteral("A tela \"%1\" ainda não está disponível nesta versão do sistema.").arg(caption),
               Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

} // namespace ui
