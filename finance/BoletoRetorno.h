#pragma once

// "Retorno - Baixa de Boletos": the titles a return file reports, the open slips of the
// account they pay, and their settlement with the bank's fees. The opener fills the first grid
// (carregartitulos), "Conta:" and numeroconta; on show the form matches the titles with the
// slips by their full number.
#include "ui/DateEdit.h"
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTableWidget>

#include "boleto/Retorno.h"

class CampoValor;

class TBoletoRetornoForm : public QDialog {
    Q_OBJECT
public:
    explicit TBoletoRetornoForm(QWidget *parent = nullptr);
    ~TBoletoRetornoForm() override;

    QString numeroconta;            // IDCONTA of the slip account

    QLabel *lb_transacoes;          // "Transações presentes no retorno"
    QTableWidget *sg_transacoes;    // key, date, amount paid, the fee (hidden)
    QLabel *lb_boletos;             // "Boletos presentes no retorno"
    QTableWidget *sg_boletos;
    ui::DateEdit *dt_baixa;         // "Data da Baixa:"
    QLineEdit *ed_total;            // "Valor Total dos Boletos:"
    CampoValor *ed_taxas;           // "Total de Taxas:"
    QLineEdit *ed_conta;            // "Conta:"
    QPushButton *bt_confirmar;      // "Confirmar Faturamento"

    // One row per title read; the paid ones filled.
    void carregartitulos(const QList<boleto::TituloRetorno> &titulos);
    void FormShow();
    void bt_confirmarClick();

    // The receivables of the second grid, in order.
    QList<qint64> boletos() const { return m_ids; }
    double totalboletos() const { return m_total; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_mostrado = false;
    QList<qint64> m_ids;
    double m_total = 0;
};

extern TBoletoRetornoForm *BoletoRetornoForm;
