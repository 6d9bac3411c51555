#pragma once

// "Abertura de Multiplas OSs": one service order per equipment row of one customer, written
// and committed as one batch.
#include "OSMulti.h"

class QTableWidget;

class TCadOSMultiForm : public OSMultiBase {
    Q_OBJECT
public:
    explicit TCadOSMultiForm(QWidget *parent = nullptr);

    QLineEdit *sEdit1, *sEdit2;  // "Cliente:" code and name
    QLineEdit *sEdit7;           // "Solicitante:"
    QSpinBox *ed_qtde;           // "Qtde de Equipamentos:"
    QTableWidget *grid;          // "Equipamento", "Nº de Serie", "Marca", "Defeito"

    void clienteEnter();
    void bt_cadastrarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TCadOSMultiForm *CadOSMultiForm;
