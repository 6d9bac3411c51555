#pragma once

// "Acerto de Estoque": sets the available quantity of the current product of DM->ProdQuery
// to the quantity found on the shelf, as a stock movement of the difference (the database
// then brings QTDEDISP to it) or, with the check box cleared, by overwriting QTDEDISP.
#include <QDialog>

class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

class TAcertoEstoqueForm : public QDialog {
    Q_OBJECT
public:
    explicit TAcertoEstoqueForm(QWidget *parent = nullptr);

    QLineEdit *ed_codigo, *ed_descricao;  // "Código", "Descrição"
    QDoubleSpinBox *ed_qtdedisp;          // "Qtde. Disponível"
    QLineEdit *AdvEdit1;                  // "Qtde. Correta": zero or more, up to three decimals
    QCheckBox *cb_movimentacao;           // "Gravar na movimentação de estoque."
    QPushButton *bt_gravar, *bt_cancelar;

    void bt_gravarClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TAcertoEstoqueForm *AcertoEstoqueForm;

// The product list's "Acerto de Estoque": finds the product of that key in DM->ProdQuery
// (the list's search run again first) and runs the dialog, which presets the correct
// quantity to the available one.
// False, after "Registro não localizado!", when the product is no longer there.
bool acertoestoque(qint64 idproduto, QWidget *parent = nullptr);
