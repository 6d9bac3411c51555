// batepapo.ini and the settings dialog.

#include "Apoio.h"
#include "ArquivoIni.h"
#include "Config.h"
#include "Protocolo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

using chat::gravarini;
using chat::lerini;

// Opened without text translation, so line ends and encoding are compared byte for byte.
QByteArray conteudo(const QString& arquivo)
{
  QFile f(arquivo);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// WriteOnly truncates, so a second call replaces the whole content.
void escrever(const QString& arquivo, const QByteArray& bytes)
{
  QFile f(arquivo);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

class Ini : public testing::Test {
protected:
  // Declared before arquivo, whose initializer uses it. The file itself does not exist until a
  // test writes it, and the folder is removed with the fixture.
  QTemporaryDir pasta;
  QString arquivo = pasta.filePath(QStringLiteral("batepapo.ini"));
};

TEST_F(Ini, AMissingFileSectionOrKeyReadsEmpty)
{
  // Nothing was written yet: this is the missing file.
  EXPECT_EQ(lerini(arquivo, "config", "apelido"), QString());
  // The key exists, but only under another section; a lookup that ignored sections would return
  // "x".
  escrever(arquivo, "[outra]\napelido=x\n[config]\nip=1.2.3.4\n");
  EXPECT_EQ(lerini(arquivo, "config", "apelido"), QString());
  EXPECT_EQ(lerini(arquivo, "config", "ip"), QStringLiteral("1.2.3.4"));
}

TEST_F(Ini, NamesAreComparedWithoutRegardToCase)
{
  // Also covers blanks around the name and the value, CRLF line ends and a quoted value, whose
  // quotes are not part of the result.
  escrever(arquivo, "[Config]\r\nApelido = Zé \r\nIP=\"10.0.0.7\"\r\n");
  EXPECT_EQ(lerini(arquivo, "config", "apelido"), QStringLiteral("Zé"));
  EXPECT_EQ(lerini(arquivo, "CONFIG", "ip"), QStringLiteral("10.0.0.7"));
}

TEST_F(Ini, AFileFromWindowsInTheAnsiCodePageReads)
{
  // \xE3 before "o" and \xE7 before \xE3 are not valid UTF-8, so the reader has to take these
  // bytes as the Windows code page.
  escrever(arquivo, "[config]\r\napelido=Jo\xE3o da Concei\xE7\xE3o\r\n");
  EXPECT_EQ(lerini(arquivo, "config", "apelido"), QStringLiteral("João da Conceição"));
}

TEST_F(Ini, WritingKeepsTheOtherLines)
{
  // The existing ip is replaced where it stands, while the new apelido goes after the last entry
  // of the section and before the blank line. The heading keeps its capitals although the section
  // is asked for as "config".
  escrever(arquivo, "; comentário\n[geral]\nx=1\n\n[CONFIG]\nip=1.1.1.1\n\n[fim]\ny=2\n");
  ASSERT_TRUE(gravarini(arquivo, "config", "apelido", "Ana, a chefe"));
  ASSERT_TRUE(gravarini(arquivo, "config", "ip", "192.168.0.10"));
  EXPECT_EQ(conteudo(arquivo),
            QByteArray("; comentário\n[geral]\nx=1\n\n[CONFIG]\nip=192.168.0.10\napelido=Ana, a chefe\n\n"
                       "[fim]\ny=2\n"));
  EXPECT_EQ(lerini(arquivo, "config", "apelido"), QStringLiteral("Ana, a chefe"));
  EXPECT_EQ(lerini(arquivo, "geral", "x"), QStringLiteral("1"));
}

TEST_F(Ini, WritingCreatesTheFile)
{
  ASSERT_TRUE(gravarini(arquivo, "config", "apelido", "Açúcar"));
  // The new file is UTF-8 with no byte order mark and ends its lines with a bare LF.
  EXPECT_EQ(conteudo(arquivo), QByteArray("[config]\napelido=Açúcar\n"));
  // A missing folder is not created; the call returns false.
  EXPECT_FALSE(gravarini(pasta.filePath("nao/existe/batepapo.ini"), "config", "ip", "x"));
}

TEST(Config, TheFileLivesBesideTheExecutable)
{
  EXPECT_EQ(batepapoini(), QCoreApplication::applicationDirPath() + QStringLiteral("/batepapo.ini"));
}

TEST_F(Ini, TheDialogShowsAndSavesNicknameAndAddress)
{
  mensagensvistas().clear();
  escrever(arquivo, "[config]\napelido=Ana\nip=127.0.0.1\n");
  // The dialog works on the path it is given, so the test stays within its temporary folder.
  TConfigForm ConfigForm(arquivo);
  EXPECT_EQ(ConfigForm.windowTitle(), QStringLiteral("Configurações"));
  EXPECT_EQ(ConfigForm.sEdit1->text(), QStringLiteral("Ana"));
  EXPECT_EQ(ConfigForm.sEdit2->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(ConfigForm.sBitBtn1->text(), QStringLiteral("Gravar"));

  ConfigForm.show();
  ConfigForm.sEdit1->setText(QStringLiteral("Bia Conceição"));
  ConfigForm.sEdit2->setText(QStringLiteral("10.0.0.2"));
  ConfigForm.sBitBtn1->click();
  EXPECT_FALSE(ConfigForm.isVisible());
  // Accepted tells the caller of the dialog that the values were saved.
  EXPECT_EQ(ConfigForm.result(), QDialog::Accepted);
  EXPECT_EQ(lerini(arquivo, "config", "apelido"), QStringLiteral("Bia Conceição"));
  EXPECT_EQ(lerini(arquivo, "config", "ip"), QStringLiteral("10.0.0.2"));
  EXPECT_TRUE(mensagensvistas().empty());
}

TEST_F(Ini, TheDialogSaysWhenItCannotSave)
{
  mensagensvistas().clear();
  TConfigForm ConfigForm(pasta.filePath("nao/existe/batepapo.ini"));
  ConfigForm.show();
  ConfigForm.sEdit1->setText(QStringLiteral("Ana"));
  ConfigForm.sBitBtn1->click();
  // A failed save leaves the dialog open, so what was typed is not lost.
  EXPECT_TRUE(ConfigForm.isVisible());
  // Stops here if there is no message, as the next lines read element 0.
  ASSERT_EQ(mensagensvistas().size(), 1u);
  EXPECT_EQ(mensagensvistas()[0].titulo, QStringLiteral("ERRO"));
  EXPECT_EQ(mensagensvistas()[0].icone, chat::Icone::Erro);
}

} // namespace
