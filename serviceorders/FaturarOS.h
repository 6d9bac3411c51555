#pragma once

// "Faturar OS": bills the service order on which DM_OS->OSQuery stands. The plan (FATOS, in
// DM_OS->FatOSQuery) comes from a payment condition or is typed; "Gravar" turns each
// instalment not yet billed into its finance rows by the billing rule (Faturamento.h),
// stamps it billed and sets the order's VLSALDO; once the whole total is billed it offers to
// conclude the order (conclusion situation, history row, stock-out, exit serial numbers).
// The outsourced services become one payable per supplier. Every instalment is checked
// before anything is written, and billing and conclusion run whole: a failure leaves
// nothing of them behind. Billed instalments are read-only here.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QTableWidget>

#include "ui/DBControls.h"

class QComboBox;
class QGroupBox;

class TFaturarOSForm : public QDialog {
    Q_OBJECT
public:
    explicit TFaturarOSForm(QWidget *parent = nullptr);
    ~TFaturarOSForm() override;

    QLineEdit *ed_nordem, *ed_cliente;
    ui::DBEdit *advTOTAL, *advTOTJAFAT, *DBAdvEdit3;
    QLineEdit *advDESC, *advDESCPORC, *advACRE, *advACREPORC, *advTOTFAT;
    QComboBox *sComboBox1;   // "Forma de Pagamento:"
    QLineEdit *sEdit2;       // condition code
    QComboBox *sComboBox2;   // conditions of the kind
    QPushButton *bt_condpagto; // "Lançar"
    ui::DBGrid *DBAdvGrid2;
    QLabel *lb_seta;
    QPushButton *sSpeedButton1; // "Deletar"
    QGroupBox *gb_terceirizados;
    QTableWidget *AdvStringGrid1;
    QPushButton *sBitBtn2;   // "Faturar Serviços Terceirizados"
    QPushButton *sBitBtn4;   // "Gravar"
    QPushButton *sBitBtn1;   // "Cancelar"

    // Store-credit instalments billed by the current "Gravar".
    int crediario = 0;
    // True when the order is concluded: nothing can change here.
    bool somenteleitura = false;

    // Amounts in cents.
    qint64 desconto = 0, acrescimo = 0;
    qint64 totalfaturar() const;

    void FormShow();
    void calculatotal();
    void sComboBox1Change();
    void sComboBox2Change();
    void sEdit2KeyDown();
    void bt_condpagtoClick();
    void sSpeedButton1Click();
    void sBitBtn2Click();
    // "Gravar": true when the billing was written and committed.
    bool sBitBtn4Click();
    void sBitBtn1Click();
    void carregaterceirizados();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregacondicao(const QString &filtro, const QVariant &valor, bool porCodigo);
    void concluir(const QDate &hoje);
    void lancaseriais(const QString &codigo, int empresa);
    void novaparcela();
    void atualizaredicao();
    void executar(const std::function<void()> &acao);
    QString config(const char *campo) const;

    QVariantMap m_condicao;
    QList<qint64> m_novas;   // planned rows added by this dialog (removed when left unbilled)
    bool m_mostrado = false;
};

extern TFaturarOSForm *FaturarOSForm;
