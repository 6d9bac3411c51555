#pragma once

// "Etiquetas - Configurações": the label layout (the row of DM->EtiquetasConfQuery) and the
// output of the current company (CONFIG.ETQ_IMP in DM->ConfigQuery), both put into edit state
// by the caller; "Gravar" posts both and commits, closing any other way cancels both.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TEtiquetasConfForm : public QDialog {
    Q_OBJECT
public:
    explicit TEtiquetasConfForm(QWidget *parent = nullptr);

    QComboBox *cb_impressora;       // "Impressora:"
    QSpinBox *ed_colunas;           // "Qtde de etiquetas por linha:"
    QLineEdit *ed_horiz, *ed_vert;  // "Espaço Horizontal:", "Espaço Vertical (Altura):"
    QTableWidget *grid;
    QSpinBox *ed_top, *ed_esq, *ed_dir, *ed_espacamento;
    QPushButton *bt_gravar;

    // Grid columns after "Campo".
    enum { VISIVEL = 1, PREFIXO, VERTICAL, HORIZONTAL, FONTE, ALTURA, FINA, LARGA, TIPO };

    void bt_gravarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_gravado = false;
};

extern TEtiquetasConfForm *EtiquetasConfForm;
