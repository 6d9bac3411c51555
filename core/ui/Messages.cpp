#include "Messages.h"
#include "ErroDetalhado.h"
#include "Teclado.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace ui {

namespace {

Handler &handler()
{
    static Handler h;
    return h;
}

ProgressHandler &progressHandler()
{
    static ProgressHandler h;
    return h;
}

// A printer that writes a PDF file with the document's page layout.
void preparePdfPrinter(QPrinter &printer, const QPageLayout &layout, const QString &path)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(layout);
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

// A box shown while an error is being handled that tells that error's text: the error's
// further text (the database engine's own words) for the details.
QString detalheEmCurso(const QString &text)
{
    const std::exception_ptr emCurso = std::current_exception();
    if (!emCurso)
        return QString();
    try {
        std::rethrow_exception(emCurso);
    } catch (const ErroDetalhado &e) {
        const QString texto = e.textoErro();
        if (!texto.isEmpty() && text.contains(texto, Qt::CaseInsensitive))
            return e.detalheErro();
    } catch (...) {
    }
    return QString();
}

} // namespace

// Every program that shows messages has the desktop keyboard in its dialogs too.
static void iniciarteclado()
{
    instalarteclado();
}
Q_COREAPP_STARTUP_FUNCTION(iniciarteclado)

void setHandler(Handler h)
{
    handler() = std::move(h);
}

QMessageBox::StandardButton messageBox(const QString &title, const QString &text, Icon icon,
                                       QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QWidget *parent)
{
    const QString detalhe = detalheEmCurso(text);
    if (handler()) {
        Message m;
        m.kind = Message::Box;
        m.title = title;
        m.text = text;
        m.icon = icon;
        m.buttons = buttons;
        m.detail = detalhe;
        const Answer a = handler()(m);
        return a.button == QMessageBox::NoButton ? firstButton(buttons) : a.button;
    }
    QMessageBox box(qtIcon(icon), title, text, buttons, parent ? parent : QApplication::activeWindow());
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    if (!detalhe.isEmpty())
        box.setDetailedText(detalhe);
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

void errorDetail(const QString &title, const QString &text, const QString &detail, QWidget *parent)
{
    if (handler()) {
        Message m;
        m.kind = Message::Box;
        m.title = title;
        m.text = text;
        m.icon = Icon::Error;
        m.detail = detail;
        handler()(m);
        return;
    }
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent ? parent : QApplication::activeWindow());
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    translateButtons(box);
    box.exec();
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
                          QWidget *parent, bool confirmOverwrite = false)
{
    if (handler()) {
        Message m;
        m.kind = kind;
        m.title = title;
        m.value = filter;
        m.text = dir;
        m.confirmOverwrite = confirmOverwrite;
        const Answer a = handler()(m);
        return a.accepted ? a.text : QString();
    }
    QWidget *p = parent ? parent : QApplication::activeWindow();
    switch (kind) {
    case Message::OpenFile: return QFileDialog::getOpenFileName(p, title, dir, filter);
    case Message::SaveFile:
        return QFileDialog::getSaveFileName(p, title, dir, filter, nullptr,
                                            confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
    default: return QFileDialog::getExistingDirectory(p, title, dir);
    }
}

QString openFileName(const QString &title, const QString &filter, const QString &dir, QWidget *parent)
{
    return fileDialog(Message::OpenFile, title, filter, dir, parent);
}

QString saveFileName(const QString &title, const QString &filter, const QString &dir, QWidget *parent,
                     bool confirmOverwrite)
{
    return fileDialog(Message::SaveFile, title, filter, dir, parent, confirmOverwrite);
}

QString directory(const QString &title, const QString &dir, QWidget *parent)
{
    return fileDialog(Message::Directory, title, QString(), dir, parent);
}

bool itemBox(const QString &title, const QString &prompt, const QStringList &items, QString &value, QWidget *parent)
{
    if (handler()) {
        Message m;
        m.kind = Message::Choice;
        m.title = title;
        m.text = prompt;
        m.value = value;
        m.arguments = items;
        const Answer a = handler()(m);
        if (a.accepted && items.contains(a.text))
            value = a.text;
        return a.accepted && items.contains(a.text);
    }
    QInputDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("Escolha"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.value(qMax(0, items.indexOf(value))));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Cancelar"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = dialog.textValue();
    return true;
}

void printPreview(const QString &title, const QPageLayout &layout, const std::function<bool(QPrinter *)> &paint,
                  QWidget *parent, const QList<PreviewAction> &actions)
{
    if (handler()) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("preview.pdf"));
        {
            QPrinter printer(QPrinter::HighResolution);
            preparePdfPrinter(printer, layout, pdf);
            printer.setDocName(title);
            paint(&printer);
        }
        Message m;
        m.kind = Message::PrintPreview;
        m.title = title;
        m.value = pdf;
        for (const PreviewAction &a : actions)
            m.arguments << a.caption;
        // a test answers with the caption of a further command to run it, as a click would
        const Answer resposta = handler()(m);
        for (const PreviewAction &a : actions)
            if (!resposta.text.isEmpty() && resposta.text == a.caption && a.run)
                a.run(nullptr);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter *p) { paint(p); });
    if (QToolBar *bar = dialog.findChild<QToolBar *>()) {
        bar->addSeparator();
        QAction *salvar = bar->addAction(QStringLiteral("Salvar PDF"));
        salvar->setObjectName(QStringLiteral("SalvarPDF"));
        salvar->setToolTip(QStringLiteral("Salvar como arquivo PDF"));
        for (const PreviewAction &a : actions) {
            QAction *acao = bar->addAction(a.caption);
            acao->setObjectName(a.name);
            const std::function<void(QWidget *)> run = a.run;
            QObject::connect(acao, &QAction::triggered, &dialog, [run, &dialog] { run(&dialog); });
        }
        QObject::connect(salvar, &QAction::triggered, &dialog, [&] {
            QString arquivo = saveFileName(QStringLiteral("Salvar PDF"), QStringLiteral("Arquivo PDF (*.pdf)"),
                                           title + QStringLiteral(".pdf"), &dialog);
            if (arquivo.isEmpty())
                return;
            if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
                arquivo += QStringLiteral(".pdf");
            QPrinter pdf(QPrinter::HighResolution);
            preparePdfPrinter(pdf, layout, arquivo);
            pdf.setDocName(title);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const bool ok = paint(&pdf);
            QApplication::restoreOverrideCursor();
            if (ok && !QFileInfo(arquivo).size())
                error(QStringLiteral("ERRO"), QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo),
                      &dialog);
        });
    }
    if (QScreen *tela = dialog.screen())
        dialog.setGeometry(tela->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    if (auto *pagina = dialog.findChild<QPrintPreviewWidget *>())
        pagina->fitToWidth();
    dialog.exec();
}

bool textPreview(const QString &title, const QStringList &pages, QWidget *parent)
{
    if (handler()) {
        Message m;
        m.kind = Message::TextPreview;
        m.title = title;
        m.value = pages.join(QLatin1Char('\f'));
        return handler()(m).accepted;
    }
    QDialog dialog(parent ? parent : QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("TextPreview"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *texto = new QPlainTextEdit(&dialog);
    texto->setObjectName(QStringLiteral("Texto"));
    texto->setReadOnly(true);
    texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString corpo;
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            corpo += QStringLiteral("\n---------- Página %1 ----------\n").arg(i + 1);
        corpo += pages[i];
    }
    texto->setPlainText(corpo);
    layout->addWidget(texto);
    auto *botoes = new QDialogButtonBox(&dialog);
    QPushButton *imprimir = botoes->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::AcceptRole);
    imprimir->setObjectName(QStringLiteral("Imprimir"));
    QPushButton *fechar = botoes->addButton(QStringLiteral("Fechar"), QDialogButtonBox::RejectRole);
    fechar->setObjectName(QStringLiteral("Fechar"));
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(botoes);
    qsizetype colunas = 80;
    for (const QString &pagina : pages)
        for (const QString &linha : pagina.split(QLatin1Char('\n')))
            colunas = qMax(colunas, linha.size());
    const QFontMetrics fm(texto->font());
    dialog.resize(qMin(fm.horizontalAdvance(QString(colunas + 2, QLatin1Char('M'))) + 60, 1500),
                  fm.lineSpacing() * 40);
    return dialog.exec() == QDialog::Accepted;
}

Progress::Progress(const QString &text, int maximum, QWidget *parent)
    : m_text(text), m_maximum(qMax(1, maximum)), m_parent(parent),
      m_started(QDateTime::currentMSecsSinceEpoch())
{
}

Progress::~Progress()
{
    delete m_dialog;
}

bool Progress::setValue(int value)
{
    if (m_cancelled)
        return false;
    const int percent = int(qint64(qBound(0, value, m_maximum)) * 100 / m_maximum);
    if (percent == m_percent)
        return true;
    m_percent = percent;
    if (progressHandler()) {
        m_cancelled = !progressHandler()(m_text, percent);
        return !m_cancelled;
    }
    if (handler())
        return true;
    if (!m_dialog) {
        // shown only when the work lasts
        if (QDateTime::currentMSecsSinceEpoch() - m_started < 400)
            return true;
        m_dialog = new QProgressDialog(m_text, QStringLiteral("Cancelar"), 0, 100,
                                       m_parent ? m_parent : QApplication::activeWindow());
        m_dialog->setObjectName(QStringLiteral("Progresso"));
        m_dialog->setWindowTitle(QStringLiteral("Aguarde"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }
    m_dialog->setValue(percent); // a modal progress dialog processes events here
    m_cancelled = m_dialog->wasCanceled();
    return !m_cancelled;
}

void setProgressHandler(ProgressHandler h)
{
    progressHandler() = std::move(h);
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
