#pragma once

// Company switch: picks another company of the database for the rest of the run; the user
// and the user's rights stay.
#include <QDialog>
#include <QPushButton>

namespace ui { class DBGrid; }

class TBuscaEmpresaForm : public QDialog {
    Q_OBJECT
public:
    explicit TBuscaEmpresaForm(QWidget *parent = nullptr);

    ui::DBGrid *grid_empresas;   // DM->EmpresaQuery
    QPushButton *bt_ok;          // "OK"

    void FormShow();
    void bt_okClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_mostrado = false;
};

extern TBuscaEmpresaForm *BuscaEmpresaForm;
