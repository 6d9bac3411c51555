#pragma once

// "Pedidos de Compra": the purchase orders of the current company and every step of their
// life: new and changed orders (TComprasForm), delivery into stock, billing into payables,
// reversal of a delivery, deletion, the printed order, the order by e-mail and its labels.
#include "ui/FrameLista.h"

class QCheckBox;
namespace ui { class DateEdit; }
class QLineEdit;
class QPushButton;
class QAction;

class TFrameCompras : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameCompras(QWidget *parent = nullptr);

    QPushButton *bt_imprimir, *bt_email, *bt_xml, *bt_entrega, *bt_estornar, *bt_faturar;
    QAction *ac_etiquetas;            // "Outros" ▸ "Gerar Etiquetas"
    QCheckBox *ck_pendente, *ck_entregue, *ck_faturado; // "por Status"
    ui::DateEdit *ed_data1, *ed_data2;   // "Período Inicial:", "Período Final:" (blank: no period)
    QLineEdit *ed_fornecedor, *ed_nf, *ed_numero;

    void bt_entregaClick();
    void bt_faturarClick();
    void bt_estornarClick();
    void bt_imprimirClick();
    void bt_emailClick();
    void ac_etiquetasClick();
    // "Novo - via XML NFe": a supplier's invoice chosen in a file dialog becomes a new order.
    void bt_xmlClick();
    // The order from the invoice in the file, committed and made the current row; false,
    // after the message, when the file cannot be read or imported (nothing is written then).
    bool importa_xml(const QString &arquivo);

    // False, after the message, when the current order has a line with product code "0".
    bool verifica_prod_zero();

protected:
    void condicoes(ui::Condicoes &c) const override;
    void condicoesContagem(ui::Condicoes &c) const override;
    void aplicarDireitos() override;
    void abrirEdicao() override;
    bool antesExcluir() override;
    QString textoExclusao() const override;
    void remover() override;
    QColor corLinha(int row) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void filtrostexto(ui::Condicoes &c) const;
    // Runs a step on the selected order (searched again and located), then shows the list
    // again on that order.
    void acao(const std::function<void(qint64 idcompra)> &passo);
    qint64 idatual() const;
};
