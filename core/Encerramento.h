#pragma once

// SIGTERM and SIGINT (a logout, a shutdown, Ctrl-C) end a program as closing its windows
// does, pending work committed by the normal close of the connection.
#include <functional>

namespace encerramento {

// Installs the handlers once. The handler only writes to a pipe; the event loop then runs
// fechar, by default: close every window, then leave the event loop. The embedded engine puts
// handlers of its own when it attaches, so ours are put back after every attachment.
void instalar(std::function<void()> fechar = {});

} // namespace encerramento
