#pragma once
// Tralva's chat window: sends what the user types, prefixed with the nickname, to
// Tralvahub and shows every block the server relays, its own messages included.

#include "Config.h"
#include "Protocolo.h"

#include <QString>
#include <QWidget>

class QKeyEvent;
class QPlainTextEdit;
class QPushButton;
class QTcpSocket;

class TChatCliForm : public QWidget {
  Q_OBJECT
public:
  // Connects at once to the address of batepapo.ini on the given port.
  explicit TChatCliForm(const QString& arquivoini = batepapoini(),
                        quint16 porta = chat::portachat, QWidget* parent = nullptr);
  ~TChatCliForm() override;

  QPlainTextEdit* sMemo1; // the conversation
  QPlainTextEdit* sMemo2; // what the user types
  QPushButton* sBitBtn1;  // "Enviar"
  QPushButton* sBitBtn2;  // "Configurações"
  QTcpSocket* Cliente;

signals:
  // The program must end: the server could not be reached or the connection broke.
  void terminar();

protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
  void FormCreate();
  // Connects to the address of batepapo.ini; false when it holds no IPv4 address.
  bool conectar();
  void sBitBtn1Click();
  void sBitBtn2Click();
  bool sMemo2KeyPress(QKeyEvent* tecla);
  void ClienteRead();
  void ClienteError();

  QString arquivoini;
  quint16 porta;
  bool encerrado = false;
};
