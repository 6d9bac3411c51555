#pragma once

// "Boletos Bancários": the slips of one slip account by state. The ticked slips are printed,
// saved as PDF, mailed to their customer, settled ("Liquidar"), cancelled or sent in a
// remittance file; "Ler Retorno" reads the bank's return file and settles the slips it paid
// (TBoletoRetornoForm). "Dados Boleto" edits the current slip (TCadBoletoForm).
#include <QButtonGroup>
#include <QComboBox>
#include "ui/DateEdit.h"
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "boleto/Titulo.h"
#include "ui/FrameLista.h"

namespace db { class Query; }

// "Ok" / "Cancelar" with a date preset to today; true and the date on "Ok".
bool perguntadata(const QString &titulo, const QString &pergunta, QDate &data, QWidget *parent = nullptr);

class TFrameBoletos : public ui::FrameLista {
    Q_OBJECT
public:
    explicit TFrameBoletos(QWidget *parent = nullptr);
    ~TFrameBoletos() override;

    db::Query *ContasQuery;          // the company's slip accounts
    // Left panel: the account and its data
    QComboBox *cb_conta;
    QLabel *lb_banco, *lb_favorecido, *lb_cnpj, *lb_agencia, *lb_conta, *lb_codcedente, *lb_carteira, *lb_cnab;
    // Top bar
    QPushButton *bt_dados;           // "Dados Boleto"
    QPushButton *bt_imprimir;        // "Imprimir"
    QComboBox *cb_layout;            // the slip layout
    QToolButton *bt_marcartodos;     // "Marcar Todos"
    QAction *ac_remessa, *ac_retorno, *ac_liquidar, *ac_cancelar, *ac_email, *ac_salvarpdf;
    // Bottom panel
    QGroupBox *rg_data;              // "por Data"
    QButtonGroup *datas;
    ui::DateEdit *dt_inicial, *dt_final;
    QGroupBox *rg_status;            // "Filtro por Status"
    QButtonGroup *status;

    // The ticked receivables (marcados, keyed by IDCONTAREC) in grid order.
    QList<qint64> marcadosemordem() const;
    // The chosen account (0 when none).
    qint64 contaescolhida() const;

    void bt_dadosClick();
    void bt_imprimirClick();
    void salvarpdf();
    void enviaremail();
    void liquidar();
    void cancelar();
    void gerarremessa();
    void lerretorno();

protected:
    void preparar() override;
    void condicoes(ui::Condicoes &c) const override;

private:
    void contaescolhidaChange();
    void ordenargrade(int coluna);
    // The ticked rows; shows the action's message and answers empty when none is ticked.
    QList<qint64> exigirmarcados(const QString &mensagem);
    // False after a message when a slip among ids is settled or cancelled.
    bool podem(const QList<qint64> &ids, const QString &acao);
    // Titles of the ticked slips of the chosen account, their full numbers stored and
    // committed; false after a message.
    bool carregar(const QList<qint64> &ids, QList<boleto::Titulo> &titulos);
    // Writes the slips to the PDF file; false after a message.
    bool gerarpdfmarcados(const QList<qint64> &ids);
};
