/*
 * Edits the "apelido" and "ip" values in the [config] section of an INI file. The constructor
 * builds the form and then loads both fields; the button writes them back and accepts the dialog
 * only when both writes succeed. The path is stored once in arquivoini, so loading and saving use
 * the same file. Closing the dialog in another way writes nothing.
 */
#include "Config.h"

#include "IniFile.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QString batepapoini()
{
  // Relative to the executable, not the working directory. It needs a living QCoreApplication, and
  // so does a TConfigForm built with its default argument.
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("batepapo.ini"));
}

TConfigForm::TConfigForm(const QString& arquivoini, QWidget* parent)
  : QDialog(parent), arquivoini(arquivoini)
{
  setObjectName(QStringLiteral("ConfigForm"));
  setWindowTitle(QStringLiteral("Configurações"));

  sEdit1 = new QLineEdit(this);
  sEdit1->setObjectName(QStringLiteral("sEdit1"));
  sEdit2 = new QLineEdit(this);
  sEdit2->setObjectName(QStringLiteral("sEdit2"));
  sBitBtn1 = new QPushButton(QStringLiteral("Gravar"), this);
  sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
  sBitBtn1->setDefault(true);

  auto* campos = new QFormLayout;
  campos->addRow(QStringLiteral("Apelido:"), sEdit1);
  campos->addRow(QStringLiteral("IP Servidor:"), sEdit2);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(sBitBtn1);
  auto* tudo = new QVBoxLayout(this);
  tudo->addLayout(campos);
  tudo->addLayout(botoes);
  setMinimumWidth(300);

  connect(sBitBtn1, &QPushButton::clicked, this, &TConfigForm::sBitBtn1Click);
  // Must come after the edits are created, since it fills them.
  FormCreate();
}

void TConfigForm::FormCreate()
{
  const IniFile ini(arquivoini);
  sEdit1->setText(ini.readString(QStringLiteral("config"), QStringLiteral("apelido")));
  sEdit2->setText(ini.readString(QStringLiteral("config"), QStringLiteral("ip")));
}

void TConfigForm::sBitBtn1Click()
{
  IniFile ini(arquivoini);
  // The || stops at the first failure: when "apelido" cannot be written, "ip" is not tried.
  if (!ini.writeString(QStringLiteral("config"), QStringLiteral("apelido"), sEdit1->text())
      || !ini.writeString(QStringLiteral("config"), QStringLiteral("ip"), sEdit2->text())) {
    ui::error(QStringLiteral("ERRO"),
              QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(arquivoini)),
              this);
    // Without accept() the dialog stays open with the typed text, so the user can press the button
    // again.
    return;
  }
  accept();
}
