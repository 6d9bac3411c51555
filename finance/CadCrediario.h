#pragma once

// "Crediário": one store-credit plan (DM.CrediarioQuery, prepared by the plan list in insert
// or edit state) with its instalments, added one by one or in a batch, and removed.
//
// The plan and its instalments are one unit of work: what the form posts runs on a
// transaction of its own, "Gravar" commits the plan together with its instalments (stamped
// with its key and its chart account, cost centre and document), "Cancelar" or closing
// undoes it. No instalment without a plan is ever seen by another screen.
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <memory>

#include "Documento.h"
#include "ui/DBControls.h"

class TLookupPlanoConta;
namespace db { class Dataset; }

class TCadCrediarioForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadCrediarioForm(QWidget *parent = nullptr);
    ~TCadCrediarioForm() override;

    // The plan's instalments (CONTASREC); the list opens it on the plan, or empty for a new one.
    db::Dataset *ParcelasQuery;
    // ParcelasQuery on the instalments of the plan in the current company (0: none).
    void abrirparcelas(qint64 idcrediario);

    QTabWidget *paginas;
    // "Informações Crediário"
    ui::DBEdit *ed_codigo;            // "Código:"
    ui::DBDateEdit *dt_cadastro;      // "Cadastrado em:"
    ui::DBEdit *ed_historico;         // "Histórico:"
    ui::DBEdit *ed_idcliente, *ed_nomecliente; // "Cliente:"
    QPushButton *bt_localizar, *bt_cadcliente;
    ui::DBComboBox *cb_status;        // "Status:"
    ui::DBDateEdit *dt_encerra;       // "Data de Fechamento (Quitação):"
    TLookupPlanoConta *lk_plano;      // "Plano de Conta:"
    ui::DBComboBox *cb_tipodoc;       // "Tipo Documento:"
    ui::DBEdit *ed_ndoc;              // "Nº Documento:"
    ui::DBComboBox *cb_centrocusto;   // "Centro de Custo:"
    ui::DBMemo *mm_anota;
    ui::DBEdit *ed_obs;
    // "Parcelas"
    QRadioButton *rb_umauma, *rb_lote;
    QLineEdit *ed_nparcela;           // "Nº Parcela:" (99/99)
    QDateEdit *dt_vencimento;         // "Vencimento:"
    QLineEdit *ed_valorparcela;       // "Valor Parcela:"
    QSpinBox *sp_inicial, *sp_final;  // "Inicial:", "Final:"
    QDateEdit *dt_primeira;           // "Vencimento da 1ª:"
    QLineEdit *ed_valorlote;          // "Valor de cada parcela:"
    QComboBox *cb_intervalo;          // "Invervalo:": "Mensal", "A cada x dias"
    QSpinBox *sp_dias;                // "Dias:"
    QPushButton *bt_cadparcela;       // "Cadastrar"
    ui::DBGrid *grid;
    QPushButton *bt_excluirparcela;   // "Excluir Parcela"
    QPushButton *bt_gravar, *bt_cancelar;

    // The due date of the k-th instalment of a batch (k from 1): months keep the day, clamped
    // to the end of a shorter month; days add k times the interval.
    static QDate vencimentolote(const QDate &primeira, int k, bool mensal, int dias);

    void bt_cadparcelaClick();
    void bt_excluirparcelaClick();
    // False when the plan was not saved (message shown).
    bool bt_gravarClick();
    void bt_cancelarClick();
    void bt_localizarClick();
    void bt_cadclienteClick();

protected:
    void done(int r) override;
    // Escape and the window's close button: asks first when there is unsaved work.
    void reject() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void modo();
    void novaparcela(const QString &parcela, const QDate &vencto, double valor);
    QColor corParcela(int row) const;

    std::unique_ptr<Documento> m_doc;
    bool m_gravado = false;
    bool m_mostrado = false;
};

extern TCadCrediarioForm *CadCrediarioForm;
