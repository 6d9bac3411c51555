#pragma once

// Register listings: the customers' contracts ("1.5. Contratos") and the suppliers ("1.7.
// Listagem").
#include "GeraRel.h"

class QCheckBox;

class TGeraRelContrForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelContrForm(QWidget *parent = nullptr);
    QComboBox *sComboBox1; // "por Status"
    Periodo vencimento;    // sDateEdit1 .. sDateEdit2
    QCheckBox *sCheckBox1; // "Não visualizar valor da parcela"

protected:
    void gerar() override;
};

class TGeraRelForneForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelForneForm(QWidget *parent = nullptr);
    QLineEdit *sEdit3;     // "por Cidade"
    QLineEdit *sEdit4;     // "por UF"
    QComboBox *sComboBox1; // "por Status"

protected:
    void gerar() override;
};
