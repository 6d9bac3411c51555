#pragma once

// "Localizar Produto": the one product search of the program. The caller creates it, sets
// `svar` (and `linha`, `codforne`), the caption, the search text and the add panel, shows it
// modally and frees it; the picker writes the chosen product straight into the caller's data.
//
// - The add panel "Incluir Produto" (shown by the documents: sales order, pre-sale, quotation,
//   production order, bill of materials) adds a line to each open document whose dataset is
//   being edited and runs that form's totals routine (core/DocumentosAbertos.h). Lines of
//   documents outside masterdata are added by handlers their subsystem registers
//   (buscaprod::registrarinclusao, BuscaProdAlvos.h).
// - "OK" (or a double click on a row) hands the chosen product to the target registered for
//   the tag in `svar` (buscaprod::registraralvo) and closes.
//
//     ui::runModal("TBuscaProdForm", [](QDialog &d) {
//         d.setProperty("svar", "compra");                 // "OK" shown, panel hidden
//     });
//     ui::runModal("TBuscaProdForm", [](QDialog &d) {
//         d.setProperty("painel", true);                   // the add panel, "OK" hidden
//     });
//     ui::runModal("TBuscaProdForm", [](QDialog &d) {       // production order, finished product
//         d.setProperty("svar", "producao01");
//         d.setProperty("painel", true);
//         d.setProperty("somenteqtde", true);              // the panel shows "Qtde" only
//         d.setProperty("decimaisqtde", 0);
//     });
#include <QDoubleSpinBox>
#include <QGroupBox>

#include "ui/FormBusca.h"

class TBuscaProdForm : public ui::FormBusca {
    Q_OBJECT
    Q_PROPERTY(QString svar MEMBER svar)
    Q_PROPERTY(int linha MEMBER linha)
    Q_PROPERTY(QString codforne MEMBER codforne)
    Q_PROPERTY(bool painel READ painelVisivel WRITE mostrarPainel)
    Q_PROPERTY(bool somenteqtde READ somenteQtde WRITE setSomenteQtde)
    Q_PROPERTY(int decimaisqtde READ decimaisQtde WRITE setDecimaisQtde)
public:
    explicit TBuscaProdForm(QWidget *parent = nullptr);

    QString svar;      // the "OK" target and the class filter of the search
    int linha = 0;     // row of the transfer grid that receives the product
    QString codforne;  // supplier's product code offered when an imported item is associated

    // The add panel "Incluir Produto".
    QGroupBox *pn_incluir;
    QDoubleSpinBox *ed_qtde;
    QDoubleSpinBox *ed_unitario;
    QDoubleSpinBox *ed_total;
    QDoubleSpinBox *ed_descv;     // discount as money
    QDoubleSpinBox *ed_descp;     // discount as a percentage
    QPushButton *bt_incluir;

    // Shows the add panel and hides "OK" (and the reverse).
    void mostrarPainel(bool mostrar);
    bool painelVisivel() const { return !pn_incluir->isHidden(); }
    // The panel with "Qtde" only (production order, bill of materials).
    void setSomenteQtde(bool somente);
    bool somenteQtde() const { return m_somenteQtde; }
    void setDecimaisQtde(int decimais) { ed_qtde->setDecimals(decimais); }
    int decimaisQtde() const { return ed_qtde->decimals(); }

    // True when the search has a current product (IDPRODUTO not 0).
    bool temProduto() const;
    // The field of the price column (PRECOVENDA, PRECOVENDA2, PRECOVENDA3 or PRECOCUSTO).
    QString campoPreco() const { return m_campoPreco; }

    // "Incluir": adds the chosen product to every open document being edited.
    void bt_incluirClick();
    // "OK": the tag's target takes the chosen product, then the picker closes.
    void bt_okProdClick();
    // Puts the panel back: Qtde 1, the rest 0.
    void limparPainel();

protected:
    void condicoes(ui::Condicoes &c) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void precoLinha();
    void calcular(bool peloValor);
    bool incluirVenda();
    void incluirPreVenda();
    void incluirOrcamento();
    void avisoEstoque(const QString &descricao, double estoque);

    QString m_campoPreco;
    bool m_somenteQtde = false;
};

extern TBuscaProdForm *BuscaProdForm;
