#pragma once

// "Pré-Venda": new pre-sales, one after another (DM->PreVendaQuery with its product lines
// IPreVendaQuery and service lines IPrevenda2Query): customer, salesman, card number, lines
// with the stock check, discount and surcharge, saved with the company's next number. Each
// pre-sale is one document (Documento.h): its save commits it, its cancel or the closing of
// the form undoes what it posted. While open, the form is PreVendaForm and registers
// somatotal among the open documents for the product picker.
#include "FormVenda.h"

class TPreVendaForm : public TFormVenda {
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
    QPushButton *bt_cli_cad;
    TVendasCombo *cb_tabela, *cb_formapagto;

    // "Totais"
    ui::DBEdit *ed_totalsub, *ed_totalacrep, *ed_totalacre, *ed_totaldescp, *ed_totaldesc, *ed_total;
    QLabel *lb_desconto;

    QWidget *ts_obs;

    // "Itens"
    QLineEdit *ed_totalitem;
    ui::DBEdit *ed_totalprodutos;

    // "Serviços"
    QLineEdit *ed_totalservitem, *ed_obsserv;
    TVendasCombo *cb_tabelaserv;
    ui::DBEdit *ed_totalserv;

    ui::DBMemo *mm_obs;

    bool editando() const { return m_editando; }

    // TOTALSUB and TOTAL from the header's parts.
    void somatotal();

    void sBitBtn1Click(); // new pre-sale
    bool sBitBtn2Click(); // "Gravar": true when saved
    void sBitBtn3Click(); // "Cancelar"

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void bloquear();
    void abrirlinhas();
    void montarlinhas();

    bool m_editando = false;
};

extern TPreVendaForm *PreVendaForm;
