/*
 * Runs the product list on ui::FrameLista over DM->ProdQuery, adding filters for company, class,
 * group, brand, location, stock and barcode, plus three commands under the "Outros" menu. preparar
 * refreshes what depends on company and settings: price captions, decimals and combo entries. A
 * normal search collects its filters in condicoes, whereas a barcode search replaces the list's
 * SQL by itself. The stock adjustment and bill of materials commands first go through
 * localizarproduto, which searches again and returns to the chosen product; the transfer uses the
 * current row if there is one.
 */
#include "FrmProdutos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QToolButton>

#include "CadProd.h"
#include "Contexto.h"
#include "DM.h"
#include "Precos.h"
#include "Registros.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

namespace {

// Grid columns of the purchase price, cost and the three prices.
constexpr int FRMPROD_COMPRA = 8;
// Position of PRECOVENDA in c.colunas, counted from zero; PRECOVENDA2 and PRECOVENDA3 must follow
// at 11 and 12, because preparar adds 0 to 2 to this number.
constexpr int FRMPROD_PRECO = 10;

// The texts are both the radio button labels and the values compared with PRODUTOS.CLASSE. Their
// order fixes the button ids: entry n belongs to button n + 1, as 0 is "Todas".
const char *const frmprodClasses[] = {"Mercadoria para Revenda", "Matéria-Prima", "Produto Acabado", "Material de Uso e Consumo"};

// Opens a screen of another subsystem by name, or tells that it is not there yet.
void frmprodAbrir(const QString &tela, const QString &titulo, QWidget *pai, const std::function<void(QDialog &)> &preparar = {})
{
    // Checked before runModal, so for a screen that is not registered the user gets a notice and
    // preparar is never called.
    if (!ui::ScreenRegistry::contains(tela)) {
        ui::screenNotAvailable(titulo, pai);
        return;
    }
    ui::runModal(tela, preparar, pai);
}

} // namespace

TFrameProdutos::TFrameProdutos(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameProdutos"));
    Config c;
    c.tabela = QStringLiteral("PRODUTOS");
    c.lista = DM->ProdQuery;
    c.campoChave = QStringLiteral("IDPRODUTO");
    c.campos = {QStringLiteral("QTDEDISP"), QStringLiteral("SITUACAO")}; // read by the frame's commands
    c.chaveGrade = QStringLiteral("PRODUTOS");
    c.titulo = QStringLiteral("Produtos");
    c.colunas = {
        {QStringLiteral("EMPRESA"), QStringLiteral("Empresa"), 55},
        {QStringLiteral("NPROD"), QStringLiteral("Código"), 70},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
        {QStringLiteral("MARCA"), QStringLiteral("Marca"), 110},
        {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 110},
        {QStringLiteral("SUBGRUPO"), QStringLiteral("Subgrupo"), 110},
        {QStringLiteral("LOCALIZA"), QStringLiteral("Localização"), 100},
        {QStringLiteral("QTDEDISP"), QStringLiteral("Qtde. Estoque"), 85},
        {QStringLiteral("PRECOCOMPRA"), QStringLiteral("Preço Compra"), 85},
        {QStringLiteral("PRECOCUSTO"), QStringLiteral("Preço Custo"), 85},
        {QStringLiteral("PRECOVENDA"), QStringLiteral("Preço 01"), 85},
        {QStringLiteral("PRECOVENDA2"), QStringLiteral("Preço 02"), 85},
        {QStringLiteral("PRECOVENDA3"), QStringLiteral("Preço 03"), 85},
        {QStringLiteral("CODBARRAS"), QStringLiteral("Cod. de Barras"), 110},
        {QStringLiteral("CLASSE"), QStringLiteral("Classe"), 150},
        {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 60},
    };
    // Counted from zero, entry 2 is DESCRICAO, the same field as campoLetra.
    c.colunaOrdem = 2;
    using T = ui::TipoPesquisa;
    c.tipos = {
        {QStringLiteral("por Descrição"), T::Contem, {QStringLiteral("PRODUTOS.DESCRICAO")}, {}},
        {QStringLiteral("por Código"), T::TerminaCom, {QStringLiteral("PRODUTOS.NPROD")}, {}},
        {QStringLiteral("por Referência"), T::TerminaCom, {QStringLiteral("PRODUTOS.REFORIGI")}, {}},
    };
    c.limite = false;
    c.campoLetra = QStringLiteral("DESCRICAO");
    c.nomeExportacao = QStringLiteral("Lista de Produtos");
    c.direitoCadastrar = QStringLiteral("CAD_PROD_CAD");
    c.direitoAlterar = QStringLiteral("CAD_PROD_ALT");
    c.direitoExcluir = QStringLiteral("CAD_PROD_DEL");
    c.direitoExportar = QStringLiteral("CAD_PROD_EXP");
    c.direitoOutros = QStringLiteral("CAD_PROD_OUT");
    configurar(c);

    ac_acerto = menu_outros->addAction(QStringLiteral("Acerto de Estoque"));
    ac_acerto->setObjectName(QStringLiteral("ac_acerto"));
    ac_transferencia = menu_outros->addAction(QStringLiteral("Transferência"));
    ac_transferencia->setObjectName(QStringLiteral("ac_transferencia"));
    ac_materiaprima = menu_outros->addAction(QStringLiteral("Matéria-prima Produção"));
    ac_materiaprima->setObjectName(QStringLiteral("ac_materiaprima"));
    connect(ac_acerto, &QAction::triggered, this, &TFrameProdutos::acertoestoque);
    connect(ac_transferencia, &QAction::triggered, this, &TFrameProdutos::transferencia);
    connect(ac_materiaprima, &QAction::triggered, this, &TFrameProdutos::materiaprima);

    ed_empresa = new QLineEdit(this);
    ed_empresa->setObjectName(QStringLiteral("ed_empresa"));
    // Digits only, or nothing, can be typed, so the conversions with toLongLong meet no letters or
    // signs.
    ed_empresa->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed_empresa));
    ed_empresa->setFixedWidth(45);
    // The filter lets eventFilter catch Enter and the loss of focus in this box without a separate
    // line edit class.
    ed_empresa->installEventFilter(this);
    ed_nomeempresa = new QLineEdit(this);
    ed_nomeempresa->setObjectName(QStringLiteral("ed_nomeempresa"));
    ed_nomeempresa->setReadOnly(true);
    ed_nomeempresa->setFocusPolicy(Qt::NoFocus);
    ed_nomeempresa->setMinimumWidth(150);
    auto combo = [this](const char *nome) {
        auto *cb = new QComboBox(this);
        cb->setObjectName(QString::fromLatin1(nome));
        cb->setMinimumContentsLength(12);
        return cb;
    };
    cb_grupo = combo("cb_grupo");
    cb_marca = combo("cb_marca");
    cb_localiza = combo("cb_localiza");
    ck_inativos = new QCheckBox(QStringLiteral("Visualizar Inativos"), this);
    ck_inativos->setObjectName(QStringLiteral("ck_inativos"));
    ck_comestoque = new QCheckBox(QStringLiteral("Visualizar somente com qtde em estoque"), this);
    ck_comestoque->setObjectName(QStringLiteral("ck_comestoque"));
    rg_classe = new QGroupBox(QStringLiteral("Classe"), this);
    rg_classe->setObjectName(QStringLiteral("rg_classe"));
    bg_classe = new QButtonGroup(rg_classe);
    auto *lc = new QHBoxLayout(rg_classe);
    lc->setContentsMargins(4, 0, 4, 0);
    QStringList classes = {QStringLiteral("Todas")};
    for (const char *cl : frmprodClasses)
        classes << QString::fromUtf8(cl);
    for (int i = 0; i < classes.size(); ++i) {
        auto *r = new QRadioButton(classes[i], rg_classe);
        r->setObjectName(QStringLiteral("rb_classe%1").arg(i));
        // The loop index becomes the button id that condicoes reads back through checkedId: 0 for
        // all classes, 1 to 4 for the entries of frmprodClasses.
        bg_classe->addButton(r, i);
        lc->addWidget(r);
    }
    bg_classe->button(0)->setChecked(true);
    ed_codbarras = new QLineEdit(this);
    ed_codbarras->setObjectName(QStringLiteral("ed_codbarras"));
    ed_codbarras->setMaximumWidth(140);
    ed_codbarras->installEventFilter(this);

    // the company first; the class, the flags and the barcode on a second row
    filtros->insertWidget(0, ed_nomeempresa);
    filtros->insertWidget(0, ed_empresa);
    // Each insertion at 0 pushes the previous ones to the right, so the reversed order of these
    // calls gives label, number, name.
    filtros->insertWidget(0, new QLabel(QStringLiteral("Empresa:"), this));
    filtros->addWidget(new QLabel(QStringLiteral("por Grupo:"), this));
    filtros->addWidget(cb_grupo);
    filtros->addWidget(new QLabel(QStringLiteral("por Marca:"), this));
    filtros->addWidget(cb_marca);
    filtros->addWidget(new QLabel(QStringLiteral("por Localização:"), this));
    filtros->addWidget(cb_localiza);
    auto *linha2 = new QHBoxLayout;
    linha2->addWidget(ck_inativos);
    linha2->addWidget(ck_comestoque);
    linha2->addWidget(rg_classe);
    linha2->addStretch();
    linha2->addWidget(new QLabel(QStringLiteral("por Cod. Barras"), this));
    linha2->addWidget(ed_codbarras);
    // A whole row can be appended this way only to a box layout, hence the cast of the base
    // frame's layout.
    if (auto *l = qobject_cast<QBoxLayout *>(layout()))
        l->addLayout(linha2);
}

// Gives the company number to list, or an invalid QVariant when the box is empty, which
// buscarcodbarras takes as no restriction: "12" gives 12, while an empty box searches across
// companies. A number too long for 64 bits converts to 0.
QVariant TFrameProdutos::empresaLista() const
{
    const QString e = ed_empresa->text().trimmed();
    return e.isEmpty() ? QVariant() : QVariant(e.toLongLong());
}

void TFrameProdutos::preparar()
{
    // The company box goes back to the current company whenever this method runs, dropping a
    // number typed earlier, and the name is set along with it so the two agree.
    ed_empresa->setText(QString::number(empresaatual()));
    ed_nomeempresa->setText(nomeempresaatual());
    // a user restricted to one company lists that company only
    ed_empresa->setReadOnly(restringeempresa());

    // Price tables are numbered from 1 while i starts at 0. With two tables, columns 10 and 11 are
    // shown with the names of tables 1 and 2, and column 12 is hidden; its caption is set all the
    // same.
    const int tabelas = precos::qtdetabelas();
    for (int i = 0; i < 3; ++i) {
        grid->datasetModel()->setCaption(FRMPROD_PRECO + i, precos::nometabela(i + 1));
        grid->horizontalHeader()->setSectionHidden(FRMPROD_PRECO + i, i >= tabelas);
    }
    bool ok = false;
    // A setting that is missing, not a whole number, or outside 0 to 10 falls back to 2 decimals:
    // "3" gives 3, but "12" gives 2.
    int casas = precos::config("CASASDEC_PROD").toInt(&ok);
    if (!ok || casas < 0 || casas > 10)
        casas = 2;
    for (const char *campo : {"PRECOCOMPRA", "PRECOCUSTO", "PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"})
        DM->ProdQuery->setDisplayFormat(QString::fromLatin1(campo), QString::number(casas));

    // Refills a combo with a blank entry and the given items, keeping the user's choice by its
    // text. If that text is gone, findText returns -1 and qMax turns it into 0, the blank entry,
    // so the filter is off. Signals are blocked because the choice may pass through other values
    // meanwhile.
    auto encher = [](QComboBox *cb, const QStringList &itens) {
        const QSignalBlocker b(cb);
        const QString atual = cb->currentText();
        cb->clear();
        cb->addItem(QString());
        cb->addItems(itens);
        cb->setCurrentIndex(qMax(0, cb->findText(atual)));
    };
    encher(cb_marca, registros::grupofin(QStringLiteral("MARC")));
    encher(cb_localiza, registros::grupofin(QStringLiteral("LOCPR")));
    QStringList grupos;
    db::Query q(DM->Database, DM->Transaction);
    // Only rows whose SUBGRUPO is 'nao' are taken as groups, so the remaining rows of GRUPOS do
    // not appear in this combo.
    q.setSQL(QStringLiteral("select GRUPO from GRUPOS where SUBGRUPO = 'nao' order by GRUPO"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        grupos << q.asString(QStringLiteral("GRUPO"));
    encher(cb_grupo, grupos);
}

void TFrameProdutos::aplicarDireitos()
{
    ui::FrameLista::aplicarDireitos();
}

// Adds one condition per active filter; boxes left blank add nothing. ed_codbarras is not
// consulted, since the barcode has its own search.
void TFrameProdutos::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("PRODUTOS.NPROD is not null"));
    // "Todas" has id 0 and no checked button gives -1, so both skip the condition. Id 2 leads to
    // frmprodClasses[1], "Matéria-Prima".
    const int classe = bg_classe->checkedId();
    if (classe > 0)
        c.adicionar(QStringLiteral("PRODUTOS.CLASSE = %1"), QString::fromUtf8(frmprodClasses[classe - 1]));
    // Stricter than the other lists: only 'Ativo' passes, so a product with an empty or null
    // SITUACAO stays hidden until the box is ticked.
    if (!ck_inativos->isChecked())
        c.adicionar(QStringLiteral("PRODUTOS.SITUACAO = %1"), QStringLiteral("Ativo"));
    if (ck_comestoque->isChecked())
        c.adicionar(QStringLiteral("PRODUTOS.QTDEDISP > 0"));
    // With like, a percent sign or underscore inside the chosen text acts as a wildcard; other
    // texts must match in full. The same holds for location and group.
    if (!cb_marca->currentText().isEmpty())
        c.adicionar(QStringLiteral("PRODUTOS.MARCA like %1"), cb_marca->currentText());
    if (!cb_localiza->currentText().isEmpty())
        c.adicionar(QStringLiteral("PRODUTOS.LOCALIZA like %1"), cb_localiza->currentText());
    if (!cb_grupo->currentText().isEmpty())
        c.adicionar(QStringLiteral("PRODUTOS.GRUPO like %1"), cb_grupo->currentText());
}

QColor TFrameProdutos::corLinha(int row) const
{
    // Inactive products are grey and active ones black; any other situation returns an invalid
    // QColor.
    const QString s = lista()->valueAt(row, QStringLiteral("SITUACAO")).toString();
    if (s == QLatin1String("Inativo"))
        return QColor(128, 128, 128);
    if (s == QLatin1String("Ativo"))
        return Qt::black;
    return {};
}

bool TFrameProdutos::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_empresa) {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                // Enter does not move the focus, so the name is looked up here before searching.
                // Returning true consumes the key, which then does not reach the line edit.
                empresaExit();
                pesquisar();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // The event is not consumed here: it goes on to the base filter, so the box still
            // handles losing the focus.
            empresaExit();
        }
    } else if (watched == ed_codbarras && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the numeric keypad; both start the
        // barcode search.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            buscarcodbarras();
            return true;
        }
    }
    return ui::FrameLista::eventFilter(watched, event);
}

void TFrameProdutos::empresaExit()
{
    // Cleared first, so an empty box or a failed lookup does not leave the name of the previous
    // company beside the new number.
    ed_nomeempresa->clear();
    const QString e = ed_empresa->text().trimmed();
    if (e.isEmpty())
        return;
    try {
        ed_nomeempresa->setText(db::Query::scalar(DM->Transaction, QStringLiteral("select RAZAO from EMPRESA where IDEMPRESA = :e"),
                                                  {{QStringLiteral("e"), e.toLongLong()}})
                                    .toString());
    } catch (const db::DbError &err) {
        erro(err);
    }
}

// Searches by barcode with a statement of its own, placed directly in the list dataset. Class,
// situation, stock and the combos are ignored, so an inactive product is found too; only the
// company box still applies.
void TFrameProdutos::buscarcodbarras()
{
    const QString texto = ed_codbarras->text();
    if (texto.isEmpty())
        return;
    db::Dataset *q = lista();
    try {
        q->close();
        q->clearParams();
        // The text goes in exactly as typed, so a percent sign works as a wildcard: 789% finds the
        // codes that begin with 789.
        QString sql = QStringLiteral("select PRODUTOS.* from PRODUTOS where PRODUTOS.CODBARRAS like :b");
        if (empresaLista().isValid())
            sql += QStringLiteral(" and PRODUTOS.EMPRESA = :pempresa");
        q->setSQL(sql);
        q->setParam(QStringLiteral("b"), texto);
        // Must repeat the test made above, because the pempresa parameter exists in the statement
        // only when the company clause was appended.
        if (empresaLista().isValid())
            q->setParam(QStringLiteral("pempresa"), empresaLista());
        q->open();
    } catch (const db::DbError &e) {
        erro(e);
    }
    // Done after an error as well: with the text selected, the next code typed or scanned replaces
    // the last one.
    ed_codbarras->setFocus();
    ed_codbarras->selectAll();
}

void TFrameProdutos::abrirEdicao()
{
    db::Dataset *p = lista();
    // novoproduto is called only for a row being inserted and before the form opens; editing an
    // existing product skips it.
    if (p->state() == db::DatasetState::Insert)
        novoproduto(p);
    ui::executar(CadProdForm, this);
}

QString TFrameProdutos::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\n") + lista()->asString(QStringLiteral("DESCRICAO"));
}

void TFrameProdutos::remover()
{
    // the supplier codes go with the product; its movements, serials and bill of materials stay
    db::Query::exec(DM->Transaction, QStringLiteral("delete from PRODUTOSFORNE where IDPRODUTO = :id"),
                    {{QStringLiteral("id"), lista()->value(QStringLiteral("IDPRODUTO"))}});
    // Comes last because the deletion above takes its key from the current row, which is no longer
    // there once this call has succeeded.
    lista()->remove();
}

// Searches again with the current filters and puts the cursor back on the chosen product, so the
// commands work on freshly read values. It returns false if the search fails or finds nothing, and
// shows a message only when there are rows but not this one. Database errors pass to the caller,
// so calls belong inside a try block.
bool TFrameProdutos::localizarproduto()
{
    // Copied because searching and moving the cursor may change codigo; the chosen key is written
    // back once the product is found.
    const QString alvo = codigo;
    db::Dataset *q = lista();
    if (!pesquisar() || !q->active() || q->isEmpty())
        return false;
    if (!q->locate(QStringLiteral("IDPRODUTO"), alvo)) {
        ui::error(ui::ERRO, QStringLiteral("Registro não localizado!"), this);
        return false;
    }
    codigo = alvo;
    return true;
}

void TFrameProdutos::acertoestoque()
{
    try {
        if (!localizarproduto())
            return;
    } catch (const db::DbError &e) {
        erro(e);
        return;
    }
    // Read after the new search and captured by value, so the dialog shows the stock just loaded,
    // whatever happens to the list later.
    const double qtde = lista()->asFloat(QStringLiteral("QTDEDISP"));
    frmprodAbrir(QStringLiteral("TAcertoEstoqueForm"), QStringLiteral("Acerto de Estoque"), this, [qtde](QDialog &d) {
        // The field is found by its object name; if the dialog has none with that name, it simply
        // opens without the quantity. Brazilian formatting puts a comma before the decimals, so
        // 12.5 appears as 12,5.
        if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("AdvEdit1")))
            e->setText(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qtde, 'f', QLocale::FloatingPointShortest));
    });
}

void TFrameProdutos::transferencia()
{
    db::Dataset *q = lista();
    // A product is optional here: with a closed list or no current row, the transfer screen still
    // opens but nothing is filled in. The values are read now and captured by copy, so the dialog
    // setup does not depend on the list.
    const bool produto = q->active() && q->recNo() >= 0;
    const QVariant empresa = produto ? q->value(QStringLiteral("EMPRESA")) : QVariant();
    const QString nprod = produto ? q->asString(QStringLiteral("NPROD")) : QString();
    const QString descricao = produto ? q->asString(QStringLiteral("DESCRICAO")) : QString();
    frmprodAbrir(QStringLiteral("TTransfProdForm"), QStringLiteral("Transferência"), this, [=](QDialog &d) {
        if (!produto)
            return;
        if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("tx_empresa_origi")))
            e->setText(empresa.toString());
        if (auto *g = d.findChild<QTableWidget *>(QStringLiteral("AdvStringGrid1"))) {
            // setItem has no effect on a row that does not exist, so an empty grid gets its first
            // row before being filled.
            if (g->rowCount() < 1)
                g->setRowCount(1);
            const QStringList valores = {nprod, descricao, QStringLiteral("1")};
            // Columns 1 to 3 of the first row receive code, description and a quantity of 1;
            // column 0 is left alone. A grid with three columns gets only the first two values, as
            // the loop stops at columnCount. The table takes ownership of the new items.
            for (int col = 1; col <= 3 && col < g->columnCount(); ++col)
                g->setItem(0, col, new QTableWidgetItem(valores[col - 1]));
        }
    });
}

void TFrameProdutos::materiaprima()
{
    try {
        if (!localizarproduto())
            return;
        db::Dataset *p = lista();
        const QString classe = p->asString(QStringLiteral("CLASSE"));
        // Only products that are resold or finished may have raw materials. A "Matéria-Prima"
        // product, for example, is refused here, before anything is put into edit mode.
        if (classe != QLatin1String("Mercadoria para Revenda") && classe != QLatin1String("Produto Acabado")) {
            ui::error(ui::ERRO,
                      QStringLiteral("Permitido somente incluir matérias-primas nas classes \"Mercadoria para Revenda\" e "
                                     "\"Produto Acabado\""),
                      this);
            return;
        }
        // Tested here rather than through frmprodAbrir because the product enters edit mode before
        // the screen opens; leaving now keeps it untouched.
        if (!ui::ScreenRegistry::contains(QStringLiteral("TCadProdProducaoForm"))) {
            ui::screenNotAvailable(QStringLiteral("Matéria-prima Produção"), this);
            return;
        }
        p->edit();
        db::Dataset *bom = DM->IProdupQuery;
        bom->close();
        bom->clearParams();
        // The materials are found by the product's own company and NPROD, not by IDPRODUTO or the
        // current company, since the list can show products of another company.
        bom->setSQL(QStringLiteral("select * from IPRODUP where EMPRESA = :e and NPRODORIGI = :n"));
        bom->setParam(QStringLiteral("e"), p->value(QStringLiteral("EMPRESA")));
        bom->setParam(QStringLiteral("n"), p->value(QStringLiteral("NPROD")));
        bom->open();
        ui::runModal(QStringLiteral("TCadProdProducaoForm"), {}, this);
        // If the screen closed without posting the product, the pending edit is cancelled so that
        // the list does not remain in edit mode.
        if (p->editing())
            p->cancel();
    } catch (const db::DbError &e) {
        erro(e);
    }
}
