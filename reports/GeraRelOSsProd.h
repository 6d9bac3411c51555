#pragma once

// Products used in service orders ("10.2. Produtos"): the product lines filtered by product,
// customer, one date kind of their order and the checked situations, as a list with sale
// and cost totals ("Lista") or grouped under each order ("Agrupado").
#include "GeraRel.h"

class QButtonGroup;
class QCheckBox;
class QListWidget;

class TGeraRelOSsProdForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelOSsProdForm(QWidget *parent = nullptr);

    QLineEdit *tx_nome_cli;
    QLineEdit *tx_cod_cli;
    QLineEdit *sEdit3;          // part of the product description
    QLineEdit *sEdit4;          // product code
    QButtonGroup *sRadioGroupDATA;
    Periodo datas;              // sDateEdit1 .. sDateEdit2
    QListWidget *sCheckListBox1;
    QCheckBox *sCheckBox1;      // "Marcar / Desmarcar Tudo"
    QComboBox *sComboBox1;      // "Lista" / "Agrupado"
    QCheckBox *sCheckBox2;      // "Preço de Custo"

protected:
    void FormShow() override;
    void gerar() override;
};
