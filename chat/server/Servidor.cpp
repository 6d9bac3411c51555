#include "Servidor.h"

#include "Icone.h"
#include "IniFile.h"
#include "ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

QString tralvahubini()
{
  return QDir(appDir()).filePath(QStringLiteral("tralvahub.ini"));
}

namespace {

// The cap asked for (or set in tralvahub.ini), kept below the descriptors the process may open.
int limiteconexoes(int pedido)
{
  if (pedido <= 0)
    pedido = IniFile(tralvahubini()).readInteger(QStringLiteral("servidor"), QStringLiteral("maxconexoes"),
                                                 TServidorForm::maxconexoespadrao);
  if (pedido <= 0)
    pedido = TServidorForm::maxconexoespadrao;
  rlimit r{};
  if (getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur != RLIM_INFINITY)
    pedido = int(std::min<rlim_t>(rlim_t(pedido), std::max<rlim_t>(r.rlim_cur, 2 * TServidorForm::reservadescritores)
                                                       - TServidorForm::reservadescritores));
  return std::max(pedido, 1);
}

} // namespace

TServidorForm::TServidorForm(quint16 porta, int maxconexoes, QWidget* parent)
  : QWidget(parent), limite(limiteconexoes(maxconexoes))
{
  setObjectName(QStringLiteral("ServidorForm"));
  setWindowTitle(QStringLiteral("Servidor Chat - Vexa Vadedizi"));

  Servidor = new QTcpServer(this);
  Servidor->setObjectName(QStringLiteral("Servidor"));
  connect(Servidor, &QTcpServer::newConnection, this, &TServidorForm::ServidorClientConnect);
  connect(Servidor, &QTcpServer::acceptError, this, &TServidorForm::ServidorAcceptError);

  pm1 = new QMenu(this);
  pm1->setObjectName(QStringLiteral("pm1"));
  pmnuiExit = pm1->addAction(QStringLiteral("Fechar Servidor Chat"));
  pmnuiExit->setObjectName(QStringLiteral("pmnuiExit"));
  connect(pmnuiExit, &QAction::triggered, this, &TServidorForm::pmnuiExitClick);

  FormCreate(porta);
}

TServidorForm::~TServidorForm()
{
  if (icone)
    icone->hide();
  for (QTcpSocket* c : std::as_const(clientes))
    c->disconnect(this);
}

bool TServidorForm::ativo() const
{
  return Servidor->isListening();
}

namespace {

// TCP keepalive, so that a peer that went away without a word (a workstation switched
// off, a cable pulled) is found out and dropped: first probe after a minute of silence,
// then every ten seconds, given up after six unanswered.
void mantervivo(QTcpSocket* conexao)
{
  conexao->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
  const qintptr s = conexao->socketDescriptor();
  if (s < 0)
    return;
  const int ocioso = 60, intervalo = 10, tentativas = 6;
  setsockopt(int(s), IPPROTO_TCP, TCP_KEEPIDLE, &ocioso, sizeof ocioso);
  setsockopt(int(s), IPPROTO_TCP, TCP_KEEPINTVL, &intervalo, sizeof intervalo);
  setsockopt(int(s), IPPROTO_TCP, TCP_KEEPCNT, &tentativas, sizeof tentativas);
}

} // namespace

void TServidorForm::FormCreate(quint16 porta)
{
  Servidor->setListenBacklogSize(filaconexoes);
  if (!Servidor->listen(QHostAddress::Any, porta)) {
    ui::error(QGuiApplication::applicationDisplayName(),
              QStringLiteral("Não foi possível escutar na porta %1: %2").arg(porta).arg(Servidor->errorString()));
    return;
  }
  if (QSystemTrayIcon::isSystemTrayAvailable()) {
    icone = new QSystemTrayIcon(this);
    icone->setIcon(chat::iconechat());
    icone->setToolTip(QGuiApplication::applicationDisplayName());
    icone->setContextMenu(pm1); // right button opens it; the left one does nothing
    icone->show();
  }
}

void TServidorForm::ServidorClientConnect()
{
  while (QTcpSocket* conexao = Servidor->nextPendingConnection()) {
    if (clientes.size() >= limite) {
      // over the cap: closed at once, its descriptor with it
      conexao->abort();
      conexao->deleteLater();
      continue;
    }
    clientes.append(conexao);
    mantervivo(conexao);
    connect(conexao, &QTcpSocket::readyRead, this, [this, conexao] { ServidorClientRead(conexao); });
    connect(conexao, &QTcpSocket::disconnected, this,
            [this, conexao] { ServidorClientDisconnect(conexao); });
    connect(conexao, &QAbstractSocket::errorOccurred, this, [this, conexao] {
      if (conexao->state() != QAbstractSocket::ConnectedState)
        ServidorClientDisconnect(conexao);
    });
  }
}

void TServidorForm::ServidorClientRead(QTcpSocket* conexao)
{
  const QByteArray bloco = paraansi(deansi(conexao->readAll()));
  if (bloco.isEmpty())
    return;
  // Each write is queued whole by the socket and goes out as the peer takes it; a
  // connection whose queue passes the limit is closed, its queue dropped.
  const QList<QTcpSocket*> todos = clientes;
  for (QTcpSocket* c : todos) {
    c->write(bloco);
    if (c->bytesToWrite() > limiteespera) {
      c->abort();
      ServidorClientDisconnect(c);
    }
  }
}

void TServidorForm::ServidorClientDisconnect(QTcpSocket* conexao)
{
  if (clientes.removeOne(conexao)) {
    conexao->disconnect(this);
    conexao->deleteLater();
  }
}

// The listening socket has stopped accepting (the system refused a descriptor): the waiting
// connections stay queued, and accepting starts again a moment later.
void TServidorForm::ServidorAcceptError()
{
  Servidor->pauseAccepting();
  QTimer::singleShot(esperaaceitar, Servidor, [this] { Servidor->resumeAccepting(); });
}

void TServidorForm::pmnuiExitClick()
{
  QCoreApplication::processEvents();
  QCoreApplication::quit();
}
