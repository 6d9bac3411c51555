#include "SQLHighlighter.h"

#include <QSet>

namespace ui {

namespace {

// Stored by Qt with each block. A first block sees -1 as its previous state, which matches neither
// value and so counts as not in a comment.
enum BlockState { Normal = 0, InComment = 1 };

const QSet<QString> &keywords()
{
    static const QSet<QString> words = [] {
        // Entries must be in upper case, since isKeyword() converts the word to upper case before
        // the lookup.
        const char *list[] = {
            "ACTIVE", "ADD", "ADMIN", "AFTER", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "ASCENDING", "AT",
            "AUTO", "AVG", "BEFORE", "BEGIN", "BETWEEN", "BIGINT", "BLOB", "BOOLEAN", "BOTH", "BY", "CASCADE",
            "CASE", "CAST", "CHAR", "CHARACTER", "CHECK", "COALESCE", "COLLATE", "COLUMN", "COMMIT", "COMPUTED",
            "CONSTRAINT", "CONTAINING", "COUNT", "CREATE", "CROSS", "CURRENT_DATE", "CURRENT_TIME",
            "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATABASE", "DATE", "DECIMAL", "DECLARE", "DEFAULT",
            "DELETE", "DESC", "DESCENDING", "DISTINCT", "DO", "DOMAIN", "DOUBLE", "DROP", "ELSE", "END",
            "ENTRY_POINT", "ESCAPE", "EXCEPTION", "EXECUTE", "EXISTS", "EXIT", "EXTERNAL", "EXTRACT", "FETCH",
            "FILTER", "FIRST", "FLOAT", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GEN_ID", "GENERATOR",
            "GRANT", "GROUP", "HAVING", "IF", "IN", "INACTIVE", "INDEX", "INNER", "INSERT", "INTEGER", "INTO",
            "IS", "JOIN", "KEY", "LAST", "LEADING", "LEFT", "LIKE", "LIST", "LOWER", "MAX", "MERGE", "MIN",
            "NATURAL", "NOT", "NULL", "NULLIF", "NULLS", "NUMERIC", "OF", "ON", "ONLY", "OR", "ORDER", "OUTER",
            "PLAN", "POSITION", "PRECISION", "PRIMARY", "PROCEDURE", "REFERENCES", "RETURNING", "RETURNS",
            "RETAIN", "REVOKE", "RIGHT", "ROLLBACK", "ROWS", "SAVEPOINT", "SELECT", "SEQUENCE", "SET",
            "SKIP", "SMALLINT", "SOME", "STARTING", "SUBSTRING", "SUM", "SUSPEND", "TABLE", "THEN", "TIME",
            "TIMESTAMP", "TO", "TRAILING", "TRANSACTION", "TRIGGER", "TRIM", "UNION", "UNIQUE", "UPDATE",
            "UPPER", "USING", "VALUE", "VALUES", "VARCHAR", "VARIABLE", "VARYING", "VIEW", "WHEN", "WHERE",
            "WHILE", "WITH", "WORK",
        };
        QSet<QString> s;
        for (const char *w : list)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

bool isDelimiter(QChar c)
{
    // Quotes are not listed, so the word loop in highlightBlock() tests for them separately. The
    // dot is listed, so 3.14 is coloured as two numbers with a plain dot between them.
    static const QString symbols = QStringLiteral(" ,;:.(){}[]=-*/^%<>#\t\r\n");
    return symbols.contains(c);
}

// Only whole runs of digits count: "10" is a number, "10A" and an empty word are not.
bool isNumber(const QString &word)
{
    for (QChar c : word)
        if (!c.isDigit())
            return false;
    return !word.isEmpty();
}

} // namespace

SQLHighlighter::SQLHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    m_keyword.setForeground(QColor(0x00, 0x80, 0x00));
    m_string.setForeground(QColor(0x00, 0x00, 0xFF));
    m_number.setForeground(QColor(0xFF, 0x00, 0xFF));
    m_number.setFontWeight(QFont::Bold);
    m_comment.setForeground(QColor(0x00, 0x00, 0x80));
    m_comment.setFontItalic(true);
}

bool SQLHighlighter::isKeyword(const QString &word)
{
    return keywords().contains(word.toUpper());
}

void SQLHighlighter::highlightBlock(const QString &text)
{
    const int n = int(text.size());
    int i = 0;
    // Set first, so every later return leaves the block closed unless it says otherwise. Qt
    // highlights the following block again when this state changes.
    setCurrentBlockState(Normal);
    if (previousBlockState() == InComment) {
        const int end = int(text.indexOf(QLatin1String("*/")));
        if (end < 0) {
            setFormat(0, n, m_comment);
            setCurrentBlockState(InComment);
            return;
        }
        setFormat(0, end + 2, m_comment);
        i = end + 2;
    }
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('-') && i + 1 < n && text.at(i + 1) == QLatin1Char('-')) {
            setFormat(i, n - i, m_comment);
            return;
        }
        if (c == QLatin1Char('/') && i + 1 < n && text.at(i + 1) == QLatin1Char('*')) {
            const int end = int(text.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) {
                setFormat(i, n - i, m_comment);
                setCurrentBlockState(InComment);
                return;
            }
            setFormat(i, end + 2 - i, m_comment);
            i = end + 2;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // quoted text runs to its closing quote on the same line; single-quoted literals
            // keep the plain colour but their words are not keywords
            int end = int(text.indexOf(c, i + 1));
            // An unclosed quote takes the rest of the line and does not carry over to the next
            // block. A doubled quote, as in 'it''s', reads as two literals side by side, with the
            // same result.
            end = end < 0 ? n : end + 1;
            if (c == QLatin1Char('"'))
                setFormat(i, end - i, m_string);
            i = end;
            continue;
        }
        if (isDelimiter(c)) {
            ++i;
            continue;
        }
        int j = i;
        // The character at i is neither a delimiter nor a quote, so the word has at least one
        // character and the scan always advances.
        while (j < n && !isDelimiter(text.at(j)) && text.at(j) != QLatin1Char('"') && text.at(j) != QLatin1Char('\''))
            ++j;
        const QString word = text.mid(i, j - i);
        if (isNumber(word))
            setFormat(i, j - i, m_number);
        else if (isKeyword(word))
            setFormat(i, j - i, m_keyword);
        i = j;
    }
}

} // namespace ui
