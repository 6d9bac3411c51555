#include "BaixaPag.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "CampoValor.h"
#include "Contexto.h"
#include "DM.h"
#include "MovConta.h"
#include "Pagamento.h"
#include "Principal.h"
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

QLineEdit *baixapagLeitura(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

void reabrircontaspag(const QString &sqll, const QVariantMap &params, qint64 id)
{
    db::Dataset *q = DM->ContasPagQuery;
    if (q->editing())
        q->cancel();
    if (sqll.isEmpty()) {
        if (q->active() && q->recNo() >= 0)
            q->refresh();
        return;
    }
    q->close();
    q->setSQL(sqll);
    q->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q->setParam(it.key(), it.value());
    q->open();
    q->locate(QStringLiteral("IDCONTAPAG"), id);
}

// ---------------------------------------------------------------- TBaixaPagForm

TBaixaPagForm::TBaixaPagForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BaixaPagForm"));
    setWindowTitle(QStringLiteral("Pagamento de Conta"));
    ed_codigo = baixapagLeitura(this, "ed_codigo");
    ed_descricao = baixapagLeitura(this, "ed_descricao");
    ed_emissao = baixapagLeitura(this, "ed_emissao");
    ed_valor = baixapagLeitura(this, "ed_valor");
    ed_valor->setAlignment(Qt::AlignRight);
    dt_pagamento = new QDateEdit(this);
    dt_pagamento->setObjectName(QStringLiteral("dt_pagamento"));
    dt_pagamento->setCalendarPopup(true);
    dt_pagamento->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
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
    try {
        db::Query contas(DM->Database, DM->Transaction);
        contas.setSQL(QStringLiteral("select IDCONTA, NOME from CONTAS where EMPRESA = :pempresa order by NOME"));
        contas.setParam(QStringLiteral("pempresa"), empresaatual());
        contas.open();
        for (contas.first(); !contas.eof(); contas.next())
            cb_conta->addItem(contas.asString(QStringLiteral("NOME")), contas.asInteger(QStringLiteral("IDCONTA")));
        const QVariant padrao =
            db::Query::scalar(DM->Transaction, QStringLiteral("select CONTAPADRAOFAT from CONFIG where EMPRESA = :e"),
                              {{QStringLiteral("e"), empresaatual()}});
        cb_conta->setCurrentIndex(padrao.isValid() ? cb_conta->findData(padrao.toLongLong()) : -1);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    if (PrincipalForm && !PrincipalForm->permitido(QStringLiteral("FIN_MOV_PERMCAIXAS")))
        cb_conta->setEnabled(false);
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
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DuplicarPForm"));
    setWindowTitle(QStringLiteral("Duplicar Lançamento - Contas a Pagar"));
    ed_codigo = baixapagLeitura(this, "ed_codigo");
    ed_descricao = baixapagLeitura(this, "ed_descricao");
    ed_plano = baixapagLeitura(this, "ed_plano");
    ed_ndoc = baixapagLeitura(this, "ed_ndoc");
    ed_valor = baixapagLeitura(this, "ed_valor");
    ed_vencimento = baixapagLeitura(this, "ed_vencimento");
    auto spin = [this](const char *nome) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(nome));
        s->setRange(1, 999);
        s->setValue(1);
        return s;
    };
    ed_total = spin("ed_total");
    ed_inicial = spin("ed_inicial");
    ed_dias = spin("ed_dias");
    ed_final = baixapagLeitura(this, "ed_final");
    rb_mensal = new QRadioButton(QStringLiteral("Mensal"), this);
    rb_mensal->setObjectName(QStringLiteral("rb_mensal"));
    rb_dias = new QRadioButton(QStringLiteral("A cada x dias"), this);
    rb_dias->setObjectName(QStringLiteral("rb_dias"));
    rb_mensal->setChecked(true);
    lb_dias = new QLabel(QStringLiteral("Dias de Intervalo"), this);
    bt_duplicar = new QPushButton(QStringLiteral("Duplicar"), this);
    bt_duplicar->setObjectName(QStringLiteral("bt_duplicar"));
    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    connect(ed_total, &QSpinBox::valueChanged, this, &TDuplicarPForm::recalcular);
    connect(ed_inicial, &QSpinBox::valueChanged, this, &TDuplicarPForm::recalcular);
    connect(rb_mensal, &QRadioButton::toggled, this, &TDuplicarPForm::recalcular);
    ui::aoclicar(bt_duplicar, this, &TDuplicarPForm::bt_duplicarClick);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    auto *dados = new QGroupBox(QStringLiteral("Dados da Conta"), this);
    auto *gd = new QGridLayout(dados);
    gd->addWidget(rotulo(QStringLiteral("Código")), 0, 0);
    gd->addWidget(ed_codigo, 0, 1);
    gd->addWidget(rotulo(QStringLiteral("Número de Documento")), 0, 2);
    gd->addWidget(ed_ndoc, 0, 3);
    gd->addWidget(rotulo(QStringLiteral("Descrição")), 1, 0);
    gd->addWidget(ed_descricao, 1, 1, 1, 3);
    gd->addWidget(rotulo(QStringLiteral("Plano de Conta")), 2, 0);
    gd->addWidget(ed_plano, 2, 1, 1, 3);
    gd->addWidget(rotulo(QStringLiteral("Valor da Conta")), 3, 0);
    gd->addWidget(ed_valor, 3, 1);
    gd->addWidget(rotulo(QStringLiteral("Vencimento")), 3, 2);
    gd->addWidget(ed_vencimento, 3, 3);
    auto *par = new QGroupBox(QStringLiteral("Parcelas"), this);
    auto *gp = new QGridLayout(par);
    gp->addWidget(rotulo(QStringLiteral("Total de Parcelas")), 0, 0);
    gp->addWidget(ed_total, 0, 1);
    gp->addWidget(rotulo(QStringLiteral("Parcela Inicial")), 0, 2);
    gp->addWidget(ed_inicial, 0, 3);
    gp->addWidget(rotulo(QStringLiteral("Parcela Final")), 0, 4);
    gp->addWidget(ed_final, 0, 5);
    gp->addWidget(rotulo(QStringLiteral("Invervalo")), 1, 0);
    gp->addWidget(rb_mensal, 1, 1);
    gp->addWidget(rb_dias, 1, 2);
    gp->addWidget(lb_dias, 1, 3);
    gp->addWidget(ed_dias, 1, 4);
    auto *b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(bt_duplicar);
    b->addWidget(bt_fechar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(dados);
    l->addWidget(par);
    l->addLayout(b);
    recalcular();
    preencher();
}

TDuplicarPForm::~TDuplicarPForm()
{
    if (DuplicarPForm == this)
        DuplicarPForm = nullptr;
}

void TDuplicarPForm::preencher()
{
    db::Dataset *q = DM->ContasPagQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    m_id = q->asInteger(QStringLiteral("IDCONTAPAG"));
    ed_codigo->setText(QString::number(m_id));
    ed_descricao->setText(q->asString(QStringLiteral("NOMECONTA")));
    ed_plano->setText(q->asString(QStringLiteral("GRUPO")));
    ed_ndoc->setText(q->asString(QStringLiteral("NDOC")));
    ed_valor->setText(baixapagMoeda(q->asFloat(QStringLiteral("VALOR"))));
    ed_vencimento->setText(q->asDate(QStringLiteral("DATAVENCTO")).toString(QStringLiteral("dd/MM/yyyy")));
}

void TDuplicarPForm::recalcular()
{
    ed_final->setText(QString::number(ed_inicial->value() + ed_total->value() - 1));
    lb_dias->setEnabled(rb_dias->isChecked());
    ed_dias->setEnabled(rb_dias->isChecked());
}

void TDuplicarPForm::bt_duplicarClick()
{
    if (m_id == 0)
        return;
    db::Dataset *q = DM->ContasPagQuery;
    const QString pergunta = QStringLiteral("Confirma a duplicação da conta?\n\nDescrição: ") + ed_descricao->text()
                             + QStringLiteral("\nQtde Parcelas: ") + QString::number(ed_total->value())
                             + QStringLiteral("\nValor de cada parcela: ") + ed_valor->text();
    if (ui::messageBox(QStringLiteral("Atenção"), pergunta, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        if (q->editing())
            q->cancel();
        duplicarpagar(DM->Transaction, m_id, ed_inicial->value(), ed_total->value(), rb_mensal->isChecked(),
                      ed_dias->value());
        DM->Transaction->commitRetaining();
    } catch (const ErroRecebimento &e) {
        ui::error(ui::ERRO, e.mensagem(), this);
        return;
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("Processo de duplicação de contas ocorrido com sucesso."),
                    this);
    accept();
    try {
        reabrircontaspag(sqll, sqllparams, m_id);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parentWidget());
    }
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
