#pragma once

// "Pedidos de Venda": the sales orders of the current company in DM->VendasQuery under the
// filters of the bottom panel (status, period, customer, salesman, number), with the sum of
// the listed orders per status; new order, delete (not a billed order), the receipt prints,
// the list report, the e-mail and the packing list of the ticked orders.
#include <QButtonGroup>
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QLineEdit>

#include "ui/FrameLista.h"

class TFrameListaVendas : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameListaVendas(QWidget *parent = nullptr);

    QToolButton *bt_impressao;       // "Impressão" (menu pmRECIBO)
    QMenu *pmRECIBO, *pmOUTROS;
    QButtonGroup *rg_status;         // "Todos", "a Faturar", "Faturado", "Estornado"
    ui::DateEdit *ed_dataini, *ed_datafim;
    QLineEdit *ed_cliente, *ed_numero;
    QComboBox *sComboBox1;           // salesmen, IDFUNCIONARIO as item data
    QLineEdit *ed_afaturar, *ed_faturado, *ed_estornado;

    // The check column (marcados, keyed by IDVENDA).
    static constexpr int COLUNA_MARCA = 0;

    // "Pesquisar": the search, then the status totals.
    bool sBitBtn4Click();
    void novopedido();
    // A receipt model of pmRECIBO for the current order ("A4 1 via" ... "Cupom").
    void imprimir(const QString &modelo);
    void listagem();
    void enviaremail();
    void romaneio();
    // The ticked orders' numbers in grid order; the current one alone when none is ticked.
    QStringList pedidosmarcados() const;
    // Hides the receipt models the company's settings turn off.
    void aplicarmodelos();

protected:
    void preparar() override;
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    QColor corLinha(int row) const override;
    bool antesExcluir() override;
    QString textoExclusao() const override;
    void remover() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 idatual() const;
    void totais();
    void carregarvendedores();
};
