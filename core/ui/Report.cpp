/*
 * Lays out a report as bands flowing down pages and sends the result to a printer, a PDF or
 * recorded pictures. Run does the walk: it measures each band, breaks the page when the band does
 * not fit, and paints only while it has a painter. render() makes one or two such walks over a
 * paged device, the first merely counting pages when a page number shows the total; record() makes
 * a single walk and hands over page after page. The page number, the zebra state and the
 * callbacks' own data are shared between walks, so each walk resets the first two and calls
 * beforeRun.
 */
#include "Report.h"

#include "DM.h"
#include "OpcoesConfig.h"
#include "ReportPreview.h"
#include "ui/Messages.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QPrinter>

#include <malloc.h>

#include <algorithm>
#include <stdexcept>

namespace report {

namespace {
// Thrown to leave the nested section and band calls at once; run() turns it into false and
// record() into 0.
struct Cancelled {};
struct Enough {}; // the pages asked for are done
} // namespace

// One pass over the report: layout only (painter null) or layout and painting.
struct Run {
    Report &report;
    QPaintDevice *device;
    QPainter *painter;
    std::function<void()> pageBreak;       // the end of a page (the device's next page)
    std::function<void()> pageStart;       // the start of a page
    std::function<bool(int)> tick;         // after each row of the top sections
    std::vector<PageTotal> *totals = nullptr; // recording: page numbers with the count go here
    // A unit is 1/96 inch: at 600 dpi the scale is 6.25, so a band of 16 units takes 100 pixels.
    double scale;      // device pixels per unit
    double pageHeight; // units
    double y = 0;
    // The y that body bands may reach on this page; newPage() sets it, less the room kept for the
    // page footer.
    double bottom = 0;
    bool fresh = true; // nothing of the body on this page yet
    // Headers to print again at the top of following pages, outermost first; they are not owned
    // here.
    std::vector<Band *> repeat;
    ui::Progress *progress = nullptr;
    // The caller's row counter, which must be set before step() runs; render() passes the same one
    // to both passes.
    int *done = nullptr;

    // Fonts as the device draws them, by the elements' fonts.
    struct DeviceFont {
        QFont source;
        QFont font;
        QFontMetricsF metrics;
    };
    // Held by pointer so that a reference from font() survives growth of the list: Text::paint
    // keeps one while it asks for smaller fonts.
    std::vector<std::unique_ptr<DeviceFont>> fonts;

    Run(Report &r, QPaintDevice *d, QPainter *p)
        : report(r), device(d), painter(p), scale(d->logicalDpiY() / 96.0),
          pageHeight(r.height())
    {
    }

    const DeviceFont &font(const QFont &f)
    {
        for (auto &e : fonts)
            if (e->source == f)
                return *e;
        QFont resolved(f, device);
        fonts.push_back(std::make_unique<DeviceFont>(DeviceFont{f, resolved, QFontMetricsF(resolved, device)}));
        return *fonts.back();
    }

    QRectF toDevice(double x, double top, double w, double h) const
    {
        return QRectF(x * scale, top * scale, w * scale, h * scale);
    }

    // The band grows by the largest growth among its elements: a band of 16 with a text of 14 that
    // needs 30 becomes 32. It must run before draw(), because prepare() also stores the text and
    // height that paint() uses.
    double measure(Band &b)
    {
        double h = b.height;
        for (auto &e : b.m_elements) {
            if (!e->enabled)
                continue;
            const double grow = e->prepare(*this) - e->rect.height();
            if (grow > 0)
                h = std::max(h, b.height + grow);
        }
        return h;
    }

    void draw(Band &b, double top, double h)
    {
        if (!painter)
            return;
        if (b.background.isValid())
            painter->fillRect(toDevice(0, top, report.width(), h), b.background);
        for (auto &e : b.m_elements)
            if (e->enabled)
                e->paint(*this, top);
    }

    // Prints one band and then its child. A band that is disabled or refused by beforePrint takes
    // no space, leaves the zebra colour as it was, and skips afterPrint and the child too.
    void band(Band &b, bool body)
    {
        if (!b.enabled)
            return;
        // Set before beforePrint, so that the callback can still choose another background for
        // this row.
        if (b.m_zebra[0].isValid())
            b.background = b.m_zebra[b.m_zebraOdd ? 1 : 0];
        if (b.beforePrint && !b.beforePrint())
            return;
        double h = measure(b);
        // A band taller than a whole page is printed on a fresh page anyway; without that test it
        // would only produce empty pages first. The 0.01 absorbs rounding in the sums of heights.
        if (body && !fresh && y + h > bottom + 0.01) {
            // record() can give or take the painter at a page break, and without a painter
            // prepare() leaves fixed-height texts empty.
            const bool painting = painter;
            newPage();
            if (painter && !painting)
                h = measure(b); // the texts are read for the page that paints them
        }
        draw(b, y, h);
        y += h;
        if (body)
            fresh = false;
        if (b.m_zebra[0].isValid())
            b.m_zebraOdd = !b.m_zebraOdd;
        if (b.afterPrint)
            b.afterPrint();
        if (b.m_child)
            band(*b.m_child, body);
    }

    Band *footer() const
    {
        Band *f = report.m_pageFooter.get();
        return f && f->enabled ? f : nullptr;
    }

    void pageFooter(bool last)
    {
        Band *f = footer();
        if (!f || (report.pageFooterOnLastPageOnly && !last))
            return;
        if (f->beforePrint && !f->beforePrint())
            return;
        const double h = measure(*f);
        // Placed from the bottom of the page upwards, independent of where the body ended.
        draw(*f, pageHeight - h, h);
        if (f->afterPrint)
            f->afterPrint();
    }

    // Closes the current page, if there is one, and opens the next. The footer and pageBreak come
    // before the increment because they still belong to the old page; pageStart comes after it and
    // sees the new number.
    void newPage()
    {
        if (report.m_page > 0) {
            pageFooter(false);
            if (pageBreak)
                pageBreak();
        }
        ++report.m_page;
        if (pageStart)
            pageStart();
        y = 0;
        Band *f = footer();
        // With a page height of 1000 and a footer of 40 the body stops at 960. A footer for the
        // last page only reserves nothing here; finish() finds room for it.
        bottom = pageHeight - (f && !report.pageFooterOnLastPageOnly ? f->height : 0);
        if (report.m_pageHeader && (report.m_page > 1 || report.pageHeaderOnFirstPage))
            band(*report.m_pageHeader, false);
        if (report.m_page == 1 && report.m_title)
            band(*report.m_title, false);
        if (report.m_columnHeader)
            band(*report.m_columnHeader, false);
        if (report.m_page > 1) {
            const std::vector<Band *> headers = repeat;
            for (Band *h : headers)
                band(*h, false);
        }
        // The headers just printed do not count as body, so the next body band stays on this page
        // whatever its height.
        fresh = true;
    }

    void finish()
    {
        // If the body ended at 980 of 1000, a footer of 40 does not fit and moves to a page of its
        // own. The page being closed gets no footer, since pageFooter(false) returns early in this
        // mode.
        if (Band *f = footer(); f && report.pageFooterOnLastPageOnly && y + f->height > pageHeight + 0.01)
            newPage();
        pageFooter(true);
    }

    // Counts a finished row of a top section and gives the progress window and the recorder their
    // chance to cancel.
    void step()
    {
        ++*done;
        if (progress && !progress->setValue(*done))
            throw Cancelled();
        if (tick && !tick(*done))
            throw Cancelled();
    }

    void unrepeat(Band *b)
    {
        repeat.erase(std::remove(repeat.begin(), repeat.end(), b), repeat.end());
    }

    // Prints a section: header, then for each row the group changes, the detail and the nested
    // sections, and at the end the open group footers and the section footer. Nested sections call
    // this again with top false, so their rows do not count as progress.
    void section(Section &s, bool top)
    {
        if (!s.enabled)
            return;
        Rows &rows = s.rows;
        if (rows.begin)
            rows.begin();
        // A destructor, so that end() also runs when a cancellation or an error unwinds through
        // the section.
        struct End {
            Rows &r;
            ~End()
            {
                if (r.end)
                    r.end();
            }
        } end{rows};

        const int n = rows.count ? rows.count() : 0;
        Band *header = s.m_header.get();
        if (header)
            band(*header, true);
        // Added only after it was printed: if the header itself caused the page break, newPage()
        // would otherwise print it a second time.
        if (header && s.repeatHeader)
            repeat.push_back(header);

        const int groups = int(s.m_groups.size());
        auto headers = [&](int from) {
            for (int i = from; i < groups; ++i) {
                Group &g = *s.m_groups[i];
                if (Band *h = g.m_header.get()) {
                    band(*h, true);
                    if (g.repeatHeader)
                        repeat.push_back(h);
                }
            }
        };
        // Closes groups from the innermost outwards. Each header leaves the repeat list before its
        // footer prints, so a footer that falls on a new page does not bring the finished group's
        // header along.
        auto footers = [&](int downTo) {
            for (int i = groups - 1; i >= downTo; --i) {
                Group &g = *s.m_groups[i];
                if (g.m_header)
                    unrepeat(g.m_header.get());
                if (g.m_footer)
                    band(*g.m_footer, true);
            }
        };

        QVariantList previous;
        for (int r = 0; r < n; ++r) {
            rows.go(r);
            QVariantList keys;
            for (auto &g : s.m_groups)
                keys << (g->key ? g->key() : QVariant());
            if (r == 0) {
                headers(0);
            } else {
                // Finds the outermost group whose key changed; that group and those inside it are
                // closed and reopened. From (A, 1) to (A, 2) only the second group restarts, but
                // from (A, 2) to (B, 2) both do, although the second key is equal.
                int changed = 0;
                while (changed < groups && keys[changed] == previous[changed])
                    ++changed;
                if (changed < groups) {
                    // Footers read their values from the current row, so the last row of the
                    // closing group is made current while they print.
                    rows.go(r - 1);
                    footers(changed);
                    rows.go(r);
                    headers(changed);
                }
            }
            if (s.m_detail)
                band(*s.m_detail, true);
            for (auto &sub : s.m_sections)
                section(*sub, false);
            previous = keys;
            if (top)
                step();
        }
        // The remaining footers belong to the last row. Without rows no group header was printed,
        // so no group footer is due, while the section's own header and footer still print.
        if (n > 0) {
            rows.go(n - 1);
            footers(0);
        }
        if (header)
            unrepeat(header);
        if (s.m_footer)
            band(*s.m_footer, true);
    }
};

// ---------------------------------------------------------------- paper and rows

QPageSize a4()
{
    return QPageSize(QPageSize::A4);
}

QPageSize paperMm(double width, double height)
{
    // ExactMatch keeps the size as given; a fuzzy match could turn it into a standard size close
    // to it.
    return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}

// The functions hold a reference to the query, which must outlive the returned Rows.
Rows rowsOf(db::Query &query)
{
    Rows r;
    // Shared, because begin and end are separate functions that may be copied, and end must see
    // the position begin stored.
    auto saved = std::make_shared<int>(-1);
    r.count = [&query] { return query.active() ? query.recordCount() : 0; };
    r.go = [&query](int i) { query.setRecNo(i); };
    r.begin = [&query, saved] {
        *saved = query.recNo();
        query.disableControls();
    };
    r.end = [&query, saved] {
        // The user's row is restored before the controls are enabled again; a query closed
        // meanwhile is left alone.
        if (query.active() && *saved >= 0)
            query.setRecNo(*saved);
        query.enableControls();
    };
    return r;
}

Rows once()
{
    return times(1);
}

// Rows without a data source. If index is given it receives the current row, from 0 to n - 1, and
// must live as long as the Rows.
Rows times(int n, int *index)
{
    Rows r;
    r.count = [n] { return n; };
    r.go = [index](int i) {
        if (index)
            *index = i;
    };
    return r;
}

// ---------------------------------------------------------------- elements

Text &Text::setText(const QString &caption)
{
    m_caption = caption;
    // A bound function wins over the caption in text(), so it has to go for the caption to show.
    m_value = nullptr;
    return *this;
}

Text &Text::bind(std::function<QString()> value)
{
    m_value = std::move(value);
    return *this;
}

QString Text::text() const
{
    return m_value ? m_value() : m_caption;
}

// Fixes the text and height that paint() will use for this print of the band, and returns the
// height in units. The height never falls below that of the rectangle.
double Text::prepare(Run &run)
{
    m_height = rect.height();
    if (!stretch && !run.painter) {
        // nothing paints it and its height is fixed: the value is not read
        m_current.clear();
        return m_height;
    }
    m_current = text();
    if (stretch && !m_current.isEmpty()) {
        // Measured in device pixels with practically unlimited height, then converted back: at a
        // scale of 6.25, 250 pixels of wrapped text are 40 units.
        const QRectF area(0, 0, rect.width() * run.scale, 1e9);
        const QRectF used = run.font(font).metrics.boundingRect(area, int(alignment) | Qt::TextWordWrap, m_current);
        m_height = std::max(m_height, used.height() / run.scale);
    }
    return m_height;
}

void Text::paint(Run &run, double top) const
{
    QRectF r = run.toDevice(rect.x(), top + rect.y(), rect.width(), m_height);
    if (background.isValid())
        run.painter->fillRect(r, background);
    if (frame) {
        run.painter->setPen(QPen(Qt::black, run.scale));
        run.painter->drawRect(r);
    }
    if (m_current.isEmpty())
        return;
    const Run::DeviceFont &df = run.font(font);
    // While recording, the number of pages is not known yet. The text is handed over with its
    // place, font and format instead of being painted; background and frame are already in the
    // picture.
    if (run.totals && !m_pageTotal.isEmpty()) {
        run.totals->push_back({run.report.page(), r, df.font,
                               int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine, color,
                               m_pageTotal});
        return;
    }
    run.painter->setFont(df.font);
    run.painter->setPen(color);
    int flags = int(alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    QString t = m_current;
    if (wordWrap) {
        flags |= Qt::TextWordWrap;
    } else {
        flags |= Qt::TextSingleLine;
        t.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The widest character times the length is a cheap estimate; the text is measured exactly
        // only when that estimate exceeds the width.
        const bool largo = df.metrics.maxWidth() * t.size() > r.width() && df.metrics.horizontalAdvance(t) > r.width();
        // A font sized in pixels reports a point size of -1 and cannot be scaled this way, so its
        // text is cut instead.
        if (largo && (shrink || (alignment & Qt::AlignRight)) && font.pointSizeF() > 0) {
            // a heading or an amount is never cut: the font shrinks until the text fits
            QFont menor = font;
            double largura = df.metrics.horizontalAdvance(t);
            double ascent = df.metrics.ascent();
            for (int i = 0; i < 8 && largura > r.width(); ++i) {
                // Text of 100 in a width of 80 takes a 10 point font to 8. The limit of 0.98 makes
                // each round shrink noticeably even when the ratio is almost 1, and the loop stops
                // after eight rounds.
                menor.setPointSizeF(menor.pointSizeF() * std::min(0.98, r.width() / largura));
                const Run::DeviceFont &m = run.font(menor);
                run.painter->setFont(m.font);
                largura = m.metrics.horizontalAdvance(t);
                ascent = m.metrics.ascent();
            }
            // on the line of its neighbours
            r.translate(0, df.metrics.ascent() - ascent);
        } else if (largo) {
            // cut at the width, as a label of fixed size does
            qsizetype lo = 0, hi = t.size();
            // Binary search for the longest beginning that fits. Rounding mid up is what ends the
            // loop: with lo 3 and hi 4, rounding down would try 3 again and again.
            while (lo < hi) {
                const qsizetype mid = (lo + hi + 1) / 2;
                if (df.metrics.horizontalAdvance(t.left(mid)) <= r.width())
                    lo = mid;
                else
                    hi = mid - 1;
            }
            t.truncate(lo);
        }
    }
    run.painter->drawText(r, flags, t);
}

void Line::paint(Run &run, double top) const
{
    // The minimum of 0.1 keeps the width above zero, which Qt would draw as one pixel at any
    // resolution.
    QPen p(color, std::max(pen, 0.1) * run.scale, style);
    run.painter->setPen(p);
    // The rectangle's size is the vector from start to end: hline() has height 0 and vline() width
    // 0.
    const double x = rect.x() * run.scale, y = (top + rect.y()) * run.scale;
    run.painter->drawLine(QPointF(x, y), QPointF(x + rect.width() * run.scale, y + rect.height() * run.scale));
}

void Box::paint(Run &run, double top) const
{
    const QRectF r = run.toDevice(rect.x(), top + rect.y(), rect.width(), rect.height());
    if (fill.isValid())
        run.painter->fillRect(r, fill);
    // A pen of 0 or less gives a filled area without outline.
    if (pen > 0) {
        run.painter->setPen(QPen(color, pen * run.scale));
        run.painter->setBrush(Qt::NoBrush);
        run.painter->drawRect(r);
    }
}

// An empty path or a missing file leaves a null image, which paint() skips; the space in the band
// remains.
Image &Image::load(const QString &path)
{
    image = QImage();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        image.load(path);
    return *this;
}

void Image::paint(Run &run, double top) const
{
    if (image.isNull())
        return;
    QRectF r = run.toDevice(rect.x(), top + rect.y(), rect.width(), rect.height());
    if (keepAspect) {
        // An image of 200 x 100 in a box of 170 x 64 becomes 128 x 64; aligned right, the 42 left
        // over stay on its left side.
        const QSizeF s = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        double x = r.x(), y = r.y();
        if (alignment & Qt::AlignRight)
            x = r.right() - s.width();
        else if (alignment & Qt::AlignHCenter)
            x = r.x() + (r.width() - s.width()) / 2;
        if (alignment & Qt::AlignBottom)
            y = r.bottom() - s.height();
        else if (alignment & Qt::AlignVCenter)
            y = r.y() + (r.height() - s.height()) / 2;
        r = QRectF(QPointF(x, y), s);
    }
    run.painter->drawImage(r, image);
}

// ---------------------------------------------------------------- bands

Band::Band(Report *report, double h)
    : height(h), m_report(report)
{
    // Nested bands register here too, so that a new walk can reset the zebra state without going
    // through the sections.
    report->m_bands.push_back(this);
}

template <class E>
E &Band::add(double x, double y, double w, double h)
{
    auto e = std::make_unique<E>();
    e->rect = QRectF(x, y, w, h);
    E &ref = *e;
    // The element is held by pointer, so the reference returned stays valid as further elements
    // are added.
    m_elements.push_back(std::move(e));
    return ref;
}

Text &Band::text(double x, double y, double w, double h, const QString &caption)
{
    Text &t = add<Text>(x, y, w, h);
    // Takes the report's font as it is now; changing that font later does not reach texts already
    // created.
    t.font = m_report->font;
    t.setText(caption);
    return t;
}

Text &Band::field(double x, double y, double w, double h, std::function<QString()> value)
{
    Text &t = text(x, y, w, h);
    t.bind(std::move(value));
    return t;
}

Line &Band::hline(double x, double y, double w, double pen)
{
    Line &l = add<Line>(x, y, w, 0);
    l.pen = pen;
    return l;
}

Line &Band::vline(double x, double y, double h, double pen)
{
    Line &l = add<Line>(x, y, 0, h);
    l.pen = pen;
    return l;
}

Box &Band::box(double x, double y, double w, double h, double pen)
{
    Box &b = add<Box>(x, y, w, h);
    b.pen = pen;
    return b;
}

Image &Band::image(double x, double y, double w, double h, const QString &path)
{
    return add<Image>(x, y, w, h).load(path);
}

// The child prints directly below its parent and is tested for a page break by itself, so the two
// can end up on different pages.
Band &Band::child(double h)
{
    m_child.reset(new Band(m_report, h));
    return *m_child;
}

// The colours alternate by printed band, not by row number, so skipped rows do not disturb the
// pattern. An invalid first colour turns the alternation off.
void Band::zebra(const QColor &first, const QColor &second)
{
    m_zebra[0] = first;
    m_zebra[1] = second;
}

double Band::width() const
{
    return m_report->width();
}

Band &Group::header(double h)
{
    m_header.reset(new Band(m_report, h));
    return *m_header;
}

Band &Group::footer(double h)
{
    m_footer.reset(new Band(m_report, h));
    return *m_footer;
}

Band &Section::header(double h)
{
    m_header.reset(new Band(m_report, h));
    return *m_header;
}

Band &Section::detail(double h)
{
    m_detail.reset(new Band(m_report, h));
    return *m_detail;
}

Band &Section::footer(double h)
{
    m_footer.reset(new Band(m_report, h));
    return *m_footer;
}

// The order of calls is the nesting order: the first group is the outermost.
Group &Section::group(std::function<QVariant()> key)
{
    m_groups.push_back(std::unique_ptr<Group>(new Group(m_report)));
    m_groups.back()->key = std::move(key);
    return *m_groups.back();
}

// A nested section runs completely after the detail of each row of this one, so its rows should
// depend on the current row where they are details of it.
Section &Section::section()
{
    m_sections.push_back(std::unique_ptr<Section>(new Section(m_report)));
    return *m_sections.back();
}

// ---------------------------------------------------------------- report

Report::Report(const QString &t)
    : title(t), font(QStringLiteral("Arial"), 8)
{
    setPage(a4());
}

Report::~Report() = default;

void Report::setPage(const QPageSize &size, QPageLayout::Orientation orientation, const QMarginsF &marginsMm)
{
    m_layout = QPageLayout(size, orientation, marginsMm, QPageLayout::Millimeter);
}

// The printable width in units: A4 with side margins of 10 mm gives 190 mm times UNITS_PER_MM.
// Positions computed from it before a call to setPage() are not adjusted afterwards.
double Report::width() const
{
    return m_layout.paintRect(QPageLayout::Millimeter).width() * UNITS_PER_MM;
}

double Report::height() const
{
    return m_layout.paintRect(QPageLayout::Millimeter).height() * UNITS_PER_MM;
}

// Each generated method creates its band with the given height and returns it for the caller to
// fill.
#define BREVANT_REPORT_BAND(name, member)        \
    Band &Report::name(double h)                 \
    {                                            \
        member.reset(new Band(this, h));         \
        return *member;                          \
    }
BREVANT_REPORT_BAND(pageHeader, m_pageHeader)
BREVANT_REPORT_BAND(titleBand, m_title)
BREVANT_REPORT_BAND(columnHeader, m_columnHeader)
BREVANT_REPORT_BAND(summary, m_summary)
BREVANT_REPORT_BAND(pageFooter, m_pageFooter)
#undef BREVANT_REPORT_BAND

Section &Report::section()
{
    m_sections.push_back(std::unique_ptr<Section>(new Section(this)));
    return *m_sections.back();
}

int Report::page() const
{
    return m_page;
}

// Stays 0 in render() until the counting pass is done, and throughout if no text needs the total.
int Report::pageCount() const
{
    return m_pageCount;
}

// "%1" in the format is the page and "%2" the number of pages. Using "%2" makes render() walk the
// report twice.
Text &Report::pageNumber(Band &band, double x, double y, double w, double h, const QString &format)
{
    const bool total = format.contains(QStringLiteral("%2"));
    if (total)
        m_countPages = true;
    Text &t = band.field(x, y, w, h, [this, format, total] {
        return total ? format.arg(m_page).arg(m_pageCount) : format.arg(m_page);
    });
    // Kept apart from the bound function, so that record() can defer this text until the total is
    // known.
    if (total)
        t.m_pageTotal = format;
    return t;
}

// One walk over the whole report; false when cancelled. Without paint the device only supplies its
// resolution and font metrics, and page breaks merely advance m_page. Errors other than a
// cancellation pass on to the caller.
bool Report::run(QPagedPaintDevice *device, bool paint, ui::Progress *progress, int &done)
{
    QPainter painter;
    if (paint && !painter.begin(device))
        throw std::runtime_error("Não foi possível iniciar a impressão do relatório.");
    Run r(*this, device, paint ? &painter : nullptr);
    if (paint)
        r.pageBreak = [device] { device->newPage(); };
    m_page = 0;
    for (Band *b : m_bands)
        b->m_zebraOdd = false;
    // Called in each pass, so that sums kept by the callbacks can start over before the painting
    // pass.
    if (beforeRun)
        beforeRun();

    r.progress = progress;
    r.done = &done;

    bool ok = true;
    try {
        r.newPage();
        for (auto &s : m_sections)
            r.section(*s, true);
        if (m_summary)
            r.band(*m_summary, true);
        r.finish();
    } catch (const Cancelled &) {
        ok = false;
    }
    if (paint)
        painter.end();
    return ok;
}

// Counts the rows that step() will report: enabled top sections only, without nested ones.
int Report::rowCount() const
{
    int total = 0;
    for (auto &s : m_sections)
        if (s->enabled && s->rows.count)
            total += s->rows.count();
    return total;
}

// Walks the report once and gives each finished page to the recorder, with a picture only for
// pages recorder.paint asked for. Returns the last page reached, or 0 when cancelled.
int Report::record(const Recorder &recorder)
{
    QPicture medida; // texts are measured as the pictures measure them
    QPicture picture;
    QPainter painter;
    std::vector<PageTotal> totals;
    const double px = medida.logicalDpiX() / 96.0;
    const QRectF margins = m_layout.paintRectPixels(96);
    int done = 0;
    Run r(*this, &medida, nullptr);
    r.totals = &totals;
    r.done = &done;
    r.tick = recorder.tick;
    r.pageStart = [&] {
        if (recorder.paint && recorder.paint(m_page)) {
            picture = QPicture();
            if (!painter.begin(&picture))
                throw std::runtime_error("Não foi possível iniciar a visualização do relatório.");
            // Moves the origin to the printable area. The rectangles in totals do not include this
            // shift, as it exists only in the painter.
            painter.translate(margins.x() * px, margins.y() * px);
            r.painter = &painter;
        }
    };
    // The painter must end before the picture is handed over complete. The totals are cleared
    // after the call, so the recorder has to take them during it.
    auto pageEnd = [&] {
        const bool painted = r.painter;
        if (painted) {
            painter.end();
            r.painter = nullptr;
        }
        const bool go = recorder.page(m_page, painted ? &picture : nullptr, totals);
        totals.clear();
        if (!go)
            throw Cancelled();
    };
    r.pageBreak = [&] {
        pageEnd();
        // newPage() has not yet raised m_page here: with last = 3 the walk stops once page 3 is
        // delivered, and record() returns 3.
        if (recorder.last > 0 && m_page >= recorder.last)
            throw Enough();
    };
    m_page = 0;
    for (Band *b : m_bands)
        b->m_zebraOdd = false;
    if (beforeRun)
        beforeRun();
    try {
        r.newPage();
        for (auto &sec : m_sections)
            r.section(*sec, true);
        if (m_summary)
            r.band(*m_summary, true);
        r.finish();
        // The last page has no page break after it and is delivered here.
        pageEnd();
    } catch (const Enough &) {
        // The walk stopped early, so m_pageCount is not set from it.
        return m_page;
    } catch (const Cancelled &) {
        // A cancellation in mid-page leaves the painter open on the picture; it is ended before
        // both go out of scope.
        if (painter.isActive())
            painter.end();
        return 0;
    } catch (...) {
        if (painter.isActive())
            painter.end();
        throw;
    }
    m_pageCount = m_page;
    return m_page;
}

// With 200 rows and a page total to print, the progress runs to 400: the counting pass covers the
// first half and the painting pass the second.
bool Report::render(QPagedPaintDevice *device)
{
    // progress over the rows of the top sections, both passes together
    const int total = rowCount();
    std::unique_ptr<ui::Progress> progress;
    if (showProgress)
        progress = std::make_unique<ui::Progress>(QStringLiteral("Gerando relatório..."),
                                                  total * (m_countPages ? 2 : 1));
    int done = 0;
    m_pageCount = 0;
    if (m_countPages) {
        if (!run(device, false, progress.get(), done))
            return false;
        m_pageCount = m_page;
    }
    return run(device, true, progress.get(), done);
}

// Answers the number of pages from a layout pass alone; the PDF writer in memory serves only to
// measure, and m_pageCount is not changed.
int Report::prepare()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(m_layout);
    int done = 0;
    return run(&writer, false, nullptr, done) ? m_page : 0;
}

bool Report::print(QPrinter &printer)
{
    // When the printer refuses the full layout, margins included, paper size and orientation are
    // still set one by one.
    if (!printer.setPageLayout(m_layout)) {
        printer.setPageSize(m_layout.pageSize());
        printer.setPageOrientation(m_layout.orientation());
    }
    if (printer.docName().isEmpty())
        printer.setDocName(title);
    return render(&printer);
}

bool Report::exportPdf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                     .arg(path, file.errorString())
                                     .toStdString());
    bool ok = false;
    {
        // The inner block destroys the writer before the file it writes to is closed.
        QPdfWriter writer(&file);
        writer.setPageLayout(m_layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Brevant"));
        writer.setResolution(600);
        ok = render(&writer);
    }
    file.close();
    // A cancelled export leaves no partial PDF behind. The previous content of the path is already
    // lost, since opening truncated it.
    if (!ok)
        file.remove();
    return ok;
}

void Report::preview(QWidget *parent)
{
    if (ui::hasHandler()) {
        ui::printPreview(title, m_layout, [this](QPrinter *p) { return print(*p); }, parent, previewActions);
        return;
    }
    {
        Preview p(*this, parent);
        p.generate();
        // A window that is no longer visible after generate() is not run.
        if (p.isVisible())
            p.exec();
    }
    // the pages are gone with the window: hand the memory back to the system
    malloc_trim(0);
}

// ---------------------------------------------------------------- letterhead

Letterhead Letterhead::current()
{
    Letterhead l;
    const db::Dataset *c = opcoesconfig::linha();
    // Without a configuration row the letterhead is empty; addLetterhead() still reserves its
    // lines, with blank texts.
    if (!c)
        return l;
    for (const char *campo : {"CAB1", "CAB2", "CAB3", "CAB4"})
        l.lines << c->asString(QString::fromLatin1(campo));
    l.logo = c->asString(QStringLiteral("LOGOREL"));
    l.timbrado = c->asString(QStringLiteral("TIMBRADO"));
    return l;
}

void LetterheadItems::setEnabled(bool on)
{
    for (Text *t : lines)
        t->enabled = on;
    if (logo)
        logo->enabled = on;
}

// Places four lines on the left and, if asked, the logo on the right. A negative width means up to
// the band's right edge. The pointers returned belong to the band and are valid only while it
// exists.
LetterheadItems addLetterhead(Band &band, const Letterhead &letterhead, double x, double y, double width, bool logo)
{
    if (width < 0)
        width = band.width() - x;
    LetterheadItems items;
    const double logoWidth = logo ? 170 : 0;
    double top = y;
    for (int i = 0; i < 4; ++i) {
        const double h = i == 0 ? 19 : 15;
        // With a width of 700 and a logo the texts get 526, leaving a gap of 4 before it. value()
        // gives an empty text for a line that is not there.
        Text &t = band.text(x, top, width - logoWidth - 4, h, letterhead.lines.value(i));
        t.size(i == 0 ? 11 : 9).bold(i == 0);
        items.lines << &t;
        top += h;
    }
    if (logo) {
        // The logo is as tall as the lines together: 19 + 3 x 15 = 64.
        Image &img = band.image(x + width - logoWidth, y, logoWidth, top - y, letterhead.logo);
        img.alignment = Qt::AlignRight | Qt::AlignTop;
        items.logo = &img;
    }
    return items;
}

} // namespace report
