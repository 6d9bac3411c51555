/*
 * Bills one refill from a dialog, working on whatever row DM_OS->RecargaQuery stands on. The first
 * show fills the read-only fields and the list of revenue accounts. Saving reads the amount from
 * the dataset again, then checks in turn the amount, the instalment rule, the chosen account and
 * the due date, and asks for confirmation before recarga::faturar runs. A refusal or an exception
 * leaves the dialog open with the user's choices intact; success commits and closes it as
 * accepted.
 */
#include "LancarRec.h"

#include "Faturamento.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>
#include <functional>

#include "DM.h"
#include "Documento.h"
#include "Faturamento.h"
#include "MovConta.h"
#include "Recarga.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TLancarRecForm *LancarRecForm = nullptr;

namespace lancarrec {

QLineEdit *leitura(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    return e;
}

// The entries as an indented tree under their parents (IDCONTAMAE).
void carregarplano(QComboBox *cb)
{
    // The rows are read by number further down, in tree order and not in query order, so all of
    // them are fetched first.
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select * from PLANODECONTA where TIPO = 'Receitas' order by DESCRICAO"));
    q.open();
    q.fetchAll();
    QSet<qint64> ids;
    for (int r = 0; r < q.recordCount(); ++r)
        ids.insert(q.valueAt(r, QStringLiteral("IDPLANOCONTA")).toLongLong());
    // Maps a parent's id to the row numbers of its children. Rows are appended in query order, so
    // siblings stay sorted by DESCRICAO.
    QHash<qint64, QList<int>> filhos;
    for (int r = 0; r < q.recordCount(); ++r) {
        // A null parent converts to 0, the key of the top level. A parent outside this result,
        // such as an account of another TIPO, is also turned into 0; otherwise its children would
        // never be reached and would be missing from the list.
        qint64 mae = q.valueAt(r, QStringLiteral("IDCONTAMAE")).toLongLong();
        if (!ids.contains(mae))
            mae = 0;
        filhos[mae] << r;
    }
    cb->clear();
    QSet<qint64> vistos;
    // Walks the tree depth first. With A (id 1, no parent), B (id 2, parent 1) and C (id 3, parent
    // 2), the calls descer(0, 0), descer(1, 1) and descer(2, 2) list A without indent, B after 4
    // spaces and C after 8. The std::function type is what lets the lambda call itself.
    std::function<void(qint64, int)> descer = [&](qint64 mae, int nivel) {
        for (int r : filhos.value(mae)) {
            const qint64 id = q.valueAt(r, QStringLiteral("IDPLANOCONTA")).toLongLong();
            // An id is listed and descended into once, so the recursion ends even if the parent
            // links lead back to an account already listed.
            if (vistos.contains(id))
                continue;
            vistos.insert(id);
            const QString descricao = q.valueAt(r, QStringLiteral("DESCRICAO")).toString();
            // The indent is only for display: the id goes in the item's data and the bare
            // description under UserRole + 1, from where the save takes it without the leading
            // spaces.
            cb->addItem(QString(nivel * 4, QLatin1Char(' ')) + descricao, id);
            cb->setItemData(cb->count() - 1, descricao, Qt::UserRole + 1);
            descer(id, nivel + 1);
        }
    };
    descer(0, 0);
    // Adding to an empty combo box selects its first item. Clearing the selection makes the user
    // choose, and the save relies on index -1 meaning that no account was chosen.
    cb->setCurrentIndex(-1);
}

} // namespace lancarrec

TLancarRecForm::TLancarRecForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LancarRecForm"));
    setWindowTitle(QStringLiteral("Faturamento de Recarga"));
    ed_nrecarga = lancarrec::leitura(this, "ed_nrecarga");
    ed_ncartucho = lancarrec::leitura(this, "ed_ncartucho");
    ed_nomecliente = lancarrec::leitura(this, "ed_nomecliente");
    ed_valor = lancarrec::leitura(this, "ed_valor");
    ed_valor->setAlignment(Qt::AlignRight);
    auto *info = new QGroupBox(QStringLiteral("Informações da Recarga"), this);
    auto *fi = new QFormLayout(info);
    fi->addRow(QStringLiteral("Nº da Recarga"), ed_nrecarga);
    fi->addRow(QStringLiteral("Nº do Cartucho"), ed_ncartucho);
    fi->addRow(QStringLiteral("Nome do Cliente"), ed_nomecliente);
    fi->addRow(QStringLiteral("Valor Total"), ed_valor);

    auto *fat = new QGroupBox(QStringLiteral("Faturar"), this);
    rb_avista = new QRadioButton(QStringLiteral("à Vista (Caixa)"), fat);
    rb_avista->setObjectName(QStringLiteral("rb_avista"));
    rb_avista->setChecked(true);
    rb_aprazo = new QRadioButton(QStringLiteral("à Prazo (Contas à Receber)"), fat);
    rb_aprazo->setObjectName(QStringLiteral("rb_aprazo"));
    ed_vencimento = new QLineEdit(fat);
    ed_vencimento->setObjectName(QStringLiteral("ed_vencimento"));
    // With this mask an untouched field returns "//" from text(), not an empty string, so
    // blankness is detected by the failed date parse in vencimento().
    ed_vencimento->setInputMask(QStringLiteral("00/00/0000;_"));
    ed_vencimento->setFixedWidth(100);
    ed_vencimento->setEnabled(false);
    auto *lf = new QVBoxLayout(fat);
    lf->addWidget(rb_avista);
    lf->addWidget(rb_aprazo);
    auto *lv = new QHBoxLayout;
    lv->addWidget(new QLabel(QStringLiteral("Vencimento:"), fat));
    lv->addWidget(ed_vencimento);
    lv->addStretch();
    lf->addLayout(lv);
    // Cash is checked at first, so the due date starts disabled and follows the credit option from
    // here on.
    connect(rb_aprazo, &QRadioButton::toggled, ed_vencimento, &QWidget::setEnabled);

    cb_planoconta = new QComboBox(this);
    cb_planoconta->setObjectName(QStringLiteral("cb_planoconta"));
    cb_planoconta->setMinimumWidth(260);
    mm_historico = new QPlainTextEdit(this);
    mm_historico->setObjectName(QStringLiteral("mm_historico"));
    mm_historico->setReadOnly(true);
    auto *hist = new QGroupBox(QStringLiteral("Histórico Faturamento"), this);
    auto *lh = new QVBoxLayout(hist);
    lh->addWidget(mm_historico);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // Push buttons in a dialog are auto-default; turning it off here keeps Enter from cancelling
    // the billing.
    bt_cancelar->setAutoDefault(false);
    ui::aoclicar(bt_gravar, this, &TLancarRecForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *plano = new QHBoxLayout;
    plano->addWidget(new QLabel(QStringLiteral("Plano de Conta:"), this));
    plano->addWidget(cb_planoconta, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *topo = new QHBoxLayout;
    topo->addWidget(info, 1);
    topo->addWidget(fat);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(plano);
    l->addWidget(hist, 1);
    l->addLayout(botoes);
    resize(680, 420);
}

void TLancarRecForm::showEvent(QShowEvent *event)
{
    // A show event can come more than once. Loading only on the first keeps a later one from
    // clearing the chosen account.
    if (!m_carregado)
        carregar();
    QDialog::showEvent(event);
}

void TLancarRecForm::carregar()
{
    // Set before the reading, so a failed load is reported once and not retried at the next show.
    m_carregado = true;
    db::Dataset *r = DM_OS->RecargaQuery;
    if (r->active() && r->recNo() >= 0) {
        ed_nrecarga->setText(r->asString(QStringLiteral("NRECARGA")));
        ed_ncartucho->setText(r->asString(QStringLiteral("NCARTUCHO")));
        ed_nomecliente->setText(r->asString(QStringLiteral("NOMECLIENTE")));
        ed_valor->setText(formatarvalor(r->asFloat(QStringLiteral("VALOR"))));
        mm_historico->setPlainText(r->asString(QStringLiteral("HISTORICOLANCA")));
    }
    try {
        lancarrec::carregarplano(cb_planoconta);
    } catch (const std::exception &e) {
        // The dialog stays open after a failure here; with an empty account list, the save stops
        // at the account check.
        ui::error(ui::ERRO, Documento::texto(e), this);
    }
}

QDate TLancarRecForm::vencimento() const
{
    // "05/03/2024" gives 5 March 2024; "//" and "31/02/2024" both give an invalid date.
    return QDate::fromString(ed_vencimento->text(), QStringLiteral("dd/MM/yyyy"));
}

void TLancarRecForm::bt_gravarClick()
{
    db::Dataset *r = DM_OS->RecargaQuery;
    if (!r->active() || r->recNo() < 0)
        return;
    // Taken from the dataset and not from ed_valor, which holds formatted text. A refill worth
    // zero ends the save without a message.
    const double valor = r->asFloat(QStringLiteral("VALOR"));
    if (valor == 0)
        return;
    // the refill's one instalment follows the rule of every plan
    const qint64 centavos = faturamento::centavos(valor);
    // The plan is a list of one instalment equal to the total. conferirplano answers with the
    // reason for refusal, or an empty text when the plan is accepted.
    if (const QString recusa = faturamento::conferirplano({centavos}, centavos); !recusa.isEmpty()) {
        ui::error(ui::ERRO, recusa, this);
        return;
    }
    if (cb_planoconta->currentIndex() < 0) {
        ui::error(ui::ERRO, QStringLiteral("Plano de conta de preenchimento obrigatório!"), this);
        return;
    }
    recarga::Lancamento l;
    l.avista = rb_avista->isChecked();
    l.vencimento = vencimento();
    l.idplanoconta = cb_planoconta->currentData();
    l.planoconta = cb_planoconta->currentData(Qt::UserRole + 1).toString();
    // Only a credit billing needs a due date; in cash the invalid date of a blank field goes along
    // in the Lancamento unchecked.
    if (!l.avista && !l.vencimento.isValid()) {
        ui::error(ui::ERRO, QStringLiteral("Informe uma data de vencimento válida."), this);
        ed_vencimento->setFocus();
        return;
    }
    const QString texto = QStringLiteral("Faturar o valor de ") + formatarvalor(valor)
                          + (l.avista ? QStringLiteral(" desta recarga no caixa.")
                                      : QStringLiteral(" desta recarga no contas a receber."))
                          + QStringLiteral("\nPlano de conta: ") + l.planoconta + QStringLiteral("\nDeseja continuar?");
    // No is the default button, so a stray Enter does not bill the refill.
    if (ui::messageBox(QStringLiteral("Faturar Recarga"), texto, ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No)
        != QMessageBox::Yes)
        return;
    try {
        recarga::faturar(l);
        r->transaction()->commitRetaining();
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, Documento::texto(e), this);
        return;
    }
    ui::information(QStringLiteral("Brevant"), QStringLiteral("Faturamento ocorrido com sucesso!"), this);
    accept();
}
