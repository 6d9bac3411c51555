#pragma once

// Finance report dialogs: the receivables and payables listings, the receipts and payments
// by chart of accounts, the balance sheet and the account movement report.
#include "GeraRel.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QSpinBox;

namespace db { class Query; }

// Date edit of the finance dialogs: an empty or invalid date reads as today.
QDate dataouhoje(const QLineEdit *edit);

// "4.1. Listagem" / "5.1. Listagem".
class TGeraRelContasBase : public TGeraRelForm {
    Q_OBJECT
public:
    QLineEdit *sEdit4;            // customer / supplier name
    QLineEdit *sEdit3;            // document number
    QCheckBox *sCheckBox1;        // "Plano de Conta"
    QComboBox *JvDBLookupTreeViewCombo1; // the chart's nodes of the group, as a tree
    QComboBox *sComboBox2;        // cost centre
    QButtonGroup *sRadioGroup1;   // status
    QButtonGroup *sRadioGroup2;   // which date the period applies to
    QLineEdit *sDateEdit1;
    QLineEdit *sDateEdit2;
    QComboBox *sComboBox1;        // "Modelo Retrato" / "Modelo Paisagem"

protected:
    TGeraRelContasBase(QWidget *parent, bool pagar);
    void gerar() override;

private:
    void carregarplano();
    bool m_pagar;
};

class TGeraRelContasReceberForm : public TGeraRelContasBase {
    Q_OBJECT
public:
    explicit TGeraRelContasReceberForm(QWidget *parent = nullptr) : TGeraRelContasBase(parent, false) {}
};

class TGeraRelContasPagarForm : public TGeraRelContasBase {
    Q_OBJECT
public:
    explicit TGeraRelContasPagarForm(QWidget *parent = nullptr) : TGeraRelContasBase(parent, true) {}
};

// "4.2." / "5.2. Agrupada por Plano de Conta".
class TGeraRelContas2Base : public TGeraRelForm {
    Q_OBJECT
public:
    QLineEdit *sDateEdit1;
    QLineEdit *sDateEdit2;
    QCheckBox *ckZebra;

protected:
    TGeraRelContas2Base(QWidget *parent, bool pagar);
    void gerar() override;

private:
    bool m_pagar;
};

class TGeraRelContasReceber2Form : public TGeraRelContas2Base {
    Q_OBJECT
public:
    explicit TGeraRelContasReceber2Form(QWidget *parent = nullptr) : TGeraRelContas2Base(parent, false) {}
};

class TGeraRelContasPagar2Form : public TGeraRelContas2Base {
    Q_OBJECT
public:
    explicit TGeraRelContasPagar2Form(QWidget *parent = nullptr) : TGeraRelContas2Base(parent, true) {}
};

// "4.3." / "5.3. Balancete".
class TGeraRelBalanceteForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TGeraRelBalanceteForm(QWidget *parent = nullptr);
    QCheckBox *ckZebra;
    QSpinBox *sSpinEdit1;       // level 1..5
    QComboBox *sComboBox1;      // "por Mês" / "por Período"
    QLineEdit *tx_ano;
    QButtonGroup *sRadioGroup1; // quarter
    QComboBox *sComboBox2;      // month

    // First and last day of a month of the year (February by the year's length).
    static QDate primeirodia(int ano, int mes);
    static QDate ultimodia(int ano, int mes);
    static QString rotulomes(int ano, int mes); // "JAN/2026"

protected:
    void FormShow() override;
    void gerar() override;

private:
    void modo();
};

// Button "Mov. Financeira": the statement of one account.
class TRelContasForm : public TGeraRelForm {
    Q_OBJECT
public:
    explicit TRelContasForm(QWidget *parent = nullptr);
    QComboBox *sDBLookupComboBox1; // accounts of the dialog's company
    QLineEdit *sDateEdit1;
    QLineEdit *sDateEdit2;
    db::Query *ContasQuery;

    // Reloads the accounts of the company in sEdit1 (when its name is known) and preselects
    // the current company's default billing account.
    void carregarcontas();

protected:
    void FormShow() override;
    void gerar() override;
};
