#pragma once

// "Crediário": the store-credit plans of the current company by status, with the due date and
// value of each plan's next open instalment; creating, editing and deleting plans, receiving
// instalments ("Pagamento de Parcelas"), the booklet and the payment history.
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "ui/FrameLista.h"

namespace db { class Dataset; }
namespace ui { class DBGrid; }

class TFrameCrediario : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameCrediario(QWidget *parent = nullptr);

    QPushButton *bt_baixa;          // "Baixa"
    QToolButton *bt_imprimir;       // the print drop-down
    QAction *ac_carne, *ac_carnecli, *ac_historico;
    QButtonGroup *status;           // "por Status": "Aberto", "Fechado"
    QButtonGroup *filtro;           // "Filtro": "Todos", "Somente Vencidas"
    QGroupBox *rg_status, *rg_filtro;

    void bt_baixaClick();
    // "Carnê" (false) and "Carnê c/ info. cliente" (true).
    void carneClick(bool comCliente);
    void historicoClick();

protected:
    void preparar() override { pesquisar(); }
    void aplicarDireitos() override;
    void condicoes(ui::Condicoes &c) const override;
    void abrirEdicao() override;
    QString textoExclusao() const override;
    void remover() override;
    QColor corLinha(int row) const override;

private:
    // Searches again and goes back to the plan `codigo`; false when it is gone (after the
    // message) or the list is empty.
    bool localizarselecionado();
};

// "Pagamento de Parcelas": the instalments of the plan current in DM.CrediarioQuery; one
// instalment received per opening, with interest or discount, on an account of the company.
class TPagCrediarioForm : public QDialog {
    Q_OBJECT
public:
    explicit TPagCrediarioForm(QWidget *parent = nullptr);
    ~TPagCrediarioForm() override;

    db::Dataset *ParcelasQuery;
    db::Dataset *ContasQuery;

    QComboBox *cb_visualisar;       // "Visualisar": "Todos", "a Receber", "Recebida"
    ui::DBGrid *grid;
    QPushButton *bt_quitar;         // "Quitar Parcela"
    QFrame *pn_quitacao;            // ":: Quitação de Parcela"
    QLineEdit *ed_valorparcela;     // "Valor Parcela:"
    ui::DateEdit *dt_pagamento;        // "Data de Pagamento:"
    QLineEdit *ed_jurosp, *ed_juros; // "Juros / Desc:" in % and in R$
    QLineEdit *ed_valorpagar;       // "Valor a Pagar:"
    QComboBox *cb_conta;            // "Conta:"
    QPushButton *bt_confirmar, *bt_cancelarq;

    void carregar();
    void bt_quitarClick();
    void jurospChange();
    void jurosChange();
    void bt_confirmarClick();
    void bt_cancelarqClick();

    // What is received: the instalment's value plus the interest (negative: a discount).
    double valorapagar() const;

private:
    void painel(bool aberto);
    double m_valor = 0;
};

// "Historico de Pagto Crediário": the plan's instalments with what was paid, and the totals.
class TRelCarneHistForm {
public:
    TRelCarneHistForm();
    ~TRelCarneHistForm();
    db::Dataset *ParcelasQuery;
    QString QRImage1;     // the logo file
    QString totalpago, totalapagar; // "Total Pago:", "Total à Pagar:"
    // The plan's instalments of the current company, by due date, and the two totals.
    void abrir(qint64 idcrediario);
    void visualizar(QWidget *parent = nullptr) const;

private:
    std::unique_ptr<db::Dataset> m_parcelas;
};

extern TPagCrediarioForm *PagCrediarioForm;
