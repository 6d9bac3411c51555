#pragma once

// "Boleto": edits the slip row of one receivable. The opener positions DM.ContasRecBoletosQuery
// on the receivable and puts DM.ContasRec_BoletosQuery, opened on its slip row, in edit state.
// The daily interest is typed as a percentage of the receivable's value or as an amount, each
// following the other. Saving never touches the account's slip counter.
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "ui/DBControls.h"

class TCadBoletoForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadBoletoForm(QWidget *parent = nullptr);
    ~TCadBoletoForm() override;

    // the receivable, read-only
    QLineEdit *ed_sacado, *ed_ndoc, *ed_parcela, *ed_emissao, *ed_vencimento, *ed_valor;
    // the slip row
    ui::DBEdit *ed_nossonumero;         // "Nosso Número"
    ui::DBComboBox *cb_especie;         // "Espécie Doc."
    ui::DBComboBox *cb_aceite;          // "Aceite"
    ui::DBEdit *ed_morap;               // "Valor Mora Diária" in percent
    ui::DBEdit *ed_mora;                // "Valor Mora Diária" in reais
    ui::DBEdit *ed_multa;               // "Multa"
    ui::DBMemo *mm_instrucao;           // "Instruções:"
    ui::DBMemo *mm_demonstrativo;       // "Demonstrativo"
    ui::DBEdit *ed_nossonumcompleto;    // "Nosso Número Completo (p/ Retorno)"
    QPushButton *bt_gravar, *bt_cancelar;

    void FormShow();
    void bt_gravarClick();
    void ed_morapChange();
    void ed_moraChange();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    double valorreceber() const;
    bool m_mostrado = false;
};

extern TCadBoletoForm *CadBoletoForm;
