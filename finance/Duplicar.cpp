/*
 * Copies one open account into a run of equal instalments. The dialog collects the count, the
 * first number and the interval, and hands them to the duplicating function received in its
 * constructor, so the same screen can serve any account list that supplies such a function. For
 * receivables that function is duplicarreceber, which only describes the table and leaves the
 * copying to duplicarconta. A confirmed run goes through executar on DM->Transaction; after
 * success the dialog closes and the list is reopened.
 */
#include "Duplicar.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "Baixa.h"
#include "DM.h"
#include "MovConta.h"
#include "Pagamento.h"
#include "Recebimento.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TDuplicarForm *DuplicarForm = nullptr;

QList<qint64> duplicarreceber(db::Transaction *tr, qint64 id, int inicial, int total, bool mensal, int dias)
{
    // The column list is what a copy takes from the source row; the last pairs are values set the
    // same on every copy, so a copy starts without attachments and outside any IDCREDIARIO.
    // BLT_CONTA is left out of the list on purpose of the rule that copies have no slip account.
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

TelaDuplicar::TelaDuplicar(db::Dataset *conta, const QString &chave, Duplicar duplicar, const QString &nome,
                           const QString &titulo, QWidget *parent)
    : DialogoConta(conta, chave, nome, titulo, QStringLiteral("Duplicar"), "bt_duplicar",
                   QStringLiteral("Fechar Janela"), "bt_fechar", parent),
      m_duplicar(std::move(duplicar))
{
    ed_plano = leitura("ed_plano");
    ed_ndoc = leitura("ed_ndoc");
    ed_vencimento = leitura("ed_vencimento");
    auto spin = [this](const char *nome) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(nome));
        // The lower bound of 1 keeps the count from being zero and the interval from putting two
        // instalments on the same day.
        s->setRange(1, 999);
        s->setValue(1);
        return s;
    };
    ed_total = spin("ed_total");
    ed_inicial = spin("ed_inicial");
    ed_dias = spin("ed_dias");
    ed_final = leitura("ed_final");
    rb_mensal = new QRadioButton(QStringLiteral("Mensal"), this);
    rb_mensal->setObjectName(QStringLiteral("rb_mensal"));
    rb_dias = new QRadioButton(QStringLiteral("A cada x dias"), this);
    rb_dias->setObjectName(QStringLiteral("rb_dias"));
    // Checked before the signals are connected, so recalcular() does not run yet; the explicit
    // call at the end of the constructor sets the first state.
    rb_mensal->setChecked(true);
    lb_dias = rotulo(QStringLiteral("Dias de Intervalo"));
    connect(ed_total, &QSpinBox::valueChanged, this, &TelaDuplicar::recalcular);
    connect(ed_inicial, &QSpinBox::valueChanged, this, &TelaDuplicar::recalcular);
    // One signal covers both radio buttons: they exclude each other, so choosing rb_dias also
    // toggles rb_mensal.
    connect(rb_mensal, &QRadioButton::toggled, this, &TelaDuplicar::recalcular);
    ui::aoclicar(bt_confirmar, this, &TelaDuplicar::bt_duplicarClick);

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
    auto *l = new QVBoxLayout(this);
    l->addWidget(dadosconta(QStringLiteral("Número de Documento"), ed_ndoc, ed_plano, QStringLiteral("Vencimento"),
                            ed_vencimento));
    l->addWidget(par);
    l->addLayout(botoes());
    recalcular();
    preencher();
}

void TelaDuplicar::preencher()
{
    if (!lerconta())
        return;
    ed_plano->setText(m_lista->asString(QStringLiteral("GRUPO")));
    ed_ndoc->setText(m_lista->asString(QStringLiteral("NDOC")));
    ed_vencimento->setText(m_lista->asDate(QStringLiteral("DATAVENCTO")).toString(QStringLiteral("dd/MM/yyyy")));
}

void TelaDuplicar::recalcular()
{
    // The range includes both ends: starting at 3 with 4 instalments gives 3 + 4 - 1 = 6.
    ed_final->setText(QString::number(ed_inicial->value() + ed_total->value() - 1));
    lb_dias->setEnabled(rb_dias->isChecked());
    ed_dias->setEnabled(rb_dias->isChecked());
}

void TelaDuplicar::bt_duplicarClick()
{
    if (m_id == 0)
        return;
    // The amount is repeated, not divided: 3 instalments of 100 add up to 300.
    const QString pergunta = QStringLiteral("Confirma a duplicação da conta?\n\nDescrição: ") + ed_descricao->text()
                             + QStringLiteral("\nQtde Parcelas: ") + QString::number(ed_total->value())
                             + QStringLiteral("\nValor de cada parcela: ") + ed_valor->text();
    // A false result leaves the dialog open with the choices intact. The day interval is passed in
    // monthly mode too; the mensal flag tells the function which one counts.
    if (!executar(pergunta, [this] {
            m_duplicar(DM->Transaction, m_id, ed_inicial->value(), ed_total->value(), rb_mensal->isChecked(),
                       ed_dias->value());
        }))
        return;
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("Processo de duplicação de contas ocorrido com sucesso."),
                    this);
    accept();
    reabrir();
}

TDuplicarForm::TDuplicarForm(QWidget *parent)
    : TelaDuplicar(DM->ContasRecQuery, QStringLiteral("IDCONTAREC"), duplicarreceber, QStringLiteral("DuplicarForm"),
                   QStringLiteral("Duplicar Lançamento - Contas a Receber"), parent)
{
}

TDuplicarForm::~TDuplicarForm()
{
    // Clears the global only when it points to this instance, so destroying another one does not
    // lose the current form.
    if (DuplicarForm == this)
        DuplicarForm = nullptr;
}
