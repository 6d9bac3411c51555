#pragma once

// Test helper: what a PDF file holds, read back with poppler's tools.
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace pdf {

inline QString executar(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the pages in reading order (layout kept: columns of a line stay on one line).
// Pages are separated by form feeds.
inline QString texto(const QString &arquivo)
{
    return executar(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
}

// The text of one page (1-based).
inline QString pagina(const QString &arquivo, int n)
{
    return texto(arquivo).split(QLatin1Char('\f')).value(n - 1);
}

inline QString info(const QString &arquivo, const QString &campo)
{
    const QString saida = executar(QStringLiteral("pdfinfo"), {arquivo});
    const auto m = QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(campo),
                                      QRegularExpression::MultilineOption)
                       .match(saida);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

inline int paginas(const QString &arquivo)
{
    return info(arquivo, QStringLiteral("Pages")).toInt();
}

// "595.276 x 841.89 pts (A4)" and the like.
inline QString tamanho(const QString &arquivo)
{
    return info(arquivo, QStringLiteral("Page size"));
}

// Number of pictures placed in the file.
inline int imagens(const QString &arquivo)
{
    const QStringList linhas = executar(QStringLiteral("pdfimages"), {QStringLiteral("-list"), arquivo})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return qMax(0, int(linhas.size()) - 2);
}

} // namespace pdf
