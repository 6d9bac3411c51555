#include "Principal.h"

#include <QCloseEvent>
#include <QStatusBar>

#include "DM.h"
#include "ui/Messages.h"

TPrincipalForm *PrincipalForm = nullptr;

TPrincipalForm::TPrincipalForm(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("PrincipalForm"));
    setWindowTitle(QStringLiteral("Vexa Vadedizi"));
    setWindowState(Qt::WindowMaximized);

    StatusVersao = new QLabel(QStringLiteral("Versão: 5.0.5.1"), this);
    StatusUsuario = new QLabel(QStringLiteral("Usuário:"), this);
    StatusEmpresa = new QLabel(QStringLiteral("Empresa:"), this);
    StatusVersao->setMinimumWidth(100);
    StatusUsuario->setMinimumWidth(200);
    StatusEmpresa->setMinimumWidth(300);
    statusBar()->addWidget(StatusVersao);
    statusBar()->addWidget(StatusUsuario);
    statusBar()->addWidget(StatusEmpresa);
}

void TPrincipalForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QMainWindow::closeEvent(event);
}

void TPrincipalForm::FormClose()
{
    if (DM && DM->Database->connected()) {
        try {
            DM->Database->disconnect();
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message());
        }
    }
}
