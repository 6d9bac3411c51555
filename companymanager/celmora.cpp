// Celmora: the company manager of the shared database, with the SQL console.
#include <QApplication>
#include <QStyleFactory>

#include "Encerramento.h"
#include "ui/Aplicacao.h"
#include "Principal.h"
#include "ui/Translations.h"

int main(int argc, char **argv)
{
    ui::Aplicacao app(argc, argv); // no exception leaves an event handler
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::installQtTranslations();

    encerramento::instalar();
    celmora::TPrincipalForm PrincipalForm;
    PrincipalForm.show();
    return app.exec();
}
