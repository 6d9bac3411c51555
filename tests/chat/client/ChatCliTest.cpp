// Tralva's chat window against a real Tralvahub relay on loopback, all in one event loop.

#include "Apoio.h"
#include "ChatCli.h"
#include "Config.h"
#include "IniFile.h"
#include "Protocolo.h"
#include "Servidor.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>

namespace {

// Each test gets its own relay on a port the system picks, and each window its own settings file.
// Windows, relay and raw sockets share one thread, so nothing travels unless the test runs events;
// that is why the tests wait with qWaitFor instead of checking at once.
class Chat : public testing::Test {
protected:
  void SetUp() override
  {
    mensagensvistas().clear();
    servidor = std::make_unique<TServidorForm>(0);
    ASSERT_TRUE(servidor->ativo());
    // The relay was asked for port 0, so the real number has to be read back for the clients.
    porta = servidor->Servidor->serverPort();
  }

  QString ini(const QString& apelido, const QString& ip = QStringLiteral("127.0.0.1"))
  {
    // The counter gives each window a separate file: batepapo-1.ini, then batepapo-2.ini. A null
    // argument leaves its key out of the file, whereas an empty but non-null one is still written.
    const QString arquivo = pasta.filePath(QStringLiteral("batepapo-%1.ini").arg(++inis));
    if (!apelido.isNull())
      IniFile(arquivo).writeString(QStringLiteral("config"), QStringLiteral("apelido"), apelido);
    if (!ip.isNull())
      IniFile(arquivo).writeString(QStringLiteral("config"), QStringLiteral("ip"), ip);
    return arquivo;
  }

  // A chat window with its own batepapo.ini, connected and known to the server.
  TChatCliForm* cliente(const QString& apelido)
  {
    auto* c = new TChatCliForm(ini(apelido), porta);
    clientes.emplace_back(c);
    c->show();
    // The relay is expected to hold exactly as many connections as windows were created here. Raw
    // sockets must therefore be opened after the last call of cliente, and no window may have left
    // before it.
    const auto n = qsizetype(clientes.size());
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == n; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return c->Cliente->state() == QAbstractSocket::ConnectedState; }, 5000));
    return c;
  }

  static void digitareenviar(TChatCliForm* c, const QString& texto)
  {
    c->sMemo2->setPlainText(texto);
    c->sBitBtn1->click();
  }

  // Waits until the conversation reads `esperado`, then a little longer, so that a
  // second copy would have had time to arrive too.
  static QString conversa(TChatCliForm* c, const QString& esperado)
  {
    (void)QTest::qWaitFor([&] { return c->sMemo1->toPlainText() == esperado; }, 5000);
    QTest::qWait(150);
    // Returns what is really there, not whether it matched, so the EXPECT_EQ of the caller prints
    // the difference.
    return c->sMemo1->toPlainText();
  }

  QTemporaryDir pasta;
  int inis = 0;
  std::unique_ptr<TServidorForm> servidor;
  quint16 porta = 0;
  // Declared last, so the windows are destroyed first, while the relay is still up, and do not see
  // the server go away at the end of a test.
  std::vector<std::unique_ptr<TChatCliForm>> clientes;
};

TEST_F(Chat, TheWindowHasItsControls)
{
  TChatCliForm* c = cliente(QStringLiteral("Ana"));
  EXPECT_EQ(c->windowTitle(), QStringLiteral("Chat - Vexa Vadedizi"));
  EXPECT_EQ(c->findChild<QPlainTextEdit*>(QStringLiteral("sMemo1")), c->sMemo1);
  EXPECT_EQ(c->findChild<QPlainTextEdit*>(QStringLiteral("sMemo2")), c->sMemo2);
  EXPECT_EQ(c->findChild<QPushButton*>(QStringLiteral("sBitBtn1"))->text(), QStringLiteral("Enviar"));
  EXPECT_EQ(c->findChild<QPushButton*>(QStringLiteral("sBitBtn2"))->toolTip(), QStringLiteral("Configurações"));
  EXPECT_EQ(c->findChild<QTcpSocket*>(QStringLiteral("Cliente")), c->Cliente);
  EXPECT_TRUE(c->sMemo1->isReadOnly());
  EXPECT_FALSE(c->sMemo1->isEnabled());
  EXPECT_EQ(c->Cliente->peerPort(), porta);
}

TEST_F(Chat, AMessageReachesAllThreeSenderIncludedOnce)
{
  TChatCliForm* ana = cliente(QStringLiteral("Ana"));
  TChatCliForm* beto = cliente(QStringLiteral("Beto"));
  TChatCliForm* caio = cliente(QStringLiteral("Caio"));

  // The sender is checked like the others below: had it also added its own line locally, its
  // conversation would show the text twice.
  digitareenviar(beto, QStringLiteral("bom dia"));
  EXPECT_TRUE(beto->sMemo2->toPlainText().isEmpty());
  EXPECT_TRUE(beto->sMemo1->toPlainText().isEmpty()); // shown only once the server relays it
  for (TChatCliForm* c : {ana, beto, caio})
    EXPECT_EQ(conversa(c, "Beto diz: bom dia"), QStringLiteral("Beto diz: bom dia"));

  digitareenviar(caio, QStringLiteral("olá"));
  for (TChatCliForm* c : {ana, beto, caio})
    EXPECT_EQ(conversa(c, "Beto diz: bom dia\nCaio diz: olá"), QStringLiteral("Beto diz: bom dia\nCaio diz: olá"));
  EXPECT_TRUE(mensagensvistas().empty());
}

TEST_F(Chat, AClosedClientGetsNothingMoreAndTheOthersCarryOn)
{
  TChatCliForm* ana = cliente(QStringLiteral("Ana"));
  TChatCliForm* beto = cliente(QStringLiteral("Beto"));
  TChatCliForm* caio = cliente(QStringLiteral("Caio"));
  digitareenviar(ana, QStringLiteral("1"));
  for (TChatCliForm* c : {ana, beto, caio})
    EXPECT_EQ(conversa(c, "Ana diz: 1"), QStringLiteral("Ana diz: 1"));

  caio->close(); // closing the window closes the connection
  // The relay must have noticed the departure before the next message is sent, or it would still
  // count three connections.
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == 2; }, 5000));
  digitareenviar(beto, QStringLiteral("2"));
  EXPECT_EQ(conversa(ana, "Ana diz: 1\nBeto diz: 2"), QStringLiteral("Ana diz: 1\nBeto diz: 2"));
  EXPECT_EQ(conversa(beto, "Ana diz: 1\nBeto diz: 2"), QStringLiteral("Ana diz: 1\nBeto diz: 2"));
  // The closed window is still owned by the fixture, so its text can be read; it stopped at the
  // message before it left.
  EXPECT_EQ(caio->sMemo1->toPlainText(), QStringLiteral("Ana diz: 1"));
  EXPECT_TRUE(mensagensvistas().empty()); // leaving is not an error for anyone
}

TEST_F(Chat, AccentsTravelAsSingleWindows1252Bytes)
{
  TChatCliForm* ana = cliente(QStringLiteral("Conceição"));
  TChatCliForm* beto = cliente(QStringLiteral("Beto"));
  // A peer that only sees bytes, as a Windows machine's client would.
  std::unique_ptr<QTcpSocket> par(conectarbruto(porta));
  // Until the relay has accepted the raw socket, a message sent would not be passed to it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == 3; }, 5000));

  digitareenviar(ana, QStringLiteral("ç ã é"));
  // Nine letters, six for " diz: " and five for the text make 20 bytes, one for each character. In
  // UTF-8 the five accented letters would take two bytes each, 25 in total.
  EXPECT_EQ(receber(par.get(), 20), QByteArray("Concei\xE7\xE3o diz: \xE7 \xE3 \xE9"));
  EXPECT_EQ(conversa(beto, "Conceição diz: ç ã é"), QStringLiteral("Conceição diz: ç ã é"));

  // And what such a peer sends in its code page shows right here.
  par->write("Jos\xE9 diz: a\xE7\xFA" "car \x80 5,00 \x93ok\x94");
  // The literal above is split after \xFA because the letters "ca" would otherwise be read as more
  // hex digits. \x80, \x93 and \x94 are the euro sign and the curly quotes in Windows-1252 but
  // control codes in Latin-1, so they tell the two apart.
  EXPECT_EQ(conversa(ana, "Conceição diz: ç ã é\nJosé diz: açúcar € 5,00 “ok”"),
            QStringLiteral("Conceição diz: ç ã é\nJosé diz: açúcar € 5,00 “ok”"));
}

TEST_F(Chat, ACharacterOutsideTheCodePageDoesNotBreakTheRelay)
{
  TChatCliForm* ana = cliente(QStringLiteral("Ana"));
  TChatCliForm* beto = cliente(QStringLiteral("Beto"));
  // The emoji takes two UTF-16 units in a QString and the snowman one, yet each must arrive as a
  // single question mark.
  digitareenviar(ana, QStringLiteral("feito 😀 ☃ ok"));
  EXPECT_EQ(conversa(beto, "Ana diz: feito ? ? ok"), QStringLiteral("Ana diz: feito ? ? ok"));
  digitareenviar(beto, QStringLiteral("ótimo"));
  EXPECT_EQ(conversa(ana, "Ana diz: feito ? ? ok\nBeto diz: ótimo"),
            QStringLiteral("Ana diz: feito ? ? ok\nBeto diz: ótimo"));
  // Both clients are still connected after the replaced characters.
  EXPECT_EQ(servidor->conexoes().size(), 2);
}

TEST_F(Chat, EnterSendsAndLeavesTheInputEmpty)
{
  TChatCliForm* ana = cliente(QStringLiteral("Ana"));
  ana->sMemo2->setFocus();
  // Real key events instead of setPlainText, since the key handling of the input is what is
  // tested.
  QTest::keyClicks(ana->sMemo2, QStringLiteral("tudo certo"));
  QTest::keyClick(ana->sMemo2, Qt::Key_Return);
  EXPECT_TRUE(ana->sMemo2->toPlainText().isEmpty()); // no line break typed either
  EXPECT_EQ(conversa(ana, "Ana diz: tudo certo"), QStringLiteral("Ana diz: tudo certo"));
  QTest::keyClicks(ana->sMemo2, QStringLiteral("de novo"));
  // The Enter of the numeric keypad has a key code of its own, apart from Key_Return, and must
  // send as well.
  QTest::keyClick(ana->sMemo2, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(ana->sMemo2->toPlainText().isEmpty());
  EXPECT_EQ(conversa(ana, "Ana diz: tudo certo\nAna diz: de novo"),
            QStringLiteral("Ana diz: tudo certo\nAna diz: de novo"));
}

TEST_F(Chat, PastedLineBreaksTravelAsCarriageReturnLineFeed)
{
  TChatCliForm* ana = cliente(QStringLiteral("Ana"));
  std::unique_ptr<QTcpSocket> par(conectarbruto(porta));
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == 2; }, 5000));
  digitareenviar(ana, QStringLiteral("linha 1\nlinha 2"));
  EXPECT_EQ(receber(par.get(), 24), QByteArray("Ana diz: linha 1\r\nlinha 2"));
  EXPECT_EQ(conversa(ana, "Ana diz: linha 1\nlinha 2"), QStringLiteral("Ana diz: linha 1\nlinha 2"));
  // The CR LF pair has to count as one line break; broken at each of the two characters, the text
  // would have three blocks.
  EXPECT_EQ(ana->sMemo1->document()->blockCount(), 2);
}

TEST_F(Chat, AnEmptyInputSendsTheNicknameAlone)
{
  TChatCliForm* ana = cliente(QStringLiteral("Ana"));
  // An empty text is neither refused nor trimmed: the line is the nickname followed by " diz: ",
  // with its final blank.
  ana->sBitBtn1->click();
  EXPECT_EQ(conversa(ana, "Ana diz: "), QStringLiteral("Ana diz: "));
}

TEST_F(Chat, ANicknameSavedInTheSettingsIsUsedFromTheNextMessageOn)
{
  TChatCliForm* ana = cliente(QStringLiteral("Ana"));
  TChatCliForm* beto = cliente(QStringLiteral("Beto"));
  digitareenviar(ana, QStringLiteral("antes"));
  EXPECT_EQ(conversa(beto, "Ana diz: antes"), QStringLiteral("Ana diz: antes"));

  bool respondido = false;
  // Armed before the click below, which blocks until the dialog closes. The captured locals are
  // still alive then, as the action runs during that click.
  aoabrirmodal([&](QWidget* modal) {
    auto* ConfigForm = qobject_cast<TConfigForm*>(modal);
    ASSERT_NE(ConfigForm, nullptr);
    EXPECT_EQ(ConfigForm->sEdit1->text(), QStringLiteral("Ana"));
    EXPECT_EQ(ConfigForm->sEdit2->text(), QStringLiteral("127.0.0.1"));
    ConfigForm->sEdit1->setText(QStringLiteral("Ana Paula"));
    ConfigForm->sEdit2->setText(QStringLiteral("10.255.255.1")); // used from the next start only
    ConfigForm->sBitBtn1->click();
    respondido = true;
  });
  ana->sBitBtn2->click(); // returns when the dialog has closed
  // An ASSERT inside the lambda only leaves the lambda, so this flag is what shows that the dialog
  // was found and filled in to the end.
  ASSERT_TRUE(respondido);

  digitareenviar(ana, QStringLiteral("depois"));
  EXPECT_EQ(conversa(beto, "Ana diz: antes\nAna Paula diz: depois"),
            QStringLiteral("Ana diz: antes\nAna Paula diz: depois"));
  // The address just saved does not touch the running connection, which still goes to loopback.
  EXPECT_EQ(ana->Cliente->peerAddress(), QHostAddress(QHostAddress::LocalHost));
  EXPECT_TRUE(mensagensvistas().empty());
}

TEST_F(Chat, WithTheServerDownTheClientSaysSoAndEnds)
{
  // Created directly, because cliente would report a failure when no connection comes up. Nothing
  // listens on the port, so the attempt is refused.
  TChatCliForm ChatCliForm(ini(QStringLiteral("Ana")), portalivre());
  // The spy is in place before show(), so an early signal cannot be missed.
  QSignalSpy terminar(&ChatCliForm, &TChatCliForm::terminar);
  ChatCliForm.show();
  ASSERT_TRUE(terminar.wait(5000));
  ASSERT_EQ(mensagensvistas().size(), 1u);
  EXPECT_EQ(mensagensvistas()[0].title, QStringLiteral("ERRO"));
  EXPECT_EQ(mensagensvistas()[0].text, QStringLiteral("Servidor não iniciado!"));
  EXPECT_EQ(mensagensvistas()[0].icon, ui::Icon::Error);
  EXPECT_FALSE(ChatCliForm.isVisible());
  // Leaves time for a second report of the same failure; the message and the signal must each come
  // only once.
  QTest::qWait(100);
  EXPECT_EQ(terminar.count(), 1);
  EXPECT_EQ(mensagensvistas().size(), 1u);
}

TEST_F(Chat, AServerThatGoesAwayEndsTheClients)
{
  TChatCliForm* ana = cliente(QStringLiteral("Ana"));
  QSignalSpy terminar(ana, &TChatCliForm::terminar);
  // Destroying the relay drops its connections, which the client has to treat like a server that
  // was never there: same message, same ending.
  servidor.reset();
  ASSERT_TRUE(terminar.wait(5000));
  ASSERT_EQ(mensagensvistas().size(), 1u);
  EXPECT_EQ(mensagensvistas()[0].text, QStringLiteral("Servidor não iniciado!"));
  EXPECT_FALSE(ana->isVisible());
}

TEST_F(Chat, WithoutAnAddressTheSettingsOpenFirst)
{
  // The null address leaves the ip key out of the file altogether, while the nickname is present.
  const QString arquivo = ini(QStringLiteral("Ana"), QString());
  bool respondido = false;
  // Set up before the window exists, so the dialog is answered wherever in construction or showing
  // it opens.
  aoabrirmodal([&](QWidget* modal) {
    auto* ConfigForm = qobject_cast<TConfigForm*>(modal);
    ASSERT_NE(ConfigForm, nullptr);
    EXPECT_EQ(ConfigForm->sEdit2->text(), QString());
    ConfigForm->sEdit2->setText(QStringLiteral("127.0.0.1"));
    ConfigForm->sBitBtn1->click();
    respondido = true;
  });
  TChatCliForm ChatCliForm(arquivo, porta);
  ChatCliForm.show();
  // The address typed in the dialog is used at once here, as there is no connection yet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == 1; }, 5000));
  EXPECT_TRUE(respondido);
  digitareenviar(&ChatCliForm, QStringLiteral("cheguei"));
  EXPECT_EQ(conversa(&ChatCliForm, "Ana diz: cheguei"), QStringLiteral("Ana diz: cheguei"));
  EXPECT_TRUE(mensagensvistas().empty());
}

TEST_F(Chat, WithNoAddressEvenAfterTheSettingsTheClientEnds)
{
  // Closes the dialog without saving, so the file keeps the value it had.
  aoabrirmodal([](QWidget* modal) { modal->close(); });
  // The key is filled, but with a host name and not a numeric address; the test expects the same
  // ending as for a missing one.
  TChatCliForm ChatCliForm(ini(QStringLiteral("Ana"), QStringLiteral("servidor.local")), porta);
  QSignalSpy terminar(&ChatCliForm, &TChatCliForm::terminar);
  ChatCliForm.show();
  ASSERT_TRUE(terminar.wait(5000));
  ASSERT_EQ(mensagensvistas().size(), 1u);
  EXPECT_EQ(mensagensvistas()[0].text, QStringLiteral("Servidor não iniciado!"));
  // The relay is running on this port, so an empty list shows that the client did not connect to
  // it.
  EXPECT_TRUE(servidor->conexoes().isEmpty());
}

} // namespace
