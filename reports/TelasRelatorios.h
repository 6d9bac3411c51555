#pragma once

// Registers the screens of this folder in ui::ScreenRegistry; brevant's main calls it
// before the main window is built.
void registrarRelatoriosTelas();
