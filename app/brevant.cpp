// Brevant: start-up of the main program.
#include <QApplication>
#include <QStyleFactory>

#include "Encerramento.h"
#include "ui/Aplicacao.h"
#include "DM.h"
#include "Principal.h"
#include "ui/ScreenRegistry.h"
#include "ui/Translations.h"
#include "TelasCadastros.h"
#include "TelasShell.h"
#include "TelasFinanceiro.h"
#include "TelasOS.h"
#include "TelasRelatorios.h"
#include "TelasVendas.h"

// The screens of the core and of the other subsystems that the main window opens by name
// (ui::ScreenRegistry), registered before the main window is built.
static void registrartelas()
{
    registrarShellTelas();
    registrarCadastrosTelas();
    registrarOSTelas();
    registrarVendasTelas();
    registrarFinanceiroTelas();
    registrarRelatoriosTelas();
}

int main(int argc, char **argv)
{
    ui::Aplicacao app(argc, argv); // no exception leaves an event handler
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::installQtTranslations();

    encerramento::instalar();
    DM = new TDM(&app);
    if (!DM->DataModuleCreate(QCoreApplication::arguments()))
        return 1;
    DM_OS = new TDM_OS(DM, &app);
    registrartelas();
    PrincipalForm = new TPrincipalForm;
    if (!PrincipalForm->FormCreate()) {
        // "Fechar Sistema": the program ends before the main window is ever shown.
        PrincipalForm->FormClose();
        delete PrincipalForm;
        return 0;
    }
    PrincipalForm->setAttribute(Qt::WA_DeleteOnClose);
    PrincipalForm->showMaximized();
    return app.exec();
}
