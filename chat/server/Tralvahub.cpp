// Tralvahub, the chat server: no window, an icon in the notification area where the
// desktop has one.

#include "Servidor.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  ui::installQtTranslations();
  QApplication::setQuitOnLastWindowClosed(false);

  TServidorForm ServidorForm;
  if (!ServidorForm.ativo())
    return 1; // the error has been shown; with no icon there would be no way to end it
  return app.exec();
}
