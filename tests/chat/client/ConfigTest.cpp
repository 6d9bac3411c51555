// batepapo.ini and the settings dialog.

#include "Apoio.h"
#include "Config.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

// Checks the settings dialog against ini files in a temporary folder. One test seeds a file, edits
// the dialog's fields and reads the saved values back; another gives the dialog a path it cannot
// write. Both clear the shared message list first, so what it holds afterwards comes from the
// dialog under test.
void escrever(const QString& arquivo, const QByteArray& bytes)
{
  QFile f(arquivo);
  f.open(QIODevice::WriteOnly);
  f.write(bytes);
}

// Opens a new IniFile for each read, so the value does not come from the dialog's own object.
QString lerini(const QString& arquivo, const QString& secao, const QString& chave)
{
  return IniFile(arquivo).readString(secao, chave);
}

class Ini : public testing::Test {
protected:
  QTemporaryDir pasta;
  // Initialized from pasta, which must therefore stay declared before it.
  QString arquivo = pasta.filePath(QStringLiteral("batepapo.ini"));
};

TEST(Config, TheFileLivesBesideTheExecutable)
{
  EXPECT_EQ(batepapoini(), QCoreApplication::applicationDirPath() + QStringLiteral("/batepapo.ini"));
}

TEST_F(Ini, TheDialogShowsAndSavesNicknameAndAddress)
{
  mensagensvistas().clear();
  escrever(arquivo, "[config]\napelido=Ana\nip=127.0.0.1\n");
  TConfigForm ConfigForm(arquivo);
  EXPECT_EQ(ConfigForm.windowTitle(), QStringLiteral("Configurações"));
  EXPECT_EQ(ConfigForm.sEdit1->text(), QStringLiteral("Ana"));
  EXPECT_EQ(ConfigForm.sEdit2->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(ConfigForm.sBitBtn1->text(), QStringLiteral("Gravar"));

  // Without this the isVisible check after the click would pass even if saving closed nothing.
  ConfigForm.show();
  ConfigForm.sEdit1->setText(QStringLiteral("Bia Conceição"));
  ConfigForm.sEdit2->setText(QStringLiteral("10.0.0.2"));
  ConfigForm.sBitBtn1->click();
  EXPECT_FALSE(ConfigForm.isVisible());
  EXPECT_EQ(ConfigForm.result(), QDialog::Accepted);
  EXPECT_EQ(lerini(arquivo, "config", "apelido"), QStringLiteral("Bia Conceição"));
  EXPECT_EQ(lerini(arquivo, "config", "ip"), QStringLiteral("10.0.0.2"));
  EXPECT_TRUE(mensagensvistas().empty());
}

TEST_F(Ini, TheDialogSaysWhenItCannotSave)
{
  mensagensvistas().clear();
  // The folder nao/existe is never created in the fresh temporary folder, so the ini file has
  // nowhere to go.
  TConfigForm ConfigForm(pasta.filePath("nao/existe/batepapo.ini"));
  ConfigForm.show();
  ConfigForm.sEdit1->setText(QStringLiteral("Ana"));
  ConfigForm.sBitBtn1->click();
  EXPECT_TRUE(ConfigForm.isVisible());
  // Stops the test here on an empty list, as the lines below index element 0.
  ASSERT_EQ(mensagensvistas().size(), 1u);
  EXPECT_EQ(mensagensvistas()[0].title, QStringLiteral("ERRO"));
  EXPECT_EQ(mensagensvistas()[0].icon, ui::Icon::Error);
}

} // namespace
