#pragma once

// "Recebimento de Conta": receives the current receivable of DM.ContasRecQuery (see
// Recebimento.h); and the reversal that "Baixa / Estorno" runs on a received or cancelled one.
#include <QCheckBox>
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariantMap>

class CampoValor;

class TBaixaRecForm : public QDialog {
    Q_OBJECT
public:
    explicit TBaixaRecForm(QWidget *parent = nullptr);
    ~TBaixaRecForm() override;

    // The list's current query and its parameters: DM.ContasRecQuery is reopened on it after the
    // receipt (empty: the received row is only reloaded).
    QString sqll;
    QVariantMap sqllparams;

    QLineEdit *ed_codigo, *ed_descricao, *ed_emissao, *ed_valor; // read-only
    QLineEdit *ed_multa;            // "Multa por Atraso"
    QLineEdit *ed_areceber;         // "Valor a Receber"
    ui::DateEdit *dt_recebimento;      // "Recebimento"
    CampoValor *ed_recebido;        // "Valor Recebido"
    QRadioButton *rb_saldo, *rb_desconto;
    QLabel *lb_resto;               // "SALDO" / "DESCONTO"
    QLineEdit *ed_resto;
    QLineEdit *ed_anotacoes;        // "Anotações Gerais do Faturamento"
    QComboBox *cb_conta;            // "Conta para Faturamento", item data IDCONTA
    QCheckBox *ck_recibo;           // "Imprimir Recibo"
    QPushButton *bt_confirmar, *bt_cancelar;

    double areceber() const { return m_areceber; }
    double resto() const { return m_resto; }

    void FormShow();
    void recalcularmulta();
    void recalcularresto();
    void bt_confirmarClick();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    qint64 m_id = 0;
    double m_valor = 0;
    double m_multavencto = 0;
    QDate m_vencimento;
    double m_areceber = 0;
    double m_resto = 0;
    bool m_mostrado = false;
};

extern TBaixaRecForm *BaixaRecForm;

// "Baixa / Estorno" on the current receivable of DM.ContasRecQuery: an open one opens the
// receiving dialog; a received or cancelled one is reversed after the question.
void baixaestornocontarec(QWidget *parent, const QString &sqll = QString(), const QVariantMap &params = {});

// Reopens DM.ContasRecQuery on the list's query (or reloads its current row) and goes back to
// the receivable with that key when it is still listed.
void reabrircontasrec(const QString &sqll, const QVariantMap &params, qint64 id);
