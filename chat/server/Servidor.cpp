#include "Servidor.h"

#include "Icone.h"
#include "ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>

TServidorForm::TServidorForm(quint16 porta, QWidget* parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("ServidorForm"));
  setWindowTitle(QStringLiteral("Servidor Chat - Vexa Vadedizi"));

  Servidor = new QTcpServer(this);
  Servidor->setObjectName(QStringLiteral("Servidor"));
  connect(Servidor, &QTcpServer::newConnection, this, &TServidorForm::ServidorClientConnect);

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

void TServidorForm::FormCreate(quint16 porta)
{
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
    clientes.append(conexao);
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
  // Each write is queued whole by the socket and goes out as the peer takes it.
  const QList<QTcpSocket*> todos = clientes;
  for (QTcpSocket* c : todos)
    c->write(bloco);
}

void TServidorForm::ServidorClientDisconnect(QTcpSocket* conexao)
{
  if (clientes.removeOne(conexao)) {
    conexao->disconnect(this);
    conexao->deleteLater();
  }
}

void TServidorForm::pmnuiExitClick()
{
  QCoreApplication::processEvents();
  QCoreApplication::quit();
}
