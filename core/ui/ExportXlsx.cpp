/*
 * Turns rows into an .xlsx file through libxlsxwriter. A table read from a query or a grid, or a
 * source that yields one row per call, ends in writeXlsxRows, which writes headings and rows
 * through writeCell into a temporary file and renames it to the target at the end. The export
 * functions put the save dialog in front and open the result behind. The first library error stops
 * the writing and comes back as the reason.
 */
#include "ExportXlsx.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTime>

#include <xlsxwriter.h>

#include <cstdio>

#include "db/Query.h"
#include "ui/Messages.h"

namespace ui {

namespace {

constexpr int MaxCellText = 32767; // characters a cell holds

lxw_datetime toLxw(const QDate &d, const QTime &t)
{
    // Zeroed first: without a valid date, year, month and day stay 0, which the library takes as a
    // time alone. Seconds carry the milliseconds, so 30 s and 250 ms give 30.25.
    lxw_datetime v{};
    if (d.isValid()) {
        v.year = d.year();
        v.month = d.month();
        v.day = d.day();
    }
    v.hour = t.hour();
    v.min = t.minute();
    v.sec = t.second() + t.msec() / 1000.0;
    return v;
}

// Excel counts days from 1900; earlier dates travel as text.
bool excelDate(const QDate &d)
{
    return d.isValid() && d.year() >= 1900 && d.year() <= 9999;
}

// The formats belong to the workbook and are freed when it closes. A null pointer means a cell
// without a format.
struct Formats {
    lxw_format *text;
    lxw_format *date;
    lxw_format *dateTime;
    lxw_format *time;
    QList<lxw_format *> numbers; // by column; null: general
};

lxw_error writeCell(lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, const QVariant &v, const Formats &f)
{
    // A column past the end of numbers, or with no code of its own, falls back to f.text, so its
    // numbers still get the border when there is one.
    lxw_format *number = c < lxw_col_t(f.numbers.size()) && f.numbers[c] ? f.numbers[c] : f.text;
    if (!v.isValid() || v.isNull())
        return worksheet_write_blank(ws, r, c, f.text);
    auto text = [&](const QString &s) {
        // An empty text goes as a blank: a bordered empty cell with borders, and no cell at all
        // when there is no format.
        if (s.isEmpty())
            return worksheet_write_blank(ws, r, c, f.text);
        // Cut before the UTF-8 conversion, as the limit counts characters and not bytes. A longer
        // text would make the library return an error, and that ends the whole export.
        return worksheet_write_string(ws, r, c, s.left(MaxCellText).toUtf8().constData(), f.text);
    };
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return worksheet_write_number(ws, r, c, v.toDouble(), number);
    case QMetaType::Bool:
        return worksheet_write_boolean(ws, r, c, v.toBool() ? 1 : 0, f.text);
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        // An invalid date comes this way as well: its text is empty, so the cell ends blank.
        // 31/12/1899 is written as text, 01/01/1900 as a real date.
        if (!excelDate(d))
            return text(d.toString(QStringLiteral("dd/MM/yyyy")));
        lxw_datetime dt = toLxw(d, QTime(0, 0));
        return worksheet_write_datetime(ws, r, c, &dt, f.date);
    }
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        if (!excelDate(d.date()))
            return text(d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
        lxw_datetime dt = toLxw(d.date(), d.time());
        return worksheet_write_datetime(ws, r, c, &dt, f.dateTime);
    }
    case QMetaType::QTime: {
        lxw_datetime dt = toLxw(QDate(), v.toTime());
        return worksheet_write_datetime(ws, r, c, &dt, f.time);
    }
    case QMetaType::QByteArray:
        return text(QStringLiteral("(BLOB)"));
    default:
        return text(v.toString());
    }
}

// The number format of a number as a screen shows it: "R$ 1.234,50" money (a price "R$ 1,500"
// with its three decimals), "1.234,500" three decimals; anything else the general format.
QString formatOfShown(const QString &shown)
{
    // For "R$ 1.234,50" the comma is at index 8 of 11 characters, so casas = 11 - 8 - 1 = 2 and
    // XLSX_MOEDA is used; "1.234,500" gives 9 - 5 - 1 = 3 and "#,##0.000".
    const QString t = shown.trimmed();
    const bool moeda = t.startsWith(QLatin1String("R$")) || t.startsWith(QLatin1String("-R$"));
    const qsizetype virgula = t.lastIndexOf(QLatin1Char(','));
    qsizetype casas = virgula < 0 ? 0 : t.size() - virgula - 1;
    // Something other than a digit after the comma means that the tail is no count of decimals,
    // and -1 marks it: "12,5 %" ends in the general format, while money goes back to two decimals.
    for (qsizetype i = virgula + 1; virgula >= 0 && i < t.size(); ++i)
        if (!t.at(i).isDigit())
            casas = -1;
    if (moeda)
        return casas == 2 || casas < 0 ? XLSX_MOEDA
                                       : QStringLiteral("\"R$ \"#,##0") + (casas > 0 ? QStringLiteral(".") + QString(casas, QLatin1Char('0')) : QString());
    return casas > 0 ? QStringLiteral("#,##0.") + QString(casas, QLatin1Char('0')) : QString();
}

} // namespace

XlsxTable tableFromQuery(const db::Query &query)
{
    XlsxTable t;
    t.headers = query.fieldNames();
    const int cols = int(t.headers.size());
    for (int r = 0; r < query.recordCount(); ++r) {
        QVariantList row;
        row.reserve(cols);
        for (int c = 0; c < cols; ++c)
            row << query.valueAt(r, c);
        t.rows << row;
    }
    return t;
}

XlsxTable tableFromView(const QTableView *view)
{
    XlsxTable t;
    const QAbstractItemModel *model = view->model();
    if (!model)
        return t;
    const QHeaderView *header = view->horizontalHeader();
    QList<int> columns;
    // Walks the header as shown, from left to right, and keeps the logical numbers the model
    // needs: a column 2 dragged to the front comes first in headers, formats and rows alike.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !view->isColumnHidden(logical))
            columns << logical;
    }
    for (int c : std::as_const(columns))
        t.headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    t.formats = QStringList(columns.size(), QString());
    // The first non-null floating-point value of a column settles its format, even when that is
    // the general one, and later rows do not change it. Nulls and integers leave the column open.
    QList<bool> decided(columns.size(), false);
    for (int r = 0; r < model->rowCount(); ++r) {
        if (view->isRowHidden(r))
            continue;
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QModelIndex idx = model->index(r, columns[i]);
            QVariant v = model->data(idx, Qt::EditRole);
            if (!v.isValid())
                v = model->data(idx, Qt::DisplayRole);
            else if (!decided[i] && !v.isNull() && (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)) {
                // a number keeps the look the grid gives it: money, or its decimals
                decided[i] = true;
                t.formats[i] = formatOfShown(model->data(idx, Qt::DisplayRole).toString());
            }
            row << v;
        }
        t.rows << row;
    }
    return t;
}

namespace {

// Writes the workbook beside the target first, so that a failure leaves an existing file as
// it was. Constant-memory mode writes each row as it comes (text inline, not shared).
bool writeXlsxRows(const QString &path, const QStringList &headers, const XlsxRowSource &next, bool streamed,
                   QString *error, const XlsxLayout &layout = {})
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    // Kept in the target's own folder, so the final rename stays on one file system: "vendas.xlsx"
    // is first written as ".vendas.xlsx.tmp".
    const QString temp = target.dir().filePath(QStringLiteral(".%1.tmp").arg(target.fileName()));
    QFile::remove(temp);

    lxw_workbook_options options{};
    options.constant_memory = streamed ? LXW_TRUE : LXW_FALSE;
    lxw_workbook *wb = workbook_new_opt(QFile::encodeName(temp).constData(), &options);
    if (!wb)
        return fail(QStringLiteral("Não foi possível criar a planilha."));
    const QByteArray sheetName = layout.sheetName.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(wb, sheetName.isEmpty() ? nullptr : sheetName.constData());
    if (!ws) {
        workbook_close(wb);
        QFile::remove(temp);
        return fail(QStringLiteral("Não foi possível criar a planilha."));
    }
    Formats f{};
    f.text = layout.borders ? workbook_add_format(wb) : nullptr;
    f.date = workbook_add_format(wb);
    f.dateTime = workbook_add_format(wb);
    f.time = workbook_add_format(wb);
    if (layout.borders)
        for (lxw_format *fmt : {f.text, f.date, f.dateTime, f.time})
            format_set_border(fmt, LXW_BORDER_THIN);
    format_set_num_format(f.date, "dd/mm/yyyy");
    format_set_num_format(f.dateTime, "dd/mm/yyyy hh:mm:ss");
    format_set_num_format(f.time, "hh:mm:ss");
    // An empty code still adds a null entry, so that an index in f.numbers stays the column
    // number.
    for (const QString &code : layout.formats) {
        lxw_format *fmt = nullptr;
        if (!code.isEmpty()) {
            fmt = workbook_add_format(wb);
            format_set_num_format(fmt, code.toUtf8().constData());
            if (layout.borders)
                format_set_border(fmt, LXW_BORDER_THIN);
        }
        f.numbers << fmt;
    }
    // Headings share the data formats until a fill is wanted; then they get a format of their own,
    // since changing f.text would colour the data cells too.
    Formats heading = f;
    heading.numbers.clear();
    if (layout.headerFill.isValid()) {
        heading.text = workbook_add_format(wb);
        format_set_pattern(heading.text, LXW_PATTERN_SOLID);
        // rgb() carries the alpha in its top byte and the library wants 0xRRGGBB: QColor(200, 220,
        // 240) is 0xFFC8DCF0 and becomes 0xC8DCF0.
        format_set_bg_color(heading.text, layout.headerFill.rgb() & 0xFFFFFF);
        if (layout.borders)
            format_set_border(heading.text, LXW_BORDER_THIN);
    }
    // widths go before the rows: a streamed sheet writes its columns first
    for (const auto &[col, width] : layout.widths)
        worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr);

    // The first error stays in rc and stops the loops; the result of the close counts only when
    // there was none.
    lxw_error rc = LXW_NO_ERROR;
    for (int c = 0; c < headers.size() && rc == LXW_NO_ERROR; ++c)
        rc = writeCell(ws, 0, lxw_col_t(c), headers[c], heading);
    QVariantList row;
    try {
        for (lxw_row_t r = 1; rc == LXW_NO_ERROR; ++r) {
            if (r > LXW_ROW_MAX - 1) {
                rc = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
                break;
            }
            // next gets the same list each time, emptied. Rows must go out from top to bottom: in
            // constant-memory mode a row can no longer be changed once the following one has
            // begun.
            row.clear();
            if (!next(row))
                break;
            for (int c = 0; c < row.size() && rc == LXW_NO_ERROR; ++c)
                rc = writeCell(ws, r, lxw_col_t(c), row[c], f);
        }
    } catch (...) {
        // No destructor frees the workbook, so it is closed by hand before the exception goes on.
        // The close can leave a partial file, which is removed.
        workbook_close(wb);
        QFile::remove(temp);
        throw;
    }
    const lxw_error closed = workbook_close(wb); // frees the workbook in every case
    if (rc == LXW_NO_ERROR)
        rc = closed;
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temp);
        if (rc == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
            return fail(QStringLiteral("O resultado passa do limite de %1 linhas de uma planilha.").arg(LXW_ROW_MAX - 1));
        return fail(QString::fromUtf8(lxw_strerror(rc)));
    }
    // rename() replaces an existing file in one step
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(temp);
        return fail(QStringLiteral("O arquivo %1 não pôde ser gravado.").arg(path));
    }
    return true;
}

// The save dialog, ".xlsx" added once and the question before replacing: the path, or empty.
QString exportXlsxPath(const QString &suggestedName, QWidget *parent)
{
    // the question below is the only one about replacing a file
    QString path = saveFileName(QStringLiteral("Salvar como"), QStringLiteral("Excel (*.xlsx)"), suggestedName, parent,
                                false);
    if (path.isEmpty())
        return QString();
    // The ending is settled before the check, so that the question names the file really written:
    // "vendas" becomes "vendas.xlsx", "VENDAS.XLSX" stays.
    if (!path.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        path += QStringLiteral(".xlsx");
    if (QFileInfo::exists(path)
        && !question(QStringLiteral("Confirmação"),
                     QStringLiteral("Arquivo %1 já existe. Deseja substituir ?").arg(path), parent))
        return QString();
    return path;
}

} // namespace

bool writeXlsx(const QString &path, const XlsxTable &table, QString *error)
{
    int r = 0;
    XlsxLayout layout;
    layout.formats = table.formats;
    // r is the cursor in the table: a call hands over one row and moves it on, until the rows run
    // out. With streamed false the library keeps the sheet in memory until the close.
    return writeXlsxRows(path, table.headers, [&](QVariantList &row) {
        if (r >= table.rows.size())
            return false;
        row = table.rows[r++];
        return true;
    }, false, error, layout);
}

bool writeXlsxStream(const QString &path, const QStringList &headers, const XlsxRowSource &next, QString *error,
                     const XlsxLayout &layout)
{
    return writeXlsxRows(path, headers, next, true, error, layout);
}

QString exportXlsxStream(const QStringList &headers, const XlsxRowSource &next, const QString &suggestedName,
                         QWidget *parent, const XlsxLayout &layout)
{
    const QString path = exportXlsxPath(suggestedName, parent);
    if (path.isEmpty())
        return QString();
    QString why;
    // A false answer is shown to the user here; an exception from next passes on to the caller,
    // with the target file untouched.
    if (!writeXlsxStream(path, headers, next, &why, layout)) {
        error(QStringLiteral("ERRO"), QStringLiteral("Não foi possível gravar o arquivo %1.\n%2").arg(path, why), parent);
        return QString();
    }
    openDocument(path);
    return path;
}

QString exportXlsx(const XlsxTable &table, const QString &suggestedName, QWidget *parent)
{
    const QString path = exportXlsxPath(suggestedName, parent);
    if (path.isEmpty())
        return QString();
    QString why;
    if (!writeXlsx(path, table, &why)) {
        error(QStringLiteral("ERRO"), QStringLiteral("Não foi possível gravar o arquivo %1.\n%2").arg(path, why), parent);
        return QString();
    }
    openDocument(path);
    return path;
}

} // namespace ui
