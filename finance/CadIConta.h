#pragma once

// Cash entries and exits booked straight on an account, the transfer between two accounts and
// the movement check:
// - TCadIContaForm "Lançamento de Saída (Despesa)": the new row of DM.ContasPagQuery that the
//   caller prepared (see FormConta.h), saved as a payable already "Paga" with its movement out
//   of the account;
// - TCadIConta2Form "Lançamento de Entrada (Receita)": the new row of DM.ContasRecQuery, saved
//   as a receivable already "Recebida" with its movement into the account;
// - TTransfForm "Transferêcia entre contas"; TConferenciaMovForm "Conferência de Movimentação".
// The document and its movement are written whole (one savepoint). The account selector
// (sDBLookupComboBox1, item data IDCONTA) lists the current company's accounts of ContasQuery,
// and the read-only sEdit1 holds the chosen account's key.
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "FormConta.h"

class CampoValor;

class LancamentoCaixa : public FormConta {
    Q_OBJECT
public:
    LancamentoCaixa(bool entrada, QWidget *parent);

    db::Query *ContasQuery;           // IDCONTA, NOME, OBS
    QComboBox *sDBLookupComboBox1;    // "Conta"
    QLineEdit *sEdit1;                // the account's key

    void FormShow() override;
    void contaChange();

protected:
    bool conferir() override;
    void antesdepostar(db::Dataset *q) override;
    void depoisdepostar(db::Dataset *q) override;

private:
    void carregarcontas();
};

class TCadIContaForm : public LancamentoCaixa {
    Q_OBJECT
public:
    explicit TCadIContaForm(QWidget *parent = nullptr) : LancamentoCaixa(false, parent) {}
};
extern TCadIContaForm *CadIContaForm;

class TCadIConta2Form : public LancamentoCaixa {
    Q_OBJECT
public:
    explicit TCadIConta2Form(QWidget *parent = nullptr) : LancamentoCaixa(true, parent) {}
};
extern TCadIConta2Form *CadIConta2Form;

class TTransfForm : public QDialog {
    Q_OBJECT
public:
    explicit TTransfForm(QWidget *parent = nullptr);
    ~TTransfForm() override;

    ui::DateEdit *dt_data;              // "Data de Lançamento"
    QComboBox *cb_origem;            // "Conta de Origem", item data IDCONTA
    CampoValor *ed_saida;            // "Valor de Saída"
    QComboBox *cb_destino;           // "Conta de Destino"
    QLineEdit *ed_entrada;           // "Valor de Entrada" (read-only)
    QPlainTextEdit *mm_obs;          // "Observações"
    QPushButton *bt_confirmar, *bt_fechar;

    void bt_confirmarClick();
};
extern TTransfForm *TransfForm;

class TConferenciaMovForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(qlonglong idconta READ idconta WRITE setIdconta)
    Q_PROPERTY(QString nomeconta READ nomeconta WRITE setNomeconta)
public:
    explicit TConferenciaMovForm(QWidget *parent = nullptr);
    ~TConferenciaMovForm() override;

    QLineEdit *ed_idconta, *ed_nomeconta; // "Conta:" (read-only)
    ui::DateEdit *dt_data;                   // "Data:"
    CampoValor *ed_valor;                 // "Valor:"
    QPlainTextEdit *mm_obs;               // "Observações:"
    QPushButton *bt_gravar, *bt_cancelar;

    qlonglong idconta() const { return ed_idconta->text().toLongLong(); }
    void setIdconta(qlonglong id) { ed_idconta->setText(QString::number(id)); }
    QString nomeconta() const { return ed_nomeconta->text(); }
    void setNomeconta(const QString &n) { ed_nomeconta->setText(n); }

    void bt_gravarClick();
};
extern TConferenciaMovForm *ConferenciaMovForm;
