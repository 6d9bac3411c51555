#pragma once

// "Pré-Venda": new pre-sales, one after another (DM->PreVendaQuery with its product lines
// IPreVendaQuery and service lines IPrevenda2Query): customer, salesman, card number, lines
// with the stock check, discount and surcharge, saved with the company's next number. Each
// pre-sale is one document (Documento.h): its save commits it, its cancel or the closing of
// the form undoes what it posted. While open, the form is PreVendaForm and registers
// somatotal among the open documents for the product picker.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <memory>

#include "Documento.h"
#include "DocumentosAbertos.h"
#include "ui/DBControls.h"

class TVendasCombo;
namespace linhasvenda { class Linhas; }
namespace db { class Query; }

class TPreVendaForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreVendaForm(QWidget *parent = nullptr);
    ~TPreVendaForm() override;

    QPushButton *sBitBtn1; // "Nova Pré-Venda[F5]"
    QPushButton *sBitBtn2; // "Gravar"
    QPushButton *sBitBtn3; // "Cancelar"
    QPushButton *sBitBtn4; // "Imprimir Pré-Venda" (hidden)

    // "Cabeçalho"
    ui::DBEdit *ed_codigo, *ed_hora, *ed_nomevendedor, *ed_nomecliente, *ed_ficha;
    ui::DBDateEdit *ed_data;
    ui::DBEdit *sDBEdit5; // salesman code
    ui::DBEdit *sDBEdit3; // customer code
    QPushButton *bt_cli_cad;
    TVendasCombo *cb_tabela, *cb_formapagto;

    // "Totais"
    ui::DBEdit *ed_totalsub, *ed_totalacrep, *ed_totalacre, *ed_totaldescp, *ed_totaldesc, *ed_total;
    QLabel *lb_desconto;

    QTabWidget *PageControl1;
    QWidget *ts_itens, *ts_servicos, *ts_obs;

    // "Itens"
    QLineEdit *ed_codbarras, *ed_codprod, *ed_qtde, *ed_unitario, *ed_totalitem, *ed_descp, *ed_descv, *ed_obs;
    QComboBox *cb_descprod;
    QPushButton *bt_prod_loc, *bt_prod_incluir, *bt_prod_ret;
    ui::DBGrid *grid_prod;
    ui::DBEdit *ed_totalprodutos;

    // "Serviços"
    QLineEdit *ed_codserv, *ed_qtdeserv, *ed_unitserv, *ed_totalservitem, *ed_obsserv;
    QComboBox *cb_descserv;
    TVendasCombo *cb_tabelaserv;
    QPushButton *bt_serv_incluir, *bt_serv_ret;
    ui::DBGrid *grid_serv;
    ui::DBEdit *ed_totalserv;

    ui::DBMemo *mm_obs;

    bool editando() const { return m_editando; }

    // TOTALSUB and TOTAL from the header's parts.
    void somatotal();

    void sBitBtn1Click(); // new pre-sale
    bool sBitBtn2Click(); // "Gravar": true when saved
    void sBitBtn3Click(); // "Cancelar"
    void sDBEdit3KeyDown();
    void sDBEdit5KeyDown();
    void bt_cli_cadClick();
    void totaldescpChange();
    void totaldescChange();
    void totalacrepChange();
    void totalacreChange();

    void calcula_item();
    void descpChange();
    void descvChange();
    void calcula_servico();
    void ed_codprodEnter();
    void cb_descprodChange();
    void bt_prod_incluirClick();
    void ed_codbarrasEnter();
    void bt_prod_retClick();
    void bt_prod_locClick();
    void ed_codservEnter();
    void cb_descservChange();
    void bt_serv_incluirClick();
    void bt_serv_retClick();

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void bloquear();
    void executar(const std::function<void()> &acao);
    QString config(const char *campo) const;
    int casas() const;
    void abrirlinhas();
    void montarlinhas();
    void resetaitem();
    void resetaservico();
    void percentual(const char *campoPorc, const char *campoValor, bool doPercentual);

    Documento doc;
    std::unique_ptr<linhasvenda::Linhas> m_linhas;
    std::unique_ptr<docaberto::Aberto> m_aberto;
    bool m_editando = false;
};

extern TPreVendaForm *PreVendaForm;
