#pragma once

// The supplier list of the current company, docked by the main window as "Fornecedores".
#include <QCheckBox>

#include "ui/FrameLista.h"

class TFrameForne : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameForne(QWidget *parent = nullptr);

    QCheckBox *ck_inativos;     // "Visualizar Inativos"

    // "Exportar": searches first when the list was never searched, then the spreadsheet.
    void exportar();

protected:
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
    QColor corLinha(int row) const override;
};
