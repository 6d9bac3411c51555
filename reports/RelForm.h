#pragma once

// The printed-report forms of the listings: a form that is never shown. Whoever prints
// (its report dialog, or a screen of another subsystem through ui::ScreenRegistry) creates
// it, fills its queries (child db::Query objects found by objectName: "IBQuery1",
// "CliQuery"...) and its captions (by label name: "QRTitRep1", "qrl_empresa"...), then
// previews or exports one of its layouts and frees it:
//
//     std::unique_ptr<QDialog> rel(ui::ScreenRegistry::find("TRelVendasForm")->dialog(this));
//     auto *q = rel->findChild<db::Query *>("IBQuery1");
//     q->setSQL(sql); q->setParam("pempresa", empresa); q->open();
//     QMetaObject::invokeMethod(rel.get(), "setCaption", Q_ARG(QString, "QRLabel10"), Q_ARG(QString, filtro));
//     QMetaObject::invokeMethod(rel.get(), "preview", Q_ARG(int, 1));
//
// A member form declares its queries and design captions in its constructor and lays out
// each of its layouts in construir(); the shared pieces (letterhead, printing date, "GERADO
// POR: ", company line, zebra rows, page numbers) are the helpers below.
#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <memory>

#include "ui/ExportXlsx.h"
#include "ui/Report.h"

namespace db { class Query; }

class TRelForm : public QDialog {
    Q_OBJECT
    // Layout 1's title where the layout has one (the customers list's "Listagem em PDF").
    Q_PROPERTY(QString titulo READ titulo WRITE setTitulo)
public:
    TRelForm(QWidget *parent, const QString &caption);
    ~TRelForm() override;

    // Captions of the labels, by name; a label keeps its design caption until set.
    Q_INVOKABLE void setCaption(const QString &rotulo, const QString &texto);
    Q_INVOKABLE QString caption(const QString &rotulo) const;

    // The print preview of a layout (1-based), from which the user prints or saves.
    Q_INVOKABLE void preview(int layout = 1);
    // Writes a layout as a PDF file; false when cancelled or not written (the reason shown).
    Q_INVOKABLE bool exportarpdf(const QString &arquivo, int layout = 1);
    // Writes the rows of a layout as a spreadsheet (.xlsx); false when it cannot (the reason shown).
    Q_INVOKABLE bool exportarplanilha(const QString &arquivo, int layout = 1);

    // The layout as a band report, filled from the queries as they stand.
    std::unique_ptr<report::Report> montar(int layout);

    virtual QString titulo() const { return QString(); }
    virtual void setTitulo(const QString &t) { Q_UNUSED(t) }

protected:
    // A query of the form, on the data module's connection and transaction.
    db::Query *consulta(const QString &nome);
    // A label whose caption starts as the design caption.
    void rotulo(const QString &nome, const QString &design);
    // The label printed in a band, showing its current caption.
    report::Text &rotulo(report::Band &banda, const QString &nome, double x, double y, double w, double h);

    // Lays out a layout; one that the preview also saves as a spreadsheet ("Salvar Planilha")
    // says what its sheet holds through planilha().
    virtual void construir(report::Report &r, int layout) = 0;

    // Letterhead CAB1..CAB4 of the current company (no logo) at the left and, right-aligned,
    // the printing date and time and the label "GERADO POR: " + the user's login. Answers
    // the height used.
    // cab1: the point size of CAB1.
    double cabecalho(report::Band &banda, const QString &geradopor = QStringLiteral("qrl_geradopor"),
                     bool geradoEm = true, double cab1 = 11);
    // Column headings: (x, width, caption, right-aligned) in bold; each ends a little before the
    // next one starts, and one too wide prints in a smaller font, never cut.
    struct Coluna {
        double x;
        double w;
        QString titulo;
        bool direita = false;
    };
    static void titulos(report::Band &banda, double y, const QList<Coluna> &colunas, double h = 14);
    // The width a heading at x may take: up to w, ending a little before the next column of
    // the row (inicios: where the row's columns start).
    static double largtitulo(double x, double w, const QList<double> &inicios);
    // Page numbers: "Página: 1 / N" in the title band of page 1, and from page 2 on a page
    // header repeating the column headings with "Página: n / N".
    static void numerarpaginas(report::Report &r, report::Band &titulo, double y, double alturaCabecalho,
                               const QList<Coluna> &colunas);
    // A printed column of a listing: heading and the query field shown in the detail band.
    struct Campo {
        enum Tipo { Texto, Data, Moeda, Numero, Mascara };
        Campo(double x_, double w_, const QString &titulo_, const QString &campo_, Tipo tipo_ = Texto,
              const QString &mascara_ = QString())
            : x(x_), w(w_), titulo(titulo_), campo(campo_), tipo(tipo_), mascara(mascara_)
        {
        }
        double x;
        double w;
        QString titulo;
        QString campo;
        Tipo tipo = Texto;
        QString mascara; // Mascara: the number format ("R$ #,##0.00")
    };
    static QList<Coluna> colunas(const QList<Campo> &campos);

    // A column of the spreadsheet a layout saves: the printed heading and the value of the
    // current row, typed (a number, a date, a text); formato is the number format of money
    // (ui::XLSX_MOEDA) or of other numbers.
    struct ColunaPlanilha {
        QString titulo;
        std::function<QVariant()> valor;
        QString formato;
    };
    // From construir(): the layout's rows (the query) and columns as the spreadsheet gets them,
    // the printed headings over the printed columns.
    void planilha(db::Query *q, const QList<ColunaPlanilha> &colunas);
    // The printed columns of a listing as spreadsheet columns (money and prices as numbers in
    // their money format, dates as dates).
    static QList<ColunaPlanilha> colunasplanilha(db::Query *q, const QList<Campo> &campos);
    // The number format of a price mask ("R$ #,###0.000"), "" for a mask that is no money.
    static QString formatoplanilha(const QString &mascara);
    // One field per column on the detail band (dates dd/mm/yyyy; money "R$ #,##0.00"; an empty
    // value prints nothing), at the row's top.
    static void campos(report::Band &linha, db::Query *q, const QList<Campo> &campos, double h = 13);

    QString m_caption;

private:
    QHash<QString, QString> m_rotulos;
    db::Query *m_planilha = nullptr;
    QList<ColunaPlanilha> m_colunasplanilha;
    // The sheet of the layout last built, read from its rows as they stand.
    ui::XlsxTable tabelaplanilha() const;
};

// "GERADO POR: " + the login of the current user.
QString geradopor();
