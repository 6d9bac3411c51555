#include "BaixaPag.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Baixa.h"
#include "CampoValor.h"
#include "Contexto.h"
#include "DM.h"
#include "MovConta.h"
#include "Pagamento.h"
#include "VexaUtils.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TBaixaPagForm *BaixaPagForm = nullptr;
TDuplicarPForm *DuplicarPForm = nullptr;

namespace {

QString baixapagMoeda(double v)
{
    return formatarvalor(v);
}

} // namespace

void reabrircontaspag(const QString &sqll, const QVariantMap &params, qint64 id)
{
    baixa::reabrir(DM->ContasPagQuery, QStringLiteral("IDCONTAPAG"), sqll, params, id);
}

// ---------------------------------------------------------------- TBaixaPagForm

TBaixaPagForm::TBaixaPagForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BaixaPagForm"));
    setWindowTitle(QStringLiteral("Pagamento de Conta"));
    ed_codigo = baixa::leitura(this, "ed_codigo");
    ed_descricao = baixa::leitura(this, "ed_descricao");
    ed_emissao = baixa::leitura(this, "ed_emissao");
    ed_valor = baixa::leitura(this, "ed_valor");
    ed_valor->setAlignment(Qt::AlignRight);
    dt_pagamento = new ui::DateEdit(this);
    dt_pagamento->setObjectName(QStringLiteral("dt_pagamento"));
    ed_pago = new CampoValor(this);
    ed_pago->setObjectName(QStringLiteral("ed_pago"));
    cb_conta = new QComboBox(this);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    ed_anotacoes = new QLineEdit(this);
    ed_anotacoes->setObjectName(QStringLiteral("ed_anotacoes"));
    ed_anotacoes->setMaxLength(200);
    bt_confirmar = new QPushButton(QStringLiteral("Confirmar Pagamento"), this);
    bt_confirmar->setObjectName(QStringLiteral("bt_confirmar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    ui::aoclicar(bt_confirmar, this, &TBaixaPagForm::bt_confirmarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    auto *g = new QGridLayout;
    int r = 0;
    g->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    g->addWidget(ed_codigo, r, 1);
    g->addWidget(rotulo(QStringLiteral("Data de Emissão")), r, 2);
    g->addWidget(ed_emissao, r++, 3);
    g->addWidget(rotulo(QStringLiteral("Descrição")), r, 0);
    g->addWidget(ed_descricao, r++, 1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Valor da Conta")), r, 0);
    g->addWidget(ed_valor, r++, 1);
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
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bt_confirmar);
    b->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(g);
    l->addLayout(b);
    resize(560, sizeHint().height());
}

TBaixaPagForm::~TBaixaPagForm()
{
    if (BaixaPagForm == this)
        BaixaPagForm = nullptr;
}

void TBaixaPagForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TBaixaPagForm::FormShow()
{
    db::Dataset *q = DM->ContasPagQuery;
    if (!q->active() || q->recNo() < 0) {
        bt_confirmar->setEnabled(false);
        return;
    }
    m_id = q->asInteger(QStringLiteral("IDCONTAPAG"));
    m_valor = arredondarvalor(q->asFloat(QStringLiteral("VALOR")));
    ed_codigo->setText(QString::number(m_id));
    ed_descricao->setText(q->asString(QStringLiteral("NOMECONTA")));
    ed_emissao->setText(q->asDate(QStringLiteral("DATACAD")).toString(QStringLiteral("dd/MM/yyyy")));
    ed_valor->setText(baixapagMoeda(m_valor));
    dt_pagamento->setDate(QDate::currentDate());
    ed_pago->setValor(m_valor);
    baixa::carregarcontas(cb_conta, 0, this);
}

void TBaixaPagForm::bt_confirmarClick()
{
    if (cb_conta->currentIndex() < 0) {
        ui::error(ui::ERRO, QStringLiteral("Selecione uma conta para o lançamento."), this);
        return;
    }
    const double pago = ed_pago->valor();
    QString pergunta = QStringLiteral("Confirma pagamento da conta?\n\nConta p/ Faturamento: ") + cb_conta->currentText()
                       + QStringLiteral("\nData: ") + dt_pagamento->date().toString(QStringLiteral("dd/MM/yyyy"))
                       + QStringLiteral("\nValor Pago: ") + baixapagMoeda(pago);
    if (arredondarvalor(pago) != m_valor)
        pergunta += QStringLiteral("\nObs.: O valor pago é diferente do valor da conta");
    if (ui::messageBox(QStringLiteral("Atenção"), pergunta, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    Pagamento p;
    p.idcontapag = m_id;
    p.data = dt_pagamento->date();
    p.valorpago = pago;
    p.idconta = cb_conta->currentData().toLongLong();
    p.anotacoes = ed_anotacoes->text();
    try {
        if (DM->ContasPagQuery->editing())
            DM->ContasPagQuery->cancel();
        pagarconta(DM->Transaction, p);
        DM->Transaction->commitRetaining();
    } catch (const ErroRecebimento &e) {
        ui::error(ui::ERRO, e.mensagem(), this);
        return;
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
    try {
        reabrircontaspag(sqll, sqllparams, m_id);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parentWidget());
    }
}

// ---------------------------------------------------------------- TDuplicarPForm

TDuplicarPForm::TDuplicarPForm(QWidget *parent)
    : TelaDuplicar({DM->ContasPagQuery, QStringLiteral("IDCONTAPAG"), duplicarpagar, reabrircontaspag},
                   QStringLiteral("DuplicarPForm"), QStringLiteral("Duplicar Lançamento - Contas a Pagar"), parent)
{
}

TDuplicarPForm::~TDuplicarPForm()
{
    if (DuplicarPForm == this)
        DuplicarPForm = nullptr;
}

// ---------------------------------------------------------------- reversal

void baixaestornocontapag(QWidget *parent, const QString &sqll, const QVariantMap &params)
{
    db::Dataset *q = DM->ContasPagQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    const QString situacao = q->asString(QStringLiteral("SITUACAO"));
    if (situacao == contaspag::APAGAR) {
        TBaixaPagForm f(parent);
        BaixaPagForm = &f;
        f.sqll = sqll;
        f.sqllparams = params;
        f.exec();
        return;
    }
    if (situacao != contaspag::PAGA)
        return;
    if (ui::messageBox(QStringLiteral("Estorno"), QStringLiteral("A conta encontra-se quitada, confirma o estorno da quitação?"),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, parent)
        != QMessageBox::Yes)
        return;
    try {
        if (q->editing())
            q->cancel();
        estornarpaga(DM->Transaction, q->asInteger(QStringLiteral("IDCONTAPAG")));
        DM->Transaction->commitRetaining();
        q->refresh();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parent);
    }
}
