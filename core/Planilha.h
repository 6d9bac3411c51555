#pragma once

// Reads the cells of a spreadsheet file as the spreadsheet program shows them: the
// workbook's active sheet (the one that was active when the file was saved), its used
// area from its first used row and column down to the last row and column that hold a
// value, every cell as text: numbers with the workstation's decimal comma and no thousands
// separator, dates as dd/mm/yyyy.
//
// .xlsx files are read directly (libzip and the sheet's XML, both as a stream: nothing is
// held but the cells that have a value); .xls files through libfreexl, which cannot tell the
// sheet that was active, so there the first sheet is read.
//
//     const Planilha p = lerplanilha(arquivo);      // throws PlanilhaErro
//     for (int r = 0; r < p.linhas(); ++r) ... p.celula(r, c) ...
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct Planilha {
    // A cell with a value: its column in the area and its text.
    struct Celula {
        int coluna;
        QString texto;
    };

    QString aba;                 // the sheet read
    int linha0 = 0, coluna0 = 0; // where the area starts in the sheet (0-based)
    int ncolunas = 0;            // the area's width
    // The area row by row (row 0 is the sheet's first row of the area); each row holds only its
    // cells with a value, by column.
    QList<QList<Celula>> valores;

    int linhas() const { return int(valores.size()); }
    int colunas() const { return ncolunas; }
    // The text of a cell of the area; empty for a cell without value or outside the area.
    QString celula(int linha, int coluna) const;
    // A whole row of the area, as wide as the area.
    QStringList linha(int linha) const;
};

class PlanilhaErro : public std::runtime_error {
public:
    explicit PlanilhaErro(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The most cells with a value one sheet may hold, and the most bytes one part of an .xlsx
// package may expand to; a larger file is refused with a message.
inline constexpr qint64 PLANILHA_MAX_CELULAS = 10'000'000;
inline constexpr qint64 PLANILHA_MAX_BYTES = qint64(1) << 30;

// Throws PlanilhaErro, with a message for the user, when the file cannot be read as a
// spreadsheet. A sheet without values gives no rows.
Planilha lerplanilha(const QString &arquivo);
