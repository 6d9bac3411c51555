#pragma once
// The chat's wire text: TCP port 3333, single-byte Windows-1252 text (paraansi and
// deansi of Ansi.h), no framing.

#include "Ansi.h"

#include <QtGlobal>

namespace chat {

// The port of Tralvahub, fixed on both sides.
inline constexpr quint16 portachat = 3333;

} // namespace chat
