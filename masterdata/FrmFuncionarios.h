#pragma once

// The employee list of the current company, docked by the main window as "Funcionários".
#include <QCheckBox>

#include "ui/FrameLista.h"

class TFrameFuncionarios : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameFuncionarios(QWidget *parent = nullptr);

    QCheckBox *ck_inativos;     // "Visualizar Inativos"

protected:
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
    QColor corLinha(int row) const override;
};
