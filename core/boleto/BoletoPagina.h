#pragma once

// The printed slip: the three layouts drawn with QPainter on a PDF or a printer, with the
// Interleaved 2 of 5 barcode of the national standard and the bank's logo.
//
//   "Folha Inteira (c/ comp. entrega)"  delivery receipt, payer's receipt and the
//                                       compensation form, one slip a page (the default);
//   "Folha Inteira (c/ demonstrativo)"  the statement text (DEMONSTRATIVO) in place of the
//                                       delivery receipt;
//   "Meia Folha"                        a stub and the compensation form, two slips a page.
//
// Settings, config.ini section "boleto": "pasta" the slips' folder (default
// "arquivos/arq_boleto" beside the program), where Boleto.pdf is written; "logos" the
// folder of the bank logos (default "Logos/Colorido" in that folder), one picture per
// bank named by its number ("237.png", ".bmp" or ".jpg"); without one the bank's name is
// printed.
//
//   QList<boleto::Titulo> titulos = ...;
//   try {
//       boleto::gerarPdf(boleto::arquivoPdf(), titulos, boleto::layoutPorNome("Meia Folha"));
//   } catch (const boleto::Erro &e) { ui::warning("ATENÇÃO", e.mensagem()); }
//   // printing: from QPrintPreviewDialog::paintRequested(QPrinter *printer)
//   boleto::desenhar(printer, titulos, layout);

#include "Bancos.h"
#include "Titulo.h"

#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace boleto {

enum class Layout { FolhaInteira, FolhaInteiraDemonstrativo, MeiaFolha };

// "Meia Folha" and "Folha Inteira (c/ demonstrativo)" by name; anything else (an empty
// CONFIG.V_PAD_BOLETO too) the full page with delivery receipt.
Layout layoutPorNome(const QString &escolha);

QString pastaBoletos();
QString pastaLogos();
// Boleto.pdf in the slips' folder.
QString arquivoPdf();

// One bar of the barcode: its left edge and width in narrow-bar units.
struct Barra {
    double x;
    double largura;
};
// The bars of the Interleaved 2 of 5 symbol of a 44-digit barcode (drawn by libzint),
// with the narrow bar 1 and the wide bar 3 units wide.
QList<Barra> barrasCodigo(const QString &codigoBarras);

// Draws the slips from the device's current page on, adding pages as needed. Every
// title is computed first: one that cannot be (boleto::Erro) leaves the device untouched.
// Answers what was computed per title, in order.
QList<Calculo> desenhar(QPagedPaintDevice *device, const QList<Titulo> &titulos, Layout layout,
                        const QString &logos = pastaLogos());

// Writes the slips to a PDF file (A4), replacing it only when the whole file was
// written. Throws boleto::Erro when a title cannot be computed or the file cannot be
// written.
QList<Calculo> gerarPdf(const QString &arquivo, const QList<Titulo> &titulos, Layout layout,
                        const QString &logos = pastaLogos());

} // namespace boleto
