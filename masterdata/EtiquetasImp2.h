#pragma once

// The labels of the queue printed on sheets: one label per detail cell, ETQ_COLUNAS labels to
// a row, laid out by the ETIQUETASCONF row in screen units (1/96 inch), the page margins and
// the space between label columns in millimetres. Barcodes are drawn with libzint.
#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

class QWidget;
namespace report { class Report; }

// The bars of a barcode of the label layout's type ("1" EAN-8, "2" EAN-13, "3" Code 39,
// "4" Code 128, "5" UPC-A, anything else EAN-13), one pixel column per quarter module and as
// tall as given; *modulos receives the symbol's width in modules. Null when the code cannot
// be drawn in that symbology (letters in an EAN, say).
QImage barrasetiqueta(const QString &tipo, const QString &codigo, int *modulos, int altura = 100);

class TEtiquetasImp2Form {
public:
    // conf: the ETIQUETASCONF row by column; fila: the queue rows in printing order.
    TEtiquetasImp2Form(const QVariantMap &conf, const QList<QVariantMap> &fila);
    ~TEtiquetasImp2Form();

    report::Report &relatorio() { return *m_rel; }
    void preview(QWidget *parent = nullptr);

    // The texts as printed on the sheet for a queue row (front texts, prices, description cut).
    static QStringList textos(const QVariantMap &conf, const QVariantMap &etiqueta);

private:
    QVariantMap m_conf;
    QList<QVariantMap> m_fila;
    std::unique_ptr<report::Report> m_rel;
    int m_linha = 0;
};
