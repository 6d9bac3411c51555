// Tralvahub's relay, spoken to by raw sockets on loopback as a peer of any make would.

#include "Apoio.h"
#include "Protocolo.h"
#include "Servidor.h"

#include <QAction>
#include <QDir>
#include <QHostAddress>
#include <QLockFile>
#include <QMenu>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

class Relay : public testing::Test {
protected:
  void SetUp() override
  {
    mensagensvistas().clear();
    servidor = std::make_unique<TServidorForm>(0); // any free port
    ASSERT_TRUE(servidor->ativo());
    porta = servidor->Servidor->serverPort();
  }

  // n raw peers, connected and known to the server.
  void conectar(int n)
  {
    for (int i = 0; i < n; ++i)
      pares.emplace_back(conectarbruto(porta));
    ASSERT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == qsizetype(pares.size()); }, 5000));
  }

  std::unique_ptr<TServidorForm> servidor;
  quint16 porta = 0;
  std::vector<std::unique_ptr<QTcpSocket>> pares;
};

TEST_F(Relay, EveryConnectionSenderIncludedGetsTheBlockOnceAndUnchanged)
{
  conectar(3);
  const QByteArray mensagem = paraansi(u"Ana diz: olá, tudo bem?");
  ASSERT_EQ(mensagem.size(), 23);
  pares[1]->write(mensagem);
  for (auto& p : pares)
    EXPECT_EQ(receber(p.get(), mensagem.size()), mensagem); // nothing added, nothing twice
  EXPECT_TRUE(mensagensvistas().empty());
}

TEST_F(Relay, AClosedConnectionIsDroppedAndTheOthersCarryOn)
{
  conectar(3);
  pares[2]->disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == 2; }, 5000));

  const QByteArray mensagem("Bia diz: ainda aqui?");
  pares[0]->write(mensagem);
  EXPECT_EQ(receber(pares[0].get(), mensagem.size()), mensagem);
  EXPECT_EQ(receber(pares[1].get(), mensagem.size()), mensagem);
  EXPECT_TRUE(pares[2]->readAll().isEmpty());

  // A connection that breaks without a goodbye is dropped all the same.
  pares[1]->abort();
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == 1; }, 5000));
  pares[0]->write("x diz: y");
  EXPECT_EQ(receber(pares[0].get(), 8), QByteArray("x diz: y"));
}

TEST_F(Relay, ALaterConnectionSeesOnlyWhatIsSentAfterIt)
{
  conectar(1);
  pares[0]->write("antes");
  EXPECT_EQ(receber(pares[0].get(), 5), QByteArray("antes"));
  conectar(1); // pares.size() == 2 now
  pares[0]->write("depois");
  EXPECT_EQ(receber(pares[1].get(), 6), QByteArray("depois"));
}

TEST_F(Relay, EveryByteValuePassesUnchanged)
{
  conectar(2);
  QByteArray todos;
  for (int b = 1; b < 256; ++b)
    todos.append(char(b));
  todos.append('\0');
  pares[0]->write(todos);
  EXPECT_EQ(receber(pares[1].get(), todos.size()), todos);
  EXPECT_EQ(receber(pares[0].get(), todos.size()), todos);
}

TEST_F(Relay, ALongBlockReachesEveryoneWhole)
{
  conectar(3);
  QByteArray grande;
  for (int i = 0; grande.size() < 4 * 1024 * 1024; ++i)
    grande += "Caio diz: linha " + QByteArray::number(i) + " com acentuação\xE7\xE3\xE9\r\n";
  pares[0]->write(grande);
  // All three read at once, so that none holds the server up.
  std::vector<QByteArray> recebido(pares.size());
  (void)QTest::qWaitFor([&] {
    bool completo = true;
    for (size_t i = 0; i < pares.size(); ++i) {
      recebido[i] += pares[i]->readAll();
      completo = completo && recebido[i].size() >= grande.size();
    }
    return completo;
  }, 30000);
  for (const QByteArray& r : recebido) {
    EXPECT_EQ(r.size(), grande.size());
    EXPECT_TRUE(r == grande);
  }
}

TEST_F(Relay, WithoutANotificationAreaItRunsWithoutIcon)
{
  if (QSystemTrayIcon::isSystemTrayAvailable())
    EXPECT_NE(servidor->icone, nullptr);
  else
    EXPECT_EQ(servidor->icone, nullptr);
  conectar(1);
  pares[0]->write("eco");
  EXPECT_EQ(receber(pares[0].get(), 3), QByteArray("eco"));
}

TEST_F(Relay, TheMenuHasOnlyTheClosingEntryAndItEndsTheProgram)
{
  ASSERT_EQ(servidor->pm1->actions().size(), 1);
  EXPECT_EQ(servidor->pm1->actions().first()->text(), QStringLiteral("Fechar Servidor Chat"));
  EXPECT_EQ(servidor->windowTitle(), QStringLiteral("Servidor Chat - Vexa Vadedizi"));
  EXPECT_FALSE(servidor->isVisible());

  bool clicado = false;
  QObject::connect(servidor->pmnuiExit, &QAction::triggered, [&] { clicado = true; });
  QTimer::singleShot(0, servidor->pmnuiExit, &QAction::trigger);
  QTimer::singleShot(5s, [] { QCoreApplication::exit(99); }); // only if the entry failed
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(clicado);
}

TEST(Porta, ASecondServerOnTheSamePortFailsAndSaysSo)
{
  mensagensvistas().clear();
  TServidorForm primeiro(0);
  ASSERT_TRUE(primeiro.ativo());
  const quint16 porta = primeiro.Servidor->serverPort();

  TServidorForm segundo(porta);
  EXPECT_FALSE(segundo.ativo());
  EXPECT_EQ(segundo.icone, nullptr);
  ASSERT_EQ(mensagensvistas().size(), 1u);
  EXPECT_EQ(mensagensvistas()[0].icon, ui::Icon::Error);
  EXPECT_THAT(mensagensvistas()[0].text.toStdString(),
              testing::HasSubstr("porta " + std::to_string(porta)));
  EXPECT_THAT(mensagensvistas()[0].text.toStdString(), testing::HasSubstr("in use"));

  // The first one relays as before.
  std::unique_ptr<QTcpSocket> par(conectarbruto(porta));
  ASSERT_TRUE(QTest::qWaitFor([&] { return primeiro.conexoes().size() == 1; }, 5000));
  EXPECT_TRUE(segundo.conexoes().isEmpty());
  par->write("oi");
  EXPECT_EQ(receber(par.get(), 2), QByteArray("oi"));
}

// The program itself, on the chat's own port. Skipped where that port is taken; runs of
// this test on one machine take turns through a lock file.
TEST(Programa, TralvahubRelaysOnPort3333WithoutANotificationArea)
{
  QLockFile vez(QDir(QDir::tempPath()).filePath(QStringLiteral("brevant-chat-3333.lock")));
  if (!vez.tryLock(60000))
    GTEST_SKIP() << "another run holds port 3333 for too long";
  {
    QTcpServer sonda;
    if (!sonda.listen(QHostAddress::Any, chat::portachat))
      GTEST_SKIP() << "port 3333 is in use on this machine";
  }
  const QString bin = qEnvironmentVariable("BREVANT_BIN_DIR");
  ASSERT_FALSE(bin.isEmpty());
  QProcess tralvahub;
  QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
  ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  tralvahub.setProcessEnvironment(ambiente);
  tralvahub.start(QDir(bin).filePath(QStringLiteral("tralvahub")), {});
  ASSERT_TRUE(tralvahub.waitForStarted(5000));

  std::unique_ptr<QTcpSocket> a, b;
  (void)QTest::qWaitFor([&] {
    a.reset(conectarbruto(chat::portachat));
    return a->state() == QAbstractSocket::ConnectedState
           || tralvahub.state() == QProcess::NotRunning;
  }, 10000);
  ASSERT_EQ(tralvahub.state(), QProcess::Running) << tralvahub.readAllStandardError().toStdString();
  ASSERT_EQ(a->state(), QAbstractSocket::ConnectedState);
  b.reset(conectarbruto(chat::portachat));
  ASSERT_EQ(b->state(), QAbstractSocket::ConnectedState);
  QTest::qWait(200); // both accepted

  const QByteArray mensagem = paraansi(u"Davi diz: está funcionando");
  a->write(mensagem);
  EXPECT_EQ(receber(a.get(), mensagem.size()), mensagem);
  EXPECT_EQ(receber(b.get(), mensagem.size()), mensagem);

  tralvahub.kill();
  tralvahub.waitForFinished(5000);
}

} // namespace
