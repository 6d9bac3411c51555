/*
 * Shows a report as page images while Report::record() is still laying it out, drawing from a
 * bounded cache of recorded pictures. generate() drives the first pass; its callbacks pageDone()
 * and tick() store pages, raise the count and pump the event loop, so the slots and key handlers
 * can run in the middle of that pass. Drawing goes from showPage() through updatePage() and
 * pageImage() to painted(), which starts another record() pass for an uncached page, but not while
 * m_running is set. m_stopped carries a close back into the running pass.
 */
#include "ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include "ui/Messages.h"

#include <stdexcept>

namespace report {

namespace {

// Both arrays are indexed by the position in cb_zoom, so a new entry goes into both at the same
// place. The two leading zeros are not used as factors: zoom() computes those modes from the
// window, and resizeEvent() also relies on the fitted modes being the indexes below 2.
const char *const PREVIEW_ZOOMS[] = {"Ajustar à largura", "Página inteira", "50%", "75%", "100%", "150%", "200%"};
const double PREVIEW_FATORES[] = {0, 0, 0.5, 0.75, 1, 1.5, 2};

} // namespace

Preview::Preview(Report &report, QWidget *parent)
    : QDialog(parent ? parent : QApplication::activeWindow(),
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                  | Qt::WindowCloseButtonHint),
      m_report(report)
{
    setObjectName(QStringLiteral("PrintPreview"));
    setWindowTitle(report.title);
    // A recorded page is measured in the logical dots of a QPicture, which need not be 96 per
    // inch. At 144 dots per inch, a page 794 wide at 96 becomes 794 * 144 / 96 = 1191 wide.
    const QPicture medida;
    m_pageSize = report.pageLayout().fullRectPixels(96).size() * (medida.logicalDpiX() / 96.0);

    auto *barra = new QToolBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    auto acao = [&](const char *nome, const QString &texto, const QString &dica) {
        QAction *a = barra->addAction(texto);
        a->setObjectName(QString::fromLatin1(nome));
        a->setToolTip(dica);
        return a;
    };
    QAction *primeira = acao("ac_primeira", QStringLiteral("|◀"), QStringLiteral("Primeira página"));
    QAction *anterior = acao("ac_anterior", QStringLiteral("◀"), QStringLiteral("Página anterior"));
    ed_pagina = new QSpinBox(this);
    ed_pagina->setObjectName(QStringLiteral("ed_pagina"));
    ed_pagina->setRange(0, 0);
    barra->addWidget(ed_pagina);
    lb_paginas = new QLabel(QStringLiteral(" / 0 "), this);
    lb_paginas->setObjectName(QStringLiteral("lb_paginas"));
    barra->addWidget(lb_paginas);
    QAction *proxima = acao("ac_proxima", QStringLiteral("▶"), QStringLiteral("Próxima página"));
    QAction *ultima = acao("ac_ultima", QStringLiteral("▶|"), QStringLiteral("Última página"));
    barra->addSeparator();
    cb_zoom = new QComboBox(this);
    cb_zoom->setObjectName(QStringLiteral("cb_zoom"));
    for (const char *z : PREVIEW_ZOOMS)
        cb_zoom->addItem(QString::fromUtf8(z));
    barra->addWidget(cb_zoom);
    barra->addSeparator();
    ac_imprimir = acao("ac_imprimir", QStringLiteral("Imprimir"), QStringLiteral("Imprimir o relatório"));
    ac_salvarpdf = acao("SalvarPDF", QStringLiteral("Salvar PDF"), QStringLiteral("Salvar como arquivo PDF"));
    m_acoes << ac_imprimir << ac_salvarpdf;
    for (const ui::PreviewAction &a : std::as_const(report.previewActions)) {
        QAction *extra = barra->addAction(a.caption);
        extra->setObjectName(a.name);
        // The lambda holds its own copy of the function, so it does not depend on the list in the
        // report staying unchanged.
        const std::function<void(QWidget *)> run = a.run;
        connect(extra, &QAction::triggered, this, [this, run] { run(this); });
        m_acoes << extra;
    }
    barra->addSeparator();
    QAction *fechar = acao("ac_fechar", QStringLiteral("Fechar"), QStringLiteral("Fechar a visualização"));
    // Close is not in m_acoes, so it stays enabled and can interrupt the layout; generate()
    // enables the others after a complete pass.
    for (QAction *a : std::as_const(m_acoes))
        a->setEnabled(false);

    m_imagem = new QLabel(this);
    m_imagem->setObjectName(QStringLiteral("pagina"));
    m_imagem->setAlignment(Qt::AlignCenter);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("area"));
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    // The scroll area does not resize its widget by default, so updatePage() has to size the label
    // itself each time.
    m_area->setWidget(m_imagem);

    lb_situacao = new QLabel(this);
    lb_situacao->setObjectName(QStringLiteral("lb_situacao"));
    pb_progresso = new QProgressBar(this);
    pb_progresso->setObjectName(QStringLiteral("pb_progresso"));
    pb_progresso->setMaximumWidth(300);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(lb_situacao, 1);
    rodape->addWidget(pb_progresso);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(barra);
    l->addWidget(m_area, 1);
    l->addLayout(rodape);

    connect(primeira, &QAction::triggered, this, [this] { showPage(1); });
    connect(anterior, &QAction::triggered, this, [this] { showPage(m_current - 1); });
    connect(proxima, &QAction::triggered, this, [this] { showPage(m_current + 1); });
    connect(ultima, &QAction::triggered, this, [this] { showPage(pageCount()); });
    connect(ed_pagina, &QSpinBox::valueChanged, this, [this](int p) {
        if (p != m_current)
            showPage(p);
    });
    connect(cb_zoom, &QComboBox::currentIndexChanged, this, [this] { updatePage(); });
    connect(ac_imprimir, &QAction::triggered, this, &Preview::imprimir);
    connect(ac_salvarpdf, &QAction::triggered, this, &Preview::salvarpdf);
    connect(fechar, &QAction::triggered, this, &QDialog::reject);
}

Preview::~Preview() = default;

bool Preview::generate()
{
    // Modality has to be set before show(), because changing it on a visible window has no effect
    // until it is shown again. The window is shown without exec(), so generate() returns with it
    // still open on success.
    setWindowModality(Qt::ApplicationModal);
    if (QScreen *tela = screen())
        setGeometry(tela->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
    m_rows = m_report.rowCount();
    // A range of 0 to 0 would turn the bar into a busy indicator, hence at least 1 for a report
    // without rows.
    pb_progresso->setRange(0, qMax(1, m_rows));
    lb_situacao->setText(QStringLiteral("Gerando páginas..."));
    m_running = true;
    m_events.start();
    int pages = 0;
    try {
        Report::Recorder r;
        // Only the first FIRST pages are painted in this pass; pageDone() accepts a null picture
        // and then just counts the page.
        r.paint = [](int page) { return page <= FIRST; };
        r.page = [this](int page, QPicture *picture, std::vector<PageTotal> &totals) {
            return pageDone(page, picture, totals);
        };
        r.tick = [this](int rowsDone) { return tick(rowsDone); };
        pages = m_report.record(r);
    } catch (const std::exception &e) {
        m_running = false;
        ui::error(QStringLiteral("ERRO"), QString::fromUtf8(e.what()), this);
        reject();
        return false;
    }
    m_running = false;
    // A result of 0 is taken as an interrupted pass: the commands stay disabled and the caller
    // gets false.
    m_finished = pages > 0;
    pb_progresso->hide();
    if (!m_finished) {
        lb_situacao->setText(QStringLiteral("Visualização interrompida."));
        return false;
    }
    lb_situacao->setText(QStringLiteral("%1 página(s)").arg(pageCount()));
    for (QAction *a : std::as_const(m_acoes))
        a->setEnabled(true);
    // m_running is already false here, so painted() may run a pass for the page that had to wait.
    // Without one, the current page is drawn again so that its "..." gives way to the real total.
    if (m_pending > 0)
        showPage(m_pending);
    else
        updatePage(); // the page count is known now
    m_pending = 0;
    return true;
}

bool Preview::pageDone(int page, QPicture *picture, std::vector<PageTotal> &totals)
{
    // The picture is stored before anything asks for the page, since painted() cannot produce a
    // missing one during the layout.
    if (picture)
        keep(page, *picture, totals);
    // The count must rise before the range does: on page 1 the new minimum moves the box from 0 to
    // 1, which fires valueChanged and calls showPage(1), and that rejects pages beyond the count.
    m_pageCount = page;
    ed_pagina->setRange(1, page);
    lb_paginas->setText(QStringLiteral(" / %1 ").arg(page));
    if (page == 1) {
        showPage(1);
        // the first page shows at once
        QCoreApplication::processEvents();
        // Restarted after the events are handled, so time spent in handlers does not count towards
        // the 50 ms that tick() waits.
        m_events.restart();
    }
    emit pageAdded(page);
    return !m_stopped;
}

bool Preview::tick(int rowsDone)
{
    // the window shows how far it got and takes the user's commands now and then
    if (m_events.elapsed() >= 50) {
        // QProgressBar ignores values outside its range, so a higher row count is clamped: with a
        // maximum of 1, row 3 sets 1.
        pb_progresso->setValue(qMin(rowsDone, pb_progresso->maximum()));
        QCoreApplication::processEvents();
        m_events.restart();
    }
    return !m_stopped;
}

// Takes over the contents of picture and totals by swapping, so the caller must not use them
// afterwards. It is const, working on mutable members, because painted() fills the cache from
// const callers.
void Preview::keep(int page, QPicture &picture, std::vector<PageTotal> &totals) const
{
    Painted &p = m_painted[page];
    p.picture.swap(picture);
    p.totals.swap(totals);
    // m_uses is a running counter, so a larger stamp means a more recent use. The page just added
    // has the largest one and is not the one evicted below.
    p.used = ++m_uses;
    // the pages used longest ago make room
    while (m_painted.size() > size_t(KEPT)) {
        auto oldest = m_painted.begin();
        for (auto it = m_painted.begin(); it != m_painted.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        m_painted.erase(oldest);
    }
}

// The returned pointer stays valid until keep() evicts that page, so use it at once and do not
// store it.
const Preview::Painted *Preview::painted(int page) const
{
    if (page < 1 || page > pageCount())
        return nullptr;
    auto it = m_painted.find(page);
    if (it == m_painted.end()) {
        if (m_running)
            return nullptr; // the report is being laid out: the page waits for the end
        // the pages just before it and a few after it, for paging either way
        const int from = qMax(1, page - AHEAD / 2), to = qMin(pageCount(), page + AHEAD);
        Report::Recorder r;
        r.paint = [&](int p) { return p >= from && p <= to && !m_painted.count(p); };
        r.page = [this](int p, QPicture *picture, std::vector<PageTotal> &totals) {
            if (picture)
                keep(p, *picture, totals);
            return true;
        };
        r.last = to;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            m_report.record(r);
        } catch (const std::exception &e) {
            // Override cursors stack, so each exit needs its own restore; here it comes before the
            // message box, which then shows the normal cursor.
            QApplication::restoreOverrideCursor();
            ui::error(QStringLiteral("ERRO"), QString::fromUtf8(e.what()), const_cast<Preview *>(this));
            return nullptr;
        }
        QApplication::restoreOverrideCursor();
        it = m_painted.find(page);
        if (it == m_painted.end())
            return nullptr;
    }
    it->second.used = ++m_uses;
    return &it->second;
}

double Preview::zoom() const
{
    const int i = cb_zoom->currentIndex();
    if (i >= 2)
        return PREVIEW_FATORES[i];
    const QSizeF pagina = m_report.pageLayout().fullRectPixels(96).size();
    // The 24 pixels leave a margin around the page. With 794 x 600 left for a page of 794 x 1123,
    // fitting the width gives 1.0 and fitting the page gives min(1.0, 0.53) = 0.53. The floor of
    // 0.1 keeps the factor positive when the viewport is smaller than the margin.
    const QSize vista = m_area->viewport()->size() - QSize(24, 24);
    const double largura = vista.width() / pagina.width();
    return qMax(0.1, i == 0 ? largura : qMin(largura, vista.height() / pagina.height()));
}

QImage Preview::pageImage(int page, double z) const
{
    const Painted *painted = this->painted(page);
    if (!painted)
        return QImage();
    // px is the number of recorded dots per report unit. With a recorded width of 1191 for 794
    // units it is 1.5, so zoom 2 gives an image 1191 * 2 / 1.5 = 1588 wide and a painter scale of
    // 1.33.
    const double px = m_pageSize.width() / m_report.pageLayout().fullRectPixels(96).width();
    QImage img((m_pageSize * z / px).toSize(), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so the paper has to be filled in before the picture
    // is drawn.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(z / px, z / px);
    p.drawPicture(0, 0, painted->picture);
    // Totals are drawn over the picture on each call because the page count is unknown when a page
    // is recorded. A format "%1 / %2" on page 3 of 12 gives "3 / 12", or "3 / ..." until the
    // layout has finished.
    const QString total = m_finished ? QString::number(pageCount()) : QStringLiteral("...");
    for (const PageTotal &t : painted->totals) {
        p.setFont(t.font);
        p.setPen(t.color);
        p.drawText(t.rect, t.flags, t.format.arg(t.page).arg(total));
    }
    return img;
}

// Pages out of range are ignored, which lets the buttons and keys pass m_current - 1 or + 1
// without checking.
void Preview::showPage(int page)
{
    if (page < 1 || page > pageCount())
        return;
    m_current = page;
    if (ed_pagina->value() != page) {
        const QSignalBlocker b(ed_pagina);
        ed_pagina->setValue(page);
    }
    updatePage();
    // Only a page change goes back to the top; zooming and resizing call updatePage() directly and
    // leave the scroll bar alone.
    m_area->verticalScrollBar()->setValue(0);
}

void Preview::updatePage()
{
    // Resize events arrive before the first page exists, while m_current is still 0.
    if (m_current < 1)
        return;
    const QImage img = pageImage(m_current, zoom());
    if (img.isNull()) {
        // asked for while the report is laid out: shown when that ends
        m_pending = m_current;
        m_imagem->setPixmap(QPixmap());
        m_imagem->setText(QStringLiteral("A página aparece quando todas estiverem prontas..."));
        m_imagem->resize(m_area->viewport()->size());
        return;
    }
    m_imagem->setPixmap(QPixmap::fromImage(img));
    m_imagem->resize(img.size());
}

void Preview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The fixed percentages do not depend on the window size, so only the two fitted modes are
    // drawn again.
    if (cb_zoom->currentIndex() < 2)
        updatePage();
}

void Preview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: showPage(m_current + 1); return;
    case Qt::Key_PageUp: showPage(m_current - 1); return;
    // Home and End turn pages only with Ctrl; without it they go on to QDialog.
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(1);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(pageCount());
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

// The pass ends only when tick() or pageDone() next returns false, so generate() may still be on
// the stack after the window has closed. The dialog must stay alive until it returns.
void Preview::done(int r)
{
    // closing while pages are still laid out stops the layout
    if (m_running)
        m_stopped = true;
    QDialog::done(r);
}

void Preview::imprimir()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_report.pageLayout());
    printer.setDocName(m_report.title);
    QPrintDialog dialogo(&printer, this);
    if (dialogo.exec() != QDialog::Accepted)
        return;
    // Exceptions are caught here because Qt does not support them passing from a slot through its
    // event loop.
    try {
        m_report.print(printer);
    } catch (const std::exception &e) {
        ui::error(QStringLiteral("ERRO"), QString::fromUtf8(e.what()), this);
    }
}

void Preview::salvarpdf()
{
    QString arquivo = ui::saveFileName(QStringLiteral("Salvar PDF"), QStringLiteral("Arquivo PDF (*.pdf)"),
                                       m_report.title + QStringLiteral(".pdf"), this);
    if (arquivo.isEmpty())
        return;
    // "vendas" becomes "vendas.pdf", while "vendas.PDF" is kept as it is.
    if (!arquivo.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        arquivo += QStringLiteral(".pdf");
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_report.exportPdf(arquivo);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        ui::error(QStringLiteral("ERRO"), QString::fromUtf8(e.what()), this);
    }
}

} // namespace report
