#pragma once

// ":: Pedido de Compra": one purchase order edited in place in DM->ComprasQuery (insert or
// edit state, set by the purchase order list) with its lines in DM->ICompraQuery and its
// instalments in DM->FatComprasQuery. The order is one unit of work: "Gravar" numbers a new
// order, gives the new lines and instalments its number and commits; "Cancelar" or closing
// the form undoes everything since the last save.
#include <QDialog>
#include <memory>

#include "Documento.h"
#include "ui/DBControls.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QTabWidget;

class TComprasForm : public QDialog {
    Q_OBJECT
public:
    explicit TComprasForm(QWidget *parent = nullptr);
    ~TComprasForm() override;

    // "Informações Gerais"
    ui::DBEdit *ed_ncompra;
    ui::DBDateEdit *ed_datapedido;
    ui::DBComboBox *cb_centrocusto;
    ui::DBEdit *ed_idcomprador, *ed_comprador;
    ui::DBLookupComboBox *cb_planoconta, *cb_fornecedor, *cb_transportador;
    ui::DBEdit *ed_nf, *ed_serie, *ed_modelo;
    ui::DBDateEdit *ed_nfdata;
    ui::DBEdit *ed_situacao, *ed_entrega;
    ui::DBComboBox *cb_frete, *cb_formapedido;

    QTabWidget *PageControl1;
    // "Itens": the entry row
    QLineEdit *sEdit4;            // "por Código:"
    QComboBox *sComboBox1;        // description; item data = IDPRODUTO
    QLineEdit *sEdit5;            // "por Cód. Fornecedor:"
    QDoubleSpinBox *AdvEdit1;     // "Qtde"
    QDoubleSpinBox *AdvEdit2;     // "Unitário"
    QDoubleSpinBox *AdvEdit3;     // "Total"
    QDoubleSpinBox *AdvEdit4;     // "IPI:"
    QDoubleSpinBox *AdvEdit5;     // "ICMS ST:"
    QPushButton *bt_incluir, *bt_retirar, *bt_localizar, *bt_cadprod, *bt_editar;
    ui::DBGrid *grid_itens;
    QMenu *menu_itens;
    QAction *ac_cadprod, *ac_associar; // "Cadastrar Produto", "Associar a um Produto"
    // "Observações"
    ui::DBMemo *mm_obs;
    // "Totais / Formas de Pagamento"
    ui::DBEdit *ed_vlprod, *ed_desconto, *ed_frete, *ed_seguro, *ed_outras, *ed_ii, *ed_icmsst, *ed_ipi, *ed_vltotal;
    QPushButton *bt_recalcular;
    ui::DBEdit *ed_condicoes;
    ui::DBGrid *grid_parcelas;
    QPushButton *bt_avista;       // "Gerar a Vista"
    // group "Totais"
    ui::DBEdit *ed_totprod, *ed_totdesc, *ed_total;
    QPushButton *bt_gravar, *bt_cancelar;

    // The entry row
    void porcodigo();             // Enter in "por Código:"
    void porcodforne();           // Enter in "por Cód. Fornecedor:"
    void pordescricao();          // the description chosen or typed
    void calculartotal();         // "Total" = "Qtde" × "Unitário"
    // A product chosen in the product picker ("compra").
    void produtoescolhido(const QString &nprod, const QString &descricao, double precocompra);
    void bt_incluirClick();
    void bt_retirarClick();
    void bt_localizarClick();
    void bt_cadprodClick();
    void bt_editarClick();
    void ac_cadprodClick();
    void ac_associarClick();
    void compradorEnter();
    void fornecedorEscolhido();
    // VLTOTAL from the header amounts.
    void soma_compra();
    void bt_recalcularClick();
    void bt_avistaClick();
    void novaparcela();
    void bt_gravarClick();

    void done(int result) override;
    // Escape and the window's close button: asks first when there is unsaved work.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void limparentrada();
    QString codforne(const QString &nprod) const;
    void recalcularlinha(double qtde);
    double cabecalho(const char *campo) const;
    bool executar(const std::function<void()> &f);
    Documento doc;
    bool m_mostrado = false;
    bool m_preenchendo = false;
};

extern TComprasForm *ComprasForm;
