#pragma once

// Text prints: receipts, coupons and 80-column forms written line by line, at fixed columns,
// to a dot-matrix or receipt printer.
//
// Columns count from 0. A text printed at a column of the current line starts there (blanks
// fill the line up to it); when the line already reaches past the column, the text follows
// what is there directly. A text never breaks the line: its line breaks and control
// characters print as blanks (linhaunica).
//
// The coupon ("portaimp" of config.ini): the lines written, each ended by CR LF, in
// Windows-1252, to the port:
//
//     textprint::Document cupom;
//     cupom.println(0, CentralizarTexto(RemoverAcentos(cab1), largura));
//     cupom.repeat(0, QLatin1Char('='), largura, true);
//     cupom.println(0, QStringLiteral("NUMERO: ") + nvenda);
//     if (!textprint::writeToPort(textprint::portName(), cupom.lines(), QStringLiteral("Cupom")))
//         return; // the user has been told why
//
// The dot-matrix form (section "matricial" of config.ini): a page of 80 columns by 66 lines
// sent raw, accents removed, to the printer's CUPS queue, or painted in a fixed-pitch font on
// an ordinary printer; the print-type choice, the printer choice and the preview come first
// unless the settings turn them off:
//
//     textprint::Printer vdo(QStringLiteral("Recibo"));
//     vdo.readSettings(IniFile(configIniPath()));
//     vdo.print(0, CAB1, true);
//     vdo.repeat(0, QLatin1Char('-'), 80, true);
//     vdo.print(0, QStringLiteral("Código: ") + nvenda);
//     vdo.print(50, QStringLiteral("Comprador: ") + comprador, true);
//     if (vdo.endDoc(this)) ... // printed
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "VexaUtils.h"

class IniFile;
class QPrinter;
class QWidget;

// The text filled on the right with the fill character to the width, or cut to its first
// width characters.
QString CompletarDireita(const QString &texto, int largura, QChar preenchimento = QLatin1Char(' '));
// The text filled on the left (right-aligned) to the width, or cut to its first width characters.
QString CompletarEsquerda(const QString &texto, int largura, QChar preenchimento = QLatin1Char(' '));
// Half the free width (rounded down) of fill characters, the text, and fill up to the width;
// a text as wide as the width or wider is cut to its first width characters.
QString CentralizarTexto(const QString &texto, int largura, QChar preenchimento = QLatin1Char(' '));
// RemoverAcentos, the accents taken out for the printer, is in VexaUtils.h.
// The text on one line, as everything that goes to a printer must be: a line break (CR LF,
// CR or LF) becomes one blank, and every other control character (TAB, ESC, backspace...)
// a blank, so that no text can start a line or a command of its own.
QString linhaunica(const QString &texto);

namespace textprint {

// A field of a line laid out in columns (linhacolunas).
struct Coluna {
    int coluna = 0;        // where the field's room starts
    int largura = 0;       // its room; 0: up to the next field
    QString texto;
    bool direita = false;  // right-aligned in its room (amounts)
    bool cortavel = false; // the one field cut to make room (a description); others print whole
};
// One line of fields at their columns, as "left in n" and "right in n" lay them out, except
// that nothing but the cuttable field ever loses characters: a text wider than its room
// takes room from the fields to its left (they move left, keeping one blank between texts)
// down to the cuttable field, which is cut instead. Fields before the cuttable one print at
// their columns. A text with no room left at all follows the one before it after a blank
// (the line then passes its width).
QString linhacolunas(const QList<Coluna> &colunas);
// The text in lines of at most n characters, broken between words (a word longer than a line
// is broken inside); its own line breaks are kept. An empty text gives one empty line.
QStringList quebrarpalavras(const QString &texto, int largura);

// Lines of text built at columns.
class Document {
public:
    // The text at the column of the current line; endLine ends the line after it.
    void print(int column, const QString &text, bool endLine = false);
    void println(int column, const QString &text) { print(column, text, true); }
    // A whole line of fields laid out by linhacolunas, at the start of a new line.
    void colunas(const QList<Coluna> &campos);
    // The character n times at the column.
    void repeat(int column, QChar c, int n, bool endLine = false);
    // Ends the current line and adds n - 1 empty lines after it.
    void newLine(int n = 1);
    // Every ended line, and the current one when it holds text.
    QStringList lines() const;
    void clear();

private:
    QStringList m_lines;
    QString m_current;
};

// The bytes a printer gets: every line on one line (linhaunica) ended by CR LF, in
// Windows-1252, or in plain ASCII with the accents removed.
QByteArray toBytes(const QStringList &lines, bool ascii);
// The lines in pages of linesPerPage lines (the last page as long as it is).
QStringList pages(const QStringList &lines, int linesPerPage);

// config.ini beside the program, "geral" "portaimp".
QString portName();
// Writes the lines (Windows-1252, CR LF) to the port: an absolute path names a device or file,
// written anew; any other name is the queue of a CUPS printer, which gets the bytes raw.
// False, once the user has been told why, when the port cannot be opened or written.
bool writeToPort(const QString &port, const QStringList &lines, const QString &title);
// The bytes raw to the port as above.
bool sendRaw(const QString &port, const QByteArray &bytes, const QString &title);

// The text printer of the dot-matrix forms.
class Printer : public Document {
public:
    enum Mode { DotMatrix, Graphic };
    explicit Printer(const QString &title);

    QString title;
    int columns = 80;
    int linesPerPage = 66;
    Mode mode = DotMatrix;
    // The dot-matrix printer: a CUPS queue or a device path; empty asks for one.
    QString printerName;
    bool preview = true;      // the fixed-pitch preview before printing
    bool chooseType = true;   // the print-type dialog: dot-matrix or ordinary printer
    // An ordinary printer paints the lines in "Courier New" 10 pt, this many to a page.
    int graphicLinesPerPage = 72;

    // "matricial": "nomeimp" the printer, "visualizaimp" = "Não" no preview,
    // "escolhetimpoimp" = "Não" no print-type dialog.
    void readSettings(const IniFile &ini);
    void beginDoc() { clear(); }
    // Prints the document: the dialogs that are on, then the output. False when the user
    // cancelled or the printer failed (after the message).
    bool endDoc(QWidget *parent = nullptr);
    // The ordinary-printer output on the given printer.
    bool paint(QPrinter &printer) const;
};

} // namespace textprint
