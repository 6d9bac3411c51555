#pragma once

// "Movimentação de Contas": the statement of one account of the current company for a
// period, over DM.IContasQuery, with the period's entries, exits and total and the account's
// current balance (core/MovConta.h); reconcile, reverse and delete a movement; the entry, exit
// and check dialogs; the spreadsheet export.
//
// Set-up runs at every resize (the first when the main window docks the frame): the grid's
// column states from tabelas.ini ("CONTAS"), the account selector back on the company's
// default account, the statement, the user's rights.
#include "ui/DateEdit.h"
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "ui/DBControls.h"

class QAction;
class QMenu;

class TFrameContas : public QWidget {
    Q_OBJECT
public:
    explicit TFrameContas(QWidget *parent = nullptr);
    ~TFrameContas() override;

    ui::DBNavigator *nav;
    QToolButton *bt_cadastrar;          // "Cadastrar": "Entrada", "Saída"
    QMenu *menu_cadastrar;
    QAction *ac_entrada, *ac_saida;
    QPushButton *bt_estornar, *bt_excluir, *bt_conciliar, *bt_associar;
    QToolButton *bt_outros;             // "Outros"
    QMenu *menu_outros;
    QAction *ac_exportar, *ac_ofx, *ac_ofc, *ac_conferencia;
    ui::DBGrid *grid;
    ui::DateEdit *dt_inicial, *dt_final;
    QComboBox *cb_conta;                // item data: IDCONTA
    QPushButton *bt_pesquisar;          // "Pesquisar / Atualizar"
    QLineEdit *ed_entradas, *ed_saidas, *ed_total, *ed_saldo;

    // The account chosen in the selector (0: none).
    qint64 conta() const;

    // Reloads the account selector and sets it on CONFIG.CONTAPADRAOFAT.
    void carregarcontas();
    // Reopens the statement and recomputes the four figures; nothing without an account.
    void atualizar();
    void aplicardireitos();

    void bt_conciliarClick();
    void bt_estornarClick();
    void bt_excluirClick();
    void ac_entradaClick();
    void ac_saidaClick();
    void ac_exportarClick();
    void ac_ofxClick();
    void ac_conferenciaClick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void lancamento(bool entrada);
    void erro(const std::exception &e);
    bool m_restaurando = false;
    bool m_carregando = false;
};
