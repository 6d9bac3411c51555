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

// tralvahub.ini beside the program: [servidor] maxconexoes, the connections served at once.
QString tralvahubini();

class TServidorForm : public QWidget {
  Q_OBJECT
public:
  // Connections served at once where tralvahub.ini sets none. One more is closed as soon as
  // it is accepted, so that its client learns at once that it was not let in.
  static constexpr int maxconexoespadrao = 200;
  // Descriptors the server keeps for itself: the cap stays this far below the process's
  // limit, so that the one over it can still be accepted and closed.
  static constexpr int reservadescritores = 32;
  // After an accept that failed (no descriptor left, say) the server stops accepting for
  // this long (ms) instead of trying again at once.
  static constexpr int esperaaceitar = 1000;

  // What may wait to go out to one connection; a peer that lets more pile up (one that
  // does not read) is closed, so that it costs the server no more than this.
  static constexpr qint64 limiteespera = 4 * 1024 * 1024;
  // Connections the system holds for the server before it accepts them: a burst of
  // clients connects at once, without retries.
  static constexpr int filaconexoes = 1024;

  // Starts listening on the port on every local address. When that fails the error is
  // shown and the form stays inactive (no icon, relays nothing). maxconexoes 0: the setting
  // of tralvahub.ini.
  explicit TServidorForm(quint16 porta = chat::portachat, int maxconexoes = 0, QWidget* parent = nullptr);
  ~TServidorForm() override;

  bool ativo() const;
  // The cap in force: the one asked for, within the process's descriptors.
  int maxconexoes() const { return limite; }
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
  void ServidorAcceptError();
  void pmnuiExitClick();

  QList<QTcpSocket*> clientes;
  int limite = maxconexoespadrao;
};
