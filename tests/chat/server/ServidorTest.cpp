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

#include <QCoreApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include "IniFile.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <memory>

using namespace std::chrono_literals;

namespace {

class Relay : public testing::Test {
protected:
  void SetUp() override
  {
    mensagensvistas().clear();
    servidor = std::make_unique<TServidorForm>(0, 500); // any free port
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

// A raw connection to 127.0.0.1:porta that the test never reads, started without waiting.
int conectarsemler(quint16 porta)
{
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(porta);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return s;
}

// Waits until the server has accepted each peer: a probe the first one sends (again and
// again, as a connection the server has not yet accepted misses it) reaches every reader and
// the raw connection `parado`; then a mark sent after it, read up to by every reader, leaves
// nothing of the probes to read.
bool aceitos(QTcpSocket* emissor, const std::vector<QTcpSocket*>& leitores, int parado = -1)
{
  std::vector<QByteArray> lido(leitores.size());
  const bool todos = QTest::qWaitFor([&] {
    emissor->write(".");
    emissor->flush();
    bool ok = true;
    for (size_t i = 0; i < leitores.size(); ++i) {
      lido[i] += leitores[i]->readAll();
      ok = ok && !lido[i].isEmpty();
    }
    char c;
    return ok && (parado < 0 || ::recv(parado, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 1);
  }, 10000);
  if (!todos)
    return false;
  emissor->write("#");
  return QTest::qWaitFor([&] {
    bool ok = true;
    for (size_t i = 0; i < leitores.size(); ++i) {
      if (!lido[i].endsWith('#'))
        lido[i] += leitores[i]->readAll();
      ok = ok && lido[i].endsWith('#');
    }
    return ok;
  }, 10000);
}

// The listening socket's queue of connections not yet accepted, and its size.
tcp_info infotcp(qintptr s)
{
  tcp_info i{};
  socklen_t n = sizeof i;
  getsockopt(int(s), IPPROTO_TCP, TCP_INFO, &i, &n);
  return i;
}

TEST_F(Relay, ABurstOfClientsIsQueuedWholeWhileTheServerIsBusy)
{
  // The server's loop does not run while the clients connect: every one of them must be
  // held by the system, none left to retry its connection later.
  const int quantos = 300;
  std::vector<int> clientes;
  for (int i = 0; i < quantos; ++i)
    clientes.push_back(conectarsemler(porta));
  const qintptr escuta = servidor->Servidor->socketDescriptor();
  EXPECT_GE(int(infotcp(escuta).tcpi_sacked), quantos) << "the queue's size";
  QElapsedTimer relogio;
  relogio.start();
  while (int(infotcp(escuta).tcpi_unacked) < quantos && relogio.elapsed() < 5000)
    QThread::msleep(10);
  EXPECT_EQ(int(infotcp(escuta).tcpi_unacked), quantos) << "connections waiting to be accepted";

  EXPECT_TRUE(QTest::qWaitFor([&] { return servidor->conexoes().size() == quantos; }, 10000))
      << servidor->conexoes().size();
  for (int s : clientes)
    ::close(s);
}

TEST_F(Relay, EveryConnectionIsWatchedByKeepalive)
{
  conectar(1);
  const int s = int(servidor->conexoes().first()->socketDescriptor());
  int valor = 0;
  socklen_t n = sizeof valor;
  ASSERT_EQ(getsockopt(s, SOL_SOCKET, SO_KEEPALIVE, &valor, &n), 0);
  EXPECT_EQ(valor, 1);
  ASSERT_EQ(getsockopt(s, IPPROTO_TCP, TCP_KEEPIDLE, &valor, &n), 0);
  EXPECT_LE(valor, 300) << "a dead peer goes within minutes, not hours";
}

TEST(Limite, ConnectionsOverTheCapAreClosedAtOnceWhileTheOthersAreServed)
{
  mensagensvistas().clear();
  QTemporaryDir pasta;
  setAppDir(pasta.path());
  rlimit descritores{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &descritores), 0);
  const int cabem = int(descritores.rlim_cur) - TServidorForm::reservadescritores;
  {
    TServidorForm padrao(0);
    EXPECT_EQ(padrao.maxconexoes(), std::min(TServidorForm::maxconexoespadrao, cabem));
    // a setting past the process's descriptors is kept within them
    IniFile(tralvahubini()).writeString("servidor", "maxconexoes", "100000000");
    TServidorForm grande(0);
    EXPECT_EQ(grande.maxconexoes(), cabem);
  }
  IniFile(tralvahubini()).writeString("servidor", "maxconexoes", "3");
  TServidorForm servidor(0);
  setAppDir(QString());
  EXPECT_EQ(servidor.maxconexoes(), 3);
  const quint16 porta = servidor.Servidor->serverPort();

  std::vector<std::unique_ptr<QTcpSocket>> dentro;
  for (int i = 0; i < 3; ++i)
    dentro.emplace_back(conectarbruto(porta));
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor.conexoes().size() == 3; }, 5000));
  // two more: the server closes each at once instead of leaving it connected and unserved
  std::vector<std::unique_ptr<QTcpSocket>> fora;
  for (int i = 0; i < 2; ++i)
    fora.emplace_back(conectarbruto(porta));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    for (auto& f : fora)
      if (f->state() != QAbstractSocket::UnconnectedState)
        return false;
    return true;
  }, 10000));
  EXPECT_EQ(servidor.conexoes().size(), 3);
  dentro[0]->write("oi");
  for (auto& p : dentro)
    EXPECT_EQ(receber(p.get(), 2), QByteArray("oi"));

  // a place that frees up is taken by the next one
  dentro[2]->disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor.conexoes().size() == 2; }, 5000));
  dentro[2].reset(conectarbruto(porta));
  ASSERT_TRUE(QTest::qWaitFor([&] { return servidor.conexoes().size() == 3; }, 5000));
  dentro[2]->write("de novo");
  EXPECT_EQ(receber(dentro[0].get(), 7), QByteArray("de novo"));
  EXPECT_TRUE(mensagensvistas().empty());
}

TEST(Limite, WithoutDescriptorsTheServerWaitsInsteadOfRetryingAtOnceAndServesWhenTheyReturn)
{
  TServidorForm servidor(0);
  ASSERT_TRUE(servidor.ativo());
  const quint16 porta = servidor.Servidor->serverPort();
  QSignalSpy erros(servidor.Servidor, &QTcpServer::acceptError);

  // every descriptor of the process is taken but one, which the client's connection takes:
  // the server's accept finds none
  std::vector<int> tomados;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
    tomados.push_back(fd);
  ASSERT_FALSE(tomados.empty());
  ::close(tomados.back());
  tomados.pop_back();
  const int cliente = conectarsemler(porta);
  const bool falhou = QTest::qWaitFor([&] { return erros.count() >= 1; }, 10000);
  // a server that tried again at once would fail again on every turn of its loop
  for (int i = 0; i < 200; ++i)
    QCoreApplication::processEvents();
  const int tentativas = erros.count();
  for (int fd : tomados)
    ::close(fd);
  ASSERT_GE(cliente, 0);
  ASSERT_TRUE(falhou);
  EXPECT_LE(tentativas, 2);

  // descriptors back: the connection that waited is served
  EXPECT_TRUE(QTest::qWaitFor([&] { return servidor.conexoes().size() == 1; }, 10000));
  ::close(cliente);
}

// /proc/<pid>/status in kB: VmRSS (now) or VmHWM (the peak since the last reset).
qint64 memoria(qint64 pid, const char* campo)
{
  QFile f(QStringLiteral("/proc/%1/status").arg(pid));
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  const QRegularExpression re(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(campo)),
                              QRegularExpression::MultilineOption);
  const auto m = re.match(QString::fromLatin1(f.readAll()));
  return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

// The bytes of the long message, a byte at each position.
char padrao(qint64 i)
{
  return char('A' + (i * 7 + i / 4093) % 26);
}

// The server on its own, in a process of this test program, so that /proc shows its
// memory alone.
TEST(ServidorSozinho, DISABLED_Filho)
{
  TServidorForm servidor(0);
  ASSERT_TRUE(servidor.ativo());
  std::cout << "porta " << servidor.Servidor->serverPort() << std::endl;
  QCoreApplication::exec();
}

TEST(ServidorSozinho, AClientThatNeverReadsIsClosedAndTheServerStaysSmallWhileTheOthersGetEverything)
{
  QProcess filho;
  filho.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  filho.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=ServidorSozinho.DISABLED_Filho"),
               QStringLiteral("--gtest_also_run_disabled_tests")});
  ASSERT_TRUE(filho.waitForStarted(10000));
  quint16 porta = 0;
  QByteArray saida;
  (void)QTest::qWaitFor([&] {
    saida += filho.readAllStandardOutput();
    const auto m = QRegularExpression(QStringLiteral("porta (\\d+)\n")).match(QString::fromLatin1(saida));
    porta = m.hasMatch() ? quint16(m.captured(1).toUInt()) : 0;
    return porta != 0 || filho.state() == QProcess::NotRunning;
  }, 30000);
  ASSERT_NE(porta, 0) << saida.toStdString();
  const qint64 pid = filho.processId();

  std::unique_ptr<QTcpSocket> remetente(conectarbruto(porta));
  std::unique_ptr<QTcpSocket> leitor(conectarbruto(porta));
  const int parado = conectarsemler(porta);
  ASSERT_TRUE(aceitos(remetente.get(), {remetente.get(), leitor.get()}, parado));
  const qint64 base = memoria(pid, "VmRSS");
  ASSERT_GT(base, 0);
  QFile zerar(QStringLiteral("/proc/%1/clear_refs").arg(pid));
  if (zerar.open(QIODevice::WriteOnly))
    zerar.write("5"); // the peak starts again from here

  // 50 MB sent by one client, at the pace the reading clients take it.
  const qint64 total = 50LL * 1024 * 1024, bloco = 64 * 1024, adiante = 1024 * 1024;
  qint64 enviado = 0, lido = 0, eco = 0, errado = -1;
  QByteArray pedaco;
  const bool completo = QTest::qWaitFor([&] {
    while (enviado < total && enviado - std::min(lido, eco) < adiante) {
      const qint64 n = std::min(bloco, total - enviado);
      pedaco.resize(n);
      for (qint64 i = 0; i < n; ++i)
        pedaco[i] = padrao(enviado + i);
      remetente->write(pedaco);
      enviado += n;
    }
    remetente->flush();
    const QByteArray chegou = leitor->readAll();
    for (qsizetype i = 0; i < chegou.size() && errado < 0; ++i)
      if (chegou[i] != padrao(lido + i))
        errado = lido + i;
    lido += chegou.size();
    eco += remetente->readAll().size();
    return (lido >= total && eco >= total) || errado >= 0 || filho.state() != QProcess::Running;
  }, 300000);
  EXPECT_TRUE(completo);
  EXPECT_EQ(errado, -1) << "the first byte that differs";
  EXPECT_EQ(lido, total);
  EXPECT_EQ(eco, total) << "the sender reads its own text too";

  const qint64 pico = memoria(pid, "VmHWM");
  EXPECT_LT(pico - base, 24 * 1024) << "kB over the " << base << " kB the server held before";

  // The client that never read was closed: what the system held for it, then the end.
  char lixo[65536];
  qint64 recebido = 0;
  bool fechado = false;
  (void)QTest::qWaitFor([&] {
    for (;;) {
      const ssize_t r = ::recv(parado, lixo, sizeof lixo, 0);
      if (r > 0) {
        recebido += r;
        continue;
      }
      fechado = r == 0 || errno != EAGAIN;
      return fechado;
    }
  }, 30000);
  EXPECT_TRUE(fechado);
  EXPECT_LT(recebido, total);
  ::close(parado);

  filho.kill();
  filho.waitForFinished(5000);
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
  ASSERT_TRUE(aceitos(a.get(), {a.get(), b.get()}));

  const QByteArray mensagem = paraansi(u"Davi diz: está funcionando");
  a->write(mensagem);
  EXPECT_EQ(receber(a.get(), mensagem.size()), mensagem);
  EXPECT_EQ(receber(b.get(), mensagem.size()), mensagem);

  tralvahub.kill();
  tralvahub.waitForFinished(5000);
}

} // namespace
