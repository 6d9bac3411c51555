#pragma once
// INI files beside the executable, read and written as Windows' profile routines do:
// section and key names compared without regard to case, a missing file, section or
// key reads as empty, blanks around a value and one pair of enclosing quotes dropped.

#include <QString>

namespace chat {

QString lerini(const QString& arquivo, const QString& secao, const QString& chave);

// Writes one value, keeping every other line of the file; creates the file when it is
// missing. Returns false when the file cannot be written.
bool gravarini(const QString& arquivo, const QString& secao, const QString& chave,
               const QString& valor);

} // namespace chat
