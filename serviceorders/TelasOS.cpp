#include "TelasOS.h"

#include "ui/ScreenRegistry.h"

void registrarOSTelas()
{
}
