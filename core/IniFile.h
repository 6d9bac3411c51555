#pragma once

// INI files beside the executable, read and written like the Windows ones: section and key
// names compared without regard to case, a missing file, section or key reads as the default,
// blanks around a value and one pair of enclosing quotes dropped. A file that is not UTF-8
// reads as Windows-1252 (written on the business's Windows machines).
#include <QString>
#include <QStringList>

class IniFile {
public:
    explicit IniFile(const QString &path);

    QString path() const { return m_path; }
    QString readString(const QString &section, const QString &key, const QString &def = QString()) const;
    int readInteger(const QString &section, const QString &key, int def = 0) const;
    bool readBool(const QString &section, const QString &key, bool def = false) const;
    bool hasSection(const QString &section) const;
    QStringList sectionKeys(const QString &section) const;

    // Write through to the file at once, keeping every other line as it is (comments and
    // blank lines too) and creating the file when it is missing. False when the file
    // cannot be written. a config.ini (in any folder) is left readable by its owner alone.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    // Removes the section's header and every line up to the next section.
    void eraseSection(const QString &section);

private:
    bool save(const QStringList &lines);
    // The lines of every block of the section (repeated sections read as one).
    QStringList sectionLines(const QString &section) const;

    QString m_path;
    QStringList m_lines;
};

// The folder of the running program (where config.ini and the other INI files live).
// Tests may point it elsewhere.
QString appDir();
void setAppDir(const QString &dir);
// config.ini beside the program.
QString configIniPath();
