#pragma once

// "Impressão de Etiquetas - Produtos": the label queue (ETIQUETAS, shared by every company
// and workstation) filled from the entry fields and printed whole with the layout of the
// single ETIQUETASCONF row, on the label printer (CONFIG.ETQ_IMP "Mini Impressoras": PPLB
// written to the port of config.ini "etiquetas"/"porta") or on sheets (any other value).
#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QVariantMap>

#include "ui/DBControls.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace db { class Transaction; }

namespace etiquetas {

// The layout row by column (empty when there is none) and the queue in printing order
// (ascending IDETIQUETA).
QVariantMap layout(db::Transaction *tra);
QList<QVariantMap> fila(db::Transaction *tra);

// The label printer's job in its language (Argox PPLB): the image buffer cleared, every
// label's fields at their positions (label columns side by side, rows going down), and one
// print command; lines end in CR LF, texts are plain ASCII.
QByteArray pplb(const QVariantMap &conf, const QList<QVariantMap> &fila);

} // namespace etiquetas

class TEtiquetasImpForm : public QDialog {
    Q_OBJECT
public:
    explicit TEtiquetasImpForm(QWidget *parent = nullptr);

    QLineEdit *tx_codigo, *tx_referencia, *tx_descricao, *tx_codbarras, *tx_obs;
    QDoubleSpinBox *ed_preco1, *ed_preco2, *ed_preco3;
    QSpinBox *ed_qtde;                  // "Qtde de Etiquetas"
    QComboBox *cb_porta;                // "Porta:"
    QPushButton *bt_localizar, *bt_inserir, *bt_remover, *bt_removertudo, *bt_inserirobs, *bt_imprimir,
        *bt_configuracoes;
    ui::DBGrid *grid;

    void bt_localizarClick();
    void bt_inserirClick();
    void bt_removerClick();
    void bt_removertudoClick();
    void bt_inserirobsClick();
    void bt_imprimirClick();
    void bt_configuracoesClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void abrirfila();
};

extern TEtiquetasImpForm *EtiquetasImpForm;
