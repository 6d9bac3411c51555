#pragma once

// The preview window of a band report. generate() lays the report out once, page by page: the
// first page shows as soon as it is ready and the rest follow while the user looks (the
// window handles its events between pages; a bar shows how far it got, and closing the
// window stops it). Printing and saving, which lay the report out again, wait until the last
// page is ready. The pages live as long as the window.
#include <QDialog>
#include <QImage>
#include <QPicture>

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
    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; } // 1-based; 0 before the first page
    void showPage(int page);
    // A page as shown at the zoom (1: one pixel per unit of the report).
    QImage pageImage(int page, double zoom = 1) const;

    QAction *ac_imprimir, *ac_salvarpdf;

signals:
    void pageAdded(int page);

public slots:
    void done(int r) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool addPage(QPicture &page, int rowsDone);
    void updatePage();
    double zoom() const;
    void imprimir();
    void salvarpdf();

    Report &m_report;
    std::vector<QPicture> m_pages;
    std::vector<PageTotal> m_totals;
    QSizeF m_pageSize; // pixels of a recorded page
    int m_current = 0;
    int m_rows = 0;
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
