#pragma once

// Colours kept as text in the INI files, in the form the business's machines write them:
// a colour constant name ("clRed", "clBtnFace") or a number, decimal or hexadecimal after
// "$" or "0x", laid out as 0x00BBGGRR; 0xFF0000nn names system colour nn.
#include <QColor>
#include <QString>
#include <optional>

namespace ui {

// The colour the text names; nothing when the text is not a colour.
std::optional<QColor> textoparacor(const QString &texto);

} // namespace ui
