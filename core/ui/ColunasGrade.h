#pragma once

// Grid column states kept in tabelas.ini beside the program: one section per grid (the grid
// key, e.g. "CLIENTES"), key "SETTINGS". The text lists the columns in their shown order as
// "field,width,visible" joined by ";" ("#" stands for the row-indicator column):
//
//     [CLIENTES]
//     SETTINGS=#,14,1;COD,60,1;RAZAO,260,1;FANTASIA,180,0;...
//
// Columns the text does not name keep their place and width; names it has that the grid
// lacks are skipped, so a grid that gains a column still restores the rest.
#include <QString>

class QHeaderView;
class QTableView;

namespace ui {

class DBGrid;

QString tabelasIniPath();

// The column state of the grid as text, and back.
QString estadocolunas(const DBGrid *grid);
void aplicarestadocolunas(DBGrid *grid, const QString &estado);

// Restores the grid from tabelas.ini (a missing or empty value leaves it as designed).
void carregarcolunas(DBGrid *grid, const QString &chave);
// Writes the grid's state to tabelas.ini; false when the file cannot be written.
bool gravarcolunas(const DBGrid *grid, const QString &chave);

// The width a column needs to show its whole heading (bold, as the header draws the
// headings of a selected row, with the sort indicator when the header shows one); 0 for a
// column without a heading.
int larguradotitulo(const QHeaderView *cabecalho, int coluna);
// Keeps every column of the grid at least as wide as its heading: designed widths, widths
// restored from tabelas.ini and widths the user drags are all raised to it.
void titulosinteiros(QTableView *grade);
void titulosinteiros(QHeaderView *cabecalho);

} // namespace ui
