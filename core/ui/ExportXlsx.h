#pragma once

// Spreadsheet export of grids and query results: the rows under their column titles in the
// first sheet of a new .xlsx workbook, every cell with a thin border.
#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QTableView;
class QWidget;

namespace db { class Query; }

namespace ui {

// The number format of money cells: "R$ 1.234,50" in the spreadsheet's own separators.
inline const QString XLSX_MOEDA = QStringLiteral("\"R$ \"#,##0.00");

struct XlsxTable {
    QStringList headers;
    QList<QVariantList> rows;
    // A number format per column for its numbers (XLSX_MOEDA, "0.000"); missing or empty: the
    // spreadsheet's general format. Dates always get "dd/mm/yyyy".
    QStringList formats;
};

// How a workbook looks beyond its rows. The default: the first sheet unnamed, a thin border on
// every cell.
struct XlsxLayout {
    QString sheetName;                // empty: the library's default name
    QColor headerFill;                // solid fill of the heading cells; invalid: none
    QList<QPair<int, double>> widths; // column (0-based) and its width in characters
    bool borders = true;              // false: cells carry no format, empty values no cell
    QStringList formats;              // number formats by column, as XlsxTable::formats
};

// Every fetched row of the query, its fields as columns (calculated fields included).
XlsxTable tableFromQuery(const db::Query &query);
// The grid as shown: visible columns in their shown order, visible rows; cells are read with
// Qt::EditRole (the value), falling back to Qt::DisplayRole. A column of numbers keeps the
// look the grid gives them: "R$ ..." money gets the money format, "1.234,500" its decimals.
XlsxTable tableFromView(const QTableView *view);

// Writes the workbook. Numbers stay numbers, dates and times get "dd/mm/yyyy" / "hh:mm:ss"
// formats. An existing file is replaced only once the new one is complete. On failure
// answers false and, when asked, the reason.
bool writeXlsx(const QString &path, const XlsxTable &table, QString *error = nullptr);

// Rows handed over one at a time and written at once, so memory stays flat whatever their
// number: `next` fills the row and answers false after the last one. It may throw; the
// workbook is then dropped and the exception goes on.
using XlsxRowSource = std::function<bool(QVariantList &row)>;
bool writeXlsxStream(const QString &path, const QStringList &headers, const XlsxRowSource &next,
                     QString *error = nullptr, const XlsxLayout &layout = {});

// The export a screen offers: the save dialog preset to `suggestedName`, ".xlsx" added once,
// the question "Arquivo %s já existe. Deseja substituir ?" before replacing a file, the
// workbook written and opened with the desktop's spreadsheet program. Answers the file
// written, empty when the user cancelled or writing failed (the failure is shown).
QString exportXlsx(const XlsxTable &table, const QString &suggestedName, QWidget *parent = nullptr);
// The same export with rows streamed from `next` (see writeXlsxStream).
QString exportXlsxStream(const QStringList &headers, const XlsxRowSource &next, const QString &suggestedName,
                         QWidget *parent = nullptr, const XlsxLayout &layout = {});

} // namespace ui
