#pragma once

// "Cadastro de Contas a Pagar": posts or cancels the row of DM.ContasPagQuery that the caller
// put in insert or edit state. Tabs "Contas Vinculadas" and "Anexos" for an existing payable.
// Every control bound to a column has the column's name as objectName, except the published
// DBAdvEdit1 (VALOR), sDBDateEdit1 (DATACAD) and sDBDateEdit2 (DATAVENCTO).
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <memory>

#include "ui/DBControls.h"
#include "ui/DialogoCadastro.h"

class AnexosConta;
class ContasVinculadas;
struct PaginasConta;
class TLookupPlanoConta;

class TCadContaPagForm : public ui::DialogoCadastro {
    Q_OBJECT
public:
    explicit TCadContaPagForm(QWidget *parent = nullptr);
    ~TCadContaPagForm() override;

    QTabWidget *paginas;
    QWidget *tab_principal, *tab_vinculadas, *tab_anexos;
    ui::DBEdit *ed_codigo;          // IDCONTAPAG
    ui::DBEdit *ed_nomeconta;       // "Histórico Lançamento"
    TLookupPlanoConta *lk_plano;    // "Plano de Conta"
    ui::DBComboBox *cb_tipo;        // "Tipo": "Fornecedor", "Funcionário"
    ui::DBEdit *ed_idforne;         // "Cod. "
    ui::DBEdit *ed_fornecedor;      // "Fornecedor / Funcionário"
    QPushButton *bt_localizar, *bt_cadforne;
    ui::DBEdit *ed_parcela, *ed_ndoc;
    ui::DBComboBox *cb_tipodoc, *cb_especie, *cb_centrocusto;
    ui::DBDateEdit *sDBDateEdit1, *sDBDateEdit2;
    ui::DBEdit *DBAdvEdit1;
    ui::DBMemo *mm_descricao;
    QGroupBox *gb_anexos;           // "Anexos (digitalizações)"
    QPushButton *bt_anexos;
    QPushButton *bt_gravar, *bt_cancelar;
    ContasVinculadas *vinculadas;
    AnexosConta *anexos;

    void FormShow();
    void cb_tipoChange();
    void ed_idforneEnter();
    void bt_localizarClick();
    void bt_cadforneClick();
    void lk_planoEnter();
    void bt_gravarClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_mostrado = false;
    std::unique_ptr<PaginasConta> m_paginas;
};

extern TCadContaPagForm *CadContaPagForm;

// The counterpart of a payable or fixed payable in the dataset: the supplier or employee
// pickers and forms, and the look-up by code, shared by the payable forms.
namespace contrapartepag {
// Opens the picker of the kind ("Fornecedor": suppliers; otherwise employees).
void localizar(const QString &tipo, QWidget *parent);
// Opens the register form of the kind on a new row.
void cadastrar(const QString &tipo, QWidget *parent);
// Looks the code up (suppliers: COD ending with it; employees: a salesman with that key) and
// fills IDFORNE and FORNECEDOR; false when nothing was found.
bool porcodigo(db::Dataset *ds, const QString &tipo, const QString &codigo);
} // namespace contrapartepag
