#pragma once

// Registers the modal screens of the core that the main window opens by name.
void registrarCoreTelas();
