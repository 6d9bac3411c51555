#pragma once

// The preview window of a band report. generate() lays the report out once without painting
// it, but for its first pages: the first page shows as soon as it is ready and the count of
// pages grows while the user looks (the window handles its events as it goes; a bar shows
// how far it got, and closing the window stops it). A page is painted when it is shown, by a
// pass that lays out the pages before it again; the window keeps a few painted pages around
// the ones shown. Printing and saving, which lay the report out again, wait until the last
// page is laid out.
#include <QDialog>
#include <QImage>
#include <QPicture>

#include <QElapsedTimer>

#include <map>
#include <vector>

#include "Report.h"

class QAction;
class QLabel;
class QProgressBar;
class QScrollArea;
class QSpinBox;
class QComboBox;

namespace report {

class Preview : public QDialog {
    Q_OBJECT
public:
    explicit Preview(Report &report, QWidget *parent = nullptr);
    ~Preview() override;

    // Shows the window and lays the report out; false when the window was closed (or the
    // layout failed) before the last page.
    bool generate();
    bool finished() const { return m_finished; }
    int pageCount() const { return m_pageCount; } // laid out so far
    int currentPage() const { return m_current; } // 1-based; 0 before the first page
    void showPage(int page);
    // A page as shown at the zoom (1: one pixel per unit of the report); painted when it is
    // not kept. Null while the pages are being laid out and the page is not painted yet.
    QImage pageImage(int page, double zoom = 1) const;
    // Pages painted and kept at most, and painted at a time around the page asked for.
    static constexpr int KEPT = 40;
    static constexpr int AHEAD = 8;
    static constexpr int FIRST = 2; // painted while the report is laid out

    QAction *ac_imprimir, *ac_salvarpdf;

signals:
    void pageAdded(int page);

public slots:
    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Painted {
        QPicture picture;
        std::vector<PageTotal> totals;
        quint64 used = 0;
    };
    bool pageDone(int page, QPicture *picture, std::vector<PageTotal> &totals);
    bool tick(int rowsDone);
    void keep(int page, QPicture &picture, std::vector<PageTotal> &totals) const;
    const Painted *painted(int page) const; // paints it (and the pages around) when needed
    void updatePage();
    double zoom() const;
    void imprimir();
    void salvarpdf();

    Report &m_report;
    mutable std::map<int, Painted> m_painted;
    mutable quint64 m_uses = 0;
    QSizeF m_pageSize; // pixels of a recorded page
    int m_pageCount = 0;
    int m_current = 0;
    int m_pending = 0; // a page asked for while the layout runs, shown when it ends
    int m_rows = 0;
    QElapsedTimer m_events;
    bool m_finished = false;
    bool m_stopped = false;
    bool m_running = false;
    QScrollArea *m_area;
    QLabel *m_imagem, *lb_paginas, *lb_situacao;
    QSpinBox *ed_pagina;
    QComboBox *cb_zoom;
    QProgressBar *pb_progresso;
    QList<QAction *> m_acoes; // commands that wait for the whole report
};

} // namespace report
