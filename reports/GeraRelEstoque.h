#pragma once

// Stock reports: current stock ("2.1."), minimum stock ("2.2.") and price list ("2.3.").
#include "GeraRel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;

class TGeraRelEstoqueBase : public TGeraRelForm {
    Q_OBJECT
public:
    enum Tipo { Atual, Minimo, Tabela };

    QComboBox *sComboBox4 = nullptr; // "Grupo"
    QComboBox *sComboBox2 = nullptr; // "Localização"
    QComboBox *sComboBox1 = nullptr; // "Marca"
    QButtonGroup *sRadioGroup1;      // "Classe"
    QComboBox *sComboBox3 = nullptr; // status (current stock)
    QCheckBox *sCheckBox1 = nullptr; // only products with stock
    QComboBox *sComboBox5 = nullptr; // price table (price list)
    QCheckBox *sCheckBox2 = nullptr; // price list without the quantity
    QCheckBox *sCheckBox3 = nullptr; // price list without brand and group

    // Price tables in use by the current company's settings (1 to 3) and their names.
    static int tabelasemuso();
    static QStringList nomestabelas();

protected:
    TGeraRelEstoqueBase(QWidget *parent, Tipo tipo);
    void gerar() override;

private:
    Tipo m_tipo;
};

class TGeraRelEstoqueForm : public TGeraRelEstoqueBase {
    Q_OBJECT
public:
    explicit TGeraRelEstoqueForm(QWidget *parent = nullptr) : TGeraRelEstoqueBase(parent, Atual) {}
};

class TGeraRelEstoqueMinForm : public TGeraRelEstoqueBase {
    Q_OBJECT
public:
    explicit TGeraRelEstoqueMinForm(QWidget *parent = nullptr) : TGeraRelEstoqueBase(parent, Minimo) {}
};

class TGeraRelEstoqueTabelaForm : public TGeraRelEstoqueBase {
    Q_OBJECT
public:
    explicit TGeraRelEstoqueTabelaForm(QWidget *parent = nullptr) : TGeraRelEstoqueBase(parent, Tabela) {}
};
