#pragma once

// "Condições de Pagamento": the payment terms (CODPAGTO) of the current company, kept in place
// through DM.CondPagtoQuery. The three instalment spin fields are not bound: they show the
// selected condition and are copied into QTDEPARC, INTDIAS and VENCINICIAL on "Gravar".
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include "CadastroGrade.h"
#include "ui/DBControls.h"

class TCondPagtoForm : public registros::CadastroGrade {
    Q_OBJECT
public:
    explicit TCondPagtoForm(QWidget *parent = nullptr);
    ~TCondPagtoForm() override;

    ui::DBGrid *DBGrid1;
    QWidget *pn_campos;                 // the bound fields, enabled while editing
    QWidget *pn_prazo;                  // instalments and entry: enabled for a credit condition
    ui::DBEdit *ed_codigo;              // "Código:"
    ui::DBEdit *ed_descricao;           // "Descrição:"
    ui::DBCheckBox *ck_prazo;           // "a Prazo"
    ui::DBEdit *ed_descricaoecf;        // "Descrição ECF:"
    QSpinBox *sp_qtdeparc;              // "Quantidade de parcelas:"
    QSpinBox *sp_intdias;               // "Intervalo entre parcelas (dias):"
    QSpinBox *sp_vencinicial;           // "Vencimento da primeira parcela (dias):"
    ui::DBEdit *ed_pentrada;            // "% de entrada:"
    ui::DBEdit *ed_descaplicar;         // "Aplicar desconto de:"
    ui::DBEdit *ed_acraplicar;          // "Aplicar acréscimo de:"
    ui::DBComboBox *cb_especie1, *cb_especie2, *cb_especie3;

    void FormShow() override;
    // Enables the instalment fields while a credit condition is being edited.
    void regraprazo();

protected:
    void novalinha(db::Dataset &ds) override;
    bool antesdegravar(db::Dataset &ds) override;
    void excluido() override;
    void mudoumodo(bool editando) override;

private:
    void carregarparcelas();
};

extern TCondPagtoForm *CondPagtoForm;
