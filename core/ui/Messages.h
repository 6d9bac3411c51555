#pragma once

// The one seam for message boxes, input boxes, file dialogs and starting outside programs.
// Screens call these; tests install a handler that records what was shown and answers it.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

// Titles of the system's message boxes.
inline const QString ATENCAO = QStringLiteral("ATENÇÃO");
inline const QString ERRO = QStringLiteral("ERRO");

enum class Icon { None, Information, Warning, Error, Question };

struct Message {
    enum Kind { Box, Input, OpenFile, SaveFile, Directory, OpenDocument, StartProgram };
    Kind kind = Box;
    QString title;
    QString text;
    Icon icon = Icon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QString value;        // input box default, file filter, program or document path
    QStringList arguments; // program arguments
};

struct Answer {
    QMessageBox::StandardButton button = QMessageBox::NoButton; // NoButton: the first of the buttons
    QString text;        // input box or chosen file; empty with accepted=false cancels
    bool accepted = true;
};

using Handler = std::function<Answer(const Message &)>;

// Replaces the real dialogs (tests); an empty handler restores them.
void setHandler(Handler handler);

// A message box; answers the button pressed.
QMessageBox::StandardButton messageBox(const QString &title, const QString &text, Icon icon,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                       QWidget *parent = nullptr);

// Shortcuts with the usual icons.
void information(const QString &title, const QString &text, QWidget *parent = nullptr);
void warning(const QString &title, const QString &text, QWidget *parent = nullptr);
void error(const QString &title, const QString &text, QWidget *parent = nullptr);
bool question(const QString &title, const QString &text, QWidget *parent = nullptr); // Sim / Não

// Input box; false when cancelled. A password box hides what is typed.
bool inputBox(const QString &title, const QString &prompt, QString &value, bool password = false,
              QWidget *parent = nullptr);

// File dialogs; empty when cancelled.
QString openFileName(const QString &title, const QString &filter = QString(), const QString &dir = QString(),
                     QWidget *parent = nullptr);
QString saveFileName(const QString &title, const QString &filter = QString(), const QString &dir = QString(),
                     QWidget *parent = nullptr);
QString directory(const QString &title, const QString &dir = QString(), QWidget *parent = nullptr);

// Opens a document or address with the desktop's program for it.
bool openDocument(const QString &pathOrUrl);
// Starts an outside program without waiting for it.
bool startProgram(const QString &program, const QStringList &arguments = {}, const QString &workingDir = QString());

} // namespace ui
