#pragma once

// "Cheques Recebidos": the receivables of the current company whose payment kind is a cheque
// kind, with the latest event of each cheque's history; "Histórico do Cheque" opens the
// cheque's history (TCadChequeForm). Cheques are entered and received in the receivables.
#include <QPushButton>

#include "ListaConta.h"

class TFrameCheques : public TFrameListaConta {
    Q_OBJECT
public:
    explicit TFrameCheques(QWidget *parent = nullptr);

    QPushButton *bt_historico;       // "Histórico do Cheque"

    void bt_historicoClick();

protected:
    void preparar() override;
    void aplicarDireitos() override;
    void condicoesFixas(ui::Condicoes &c) const override;
};
