#pragma once

// "Transferência entre Empresas": moves quantities of products from the stock of one
// company to another's, as an exit movement in the origin and an entry in the destination,
// both "Transferência de Mercadoria", written whole in the shared transaction. A product
// missing in the destination is first copied there with quantity 0.
#include <QDialog>

namespace ui { class DateEdit; }
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TTransfProdForm : public QDialog {
    Q_OBJECT
public:
    explicit TTransfProdForm(QWidget *parent = nullptr);

    ui::DateEdit *ed_data;                          // "Data"
    QLineEdit *tx_id_func, *tx_nome_func;        // "Funcionário Responsável"
    QLineEdit *tx_empresa_origi, *tx_nome_origem; // "Empresa Origem"
    QLineEdit *tx_empresa_dest, *tx_nome_destino; // "Empresa Destino"
    QPlainTextEdit *mm_obs;                      // "Observação"
    QSpinBox *ed_qtdeprod;                       // "Qtde de Produtos"
    QTableWidget *AdvStringGrid1;                // a narrow fixed column, "Código", "Descrição", "Qtde"
    QPushButton *bt_gravar, *bt_cancelar;

    // Grid columns.
    enum { COL_CODIGO = 1, COL_DESCRICAO = 2, COL_QTDE = 3 };

    // The company's name into the name field (cleared first); true when found.
    bool empresaSair(QLineEdit *codigo, QLineEdit *nome);
    void funcEnter();
    void codigoAlterado(int linha);
    void descricaoEnter(int linha);
    // The product picker's choice for a grid row (0 is the first product row).
    void produtonalinha(int linha, const QString &nprod, const QString &descricao);
    void bt_gravarClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool existe_prod_destino(int linha, int origem, int destino);
    void gera_movimento(const QString &tipo, int empresa);
    bool m_carregando = false;
};

extern TTransfProdForm *TransfProdForm;

// The product list's "Transferência": the origin and row 1 from the current product of
// DM->ProdQuery, when there is one; then the dialog runs.
void transferenciaprodutos(QWidget *parent = nullptr);
