#pragma once

// "Localizar Equipamento": the equipment registered for the order's customer (EQUIPCLI of
// the current company whose CODCLI is `codcli`); "OK" copies its description, serial number,
// voltage and brand into the service order being edited (DM_OS->OSQuery).
#include "ui/FormBusca.h"

class TBuscaEquipForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString codcli MEMBER codcli)
public:
    explicit TBuscaEquipForm(QWidget *parent = nullptr);

    // The customer's code (CLIENTES.COD), set by the caller before showing.
    QString codcli;

protected:
    void condicoes(ui::Condicoes &c) const override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_pesquisou = false;
};

extern TBuscaEquipForm *BuscaEquipForm;
