#pragma once

// "Faturamento de Recarga": bills the refill on which DM_OS->RecargaQuery stands, in cash
// (a receivable already received and an account movement) or as an open receivable, and
// shows the refill's billing history.
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

class TLancarRecForm : public QDialog {
    Q_OBJECT
public:
    explicit TLancarRecForm(QWidget *parent = nullptr);

    QLineEdit *ed_nrecarga, *ed_ncartucho, *ed_nomecliente, *ed_valor;
    QRadioButton *rb_avista, *rb_aprazo;
    QLineEdit *ed_vencimento;       // dd/mm/yyyy, blank at first
    QComboBox *cb_planoconta;       // the revenue entries as a tree; item data IDPLANOCONTA
    QPlainTextEdit *mm_historico;
    QPushButton *bt_gravar, *bt_cancelar;

    // Reads the refill and the chart of accounts (done when the dialog shows).
    void carregar();
    void bt_gravarClick();
    // The typed due date; invalid while blank or not a date.
    QDate vencimento() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_carregado = false;
};

extern TLancarRecForm *LancarRecForm;
