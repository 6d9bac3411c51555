#pragma once

// The keyboard of every window of the programs, as people expect of desktop dialogs:
// Enter (or the keypad's Enter) on a focused push or tool button presses it. Escape
// closes a dialog (QDialog does that itself), and Enter in a chooser's grid takes the
// current row (ui::DBGrid).
//
// Installed once per program, when the application object is built (Messages.cpp does
// it), so every dialog, picker and frame has it without doing anything.
namespace ui {

// Installs the application-wide key handling; further calls do nothing.
void instalarteclado();

} // namespace ui
