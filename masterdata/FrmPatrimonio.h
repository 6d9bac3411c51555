#pragma once

// The asset list ("Patrimônio") of the current company, docked by the main window.
#include <QCheckBox>
#include <QComboBox>

#include "ui/FrameLista.h"

class TFramePatrimonio : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFramePatrimonio(QWidget *parent = nullptr);

    QComboBox *cb_departamento; // "por Departamento:": a blank entry and the company's cost centres
    QCheckBox *ck_inativos;     // "Visualizar Inativos"

    // "Exportar": the spreadsheet of the list as last searched; nothing before a search.
    void exportar();

protected:
    void preparar() override;
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
};
