#pragma once

// SIGTERM and SIGINT (a logout, a shutdown, Ctrl-C) end a program within seconds, whatever
// dialogs are open. Nothing is committed by ending: every connection first rolls back what
// no save committed (a document's unit of work, an action half-way through a question) and
// detaches, and none attaches again; then the event loops end and the windows close.
#include <functional>

namespace encerramento {

// Installs the handlers once. The handler only writes to a pipe; the event loop then rolls
// the connections back and runs fechar, by default: leave every event loop (a dialog's too),
// close the windows, and end the process after a short grace if something still holds it.
// The embedded engine puts handlers of its own when it attaches, so ours are put back after
// every attachment.
void instalar(std::function<void()> fechar = {});

} // namespace encerramento
