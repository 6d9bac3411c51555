#pragma once

// "Cheque": one received cheque (the current row of DM.ContasRecChequeQuery) and its history of
// events in HISTORICOCHEQUES (DM.HistoricoChequesQuery). On closing, the list is reopened on
// its query (ssql) so that it shows the latest event.
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantMap>

#include "ui/DBControls.h"

class TCadChequeForm : public QDialog {
    Q_OBJECT
public:
    explicit TCadChequeForm(QWidget *parent = nullptr);
    ~TCadChequeForm() override;

    QString ssql;
    QVariantMap ssqlparams;

    QDateTimeEdit *dt_data;      // "Data:"
    QLineEdit *ed_historico;     // "Histórico:"
    QComboBox *cb_status;        // "Status:"
    QPushButton *bt_incluir, *bt_excluir, *bt_fechar;
    ui::DBGrid *grid;            // "Data", "Histórico", "Status"

    static QStringList statuses();
    // Loads the history of the cheque into DM.HistoricoChequesQuery.
    static void carregarhistorico(qint64 idcheque);

    void bt_incluirClick();
    void bt_excluirClick();
    void done(int r) override;

private:
    qint64 m_id = 0;
};

extern TCadChequeForm *CadChequeForm;
