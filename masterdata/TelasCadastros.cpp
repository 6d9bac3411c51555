#include "TelasCadastros.h"

#include "ui/ScreenRegistry.h"

void registrarCadastrosTelas()
{
}
