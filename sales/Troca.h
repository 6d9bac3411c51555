#pragma once

// "Troca / Devolução de Mercadoria": goods of a billed sales order come back ("Entrada") and,
// in an exchange, other goods leave ("Saída"). Saving numbers the exchange, writes its header
// and lines (TROCA, ITROCA), one stock movement "Troca" and, when asked, the money difference
// on the cash account; the receipt "COMPROVANTE DE TROCA" prints to the text-printer port.
// The exchange is one document: what it posted is undone by "Cancelar" or closing the form.
// A line can only return what the order sold less what stored exchanges of the order and
// the lines already entered took back.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

#include "Documento.h"
#include "ui/DBControls.h"

namespace db { class Query; }

class TTrocaForm : public QDialog {
    Q_OBJECT
public:
    explicit TTrocaForm(QWidget *parent = nullptr);
    ~TTrocaForm() override;

    // "Localizar Pedido:"
    QLineEdit *sEdit1;
    QToolButton *sSpeedButton1; // order picker
    QToolButton *sSpeedButton3; // load the typed order

    // "Informações do Pedido" (read only)
    QLineEdit *ed_nvenda, *ed_emissao, *ed_tabela, *ed_vendedor, *ed_status, *ed_cliente, *ed_comprador,
        *ed_formapagto;

    QTabWidget *PageControl1;
    QWidget *ts_itens, *ts_troca;
    // "Itens do Pedido"
    ui::DBGrid *grid_itens;
    QLineEdit *ed_subtotal, *ed_descp, *ed_descv, *ed_total;
    // "Itens a Devolver / Trocar"
    QComboBox *sComboBox1;            // "Operação:"
    QLineEdit *sEdit2;                // returned product code
    QComboBox *sDBLookupComboBox1;    // the order's lines by description
    QLineEdit *AdvEdit1;              // quantity to return
    QLineEdit *sEdit4;                // taken product code
    QLineEdit *sEdit5;                // its description (read only)
    QToolButton *bt_prod_localizar;
    QLineEdit *AdvEdit2;              // quantity taken
    QLineEdit *AdvEdit3;              // unit price
    QLineEdit *AdvEdit4;              // line value (read only)
    QLineEdit *AdvEdit6;              // discount percent
    QLineEdit *AdvEdit7;              // discount value
    QPushButton *bt_prod_incluir, *bt_prod_excluir;
    ui::DBGrid *grid_troca;

    // date, salesman, reason; or the "Faturamento" panel in their place
    QStackedWidget *pn_rodape;
    ui::DBEdit *sDBEdit11, *sDBEdit12;   // "Data:", "Hora:"
    ui::DBEdit *sDBEdit13, *sDBEdit14;   // salesman code and name
    ui::DBEdit *sDBEdit15;               // "Motivo:"
    QGroupBox *pn_faturamento;
    QCheckBox *sCheckBox1;               // "Lançar diferença no caixa."
    ui::DBComboBox *sDBComboBox1;        // payment kind
    QPushButton *sBitBtn3, *sBitBtn5;    // "Gravar", "Cancelar" of the panel

    // "Totais"
    ui::DBEdit *ed_totaldev, *ed_totalpedido, *ed_totaldif;

    QPushButton *sBitBtn2; // "Realizar Troca"
    QPushButton *sBitBtn6; // "Imprimir Comprovante"
    QPushButton *sBitBtn4; // "Faturar"
    QPushButton *sBitBtn1; // "Cancelar"

    db::Query *VendasQuery; // the order
    db::Query *ItensQuery;  // its product lines offered for return

    bool emEdicao() const { return m_edicao; }
    // The hidden fields of the order line chosen for return.
    double valorprod() const { return m_valorprod; }

    void sSpeedButton3Click();
    void sSpeedButton1Click();
    void sBitBtn2Click();
    void sComboBox1Change();
    void sEdit2Enter();
    void sDBLookupComboBox1CloseUp();
    void sEdit4Enter();
    void bt_prod_localizarClick();
    // the taken product chosen in the picker (its NPROD, DESCRICAO and prices)
    void produtoescolhido(const db::Query &produto);
    void AdvEdit2KeyUp(); // quantity and unit price
    void AdvEdit6KeyUp(); // discount percent
    void AdvEdit7KeyUp(); // discount value
    void bt_prod_incluirClick();
    void bt_prod_excluirClick();
    void sDBEdit13KeyDown();
    void sBitBtn4Click();
    void sBitBtn5Click();
    void sBitBtn3Click();
    void sBitBtn1Click();
    void sBitBtn6Click();

protected:
    void done(int r) override;
    // Escape and the window's close button: asks first when there is unsaved work.
    void reject() override;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void desabilita_edicao();
    void habilita_edicao();
    void mostrarpedido();
    void movimentaestoque();
    void lancacaixa();
    void escolherlinha(int linha);
    double precotabela(const db::Query &produto, double atual) const;
    void executar(const std::function<void()> &acao);
    double total(const char *campo) const;
    void somar(const char *campo, double valor);

    Documento doc;
    bool m_edicao = false;
    double m_valorprod = 0, m_descp = 0, m_descv = 0;
};

extern TTrocaForm *TrocaForm;
