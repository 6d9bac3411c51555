#pragma once

// "Recebimento de Conta": receives the current receivable of DM.ContasRecQuery (see
// Recebimento.h and DialogoConta.h); and the reversal that "Baixa / Estorno" runs on a received or cancelled one.
#include <QCheckBox>
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QLabel>
#include <QRadioButton>

#include "DialogoConta.h"

class CampoValor;

class TBaixaRecForm : public DialogoConta {
    Q_OBJECT
public:
    explicit TBaixaRecForm(QWidget *parent = nullptr);
    ~TBaixaRecForm() override;

    QLineEdit *ed_emissao;          // read-only
    QLineEdit *ed_multa;            // "Multa por Atraso"
    QLineEdit *ed_areceber;         // "Valor a Receber"
    ui::DateEdit *dt_recebimento;   // "Recebimento"
    CampoValor *ed_recebido;        // "Valor Recebido"
    QRadioButton *rb_saldo, *rb_desconto;
    QLabel *lb_resto;               // "SALDO" / "DESCONTO"
    QLineEdit *ed_resto;
    QLineEdit *ed_anotacoes;        // "Anotações Gerais do Faturamento"
    QComboBox *cb_conta;            // "Conta para Faturamento", item data IDCONTA
    QCheckBox *ck_recibo;           // "Imprimir Recibo"

    double areceber() const { return m_areceber; }
    double resto() const { return m_resto; }

    void FormShow() override;
    void recalcularmulta();
    void recalcularresto();
    void bt_confirmarClick();
    void done(int r) override;

private:
    double m_multavencto = 0;
    QDate m_vencimento;
    double m_areceber = 0;
    double m_resto = 0;
};

extern TBaixaRecForm *BaixaRecForm;

// "Baixa / Estorno" on the current receivable of DM.ContasRecQuery: an open one opens the
// receiving dialog; a received or cancelled one is reversed after the question.
void baixaestornocontarec(QWidget *parent, const QString &sqll = QString(), const QVariantMap &params = {});
