/*
 * Runs the chat window over one TCP socket: the constructor builds the widgets, wires the socket
 * and then starts the connection, asking for settings first if no usable address is stored. Enter
 * or the send button writes the typed text to the socket, and whatever arrives is appended to the
 * conversation. A socket error and the user closing the window both end the session, and the
 * encerrado flag they share keeps the error path from running after either.
 */
#include "ChatCli.h"

#include "Icone.h"
#include "IniFile.h"
#include "ui/Messages.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

TChatCliForm::TChatCliForm(const QString& arquivoini, quint16 porta, QWidget* parent)
  : QWidget(parent), arquivoini(arquivoini), porta(porta)
{
  setObjectName(QStringLiteral("ChatCliForm"));
  setWindowTitle(QStringLiteral("Chat - Vexa Vadedizi"));
  setWindowIcon(chat::iconechat());

  auto* rotulo = new QLabel(QStringLiteral("Conversa"), this);
  sMemo1 = new QPlainTextEdit(this);
  sMemo1->setObjectName(QStringLiteral("sMemo1"));
  sMemo1->setReadOnly(true);
  sMemo1->setEnabled(false);
  QPalette legivel = sMemo1->palette(); // disabled, yet as easy to read as when enabled
  for (const auto papel : {QPalette::Text, QPalette::Base})
    legivel.setColor(QPalette::Disabled, papel, legivel.color(QPalette::Active, papel));
  sMemo1->setPalette(legivel);
  sMemo2 = new QPlainTextEdit(this);
  sMemo2->setObjectName(QStringLiteral("sMemo2"));
  sMemo2->setTabChangesFocus(true);
  sMemo2->setFixedHeight(sMemo2->fontMetrics().lineSpacing() * 4 + 12);
  // Lets eventFilter see Enter before the editor turns it into a line break.
  sMemo2->installEventFilter(this);
  sBitBtn1 = new QPushButton(QStringLiteral("Enviar"), this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn2 = new QPushButton(this);
  sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
  sBitBtn2->setToolTip(QStringLiteral("Configurações"));
  sBitBtn2->setIcon(QIcon::fromTheme(QStringLiteral("preferences-system"),
                                     style()->standardIcon(QStyle::SP_FileDialogDetailedView)));

  auto* envio = new QHBoxLayout;
  envio->addWidget(sMemo2, 1);
  auto* botoes = new QVBoxLayout;
  botoes->addWidget(sBitBtn1);
  botoes->addWidget(sBitBtn2);
  botoes->addStretch();
  envio->addLayout(botoes);
  auto* tudo = new QVBoxLayout(this);
  tudo->addWidget(rotulo);
  tudo->addWidget(sMemo1, 1);
  tudo->addLayout(envio);
  resize(460, 420);

  Cliente = new QTcpSocket(this);
  Cliente->setObjectName(QStringLiteral("Cliente"));
  connect(Cliente, &QTcpSocket::readyRead, this, &TChatCliForm::ClienteRead);
  // Errors come back through the event loop, never from inside the call that met them.
  connect(Cliente, &QAbstractSocket::errorOccurred, this, &TChatCliForm::ClienteError,
          Qt::QueuedConnection);
  connect(sBitBtn1, &QPushButton::clicked, this, &TChatCliForm::sBitBtn1Click);
  connect(sBitBtn2, &QPushButton::clicked, this, &TChatCliForm::sBitBtn2Click);

  // Comes last because it may start connecting, which needs the socket and its handlers in place.
  FormCreate();
}

TChatCliForm::~TChatCliForm()
{
  // The socket is a child, destroyed only after this class's own part is gone; a signal it emitted
  // then would reach a half-destroyed form.
  Cliente->disconnect(this);
}

void TChatCliForm::FormCreate()
{
  if (conectar())
    return;
  // No address to connect to (first run): ask for it once the window is up, then use
  // what was saved; with still none, it is the same as a server that cannot be reached.
  QTimer::singleShot(0, this, [this] {
    // The dialog is modal, so the second attempt below runs only after it closes and reads the
    // file again.
    sBitBtn2Click();
    if (!conectar())
      ClienteError();
  });
}

bool TChatCliForm::conectar()
{
  const QHostAddress ip(IniFile(arquivoini).readString(QStringLiteral("config"), QStringLiteral("ip")));
  // QHostAddress parses without resolving names, so an empty text, a host name or an IPv6 address
  // such as "::1" all return false here.
  if (ip.protocol() != QAbstractSocket::IPv4Protocol)
    return false;
  // Returns before the connection is made; true means only that an attempt began, and its failure
  // arrives later in ClienteError.
  Cliente->connectToHost(ip, porta);
  return true;
}

void TChatCliForm::sBitBtn1Click()
{
  // The nickname is read at each send, so one changed in the settings dialog applies to the next
  // message.
  const QString apelido = IniFile(arquivoini).readString(QStringLiteral("config"), QStringLiteral("apelido"));
  QString texto = sMemo2->toPlainText();
  texto.replace(QLatin1Char('\n'), QLatin1String("\r\n")); // line breaks as typed on Windows
  // With nickname "Ana" and text "oi" this sends "Ana diz: oi", with no terminator added. Nothing
  // is appended to sMemo1 here, since the server's relay brings the message back.
  Cliente->write(paraansi(apelido + QStringLiteral(" diz: ") + texto));
  sMemo2->clear();
}

void TChatCliForm::sBitBtn2Click()
{
  TConfigForm ConfigForm(arquivoini, this);
  ConfigForm.exec();
}

bool TChatCliForm::sMemo2KeyPress(QKeyEvent* tecla)
{
  if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
    return false;
  // Returning true after the click consumes the key, so no line break lands in the box just
  // cleared.
  sBitBtn1->click();
  return true;
}

bool TChatCliForm::eventFilter(QObject* objeto, QEvent* evento)
{
  if (objeto == sMemo2 && evento->type() == QEvent::KeyPress)
    return sMemo2KeyPress(static_cast<QKeyEvent*>(evento));
  return QWidget::eventFilter(objeto, evento);
}

void TChatCliForm::ClienteRead()
{
  // Takes all the bytes waiting; TCP keeps no message boundaries, so a block is what one read
  // found, not necessarily one message.
  QString bloco = deansi(Cliente->readAll());
  bloco.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  bloco.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  sMemo1->appendPlainText(bloco);
}

void TChatCliForm::ClienteError()
{
  // An error already queued when the window closes is still delivered, and stops here without a
  // message.
  if (encerrado)
    return;
  // Set before the message is shown, so a further error cannot bring up a second one.
  encerrado = true;
  ui::error(QStringLiteral("ERRO"), QStringLiteral("Servidor não iniciado!"), this);
  close();
  emit terminar();
}

void TChatCliForm::closeEvent(QCloseEvent* event)
{
  encerrado = true;
  // Detached first so that the disconnection below calls no handler of this form;
  // disconnectFromHost still lets pending bytes be written.
  Cliente->disconnect(this);
  Cliente->disconnectFromHost();
  QWidget::closeEvent(event);
}
