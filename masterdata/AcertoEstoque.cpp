/*
 * Corrects a product's stock in three steps. acertoestoque() places DM->ProdQuery on the product
 * and runs the dialog, showEvent() fills the fields from that row, and bt_gravarClick() compares
 * the typed quantity with the stored one, asks for confirmation and writes. The dialog holds no
 * product key of its own: it relies on ProdQuery staying on the same row from opening to saving.
 * Both ways of writing end in the same commit on DM->Transaction.
 */
#include "AcertoEstoque.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "DM.h"
#include "MovEstoque.h"
#include "db/DbError.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

TAcertoEstoqueForm *AcertoEstoqueForm = nullptr;

namespace acertoestoque_ {

// Brazilian format, with a comma as decimal sign: 12.5 is shown and read as "12,5".
QLocale br() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

QDoubleSpinBox *quantidade(QWidget *pai)
{
    auto *s = new QDoubleSpinBox(pai);
    s->setLocale(br());
    s->setDecimals(3);
    s->setRange(0, 999999999.999);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setAlignment(Qt::AlignRight);
    return s;
}

} // namespace acertoestoque_

TAcertoEstoqueForm::TAcertoEstoqueForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AcertoEstoqueForm"));
    setWindowTitle(QStringLiteral("Acerto de Estoque"));

    ed_codigo = new QLineEdit(this);
    ed_codigo->setObjectName(QStringLiteral("ed_codigo"));
    ed_descricao = new QLineEdit(this);
    ed_descricao->setObjectName(QStringLiteral("ed_descricao"));
    for (QLineEdit *e : {ed_codigo, ed_descricao}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    ed_qtdedisp = acertoestoque_::quantidade(this);
    ed_qtdedisp->setObjectName(QStringLiteral("ed_qtdedisp"));
    ed_qtdedisp->setReadOnly(true);
    // quantidade() sets the lower limit to 0, and a spin box clamps to its range. Without the
    // wider limit a stock of -3 would be shown as 0.
    ed_qtdedisp->setMinimum(-999999999.999);
    ed_qtdedisp->setFocusPolicy(Qt::NoFocus);
    AdvEdit1 = new QLineEdit(this);
    AdvEdit1->setObjectName(QStringLiteral("AdvEdit1"));
    AdvEdit1->setAlignment(Qt::AlignRight);
    // Takes up to 12 digits and, after a comma, up to 3 more: "12,5", ",5" and an empty text pass,
    // while "-1" and "12.5" do not.
    AdvEdit1->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,12}(,\\d{0,3})?")), AdvEdit1));
    cb_movimentacao = new QCheckBox(QStringLiteral("Gravar na movimentação de estoque."), this);
    cb_movimentacao->setObjectName(QStringLiteral("cb_movimentacao"));
    cb_movimentacao->setChecked(true);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar [ESC]"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    for (QPushButton *b : {bt_gravar, bt_cancelar})
        b->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Código"), ed_codigo);
    form->addRow(QStringLiteral("Descrição"), ed_descricao);
    form->addRow(QStringLiteral("Qtde. Disponível"), ed_qtdedisp);
    form->addRow(QStringLiteral("Qtde. Correta"), AdvEdit1);
    form->addRow(QString(), cb_movimentacao);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(botoes);
    resize(460, 220);

    ui::aoclicar(bt_gravar, [this] { bt_gravarClick(); });
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TAcertoEstoqueForm::showEvent(QShowEvent *event)
{
    db::Dataset *p = DM->ProdQuery;
    ed_codigo->setText(p->asString(QStringLiteral("NPROD")));
    ed_descricao->setText(p->asString(QStringLiteral("DESCRICAO")));
    ed_qtdedisp->setValue(p->asFloat(QStringLiteral("QTDEDISP")));
    // Text that is already in the field is kept; only an empty field is preset with the available
    // quantity.
    if (AdvEdit1->text().isEmpty())
        AdvEdit1->setText(acertoestoque_::br().toString(p->asFloat(QStringLiteral("QTDEDISP")), 'f',
                                                       QLocale::FloatingPointShortest));
    QDialog::showEvent(event);
    AdvEdit1->setFocus();
    AdvEdit1->selectAll();
}

void TAcertoEstoqueForm::bt_gravarClick()
{
    db::Dataset *p = DM->ProdQuery;
    // Read from the dataset again and not from the read-only field, which rounds to three
    // decimals.
    const double atual = p->asFloat(QStringLiteral("QTDEDISP"));
    const double nova = acertoestoque_::br().toDouble(AdvEdit1->text().isEmpty() ? QStringLiteral("0") : AdvEdit1->text());
    // Both values are compared as whole thousandths, because doubles are unreliable under ==.
    // 10.0004 and 10 both give 10000, so nothing is written and the dialog stays open.
    if (qRound64(atual * 1000) == qRound64(nova * 1000))
        return;
    const QString pergunta = QStringLiteral("Confirma a alteração da qtde em estoque?\n\nQtde Atual: %1\nNova Qtde: %2")
                                 .arg(ed_qtdedisp->text(), AdvEdit1->text());
    if (ui::messageBox(ui::ATENCAO, pergunta, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                       this)
        != QMessageBox::Yes)
        return;
    try {
        if (!cb_movimentacao->isChecked()) {
            p->edit();
            p->setValue(QStringLiteral("QTDEDISP"), nova);
            p->post();
        } else {
            estoque::Movimento m;
            // A movement carries a positive quantity and its type gives the direction. From 10 to
            // 7.5 it is a SAIDA of 2.5, from 10 to 12 an ENTRADA of 2.
            const bool entrada = nova > atual;
            m.tipo = entrada ? estoque::ENTRADA : estoque::SAIDA;
            m.historico = QStringLiteral("Acerto de Estoque");
            m.empresa = int(p->asInteger(QStringLiteral("EMPRESA")));
            m.numeropedido = QString();
            // Must match the single item added to m.itens below.
            m.qtdeitens = 1;
            m.totalitens = 0.0;
            m.itens << estoque::Item{p->asString(QStringLiteral("NPROD")), p->asString(QStringLiteral("DESCRICAO")),
                                     entrada ? nova - atual : atual - nova, 0, 0};
            estoque::gravarmovimento(DM->Transaction, m);
        }
        DM->Transaction->commitRetaining();
        // The movement does not go through ProdQuery, so the row is read again to show the new
        // quantity. The direct path has already set it in the dataset.
        if (cb_movimentacao->isChecked())
            p->refresh();
    } catch (const db::DbError &e) {
        // A failed post leaves the row in edit state; cancelling drops the new value from the
        // dataset. The dialog then stays open for another try.
        if (p->editing())
            p->cancel();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}

bool acertoestoque(qint64 idproduto, QWidget *parent)
{
    db::Dataset *p = DM->ProdQuery;
    // locate() also makes the product the current row, which the dialog depends on, so it has to
    // come before ui::executar.
    if (!p->active() || !p->locate(QStringLiteral("IDPRODUTO"), idproduto)) {
        ui::error(ui::ERRO, QStringLiteral("Registro não localizado!"), parent);
        return false;
    }
    ui::executar(AcertoEstoqueForm, parent);
    // True means that the product was found and the dialog ran, not that a new quantity was saved.
    return true;
}
