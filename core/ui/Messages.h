#pragma once

// The one seam for message boxes, input boxes, file dialogs and starting outside programs.
// Screens call these; tests install a handler that records what was shown and answers it.
#include <QMessageBox>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;
class QProgressDialog;
class QWidget;

namespace ui {

// Titles of the system's message boxes.
inline const QString ATENCAO = QStringLiteral("ATENÇÃO");
inline const QString ERRO = QStringLiteral("ERRO");

enum class Icon { None, Information, Warning, Error, Question };

struct Message {
    enum Kind { Box, Input, OpenFile, SaveFile, Directory, OpenDocument, StartProgram, Choice, PrintPreview,
                TextPreview };
    Kind kind = Box;
    QString title;
    QString text;
    Icon icon = Icon::None;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QString value;        // input box default, chosen item, file filter, program or document path,
                          // the PDF of a print preview, the text of a text preview
    QStringList arguments; // program arguments, the items of a choice
    bool confirmOverwrite = false; // save dialog: the dialog itself asks before replacing a file
    QString detail;       // a message box's details (the database engine's own text of an error)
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
// An error box whose details (behind the box's details button) hold a further text.
void errorDetail(const QString &title, const QString &text, const QString &detail, QWidget *parent = nullptr);

// Input box; false when cancelled. A password box hides what is typed.
bool inputBox(const QString &title, const QString &prompt, QString &value, bool password = false,
              QWidget *parent = nullptr);

// File dialogs; empty when cancelled.
QString openFileName(const QString &title, const QString &filter = QString(), const QString &dir = QString(),
                     QWidget *parent = nullptr);
// A caller that asks its own question before replacing a file passes confirmOverwrite = false,
// so that the question is asked once.
QString saveFileName(const QString &title, const QString &filter = QString(), const QString &dir = QString(),
                     QWidget *parent = nullptr, bool confirmOverwrite = true);
QString directory(const QString &title, const QString &dir = QString(), QWidget *parent = nullptr);

// A choice among items (a list box in a small dialog); value holds the preselected item and
// receives the chosen one. False when cancelled.
bool itemBox(const QString &title, const QString &prompt, const QStringList &items, QString &value,
             QWidget *parent = nullptr);

// The print preview of a document that paints itself, page after page, on the printer it is
// given (answering false when it stopped, e.g. cancelled). The preview opens maximised and
// offers printing and saving as PDF. Under a test handler the document is painted into a
// PDF file whose path travels in Message::value while the handler runs, and the captions of
// the further commands in Message::arguments; an answer whose text is one of those captions
// runs that command before the preview "closes".
// A further command of the preview's toolbar ("Salvar Planilha"); run gets the preview window.
struct PreviewAction {
    QString caption;
    QString name; // objectName of the toolbar action
    std::function<void(QWidget *preview)> run;
};
void printPreview(const QString &title, const QPageLayout &layout, const std::function<bool(QPrinter *)> &paint,
                  QWidget *parent = nullptr, const QList<PreviewAction> &actions = {});

// The preview of a text print in a fixed-pitch font, page by page, with "Imprimir" and
// "Fechar". True when the user chose to print. Under a test handler Message::value holds the
// pages joined, each page's lines ended by "\n" and pages separated by "\f".
bool textPreview(const QString &title, const QStringList &pages, QWidget *parent = nullptr);

// Progress of long work: a bar with "Cancelar" that shows itself once the work has taken a
// moment. setValue() answers false once the user has cancelled.
//
//     ui::Progress p(QStringLiteral("Gerando relatório..."), linhas);
//     for (int i = 0; i < linhas; ++i) { if (!p.setValue(i)) return; ... }
class Progress {
public:
    Progress(const QString &text, int maximum, QWidget *parent = nullptr);
    ~Progress();
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;
    bool setValue(int value);
    bool cancelled() const { return m_cancelled; }

private:
    QString m_text;
    int m_maximum;
    QWidget *m_parent;
    int m_percent = -1;
    bool m_cancelled = false;
    qint64 m_started;
    QProgressDialog *m_dialog = nullptr;
};
// Tests: called at each whole percent of every Progress; answering false cancels the work.
// With a message handler installed and no progress handler, progress is not shown.
using ProgressHandler = std::function<bool(const QString &text, int percent)>;
void setProgressHandler(ProgressHandler handler);

// Opens a document or address with the desktop's program for it.
bool openDocument(const QString &pathOrUrl);
// Starts an outside program without waiting for it.
bool startProgram(const QString &program, const QStringList &arguments = {}, const QString &workingDir = QString());

} // namespace ui
