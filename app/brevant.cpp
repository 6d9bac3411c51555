// Brevant: start-up of the main program.
#include <QApplication>
#include <QStyleFactory>

#include "DM.h"
#include "Principal.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    DM = new TDM(&app);
    if (!DM->DataModuleCreate(QCoreApplication::arguments()))
        return 1;
    DM_OS = new TDM_OS(DM, &app);
    PrincipalForm = new TPrincipalForm;
    PrincipalForm->setAttribute(Qt::WA_DeleteOnClose);
    PrincipalForm->showMaximized();
    return app.exec();
}
