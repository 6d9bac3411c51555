// Tralva, the chat client.

#include "ChatCli.h"
#include "ui/Translations.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  ui::installQtTranslations();

  TChatCliForm ChatCliForm;
  // Queued, so a terminar emitted before exec() starts still ends the program; a direct quit() at
  // that point would have no effect.
  QObject::connect(&ChatCliForm, &TChatCliForm::terminar, &app, &QCoreApplication::quit,
                   Qt::QueuedConnection);
  ChatCliForm.show();
  return app.exec();
}
