#pragma once

// "Cheques Recebidos": the receivables of the current company whose payment kind is a cheque
// kind, with the latest event of each cheque's history; "Histórico do Cheque" opens the
// cheque's history (TCadChequeForm). Cheques are entered and received in the receivables.
#include <QButtonGroup>
#include "ui/DateEdit.h"
#include <QGroupBox>
#include <QPushButton>

#include "ui/FrameLista.h"

class TFrameCheques : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameCheques(QWidget *parent = nullptr);

    QPushButton *bt_historico;       // "Histórico do Cheque"
    QGroupBox *rg_status;            // "por Status da Conta": "Todos", "a Receber", "Recebida"
    QButtonGroup *status;
    QGroupBox *rg_data;              // "por Data": "Nenhum", "Emissão", "Vencimento", "Recebimento"
    QButtonGroup *datas;
    ui::DateEdit *dt_inicial, *dt_final;

    void bt_historicoClick();

protected:
    void preparar() override;
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    QColor corLinha(int row) const override;
};
