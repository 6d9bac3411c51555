#pragma once

// The login context as the screens read it from the main window: the current company
// (the text of sLabel1), its name and the user's LOGIN.
#include <QString>

int empresaatual();
QString nomeempresaatual();
QString loginatual();
