/*
 * Enters one stock movement, with its header in DM->ProdMovQuery and its items in
 * DM->IProdMovQuery. Items are posted as soon as they are added, under a provisional key held in
 * chave, because a new movement has no code until it is saved. Saving posts the header, moves
 * those items from the provisional key to the real code and commits; concluding also changes the
 * status and then opens the serial number dialog if there are lines for it. Leaving without saving
 * deletes the items that still carry the provisional key. Both datasets and the transaction belong
 * to DM and are shared with the rest of the program.
 */
#include "CadMovEstoque.h"

#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "MovEstoque.h"
#include "Serie.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

TCadMovEstoqueForm *CadMovEstoqueForm = nullptr;

namespace {

// Buttons in a QDialog are auto-default unless told otherwise, and Enter would then press one of
// them. Here Enter belongs to the entry fields, so that is switched off.
QPushButton *cadmovBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Builds the key from the machine and the moment. Twelve hardware digits come out as three groups
// of four joined by hyphens, followed directly by day, month, two-digit year and 24-hour time: 14
// + 12 = 26 characters. A shorter input only gives shorter groups, since mid() past the end
// returns an empty string.
QString TCadMovEstoqueForm::chaveprovisoria(const QString &mac, const QDateTime &quando)
{
    const QString m = QString(mac).remove(QLatin1Char('-'));
    return m.mid(0, 4) + QLatin1Char('-') + m.mid(4, 4) + QLatin1Char('-') + m.mid(8, 4)
           + quando.toString(QStringLiteral("ddMMyyhhmmss"));
}

TCadMovEstoqueForm::TCadMovEstoqueForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CadMovEstoqueForm"));
    setWindowTitle(QStringLiteral("Movimentação de Estoque"));
    // Made once per dialog object and never changed afterwards, so adicionar(), gravarcabecalho()
    // and reject() all address the same set of unsaved items.
    chave = chaveprovisoria(obtermac(), QDateTime::currentDateTime());
    db::Dataset *cab = DM->ProdMovQuery;

    lb_titulo = new QLabel(this);
    lb_titulo->setObjectName(QStringLiteral("lb_titulo"));
    QFont f = lb_titulo->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    lb_titulo->setFont(f);

    auto edit = [this, cab](const char *nome, const char *campo) {
        auto *e = new ui::DBEdit(cab, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    ed_codigo_mov = edit("ed_codigo_mov", "CODIGO");
    // Shown only: gravarcabecalho() assigns the code of a new movement. Without a focus policy the
    // field is also skipped by Tab.
    ed_codigo_mov->setReadOnly(true);
    ed_codigo_mov->setFocusPolicy(Qt::NoFocus);
    ed_data = new ui::DBDateEdit(cab, QStringLiteral("DATA"), this);
    ed_data->setObjectName(QStringLiteral("ed_data"));
    ed_historico = edit("ed_historico", "HISTORICO");
    ed_historico->setMaxLength(30);
    ed_numero = edit("ed_numero", "NUMEROPEDIDO");
    ed_numero->setReadOnly(true);
    ed_numero->setFocusPolicy(Qt::NoFocus);
    ed_responsavel = edit("ed_responsavel", "RESPONSAVEL");
    ed_responsavel->setMaxLength(150);
    mm_obs = new ui::DBMemo(cab, QStringLiteral("OBS"), this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    mm_obs->setMaximumHeight(60);

    ed_codbarras = new QLineEdit(this);
    ed_codbarras->setObjectName(QStringLiteral("ed_codbarras"));
    ed_codigo = new QLineEdit(this);
    ed_codigo->setObjectName(QStringLiteral("ed_codigo"));
    ed_codigo->setToolTip(QStringLiteral("[ENTER] para localizar produto "));
    ed_descricao = new QLineEdit(this);
    ed_descricao->setObjectName(QStringLiteral("ed_descricao"));
    ed_descricao->setReadOnly(true);
    ed_descricao->setFocusPolicy(Qt::NoFocus);
    ed_qtde = new QDoubleSpinBox(this);
    ed_qtde->setObjectName(QStringLiteral("ed_qtde"));
    ed_qtde->setDecimals(3);
    // The quantity has no sign; the direction of the movement is carried by TIPO.
    ed_qtde->setRange(0, 999999999);
    ed_qtde->setValue(1);
    ed_qtde->setButtonSymbols(QAbstractSpinBox::NoButtons);
    bt_localizar = cadmovBotao(this, "bt_localizar", QStringLiteral("Localizar"));
    bt_adicionar = cadmovBotao(this, "bt_adicionar", QStringLiteral("Adicionar"));
    bt_retirar = cadmovBotao(this, "bt_retirar", QStringLiteral("Retirar"));

    grid_itens = new ui::DBGrid(this);
    grid_itens->setObjectName(QStringLiteral("grid_itens"));
    grid_itens->setColumns({{QStringLiteral("CODBARRAS"), QStringLiteral("Cód. Barras"), 110},
                            {QStringLiteral("NPROD"), QStringLiteral("Código"), 80},
                            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                            {QStringLiteral("QTDEENT"), QStringLiteral("Qtde"), 70},
                            {QStringLiteral("VALOR"), QStringLiteral("Valor Unitário"), 100},
                            {QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Total"), 100}});
    grid_itens->setDataset(DM->IProdMovQuery);
    grid_itens->horizontalHeader()->setStretchLastSection(true);

    bt_concluir = cadmovBotao(this, "bt_concluir", QStringLiteral("Concluir"));
    bt_gravar = cadmovBotao(this, "bt_gravar", QStringLiteral("Gravar"));
    bt_cancelar = cadmovBotao(this, "bt_cancelar", QStringLiteral("Cancelar [ESC]"));

    auto *g = new QGridLayout;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(rotulo(QStringLiteral("Código")), 0, 0);
    g->addWidget(rotulo(QStringLiteral("Data")), 0, 1);
    g->addWidget(rotulo(QStringLiteral("Histórico")), 0, 2);
    g->addWidget(rotulo(QStringLiteral("Número")), 0, 3);
    g->addWidget(ed_codigo_mov, 1, 0);
    g->addWidget(ed_data, 1, 1);
    g->addWidget(ed_historico, 1, 2);
    g->addWidget(ed_numero, 1, 3);
    g->addWidget(rotulo(QStringLiteral("Responsável")), 2, 0);
    g->addWidget(ed_responsavel, 3, 0, 1, 4);
    g->addWidget(rotulo(QStringLiteral("Observações")), 4, 0);
    g->addWidget(mm_obs, 5, 0, 1, 4);
    g->setColumnStretch(2, 1);

    auto *itens = new QGridLayout;
    itens->addWidget(rotulo(QStringLiteral("Qtde * Código de Barras")), 0, 0);
    itens->addWidget(rotulo(QStringLiteral("Código")), 0, 1);
    itens->addWidget(rotulo(QStringLiteral("Descrição")), 0, 2);
    itens->addWidget(rotulo(QStringLiteral("Qtde")), 0, 3);
    itens->addWidget(ed_codbarras, 1, 0);
    itens->addWidget(ed_codigo, 1, 1);
    itens->addWidget(ed_descricao, 1, 2);
    itens->addWidget(ed_qtde, 1, 3);
    itens->addWidget(bt_localizar, 1, 4);
    itens->addWidget(bt_adicionar, 1, 5);
    itens->addWidget(bt_retirar, 1, 6);
    itens->setColumnStretch(2, 1);
    auto *dica = rotulo(QStringLiteral("[ENTER] para localizar produto "));
    dica->setStyleSheet(QStringLiteral("color: gray"));
    itens->addWidget(dica, 2, 1, 1, 2);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_concluir);
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);

    auto *l = new QVBoxLayout(this);
    l->addWidget(lb_titulo);
    l->addLayout(g);
    l->addLayout(itens);
    auto *produtos = rotulo(QStringLiteral("Produtos"));
    l->addWidget(produtos);
    l->addWidget(grid_itens, 1);
    l->addLayout(botoes);
    resize(900, 600);

    // Only these three fields react to Enter on their own; eventFilter() depends on this list.
    for (QWidget *w : std::initializer_list<QWidget *>{ed_codbarras, ed_codigo, ed_qtde})
        w->installEventFilter(this);
    connect(bt_adicionar, &QPushButton::clicked, this, &TCadMovEstoqueForm::bt_adicionarClick);
    connect(bt_retirar, &QPushButton::clicked, this, &TCadMovEstoqueForm::bt_retirarClick);
    ui::aoclicar(bt_gravar, this, &TCadMovEstoqueForm::bt_gravarClick);
    ui::aoclicar(bt_concluir, this, &TCadMovEstoqueForm::bt_concluirClick);
    connect(bt_localizar, &QPushButton::clicked, this, &TCadMovEstoqueForm::bt_localizarClick);
    // Escape and the window's close button also end in reject(), so its clean-up covers every way
    // of closing the dialog by hand without saving.
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadMovEstoqueForm::reject);
    ed_codbarras->setFocus();
}

// Blocks changes to the items and the conclusion, while the header fields and bt_gravar stay
// usable, so a locked movement can still have its header saved.
void TCadMovEstoqueForm::travaritens()
{
    for (QWidget *w : std::initializer_list<QWidget *>{bt_concluir, bt_localizar, bt_adicionar, bt_retirar, ed_codbarras,
                                                       ed_codigo, ed_descricao, ed_qtde})
        w->setEnabled(false);
}

// Enter in the barcode field adds the product at once, in the code field it only looks the product
// up, and in the quantity field it adds the product already looked up.
bool TCadMovEstoqueForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (watched == ed_codbarras)
                codbarrasEnter();
            else if (watched == ed_codigo) {
                codigoSair();
                ed_codigo->selectAll();
            } else if (watched == ed_qtde) {
                ed_qtde->interpretText();
                bt_adicionarClick();
            }
            // Consumed so that Enter does not travel on to the dialog after the field has dealt
            // with it.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == ed_codigo) {
        // Switching to another window or opening a popup is not leaving the field, so no lookup
        // runs then. Moving on with Tab or a mouse click does run it, which fills the description
        // before the next field is used.
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && !ed_codigo->text().isEmpty())
            codigoSair();
    }
    return QDialog::eventFilter(watched, event);
}

// Reads an optional quantity in front of an asterisk: "3*789" adds 3 of barcode 789, and "789"
// alone adds 1. The quantity comes from this text and not from ed_qtde. When no product matches,
// nothing is added.
void TCadMovEstoqueForm::codbarrasEnter()
{
    const QString texto = ed_codbarras->text();
    double qtde = 1;
    QString codbarras = texto;
    const int estrela = texto.indexOf(QLatin1Char('*'));
    if (estrela >= 0) {
        bool ok = false;
        const QString q = texto.left(estrela).trimmed();
        // The Brazilian format is tried first, then the plain one. "2,5" is read at once as 2.5;
        // "2.5" fails here, because the point is a thousands separator, and is read by the second
        // attempt. "1.234" therefore means 1234. An empty quantity, as in "*789", fails both and
        // is reported.
        qtde = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(q, &ok);
        if (!ok)
            qtde = q.toDouble(&ok);
        if (!ok) {
            ui::error(ui::ERRO, QStringLiteral("'%1' não é um valor numérico válido.").arg(q), this);
            ed_codbarras->selectAll();
            return;
        }
        codbarras = texto.mid(estrela + 1);
    }
    try {
        db::Query q(DM->Database, DM->Transaction);
        // Only active products of the current company are considered; if several match, the lowest
        // IDPRODUTO wins.
        q.setSQL(QStringLiteral("select first 1 NPROD, DESCRICAO, CODBARRAS from PRODUTOS where EMPRESA = :pempresa and "
                                "SITUACAO = 'Ativo' and CODBARRAS like :b order by IDPRODUTO"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.setParam(QStringLiteral("b"), codbarras);
        q.open();
        if (!q.isEmpty())
            adicionar(codbarras, q.asString(QStringLiteral("NPROD")), q.asString(QStringLiteral("DESCRICAO")), qtde);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    // The text is left selected so that the next scan replaces it.
    ed_codbarras->setFocus();
    ed_codbarras->selectAll();
}

// Finds a product by the end of its code and fills the three entry fields from it, without adding
// anything. Typing "12" searches for "%12", so "0012" is found and its full code replaces what was
// typed. Of several matches the lowest IDPRODUTO is taken.
void TCadMovEstoqueForm::codigoSair()
{
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select first 1 NPROD, DESCRICAO, CODBARRAS from PRODUTOS where EMPRESA = :pempresa and "
                                "SITUACAO = 'Ativo' and NPROD like :c escape '\\' order by IDPRODUTO"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        QString c = ed_codigo->text().trimmed();
        // Makes typed wildcards literal: "5_1" becomes "5\_1". The backslash must be doubled
        // first, or the ones added for % and _ would be doubled as well.
        c.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%")).replace(QLatin1Char('_'), QStringLiteral("\\_"));
        q.setParam(QStringLiteral("c"), QStringLiteral("%") + c);
        q.open();
        if (q.isEmpty()) {
            // An empty description is what stops bt_adicionarClick(), so clearing it keeps an
            // earlier product from being added under an unknown code.
            ed_descricao->clear();
            ed_codbarras->clear();
            return;
        }
        ed_codigo->setText(q.asString(QStringLiteral("NPROD")));
        ed_descricao->setText(q.asString(QStringLiteral("DESCRICAO")));
        ed_codbarras->setText(q.asString(QStringLiteral("CODBARRAS")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadMovEstoqueForm::bt_localizarClick()
{
    // The search dialog is requested by its class name, and the svar property tells it which use
    // it is opened for.
    ui::runModal(QStringLiteral("TBuscaProdForm"), [](QDialog &d) { d.setProperty("svar", QStringLiteral("movprod")); }, this);
}

// Posts one item and then raises the item count in the header. Both entry routes, barcode and
// code, end here. On a database error the function returns before the count is touched, so the two
// stay in step.
void TCadMovEstoqueForm::adicionar(const QString &codbarras, const QString &nprod, const QString &descricao, double qtde)
{
    db::Dataset *itens = DM->IProdMovQuery;
    db::Dataset *cab = DM->ProdMovQuery;
    try {
        if (!itens->active())
            itens->open();
        itens->append();
        // The provisional key stands in for the movement code even when an existing movement is
        // being changed; this is how reject() tells new items from saved ones.
        itens->setValue(QStringLiteral("CODIGOMOVIMENTO"), chave);
        itens->setValue(QStringLiteral("CODBARRAS"), codbarras);
        itens->setValue(QStringLiteral("NPROD"), nprod);
        itens->setValue(QStringLiteral("DESCRICAO"), descricao);
        itens->setValue(QStringLiteral("QTDEENT"), qtde);
        itens->setValue(QStringLiteral("VALOR"), 0.0);
        itens->setValue(QStringLiteral("VALORTOTAL"), 0.0);
        itens->setValue(QStringLiteral("EMPRESA"), empresaatual());
        // Taken from the header, so the opener must have set TIPO before the first item is added.
        itens->setValue(QStringLiteral("TIPO"), cab->value(QStringLiteral("TIPO")));
        itens->setValue(QStringLiteral("STATUS"), 1);
        itens->post();
    } catch (const db::DbError &e) {
        // A failed post can leave the new row pending; it is dropped so that the next append
        // starts afresh.
        if (itens->editing())
            itens->cancel();
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // The header stays in edit state after this. Its new count is posted by gravarcabecalho() or
    // discarded by reject().
    if (!cab->editing())
        cab->edit();
    cab->setValue(QStringLiteral("QTDEITENS"), cab->asInteger(QStringLiteral("QTDEITENS")) + 1);
}

void TCadMovEstoqueForm::bt_adicionarClick()
{
    // The description is read-only and filled by the lookup, so text in it means that a product
    // was found.
    if (ed_descricao->text().isEmpty())
        return;
    // Turns text still being typed in the quantity into the value read on the next line.
    ed_qtde->interpretText();
    adicionar(ed_codbarras->text(), ed_codigo->text(), ed_descricao->text(), ed_qtde->value());
    ed_descricao->clear();
    ed_codigo->clear();
    ed_codbarras->clear();
    ed_codigo->setFocus();
}

void TCadMovEstoqueForm::bt_retirarClick()
{
    db::Dataset *itens = DM->IProdMovQuery;
    // Nothing to remove without an open dataset, a current row and an item id.
    if (!itens->active() || itens->recNo() < 0 || itens->isNull(QStringLiteral("IDIPRODMOV")))
        return;
    if (ui::messageBox(QStringLiteral("Excluir"),
                       QStringLiteral("Deseja excluir o registro selecionado?\n") + itens->asString(QStringLiteral("DESCRICAO")),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        itens->remove();
        // The removal is committed at once while the transaction stays open, so cancelling the
        // dialog later does not bring the item back.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    db::Dataset *cab = DM->ProdMovQuery;
    if (!cab->editing())
        cab->edit();
    cab->setValue(QStringLiteral("QTDEITENS"), cab->asInteger(QStringLiteral("QTDEITENS")) - 1);
}

// Saves the header and ties the new items to it as one unit; returns false after showing the
// error, and the callers then keep the dialog open.
bool TCadMovEstoqueForm::gravarcabecalho(bool concluir)
{
    db::Dataset *cab = DM->ProdMovQuery;
    db::Transaction *tra = DM->Transaction;
    const int empresa = empresaatual();
    // Text still sitting in an edit has to reach the dataset before the header is posted.
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    // Items added earlier sit in this same transaction. The savepoint limits an undo to this save,
    // so after a failure they are still there and the user can try again.
    db::SavepointGuard guarda(tra);
    try {
        if (!cab->editing())
            cab->edit();
        // Only a new movement draws a code; a changed one keeps the code it has.
        if (cab->state() == db::DatasetState::Insert)
            cab->setValue(QStringLiteral("CODIGO"), estoque::proximocodigo(tra, empresa));
        if (concluir)
            cab->setValue(QStringLiteral("STATUS"), estoque::CONCLUIDO);
        cab->post();
        const QVariantMap p = {{QStringLiteral("codigo"), cab->value(QStringLiteral("CODIGO"))},
                               {QStringLiteral("chave"), chave},
                               {QStringLiteral("pempresa"), empresa}};
        // Moves the items added in this dialog to the real code; items saved earlier already have
        // it. This must come before the status update below, which selects by code and would
        // otherwise miss the new items.
        db::Query::exec(tra,
                        QStringLiteral("update IPRODMOV set CODIGOMOVIMENTO = :codigo where CODIGOMOVIMENTO = :chave "
                                       "and EMPRESA = :pempresa"),
                        p);
        // Reaches all items of the movement in this company, old and new, changing the 1 set by
        // adicionar() to 2.
        if (concluir)
            db::Query::exec(tra,
                            QStringLiteral("update IPRODMOV set STATUS = 2 where CODIGOMOVIMENTO = :codigo and EMPRESA = :pempresa"),
                            p);
        guarda.release();
        tra->commitRetaining();
    } catch (const db::DbError &e) {
        guarda.rollback();
        ui::error(ui::ERRO, e.message(), this);
        return false;
    }
    return true;
}

void TCadMovEstoqueForm::bt_gravarClick()
{
    if (gravarcabecalho(false))
        accept();
}

void TCadMovEstoqueForm::bt_concluirClick()
{
    db::Dataset *itens = DM->IProdMovQuery;
    // Requires a current item, so a movement without items cannot be concluded.
    if (!itens->active() || itens->recNo() < 0 || itens->isNull(QStringLiteral("IDIPRODMOV")))
        return;
    if (ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Confirma a conclusão da movimentação de estoque?"),
                       ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    if (!gravarcabecalho(true))
        return;
    // The movement is already committed at this point, so a problem with the serial numbers does
    // not undo the conclusion. The dialog is hidden first, which is why seriais() uses
    // parentWidget() as the parent of what it opens.
    hide();
    seriais();
    accept();
}

void TCadMovEstoqueForm::seriais()
{
    db::Dataset *cab = DM->ProdMovQuery;
    const QString tipo = cab->asString(QStringLiteral("TIPO"));
    // Serial numbers are handled for entries and exits only; other types end here without a query.
    if (tipo != estoque::ENTRADA && tipo != estoque::SAIDA)
        return;
    try {
        const auto linhas = seriais::linhasmovimento(DM->Transaction, cab->asString(QStringLiteral("CODIGO")), empresaatual());
        if (linhas.isEmpty())
            return;
        // The lines are captured by reference, so carregar() has to run before this function
        // returns.
        if (tipo == estoque::ENTRADA)
            ui::executar(SerieEntradaForm, parentWidget(), [&linhas](TSerieEntradaForm &f) { f.carregar(linhas); });
        else
            ui::executar(SerieSaidaForm, parentWidget(), [&linhas](TSerieSaidaForm &f) { f.carregar(linhas); });
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), parentWidget());
    }
}

void TCadMovEstoqueForm::reject()
{
    // Only a movement never saved asks for confirmation; one opened for changes closes without a
    // question.
    db::Dataset *cab = DM->ProdMovQuery;
    if (cab->state() == db::DatasetState::Insert
        && ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("A movimentação ainda não foi salva. Confirma o fechamento da janela?"),
                          ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
               != QMessageBox::Yes)
        return;
    // items added in this showing and not saved go with it, also on a movement opened to change
    try {
        // Deleting by key also removes items that a commit in bt_retirarClick() has already made
        // permanent, which a rollback could not do. Saved items carry the real code and are not
        // matched.
        const qint64 n = db::Query::exec(DM->Transaction, QStringLiteral("delete from IPRODMOV where CODIGOMOVIMENTO = :chave"),
                                         {{QStringLiteral("chave"), chave}});
        if (n > 0)
            DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    // Discards the pending header changes, including the item count. This runs even if the delete
    // failed, so the dialog still closes.
    if (cab->editing())
        cab->cancel();
    QDialog::reject();
}
