#pragma once
// The chat's wire text: TCP port 3333, single-byte Windows-1252 text, no framing.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace chat {

// The port of Tralvahub, fixed on both sides.
inline constexpr quint16 portachat = 3333;

// Text -> Windows-1252 bytes, one byte per character; a character the code page
// cannot hold becomes "?".
QByteArray paraansi(QStringView texto);

// Windows-1252 bytes -> text. The five bytes the code page leaves undefined map to the
// control characters of the same number (as Windows does), so bytes -> text -> bytes
// gives back the very same bytes.
QString deansi(QByteArrayView bytes);

} // namespace chat
