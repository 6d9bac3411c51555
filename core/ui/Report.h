#pragma once

// Band reports: printed forms and listings laid out in bands over QPainter, previewed through
// the message seam, printed through QPrinter or written as PDF.
//
// Geometry is in units of 1/96 inch (the screen pixel at 100 %), the unit the printed forms
// are drawn in: an A4 page is 794 × 1123 units; within a band, (0, 0) is its top left corner
// and x runs from the left margin. Fonts are in points.
//
// A report prints, page by page: the page header (every page, or from page 2 on), the title
// band (page 1), the column header (every page), the body sections in order, the summary
// and the page footer (at the foot of every page, or of the last one only). A section prints
// its header, one detail band per row of its rows (with group headers and footers where a
// group key changes, and its sub-sections under each row) and its footer. Every band may have
// a child band printed right under it. A band that does not fit on the rest of the page goes
// to the next one; a text set to grow makes its band taller.
//
//     report::Report r(QStringLiteral("Impressão de Compra"));       // A4 portrait
//     report::Band &topo = r.titleBand(120);
//     report::addLetterhead(topo, report::Letterhead::current());
//     topo.text(0, 96, r.width(), 20, QStringLiteral("PEDIDO DE COMPRA")).bold().size(12).center();
//
//     report::Section &itens = r.section();
//     itens.rows = report::rowsOf(*linhas);                              // an open db::Query
//     report::Band &cab = itens.header(20);
//     cab.text(0, 2, 80, 16, QStringLiteral("Código")).bold();
//     report::Band &linha = itens.detail(16);
//     linha.field(0, 0, 80, 16, [&] { return linhas->asString("NPROD"); });
//     linha.field(90, 0, 300, 16, [&] { return linhas->asString("DESCRICAO"); }).grow();
//     linha.field(600, 0, 100, 16, [&] { return formatfloat("R$ #,##0.00", linhas->asFloat("VALORTOTAL")); })
//         .right();
//
//     report::Band &rodape = r.pageFooter(20);
//     r.pageNumber(rodape, r.width() - 150, 2, 150, 16).right();      // "Página: 1 / 3"
//
//     r.preview(this);                  // or r.exportPdf(path), r.print(printer)
//
// Texts bound with field() are read when their band prints, so they show the current row;
// a band's beforePrint may change its elements, switch them off or answer false to skip the
// band this time. A report with page counts ("%2" in pageNumber, or usePageCount()) is laid
// out twice, like a report prepared before it prints: running state kept by handlers is reset
// in beforeRun, called at the start of each pass. Long reports show a progress bar through
// the seam and can be cancelled.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "ui/Messages.h"
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace db { class Query; }
namespace ui { class Progress; }

namespace report {

// Units per millimetre and the paper sizes of the forms.
constexpr double UNITS_PER_MM = 96.0 / 25.4;
QPageSize a4();
QPageSize paperMm(double width, double height); // e.g. paperMm(210, 150), paperMm(210, 330)

class Report;
class Band;
struct Run;

// Where a section's rows come from: how many there are and how to make row i current;
// begin and end (optional) run around the section.
struct Rows {
    std::function<int()> count;
    std::function<void(int)> go;
    std::function<void()> begin;
    std::function<void()> end;
};
// The fetched rows of a query (none while it is closed). Its current row is restored and its
// bound controls are left alone while the section prints.
Rows rowsOf(db::Query &query);
// One row: a band without a dataset prints once.
Rows once();
// n rows; *index, when given, holds the current one.
Rows times(int n, int *index = nullptr);

class Element {
public:
    virtual ~Element() = default;
    QRectF rect;         // inside the band, in units
    bool enabled = true; // a switched-off element does not print

protected:
    friend struct Run;
    // Reads what the element prints now; answers the height it needs.
    virtual double prepare(Run &) { return rect.height(); }
    virtual void paint(Run &run, double top) const = 0;
};

class Text : public Element {
public:
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool wordWrap = false; // breaks lines at the width (otherwise cut at the width)
    // A single line too wide for its width: a right-aligned text (an amount) and a text set to
    // shrink (a heading) print whole in a font made just small enough; others are cut at the
    // width.
    bool shrink = false;
    bool stretch = false;  // grows downward with its text, and its band with it
    QColor color = Qt::black;
    QColor background;     // invalid: transparent
    bool frame = false;

    Text &setText(const QString &caption); // a fixed caption
    Text &bind(std::function<QString()> value); // read when the band prints
    QString text() const;                  // what it prints now

    Text &bold(bool on = true) { font.setBold(on); return *this; }
    Text &italic(bool on = true) { font.setItalic(on); return *this; }
    Text &underline(bool on = true) { font.setUnderline(on); return *this; }
    Text &size(double points) { font.setPointSizeF(points); return *this; }
    Text &family(const QString &name) { font.setFamily(name); return *this; }
    Text &left() { alignment = Qt::AlignLeft; return *this; }
    Text &right() { alignment = Qt::AlignRight; return *this; }
    Text &center() { alignment = Qt::AlignHCenter; return *this; }
    Text &grow() { wordWrap = stretch = true; return *this; }
    Text &wrap() { wordWrap = true; return *this; }
    Text &fit() { shrink = true; return *this; }

protected:
    double prepare(Run &run) override;
    void paint(Run &run, double top) const override;

private:
    QString m_caption;
    std::function<QString()> m_value;
    QString m_current;
    double m_height = 0;
};

// A straight line: horizontal when the rect has no height, vertical when it has no width.
class Line : public Element {
public:
    double pen = 1; // units
    Qt::PenStyle style = Qt::SolidLine;
    QColor color = Qt::black;
    Line &dotted() { style = Qt::DotLine; return *this; }
    Line &width(double units) { pen = units; return *this; }

protected:
    void paint(Run &run, double top) const override;
};

class Box : public Element {
public:
    double pen = 1; // 0: no frame
    QColor color = Qt::black;
    QColor fill;    // invalid: none

protected:
    void paint(Run &run, double top) const override;
};

// A picture fitted into its rect (keeping its proportions unless told otherwise); a file
// that is missing or no picture leaves the area empty.
class Image : public Element {
public:
    QImage image;
    bool keepAspect = true;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    Image &load(const QString &path); // answers itself; empty when the file is not a picture
    bool isNull() const { return image.isNull(); }

protected:
    void paint(Run &run, double top) const override;
};

class Band {
public:
    double height;
    bool enabled = true;
    QColor background; // the whole band (zebra rows); invalid: none
    // Before the band prints: may change or switch off its elements; false skips it this time.
    std::function<bool()> beforePrint;
    std::function<void()> afterPrint;

    Text &text(double x, double y, double w, double h, const QString &caption = QString());
    Text &field(double x, double y, double w, double h, std::function<QString()> value);
    Line &hline(double x, double y, double w, double pen = 1);
    Line &vline(double x, double y, double h, double pen = 1);
    Box &box(double x, double y, double w, double h, double pen = 1);
    Image &image(double x, double y, double w, double h, const QString &path = QString());
    // The band printed right under this one each time this one prints.
    Band &child(double height);
    Band *childBand() const { return m_child.get(); }
    // Alternate rows painted in two colours, the first on the first row of every run
    // (zebra rows of the listings).
    void zebra(const QColor &first, const QColor &second);
    // The report's printable width, in units.
    double width() const;
    Report &report() const { return *m_report; }

private:
    friend class Report;
    friend class Section;
    friend class Group;
    friend struct Run;
    Band(Report *report, double height);
    template <class E> E &add(double x, double y, double w, double h);
    Report *m_report;
    std::vector<std::unique_ptr<Element>> m_elements;
    std::unique_ptr<Band> m_child;
    QColor m_zebra[2];
    bool m_zebraOdd = false;
};

// A header printed where the group key changes (and before the first row), a footer after the
// last row of each group.
class Group {
public:
    std::function<QVariant()> key;
    bool repeatHeader = false; // header again at the top of each page the group goes on to
    Band &header(double height);
    Band &footer(double height);
    Band *headerBand() const { return m_header.get(); }
    Band *footerBand() const { return m_footer.get(); }

private:
    friend class Section;
    friend struct Run;
    explicit Group(Report *report) : m_report(report) {}
    Report *m_report;
    std::unique_ptr<Band> m_header, m_footer;
};

class Section {
public:
    Rows rows = once();
    bool enabled = true;
    bool repeatHeader = false; // header again at the top of each page the rows go on to

    Band &header(double height); // before the rows; printed also when there is none
    Band &detail(double height); // once per row
    Band &footer(double height); // after the rows
    Band *headerBand() const { return m_header.get(); }
    Band *detailBand() const { return m_detail.get(); }
    Band *footerBand() const { return m_footer.get(); }
    // Groups, the outermost first.
    Group &group(std::function<QVariant()> key);
    // A sub-section printed under each detail row (the lines of a document, its instalments).
    Section &section();

private:
    friend class Report;
    friend struct Run;
    explicit Section(Report *report) : m_report(report) {}
    Report *m_report;
    std::unique_ptr<Band> m_header, m_detail, m_footer;
    std::vector<std::unique_ptr<Group>> m_groups;
    std::vector<std::unique_ptr<Section>> m_sections;
};

class Report {
public:
    explicit Report(const QString &title = QString());
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    QString title;  // the document's name (preview window, PDF title, print job)
    QFont font;     // of new texts: Arial 8

    // Paper, orientation and margins in millimetres; A4 portrait with 10 mm margins by default.
    void setPage(const QPageSize &size, QPageLayout::Orientation orientation = QPageLayout::Portrait,
                 const QMarginsF &marginsMm = QMarginsF(10, 10, 10, 10));
    QPageLayout pageLayout() const { return m_layout; }
    double width() const;  // printable width, units
    double height() const; // printable height, units

    Band &pageHeader(double height);
    bool pageHeaderOnFirstPage = true;
    Band &titleBand(double height);
    Band &columnHeader(double height);
    Section &section();
    Band &summary(double height);
    Band &pageFooter(double height);
    bool pageFooterOnLastPageOnly = false;

    // Start of each pass: reset what the handlers keep while the report runs (zebra flags, sums).
    std::function<void()> beforeRun;

    // While the report runs: the page being laid out and, when the report counts its pages,
    // their number (0 before it is known).
    int page() const;
    int pageCount() const;
    // A text that prints the page number by a format with %1 (page) and %2 (pages).
    Text &pageNumber(Band &band, double x, double y, double w, double h,
                     const QString &format = QStringLiteral("Página: %1 / %2"));
    void usePageCount() { m_countPages = true; }

    // A layout pass without output; answers the number of pages (0 when cancelled).
    int prepare();
    // False when the user cancelled.
    bool print(QPrinter &printer);
    // Writes the PDF file; false when cancelled (no file is left). Throws std::runtime_error
    // with the reason when the file cannot be written.
    bool exportPdf(const QString &path);
    // The preview through the seam, from which the user prints or saves a PDF.
    void preview(QWidget *parent = nullptr);
    // Further commands of the preview's toolbar (a spreadsheet export).
    QList<ui::PreviewAction> previewActions;
    // Progress bar while the report runs (on by default).
    bool showProgress = true;

private:
    friend class Band;
    friend class Section;
    bool run(QPagedPaintDevice *device, bool paint, ui::Progress *progress, int &done);
    bool render(QPagedPaintDevice *device);
    QPageLayout m_layout;
    std::unique_ptr<Band> m_pageHeader, m_title, m_columnHeader, m_summary, m_pageFooter;
    std::vector<std::unique_ptr<Section>> m_sections;
    std::vector<Band *> m_bands; // every band of the report
    bool m_countPages = false;
    int m_page = 0;
    int m_pageCount = 0;
    friend struct Run;
};

// The letterhead of the current company: CONFIG.CAB1 to CAB4, the logo file LOGOREL and the
// letterhead picture TIMBRADO.
struct Letterhead {
    QStringList lines;
    QString logo;
    QString timbrado;
    static Letterhead current(); // from DM.ConfigQuery
};
struct LetterheadItems {
    QList<Text *> lines;
    Image *logo = nullptr;
    void setEnabled(bool on); // lines and logo together
};
// The four lines at (x, y), CAB1 bold in 11 pt and the others in 9 pt, and the logo at the
// right end of the given width (the band's when negative), as tall as the four lines.
LetterheadItems addLetterhead(Band &band, const Letterhead &letterhead, double x = 0, double y = 0,
                              double width = -1, bool logo = true);

} // namespace report
