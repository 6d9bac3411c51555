#pragma once

// Customer reports: the customer list ("1.1. Listagem"), the birthdays ("1.2.
// Aniversariantes") and the customers who did or did not buy in the last x days ("1.3" with
// variavel "compram", "1.4" with "naocompram").
#include "GeraRel.h"

class QSpinBox;

class TGeraRelCliForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelCliForm(QWidget *parent = nullptr);
    CampoFuncionario funcionario; // sEdit3 / sEdit4
    QLineEdit *sEdit5;            // "por Cidade"
    QLineEdit *sEdit6;            // "por UF"
    QComboBox *cb_status;
    QButtonGroup *rg_data;        // "de Cadastro" / "de Última Alteração"
    Periodo datas;

protected:
    void gerar() override;
};

class TGeraRelAniForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelAniForm(QWidget *parent = nullptr);
    QComboBox *cb_status;
    QComboBox *cb_mes;

protected:
    void FormShow() override;
    void gerar() override;
};

class TGeraCliVendForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraCliVendForm(QWidget *parent = nullptr);
    QSpinBox *sSpinEdit1;         // "Dias"
    CampoFuncionario funcionario; // sLabel3, sEdit3 / sEdit4: "compram" only
    QLineEdit *sEdit5;            // "por Cidade"
    QLineEdit *sEdit6;            // "por UF"
    QComboBox *cb_status;

protected:
    void FormShow() override;
    void gerar() override;
};
