/*
 * Pays the current payable of DM->ContasPagQuery, or reverses its payment, depending on its
 * SITUACAO. baixaestornocontapag makes that choice: an open account goes to the payment dialog, a
 * paid one to a question and then estornarpaga. The dialog reads the account in FormShow, gathers
 * the entries into a Pagamento when confirmed, and leaves the checks and the transaction to the
 * inherited baixar, which runs pagarconta as a callback.
 */
#include "BaixaPag.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Baixa.h"
#include "CampoValor.h"
#include "DM.h"
#include "Pagamento.h"
#include "VexaUtils.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

// Points to the open dialog, or is null; the destructor resets it, so it does not outlive the
// form.
TBaixaPagForm *BaixaPagForm = nullptr;
TDuplicarPForm *DuplicarPForm = nullptr;

// ---------------------------------------------------------------- TBaixaPagForm

TBaixaPagForm::TBaixaPagForm(QWidget *parent)
    : DialogoConta(DM->ContasPagQuery, QStringLiteral("IDCONTAPAG"), QStringLiteral("BaixaPagForm"),
                   QStringLiteral("Pagamento de Conta"), QStringLiteral("Confirmar Pagamento"), "bt_confirmar",
                   QStringLiteral("Cancelar"), "bt_cancelar", parent)
{
    ed_emissao = leitura("ed_emissao");
    dt_pagamento = new ui::DateEdit(this);
    dt_pagamento->setObjectName(QStringLiteral("dt_pagamento"));
    ed_pago = new CampoValor(this);
    ed_pago->setObjectName(QStringLiteral("ed_pago"));
    cb_conta = new QComboBox(this);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    ed_anotacoes = new QLineEdit(this);
    ed_anotacoes->setObjectName(QStringLiteral("ed_anotacoes"));
    ed_anotacoes->setMaxLength(200);
    ui::aoclicar(bt_confirmar, this, &TBaixaPagForm::bt_confirmarClick);

    auto *pagamento = new QGroupBox(QStringLiteral("Pagamento"), this);
    auto *g = new QGridLayout(pagamento);
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Pagamento")), r, 0);
    g->addWidget(dt_pagamento, r, 1);
    g->addWidget(rotulo(QStringLiteral("Valor Pago")), r, 2);
    auto *vp = new QHBoxLayout;
    vp->addWidget(rotulo(QStringLiteral("R$ ")));
    vp->addWidget(ed_pago, 1);
    g->addLayout(vp, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Conta para Faturamento")), r, 0);
    g->addWidget(cb_conta, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Anotações Gerais do Faturamento")), r++, 0, 1, 4);
    g->addWidget(ed_anotacoes, r++, 0, 1, 4);
    auto *l = new QVBoxLayout(this);
    // The null and empty arguments leave out the extra fields that a payable does not have, such
    // as the late fee of a receivable.
    l->addWidget(dadosconta(QStringLiteral("Data de Emissão"), ed_emissao, nullptr, QString(), nullptr));
    l->addWidget(pagamento);
    l->addLayout(botoes());
    resize(560, sizeHint().height());
}

TBaixaPagForm::~TBaixaPagForm()
{
    // Another instance may have taken the pointer over; only the form it points to may clear it.
    if (BaixaPagForm == this)
        BaixaPagForm = nullptr;
}

void TBaixaPagForm::FormShow()
{
    // Without an account there is nothing to pay: the dialog stays open, but it cannot be
    // confirmed.
    if (!lerconta()) {
        bt_confirmar->setEnabled(false);
        return;
    }
    ed_emissao->setText(m_lista->asDate(QStringLiteral("DATACAD")).toString(QStringLiteral("dd/MM/yyyy")));
    dt_pagamento->setDate(QDate::currentDate());
    // The full value is suggested, and the user may type another.
    ed_pago->setValor(m_valor);
    // Zero asks for the company's default account, since a payable brings no preference of its
    // own.
    baixa::carregarcontas(cb_conta, 0, this);
}

void TBaixaPagForm::bt_confirmarClick()
{
    const double pago = ed_pago->valor();
    Pagamento p;
    p.idcontapag = m_id;
    p.data = dt_pagamento->date();
    p.valorpago = pago;
    p.idconta = cb_conta->currentData().toLongLong();
    p.anotacoes = ed_anotacoes->text();
    // Rounded before comparing, so that a binary remainder does not count as a difference. For an
    // account of 100.00, paying 90.00 adds the note and paying 100.00 adds none. The note only
    // informs; a different value is not refused here.
    const QString diferente = arredondarvalor(pago) != m_valor
                                  ? QStringLiteral("\nObs.: O valor pago é diferente do valor da conta")
                                  : QString();
    // When baixar returns false the dialog stays open with its entries. The callback may refer to
    // p because p lives until this method ends.
    if (!baixar(QStringLiteral("pagamento"), cb_conta, p.data, QStringLiteral("Valor Pago"), pago, diferente,
                [&p] { pagarconta(DM->Transaction, p); }))
        return;
    accept();
    // The list is reloaded only after a successful payment, when the account's state has changed.
    reabrir();
}

// ---------------------------------------------------------------- TDuplicarPForm

TDuplicarPForm::TDuplicarPForm(QWidget *parent)
    : TelaDuplicar(DM->ContasPagQuery, QStringLiteral("IDCONTAPAG"), duplicarpagar, QStringLiteral("DuplicarPForm"),
                   QStringLiteral("Duplicar Lançamento - Contas a Pagar"), parent)
{
}

// Same rule as in the payment form: only the instance the pointer refers to clears it.
TDuplicarPForm::~TDuplicarPForm()
{
    if (DuplicarPForm == this)
        DuplicarPForm = nullptr;
}

// ---------------------------------------------------------------- reversal

void baixaestornocontapag(QWidget *parent, const QString &sqll, const QVariantMap &params)
{
    // Works on the row selected in the list and does nothing when there is none. sqll and params
    // matter only to the payment dialog, which reopens the list with them; a reversal just
    // refreshes the row.
    db::Dataset *q = DM->ContasPagQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    const QString situacao = q->asString(QStringLiteral("SITUACAO"));
    if (situacao == contaspag::APAGAR) {
        abrirtela(BaixaPagForm, parent, sqll, params);
        return;
    }
    // An account that is neither open nor paid has nothing to pay or reverse, so the command ends
    // silently.
    if (situacao != contaspag::PAGA)
        return;
    if (ui::messageBox(QStringLiteral("Estorno"), QStringLiteral("A conta encontra-se quitada, confirma o estorno da quitação?"),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, parent)
        != QMessageBox::Yes)
        return;
    try {
        // Unsaved changes are dropped before the reversal changes the same account in the
        // database.
        if (q->editing())
            q->cancel();
        estornarpaga(DM->Transaction, q->asInteger(QStringLiteral("IDCONTAPAG")));
        // Committed before the refresh, so the list shows the account only in its final state.
        DM->Transaction->commitRetaining();
        q->refresh();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
    }
}
