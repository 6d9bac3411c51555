/*
 * Reads and edits INI files as a list of raw lines instead of a parsed tree, so comments and
 * unknown lines survive a rewrite. Lookups work on the lines loaded at construction or by the last
 * write or erase, and do not see what others change in the file afterwards. Changes start from a
 * fresh read of the file, alter that list and pass it to save, which replaces the file and
 * refreshes the object's lines. The free functions at the end settle the program's folder and the
 * path of config.ini.
 */
#include "IniFile.h"

#include "Ansi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

// Lines of the file: UTF-8 as this program writes it, or the ANSI code page of a file
// brought from a Windows machine.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    // The mark is dropped from the bytes, before either decoder runs; left in place it could hide
    // a "[section]" on the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end of the file count as an error too. The
    // conversion happens when the result is assigned to text, so hasError means something only
    // after that.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = deansi(bytes);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // The final newline yields one empty element: "a\nb\n" splits into "a", "b" and "". Dropping
    // it keeps the file from growing by a blank line at each save.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// The section a "[name]" line opens, or a null string for any other line.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    // A match has at least two characters, because one character cannot be both brackets, so the
    // length passed to mid is not negative.
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return {};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The key a "key=value" line sets (the raw value to *value), or a null string for a
// comment or any other line.
QString keyOf(const QString &line, QString *value = nullptr)
{
    // Only the first "=" separates, so "a=b=c" sets a to "b=c".
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    const QString t = line.trimmed();
    if (eq < 0 || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return {};
    if (value)
        *value = line.mid(eq + 1);
    return line.left(eq).trimmed();
}

bool setsKey(const QString &line, const QString &key, QString *value = nullptr)
{
    const QString k = keyOf(line, value);
    return !k.isNull() && sameName(k, key);
}

} // namespace

IniFile::IniFile(const QString &path)
    : m_path(path), m_lines(readLines(path))
{
}

// A header switches inSection on or off and is not returned itself; lines before the first header
// belong to no section.
QStringList IniFile::sectionLines(const QString &section) const
{
    QStringList lines;
    bool inSection = false;
    for (const QString &line : m_lines) {
        const QString s = sectionOf(line);
        if (!s.isNull())
            inSection = sameName(s, section);
        else if (inSection)
            lines << line;
    }
    return lines;
}

// The first matching key wins. A key that is present but blank gives an empty string, not def.
QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    for (const QString &line : sectionLines(section)) {
        QString value;
        if (setsKey(line, key, &value)) {
            value = value.trimmed();
            // Trimming comes first, so blanks inside the quotes are kept. The size test leaves a
            // lone quote character as it is.
            if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
                && value.back() == value.front())
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return def;
}

// Blank text, text such as "12abc" and numbers outside the range of int all give def.
int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = readString(section, key).toInt(&ok);
    return ok ? v : def;
}

// Only "0" and "false" in any case read as false; other non-blank text reads as true.
bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    const QString v = readString(section, key);
    if (v.isEmpty())
        return def;
    return v != QLatin1String("0") && v.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

// Looks for the header itself, so a section without keys is found too.
bool IniFile::hasSection(const QString &section) const
{
    for (const QString &line : m_lines) {
        const QString s = sectionOf(line);
        if (!s.isNull() && sameName(s, section))
            return true;
    }
    return false;
}

QStringList IniFile::sectionKeys(const QString &section) const
{
    QStringList keys;
    for (const QString &line : sectionLines(section)) {
        const QString key = keyOf(line);
        // Drops comments, lines without "=" and lines with nothing before it; a repeated key keeps
        // its first spelling and place.
        if (!key.isEmpty() && !keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    }
    return keys;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break inside the value would become lines of its own on the next read, so each one
    // turns into a blank.
    QString oneLine = value;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString entry = key + QLatin1Char('=') + oneLine;

    // Another program or screen may have written meanwhile.
    QStringList lines = readLines(m_path);
    qsizetype sectionEnd = -1; // index after the section's last non-blank line
    bool inSection = false;
    bool written = false;
    for (qsizetype i = 0; i < lines.size() && !written; ++i) {
        const QString s = sectionOf(lines[i]);
        if (!s.isNull()) {
            // Only the first block of a repeated section is edited. Lookups take the first match,
            // so an entry placed there is the one they find.
            if (inSection)
                break;
            inSection = sameName(s, section);
            if (inSection)
                sectionEnd = i + 1;
        } else if (inSection) {
            if (setsKey(lines[i], key)) {
                lines[i] = entry;
                written = true;
            } else if (!lines[i].trimmed().isEmpty()) {
                sectionEnd = i + 1;
            }
        }
    }
    if (!written) {
        if (sectionEnd >= 0) {
            // For "[a]", "x=1", "", "[b]" sectionEnd is 2, so the new key lands right under x=1
            // and the blank line still separates the sections.
            lines.insert(sectionEnd, entry);
        } else {
            if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
                lines.append(QString());
            lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
            lines.append(entry);
        }
    }
    return save(lines);
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

void IniFile::eraseSection(const QString &section)
{
    QStringList lines = readLines(m_path);
    bool inSection = false;
    bool erased = false;
    // The index stays put after a removal, since the next line has moved into its place.
    for (qsizetype i = 0; i < lines.size();) {
        const QString s = sectionOf(lines[i]);
        if (!s.isNull())
            inSection = sameName(s, section);
        if (inSection) {
            lines.removeAt(i);
            erased = true;
        } else {
            ++i;
        }
    }
    if (erased)
        save(lines);
    else
        m_lines = lines;
}

// Writes the lines as UTF-8; on failure the object keeps what the file holds. A config.ini
// (this program's or one written for a program in another folder) keeps the database password
// and the key of the stored secrets: it is written for its owner alone, whatever mode it had.
bool IniFile::save(const QStringList &lines)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the old content. The permissions are set before any content is written.
    QSaveFile f(m_path);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok && QFileInfo(m_path).fileName() == QFileInfo(configIniPath()).fileName())
        ok = f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (ok) {
        if (!lines.isEmpty())
            f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        // commit also reports an earlier failed write, which is why the result of write is not
        // tested.
        ok = f.commit();
    }
    m_lines = ok ? lines : readLines(m_path);
    return ok;
}

static QString &appDirOverride()
{
    // A static inside the function is built on first use, so the order in which files initialise
    // their globals does not matter.
    static QString dir;
    return dir;
}

QString appDir()
{
    if (!appDirOverride().isEmpty())
        return appDirOverride();
    return QCoreApplication::applicationDirPath();
}

// An empty dir brings back the executable's own folder.
void setAppDir(const QString &dir)
{
    appDirOverride() = dir;
}

QString configIniPath()
{
    return QDir(appDir()).filePath(QStringLiteral("config.ini"));
}
