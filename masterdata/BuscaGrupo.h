#pragma once

// "Localizar Grupo" and "Localizar Subgrupo": the product form's pickers of its group and
// subgroup. On "OK" they write into DM->ProdQuery when it is being edited.
#include <QLabel>

#include "ui/FormBusca.h"

class TBuscaGrupoForm : public ui::FormBusca {
    Q_OBJECT
public:
    explicit TBuscaGrupoForm(QWidget *parent = nullptr);

protected:
    void condicoes(ui::Condicoes &c) const override;
    void showEvent(QShowEvent *event) override;
};

class TBuscaSubgrupoForm : public ui::FormBusca {
    Q_OBJECT
public:
    explicit TBuscaSubgrupoForm(QWidget *parent = nullptr);

    // Hidden: the code of the group whose subgroups are listed, set by the caller.
    QLabel *sLabel2;

protected:
    void condicoes(ui::Condicoes &c) const override;
    void showEvent(QShowEvent *event) override;
};

extern TBuscaGrupoForm *BuscaGrupoForm;
extern TBuscaSubgrupoForm *BuscaSubgrupoForm;
