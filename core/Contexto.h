#pragma once

// The login context as the screens read it from the main window: the current company
// (the text of sLabel1), its name and the user's LOGIN.
#include <QString>

int empresaatual();
QString nomeempresaatual();
QString loginatual();
// True when the user is restricted to the current company (USUARIOS.RESTRINGEEMPR = 1).
bool restringeempresa();
