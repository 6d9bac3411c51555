#pragma once

// Opening a registered modal screen from another subsystem, telling the user plainly when
// that screen is not part of this program yet:
//
//     ui::abrirtela("TVendasForm", [&](QDialog &d) { d.setProperty("codcli", cod); }, this);
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace ui {

// Runs the screen (ui::runModal); false, after the message, when none has that name.
bool abrirtela(const QString &nome, const std::function<void(QDialog &)> &preset = {}, QWidget *parent = nullptr);
// "Esta tela ainda não está disponível."
void telaindisponivel(QWidget *parent = nullptr);

} // namespace ui
