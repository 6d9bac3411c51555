#pragma once
// Single-byte Windows-1252 text: the chat's wire format and the INI files written on the
// business's Windows machines.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Text -> Windows-1252 bytes, one byte per character; a character the code page
// cannot hold becomes "?".
QByteArray paraansi(QStringView texto);

// Text -> Windows-1252 bytes when every character fits the code page; false otherwise,
// with the characters that do not fit (each once, in order) in *recusados.
bool paraansiestrito(QStringView texto, QByteArray *bytes, QString *recusados = nullptr);

// Windows-1252 bytes -> text. The five bytes the code page leaves undefined map to the
// control characters of the same number (as Windows does), so bytes -> text -> bytes
// gives back the very same bytes.
QString deansi(QByteArrayView bytes);
