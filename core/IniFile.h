#pragma once

// INI files beside the executable, read and written like the Windows ones: section and key
// names compared without regard to case, a missing file, section or key reads as the default.
#include <QList>
#include <QPair>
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

    // Writes through to the file at once, keeping the other lines as they are.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void eraseSection(const QString &section);

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    void load();
    void save() const;
    Section *find(const QString &section);
    const Section *find(const QString &section) const;

    QString m_path;
    QList<Section> m_sections;
};

// The folder of the running program (where config.ini and the other INI files live).
// Tests may point it elsewhere.
QString appDir();
void setAppDir(const QString &dir);
// config.ini beside the program.
QString configIniPath();
