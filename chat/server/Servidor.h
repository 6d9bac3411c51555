#pragma once
// Tralvahub's main window, never shown: listens for the chat clients and relays every
// block of text it reads to every open connection, the sender's included.

#include "Protocolo.h"

#include <QList>
#include <QWidget>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTcpServer;
class QTcpSocket;

class TServidorForm : public QWidget {
  Q_OBJECT
public:
  // What may wait to go out to one connection; a peer that lets more pile up (one that
  // does not read) is closed, so that it costs the server no more than this.
  static constexpr qint64 limiteespera = 4 * 1024 * 1024;
  // Connections the system holds for the server before it accepts them: a burst of
  // clients connects at once, without retries.
  static constexpr int filaconexoes = 1024;

  // Starts listening on the port on every local address. When that fails the error is
  // shown and the form stays inactive (no icon, relays nothing).
  explicit TServidorForm(quint16 porta = chat::portachat, QWidget* parent = nullptr);
  ~TServidorForm() override;

  bool ativo() const;
  // The open connections, in the order they were accepted.
  const QList<QTcpSocket*>& conexoes() const { return clientes; }

  QTcpServer* Servidor;
  QMenu* pm1;          // the icon's menu
  QAction* pmnuiExit;  // "Fechar Servidor Chat"
  QSystemTrayIcon* icone = nullptr; // only where the desktop has a notification area

private:
  void FormCreate(quint16 porta);
  void ServidorClientConnect();
  void ServidorClientRead(QTcpSocket* conexao);
  void ServidorClientDisconnect(QTcpSocket* conexao);
  void pmnuiExitClick();

  QList<QTcpSocket*> clientes;
};
