/*
 * Edits, lists, prints and e-mails purchase quotations: a header in DM->CotacaoQuery with product
 * lines in CotacaoItensQuery and suppliers in CotacaoForneQuery. TFrameCotacao::abrirEdicao loads
 * both line sets for the header and then opens TCotacaoForm. New lines carry an empty NCOTACAO
 * until bt_gravarClick numbers the header, copies the number to them and commits; leaving without
 * saving rolls back to the savepoint taken at construction. TRelCotacaoForm reads the stored
 * quotation with queries of its own, for the preview and the PDF. registrarcotacao connects the
 * product picker and the e-mail form under the key "cotacao".
 */
#include "Cotacao.h"

#include <QButtonGroup>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include "BuscaProd.h"
#include "BuscaProdAlvos.h"
#include "Contexto.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "Numeracao.h"
#include "Precos.h"
#include "db/Transaction.h"
#include "db/TextoData.h"
#include "ui/Maiusculas.h"
#include "ui/DateEdit.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/Pesquisa.h"
#include "ui/Report.h"
#include "ui/ScreenRegistry.h"

TCotacaoForm *CotacaoForm = nullptr;

namespace {

// A quantity typed the Brazilian way; ok tells whether it was a number.
double cotacaoNumero(QString texto, bool *ok)
{
    // Dots are taken as thousands separators and dropped, then the comma becomes the decimal
    // point: "1.250,5" turns into "1250,5", then "1250.5". By the same rule "1.5" reads as 15.
    texto = texto.trimmed();
    texto.remove(QLatin1Char('.'));
    texto.replace(QLatin1Char(','), QLatin1Char('.'));
    return texto.toDouble(ok);
}

// Gives the lines without a number the header's number and company, and posts them.
void cotacaoNumerarLinhas(db::Dataset &linhas, const QString &ncotacao, int empresa)
{
    if (!linhas.active())
        return;
    // somarlinha and bt_incluirforneClick leave the last line in insert or edit state; it is
    // posted first so that the loop sees it as a row.
    if (linhas.editing())
        linhas.post();
    for (int r = 0; r < linhas.recordCount(); ++r) {
        // A line that has a number was saved with this quotation earlier and keeps it. valueAt
        // reads by row index, so the cursor moves just for the lines that need a change.
        if (!linhas.valueAt(r, QStringLiteral("NCOTACAO")).toString().isEmpty())
            continue;
        linhas.setRecNo(r);
        linhas.edit();
        linhas.setValue(QStringLiteral("NCOTACAO"), ncotacao);
        linhas.setValue(QStringLiteral("EMPRESA"), empresa);
        linhas.post();
    }
}

// Replaces the query of a shared dataset. A pending edit is dropped before closing, and the old
// parameters are cleared because the new SQL may not have them: a saved quotation uses :e and :n,
// a new one uses none. Errors are left to the caller.
void cotacaoReabrir(db::Dataset *d, const QString &sql, const QVariantMap &params)
{
    if (d->editing())
        d->cancel();
    d->close();
    d->clearParams();
    d->setSQL(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        d->setParam(it.key(), it.value());
    d->open();
}

} // namespace

// ---------------------------------------------------------------- TCotacaoForm

TCotacaoForm::TCotacaoForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("CotacaoForm"));
    setWindowTitle(QStringLiteral("Cotação para Compra"));
    // Taken before any control exists, so every line posted through this dialog falls inside the
    // savepoint and can be undone by cancelarpendentes. It is given up only by bt_gravarClick.
    m_guarda = std::make_unique<db::SavepointGuard>(DM->Transaction);
    db::Dataset *c = DM->CotacaoQuery;
    auto nomear = [](QWidget *w, const char *nome) { w->setObjectName(QString::fromLatin1(nome)); };
    // Auto-default is off because Enter in the entry fields means a lookup here and must not press
    // a button. The buttons start as children of the dialog; the tab layouts they are added to
    // move them to their own page.
    auto botao = [this, &nomear](const QString &texto, const char *nome) {
        auto *b = new QPushButton(texto, this);
        nomear(b, nome);
        b->setAutoDefault(false);
        return b;
    };

    auto *gb = new QGroupBox(QStringLiteral("Informações Gerais"), this);
    ed_ncotacao = new ui::DBEdit(c, QStringLiteral("NCOTACAO"), gb);
    nomear(ed_ncotacao, "ed_ncotacao");
    // Not for typing: bt_gravarClick assigns the number when a new quotation is saved.
    ed_ncotacao->setEnabled(false);
    ed_dataemissao = new ui::DBDateEdit(c, QStringLiteral("DATAEMISSAO"), gb);
    nomear(ed_dataemissao, "ed_dataemissao");
    ed_dataprazo = new ui::DBDateEdit(c, QStringLiteral("DATAPRAZO"), gb);
    nomear(ed_dataprazo, "ed_dataprazo");
    ed_idfuncionario = new ui::DBEdit(c, QStringLiteral("IDFUNCIONARIO"), gb);
    nomear(ed_idfuncionario, "ed_idfuncionario");
    ed_idfuncionario->setFixedWidth(60);
    ed_idfuncionario->installEventFilter(this);
    ed_funcionario = new ui::DBEdit(c, QStringLiteral("FUNCIONARIO"), gb);
    nomear(ed_funcionario, "ed_funcionario");
    // The name follows from the employee code; funcionarioEnter fills or clears it.
    ed_funcionario->setEnabled(false);
    cb_status = new ui::DBComboBox(c, QStringLiteral("STATUS"), {QStringLiteral("Pendente"), QStringLiteral("Concluído")}, gb);
    nomear(cb_status, "cb_status");
    auto *g = new QGridLayout(gb);
    g->addWidget(new QLabel(QStringLiteral("Número:"), gb), 0, 0);
    g->addWidget(ed_ncotacao, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Data de Emissão:"), gb), 0, 2);
    g->addWidget(ed_dataemissao, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("Prazo p/ Entrega:"), gb), 0, 4);
    g->addWidget(ed_dataprazo, 0, 5);
    g->addWidget(new QLabel(QStringLiteral("Funcionário:"), gb), 1, 0);
    auto *lf = new QHBoxLayout;
    lf->addWidget(ed_idfuncionario);
    lf->addWidget(ed_funcionario, 1);
    g->addLayout(lf, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Status:"), gb), 1, 4);
    g->addWidget(cb_status, 1, 5);

    PageControl = new QTabWidget(this);
    nomear(PageControl, "PageControl");

    // ---- "Itens"
    auto *itens = new QWidget(this);
    sEdit3 = new QLineEdit(itens);
    nomear(sEdit3, "sEdit3");
    sEdit3->setToolTip(QStringLiteral("(qtde * cod) "));
    sEdit4 = new QLineEdit(itens);
    nomear(sEdit4, "sEdit4");
    sEdit4->setMaxLength(20);
    sComboBox1 = new QComboBox(itens);
    nomear(sComboBox1, "sComboBox1");
    sComboBox1->setEditable(true);
    // Typed text must not become an item: descricaoMudou searches the items to decide whether the
    // text is a known product, and a typed one would have no IDPRODUTO behind it.
    sComboBox1->setInsertPolicy(QComboBox::NoInsert);
    sComboBox1->setMinimumWidth(320);
    sEdit5 = new QLineEdit(itens);
    nomear(sEdit5, "sEdit5");
    sEdit5->setMaxLength(3);
    sEdit5->setFixedWidth(45);
    sEdit5->setValidator(new ui::Maiusculas(sEdit5));
    ed_qtde = new QDoubleSpinBox(itens);
    nomear(ed_qtde, "ed_qtde");
    ed_qtde->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // The decimals are set before range and value because the spin box rounds both to the
    // precision in force.
    ed_qtde->setDecimals(3);
    ed_qtde->setRange(-1e9, 1e9);
    ed_qtde->setButtonSymbols(QAbstractSpinBox::NoButtons);
    ed_qtde->setValue(1);
    bt_localizar = botao(QStringLiteral("Localizar"), "bt_localizar");
    bt_incluir = botao(QStringLiteral("Incluir [ctrl + enter]"), "bt_incluir");
    bt_retirar = botao(QStringLiteral("Retirar"), "bt_retirar");
    gr_itens = new ui::DBGrid(itens);
    nomear(gr_itens, "gr_itens");
    gr_itens->setColumns({{QStringLiteral("NPROD"), QStringLiteral(" Código"), 80},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 380},
                          {QStringLiteral("UN"), QString(), 40},
                          {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 80}});
    gr_itens->setDataset(DM->CotacaoItensQuery);
    auto *gi = new QGridLayout;
    gi->addWidget(new QLabel(QStringLiteral("por Código de Barras:"), itens), 0, 0);
    gi->addWidget(new QLabel(QStringLiteral("por Código:"), itens), 0, 1);
    gi->addWidget(new QLabel(QStringLiteral("Descrição"), itens), 0, 2);
    gi->addWidget(new QLabel(QStringLiteral("UN"), itens), 0, 3);
    gi->addWidget(new QLabel(QStringLiteral("Qtde"), itens), 0, 4);
    gi->addWidget(sEdit3, 1, 0);
    gi->addWidget(sEdit4, 1, 1);
    gi->addWidget(sComboBox1, 1, 2);
    gi->addWidget(sEdit5, 1, 3);
    gi->addWidget(ed_qtde, 1, 4);
    auto *bi = new QHBoxLayout;
    bi->addWidget(bt_localizar);
    bi->addWidget(bt_incluir);
    bi->addWidget(bt_retirar);
    bi->addStretch();
    auto *li = new QVBoxLayout(itens);
    li->addLayout(gi);
    li->addLayout(bi);
    li->addWidget(gr_itens, 1);
    PageControl->addTab(itens, QStringLiteral("Itens"));

    // ---- "Fornecedores"
    auto *forn = new QWidget(this);
    sEdit1 = new QLineEdit(forn);
    nomear(sEdit1, "sEdit1");
    sEdit2 = new QLineEdit(forn);
    nomear(sEdit2, "sEdit2");
    // The supplier's code and name cannot be typed, so a pair is not made up by hand; Enter in
    // either field opens the supplier search through the event filter.
    for (QLineEdit *e : {sEdit1, sEdit2}) {
        e->setReadOnly(true);
        e->setToolTip(QStringLiteral("[ENTER] para localizar fornecedor "));
        e->installEventFilter(this);
    }
    sEdit1->setFixedWidth(70);
    bt_localizarforne = botao(QStringLiteral("Localizar"), "bt_localizarforne");
    bt_incluirforne = botao(QStringLiteral("Incluir"), "bt_incluirforne");
    bt_retirarforne = botao(QStringLiteral("Retirar"), "bt_retirarforne");
    gr_fornecedores = new ui::DBGrid(forn);
    nomear(gr_fornecedores, "gr_fornecedores");
    gr_fornecedores->setColumns({{QStringLiteral("CODFORNECEDOR"), QStringLiteral("Cod. Fornecedor"), 90},
                                 {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), 260},
                                 {QStringLiteral("CONDICOES"), QStringLiteral("* Condições de Pagto"), 150},
                                 {QStringLiteral("PRAZOENTREGA"), QStringLiteral("* Prazo de Entrega"), 130}});
    gr_fornecedores->setDataset(DM->CotacaoForneQuery);
    // Conditions and delivery time are edited directly in the grid. An editor still open there is
    // flushed by commitEditor in bt_gravarClick.
    gr_fornecedores->setEditableFields({QStringLiteral("CONDICOES"), QStringLiteral("PRAZOENTREGA")});
    auto *lfo = new QHBoxLayout;
    lfo->addWidget(new QLabel(QStringLiteral("Cod. Forne."), forn));
    lfo->addWidget(sEdit1);
    lfo->addWidget(new QLabel(QStringLiteral("Fornecedor"), forn));
    lfo->addWidget(sEdit2, 1);
    lfo->addWidget(bt_localizarforne);
    lfo->addWidget(bt_incluirforne);
    lfo->addWidget(bt_retirarforne);
    auto *lfv = new QVBoxLayout(forn);
    lfv->addLayout(lfo);
    lfv->addWidget(gr_fornecedores, 1);
    lfv->addWidget(new QLabel(QStringLiteral("Colunas com * asterisco podem ser editadas."), forn));
    PageControl->addTab(forn, QStringLiteral("Fornecedores"));

    // ---- "Observações"
    mm_obs = new ui::DBMemo(c, QStringLiteral("OBS"), this);
    nomear(mm_obs, "mm_obs");
    PageControl->addTab(mm_obs, QStringLiteral("Observações"));

    bt_gravar = botao(QStringLiteral("Gravar"), "bt_gravar");
    bt_cancelar = botao(QStringLiteral("Cancelar"), "bt_cancelar");
    auto *bb = new QHBoxLayout;
    bb->addStretch();
    bb->addWidget(bt_gravar);
    bb->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(gb);
    l->addWidget(PageControl, 1);
    l->addLayout(bb);
    resize(820, 560);

    // the company's active products in the description drop-down
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select IDPRODUTO, DESCRICAO from PRODUTOS where SITUACAO = :s and EMPRESA = :e order by DESCRICAO"));
        q.setParam(QStringLiteral("s"), QStringLiteral("Ativo"));
        q.setParam(QStringLiteral("e"), empresaatual());
        q.open();
        const QSignalBlocker b(sComboBox1);
        // The key travels as item data, so descricaoMudou can fetch the product by IDPRODUTO even
        // when two products share a description.
        for (q.first(); !q.eof(); q.next())
            sComboBox1->addItem(q.asString(QStringLiteral("DESCRICAO")), q.value(QStringLiteral("IDPRODUTO")));
        // Adding the first item to an empty combo box selects it; going back to -1 leaves the
        // entry row blank.
        sComboBox1->setCurrentIndex(-1);
    } catch (const db::DbError &e) {
        // A failed load leaves the drop-down short or empty, but the form still opens and products
        // can be entered by code.
        ui::error(ui::ERRO, e.message(), this);
    }

    sEdit3->installEventFilter(this);
    sEdit4->installEventFilter(this);
    sComboBox1->installEventFilter(this);
    // In an editable combo box the key presses go to the inner line edit, so the filter has to sit
    // there as well as on the box.
    sComboBox1->lineEdit()->installEventFilter(this);
    // Connected after the list is filled, so filling it runs no product lookups.
    connect(sComboBox1, &QComboBox::currentTextChanged, this, &TCotacaoForm::descricaoMudou);
    connect(bt_localizar, &QPushButton::clicked, this, [this] {
        // "cotacao" selects the target registered in registrarcotacao, which puts the chosen
        // product in this entry row. The two strings must stay equal.
        ui::runModal(QStringLiteral("TBuscaProdForm"), [](QDialog &d) { d.setProperty("svar", QStringLiteral("cotacao")); }, this);
    });
    connect(bt_incluir, &QPushButton::clicked, this, &TCotacaoForm::bt_incluirClick);
    connect(bt_retirar, &QPushButton::clicked, this, &TCotacaoForm::bt_retirarClick);
    connect(bt_localizarforne, &QPushButton::clicked, this, [this] {
        ui::runModal(QStringLiteral("TBuscaForneForm"), {}, this);
    });
    connect(bt_incluirforne, &QPushButton::clicked, this, &TCotacaoForm::bt_incluirforneClick);
    connect(bt_retirarforne, &QPushButton::clicked, this, &TCotacaoForm::bt_retirarforneClick);
    connect(bt_gravar, &QPushButton::clicked, this, &TCotacaoForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCotacaoForm::reject);
}

TCotacaoForm::~TCotacaoForm()
{
    // Covers a dialog destroyed without going through reject. After a save m_gravou prevents the
    // rollback, and after reject the savepoint is already gone, so a second pass undoes nothing
    // more.
    cancelarpendentes();
}

bool TCotacaoForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Tested before the plain Enter cases because those ignore the modifiers: further down,
        // Ctrl+Enter in sEdit4 would run the code lookup instead of adding the line. Each handled
        // key returns true, which keeps it from the dialog's own Enter handling.
        if (enter && (k->modifiers() & Qt::ControlModifier) && (watched == sEdit4 || watched == sComboBox1 || watched == sComboBox1->lineEdit())) {
            bt_incluir->click();
            return true;
        }
        if (enter && watched == sEdit3) {
            codbarrasEnter();
            return true;
        }
        if (enter && watched == sEdit4) {
            codigoEnter();
            return true;
        }
        if (enter && watched == ed_idfuncionario) {
            funcionarioEnter();
            return true;
        }
        if (enter && (watched == sEdit1 || watched == sEdit2)) {
            bt_localizarforne->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Adds a product to the lines, one line per code: with 5 already there, adding 3 makes it 8 and
// leaves description and unit as they were. The line stays in edit or insert state here; on
// saving, cotacaoNumerarLinhas posts the one still open. Database errors go to the caller.
void TCotacaoForm::somarlinha(const QString &nprod, const QString &descricao, double qtde, const QString &un)
{
    db::Dataset *l = DM->CotacaoItensQuery;
    if (l->locate(QStringLiteral("NPROD"), nprod)) {
        l->edit();
        l->setValue(QStringLiteral("QTDE"), l->asFloat(QStringLiteral("QTDE")) + qtde);
        return;
    }
    l->append();
    // The empty number marks the line as new; cotacaoNumerarLinhas looks for exactly that when the
    // quotation is saved.
    l->setValue(QStringLiteral("NCOTACAO"), QString());
    l->setValue(QStringLiteral("NPROD"), nprod);
    // Texts are cut to fixed lengths before they are stored, here 300 characters and 3 for the
    // unit.
    l->setValue(QStringLiteral("DESCRICAO"), descricao.left(300));
    l->setValue(QStringLiteral("QTDE"), qtde);
    l->setValue(QStringLiteral("UN"), un.left(3));
}

// Reads "quantity*barcode" or a barcode alone and adds the product at once, without passing
// through the entry row. "2,5*789" gives quantity 2.5 and code "789"; plain "789" gives quantity
// 1.
void TCotacaoForm::codbarrasEnter()
{
    QString texto = sEdit3->text();
    double qtde = 1;
    QString codigo = texto.trimmed();
    const int asterisco = texto.indexOf(QLatin1Char('*'));
    if (asterisco >= 0) {
        bool ok = false;
        qtde = cotacaoNumero(texto.left(asterisco), &ok);
        // An empty left part, as in "*789", is not a number either and ends here with the warning,
        // so no line is added.
        if (!ok) {
            ui::warning(ui::ATENCAO, QStringLiteral("Quantidade inválida: ") + texto.left(asterisco).trimmed(), this);
            sEdit3->selectAll();
            return;
        }
        codigo = texto.mid(asterisco + 1).trimmed();
    }
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select first 1 NPROD, DESCRICAO, UNCOMPRA from PRODUTOS where SITUACAO = :s and EMPRESA = :e "
                                "and CODBARRAS = :b"));
        q.setParam(QStringLiteral("s"), QStringLiteral("Ativo"));
        q.setParam(QStringLiteral("e"), empresaatual());
        q.setParam(QStringLiteral("b"), codigo);
        q.open();
        if (q.isEmpty())
            ui::information(ui::ATENCAO, QStringLiteral("Produto não localizado."), this);
        else
            somarlinha(q.asString(QStringLiteral("NPROD")), q.asString(QStringLiteral("DESCRICAO")), qtde,
                       q.asString(QStringLiteral("UNCOMPRA")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    // Done after a hit, a miss or an error alike, so the next scan overwrites the text without
    // touching the mouse.
    sEdit3->setFocus();
    sEdit3->selectAll();
}

// Completes the entry row from the end of a code: "45" finds the first active product, in NPROD
// order, whose code ends in 45, and the field then shows the full code. Nothing is added to the
// lines until bt_incluirClick.
void TCotacaoForm::codigoEnter()
{
    const QString codigo = sEdit4->text().trimmed();
    if (codigo.isEmpty())
        return;
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select first 1 NPROD, DESCRICAO, UNCOMPRA from PRODUTOS where SITUACAO = :s and EMPRESA = :e "
                                "and NPROD like :c escape '\\' order by NPROD"));
        q.setParam(QStringLiteral("s"), QStringLiteral("Ativo"));
        q.setParam(QStringLiteral("e"), empresaatual());
        // Only the leading % is a wildcard. A % or _ typed by the user is escaped to match itself,
        // which works together with the escape clause in the SQL above.
        q.setParam(QStringLiteral("c"), QStringLiteral("%") + ui::escaparlike(codigo));
        q.open();
        if (q.isEmpty()) {
            // No match blanks description and unit, so the typed code is not left beside another
            // product's data.
            const QSignalBlocker b(sComboBox1);
            sComboBox1->setCurrentIndex(-1);
            sComboBox1->setEditText(QString());
            sEdit5->clear();
            return;
        }
        sEdit4->setText(q.asString(QStringLiteral("NPROD")));
        {
            // Without the block, setEditText would call descricaoMudou, which could replace the
            // code just found: by that of another product with the same description, or by nothing
            // if the text is not among the items.
            const QSignalBlocker b(sComboBox1);
            sComboBox1->setEditText(q.asString(QStringLiteral("DESCRICAO")));
        }
        sEdit5->setText(q.asString(QStringLiteral("UNCOMPRA")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Keeps code and unit in step with the description. It runs on each keystroke as well as on a
// choice from the list, but queries the database only when the whole text equals an item.
void TCotacaoForm::descricaoMudou(const QString &texto)
{
    // An empty text changes nothing, so clearing the description does not wipe a code already
    // typed.
    if (texto.isEmpty())
        return;
    const int i = sComboBox1->findText(texto, Qt::MatchExactly);
    // Text that is no known item drops the code and unit of the earlier product, which would
    // otherwise be stored under the new description. The user can still type a code for it.
    if (i < 0) {
        sEdit4->clear();
        sEdit5->clear();
        return;
    }
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select NPROD, UNCOMPRA from PRODUTOS where IDPRODUTO = :id"));
        q.setParam(QStringLiteral("id"), sComboBox1->itemData(i));
        q.open();
        // A product deleted since the list was filled leaves both fields empty.
        sEdit4->setText(q.isEmpty() ? QString() : q.asString(QStringLiteral("NPROD")));
        sEdit5->setText(q.isEmpty() ? QString() : q.asString(QStringLiteral("UNCOMPRA")));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCotacaoForm::bt_incluirClick()
{
    const QString codigo = sEdit4->text().trimmed();
    const QString descricao = sComboBox1->currentText();
    // Code, description and a quantity other than zero are required; the unit may be blank. An
    // incomplete row is ignored without a message.
    if (codigo.isEmpty() || descricao.isEmpty() || ed_qtde->value() == 0)
        return;
    try {
        somarlinha(codigo, descricao, ed_qtde->value(), sEdit5->text());
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Reached only when the line was accepted; after an error the entry row keeps its contents for
    // another try.
    sEdit4->clear();
    sEdit5->clear();
    {
        // The reset is not a choice by the user, so descricaoMudou is kept out of it.
        const QSignalBlocker b(sComboBox1);
        sComboBox1->setCurrentIndex(-1);
        sComboBox1->setEditText(QString());
    }
    ed_qtde->setValue(1);
}

// Takes a quantity off the current line, proposing all of it. With 5 on the line, removing 2
// leaves 3, while 5 or more deletes the line. Both changes go to the database at once, but inside
// m_guarda's savepoint, so cancelling the dialog brings the line back.
void TCotacaoForm::bt_retirarClick()
{
    db::Dataset *l = DM->CotacaoItensQuery;
    // only a posted line (it has its key)
    if (!l->active() || l->recNo() < 0 || l->state() == db::DatasetState::Insert
        || l->asInteger(QStringLiteral("IDCOTACAO_ITENS")) == 0)
        return;
    const double atual = l->asFloat(QStringLiteral("QTDE"));
    // The shortest exact form in Brazilian notation, 1234.5 as "1.234,5", which cotacaoNumero
    // reads back to the same value.
    QString texto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(atual, 'f', QLocale::FloatingPointShortest);
    if (!ui::inputBox(QStringLiteral("Retirar produto"), QStringLiteral("Digite a qtde a retirar da cotação: "), texto, false, this))
        return;
    bool ok = false;
    const double retirar = cotacaoNumero(texto, &ok);
    if (!ok) {
        ui::warning(ui::ATENCAO, QStringLiteral("Quantidade inválida: ") + texto.trimmed(), this);
        return;
    }
    try {
        if (retirar >= atual) {
            l->remove();
        } else {
            l->edit();
            l->setValue(QStringLiteral("QTDE"), atual - retirar);
            l->post();
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Resolves the employee code into a name. An empty code opens the employee search; otherwise just
// an employee of this company marked as salesperson is accepted, and the focus moves on only after
// a hit.
void TCotacaoForm::funcionarioEnter()
{
    db::Dataset *c = DM->CotacaoQuery;
    if (!c->editing())
        return;
    // Cleared before the lookup, so an unknown code does not keep the previous employee's name.
    c->setValue(QStringLiteral("FUNCIONARIO"), QVariant());
    const QString codigo = ed_idfuncionario->text().trimmed();
    ed_idfuncionario->commitText();
    if (codigo.isEmpty()) {
        ui::runModal(QStringLiteral("TBuscaFuncForm"), {}, this);
        return;
    }
    try {
        const QVariant nome = db::Query::scalar(DM->Transaction,
                                                QStringLiteral("select first 1 NOME from FUNCIONARIOS where EMPRESA = :e and "
                                                               "VENDEDOR = 'Sim' and IDFUNCIONARIO = :id"),
                                                {{QStringLiteral("e"), empresaatual()}, {QStringLiteral("id"), codigo.toLongLong()}});
        if (nome.isValid()) {
            c->setValue(QStringLiteral("FUNCIONARIO"), nome);
            focusNextChild();
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCotacaoForm::bt_incluirforneClick()
{
    if (sEdit2->text().isEmpty())
        return;
    db::Dataset *f = DM->CotacaoForneQuery;
    try {
        // The supplier line starts without a number, like a product line, and receives it on
        // saving.
        f->append();
        f->setValue(QStringLiteral("NCOTACAO"), QString());
        f->setValue(QStringLiteral("CODFORNECEDOR"), sEdit1->text());
        f->setValue(QStringLiteral("FORNECEDOR"), sEdit2->text().left(150));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Cleared after success; an error above returns first and leaves the chosen supplier in place.
    sEdit1->clear();
    sEdit2->clear();
}

void TCotacaoForm::bt_retirarforneClick()
{
    db::Dataset *f = DM->CotacaoForneQuery;
    // Same rule as for products: a line being inserted, or one whose key reads as 0, is not in the
    // database yet and is not removed here.
    if (!f->active() || f->recNo() < 0 || f->state() == db::DatasetState::Insert
        || f->asInteger(QStringLiteral("IDCOTACAO_FORNE")) == 0)
        return;
    try {
        f->remove();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Saves header, products and suppliers as one unit. The order matters: typed text goes into the
// datasets, the header gets its number and is posted, the lines copy that number, and the commit
// comes last.
void TCotacaoForm::bt_gravarClick()
{
    db::Dataset *c = DM->CotacaoQuery;
    if (!c->editing())
        return;
    // Text in a field or grid cell that still has the focus may not have reached its dataset; both
    // are flushed before anything is posted.
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    gr_fornecedores->commitEditor();
    const int empresa = empresaatual();
    // An inner savepoint for this attempt. A failure undoes the numbering and the posts made here,
    // while the outer m_guarda still covers the lines entered since the dialog was opened.
    db::SavepointGuard guarda(DM->Transaction);
    bool numerou = false;
    try {
        // Just a new quotation draws a number, inside the savepoint; an existing one keeps its
        // own, and only its added lines need it.
        if (c->state() == db::DatasetState::Insert) {
            c->setValue(QStringLiteral("NCOTACAO"),
                        proximonumero(DM->Transaction, Numeracao(QStringLiteral("COTACAO"), QStringLiteral("NCOTACAO"), 6), empresa));
            numerou = true;
        }
        c->setValue(QStringLiteral("EMPRESA"), empresa);
        c->post();
        const QString ncotacao = c->asString(QStringLiteral("NCOTACAO"));
        cotacaoNumerarLinhas(*DM->CotacaoItensQuery, ncotacao, empresa);
        cotacaoNumerarLinhas(*DM->CotacaoForneQuery, ncotacao, empresa);
        // Both savepoints are given up, the inner before the outer, and only then is the
        // transaction committed.
        guarda.release();
        m_guarda->release();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        guarda.rollback();
        // The number was drawn for a save that did not happen, so it is taken off the form again;
        // the next attempt draws one anew.
        if (numerou && c->editing())
            c->setValue(QStringLiteral("NCOTACAO"), QVariant());
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Set before the dialog closes, because the destructor calls cancelarpendentes, which would
    // otherwise try to undo the opening.
    m_gravou = true;
    accept();
}

// Undoes everything not saved: first the records being edited, then the lines already posted since
// the dialog was built. Both reject and the destructor call it, so it has to bear running twice.
void TCotacaoForm::cancelarpendentes()
{
    // The destructor also comes through here, so the data module is checked before its datasets
    // are touched.
    if (!DM)
        return;
    for (db::Dataset *d : {DM->CotacaoItensQuery, DM->CotacaoForneQuery, DM->CotacaoQuery})
        if (d->editing())
            d->cancel();
    // the lines posted during this opening go with it
    if (!m_gravou && m_guarda) {
        // A failed rollback is swallowed because this also runs in the destructor, where an
        // escaping exception would end the program.
        try {
            m_guarda->rollback();
        } catch (const db::DbError &) {
        }
        // Dropping the guard makes the second call, from the destructor after reject, skip this
        // block.
        m_guarda.reset();
        for (db::Dataset *d : {DM->CotacaoItensQuery, DM->CotacaoForneQuery})
            if (d->active()) {
                // The rollback changes the database, not the rows already fetched; reopening makes
                // the line sets show what is stored again.
                d->close();
                d->open();
            }
    }
}

void TCotacaoForm::reject()
{
    // The undo comes before QDialog::reject so that the list gets its datasets back out of editing
    // state when the dialog ends.
    cancelarpendentes();
    QDialog::reject();
}

// ---------------------------------------------------------------- TFrameCotacao

TFrameCotacao::TFrameCotacao(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameCotacao"));
    Config c;
    c.tabela = QStringLiteral("COTACAO");
    c.lista = DM->CotacaoQuery;
    c.campoChave = QStringLiteral("IDCOTACAO");
    c.chaveGrade = QStringLiteral("COTACAO");
    c.titulo = QStringLiteral("Cotação p/ Compra");
    c.colunas = {
        {QStringLiteral("NCOTACAO"), QStringLiteral("Número"), 80, {}},
        {QStringLiteral("DATAEMISSAO"), QStringLiteral("Data do Emissão"), 100, {}},
        {QStringLiteral("DATAPRAZO"), QStringLiteral("Prazo"), 100, {}},
        {QStringLiteral("FUNCIONARIO"), QStringLiteral("Funcionário"), 260, {}},
        {QStringLiteral("STATUS"), QStringLiteral("Status"), 90, {}},
    };
    c.colunaOrdem = 0;
    // A number is searched by its ending, so leading zeros need not be typed.
    c.tipos = {{QStringLiteral("por Número:"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("COTACAO.NCOTACAO")}, {}}};
    c.limite = true;
    c.nomeExportacao = QStringLiteral("Lista de Cotações");
    configurar(c);
    bt_cadastrar->setText(QStringLiteral("Nova Cotação"));
    bt_exportar->hide();
    bt_outros->hide();
    // With a single kind of search there is nothing to choose from; the label further down is
    // reworded to name it instead.
    cb_pesquisa->hide();

    bt_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    bt_imprimir->setObjectName(QStringLiteral("bt_imprimir"));
    bt_email = new QPushButton(QStringLiteral("Enviar por E-mail"), this);
    bt_email->setObjectName(QStringLiteral("bt_email"));
    for (QPushButton *b : {bt_imprimir, bt_email})
        b->setAutoDefault(false);
    // beside "Excluir" in the top bar
    if (auto *l = qobject_cast<QBoxLayout *>(layout()))
        for (int i = 0; i < l->count(); ++i)
            if (auto *linha = qobject_cast<QBoxLayout *>(l->itemAt(i)->layout()); linha && linha->indexOf(bt_excluir) >= 0) {
                const int at = linha->indexOf(bt_excluir) + 1;
                // Both buttons go in at the same index, so the later one pushes the earlier to the
                // right: the bar reads "Excluir", "Imprimir", "Enviar por E-mail".
                linha->insertWidget(at, bt_email);
                linha->insertWidget(at, bt_imprimir);
                break;
            }

    for (QLineEdit **e : {&ed_data1, &ed_data2}) {
        auto *d = new ui::DateEdit(this);
        // An empty date stands for no limit in condicoes, so the fields must accept it.
        d->setEmptyAllowed(true);
        *e = d;
    }
    ed_data1->setObjectName(QStringLiteral("ed_data1"));
    ed_data2->setObjectName(QStringLiteral("ed_data2"));
    auto *gd = new QGroupBox(QStringLiteral("por Data de Emissão"), this);
    auto *ld = new QHBoxLayout(gd);
    ld->addWidget(new QLabel(QStringLiteral("Período Inicial:"), gd));
    ld->addWidget(ed_data1);
    ld->addWidget(new QLabel(QStringLiteral("Período Final:"), gd));
    ld->addWidget(ed_data2);
    auto *gs = new QGroupBox(QStringLiteral("por Status"), this);
    auto *ls = new QHBoxLayout(gs);
    bg_status = new QButtonGroup(gs);
    const QStringList status = {QStringLiteral("Todos"), QStringLiteral("Pendente"), QStringLiteral("Concluído")};
    for (int i = 0; i < status.size(); ++i) {
        auto *r = new QRadioButton(status[i], gs);
        r->setObjectName(QStringLiteral("rb_status%1").arg(i));
        bg_status->addButton(r, i);
        ls->addWidget(r);
    }
    // The list starts with the pending quotations only.
    bg_status->button(1)->setChecked(true);
    // Each insertion at position 0 moves the former first widget along, so the date group ends up
    // before the status group.
    filtros->insertWidget(0, gs);
    filtros->insertWidget(0, gd);
    // the search text is the number's
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->setText(QStringLiteral("por Número:"));

    connect(bt_imprimir, &QPushButton::clicked, this, &TFrameCotacao::imprimir);
    connect(bt_email, &QPushButton::clicked, this, &TFrameCotacao::enviaremail);
}

// Adds the date and status filters to the list's search. Both dates are inclusive, and the end
// date counts only together with a valid start date.
void TFrameCotacao::condicoes(ui::Condicoes &c) const
{
    const QDate d1 = db::lerdata(ed_data1->text());
    if (d1.isValid()) {
        const QDate d2 = db::lerdata(ed_data2->text());
        // without an end date, from the start date on
        c.adicionar(QStringLiteral("COTACAO.DATAEMISSAO >= %1"), d1);
        if (d2.isValid())
            c.adicionar(QStringLiteral("COTACAO.DATAEMISSAO <= %1"), d2);
    }
    const int status = bg_status->checkedId();
    if (status == 1)
        c.adicionar(QStringLiteral("COTACAO.STATUS = %1"), QStringLiteral("Pendente"));
    else if (status == 2)
        c.adicionar(QStringLiteral("COTACAO.STATUS = %1"), QStringLiteral("Concluído"));
}

// Concluded quotations are drawn in grey and the others in black, whatever else their status
// holds. The row is read by index, without moving the list's cursor.
QColor TFrameCotacao::corLinha(int row) const
{
    return lista()->valueAt(row, QStringLiteral("STATUS")).toString() == QLatin1String("Concluído") ? QColor(128, 128, 128)
                                                                                                  : QColor(Qt::black);
}

// Expects the list's dataset to be positioned already, in insert state for a new quotation. The
// line sets are loaded before the dialog opens, because its grids and its save work on whatever
// these shared datasets hold.
void TFrameCotacao::abrirEdicao()
{
    db::Dataset *c = lista();
    try {
        if (c->state() == db::DatasetState::Insert) {
            // A condition on key 0, which the form treats as no key, opens the set with its
            // columns but without rows, ready for appending.
            cotacaoReabrir(DM->CotacaoForneQuery, QStringLiteral("select * from COTACAO_FORNE where IDCOTACAO_FORNE = 0"), {});
            cotacaoReabrir(DM->CotacaoItensQuery, QStringLiteral("select * from COTACAO_ITENS where IDCOTACAO_ITENS = 0"), {});
            c->setValue(QStringLiteral("DATAEMISSAO"), QDate::currentDate());
            c->setValue(QStringLiteral("STATUS"), QStringLiteral("Pendente"));
        } else {
            // Lines belong to a header by company and number, not by IDCOTACAO, so both values are
            // needed to select them.
            const QVariantMap p = {{QStringLiteral("e"), empresa()}, {QStringLiteral("n"), c->value(QStringLiteral("NCOTACAO"))}};
            cotacaoReabrir(DM->CotacaoForneQuery,
                           QStringLiteral("select * from COTACAO_FORNE where EMPRESA = :e and NCOTACAO = :n order by IDCOTACAO_FORNE"), p);
            cotacaoReabrir(DM->CotacaoItensQuery,
                           QStringLiteral("select * from COTACAO_ITENS where EMPRESA = :e and NCOTACAO = :n order by IDCOTACAO_ITENS"), p);
        }
    } catch (const db::DbError &e) {
        erro(e);
        // Without both line sets the dialog would show lines of another quotation, so it is not
        // opened.
        return;
    }
    ui::executar(CotacaoForm, this);
}

QString TFrameCotacao::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: ") + lista()->asString(QStringLiteral("NCOTACAO"));
}

// Deletes suppliers and products before the header, all under one savepoint. The release is
// reached only when the three deletions worked; an error leaves through the exception to the
// caller, and no commit is made here.
void TFrameCotacao::remover()
{
    // Number and company are taken while the header is still the current record; after remove the
    // list stands elsewhere.
    const QVariantMap p = {{QStringLiteral("e"), empresa()}, {QStringLiteral("n"), lista()->value(QStringLiteral("NCOTACAO"))}};
    db::SavepointGuard guarda(DM->Transaction);
    db::Query::exec(DM->Transaction, QStringLiteral("delete from COTACAO_FORNE where EMPRESA = :e and NCOTACAO = :n"), p);
    db::Query::exec(DM->Transaction, QStringLiteral("delete from COTACAO_ITENS where EMPRESA = :e and NCOTACAO = :n"), p);
    lista()->remove();
    guarda.release();
}

void TFrameCotacao::imprimir()
{
    db::Dataset *c = lista();
    if (!c->active() || c->recNo() < 0)
        return;
    try {
        // rel owns the queries the report reads from, so it has to stay alive until the preview
        // returns.
        TRelCotacaoForm rel;
        rel.abrir(c->asInteger(QStringLiteral("IDCOTACAO")), c->asString(QStringLiteral("NCOTACAO")));
        rel.relatorio().preview(this);
    } catch (const db::DbError &e) {
        erro(e);
    }
}

void TFrameCotacao::enviaremail()
{
    db::Dataset *c = lista();
    if (!c->active() || c->recNo() < 0)
        return;
    QStringList emails;
    try {
        db::Query q(DM->Database, DM->Transaction);
        // The inner join leaves out a quoted supplier that has no record in FORNECEDORES for the
        // same company.
        q.setSQL(QStringLiteral("select f.EMAIL1, f.EMAIL2 from COTACAO_FORNE c join FORNECEDORES f on f.COD = c.CODFORNECEDOR "
                                "and f.EMPRESA = c.EMPRESA where c.EMPRESA = :e and c.NCOTACAO = :n order by c.IDCOTACAO_FORNE"));
        q.setParam(QStringLiteral("e"), empresa());
        q.setParam(QStringLiteral("n"), c->value(QStringLiteral("NCOTACAO")));
        q.open();
        for (q.first(); !q.eof(); q.next())
            for (const char *campo : {"EMAIL1", "EMAIL2"}) {
                // Each supplier can give two entries; blank addresses are skipped. An empty result
                // still opens the e-mail form, just without recipients.
                const QString e = q.asString(QString::fromLatin1(campo)).trimmed();
                if (!e.isEmpty())
                    emails << e;
            }
    } catch (const db::DbError &e) {
        erro(e);
        return;
    }
    ui::executar(EnvioEmailForm, this, [&emails](TEnvioEmailForm &f) {
        // The key under which registrarcotacao registered the routine that produces the PDF; it
        // must match.
        f.tipo = QStringLiteral("cotacao");
        for (const QString &e : emails)
            f.sListBox1->addItem(e);
        f.sEdit1->setText(QStringLiteral("Pedido de Cotação"));
    });
}

// ---------------------------------------------------------------- TRelCotacaoForm

TRelCotacaoForm::TRelCotacaoForm()
    : CotacaoQuery(new db::Query(DM->Database, DM->Transaction)), ItensQuery(new db::Query(DM->Database, DM->Transaction))
{
}

TRelCotacaoForm::~TRelCotacaoForm()
{
    // The queries were created without a parent object, so they are freed here.
    delete CotacaoQuery;
    delete ItensQuery;
}

// Loads one quotation for relatorio: the header by its key, the products by current company and
// number. The queries are separate from those in DM, so printing moves no cursor in the list or
// the form. The values come from the database, so edits not yet posted do not appear.
void TRelCotacaoForm::abrir(qint64 idcotacao, const QString &ncotacao)
{
    CotacaoQuery->close();
    CotacaoQuery->clearParams();
    CotacaoQuery->setSQL(QStringLiteral("select * from COTACAO where IDCOTACAO = :id"));
    CotacaoQuery->setParam(QStringLiteral("id"), idcotacao);
    CotacaoQuery->open();
    ItensQuery->close();
    ItensQuery->clearParams();
    ItensQuery->setSQL(QStringLiteral("select * from COTACAO_ITENS where EMPRESA = :e and NCOTACAO = :n order by IDCOTACAO_ITENS"));
    ItensQuery->setParam(QStringLiteral("e"), empresaatual());
    ItensQuery->setParam(QStringLiteral("n"), ncotacao);
    ItensQuery->open();
}

report::Report &TRelCotacaoForm::relatorio()
{
    // Built once per object. Callers rely on getting the same report back: the e-mail routine
    // turns off showProgress in one call and exports in the next.
    if (m_rel)
        return *m_rel;
    m_rel = std::make_unique<report::Report>(QStringLiteral("Cotação"));
    report::Report &r = *m_rel;
    const double w = r.width();
    db::Query *cab = CotacaoQuery;
    db::Query *itens = ItensQuery;
    // The report keeps these callbacks after this function has returned, so they capture the query
    // pointers by value; a reference to a local would dangle. Without a header record the text is
    // empty.
    auto campo = [cab](const char *nome) { return cab->recNo() >= 0 ? cab->asString(QString::fromLatin1(nome)) : QString(); };

    report::Band &topo = r.pageHeader(110);
    const report::Letterhead timbre = report::Letterhead::current();
    report::Image &timbrado = topo.image(0, 0, w, 70);
    report::LetterheadItems cabecalho = report::addLetterhead(topo, timbre);
    // The full-width picture replaces the standard letterhead only when the setting is "S" and the
    // file exists; the standard items are then switched off so the two do not print over each
    // other.
    if (precos::config("TIMB_COTACAO") == QLatin1String("S") && !timbre.timbrado.isEmpty() && QFileInfo::exists(timbre.timbrado)) {
        timbrado.load(timbre.timbrado);
        cabecalho.setEnabled(false);
    }
    topo.text(0, 78, w, 22, QStringLiteral("PEDIDO DE COTAÇÃO")).bold().size(12).center();
    topo.hline(0, 104, w);

    report::Band &titulo = r.titleBand(62);
    titulo.text(0, 4, 90, 16, QStringLiteral("Nº do Pedido:")).bold();
    titulo.field(92, 4, 120, 16, [campo] { return campo("NCOTACAO"); });
    titulo.text(230, 4, 60, 16, QStringLiteral("Emissão:")).bold();
    titulo.field(292, 4, 100, 16, [cab] {
        // A missing or null date prints as blank.
        const QDate d = cab->recNo() >= 0 ? cab->value(QStringLiteral("DATAEMISSAO")).toDate() : QDate();
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    });
    titulo.text(410, 4, 90, 16, QStringLiteral("Responsável:")).bold();
    titulo.field(502, 4, w - 502, 16, [campo] { return campo("FUNCIONARIO"); });
    titulo.text(0, 30, w, 16,
                QStringLiteral("Solicitamos à V.S.as. apresentar-nos sua melhores condições para o fornecimento dos itens abaixo:"));

    // columns: code, description, unit, quantity, unit price, total, notes
    const double x[] = {0, 70, 330, 370, 430, 510, 590, w};
    const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Descrição dos Produtos"), QStringLiteral("UN"),
                                 QStringLiteral("Qtde."), QStringLiteral("Unitário"), QStringLiteral("Valor Total"),
                                 QStringLiteral("Observações")};
    report::Section &s = r.section();
    s.rows = report::rowsOf(*itens);
    s.repeatHeader = true;
    report::Band &colunas = s.header(20);
    // Eight edges bound seven columns, with the text set in by 3 on each side: column 1 runs from
    // 70 to 330, so its box is 260 wide and its text starts at 73 with width 254. The detail band
    // uses the same edges, which keeps boxes and headings aligned.
    for (int i = 0; i < 7; ++i) {
        colunas.box(x[i], 0, x[i + 1] - x[i], 20);
        colunas.text(x[i] + 3, 2, x[i + 1] - x[i] - 6, 16, titulos[i]).bold();
    }
    report::Band &linha = s.detail(20);
    // All seven boxes are drawn, but only the first four get a field. Unit price, total and notes
    // stay blank, as the quotation has no such values to print.
    for (int i = 0; i < 7; ++i)
        linha.box(x[i], 0, x[i + 1] - x[i], 20);
    linha.field(x[0] + 3, 2, x[1] - x[0] - 6, 16, [itens] { return itens->asString(QStringLiteral("NPROD")); });
    linha.field(x[1] + 3, 2, x[2] - x[1] - 6, 16, [itens] { return itens->asString(QStringLiteral("DESCRICAO")); });
    linha.field(x[2] + 3, 2, x[3] - x[2] - 6, 16, [itens] { return itens->asString(QStringLiteral("UN")); });
    linha.field(x[3] + 3, 2, x[4] - x[3] - 6, 16, [itens] {
             return QLocale(QLocale::Portuguese, QLocale::Brazil)
                 .toString(itens->asFloat(QStringLiteral("QTDE")), 'f', QLocale::FloatingPointShortest);
         })
        .right();

    report::Band &fim = r.summary(80);
    fim.text(0, 10, w, 16, QStringLiteral("Observações Finais")).bold();
    fim.field(0, 28, w, 16, [campo] { return campo("OBS"); }).grow();
    return r;
}

// ---------------------------------------------------------------- registration

void registrarcotacao()
{
    // Receives the product chosen in the search opened with svar "cotacao". It fills code,
    // description and unit but adds no line; the quantity and "Incluir" are still up to the user.
    buscaprod::registraralvo(QStringLiteral("cotacao"), [](const db::Query &p, TBuscaProdForm &) {
        TCotacaoForm *f = CotacaoForm;
        // The picker may report when no quotation form exists; there is then nothing to fill.
        if (!f)
            return;
        f->sEdit4->setText(p.asString(QStringLiteral("NPROD")));
        {
            // As in codigoEnter, the signal is held back so that descricaoMudou does not overwrite
            // the code set just above.
            const QSignalBlocker b(f->sComboBox1);
            f->sComboBox1->setEditText(p.asString(QStringLiteral("DESCRICAO")));
        }
        f->sEdit5->setText(p.asString(QStringLiteral("UNCOMPRA")));
    });
    // Produces the attachment for the quotation that is current in the list and returns its path.
    // The form's own report class is used, so the PDF and the printed sheet have the same layout.
    registrardocumentoemail(QStringLiteral("cotacao"), [] {
        db::Dataset *c = DM->CotacaoQuery;
        const QString arquivo = arquivodocumentoemail(QStringLiteral("cotacao"), c->asString(QStringLiteral("NCOTACAO")));
        // The target folder is created first, since the PDF is written into it.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        TRelCotacaoForm rel;
        rel.abrir(c->asInteger(QStringLiteral("IDCOTACAO")), c->asString(QStringLiteral("NCOTACAO")));
        rel.relatorio().showProgress = false;
        // An export that returns false ends in a std::runtime_error, not a DbError, so the caller
        // of this routine has to catch the wider type; no path is returned in that case.
        if (!rel.relatorio().exportPdf(arquivo))
            throw std::runtime_error("cancelado");
        return arquivo;
    });
}
