#pragma once

// SQL colouring for the SQL editors: keywords in green, double-quoted text in blue, numbers
// in bold fuchsia, "--" and "/* */" comments in italic navy. Words are delimited by blanks,
// line breaks and the symbols ,;:.(){}[]=-*/^%<>#.
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace ui {

class SQLHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    explicit SQLHighlighter(QTextDocument *document);

    static bool isKeyword(const QString &word);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat m_keyword, m_string, m_number, m_comment;
};

} // namespace ui
