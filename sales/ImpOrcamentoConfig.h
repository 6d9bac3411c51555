#pragma once

// "Configurações de Impressão": prints the quotation on which DM->OrcamentosQuery stands, as
// the A4 form or as the text coupon to the port of config.ini "geral" "portaimp"; the choices
// are kept in config.ini [orcamento], written back whenever the dialog closes.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

struct OpcoesOrcamento;

class TImpOrcamentoConfigForm : public QDialog {
    Q_OBJECT
public:
    explicit TImpOrcamentoConfigForm(QWidget *parent = nullptr);

    QLineEdit *sEdit1, *sEdit2, *sEdit3, *sEdit4; // titles: document, items, services, observations
    QCheckBox *sCheckBox1, *sCheckBox2, *sCheckBox3, *sCheckBox4, *sCheckBox5;    // item columns
    QCheckBox *sCheckBox8, *sCheckBox9, *sCheckBox10, *sCheckBox11, *sCheckBox12; // service columns
    QCheckBox *sCheckBox6, *sCheckBox7; // customer and issuer signatures
    QComboBox *sComboBox1;              // "A4 1 via", "Cupom"
    QPushButton *sBitBtn4;              // "Imprimir"
    QPushButton *sBitBtn1;              // "Fechar Janela"

    OpcoesOrcamento opcoes() const;
    void sBitBtn4Click();
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregar();
    bool m_carregado = false;
};

extern TImpOrcamentoConfigForm *ImpOrcamentoConfigForm;
