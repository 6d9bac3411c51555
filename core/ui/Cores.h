#pragma once

// Colours kept as text in the INI files, in the form the business's machines write them:
// a colour constant name ("clRed", "clBtnFace") or a number, decimal or hexadecimal after
// "$" or "0x", laid out as 0x00BBGGRR; 0xFF0000nn names system colour nn.
#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

namespace ui {

// The colour the text names; nothing when the text is not a colour.
std::optional<QColor> textoparacor(const QString &texto);
// The text of a colour in that form: the name of a standard colour with that value
// ("clRed"), else "$" and eight hexadecimal digits ("$00C0DCC0").
QString corparatexto(const QColor &cor);

// The standard colours offered by a colour list, by name ("clBlack" ... "clMedGray").
QStringList coresnomeadas();
// What a colour list shows for a colour text: the Portuguese name of a standard colour
// ("clMaroon" gives "Marrom"), "Cor do sistema" for a system colour, "Personalizada" for a
// number. The text itself stays what is stored.
QString nomedacor(const QString &texto);

} // namespace ui
