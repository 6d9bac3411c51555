/*
 * Gives the chat tests a main and their shared tools. main picks the offscreen platform unless one
 * is set and records each message box with a default answer, so none blocks. Modal dialogs are met
 * by a polling timer that fires inside their own event loop. receber also waits by running events,
 * which lets a server in the same thread keep relaying.
 */
#include "Apoio.h"

#include <QApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

std::vector<ui::Message>& mensagensvistas()
{
  static std::vector<ui::Message> vistas;
  return vistas;
}

void aoabrirmodal(std::function<void(QWidget*)> acao)
{
  auto* vigia = new QTimer;
  QObject::connect(vigia, &QTimer::timeout, [vigia, acao] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped before acao runs, since acao may itself process events and would be entered again.
      vigia->stop();
      vigia->deleteLater();
      acao(modal);
    }
  });
  vigia->start(10);
}

quint16 portalivre()
{
  QTcpServer s;
  // Port 0 lets the system choose; the port is released when s goes out of scope.
  s.listen(QHostAddress::LocalHost, 0);
  return s.serverPort();
}

QTcpSocket* conectarbruto(quint16 porta)
{
  auto* s = new QTcpSocket;
  s->connectToHost(QHostAddress::LocalHost, porta);
  // Succeeds before a server in this thread accepts, because the system completes the connection
  // for a listening socket. The caller owns the socket.
  s->waitForConnected(5000);
  return s;
}

QByteArray receber(QTcpSocket* s, qsizetype quantos, int folga, int limite)
{
  QByteArray recebido;
  auto ler = [&] { recebido += s->readAll(); };
  (void)QTest::qWaitFor([&] { ler(); return recebido.size() >= quantos; }, limite);
  QTest::qWait(folga);
  ler();
  return recebido;
}

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Tests close windows all the time, and closing the last one must not quit the application.
  QApplication::setQuitOnLastWindowClosed(false);
  ui::setHandler([](const ui::Message& m) {
    mensagensvistas().push_back(m);
    return ui::Answer{};
  });
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
