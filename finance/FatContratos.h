#pragma once

// "Lançamento de Contratos Mensais": one receivable (and, when asked, one slip) per running
// contract of the current company's customers for the chosen month.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

namespace db {
class Transaction;
}

struct FaturamentoContratos {
    int empresa = 0;
    int mes = 0;
    int ano = 0;
    QString categoria;          // empty: every category
    QVariant idplanoconta;
    QString grupo;              // the plan of account's name
    QString centrocusto;
    bool boleto = false;
    qint64 contaboleto = 0;
};

// The due date of a contract of that due day in the month (the month's last day when shorter);
// invalid when the day is not a number from 1 up.
QDate vencimentocontrato(const QString &diavencto, int mes, int ano);
// The running contracts ("Em Andamento", customer "Ativo") of the company's customers that
// already have their receivable of that month.
int contratosjalancados(db::Transaction *transacao, const FaturamentoContratos &f);
// The number (NUMERO) of the first running contract whose due day is not valid; empty when all are.
QString contratosemvencimento(db::Transaction *transacao, const FaturamentoContratos &f);
// Bills the month: one receivable per running contract, each committed (retaining) on its own
// with its slip. Answers how many were billed.
int lancarcontratos(db::Transaction *transacao, const FaturamentoContratos &f);

class TFatContratosForm : public QDialog {
    Q_OBJECT
public:
    explicit TFatContratosForm(QWidget *parent = nullptr);
    ~TFatContratosForm() override;

    QComboBox *cb_mes;          // "Mês"
    QLineEdit *ed_ano;          // "Ano"
    QComboBox *cb_categoria;    // "Categoria do Contrato"
    QComboBox *cb_plano;        // "Plano de Conta:" (item data = IDPLANOCONTA)
    QComboBox *cb_centrocusto;  // "Centro de Custo:"
    QCheckBox *ck_boleto;       // "Boleto Bancário"
    QComboBox *cb_conta;        // "Conta:" (item data = IDCONTA)
    QPushButton *bt_lancar, *bt_fechar;

    void bt_lancarClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TFatContratosForm *FatContratosForm;
