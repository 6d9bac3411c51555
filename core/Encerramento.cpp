#include "Encerramento.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "Database.h"

namespace encerramento {

namespace {

int encerramentoPipe[2] = {-1, -1};

void encerramentoAoSinal(int)
{
    const char c = 1;
    const ssize_t r = ::write(encerramentoPipe[1], &c, 1);
    (void)r;
}

void encerramentoTratadores()
{
    struct sigaction sa {};
    sa.sa_handler = encerramentoAoSinal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

// A signal during start-up, before any event loop runs, waits for the first one: the windows
// shown by then are closed and that loop ends.
void encerrar(const std::function<void()> &fechar)
{
    if (QThread::currentThread()->loopLevel() == 0) {
        QTimer::singleShot(50, qApp, [fechar] { encerrar(fechar); });
        return;
    }
    if (fechar) {
        fechar();
        return;
    }
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

} // namespace

void instalar(std::function<void()> fechar)
{
    static bool instalado = false;
    if (instalado || ::pipe2(encerramentoPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    instalado = true;
    auto *aviso = new QSocketNotifier(encerramentoPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(aviso, &QSocketNotifier::activated, qApp, [fechar = std::move(fechar)] {
        char buf[16];
        while (::read(encerramentoPipe[0], buf, sizeof buf) > 0) {
        }
        encerrar(fechar);
    });
    encerramentoTratadores();
    db::Database::afterAttach(encerramentoTratadores);
}

} // namespace encerramento
