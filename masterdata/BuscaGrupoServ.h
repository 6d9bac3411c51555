#pragma once

// "Localizar Grupo de Serviço": picks a group of the current company for the service being
// edited (DM.ServQuery in insert or edit state). Searches at once when shown.
#include "ui/FormBusca.h"

class TBuscaGrupoServForm : public ui::FormBusca {
    Q_OBJECT
public:
    explicit TBuscaGrupoServForm(QWidget *parent = nullptr);

protected:
    void condicoes(ui::Condicoes &c) const override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_pesquisou = false;
};

extern TBuscaGrupoServForm *BuscaGrupoServForm;
