#pragma once

// What the payable and receivable forms and the cash entries share: the document's fields on
// the row of DM.ContasPagQuery or DM.ContasRecQuery that the caller put in insert or edit
// state; its other party by code (Enter), picker or register form; the chart-of-accounts
// picker (Enter in "Plano de Conta"); and "Gravar": the plan (and the due date where the form
// has one) required, GRUPO and EMPRESA written, the row posted together with what the form
// writes with it in one savepoint and committed; a failure is shown and keeps the form.
// "Cancelar" and Escape cancel the row.
// A payable or receivable (not a cash entry) also has the due date, the "Contas Vinculadas"
// and "Anexos" pages and the attachments' box, these for an account being changed only.
// Every control bound to a column has the column's name as objectName, except DBAdvEdit1
// (VALOR), sDBDateEdit1 (DATACAD) and sDBDateEdit2 (DATAVENCTO).
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class AnexosConta;
class ContasVinculadas;
class QGridLayout;
struct PaginasConta;
class TLookupPlanoConta;

class FormConta : public ui::DialogoCadastro {
    Q_OBJECT
public:
    // receber: a receivable of a customer, else a payable of a supplier or employee.
    // lancamento: a cash entry, settled as it is saved.
    FormConta(bool receber, bool lancamento, QWidget *parent);
    ~FormConta() override;

    db::Dataset *documento() const { return m_q; }

    QTabWidget *paginas = nullptr; // none in a cash entry
    QWidget *tab_principal = nullptr, *tab_vinculadas = nullptr, *tab_anexos = nullptr;
    ui::DBEdit *ed_codigo;              // IDCONTAPAG / IDCONTAREC
    ui::DBEdit *ed_nomeconta;           // "Histórico Lançamento" / "Descrição da Conta"
    TLookupPlanoConta *lk_plano;        // "Plano de Conta"
    ui::DBComboBox *cb_tipo = nullptr;  // payables: "Tipo" ("Fornecedor", "Funcionário")
    ui::DBEdit *ed_cod;                 // IDFORNE / IDCLIENTE
    ui::DBEdit *ed_nome;                // FORNECEDOR / CLIENTE (read-only)
    QPushButton *bt_localizar, *bt_cadastrar;
    ui::DBEdit *ed_parcela, *ed_ndoc;
    ui::DBComboBox *cb_tipodoc, *cb_especie, *cb_centrocusto;
    ui::DBDateEdit *sDBDateEdit1;       // "Data de Emissão"
    ui::DBDateEdit *sDBDateEdit2 = nullptr; // "Vencimento"; none in a cash entry
    ui::DBEdit *DBAdvEdit1;             // "Valor da Conta"
    ui::DBMemo *mm_descricao;           // "Observações"
    QGroupBox *gb_anexos = nullptr;     // "Anexos (digitalizações)"
    QPushButton *bt_anexos = nullptr;
    ContasVinculadas *vinculadas = nullptr;
    AnexosConta *anexos = nullptr;
    ui::DBComboBox *cb_chbanco = nullptr; // a receivable's cheque bank (CH_BANCO), laid out by its form
    QPushButton *bt_gravar, *bt_cancelar;

    virtual void FormShow();
    void cb_tipoChange();
    void ed_codEnter();
    void bt_localizarClick();
    void bt_cadastrarClick();
    void lk_planoEnter();
    void bt_gravarClick();
    void reject() override;

protected:
    ui::DBEdit *campo(const char *coluna, int largura, const char *nome = nullptr);
    ui::DBComboBox *lista(const char *coluna, const QStringList &itens = {});
    QLabel *rotulo(const QString &texto);
    // The grid of the fields: row 0 is left to a form's own first row; acrescentar() adds a
    // box across it below the fields.
    QGridLayout *grade() const { return m_grade; }
    void acrescentar(QWidget *caixa);

    // What a form checks after the plan and the due date; false stops the save (it said why).
    virtual bool conferir() { return true; }
    // In the save's savepoint, the row in edit state: before it is posted, and after.
    virtual void antesdepostar(db::Dataset *) {}
    virtual void depoisdepostar(db::Dataset *) {}

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    const bool m_receber;

private:
    QString tipo() const;
    QString tipoplano() const;

    db::Dataset *m_q;
    QGridLayout *m_grade;
    int m_linha = 0;
    bool m_mostrado = false;
    std::unique_ptr<PaginasConta> m_paginas;
};
