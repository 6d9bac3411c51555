#include "Duplicar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Baixa.h"
#include "BaixaRec.h"
#include "DM.h"
#include "MovConta.h"
#include "Pagamento.h"
#include "Recebimento.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TDuplicarForm *DuplicarForm = nullptr;

using baixa::leitura;

QList<qint64> duplicarreceber(db::Transaction *tr, qint64 id, int inicial, int total, bool mensal, int dias)
{
    const Copias c{QStringLiteral("CONTASREC"),
                   QStringLiteral("IDCONTAREC"),
                   QStringLiteral("GEN_CONTASREC_ID"),
                   contasrec::ARECEBER,
                   {QStringLiteral("NOMECONTA"), QStringLiteral("NDOC"), QStringLiteral("VALOR"),
                    QStringLiteral("IDCLIENTE"), QStringLiteral("CLIENTE"), QStringLiteral("GRUPO"),
                    QStringLiteral("TIPODOC"), QStringLiteral("EMPRESA"), QStringLiteral("CENTROCUSTO"),
                    QStringLiteral("ESPECIE"), QStringLiteral("IDPLANOCONTA")},
                   {{QStringLiteral("ANEXOS"), QStringLiteral("Não")}, {QStringLiteral("IDCREDIARIO"), 0}}};
    return duplicarconta(tr, c, id, inicial, total, mensal, dias);
}

TelaDuplicar::TelaDuplicar(Conta conta, const QString &nome, const QString &titulo, QWidget *parent)
    : QDialog(parent), m_conta(std::move(conta))
{
    setObjectName(nome);
    setWindowTitle(titulo);
    ed_codigo = leitura(this, "ed_codigo");
    ed_descricao = leitura(this, "ed_descricao");
    ed_plano = leitura(this, "ed_plano");
    ed_ndoc = leitura(this, "ed_ndoc");
    ed_valor = leitura(this, "ed_valor");
    ed_vencimento = leitura(this, "ed_vencimento");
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
    ed_final = leitura(this, "ed_final");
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
    connect(ed_total, &QSpinBox::valueChanged, this, &TelaDuplicar::recalcular);
    connect(ed_inicial, &QSpinBox::valueChanged, this, &TelaDuplicar::recalcular);
    connect(rb_mensal, &QRadioButton::toggled, this, &TelaDuplicar::recalcular);
    ui::aoclicar(bt_duplicar, this, &TelaDuplicar::bt_duplicarClick);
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

void TelaDuplicar::preencher()
{
    db::Dataset *q = m_conta.dataset;
    if (!q->active() || q->recNo() < 0)
        return;
    m_id = q->asInteger(m_conta.chave);
    ed_codigo->setText(QString::number(m_id));
    ed_descricao->setText(q->asString(QStringLiteral("NOMECONTA")));
    ed_plano->setText(q->asString(QStringLiteral("GRUPO")));
    ed_ndoc->setText(q->asString(QStringLiteral("NDOC")));
    ed_valor->setText(formatarvalor(q->asFloat(QStringLiteral("VALOR"))));
    ed_vencimento->setText(q->asDate(QStringLiteral("DATAVENCTO")).toString(QStringLiteral("dd/MM/yyyy")));
}

void TelaDuplicar::recalcular()
{
    ed_final->setText(QString::number(ed_inicial->value() + ed_total->value() - 1));
    lb_dias->setEnabled(rb_dias->isChecked());
    ed_dias->setEnabled(rb_dias->isChecked());
}

void TelaDuplicar::bt_duplicarClick()
{
    if (m_id == 0)
        return;
    db::Dataset *q = m_conta.dataset;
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
        m_conta.duplicar(DM->Transaction, m_id, ed_inicial->value(), ed_total->value(), rb_mensal->isChecked(),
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
        m_conta.reabrir(sqll, sqllparams, m_id);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parentWidget());
    }
}

TDuplicarForm::TDuplicarForm(QWidget *parent)
    : TelaDuplicar({DM->ContasRecQuery, QStringLiteral("IDCONTAREC"), duplicarreceber, reabrircontasrec},
                   QStringLiteral("DuplicarForm"), QStringLiteral("Duplicar Lançamento - Contas a Receber"), parent)
{
}

TDuplicarForm::~TDuplicarForm()
{
    if (DuplicarForm == this)
        DuplicarForm = nullptr;
}
