#include "Encerramento.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <thread>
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

// Leaves every event loop at once: the loops of open dialogs return, and any dialog opened
// afterwards returns as soon as it is shown. Then the windows close (their own questions no
// longer wait for anyone). Whatever still runs gets a short grace before the process ends.
void sair()
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        ::_exit(0);
    }).detach();
    QCoreApplication::exit(0);
    QApplication::closeAllWindows();
}

// A signal during start-up, before any event loop runs, waits for the first one.
void encerrar(const std::function<void()> &fechar)
{
    // first of all: nothing pending is ever committed by ending
    db::Database::abandonAll();
    if (QThread::currentThread()->loopLevel() == 0) {
        QTimer::singleShot(50, qApp, [fechar] { encerrar(fechar); });
        return;
    }
    if (fechar)
        fechar();
    else
        sair();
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
