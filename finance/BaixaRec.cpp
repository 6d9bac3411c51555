/*
 * Receives the current receivable of DM->ContasRecQuery, or reverses its settlement or
 * cancellation. In the dialog the values follow one chain: the date gives the late fee, the fee
 * gives the amount to receive, and that amount less what was received gives the rest, which
 * becomes a new receivable or a discount. Confirming runs receberconta through the inherited
 * baixar, then offers the receipt and reopens the list. The choice of printing a receipt is kept
 * in an ini file between uses.
 */
#include "BaixaRec.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Baixa.h"
#include "CampoValor.h"
#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "MovConta.h"
#include "Recebimento.h"
#include "Recibo.h"
#include "VexaUtils.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TBaixaRecForm *BaixaRecForm = nullptr;

namespace {

QString baixarecParametros()
{
    return QDir(appDir()).filePath(QStringLiteral("parametros.ini"));
}

// "Data de Vencimento": the due date of the rest; today unless the user confirms another.
QDate baixarecVencimentoResto(QWidget *parent)
{
    QDialog d(parent);
    d.setObjectName(QStringLiteral("VencimentoRestoForm"));
    d.setWindowTitle(QStringLiteral("Data de Vencimento"));
    auto *data = new ui::DateEdit(QDate::currentDate(), &d);
    data->setObjectName(QStringLiteral("dt_vencimento"));
    auto *ok = new QPushButton(QStringLiteral("Ok"), &d);
    ok->setObjectName(QStringLiteral("bt_ok"));
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    auto *l = new QVBoxLayout(&d);
    l->addWidget(new QLabel(QStringLiteral("Digite o vencimento do valor restante da conta a ser criado:"), &d));
    l->addWidget(data);
    l->addWidget(ok, 0, Qt::AlignRight);
    // Closing the window does not stop the receipt: it goes on, with today as the due date.
    return d.exec() == QDialog::Accepted ? data->date() : QDate::currentDate();
}

} // namespace

TBaixaRecForm::TBaixaRecForm(QWidget *parent)
    : DialogoConta(DM->ContasRecQuery, QStringLiteral("IDCONTAREC"), QStringLiteral("BaixaRecForm"),
                   QStringLiteral("Recebimento de Conta"), QStringLiteral("Confirmar Recebimento"), "bt_confirmar",
                   QStringLiteral("Cancelar"), "bt_cancelar", parent)
{
    ed_emissao = leitura("ed_emissao");
    ed_multa = leitura("ed_multa");
    ed_areceber = leitura("ed_areceber");
    ed_resto = leitura("ed_resto");
    for (QLineEdit *e : {ed_multa, ed_areceber, ed_resto})
        e->setAlignment(Qt::AlignRight);
    dt_recebimento = new ui::DateEdit(this);
    dt_recebimento->setObjectName(QStringLiteral("dt_recebimento"));
    ed_recebido = new CampoValor(this);
    ed_recebido->setObjectName(QStringLiteral("ed_recebido"));
    rb_saldo = new QRadioButton(QStringLiteral("Lançar Saldo"), this);
    rb_saldo->setObjectName(QStringLiteral("rb_saldo"));
    rb_desconto = new QRadioButton(QStringLiteral("Lançar Desconto"), this);
    rb_desconto->setObjectName(QStringLiteral("rb_desconto"));
    // Checked before the signals are connected, so no calculation runs while the form is still
    // being built.
    rb_saldo->setChecked(true);
    lb_resto = rotulo(QStringLiteral("SALDO"));
    lb_resto->setObjectName(QStringLiteral("lb_resto"));
    ed_anotacoes = new QLineEdit(this);
    ed_anotacoes->setObjectName(QStringLiteral("ed_anotacoes"));
    ed_anotacoes->setMaxLength(200);
    cb_conta = new QComboBox(this);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    ck_recibo = new QCheckBox(QStringLiteral("Imprimir Recibo"), this);
    ck_recibo->setObjectName(QStringLiteral("ck_recibo"));

    connect(dt_recebimento, &ui::DateEdit::dateChanged, this, &TBaixaRecForm::recalcularmulta);
    connect(ed_recebido, &QLineEdit::textChanged, this, &TBaixaRecForm::recalcularresto);
    // The two buttons exclude each other, so this one toggles on either choice and a single
    // connection is enough.
    connect(rb_saldo, &QRadioButton::toggled, this, &TBaixaRecForm::recalcularresto);
    ui::aoclicar(bt_confirmar, this, &TBaixaRecForm::bt_confirmarClick);

    auto *receb = new QGroupBox(QStringLiteral("Recebimento"), this);
    auto *gr = new QGridLayout(receb);
    int r = 0;
    gr->addWidget(rotulo(QStringLiteral("Valor a Receber")), r, 0);
    gr->addWidget(ed_areceber, r++, 1);
    gr->addWidget(rotulo(QStringLiteral("Recebimento")), r, 0);
    gr->addWidget(dt_recebimento, r++, 1);
    gr->addWidget(rotulo(QStringLiteral("Valor Recebido")), r, 0);
    auto *vr = new QHBoxLayout;
    vr->addWidget(rotulo(QStringLiteral("R$ ")));
    vr->addWidget(ed_recebido, 1);
    gr->addLayout(vr, r++, 1);
    auto *escolha = new QHBoxLayout;
    escolha->addWidget(rb_saldo);
    escolha->addWidget(rb_desconto);
    gr->addLayout(escolha, r++, 0, 1, 2);
    gr->addWidget(lb_resto, r, 0);
    gr->addWidget(ed_resto, r++, 1);
    gr->addWidget(rotulo(QStringLiteral("Anotações Gerais do Faturamento")), r++, 0, 1, 2);
    gr->addWidget(ed_anotacoes, r++, 0, 1, 2);
    gr->addWidget(rotulo(QStringLiteral("Conta para Faturamento")), r++, 0, 1, 2);
    gr->addWidget(cb_conta, r++, 0, 1, 2);

    auto *l = new QVBoxLayout(this);
    l->addWidget(dadosconta(QStringLiteral("Data de Emissão"), ed_emissao, nullptr, QStringLiteral("Multa por Atraso"),
                            ed_multa));
    l->addWidget(receb);
    l->addLayout(botoes(ck_recibo));
    resize(560, sizeHint().height());
}

TBaixaRecForm::~TBaixaRecForm()
{
    if (BaixaRecForm == this)
        BaixaRecForm = nullptr;
}

// The order matters: lerconta gives the value and the due date, recalcularmulta turns them into
// the amount to receive, that amount is suggested as received, and the rest comes last.
void TBaixaRecForm::FormShow()
{
    const IniFile ini(baixarecParametros());
    // The key is looked for first, so that a file without it leaves the box as it was built.
    // Anything but "0" counts as checked.
    if (ini.sectionKeys(QStringLiteral("contasrec")).contains(QStringLiteral("imprecibo"), Qt::CaseInsensitive))
        ck_recibo->setChecked(ini.readString(QStringLiteral("contasrec"), QStringLiteral("imprecibo")) != QLatin1String("0"));

    if (!lerconta()) {
        bt_confirmar->setEnabled(false);
        return;
    }
    db::Dataset *q = m_lista;
    m_vencimento = q->asDate(QStringLiteral("DATAVENCTO"));
    ed_emissao->setText(q->asDate(QStringLiteral("DATACAD")).toString(QStringLiteral("dd/MM/yyyy")));
    try {
        // A null setting converts to 0, that is, no fee rate.
        m_multavencto = db::Query::scalar(DM->Transaction,
                                          QStringLiteral("select MULTAVENCTO from CONFIG where EMPRESA = :e"),
                                          {{QStringLiteral("e"), empresaatual()}})
                            .toDouble();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    // the slip account of the receivable, else the default one
    baixa::carregarcontas(cb_conta, q->asInteger(QStringLiteral("BLT_CONTA")), this);

    // Setting the date would fire recalcularmulta through its signal, or not at all if the date is
    // already today. With the signal blocked, the explicit call below runs exactly once in both
    // cases.
    const QSignalBlocker b(dt_recebimento);
    dt_recebimento->setDate(QDate::currentDate());
    recalcularmulta();
    ed_recebido->setValor(m_areceber);
    // Called directly because textChanged does not fire when the suggested value leaves the text
    // unchanged.
    recalcularresto();
}

// Updates the fee and m_areceber only; the rest is left to recalcularresto.
void TBaixaRecForm::recalcularmulta()
{
    const double multa = multaatraso(dt_recebimento->date(), m_vencimento, m_multavencto);
    // Always the Brazilian format, whatever the system's locale: a fee of 2 shows as "2,00 %".
    ed_multa->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(multa, 'f', 2) + QStringLiteral(" %"));
    m_areceber = valorareceber(m_valor, multa);
    ed_areceber->setText(formatarvalor(m_areceber));
}

// Changing between balance and discount alters the caption, not the amount; what happens to the
// rest is decided on confirming.
void TBaixaRecForm::recalcularresto()
{
    m_resto = restorecebimento(m_areceber, ed_recebido->valor());
    lb_resto->setText(rb_saldo->isChecked() ? QStringLiteral("SALDO") : QStringLiteral("DESCONTO"));
    ed_resto->setText(formatarvalor(m_resto));
}

void TBaixaRecForm::bt_confirmarClick()
{
    // A change of date alters m_areceber without touching the rest, so the rest is worked out
    // again before it is used.
    recalcularresto();
    const double recebido = ed_recebido->valor();
    Recebimento r;
    r.idcontarec = m_id;
    r.data = dt_recebimento->date();
    r.valorrecebido = recebido;
    r.areceber = m_areceber;
    r.lancarsaldo = rb_saldo->isChecked();
    r.anotacoes = ed_anotacoes->text();
    r.idconta = cb_conta->currentData().toLongLong();
    // Extra text for the question, empty when nothing is left over. A rest of 40 is announced as
    // the balance of a new account with rb_saldo checked, and as a discount otherwise.
    const QString resto =
        m_resto == 0 ? QString()
                     : (r.lancarsaldo ? QStringLiteral("\nSaldo p/ nova conta: ") : QStringLiteral("\nDesconto: "))
                           + formatarvalor(m_resto);
    QString pagador, referente;
    if (!baixar(QStringLiteral("recebimento"), cb_conta, r.data, QStringLiteral("Valor Recebido"), recebido, resto,
                [&] {
                    // The due date is asked for only when a new receivable will be created: not
                    // for a discount, nor when the rest is zero. r is captured by reference, so
                    // the date set here reaches receberconta in the next step.
                    if (m_resto != 0 && r.lancarsaldo)
                        r.vencimentoresto = baixarecVencimentoResto(this);
                    receberconta(DM->Transaction, r);
                    // Copied while the list still stands on this account; the receipt below needs
                    // both texts after the dialog has been accepted.
                    pagador = m_lista->asString(QStringLiteral("CLIENTE"));
                    referente = m_lista->asString(QStringLiteral("NOMECONTA"));
                }))
        return;
    const bool recibo = ck_recibo->isChecked();
    accept();
    if (recibo) {
        // Takes this dialog's parent as its own, because this dialog has just been closed by
        // accept().
        TReciboForm f(parentWidget());
        ReciboForm = &f;
        f.sEdit1->setText(pagador);
        f.AdvEdit1->setValor(arredondarvalor(recebido));
        f.sEdit4->setText(referente);
        f.exec();
    }
    // Left until the receipt is closed, so the list behind it changes only at the end.
    reabrir();
}

// accept, reject and Escape all end here, so the receipt choice is saved even when the receipt is
// abandoned. FormShow reads the value back.
void TBaixaRecForm::done(int r)
{
    IniFile(baixarecParametros())
        .writeString(QStringLiteral("contasrec"), QStringLiteral("imprecibo"),
                     ck_recibo->isChecked() ? QStringLiteral("-1") : QStringLiteral("0"));
    QDialog::done(r);
}

// Chooses by SITUACAO: an open account goes to the receipt dialog, a settled or cancelled one to a
// confirmed reversal, and other states are ignored. The id is read at the start, because the list
// may be reopened at the end and has to return to this account.
void baixaestornocontarec(QWidget *parent, const QString &sqll, const QVariantMap &params)
{
    db::Dataset *q = DM->ContasRecQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    const qint64 id = q->asInteger(QStringLiteral("IDCONTAREC"));
    const QString situacao = q->asString(QStringLiteral("SITUACAO"));
    if (situacao == contasrec::ARECEBER) {
        abrirtela(BaixaRecForm, parent, sqll, params);
        return;
    }
    const bool recebida = situacao == contasrec::RECEBIDA;
    if (!recebida && situacao != contasrec::CANCELADA)
        return;
    QString pergunta = recebida ? QStringLiteral("A conta encontra-se quitada, confirma o estorno da quitação?")
                                : QStringLiteral("A conta encontra-se cancelada, confirma o estorno do cancelamento?");
    if (recebida) {
        try {
            // Asked before the question, so that the user knows a second account will be deleted
            // too. A saldo of 0 adds no text.
            if (const double saldo = saldolancado(DM->Transaction, id); saldo != 0)
                pergunta += QStringLiteral("\nO saldo de %1 lançado em nova conta por este recebimento será excluído.")
                                .arg(formatarvalor(saldo));
        } catch (const ErroRecebimento &e) {
            ui::warning(ui::ATENCAO, e.mensagem(), parent); // refused before the question
            return;
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), parent);
            return;
        }
    }
    if (ui::messageBox(QStringLiteral("Estorno"), pergunta, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, parent)
        != QMessageBox::Yes)
        return;
    try {
        // Unsaved changes to the row would otherwise stand in the way of reading it again below.
        if (q->editing())
            q->cancel();
        // The result tells how many rest receivables were removed, which decides how the list is
        // updated. A cancelled account has none, so it counts as 0.
        const int saldos = recebida ? estornarrecebida(DM->Transaction, id) : 0;
        if (!recebida)
            estornarcancelada(DM->Transaction, id);
        DM->Transaction->commitRetaining();
        // Refreshing reads only the current row again, so a row deleted elsewhere would stay
        // visible; reopening the query removes it. With an empty sqll, reabrir itself falls back
        // to a refresh.
        if (saldos > 0)
            baixa::reabrir(q, QStringLiteral("IDCONTAREC"), sqll, params, id); // the rest receivable leaves the list
        else
            q->refresh();
    } catch (const ErroRecebimento &e) {
        // A refusal by the receivable's own rules is shown as a warning, a database failure as an
        // error.
        ui::warning(ui::ATENCAO, e.mensagem(), parent);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
    }
}
