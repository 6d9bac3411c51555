#pragma once

// "Consulta de Produtos": a product's prices, stock and picture by its barcode, code or
// reference, for the counter. It only reads.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db { class Query; }

class TConsultaProdForm : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaProdForm(QWidget *parent = nullptr);

    QLineEdit *ed_consulta;
    QComboBox *cb_tipo;          // "por Cód. de Barras", "por Código", "por Referência"
    QLineEdit *ed_descricao, *ed_marca, *ed_localiza, *ed_saldo;
    QLabel *lb_tabela[3];
    QLineEdit *ed_preco[3];
    QLabel *img_produto;
    QPushButton *bt_fechar;
    db::Query *ProdQuery;

    void consultar();
    // The picture file shown now; empty when none.
    QString imagem() const { return m_imagem; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_imagem;
};

extern TConsultaProdForm *ConsultaProdForm;
