/*
 * Maintains the service-order situations of the current company in one shared dataset,
 * DM_OS->SituacaoQuery, shown as a grid with a name box and a colour chooser. The form is either
 * browsing or editing, and modo switches every control between the two. Unlike the name box, the
 * colour chooser is not bound to the dataset: definircor loads it from the current row and the
 * save writes it back through cor. Database work runs inside executar, which shows errors to the
 * user, and each save or deletion is committed at once.
 */
#include "CadSituacao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/AcaoBotao.h"
#include "ui/BotoesCadastro.h"
#include "ui/Cores.h"
#include "ui/Messages.h"

TCadSituacaoForm *CadSituacaoForm = nullptr;

namespace cadsituacao {

// Draws the 16 by 12 swatch shown beside a colour entry. A text that textoparacor cannot read
// gives a fully transparent icon, so the entry still lines up with the others.
QIcon amostra(const QString &texto)
{
    QPixmap p(16, 12);
    p.fill(Qt::transparent);
    if (const auto c = ui::textoparacor(texto)) {
        QPainter g(&p);
        g.fillRect(p.rect(), *c);
        g.setPen(Qt::black);
        // A one-pixel outline extends one pixel beyond the rectangle given to drawRect, so the
        // rectangle is reduced to 15 by 11; at 16 by 12 the right and bottom edges would fall
        // outside the pixmap.
        g.drawRect(p.rect().adjusted(0, 0, -1, -1));
    }
    return QIcon(p);
}

} // namespace cadsituacao

// Builds the form, connects it and then loads the rows, ending in browsing mode even when loading
// failed, because executar has already reported the error.
TCadSituacaoForm::TCadSituacaoForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CadSituacaoForm"));
    setWindowTitle(QStringLiteral("Situações OS"));
    db::Dataset *q = DM_OS->SituacaoQuery;

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 260}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    ed_situacao = new ui::DBEdit(q, QStringLiteral("SITUACAO"), this);
    ed_situacao->setObjectName(QStringLiteral("ed_situacao"));
    ed_situacao->setMaxLength(30);
    cb_cor = new QComboBox(this);
    cb_cor->setObjectName(QStringLiteral("cb_cor"));
    // Each entry carries its colour text both as label and as item data; cor and definircor work
    // on the data.
    for (const QString &c : ui::coresnomeadas())
        cb_cor->addItem(cadsituacao::amostra(c), c, c);
    // This object only hands over the standard buttons; the form keeps the pointers and places
    // them in its own layouts.
    const ui::BotoesCadastro b(this);
    bt_cadastrar = b.cadastrar;
    bt_alterar = b.alterar;
    bt_excluir = b.excluir;
    bt_gravar = b.gravar;
    bt_cancelar = b.cancelar;

    auto *campos = new QGridLayout;
    campos->addWidget(new QLabel(QStringLiteral("Situação")), 0, 0);
    campos->addWidget(new QLabel(QStringLiteral("Cor")), 0, 1);
    campos->addWidget(ed_situacao, 1, 0);
    campos->addWidget(cb_cor, 1, 1);
    auto *gravar = new QHBoxLayout;
    gravar->addStretch();
    gravar->addWidget(bt_gravar);
    gravar->addWidget(bt_cancelar);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_cadastrar);
    barra->addWidget(bt_alterar);
    barra->addWidget(bt_excluir);
    barra->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    l->addLayout(campos);
    l->addLayout(gravar);
    l->addLayout(barra);
    resize(480, 460);

    connect(bt_cadastrar, &QPushButton::clicked, this, [this] { bt_cadastrarClick(); });
    connect(bt_alterar, &QPushButton::clicked, this, [this] { bt_alterarClick(); });
    ui::aoclicar(bt_excluir, [this] { bt_excluirClick(); });
    ui::aoclicar(bt_gravar, [this] { bt_gravarClick(); });
    connect(bt_cancelar, &QPushButton::clicked, this, [this] { bt_cancelarClick(); });
    // A double click follows the same rule as the change button, so it cannot start a second edit
    // during one already under way.
    connect(DBGrid1, &ui::DBGrid::rowDoubleClicked, this, [this] {
        if (bt_alterar->isEnabled())
            bt_alterarClick();
    });
    // the chooser follows the row drawn as selected; an empty colour keeps the last one
    connect(q, &db::Query::currentChanged, this, [this, q] {
        if (q->active() && q->recNo() >= 0 && !q->asString(QStringLiteral("COR")).isEmpty())
            definircor(q->asString(QStringLiteral("COR")));
    });

    // The dataset is shared and may still hold another query or company, so it is closed and given
    // its SQL again before opening.
    executar([this, q] {
        q->close();
        q->setSQL(QStringLiteral("select * from OSTIPO where EMPRESA = :pempresa order by SITUACAO"));
        q->setParam(QStringLiteral("pempresa"), empresaatual());
        q->open();
        DBGrid1->setDataset(q);
        // Sets the chooser for the first row directly, without relying on a row-change signal
        // having arrived during loading. An empty result has recNo below 0 and leaves the chooser
        // alone.
        if (q->recNo() >= 0 && !q->asString(QStringLiteral("COR")).isEmpty())
            definircor(q->asString(QStringLiteral("COR")));
    });
    modo(false);
}

// DbError is caught first so that its own message text is shown; other standard exceptions fall
// back to what(). After an error the remaining steps of the action are skipped, so a modo call at
// its end does not run.
void TCadSituacaoForm::executar(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, QString::fromLocal8Bit(e.what()), this);
    }
}

// Gives the stored text of the chosen entry, or an empty string when nothing is selected.
QString TCadSituacaoForm::cor() const
{
    return cb_cor->currentData().toString();
}

// Selects a colour by its stored text and ignores text that is not a colour, leaving the previous
// choice in place.
void TCadSituacaoForm::definircor(const QString &texto)
{
    if (!ui::textoparacor(texto))
        return;
    // the colour keeps the text it is stored under, a name or a number
    int i = cb_cor->findData(texto.trimmed());
    // The search is exact and case sensitive. A valid colour missing from the list is appended so
    // the row's value can be shown and saved back unchanged; with 16 entries present, the new one
    // gets index 16.
    if (i < 0) {
        cb_cor->addItem(cadsituacao::amostra(texto.trimmed()), texto.trimmed(), texto.trimmed());
        i = cb_cor->count() - 1;
    }
    cb_cor->setCurrentIndex(i);
}

// Browsing enables the grid and the add, change and delete buttons; editing enables the inputs,
// save and cancel. Locking the grid keeps the user from leaving the row being edited. Focus is set
// last because a disabled box cannot take it.
void TCadSituacaoForm::modo(bool editando)
{
    DBGrid1->setEnabled(!editando);
    bt_cadastrar->setEnabled(!editando);
    bt_alterar->setEnabled(!editando);
    bt_excluir->setEnabled(!editando);
    bt_gravar->setEnabled(editando);
    bt_cancelar->setEnabled(editando);
    ed_situacao->setEnabled(editando);
    cb_cor->setEnabled(editando);
    if (editando)
        ed_situacao->setFocus();
}

// Counts the company's orders holding this situation. Orders refer to it by its text, not by a
// key, so renaming or deleting one in use would leave them with a name that no longer exists here.
qint64 TCadSituacaoForm::emuso(const QString &situacao) const
{
    return db::Query::scalar(DM->Transaction,
                             QStringLiteral("select count(*) from ORDEMSERVICO where EMPRESA = :pempresa "
                                            "and SITUACAO = :situacao"),
                             {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("situacao"), situacao}})
        .toLongLong();
}

void TCadSituacaoForm::bt_cadastrarClick()
{
    executar([this] {
        db::Dataset *q = DM_OS->SituacaoQuery;
        if (q->isEmpty())
            q->insert();
        else
            q->append();
        modo(true);
    });
}

void TCadSituacaoForm::bt_alterarClick()
{
    executar([this] {
        db::Dataset *q = DM_OS->SituacaoQuery;
        if (!q->active() || q->recNo() < 0)
            return;
        // The row enters edit state before the usage test, so the colour stays editable even when
        // the name is then locked.
        q->edit();
        modo(true);
        const QString situacao = q->asString(QStringLiteral("SITUACAO"));
        if (emuso(situacao) > 0) {
            ui::messageBox(ui::ATENCAO,
                           QStringLiteral("Existem OSs cadastradas com a situação ") + situacao
                               + QStringLiteral(", você não poderá alterar a situação somente a cor."),
                           ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
            // Must come after modo(true), which enables this box. The save also reads this enabled
            // state to decide whether to write the name.
            ed_situacao->setEnabled(false);
        }
    });
}

void TCadSituacaoForm::bt_gravarClick()
{
    executar([this] {
        db::Dataset *q = DM_OS->SituacaoQuery;
        if (!q->editing())
            return;
        // A locked name is not written, so the stored text stays exactly as the orders have it; an
        // editable one is trimmed first.
        if (ed_situacao->isEnabled())
            q->setValue(QStringLiteral("SITUACAO"), ed_situacao->text().trimmed());
        // A blank name ends the save without a message and leaves the form in editing mode.
        if (q->asString(QStringLiteral("SITUACAO")).trimmed().isEmpty())
            return;
        q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        q->setValue(QStringLiteral("COR"), cor());
        q->post();
        // Makes the change permanent but keeps the transaction context, so the open dataset behind
        // the grid remains usable. If posting or committing throws, modo(false) is not reached and
        // the user can try again or cancel.
        q->transaction()->commitRetaining();
        modo(false);
    });
}

void TCadSituacaoForm::bt_cancelarClick()
{
    executar([this] {
        db::Dataset *q = DM_OS->SituacaoQuery;
        if (q->editing())
            q->cancel();
        modo(false);
    });
}

// Refuses when orders use the situation, and otherwise asks with No as the default button, so a
// stray Enter deletes nothing.
void TCadSituacaoForm::bt_excluirClick()
{
    executar([this] {
        db::Dataset *q = DM_OS->SituacaoQuery;
        if (!q->active() || q->recNo() < 0)
            return;
        const QString situacao = q->asString(QStringLiteral("SITUACAO"));
        if (emuso(situacao) > 0) {
            ui::messageBox(ui::ATENCAO,
                           QStringLiteral("Existem OSs cadastradas com a situação ") + situacao
                               + QStringLiteral(", você não poderá excluir.\nPara continuar, altere a situação das OSs."),
                           ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        if (ui::messageBox(QStringLiteral("Excluir"),
                           QStringLiteral("Deseja excluir o registro selecionado?\n") + situacao, ui::Icon::Warning,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
        q->remove();
        q->transaction()->commitRetaining();
    });
}

// Accepting, rejecting and closing the window end here, so a pending edit is dropped before the
// shared dataset is left to others. A failed cancel is reported through executar and the dialog
// still closes.
void TCadSituacaoForm::done(int r)
{
    executar([] {
        if (DM_OS->SituacaoQuery->editing())
            DM_OS->SituacaoQuery->cancel();
    });
    QDialog::done(r);
}
