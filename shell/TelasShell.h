#pragma once

// Registers the modal screens of the shell (settings, users, access levels, tools) that the main window opens by name.
void registrarShellTelas();
