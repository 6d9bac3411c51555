/*
 * Product picker with two ways out. With the OK button, the chosen product goes to the target
 * named by svar and the dialog closes. With the add panel shown instead, bt_incluir adds the
 * product as a line of the document being edited and leaves the picker open for the next one. The
 * panel's boxes are tied together by calcular, and precoLinha feeds them the unit price of the
 * current row. The constructor looks at which documents are in edit state, so they must be in that
 * state before the picker is created.
 */
#include "BuscaProd.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "BuscaProdAlvos.h"
#include "DM.h"
#include "DocumentosAbertos.h"
#include "OpcoesConfig.h"
#include "Precos.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

TBuscaProdForm *BuscaProdForm = nullptr;

namespace {

// Position of DESCRICAO in the column list of the constructor, counted from 0. It has to move
// along when columns are added or reordered before it.
constexpr int BUSCAPROD_DESCRICAO = 2;
constexpr int BUSCAPROD_PRECO = 5;

// Rounds to two decimals: 10.126 becomes 1012.6, then 1013, then 10.13. Totals pass through here
// so that small binary errors do not pile up from line to line.
double buscaprodCentavos(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The price column of the document's table: PRECOVENDA, PRECOVENDA2 or PRECOVENDA3 when the
// name is one of the company's three tables; empty for any other name.
QString buscaprodColuna(const db::Dataset &documento)
{
    const QString nome = documento.asString(QStringLiteral("TABELAPRECO"));
    return nome.isEmpty() ? QString() : precos::colunapreco(nome);
}

// Accepts a null dataset and treats it as not being edited.
bool buscaprodEditando(const db::Dataset *d)
{
    return d && d->editing();
}

QDoubleSpinBox *buscaprodNumero(QWidget *pai, const char *nome, int decimais)
{
    auto *e = new QDoubleSpinBox(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // The locale is set explicitly, so decimals are typed and shown with a comma whatever the
    // system's settings are.
    e->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    e->setButtonSymbols(QAbstractSpinBox::NoButtons);
    e->setDecimals(decimais);
    e->setRange(-1e12, 1e12);
    // Thousands are grouped in the boxes with two decimals, which hold money and percentages; the
    // quantity, with three, is shown without grouping.
    e->setGroupSeparatorShown(decimais == 2);
    e->setAlignment(Qt::AlignRight);
    e->setMinimumWidth(90);
    return e;
}

// A new line of a document: appended after a saved line, inserted when the current line has
// no key yet (an empty list).
void buscaprodNovaLinha(db::Dataset &linhas, const QString &chave)
{
    // The record position is tested first, so the key is read only when there is a current line.
    if (linhas.recNo() >= 0 && linhas.asInteger(chave) != 0)
        linhas.append();
    else
        linhas.insert();
}

// The text as long as the target column holds it.
QString buscaprodCaber(db::Dataset &linhas, const QString &campo, const QString &texto)
{
    const db::FieldDef *f = linhas.fieldDef(campo);
    // A size of 0 or an unknown field leaves the text whole. With a size of 60, a text of 75
    // characters keeps its first 60.
    return f && f->size > 0 ? texto.left(f->size) : texto;
}

} // namespace

TBuscaProdForm::TBuscaProdForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    // The price column follows the table of the document being edited.
    m_campoPreco = QStringLiteral("PRECOVENDA");
    QString titulo = precos::nometabela(1);
    bool documento = false;
    // The first document in edit state decides, in the order listed, and the loop stops there even
    // if its price table is unknown. In that case the default column and title remain. Production
    // counts only when none of these four is being edited, and then shows the cost price.
    for (db::Dataset *d : {DM->VendasQuery, DM_OS->OSQuery, DM->PreVendaQuery, DM->OrcamentosQuery}) {
        if (!buscaprodEditando(d))
            continue;
        documento = true;
        const QString coluna = buscaprodColuna(*d);
        if (!coluna.isEmpty()) {
            m_campoPreco = coluna;
            titulo = d->asString(QStringLiteral("TABELAPRECO"));
        }
        break;
    }
    if (!documento && buscaprodEditando(DM->ProducaoQuery)) {
        m_campoPreco = QStringLiteral("PRECOCUSTO");
        titulo = QStringLiteral("Preço de Custo");
    }

    Config c;
    c.titulo = QStringLiteral("Localizar Produto");
    c.nome = QStringLiteral("BuscaProdForm");
    c.tabela = QStringLiteral("PRODUTOS");
    c.selecao = QStringLiteral("IDPRODUTO, NPROD, REFORIGI, CODBARRAS, DESCRICAO, MARCA, PRECOVENDA, PRECOVENDA2, "
                               "PRECOVENDA3, QTDEDISP, CLASSE, ANOTA, UNVENDA, UNCOMPRA, PRECOCOMPRA, PRECOCUSTO, "
                               "QTDEPRODUCAO, PRODUCAOESCOLHA, FATCONVERSAO");
    c.colunas = {
        {QStringLiteral("NPROD"), QStringLiteral("Código")},
        {QStringLiteral("REFORIGI"), QStringLiteral("Referência")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        {QStringLiteral("MARCA"), QStringLiteral("Marca")},
        {QStringLiteral("QTDEDISP"), QStringLiteral("Estoque")},
        {m_campoPreco, titulo},
        {QStringLiteral("CLASSE"), QStringLiteral("Classe")},
    };
    // One width per entry of c.colunas, in the same order.
    c.larguras = {70, 100, 320, 110, 70, 90, 150};
    c.colunaOrdem = BUSCAPROD_DESCRICAO;
    using T = ui::TipoPesquisa;
    c.tipos = {
        {QStringLiteral("Descrição"), T::Contem, {QStringLiteral("DESCRICAO")}, {}},
        {QStringLiteral("Código"), T::TerminaCom, {QStringLiteral("NPROD")}, {}},
        {QStringLiteral("Referência"), T::TerminaCom, {QStringLiteral("REFORIGI")}, {}},
    };
    c.chaveGrade = QStringLiteral("PRODUTOSBUSCA");
    c.limite = true;
    c.campoLetra = QStringLiteral("DESCRICAO");
    c.chaveVazia = QStringLiteral("IDPRODUTO");
    configurar(c);
    // Any of these four can be the price column chosen above, so all of them get the same format.
    for (const char *campo : {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3", "PRECOCUSTO"})
        BuscaQuery->setDisplayFormat(QString::fromLatin1(campo), QStringLiteral("2"));

    // "OK" and the double click follow the tag; without a product the picker stays open.
    disconnect(bt_ok, nullptr, this, nullptr);
    disconnect(grid, &ui::DBGrid::rowDoubleClicked, this, nullptr);
    // The disconnects have to come before these connections. Run afterwards they would remove them
    // as well, and left out, a handler already connected to this form would run beside the new
    // one.
    connect(bt_ok, &QPushButton::clicked, this, &TBuscaProdForm::bt_okProdClick);
    // When the add panel has taken the place of the OK button, a double click does nothing,
    // because there the product is added with bt_incluir.
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, [this] {
        if (!bt_ok->isHidden())
            bt_okProdClick();
    });
    connect(grid, &QAbstractItemView::clicked, this, [this] { precoLinha(); });
    // The click above covers the mouse; the filter lets eventFilter follow movement by keyboard.
    grid->installEventFilter(this);

    // The add panel.
    pn_incluir = new QGroupBox(QStringLiteral("Incluir Produto"), this);
    pn_incluir->setObjectName(QStringLiteral("pn_incluir"));
    ed_qtde = buscaprodNumero(pn_incluir, "ed_qtde", 3);
    ed_qtde->setRange(-1e9, 1e9);
    ed_unitario = buscaprodNumero(pn_incluir, "ed_unitario", 2);
    ed_total = buscaprodNumero(pn_incluir, "ed_total", 2);
    // The total is a result of the other boxes, so it can be neither typed in nor reached by Tab.
    ed_total->setReadOnly(true);
    ed_total->setFocusPolicy(Qt::NoFocus);
    ed_descv = buscaprodNumero(pn_incluir, "ed_descv", 2);
    ed_descp = buscaprodNumero(pn_incluir, "ed_descp", 2);
    ed_descp->setSuffix(QStringLiteral(" %"));
    bt_incluir = new QPushButton(QStringLiteral("Incluir"), pn_incluir);
    bt_incluir->setObjectName(QStringLiteral("bt_incluir"));
    // Keeps Enter in one of the boxes from pressing this button through the dialog's automatic
    // default.
    bt_incluir->setAutoDefault(false);
    auto *painel = new QHBoxLayout(pn_incluir);
    // The labels get object names because setSomenteQtde looks them up by name to hide them.
    auto rotulo = [this, painel](const QString &texto, const char *nome) {
        auto *l = new QLabel(texto, pn_incluir);
        l->setObjectName(QString::fromLatin1(nome));
        painel->addWidget(l);
        return l;
    };
    rotulo(QStringLiteral("Qtde"), "lb_qtde");
    painel->addWidget(ed_qtde);
    rotulo(QStringLiteral("x"), "lb_vezes");
    rotulo(QStringLiteral("Unitário"), "lb_unitario");
    painel->addWidget(ed_unitario);
    rotulo(QStringLiteral("="), "lb_igual");
    rotulo(QStringLiteral("Total"), "lb_total");
    painel->addWidget(ed_total);
    rotulo(QStringLiteral("Desconto"), "lb_desconto");
    painel->addWidget(ed_descv);
    painel->addWidget(ed_descp);
    painel->addStretch();
    painel->addWidget(bt_incluir);
    // Places the panel above everything else in the form. The cast is not checked, so the base
    // form's layout has to be a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, pn_incluir);
    pn_incluir->hide();
    limparPainel();

    // Quantity, unit price and percentage recalculate from the percentage; a typed discount value
    // goes the other way and sets the percentage. Whichever discount box was typed in last
    // therefore holds its figure.
    connect(ed_qtde, &QDoubleSpinBox::valueChanged, this, [this] { calcular(false); });
    connect(ed_unitario, &QDoubleSpinBox::valueChanged, this, [this] { calcular(false); });
    connect(ed_descp, &QDoubleSpinBox::valueChanged, this, [this] { calcular(false); });
    connect(ed_descv, &QDoubleSpinBox::valueChanged, this, [this] { calcular(true); });
    connect(bt_incluir, &QPushButton::clicked, this, &TBuscaProdForm::bt_incluirClick);

    // The unit price stays as the table gives it where prices may not be changed.
    const bool orcamento = buscaprodEditando(DM->OrcamentosQuery);
    const bool venda = buscaprodEditando(DM->VendasQuery);
    const bool prevenda = buscaprodEditando(DM->PreVendaQuery);
    const QString naoAltV = precos::config("V_PERM_ALTPRECO");
    // Sales and pre-sales share one setting, quotations have their own, and only the exact value N
    // locks the box. Read-only stops typing but not setValue, so precoLinha can still bring in the
    // table's price.
    if ((orcamento && precos::config("O_PERM_ALTPRECO") == QLatin1String("N"))
        || (venda && naoAltV == QLatin1String("N")) || (prevenda && naoAltV == QLatin1String("N"))) {
        ed_unitario->setReadOnly(true);
        ed_unitario->setCursor(Qt::ForbiddenCursor);
    }
    resize(980, 480);
}

// The panel and the OK button exclude each other, and the double click follows the button's state.
// Changing one without the other would mix the two ways of working.
void TBuscaProdForm::mostrarPainel(bool mostrar)
{
    pn_incluir->setVisible(mostrar);
    bt_ok->setVisible(!mostrar);
}

// Leaves just the quantity and its label for callers that need no prices. The hidden boxes keep
// their values and go on being calculated.
void TBuscaProdForm::setSomenteQtde(bool somente)
{
    m_somenteQtde = somente;
    // The casts give the braced list one common element type, which the loop needs.
    for (QWidget *w : {static_cast<QWidget *>(ed_unitario), static_cast<QWidget *>(ed_total),
                       static_cast<QWidget *>(ed_descv), static_cast<QWidget *>(ed_descp)})
        w->setVisible(!somente);
    for (const char *nome : {"lb_vezes", "lb_unitario", "lb_igual", "lb_total", "lb_desconto"})
        if (auto *l = pn_incluir->findChild<QLabel *>(QString::fromLatin1(nome)))
            l->setVisible(!somente);
}

void TBuscaProdForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("SITUACAO = %1"), QStringLiteral("Ativo"));
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
    QStringList classes;
    if (svar == QLatin1String("producao01"))
        classes = {QStringLiteral("Mercadoria para Revenda"), QStringLiteral("Produto Acabado")};
    else if (svar == QLatin1String("producao02"))
        classes = {QStringLiteral("Matéria-Prima"), QStringLiteral("Material de Uso e Consumo")};
    // Tags other than the two for production search all classes.
    if (!classes.isEmpty()) {
        // The parameters are taken in two separate statements because C++ does not fix the order
        // in which function arguments are evaluated. Both then go into the text with a single arg
        // call, so a percent sign in the first is not taken for a place marker.
        const QString a = c.parametro(classes[0]);
        const QString b = c.parametro(classes[1]);
        c.adicionar(QStringLiteral("CLASSE in (%1, %2)").arg(a, b));
    }
}

bool TBuscaProdForm::eventFilter(QObject *watched, QEvent *event)
{
    // Key release is used because the grid has by then already moved to the new row; at key press
    // the price would still be that of the old one. The event is not consumed and goes on to the
    // base.
    if (watched == grid && event->type() == QEvent::KeyRelease)
        precoLinha();
    return ui::FormBusca::eventFilter(watched, event);
}

// The tests run from left to right, so the key is read only from an open query with a current row.
// A key of 0 counts as no product.
bool TBuscaProdForm::temProduto() const
{
    return BuscaQuery->active() && BuscaQuery->recNo() >= 0 && BuscaQuery->asInteger(QStringLiteral("IDPRODUTO")) != 0;
}

void TBuscaProdForm::precoLinha()
{
    if (!temProduto())
        return;
    for (db::Dataset *d : {DM->VendasQuery, DM->PreVendaQuery, DM->OrcamentosQuery}) {
        if (!buscaprodEditando(d))
            continue;
        const QString coluna = buscaprodColuna(*d);
        // The table is looked up again for each row, so a change of TABELAPRECO in the document
        // takes effect at the next click or key. Without a known table the price in the box stays.
        if (!coluna.isEmpty())
            ed_unitario->setValue(BuscaQuery->asFloat(coluna));
    }
    // Setting a price equal to the old one sends no signal, so the calculation is called here in
    // any case.
    calcular(false);
}

void TBuscaProdForm::calcular(bool peloValor)
{
    // Every setValue below would otherwise send valueChanged and enter this method again, letting
    // the percentage and the value overwrite each other in turn.
    const QSignalBlocker b1(ed_qtde), b2(ed_unitario), b3(ed_descp), b4(ed_descv), b5(ed_total);
    const double bruto = ed_qtde->value() * ed_unitario->value();
    if (peloValor) {
        // the percentage follows the typed value (no cap); nothing to divide by leaves it 0
        const double valor = ed_descv->value();
        // A value of 10.00 on a gross of 59.70 gives 16.7504, which the box holds as 16.75. The
        // total is taken from the typed value, 49.70, so the rounding of the percentage does not
        // reach it.
        ed_descp->setValue(bruto != 0 ? valor / bruto * 100.0 : 0.0);
        ed_total->setValue(buscaprodCentavos(bruto - valor));
        return;
    }
    if (ed_descp->value() > 100)
        ed_descp->setValue(100);
    // Three pieces at 19.90 make 59.70; with 10 percent the discount is 5.97 and the total 53.73.
    // The discount is rounded before it is subtracted, so the boxes shown agree to the cent.
    const double desconto = buscaprodCentavos(bruto * ed_descp->value() / 100.0);
    ed_descv->setValue(desconto);
    ed_total->setValue(buscaprodCentavos(bruto - desconto));
}

// Returns to one piece without price or discount, which is consistent with a total of 0. Signals
// are blocked because the boxes are set one by one and the states in between mean nothing.
void TBuscaProdForm::limparPainel()
{
    const QSignalBlocker b1(ed_qtde), b2(ed_unitario), b3(ed_descp), b4(ed_descv), b5(ed_total);
    ed_qtde->setValue(1);
    ed_unitario->setValue(0);
    ed_total->setValue(0);
    ed_descp->setValue(0);
    ed_descv->setValue(0);
}

void TBuscaProdForm::avisoEstoque(const QString &descricao, double estoque)
{
    QLocale l(QLocale::Portuguese, QLocale::Brazil);
    // Stock is shown without grouping and with no more decimals than it needs: 1500 as 1500, and
    // 12.5 as 12,5.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    ui::warning(ui::ATENCAO,
                descricao + QStringLiteral("\nQuantidade a retirar é maior que a quantidade em estoque.\n"
                                           "Quantidade desse produto em estoque = ")
                    + l.toString(estoque, 'f', QLocale::FloatingPointShortest),
                this);
    ed_qtde->setFocus();
}

void TBuscaProdForm::bt_incluirClick()
{
    try {
        // A quantity of 0 adds nothing, but a negative one passes. The three tests are
        // independent, not alternatives.
        if (temProduto() && ed_qtde->value() != 0) {
            if (buscaprodEditando(DM->VendasQuery))
                incluirVenda();
            if (buscaprodEditando(DM->PreVendaQuery))
                incluirPreVenda();
            if (buscaprodEditando(DM->OrcamentosQuery))
                incluirOrcamento();
        }
        // the lines of the other subsystems' documents test product and quantity themselves
        if (temProduto() && ed_qtde->value() != 0)
            buscaprod::chamarinclusoes(*BuscaQuery, ed_qtde->value(), *this);
    } catch (const db::DbError &e) {
        // A database error is reported and the picker stays open, so the user can carry on from
        // there.
        ui::error(ui::ERRO, e.message(), this);
    }
}

bool TBuscaProdForm::incluirVenda()
{
    const db::Query &p = *BuscaQuery;
    db::Dataset &linhas = *DM->IVendasQuery;
    db::Dataset &venda = *DM->VendasQuery;
    const QString nprod = p.asString(QStringLiteral("NPROD"));
    const double qtde = ed_qtde->value();
    const double estoque = p.asFloat(QStringLiteral("QTDEDISP"));
    // Selling beyond the stock is refused unless the setting is read as yes.
    const bool semNegativo = !opcoesconfig::sim(QStringLiteral("EST_PERMNEGATIVO"), precos::config("EST_PERMNEGATIVO"));
    const QString total = QStringLiteral("TOTALPROD");
    // A product has one line per document. When locate finds it, that line becomes the current
    // one, and the reads and writes of the second branch all apply to it.
    if (!linhas.locate(QStringLiteral("NPROD"), nprod)) {
        if (semNegativo && qtde > estoque) {
            avisoEstoque(p.asString(QStringLiteral("DESCRICAO")), estoque);
            return false;
        }
        buscaprodNovaLinha(linhas, QStringLiteral("IDIVENDA"));
        linhas.setValue(QStringLiteral("NPROD"), nprod);
        linhas.setValue(QStringLiteral("DESCRICAO"),
                        buscaprodCaber(linhas, QStringLiteral("DESCRICAO"), p.asString(QStringLiteral("DESCRICAO"))));
        linhas.setValue(QStringLiteral("QTDE"), qtde);
        linhas.setValue(QStringLiteral("DESCP"), ed_descp->value());
        linhas.setValue(QStringLiteral("DESCV"), ed_descv->value());
        linhas.setValue(QStringLiteral("VALORPROD"), ed_unitario->value());
        linhas.setValue(QStringLiteral("VALORTOTAL"), ed_total->value());
        linhas.setValue(QStringLiteral("PRECOCOMPRA"), p.asFloat(QStringLiteral("PRECOCOMPRA")));
        linhas.setValue(QStringLiteral("PRECOCUSTO"), p.asFloat(QStringLiteral("PRECOCUSTO")));
        const QString coluna = buscaprodColuna(venda);
        // The table's price is kept beside VALORPROD, the price really charged, which may have
        // been typed over. Without a known table the field is not set.
        if (!coluna.isEmpty())
            linhas.setValue(QStringLiteral("PRECOVENDA"), p.asFloat(coluna));
        venda.setValue(total, buscaprodCentavos(venda.asFloat(total) + ed_total->value()));
    } else {
        const double anterior = linhas.asFloat(QStringLiteral("QTDE"));
        // The stock is compared with the whole line and not just the addition: with 4 already on
        // the line, 3 more and a stock of 6, the 7 are refused.
        if (semNegativo && estoque < qtde + anterior) {
            avisoEstoque(p.asString(QStringLiteral("DESCRICAO")), estoque);
            return false;
        }
        linhas.edit();
        const double nova = anterior + qtde;
        linhas.setValue(QStringLiteral("QTDE"), nova);
        // The old line total has to leave the document before VALORTOTAL is overwritten below.
        // With a document of 100.00 and a line of 2 at 10.00, adding 3 gives 80.00 here, then
        // 50.00 for the line and 130.00 for the document.
        venda.setValue(total, venda.asFloat(total) - linhas.asFloat(QStringLiteral("VALORTOTAL")));
        const double valor = buscaprodCentavos(linhas.asFloat(QStringLiteral("VALORPROD")) * nova);
        linhas.setValue(QStringLiteral("VALORTOTAL"), valor);
        venda.setValue(total, buscaprodCentavos(venda.asFloat(total) + valor));
    }
    // The form and its method are found by name, so renaming either means changing these strings.
    // The call comes last, when the line and the document already hold their new values.
    docaberto::chamar(QStringLiteral("TVendasForm"), QStringLiteral("somatotal"));
    limparPainel();
    return true;
}

// Works like incluirVenda on the pre-sale's datasets, except that the stock limit holds here
// whatever the settings say.
void TBuscaProdForm::incluirPreVenda()
{
    const db::Query &p = *BuscaQuery;
    db::Dataset &linhas = *DM->IPreVendaQuery;
    db::Dataset &prevenda = *DM->PreVendaQuery;
    const QString nprod = p.asString(QStringLiteral("NPROD"));
    const double qtde = ed_qtde->value();
    const double estoque = p.asFloat(QStringLiteral("QTDEDISP"));
    const QString total = QStringLiteral("TOTALPRODUTOS");
    bool incluiu = false;
    if (!linhas.locate(QStringLiteral("NPROD"), nprod)) {
        if (qtde > estoque) {
            avisoEstoque(p.asString(QStringLiteral("DESCRICAO")), estoque);
        } else {
            buscaprodNovaLinha(linhas, QStringLiteral("IDIPREVENDA"));
            linhas.setValue(QStringLiteral("NPREVENDA"), QString());
            linhas.setValue(QStringLiteral("NPROD"), nprod);
            linhas.setValue(QStringLiteral("DESCRICAO"),
                            buscaprodCaber(linhas, QStringLiteral("DESCRICAO"), p.asString(QStringLiteral("DESCRICAO"))));
            linhas.setValue(QStringLiteral("QTDE"), qtde);
            linhas.setValue(QStringLiteral("DESCP"), ed_descp->value());
            linhas.setValue(QStringLiteral("DESCV"), ed_descv->value());
            linhas.setValue(QStringLiteral("VALORPROD"), ed_unitario->value());
            linhas.setValue(QStringLiteral("VALORTOTAL"), ed_total->value());
            prevenda.setValue(total, buscaprodCentavos(prevenda.asFloat(total) + ed_total->value()));
            incluiu = true;
        }
    } else {
        const double anterior = linhas.asFloat(QStringLiteral("QTDE"));
        if (estoque < qtde + anterior) {
            avisoEstoque(p.asString(QStringLiteral("DESCRICAO")), estoque);
        } else {
            linhas.edit();
            const double nova = anterior + qtde;
            linhas.setValue(QStringLiteral("QTDE"), nova);
            prevenda.setValue(total, prevenda.asFloat(total) - linhas.asFloat(QStringLiteral("VALORTOTAL")));
            const double valor = buscaprodCentavos(linhas.asFloat(QStringLiteral("VALORPROD")) * nova);
            linhas.setValue(QStringLiteral("VALORTOTAL"), valor);
            prevenda.setValue(total, buscaprodCentavos(prevenda.asFloat(total) + valor));
            incluiu = true;
        }
    }
    // A refusal for lack of stock changes no line, so the form has nothing to add up again.
    if (incluiu)
        docaberto::chamar(QStringLiteral("TPreVendaForm"), QStringLiteral("somatotal"));
    limparPainel();
}

// A quotation takes no goods out, so the stock is not looked at. Otherwise the steps match those
// of a sale: one line per product, and the document's total adjusted by what the line changed.
void TBuscaProdForm::incluirOrcamento()
{
    const db::Query &p = *BuscaQuery;
    db::Dataset &linhas = *DM->IOrcamentoQuery;
    db::Dataset &orcamento = *DM->OrcamentosQuery;
    const QString nprod = p.asString(QStringLiteral("NPROD"));
    const double qtde = ed_qtde->value();
    // The same name means two things: VALORPROD of the quotation is the sum of its products, while
    // VALORPROD of a line is the unit price.
    const QString total = QStringLiteral("VALORPROD");
    if (!linhas.locate(QStringLiteral("NPROD"), nprod)) {
        buscaprodNovaLinha(linhas, QStringLiteral("IDIORCAMENTO"));
        linhas.setValue(QStringLiteral("NPROD"), nprod);
        linhas.setValue(QStringLiteral("DESCRICAO"),
                        buscaprodCaber(linhas, QStringLiteral("DESCRICAO"), p.asString(QStringLiteral("DESCRICAO"))));
        linhas.setValue(QStringLiteral("QTDE"), qtde);
        linhas.setValue(QStringLiteral("DESCP"), ed_descp->value());
        linhas.setValue(QStringLiteral("DESCV"), ed_descv->value());
        linhas.setValue(QStringLiteral("VALORPROD"), ed_unitario->value());
        linhas.setValue(QStringLiteral("VALORTOTAL"), ed_total->value());
        linhas.setValue(QStringLiteral("UN"), p.value(QStringLiteral("UNVENDA")));
        // The product's note goes along only with the setting at S, cut to the size of OBS. It is
        // copied when the line is created, so adding to an existing line leaves its text alone.
        if (precos::config("O_INFOPROD") == QLatin1String("S"))
            linhas.setValue(QStringLiteral("OBS"), buscaprodCaber(linhas, QStringLiteral("OBS"), p.asString(QStringLiteral("ANOTA"))));
        orcamento.setValue(total, buscaprodCentavos(orcamento.asFloat(total) + ed_total->value()));
    } else {
        linhas.edit();
        // A negative quantity reduces the line: 5 on the line and -2 typed leave 3.
        const double nova = linhas.asFloat(QStringLiteral("QTDE")) + qtde;
        linhas.setValue(QStringLiteral("QTDE"), nova);
        orcamento.setValue(total, orcamento.asFloat(total) - linhas.asFloat(QStringLiteral("VALORTOTAL")));
        const double valor = buscaprodCentavos(linhas.asFloat(QStringLiteral("VALORPROD")) * nova);
        linhas.setValue(QStringLiteral("VALORTOTAL"), valor);
        orcamento.setValue(total, buscaprodCentavos(orcamento.asFloat(total) + valor));
    }
    docaberto::chamar(QStringLiteral("TCadOrcamentoForm"), QStringLiteral("soma"));
    limparPainel();
}

void TBuscaProdForm::bt_okProdClick()
{
    // A product without NPROD cannot be delivered either, even though its key is valid; the picker
    // then stays open.
    if (!temProduto() || BuscaQuery->asString(QStringLiteral("NPROD")).isEmpty())
        return;
    try {
        buscaprod::chamaralvo(svar, *BuscaQuery, *this);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // Reached only when the target took the product without a database error, so an accepted
    // dialog means the delivery has been attempted in full.
    accept();
}
