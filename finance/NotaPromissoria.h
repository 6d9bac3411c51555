#pragma once

// "Nota Promissória": a promissory note filled from a receivable and its customer; "Gerar"
// fills and previews the printed note TNotaPromissoria2Form (210 x 150 mm). Nothing is stored.
#include "ui/DateEdit.h"
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

class CampoValor;

class TNotaPromissoriaForm : public QDialog {
    Q_OBJECT
public:
    explicit TNotaPromissoriaForm(QWidget *parent = nullptr);
    ~TNotaPromissoriaForm() override;

    ui::DateEdit *dt_emissao;          // "Data de Emissão"
    ui::DateEdit *dt_vencimento;       // "Vencimento"
    QLineEdit *ed_documento;        // "Documento:"
    CampoValor *ed_valor;           // "Valor:"
    QLineEdit *ed_credor, *ed_credorcpf;     // "Nome do Credor:", "CPF/CNPJ:"
    QLineEdit *ed_pagavel;          // "Pagável em:"
    QLineEdit *ed_emitente, *ed_emitentecpf; // "Emitente:", "CPF/CNPJ:"
    QLineEdit *ed_endereco;         // "Endereço:"
    QPlainTextEdit *mm_obs;         // "Observações:"
    QPushButton *bt_gerar, *bt_fechar;

    // Fills the note from the receivable and the customer it names by its code
    // (CONTASREC.IDCLIENTE = CLIENTES.COD of the receivable's company).
    void preencher(qint64 idcontarec);
    // The customer's address: ENDERECO, ", nº " NUMERO, " - " BAIRRO, " - CEP: " CEP,
    // " - " CIDADE, " / " UF, each part only when its column is not empty.
    static QString endereco(const QString &endereco, const QString &numero, const QString &bairro,
                            const QString &cep, const QString &cidade, const QString &uf);
    // "Aos 05 dias do mes de Março de 2027, pagarei ..."
    QString promessa() const;

    void bt_gerarClick();
};

extern TNotaPromissoriaForm *NotaPromissoriaForm;

// The printed promissory note on a 210 x 150 mm page with 10 mm margins.
class TNotaPromissoria2Form {
public:
    QString documento;
    QDate vencimento, emissao;
    double valor = 0;
    QString promessa;           // "Aos 05 dias do mes de ..."
    QString pagavel, emitente, emitentecpf, endereco, observacoes;

    // Fills the note from the form's fields.
    void preencher(const TNotaPromissoriaForm &form);
    // Previews the note (printing and PDF export from the preview).
    void visualizar(QWidget *parent) const;
};
