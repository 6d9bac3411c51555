/*
 * Shows one customer's credit position in a read-only dialog. The opener creates the form, sets
 * codcli and shows it; the first show event then runs the queries and fills the fields. The
 * figures come from CLIENTES for the limit and from CONTASREC for what is open, overdue and
 * received, restricted to the current company. Because the reading happens on the show and not in
 * the constructor, codcli must be set before the dialog appears.
 */
#include "VendasCliInfo.h"
#include "VexaUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/Messages.h"

TVendasCliInfoForm *VendasCliInfoForm = nullptr;

namespace vendascliinfo {

QString moeda(double v)
{
    return formatarmoeda(v);
}

} // namespace vendascliinfo

// Builds the fields and the layout only. No customer is known at this point, so nothing is read
// from the database here.
TVendasCliInfoForm::TVendasCliInfoForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("VendasCliInfoForm"));
    setWindowTitle(QStringLiteral("Informações do Cliente"));
    // Creates one read-only, right-aligned field whose object name equals the member it is stored
    // in. The dialog is the parent and therefore deletes it.
    auto campo = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(140);
        return e;
    };
    ed_limite = campo("ed_limite");
    ed_apagar = campo("ed_apagar");
    ed_saldo = campo("ed_saldo");
    ed_vencido = campo("ed_vencido");
    ed_qtde = campo("ed_qtde");
    ed_vencto = campo("ed_vencto");
    ed_dias = campo("ed_dias");
    ed_pagos = campo("ed_pagos");

    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Limite de crédito:"), ed_limite);
    f->addRow(QStringLiteral("Total a pagar:"), ed_apagar);
    f->addRow(QStringLiteral("Saldo:"), ed_saldo);
    f->addRow(QStringLiteral("Total a pagar (vencido):"), ed_vencido);
    f->addRow(QStringLiteral("Quantidade:"), ed_qtde);
    auto *datas = new QHBoxLayout;
    datas->addWidget(ed_vencto);
    datas->addWidget(ed_dias);
    f->addRow(QStringLiteral("Data de maior vencto:"), datas);
    f->addRow(QStringLiteral("Total pagos:"), ed_pagos);
    auto *fechar = new QPushButton(QStringLiteral("Fechar"), this);
    fechar->setObjectName(QStringLiteral("bt_fechar"));
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(fechar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(f);
    l->addLayout(rodape);
}

// A dialog can receive several show events, so the flag limits the reading to the first. It is set
// before the queries run, which means a database error is reported once and not repeated at the
// next show; calcular must be called directly to read again.
void TVendasCliInfoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    try {
        calcular();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TVendasCliInfoForm::calcular()
{
    using vendascliinfo::moeda;
    // One map serves the four queries; phoje is mentioned only by the overdue one.
    const QVariantMap p = {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("pcod"), codcli},
                           {QStringLiteral("phoje"), agora().date()}};
    const double limite =
        db::Query::scalar(DM->Transaction,
                          QStringLiteral("select first 1 LIMITECRED from CLIENTES where EMPRESA = :pempresa and COD = :pcod"),
                          p)
            .toDouble();
    // The open total and the overdue query share this text, so the overdue amount is a subset of
    // the open one.
    const QString abertas = QStringLiteral("from CONTASREC where EMPRESA = :pempresa and IDCLIENTE = :pcod "
                                           "and SITUACAO = 'a Receber'");
    const double apagar =
        db::Query::scalar(DM->Transaction, QStringLiteral("select coalesce(sum(VALOR), 0) ") + abertas, p).toDouble();
    ed_limite->setText(moeda(limite));
    ed_apagar->setText(moeda(apagar));
    // A limit of zero is treated as no limit set and shows a balance of zero, not a negative one.
    // With a limit of 1000 and 300 open the balance is 700; with 1200 open it is -200.
    ed_saldo->setText(moeda(limite > 0 ? limite - apagar : 0.0));

    db::Query v(DM->Database, DM->Transaction);
    // Aggregates without a group by return one row even when nothing matches, so the values are
    // read without an empty check. The comparison is strict: a receivable due today is not yet
    // overdue.
    v.setSQL(QStringLiteral("select coalesce(sum(VALOR), 0) as TOTAL, count(*) as QTDE, min(DATAVENCTO) as VENCTO ")
             + abertas + QStringLiteral(" and DATAVENCTO < :phoje"));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        v.setParam(it.key(), it.value());
    v.open();
    const qint64 qtde = v.asInteger(QStringLiteral("QTDE"));
    ed_vencido->setText(moeda(v.asFloat(QStringLiteral("TOTAL"))));
    ed_qtde->setText(QString::number(qtde));
    const QDate vencto = v.value(QStringLiteral("VENCTO")).toDate();
    // With nothing overdue the minimum date is null and both date fields are emptied, which also
    // removes values left by an earlier call. A date of 10 March read on 15 March shows "5 dias".
    if (qtde > 0 && vencto.isValid()) {
        ed_vencto->setText(vencto.toString(QStringLiteral("dd/MM/yyyy")));
        ed_dias->setText(QString::number(vencto.daysTo(agora().date())) + QStringLiteral(" dias"));
    } else {
        ed_vencto->clear();
        ed_dias->clear();
    }
    v.close();

    // Sums VALORPAG, the amount actually paid, where the open figures sum VALOR.
    const double pagos = db::Query::scalar(DM->Transaction,
                                           QStringLiteral("select coalesce(sum(VALORPAG), 0) from CONTASREC where "
                                                          "EMPRESA = :pempresa and IDCLIENTE = :pcod and SITUACAO = 'Recebida'"),
                                           p)
                             .toDouble();
    ed_pagos->setText(moeda(pagos));
}
