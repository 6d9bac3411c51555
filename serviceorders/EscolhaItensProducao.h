#pragma once

// "Escolha de Matéria-Prima p/ Produção": the raw materials of a product's bill
// (DM->IProdupQuery, opened by the product picker) offered with a check box each; "Incluir"
// adds the product line to the open production order with the checked materials scaled to
// the quantity. The picker sets the public fields before it shows the dialog.
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

class TEscolhaItensProducaoForm : public QDialog {
    Q_OBJECT
public:
    explicit TEscolhaItensProducaoForm(QWidget *parent = nullptr);

    double qtdeadd5 = 0;   // quantity of product to make
    double qtdemin5 = 0;   // the product's batch (QTDEPRODUCAO)
    QString prod_cod, prod_descri, prod_un;

    QTableWidget *grid_materias;
    QPushButton *bt_incluir, *bt_cancelar;
    QToolButton *bt_marcartodos;

    // Fills the grid from the bill's rows.
    void carregar();
    void bt_incluirClick();
    void bt_marcartodosClick();
    bool marcado(int row) const;
    void marcar(int row, bool sim);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void destacar(int row);
    bool m_carregado = false;
};

extern TEscolhaItensProducaoForm *EscolhaItensProducaoForm;
