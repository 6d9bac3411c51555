#pragma once

// Reads the cells of a spreadsheet file as the spreadsheet program shows them: the
// workbook's active sheet (the one that was active when the file was saved), its used
// area from its first used row and column, every cell as text: numbers with the
// workstation's decimal comma and no thousands separator, dates as dd/mm/yyyy.
//
// .xlsx files are read directly (libzip and the sheet's XML); .xls files through libfreexl,
// which cannot tell the sheet that was active, so there the first sheet is read.
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>

struct Planilha {
    QString aba;                 // the sheet read
    int linha0 = 0, coluna0 = 0; // where the used area starts in the sheet (0-based)
    QList<QStringList> linhas;   // the used area, row by row, every row as wide as the area
    int colunas() const { return linhas.isEmpty() ? 0 : int(linhas.first().size()); }
};

class PlanilhaErro : public std::runtime_error {
public:
    explicit PlanilhaErro(const QString &mensagem)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    QString mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Throws PlanilhaErro, with a message for the user, when the file cannot be read as a
// spreadsheet. A sheet without cells gives no rows.
Planilha lerplanilha(const QString &arquivo);
