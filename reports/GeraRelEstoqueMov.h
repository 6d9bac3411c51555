#pragma once

// Stock movements ("2.5. Movimentação do Estoque") and serial numbers ("2.4. Nº de Serie"),
// the inventory register ("2.6. Registro de Inventário") and the assets ("3.1. Patrimônio").
#include "GeraRel.h"

class QButtonGroup;
class QCheckBox;

class TGeraRelEstoqueMovForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelEstoqueMovForm(QWidget *parent = nullptr);
    QComboBox *sComboBox4;      // "Grupo"
    QComboBox *sComboBox2;      // "Localização"
    QButtonGroup *sRadioGroup1; // "Classe"
    QLineEdit *sEdit3;          // "Código"
    Periodo datas;              // sDateEdit1 .. sDateEdit2
    QComboBox *sComboBox1;      // "por Tipo"

protected:
    void gerar() override;
};

class TGeraRelEstoqueSerieForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelEstoqueSerieForm(QWidget *parent = nullptr);
    QComboBox *sComboBox4; // "Grupo"
    QComboBox *sComboBox1; // "Marca"
    QComboBox *sComboBox2; // "Localização"
    QComboBox *sComboBox3; // "por Status"
    QLineEdit *sEdit3;     // "Código"
    QLineEdit *sEdit4;     // "Serial"

protected:
    void gerar() override;
};

class TGeraRelInventForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelInventForm(QWidget *parent = nullptr);
    QComboBox *sComboBox4; // "Grupo"
    QCheckBox *sCheckBox1; // "Visualizar somente com qtde em estoque"

protected:
    void gerar() override;
};

class TGeraRelFerraForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelFerraForm(QWidget *parent = nullptr);
    QComboBox *sComboBox2; // "Centro de Custo / Departamento"
    QComboBox *sComboBox1; // "por Status"
    QLineEdit *sEdit3;     // "Pesquisa"
    QComboBox *sComboBox3; // "por Descrição" / "por Funcionário"

protected:
    void gerar() override;
};
