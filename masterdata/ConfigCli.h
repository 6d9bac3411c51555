#pragma once

// "Configurações Clientes": the current company's CONFIGCLI row (captions of the customer's
// extra fields and which optional tabs the customer form shows).
#include <QDialog>
#include <QPushButton>

#include "ui/DBControls.h"

class TConfigCliForm : public QDialog {
    Q_OBJECT
public:
    explicit TConfigCliForm(QWidget *parent = nullptr);

    ui::DBEdit *ed_campo[10];
    ui::DBCheckBox *ck_campos, *ck_contrato, *ck_equip;
    QPushButton *bt_gravar, *bt_cancelar;

    void FormShow();
    void bt_gravarClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_mostrado = false;
};

extern TConfigCliForm *ConfigCliForm;
