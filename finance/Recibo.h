#pragma once

// "Recibo": a simple payment receipt in three models: "Jato Tinta" (a page report, one or two
// copies on an A4 sheet), "Matricial" (80-column text, one or two copies) and "Cupom" (text
// lines to the port of config.ini "geral" "portaimp"). Callers prefill sEdit1 (payer),
// AdvEdit1 (amount) and sEdit4 (what for). City, title, issuer and the model are remembered in
// parametros.ini [recibo]. Writes nothing in the database.
#include <QButtonGroup>
#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

class CampoValor;

class TReciboForm : public QDialog {
    Q_OBJECT
public:
    explicit TReciboForm(QWidget *parent = nullptr);
    ~TReciboForm() override;

    enum Modelo { JatoTinta = 0, Matricial = 1, Cupom = 2 };

    QLineEdit *sEdit1;      // "Recebi(emos) do Sr(a):"
    CampoValor *AdvEdit1;   // "a quantia de:"
    QLineEdit *sEdit2, *sEdit3;  // the amount in words, two lines
    QLineEdit *sEdit4, *sEdit5;  // "Correspondente a:", two lines
    QLineEdit *sEdit6, *sEdit7, *sEdit8, *sEdit9; // city, day, month, year
    QLineEdit *sEdit11;     // "Título:"
    QLineEdit *sEdit10;     // "Emitente:"
    QGroupBox *sRadioGroup1; // "Vias": "1 via", "2 vias"
    QGroupBox *sRadioGroup2; // "Modelo"
    QButtonGroup *vias, *modelos;
    QPushButton *bt_gerar, *bt_fechar;

    // The moment printed on the coupon; invalid: now.
    QDateTime momento;

    int modelo() const;
    void setModelo(int modelo);
    bool duasvias() const;

    void FormShow();
    void AdvEdit1Exit();      // the amount in words
    void modeloClick();
    void bt_gerarClick();
    void done(int r) override;

    // The month's name ("Janeiro" ... "Dezembro").
    static QString nomemes(int mes);
    // The letterhead lines CAB1 to CAB4 of the current company.
    static QStringList cabecalho();

    // The coupon's lines for a width of n characters.
    QStringList linhascupom(const QStringList &cab, int largura, const QDateTime &quando) const;
    // The dot-matrix lines (both copies when "2 vias").
    QStringList linhasmatricial(const QStringList &cab) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void jatotinta();
    void matricial();
    void cupom();
    bool m_mostrado = false;
};

extern TReciboForm *ReciboForm;
