#pragma once

// "Contas a Pagar": the payables of the current company by status, dates, counterpart,
// description, document number and plan of account, with their totals; entering, editing,
// deleting, paying and reversing, duplicating and the fixed payables.
#include <QAction>

#include "ListaConta.h"

class TFramePag : public TFrameContaPagRec {
    Q_OBJECT
public:
    explicit TFramePag(QWidget *parent = nullptr);

    QAction *ac_produtos, *ac_duplicar, *ac_fixas, *ac_fixar;
    QLineEdit *ed_totalpago;        // "Total Pago"

    void ac_duplicarClick();
    void ac_fixasClick();
    void ac_fixarClick();

protected:
    void abrirEdicao() override;
    void baixa(const QString &sql, const QVariantMap &parametros) override;
};
