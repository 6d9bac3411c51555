#pragma once
// The chat client's settings: nickname and server address in batepapo.ini.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// batepapo.ini in the folder of the running executable.
QString batepapoini();

class TConfigForm : public QDialog {
  Q_OBJECT
public:
  explicit TConfigForm(const QString& arquivoini = batepapoini(), QWidget* parent = nullptr);

  QLineEdit* sEdit1;     // "Apelido:"
  QLineEdit* sEdit2;     // "IP Servidor:"
  QPushButton* sBitBtn1; // "Gravar"

private:
  void FormCreate();
  void sBitBtn1Click();

  QString arquivoini;
};
