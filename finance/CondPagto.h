#pragma once

// "Condições de Pagamento": the payment terms (CODPAGTO) of the current company, kept in place
// through DM.CondPagtoQuery. The three instalment spin fields are not bound: they show the
// selected condition and are copied into QTDEPARC, INTDIAS and VENCINICIAL on "Gravar".
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>

#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class TCondPagtoForm : public ui::DialogoCadastro {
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
    QPushButton *bt_cadastrar, *bt_alterar, *bt_excluir, *bt_gravar, *bt_cancelar;

    bool editando() const { return m_editando; }
    void FormShow();
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();
    // Enables the instalment fields while a credit condition is being edited.
    void regraprazo();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void estado(bool editando);
    void carregarparcelas();
    void abrir();
    bool m_editando = false;
    bool m_mostrado = false;
};

extern TCondPagtoForm *CondPagtoForm;
