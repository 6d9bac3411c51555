#pragma once

// Brevant's main window.
#include <QLabel>
#include <QMainWindow>

class TPrincipalForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TPrincipalForm(QWidget *parent = nullptr);

    // Status bar panels: version, user, company.
    QLabel *StatusVersao;
    QLabel *StatusUsuario;
    QLabel *StatusEmpresa;

protected:
    void closeEvent(QCloseEvent *event) override;
    void FormClose();
};

extern TPrincipalForm *PrincipalForm;
