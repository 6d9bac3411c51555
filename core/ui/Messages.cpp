#include "Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProcess>
#include <QUrl>

namespace ui {

namespace {

Handler &handler()
{
    static Handler h;
    return h;
}

QMessageBox::Icon qtIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
        if (buttons.testFlag(QMessageBox::StandardButton(b)))
            return QMessageBox::StandardButton(b);
    return QMessageBox::Ok;
}

void translateButtons(QMessageBox &box)
{
    static const QList<QPair<QMessageBox::StandardButton, QString>> names = {
        {QMessageBox::Ok, QStringLiteral("OK")},       {QMessageBox::Cancel, QStringLiteral("Cancelar")},
        {QMessageBox::Yes, QStringLiteral("Sim")},     {QMessageBox::No, QStringLiteral("Não")},
        {QMessageBox::Abort, QStringLiteral("Abortar")}, {QMessageBox::Retry, QStringLiteral("Repetir")},
        {QMessageBox::Ignore, QStringLiteral("Ignorar")}, {QMessageBox::Close, QStringLiteral("Fechar")},
    };
    for (const auto &n : names)
        if (QAbstractButton *b = box.button(n.first))
            b->setText(n.second);
}

} // namespace

void setHandler(Handler h)
{
    handler() = std::move(h);
}

QMessageBox::StandardButton messageBox(const QString &title, const QString &text, Icon icon,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    if (handler()) {
        Message m;
        m.kind = Message::Box;
        m.title = title;
        m.text = text;
        m.icon = icon;
        m.buttons = buttons;
        const Answer a = handler()(m);
        return a.button == QMessageBox::NoButton ? firstButton(buttons) : a.button;
    }
    QMessageBox box(qtIcon(icon), title, text, buttons, parent ? parent : QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    translateButtons(box);
    return QMessageBox::StandardButton(box.exec());
}

void information(const QString &title, const QString &text, QWidget *parent)
{
    messageBox(title, text, Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

void warning(const QString &title, const QString &text, QWidget *parent)
{
    messageBox(title, text, Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

void error(const QString &title, const QString &text, QWidget *parent)
{
    messageBox(title, text, Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, parent);
}

bool question(const QString &title, const QString &text, QWidget *parent)
{
    return messageBox(title, text, Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, parent)
           == QMessageBox::Yes;
}

bool inputBox(const QString &title, const QString &prompt, QString &value, bool password, QWidget *parent)
{
    if (handler()) {
        Message m;
        m.kind = Message::Input;
        m.title = title;
        m.text = prompt;
        m.value = value;
        const Answer a = handler()(m);
        if (a.accepted)
            value = a.text;
        return a.accepted;
    }
    bool ok = false;
    const QString got = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), title, prompt,
                                              password ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    if (ok)
        value = got;
    return ok;
}

static QString fileDialog(Message::Kind kind, const QString &title, const QString &filter, const QString &dir,
                          QWidget *parent)
{
    if (handler()) {
        Message m;
        m.kind = kind;
        m.title = title;
        m.value = filter;
        m.text = dir;
        const Answer a = handler()(m);
        return a.accepted ? a.text : QString();
    }
    QWidget *p = parent ? parent : QApplication::activeWindow();
    switch (kind) {
    case Message::OpenFile: return QFileDialog::getOpenFileName(p, title, dir, filter);
    case Message::SaveFile: return QFileDialog::getSaveFileName(p, title, dir, filter);
    default: return QFileDialog::getExistingDirectory(p, title, dir);
    }
}

QString openFileName(const QString &title, const QString &filter, const QString &dir, QWidget *parent)
{
    return fileDialog(Message::OpenFile, title, filter, dir, parent);
}

QString saveFileName(const QString &title, const QString &filter, const QString &dir, QWidget *parent)
{
    return fileDialog(Message::SaveFile, title, filter, dir, parent);
}

QString directory(const QString &title, const QString &dir, QWidget *parent)
{
    return fileDialog(Message::Directory, title, QString(), dir, parent);
}

bool openDocument(const QString &pathOrUrl)
{
    if (handler()) {
        Message m;
        m.kind = Message::OpenDocument;
        m.value = pathOrUrl;
        return handler()(m).accepted;
    }
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl) : QUrl(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir)
{
    if (handler()) {
        Message m;
        m.kind = Message::StartProgram;
        m.value = program;
        m.arguments = arguments;
        m.text = workingDir;
        return handler()(m).accepted;
    }
    return QProcess::startDetached(program, arguments, workingDir);
}

} // namespace ui
