#pragma once

// The printed forms of one service order on A4 portrait, each previewed (with printing and PDF
// export) by its opener and freed; with its datasets closed a form prints blank, to be filled
// by hand ("OS em Branco" of the main window):
//
//     TRelOS1Form rel;                   // "Modelo 01": customer, OS data, products, services
//     rel.abrir(idordem);                // the OS, its customer and lines, the logo
//     rel.relatorio().preview(this);     // or exportPdf(arquivo) for the e-mail
//
// TRelOS3Form is "Modelo 02" (maintenance sheet with the company's checklist
// DM_OS->ItensOSQuery), TRelOS2Form "Modelo 03" (two copies, or two OSs, on one sheet, chosen
// in TSelecionaOSForm) and TRelOSCompForm the delivery receipt.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <memory>

#include "ui/Report.h"

namespace db { class Query; }

// Pieces the forms share.
namespace relos {
// A column of the current company's settings.
QString config(const char *campo);
// RAZAO, or RAZAO / FANTASIA when the trade name is set and differs.
QString nomecliente(const QString &razao, const QString &fantasia);
// A phone line of Modelo 01 and the delivery receipt: "type: number", "Telefone: number" or the
// type alone.
QString fone(const QString &tipo, const QString &numero);
// A phone line of Modelo 03: "type: number", or the type alone without a number.
QString fone3(const QString &tipo, const QString &numero);
// CONFIG.OS_NOMDESC, ": " and the description; "Descrição: " when the caption is empty.
QString descricao(const QString &texto);
// The title of a model: its setting (the default when empty), " - Nº " and the number.
QString titulo(const char *campo, const QString &padrao, const QString &nordem);
// Loads CONFIG.LOGOREL into the picture when that file exists.
void logo(report::Image *imagem);
} // namespace relos

// "Modelo 01".
class TRelOS1Form {
public:
    TRelOS1Form();
    ~TRelOS1Form();
    std::unique_ptr<db::Query> OSQuery, CliQuery, ProdQuery, ServQuery;
    // The OS (ORDEMSERVICO by key), its customer and its product and service lines; the logo.
    void abrir(qint64 idordem);
    report::Report &relatorio() { return m_rel; }
    report::Image *QRImage1 = nullptr;

private:
    report::Report m_rel;
};

// "Modelo 02": the maintenance sheet with the checklist of DM_OS->ItensOSQuery.
class TRelOS3Form {
public:
    TRelOS3Form();
    ~TRelOS3Form();
    std::unique_ptr<db::Query> OSQuery, CliQuery;
    void abrir(qint64 idordem);
    report::Report &relatorio() { return m_rel; }
    report::Image *QRImage1 = nullptr;
    // The tick boxes beside ITENS1..ITENS25 and PLANTAO, shown for the texts that are set.
    QList<report::Box *> caixas;

private:
    report::Report m_rel;
};

// "Modelo 03": an upper and a lower copy, each of its own OS.
class TRelOS2Form {
public:
    TRelOS2Form();
    ~TRelOS2Form();
    std::unique_ptr<db::Query> OSQuery1, CliQuery1, OSQuery2, CliQuery2;
    // The copies by OS number (empty: that copy stays off); "1ª via" and "2ª via" when both name
    // the same number. False when both are empty (nothing to preview).
    bool abrir(const QString &superior, const QString &inferior);
    report::Report &relatorio() { return m_rel; }
    report::Image *QRImage1 = nullptr, *QRImage2 = nullptr;
    report::Band *superior = nullptr, *inferior = nullptr;
    report::Text *via1 = nullptr, *via2 = nullptr;

private:
    void copia(report::Band &b, db::Query *os, db::Query *cli, report::Image *&logo, report::Text *&via, int n);
    bool abrircopia(const QString &numero, db::Query *os, db::Query *cli, report::Image *logo);
    report::Report m_rel;
    QString m_numero[2];
};

// "Recibo de Entrega de Equipamentos".
class TRelOSCompForm {
public:
    TRelOSCompForm();
    ~TRelOSCompForm();
    std::unique_ptr<db::Query> OSQuery, CliQuery;
    void abrir(qint64 idordem);
    report::Report &relatorio() { return m_rel; }
    report::Image *QRImage1 = nullptr;

private:
    report::Report m_rel;
};

// "Selecionar Ordem de Serviço": two OS numbers and "Imprimir OS", which previews Modelo 03;
// the dialog stays open for another choice.
class TSelecionaOSForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelecionaOSForm(QWidget *parent = nullptr);
    QLineEdit *sEdit1; // "Nº da OS - via Superior"
    QLineEdit *sEdit2; // "Nº da OS - via Inferior"
    QPushButton *sBitBtn1; // "Imprimir OS"
    void sBitBtn1Click();
};

extern TSelecionaOSForm *SelecionaOSForm;

// The e-mail's "os": Modelo 01 of the order on which DM_OS->OSQuery stands, written to
// arquivos/anexos_oss/os_<NORDEM>.pdf; answers the file.
QString renderizaros();

// The blank forms of the main window (actions "TRelOS1Form", "TRelOS3Form", "TRelOS2Form").
void registrarosbranco();
