#include "Compras.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BuscaFunc.h"
#include "CadProd.h"
#include "Contexto.h"
#include "DM.h"
#include "OpcoesConfig.h"
#include "Parcelas.h"
#include "PedidoCompra.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "ui/AcaoBotao.h"
#include "ui/ColunasGrade.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

TComprasForm *ComprasForm = nullptr;

namespace {

db::Dataset *comprasCab() { return DM->ComprasQuery; }
db::Dataset *comprasItens() { return DM->ICompraQuery; }
db::Dataset *comprasParcelas() { return DM->FatComprasQuery; }

QDoubleSpinBox *comprasNumero(QWidget *pai, const char *nome, int decimais)
{
    auto *s = new QDoubleSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setDecimals(decimais);
    s->setRange(-999999999.0, 999999999.0);
    s->setButtonSymbols(QAbstractSpinBox::NoButtons);
    s->setGroupSeparatorShown(true);
    s->setAlignment(Qt::AlignRight);
    return s;
}

QPushButton *comprasBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
}

int comprasConfigInt(const char *campo)
{
    return int(opcoesconfig::inteiro(QString::fromLatin1(campo)));
}

QString comprasConfig(const char *campo)
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

// Starts a row: inserted when the current key is 0 (or there is none), else appended.
void comprasNovaLinha(db::Dataset *d)
{
    if (d->recNo() >= 0 && d->value(d->keyField()).toLongLong() != 0)
        d->append();
    else
        d->insert();
}

} // namespace

TComprasForm::TComprasForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
    , doc{DM->ComprasQuery, DM->ICompraQuery, DM->FatComprasQuery, DM->ProdForneQuery}
{
    setObjectName(QStringLiteral("ComprasForm"));
    setWindowTitle(QStringLiteral(":: Pedido de Compra"));
    db::Dataset *q = comprasCab();
    const int empresa = empresaatual();

    // lookups
    DM->PlanodecontaQuery->close();
    DM->PlanodecontaQuery->setSQL(QStringLiteral("select * from PLANODECONTA where TIPO = 'Despesas' order by DESCRICAO"));
    DM->PlanodecontaQuery->clearParams();
    DM->TransportadorQuery->close();
    DM->TransportadorQuery->setSQL(QStringLiteral("select * from TRANSPORTADOR where EMPRESA = :pempresa order by RAZAOSOCIAL"));
    DM->TransportadorQuery->clearParams();
    DM->TransportadorQuery->setParam(QStringLiteral("pempresa"), empresa);
    DM->ForneQuery->close();
    DM->ForneQuery->setSQL(QStringLiteral("select * from FORNECEDORES where EMPRESA = :pempresa order by RAZAO"));
    DM->ForneQuery->clearParams();
    DM->ForneQuery->setParam(QStringLiteral("pempresa"), empresa);
    QStringList centros;
    try {
        DM->PlanodecontaQuery->open();
        DM->TransportadorQuery->open();
        DM->ForneQuery->open();
        db::Query g(DM->Database, DM->Transaction);
        g.setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'CC' and EMPRESA = :e order by DESCRICAO"));
        g.setParam(QStringLiteral("e"), empresa);
        g.open();
        for (g.first(); !g.eof(); g.next())
            centros << g.asString(QStringLiteral("DESCRICAO"));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }

    auto edit = [this, q](const char *nome, const char *campo, bool leitura = false) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        if (leitura) {
            e->setReadOnly(true);
            e->setFocusPolicy(Qt::NoFocus);
        }
        return e;
    };
    auto data = [this, q](const char *nome, const char *campo) {
        auto *e = new ui::DBDateEdit(q, QString::fromLatin1(campo), this);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    auto combo = [this, q](const char *nome, const char *campo, const QStringList &itens) {
        auto *c = new ui::DBComboBox(q, QString::fromLatin1(campo), itens, this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    auto lookup = [this, q](const char *nome, const char *campo, db::Query *lista, const char *chave, const char *mostra) {
        auto *c = new ui::DBLookupComboBox(q, QString::fromLatin1(campo), lista, QString::fromLatin1(chave),
                                           QString::fromLatin1(mostra), this);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };

    ed_ncompra = edit("ed_ncompra", "NCOMPRA", true);
    ed_datapedido = data("ed_datapedido", "DATAPEDIDO");
    cb_centrocusto = combo("cb_centrocusto", "CENTROCUSTO", centros);
    ed_idcomprador = edit("ed_idcomprador", "IDCOMPRADOR");
    ed_comprador = edit("ed_comprador", "COMPRADOR", true);
    cb_planoconta = lookup("cb_planoconta", "IDPLANODECONTA", DM->PlanodecontaQuery, "IDPLANOCONTA", "DESCRICAO");
    cb_fornecedor = lookup("cb_fornecedor", "IDFORNECEDOR", DM->ForneQuery, "IDFORNECEDOR", "RAZAO");
    cb_transportador = lookup("cb_transportador", "IDTRANSPORTADORA", DM->TransportadorQuery, "IDTRANSPORTADOR", "RAZAOSOCIAL");
    ed_nf = edit("ed_nf", "NFENTRADA");
    ed_serie = edit("ed_serie", "NFSERIE");
    ed_modelo = edit("ed_modelo", "NFMODELO");
    ed_nfdata = data("ed_nfdata", "NFDATA");
    ed_situacao = edit("ed_situacao", "SITUACAO", true);
    ed_entrega = edit("ed_entrega", "DATAENTREGA", true);
    cb_frete = combo("cb_frete", "FRETEPORCONTA",
                     {QStringLiteral("Destinatário"), QStringLiteral("Emitente"), QStringLiteral("Terceiros"), QStringLiteral("Sem Frete")});
    cb_formapedido = combo("cb_formapedido", "FORMAPAGTO",
                           {QStringLiteral("Pessoalmente"), QStringLiteral("E-mail"), QStringLiteral("Fax"),
                            QStringLiteral("Telefone"), QStringLiteral("Site"), QStringLiteral("Outro")});

    auto *gerais = new QGroupBox(QStringLiteral("Informações Gerais"), this);
    auto *lg = new QGridLayout(gerais);
    auto par = [gerais, lg](int linha, int coluna, const QString &rotulo, QWidget *w, int largura = 1) {
        lg->addWidget(new QLabel(rotulo, gerais), linha, coluna * 2);
        lg->addWidget(w, linha, coluna * 2 + 1, 1, largura);
    };
    auto *comprador = new QWidget(gerais);
    auto *lc = new QHBoxLayout(comprador);
    lc->setContentsMargins(0, 0, 0, 0);
    ed_idcomprador->setFixedWidth(60);
    lc->addWidget(ed_idcomprador);
    lc->addWidget(ed_comprador, 1);
    par(0, 0, QStringLiteral("Número:"), ed_ncompra);
    par(0, 1, QStringLiteral("Data do Pedido:"), ed_datapedido);
    par(0, 2, QStringLiteral("Centro de Custo:"), cb_centrocusto);
    par(1, 0, QStringLiteral("Comprador:"), comprador, 3);
    par(1, 2, QStringLiteral("Plano de Conta:"), cb_planoconta);
    par(2, 0, QStringLiteral("Fornecedor:"), cb_fornecedor, 3);
    par(2, 2, QStringLiteral("Transportador:"), cb_transportador);
    par(3, 0, QStringLiteral("Nota Fiscal:"), ed_nf);
    par(3, 1, QStringLiteral("Serie:"), ed_serie);
    par(3, 2, QStringLiteral("Modelo:"), ed_modelo);
    par(4, 0, QStringLiteral("Data de Emissão:"), ed_nfdata);
    par(4, 1, QStringLiteral("Status:"), ed_situacao);
    par(4, 2, QStringLiteral("Entrega:"), ed_entrega);
    par(5, 0, QStringLiteral("Frete por conta:"), cb_frete);
    par(5, 1, QStringLiteral("Forma Pedido:"), cb_formapedido);

    // "Itens"
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto *itens = new QWidget(PageControl1);
    sEdit4 = new QLineEdit(itens);
    sEdit4->setObjectName(QStringLiteral("sEdit4"));
    sComboBox1 = new QComboBox(itens);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->setEditable(true);
    sComboBox1->setInsertPolicy(QComboBox::NoInsert);
    sComboBox1->setMinimumWidth(320);
    sEdit5 = new QLineEdit(itens);
    sEdit5->setObjectName(QStringLiteral("sEdit5"));
    const int casas = [] {
        const int c = comprasConfigInt("CASASDEC_PROD");
        return c >= 1 && c <= 6 ? c : 2;
    }();
    AdvEdit1 = comprasNumero(itens, "AdvEdit1", 3);
    AdvEdit1->setValue(1);
    AdvEdit2 = comprasNumero(itens, "AdvEdit2", casas);
    AdvEdit3 = comprasNumero(itens, "AdvEdit3", 2);
    AdvEdit3->setReadOnly(true);
    AdvEdit3->setFocusPolicy(Qt::NoFocus);
    AdvEdit4 = comprasNumero(itens, "AdvEdit4", 2);
    AdvEdit5 = comprasNumero(itens, "AdvEdit5", 2);
    bt_incluir = comprasBotao(itens, "bt_incluir", QStringLiteral("Incluir [ctrl + enter]"));
    bt_retirar = comprasBotao(itens, "bt_retirar", QStringLiteral("Retirar"));
    bt_localizar = comprasBotao(itens, "bt_localizar", QStringLiteral("Localizar"));
    bt_cadprod = comprasBotao(itens, "bt_cadprod", QStringLiteral("Cadastrar Produto"));
    bt_editar = comprasBotao(itens, "bt_editar", QStringLiteral("Editar"));
    grid_itens = new ui::DBGrid(itens);
    grid_itens->setObjectName(QStringLiteral("grid_itens"));
    grid_itens->setColumns({{QStringLiteral("CODFORNE"), QStringLiteral("Código do Fornecedor"), 130},
                            {QStringLiteral("NPROD"), QStringLiteral(" Código"), 70},
                            {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260},
                            {QStringLiteral("UN"), QStringLiteral("Unidade Compra"), 105},
                            {QStringLiteral("QTDE"), QStringLiteral("Qtde Compra"), 90},
                            {QStringLiteral("VALORPROD"), QStringLiteral("Valor Unitário"), 100},
                            {QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Total"), 100},
                            {QStringLiteral("UNENT"), QStringLiteral("Unidade Estoque"), 110},
                            {QStringLiteral("QTDEENT"), QStringLiteral("Qtde Entrada"), 95},
                            {QStringLiteral("IPI"), QStringLiteral("IPI"), 70},
                            {QStringLiteral("ICMSST"), QStringLiteral("ICMS ST"), 70}});
    DM->ICompraQuery->setDisplayFormat(QStringLiteral("VALORTOTAL"), QStringLiteral("currency"));
    DM->ICompraQuery->setDisplayFormat(QStringLiteral("VALORPROD"), QString::number(casas));
    for (const char *campo : {"IPI", "ICMSST"})
        DM->ICompraQuery->setDisplayFormat(QString::fromLatin1(campo), QStringLiteral("2"));
    for (const char *campo : {"VLPROD", "DESCONTO", "VLFRETE", "VLSEGURO", "VLOUTRO", "VLII", "ICMSST", "IPI", "VLTOTAL"})
        q->setDisplayFormat(QString::fromLatin1(campo), QStringLiteral("2"));
    grid_itens->setDataset(DM->ICompraQuery);
    grid_itens->setContextMenuPolicy(Qt::CustomContextMenu);
    ui::carregarcolunas(grid_itens, QStringLiteral("COMPRAS_CAD"));
    connect(grid_itens->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { ui::gravarcolunas(grid_itens, QStringLiteral("COMPRAS_CAD")); });
    menu_itens = new QMenu(this);
    menu_itens->setObjectName(QStringLiteral("menu_itens"));
    ac_cadprod = menu_itens->addAction(QStringLiteral("Cadastrar Produto"));
    ac_cadprod->setObjectName(QStringLiteral("ac_cadprod"));
    ac_associar = menu_itens->addAction(QStringLiteral("Associar a um Produto"));
    ac_associar->setObjectName(QStringLiteral("ac_associar"));
    connect(grid_itens, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { menu_itens->popup(grid_itens->viewport()->mapToGlobal(p)); });

    auto *le = new QGridLayout;
    le->addWidget(new QLabel(QStringLiteral("por Código:"), itens), 0, 0);
    le->addWidget(new QLabel(QStringLiteral("Descrição"), itens), 0, 1);
    le->addWidget(new QLabel(QStringLiteral("por Cód. Fornecedor:"), itens), 0, 2);
    le->addWidget(new QLabel(QStringLiteral("Qtde"), itens), 0, 3);
    le->addWidget(new QLabel(QStringLiteral("Unitário"), itens), 0, 4);
    le->addWidget(new QLabel(QStringLiteral("Total"), itens), 0, 5);
    le->addWidget(new QLabel(QStringLiteral("IPI:"), itens), 0, 6);
    le->addWidget(new QLabel(QStringLiteral("ICMS ST:"), itens), 0, 7);
    le->addWidget(sEdit4, 1, 0);
    le->addWidget(sComboBox1, 1, 1);
    le->addWidget(sEdit5, 1, 2);
    le->addWidget(AdvEdit1, 1, 3);
    le->addWidget(AdvEdit2, 1, 4);
    le->addWidget(AdvEdit3, 1, 5);
    le->addWidget(AdvEdit4, 1, 6);
    le->addWidget(AdvEdit5, 1, 7);
    le->setColumnStretch(1, 1);
    auto *lbi = new QHBoxLayout;
    for (QPushButton *b : {bt_incluir, bt_retirar, bt_localizar, bt_cadprod, bt_editar})
        lbi->addWidget(b);
    lbi->addStretch();
    auto *li = new QVBoxLayout(itens);
    li->addLayout(le);
    li->addLayout(lbi);
    li->addWidget(grid_itens, 1);
    PageControl1->addTab(itens, QStringLiteral("Itens"));

    // "Observações"
    mm_obs = new ui::DBMemo(q, QStringLiteral("OBS"), PageControl1);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    PageControl1->addTab(mm_obs, QStringLiteral("Observações"));

    // "Totais / Formas de Pagamento"
    auto *totais = new QWidget(PageControl1);
    ed_vlprod = edit("ed_vlprod", "VLPROD", true);
    ed_desconto = edit("ed_desconto", "DESCONTO");
    ed_frete = edit("ed_frete", "VLFRETE");
    ed_seguro = edit("ed_seguro", "VLSEGURO");
    ed_outras = edit("ed_outras", "VLOUTRO");
    ed_ii = edit("ed_ii", "VLII");
    ed_icmsst = edit("ed_icmsst", "ICMSST");
    ed_ipi = edit("ed_ipi", "IPI");
    ed_vltotal = edit("ed_vltotal", "VLTOTAL", true);
    bt_recalcular = comprasBotao(totais, "bt_recalcular", QStringLiteral("Recalcular"));
    ed_condicoes = edit("ed_condicoes", "CONDICOES");
    grid_parcelas = new ui::DBGrid(totais);
    grid_parcelas->setObjectName(QStringLiteral("grid_parcelas"));
    grid_parcelas->setColumns({{QStringLiteral("NUMERO"), QStringLiteral("Número"), 110},
                               {QStringLiteral("VENCTO"), QStringLiteral("Vencimento"), 100},
                               {QStringLiteral("VALOR"), QStringLiteral("Valor"), 100}});
    DM->FatComprasQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    grid_parcelas->setDataset(DM->FatComprasQuery);
    grid_parcelas->setEditableFields({QStringLiteral("NUMERO"), QStringLiteral("VENCTO"), QStringLiteral("VALOR")});
    grid_parcelas->installEventFilter(this);
    bt_avista = comprasBotao(totais, "bt_avista", QStringLiteral("Gerar a Vista"));
    auto *valores = new QFormLayout;
    valores->addRow(QStringLiteral("Total Produtos ......:"), ed_vlprod);
    valores->addRow(QStringLiteral("Desconto ............:"), ed_desconto);
    valores->addRow(QStringLiteral("Frete ...............:"), ed_frete);
    valores->addRow(QStringLiteral("Seguro ..............:"), ed_seguro);
    valores->addRow(QStringLiteral("Outras Despesas .....:"), ed_outras);
    valores->addRow(QStringLiteral("Imposto de Importação:"), ed_ii);
    valores->addRow(QStringLiteral("ICMS ST .............:"), ed_icmsst);
    valores->addRow(QStringLiteral("IPI .................:"), ed_ipi);
    valores->addRow(QStringLiteral("Total ...............:"), ed_vltotal);
    valores->addRow(QString(), bt_recalcular);
    auto *parcelas = new QVBoxLayout;
    auto *lcond = new QHBoxLayout;
    lcond->addWidget(new QLabel(QStringLiteral("Condições de Pagto:"), totais));
    lcond->addWidget(ed_condicoes, 1);
    parcelas->addLayout(lcond);
    parcelas->addWidget(grid_parcelas, 1);
    parcelas->addWidget(new QLabel(QStringLiteral("* Seta para baixo para adicionar parcela."), totais));
    parcelas->addWidget(new QLabel(QStringLiteral("* Botão DELETE para deletar a parcela."), totais));
    parcelas->addWidget(bt_avista, 0, Qt::AlignLeft);
    auto *lt = new QHBoxLayout(totais);
    lt->addLayout(valores);
    lt->addSpacing(16);
    lt->addLayout(parcelas, 1);
    PageControl1->addTab(totais, QStringLiteral("Totais / Formas de Pagamento"));

    // group "Totais"
    auto *grupototais = new QGroupBox(QStringLiteral("Totais"), this);
    ed_totprod = edit("ed_totprod", "VLPROD", true);
    ed_totdesc = edit("ed_totdesc", "DESCONTO", true);
    ed_total = edit("ed_total", "VLTOTAL", true);
    auto *lgt = new QHBoxLayout(grupototais);
    lgt->addWidget(new QLabel(QStringLiteral("Total Produtos:"), grupototais));
    lgt->addWidget(ed_totprod);
    lgt->addWidget(new QLabel(QStringLiteral("Desconto:"), grupototais));
    lgt->addWidget(ed_totdesc);
    lgt->addWidget(new QLabel(QStringLiteral("Total:"), grupototais));
    lgt->addWidget(ed_total);
    for (ui::DBEdit *e : {ed_vlprod, ed_desconto, ed_frete, ed_seguro, ed_outras, ed_ii, ed_icmsst, ed_ipi, ed_vltotal, ed_totprod,
                          ed_totdesc, ed_total})
        e->setAlignment(Qt::AlignRight);

    bt_gravar = comprasBotao(this, "bt_gravar", QStringLiteral("Gravar"));
    bt_cancelar = comprasBotao(this, "bt_cancelar", QStringLiteral("Cancelar"));
    auto *lb = new QHBoxLayout;
    lb->addWidget(grupototais, 1);
    lb->addWidget(bt_gravar);
    lb->addWidget(bt_cancelar);

    auto *l = new QVBoxLayout(this);
    l->addWidget(gerais);
    l->addWidget(PageControl1, 1);
    l->addLayout(lb);
    resize(1100, 720);

    // description drop-down: the company's active products
    try {
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select IDPRODUTO, DESCRICAO from PRODUTOS where SITUACAO = 'Ativo' and EMPRESA = :e "
                                "order by DESCRICAO"));
        p.setParam(QStringLiteral("e"), empresa);
        p.open();
        m_preenchendo = true;
        for (p.first(); !p.eof(); p.next())
            sComboBox1->addItem(p.asString(QStringLiteral("DESCRICAO")), p.value(QStringLiteral("IDPRODUTO")));
        sComboBox1->setCurrentIndex(-1);
        sComboBox1->setEditText(QString());
        m_preenchendo = false;
    } catch (const db::DbError &e) {
        m_preenchendo = false;
        ui::error(ui::ERRO, e.message(), this);
    }

    for (QWidget *w : std::initializer_list<QWidget *>{sEdit4, sEdit5, AdvEdit1, AdvEdit2, AdvEdit4, AdvEdit5, sComboBox1,
                                                       ed_idcomprador})
        w->installEventFilter(this);
    for (QWidget *w : std::initializer_list<QWidget *>{ed_desconto, ed_frete, ed_seguro, ed_outras, ed_ii, ed_icmsst, ed_ipi})
        w->installEventFilter(this);
    connect(sComboBox1, &QComboBox::activated, this, [this] { pordescricao(); });
    connect(sComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!t.isEmpty())
            pordescricao();
    });
    connect(AdvEdit1, &QDoubleSpinBox::valueChanged, this, &TComprasForm::calculartotal);
    connect(AdvEdit2, &QDoubleSpinBox::valueChanged, this, &TComprasForm::calculartotal);
    connect(bt_incluir, &QPushButton::clicked, this, &TComprasForm::bt_incluirClick);
    connect(bt_retirar, &QPushButton::clicked, this, &TComprasForm::bt_retirarClick);
    connect(bt_localizar, &QPushButton::clicked, this, &TComprasForm::bt_localizarClick);
    connect(bt_cadprod, &QPushButton::clicked, this, &TComprasForm::bt_cadprodClick);
    connect(bt_editar, &QPushButton::clicked, this, &TComprasForm::bt_editarClick);
    connect(ac_cadprod, &QAction::triggered, this, &TComprasForm::ac_cadprodClick);
    connect(ac_associar, &QAction::triggered, this, &TComprasForm::ac_associarClick);
    connect(cb_fornecedor, &QComboBox::activated, this, &TComprasForm::fornecedorEscolhido);
    connect(bt_recalcular, &QPushButton::clicked, this, &TComprasForm::bt_recalcularClick);
    connect(bt_avista, &QPushButton::clicked, this, &TComprasForm::bt_avistaClick);
    ui::aoclicar(bt_gravar, this, &TComprasForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TComprasForm::~TComprasForm()
{
    // the grid goes with the children, after this object's members: its header must not
    // reach them as it reports the columns going
    grid_itens->horizontalHeader()->disconnect(this);
}

bool TComprasForm::executar(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, QString::fromUtf8(e.what()), this);
    }
    return false;
}

void TComprasForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    const QString s = comprasCab()->asString(QStringLiteral("SITUACAO"));
    const bool entregue = s == compras::ENTREGUE || s == compras::FATURADO;
    for (QWidget *w : std::initializer_list<QWidget *>{bt_incluir, bt_retirar, bt_cadprod, bt_editar, cb_fornecedor})
        w->setEnabled(!entregue);
    if (s == compras::FATURADO)
        for (QWidget *w : std::initializer_list<QWidget *>{grid_parcelas, bt_avista, bt_gravar})
            w->setEnabled(false);
    sEdit4->setFocus();
    doc.esquecer(); // what the opener and the form set up is no unsaved work
}

bool TComprasForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == grid_parcelas) {
            db::Dataset *f = comprasParcelas();
            if (k->key() == Qt::Key_Down && grid_parcelas->isEnabled()
                && (f->isEmpty() || f->recNo() == f->recordCount() - 1)) {
                executar([this] { novaparcela(); });
                return true;
            }
            if (k->key() == Qt::Key_Delete && grid_parcelas->isEnabled() && f->recNo() >= 0) {
                executar([f] {
                    if (f->state() == db::DatasetState::Insert)
                        f->cancel();
                    else
                        f->remove();
                });
                return true;
            }
            return false;
        }
        if (enter && (k->modifiers() & Qt::ControlModifier)
            && (watched == AdvEdit1 || watched == AdvEdit2 || watched == AdvEdit4 || watched == AdvEdit5 || watched == sEdit4
                || watched == sEdit5 || watched == sComboBox1)) {
            if (bt_incluir->isEnabled())
                bt_incluirClick();
            return true;
        }
        if (enter && watched == sEdit4) {
            porcodigo();
            return true;
        }
        if (enter && watched == sEdit5) {
            if (!sEdit5->text().trimmed().isEmpty())
                porcodforne();
            return true;
        }
        if (enter && watched == ed_idcomprador) {
            compradorEnter();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease && (watched == AdvEdit1 || watched == AdvEdit2)) {
        calculartotal();
    } else if (event->type() == QEvent::FocusOut
               && (watched == ed_desconto || watched == ed_frete || watched == ed_seguro || watched == ed_outras
                   || watched == ed_ii || watched == ed_icmsst || watched == ed_ipi)) {
        static_cast<ui::DBEdit *>(watched)->commitText();
        executar([this] { soma_compra(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TComprasForm::calculartotal()
{
    AdvEdit3->setValue(AdvEdit1->value() * AdvEdit2->value());
}

QString TComprasForm::codforne(const QString &nprod) const
{
    return db::Query::scalar(DM->Transaction,
                             QStringLiteral("select first 1 CODIGOFORNE from PRODUTOSFORNE where IDFORNECEDOR = :f and "
                                            "CODIGO = :c and IDEMPRESA = :e"),
                             {{QStringLiteral("f"), comprasCab()->asString(QStringLiteral("CODFORNECEDOR"))},
                              {QStringLiteral("c"), nprod},
                              {QStringLiteral("e"), empresaatual()}})
        .toString();
}

void TComprasForm::porcodigo()
{
    executar([this] {
        const QString texto = sEdit4->text().trimmed();
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select first 1 NPROD, DESCRICAO, PRECOCOMPRA from PRODUTOS where EMPRESA = :e and "
                                "SITUACAO = 'Ativo' and NPROD like :fim escape '\\'"));
        p.setParam(QStringLiteral("e"), empresaatual());
        p.setParam(QStringLiteral("fim"), QStringLiteral("%") + ui::escaparlike(texto));
        p.open();
        m_preenchendo = true;
        if (!texto.isEmpty() && !p.isEmpty()) {
            const QString nprod = p.asString(QStringLiteral("NPROD"));
            sEdit4->setText(nprod);
            sComboBox1->setEditText(p.asString(QStringLiteral("DESCRICAO")));
            AdvEdit2->setValue(p.asFloat(QStringLiteral("PRECOCOMPRA")));
            sEdit5->setText(codforne(nprod));
        } else {
            sComboBox1->setEditText(QString());
            AdvEdit2->setValue(0);
            sEdit5->clear();
        }
        m_preenchendo = false;
        calculartotal();
    });
}

void TComprasForm::porcodforne()
{
    executar([this] {
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select first 1 f.CODIGO, f.PRECO, p.DESCRICAO, p.PRECOCOMPRA from PRODUTOSFORNE f join PRODUTOS p "
                                "on p.IDPRODUTO = f.IDPRODUTO and p.SITUACAO = 'Ativo' and p.EMPRESA = :e where "
                                "f.IDFORNECEDOR = :f and f.CODIGOFORNE = :c and f.IDEMPRESA = :e"));
        p.setParam(QStringLiteral("e"), empresaatual());
        p.setParam(QStringLiteral("f"), comprasCab()->asString(QStringLiteral("CODFORNECEDOR")));
        p.setParam(QStringLiteral("c"), sEdit5->text().trimmed());
        p.open();
        m_preenchendo = true;
        if (!p.isEmpty()) {
            sEdit4->setText(p.asString(QStringLiteral("CODIGO")));
            sComboBox1->setEditText(p.asString(QStringLiteral("DESCRICAO")));
            const double preco = p.asFloat(QStringLiteral("PRECO"));
            AdvEdit2->setValue(preco != 0 ? preco : p.asFloat(QStringLiteral("PRECOCOMPRA")));
        } else {
            sComboBox1->setEditText(QString());
            AdvEdit2->setValue(0);
        }
        m_preenchendo = false;
        calculartotal();
    });
}

void TComprasForm::pordescricao()
{
    if (m_preenchendo)
        return;
    executar([this] {
        const int i = sComboBox1->findText(sComboBox1->currentText(), Qt::MatchFixedString);
        db::Query p(DM->Database, DM->Transaction);
        if (i >= 0) {
            p.setSQL(QStringLiteral("select NPROD, PRECOCOMPRA from PRODUTOS where IDPRODUTO = :id and EMPRESA = :e"));
            p.setParam(QStringLiteral("id"), sComboBox1->itemData(i));
            p.setParam(QStringLiteral("e"), empresaatual());
            p.open();
        }
        if (i >= 0 && !p.isEmpty()) {
            const QString nprod = p.asString(QStringLiteral("NPROD"));
            sEdit4->setText(nprod);
            AdvEdit2->setValue(p.asFloat(QStringLiteral("PRECOCOMPRA")));
            sEdit5->setText(codforne(nprod));
        } else {
            sEdit4->clear();
            AdvEdit2->setValue(0);
            sEdit5->clear();
        }
        calculartotal();
    });
}

void TComprasForm::produtoescolhido(const QString &nprod, const QString &descricao, double precocompra)
{
    m_preenchendo = true;
    sEdit4->setText(nprod);
    sComboBox1->setEditText(descricao);
    AdvEdit2->setValue(precocompra);
    m_preenchendo = false;
    calculartotal();
}

double TComprasForm::cabecalho(const char *campo) const
{
    return comprasCab()->asFloat(QString::fromLatin1(campo));
}

void TComprasForm::soma_compra()
{
    db::Dataset *q = comprasCab();
    for (ui::DBEdit *e : {ed_desconto, ed_frete, ed_seguro, ed_outras, ed_ii, ed_icmsst, ed_ipi})
        e->commitText();
    if (!q->editing())
        q->edit();
    q->setValue(QStringLiteral("VLTOTAL"), cabecalho("VLPROD") - cabecalho("DESCONTO") + cabecalho("VLFRETE") + cabecalho("VLSEGURO")
                                              + cabecalho("VLOUTRO") + cabecalho("VLII") + cabecalho("ICMSST") + cabecalho("IPI"));
}

void TComprasForm::limparentrada()
{
    m_preenchendo = true;
    sEdit4->clear();
    sEdit5->clear();
    sComboBox1->setCurrentIndex(-1);
    sComboBox1->setEditText(QString());
    AdvEdit1->setValue(1);
    AdvEdit2->setValue(0);
    AdvEdit3->setValue(0);
    AdvEdit4->setValue(0);
    AdvEdit5->setValue(0);
    m_preenchendo = false;
}

void TComprasForm::recalcularlinha(double qtde)
{
    db::Dataset *q = comprasCab();
    db::Dataset *i = comprasItens();
    const QVariant fator = db::Query::scalar(DM->Transaction,
                                             QStringLiteral("select first 1 FATCONVERSAO from PRODUTOS where NPROD = :n and EMPRESA = :e"),
                                             {{QStringLiteral("n"), i->asString(QStringLiteral("NPROD"))},
                                              {QStringLiteral("e"), empresaatual()}});
    if (!q->editing())
        q->edit();
    if (!i->editing())
        i->edit();
    q->setValue(QStringLiteral("VLPROD"), cabecalho("VLPROD") - i->asFloat(QStringLiteral("VALORTOTAL")));
    i->setValue(QStringLiteral("QTDE"), qtde);
    i->setValue(QStringLiteral("VALORTOTAL"), qtde * i->asFloat(QStringLiteral("VALORPROD")));
    q->setValue(QStringLiteral("VLPROD"), cabecalho("VLPROD") + i->asFloat(QStringLiteral("VALORTOTAL")));
    i->setValue(QStringLiteral("QTDEENT"), compras::qtdeentrada(qtde, fator));
    i->post();
    soma_compra();
}

void TComprasForm::bt_incluirClick()
{
    const QString nprod = sEdit4->text().trimmed();
    const QString descricao = sComboBox1->currentText().trimmed();
    if (nprod.isEmpty() || descricao.isEmpty() || AdvEdit1->value() == 0)
        return;
    executar([&] {
        db::Dataset *q = comprasCab();
        db::Dataset *i = comprasItens();
        if (i->editing())
            i->post();
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select first 1 UNCOMPRA, UNVENDA, FATCONVERSAO from PRODUTOS where NPROD = :n and EMPRESA = :e"));
        p.setParam(QStringLiteral("n"), nprod);
        p.setParam(QStringLiteral("e"), empresaatual());
        p.open();
        if (i->locate(QStringLiteral("NPROD"), nprod)) {
            recalcularlinha(i->asFloat(QStringLiteral("QTDE")) + AdvEdit1->value());
        } else {
            comprasNovaLinha(i);
            i->setValue(QStringLiteral("NPROD"), nprod);
            i->setValue(QStringLiteral("DESCRICAO"), descricao);
            i->setValue(QStringLiteral("QTDE"), AdvEdit1->value());
            i->setValue(QStringLiteral("VALORPROD"), AdvEdit2->value());
            i->setValue(QStringLiteral("VALORTOTAL"), AdvEdit3->value());
            i->setValue(QStringLiteral("IPI"), AdvEdit4->value());
            i->setValue(QStringLiteral("ICMSST"), AdvEdit5->value());
            i->setValue(QStringLiteral("UN"), p.isEmpty() ? QVariant() : p.value(QStringLiteral("UNCOMPRA")));
            i->setValue(QStringLiteral("UNENT"), p.isEmpty() ? QVariant() : p.value(QStringLiteral("UNVENDA")));
            const QString cf = sEdit5->text().trimmed();
            i->setValue(QStringLiteral("CODFORNE"), cf.isEmpty() ? QVariant() : QVariant(cf));
            i->setValue(QStringLiteral("QTDEENT"),
                        compras::qtdeentrada(AdvEdit1->value(), p.isEmpty() ? QVariant() : p.value(QStringLiteral("FATCONVERSAO"))));
            i->post();
            if (!q->editing())
                q->edit();
            q->setValue(QStringLiteral("VLPROD"), cabecalho("VLPROD") + i->asFloat(QStringLiteral("VALORTOTAL")));
            q->setValue(QStringLiteral("ICMSST"), cabecalho("ICMSST") + i->asFloat(QStringLiteral("ICMSST")));
            q->setValue(QStringLiteral("IPI"), cabecalho("IPI") + i->asFloat(QStringLiteral("IPI")));
            soma_compra();
        }
        limparentrada();
    });
    sEdit4->setFocus();
}

void TComprasForm::bt_retirarClick()
{
    db::Dataset *i = comprasItens();
    if (i->recNo() < 0 || i->value(QStringLiteral("IDICOMPRA")).toLongLong() == 0)
        return;
    QString qtde = QLocale().toString(i->asFloat(QStringLiteral("QTDE")));
    if (!ui::inputBox(QStringLiteral("Retirar produto"), QStringLiteral("Digite a qtde a retirar do pedido de compra: "), qtde))
        return;
    bool ok = false;
    const double retirar = QLocale().toDouble(qtde.trimmed(), &ok);
    if (!ok) {
        ui::error(ui::ERRO, QStringLiteral("Quantidade inválida."), this);
        return;
    }
    executar([&] {
        db::Dataset *q = comprasCab();
        const double atual = i->asFloat(QStringLiteral("QTDE"));
        if (retirar >= atual) {
            if (!q->editing())
                q->edit();
            q->setValue(QStringLiteral("VLPROD"), cabecalho("VLPROD") - i->asFloat(QStringLiteral("VALORTOTAL")));
            q->setValue(QStringLiteral("ICMSST"), cabecalho("ICMSST") - i->asFloat(QStringLiteral("ICMSST")));
            q->setValue(QStringLiteral("IPI"), cabecalho("IPI") - i->asFloat(QStringLiteral("IPI")));
            soma_compra();
            i->remove();
        } else {
            recalcularlinha(atual - retirar);
        }
    });
}

void TComprasForm::bt_localizarClick()
{
    if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Localizar Produto"), this);
        return;
    }
    ui::runModal(QStringLiteral("TBuscaProdForm"), [](QDialog &d) { d.setProperty("svar", QStringLiteral("compra")); }, this);
}

void TComprasForm::bt_cadprodClick()
{
    if (!permitidoatual(QStringLiteral("CAD_PROD_CAD"))) {
        ui::error(ui::ERRO, QStringLiteral("Sem permissão de acesso."), this);
        return;
    }
    if (!ui::ScreenRegistry::contains(QStringLiteral("TCadProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Cadastro de Produtos"), this);
        return;
    }
    if (!executar([] {
            db::Dataset *p = DM->ProdQuery;
            if (!p->active()) {
                p->setSQL(QStringLiteral("select * from PRODUTOS where IDPRODUTO = 0"));
                p->clearParams();
                p->open();
            }
            comprasNovaLinha(p);
            novoproduto(p); // as the register's own new product
        }))
        return;
    ui::runModal(QStringLiteral("TCadProdForm"), [](QDialog &d) { d.setProperty("svar", QStringLiteral("compra")); }, this);
    if (DM->ProdQuery->editing())
        DM->ProdQuery->cancel();
}

void TComprasForm::bt_editarClick()
{
    const QString nprod = sEdit4->text().trimmed();
    if (nprod.isEmpty())
        return;
    if (!ui::ScreenRegistry::contains(QStringLiteral("TCadProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Cadastro de Produtos"), this);
        return;
    }
    bool achou = false;
    if (!executar([&] {
            db::Dataset *p = DM->ProdQuery;
            p->close();
            p->setSQL(QStringLiteral("select * from PRODUTOS where NPROD = :n and EMPRESA = :e"));
            p->clearParams();
            p->setParam(QStringLiteral("n"), nprod);
            p->setParam(QStringLiteral("e"), empresaatual());
            p->open();
            achou = !p->isEmpty();
            if (achou)
                p->edit();
        })
        || !achou)
        return;
    ui::runModal(QStringLiteral("TCadProdForm"), {}, this);
    if (DM->ProdQuery->editing())
        DM->ProdQuery->cancel();
}

void TComprasForm::ac_cadprodClick()
{
    db::Dataset *q = comprasCab();
    db::Dataset *i = comprasItens();
    if (q->asInteger(QStringLiteral("IDFORNECEDOR")) == 0) {
        ui::error(ui::ERRO, QStringLiteral("O Fornecedor deve estar selecionado para conseguir cadastrar o produto."), this);
        return;
    }
    if (i->recNo() < 0 || i->value(QStringLiteral("IDICOMPRA")).toLongLong() == 0)
        return;
    if (i->asString(QStringLiteral("NPROD")) != QLatin1String("0")) {
        ui::error(ui::ERRO, QStringLiteral("O produto já tem código. Significa que o mesmo já está cadastrado."), this);
        return;
    }
    if (!ui::ScreenRegistry::contains(QStringLiteral("TCadProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Cadastro de Produtos"), this);
        return;
    }
    if (!executar([&] {
            i->edit();
            db::Dataset *p = DM->ProdQuery;
            if (!p->active()) {
                p->setSQL(QStringLiteral("select * from PRODUTOS where IDPRODUTO = 0"));
                p->clearParams();
                p->open();
            }
            comprasNovaLinha(p);
            p->setValue(QStringLiteral("QTDEDISP"), 0.0);
            p->setValue(QStringLiteral("QTDEMIN"), 0.0);
            p->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
            p->setValue(QStringLiteral("CONTROLAESTOQUE"), QStringLiteral("Sim"));
            p->setValue(QStringLiteral("CONTROLASERIAL"), QStringLiteral("Não"));
            p->setValue(QStringLiteral("PRODPROP"), QStringLiteral("Não"));
            p->setValue(QStringLiteral("SITUACAO"), QStringLiteral("Ativo"));
            p->setValue(QStringLiteral("CLASSE"), QStringLiteral("Venda"));
            p->setValue(QStringLiteral("PLUCRO"), comprasConfig("EST_TAB01MG").toDouble());
            p->setValue(QStringLiteral("PLUCRO2"), comprasConfig("EST_TAB02MG").toDouble());
            p->setValue(QStringLiteral("PLUCRO3"), comprasConfig("EST_TAB03MG").toDouble());
            p->setValue(QStringLiteral("EMPRESA"), empresaatual());
            p->setValue(QStringLiteral("ORIGEM"), QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5"));
            p->setValue(QStringLiteral("DESCRICAO"), i->value(QStringLiteral("DESCRICAO")));
            p->setValue(QStringLiteral("PRECOCOMPRA"), i->value(QStringLiteral("VALORPROD")));
            p->setValue(QStringLiteral("UNCOMPRA"), i->value(QStringLiteral("UN")));
            p->setValue(QStringLiteral("UNVENDA"), i->value(QStringLiteral("UNENT")));
            p->setValue(QStringLiteral("NCMSH"), i->value(QStringLiteral("NCM")));
            p->setValue(QStringLiteral("FATCONVERSAO"), 1.0);
            db::Dataset *pf = DM->ProdForneQuery;
            if (!pf->active()) {
                pf->setSQL(QStringLiteral("select * from PRODUTOSFORNE where IDPRODUTOSFORNE = 0"));
                pf->clearParams();
                pf->open();
            }
            pf->append();
            pf->setValue(QStringLiteral("IDPRODUTO"), 0);
            pf->setValue(QStringLiteral("CODIGO"), p->value(QStringLiteral("NPROD")));
            pf->setValue(QStringLiteral("CODIGOFORNE"), i->value(QStringLiteral("CODFORNE")));
            pf->setValue(QStringLiteral("IDFORNECEDOR"), q->value(QStringLiteral("CODFORNECEDOR")));
            pf->setValue(QStringLiteral("FORNECEDOR"), cb_fornecedor->currentText());
            pf->setValue(QStringLiteral("PRECO"), i->value(QStringLiteral("VALORPROD")));
            pf->setValue(QStringLiteral("DATAATUALIZA"), QDate::currentDate());
            pf->setValue(QStringLiteral("IDEMPRESA"), empresaatual());
            pf->post();
        }))
        return;
    ui::runModal(QStringLiteral("TCadProdForm"), [](QDialog &d) { d.setProperty("prodforne_apertou", QStringLiteral("s")); }, this);
    if (DM->ProdQuery->editing())
        DM->ProdQuery->cancel();
}

void TComprasForm::ac_associarClick()
{
    db::Dataset *q = comprasCab();
    db::Dataset *i = comprasItens();
    if (q->asInteger(QStringLiteral("IDFORNECEDOR")) == 0) {
        ui::error(ui::ERRO, QStringLiteral("O Fornecedor deve estar selecionado para conseguir cadastrar o produto."), this);
        return;
    }
    if (i->recNo() < 0 || i->value(QStringLiteral("IDICOMPRA")).toLongLong() == 0)
        return;
    if (i->asString(QStringLiteral("NPROD")) != QLatin1String("0")) {
        ui::error(ui::ERRO, QStringLiteral("O produto já tem código. Significa que o mesmo já está associado."), this);
        return;
    }
    if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Localizar Produto"), this);
        return;
    }
    const QString cf = i->asString(QStringLiteral("CODFORNE"));
    ui::runModal(QStringLiteral("TBuscaProdForm"),
                 [&cf](QDialog &d) {
                     d.setProperty("svar", QStringLiteral("compras_associar"));
                     d.setProperty("codforne", cf);
                 },
                 this);
}

void TComprasForm::compradorEnter()
{
    db::Dataset *q = comprasCab();
    ed_idcomprador->commitText();
    executar([&] {
        if (!q->editing())
            q->edit();
        q->setValue(QStringLiteral("COMPRADOR"), QVariant());
        const QString id = q->asString(QStringLiteral("IDCOMPRADOR")).trimmed();
        if (id.isEmpty()) {
            ui::executar(BuscaFuncForm, this);
            return;
        }
        const QVariant nome = db::Query::scalar(DM->Transaction,
                                                QStringLiteral("select NOME from FUNCIONARIOS where IDFUNCIONARIO = :id and "
                                                               "EMPRESA = :e and VENDEDOR = 'Sim'"),
                                                {{QStringLiteral("id"), id.toLongLong()}, {QStringLiteral("e"), empresaatual()}});
        if (nome.isValid() && !nome.isNull()) {
            q->setValue(QStringLiteral("COMPRADOR"), nome);
            focusNextChild();
        }
    });
}

void TComprasForm::fornecedorEscolhido()
{
    db::Dataset *f = DM->ForneQuery;
    const QVariant id = cb_fornecedor->currentData();
    if (!id.isValid() || !f->locate(QStringLiteral("IDFORNECEDOR"), id))
        return;
    executar([&] {
        db::Dataset *q = comprasCab();
        if (!q->editing())
            q->edit();
        q->setValue(QStringLiteral("CODFORNECEDOR"), f->value(QStringLiteral("COD")));
        q->setValue(QStringLiteral("FORNECEDOR"), cb_fornecedor->currentText());
    });
}

void TComprasForm::bt_recalcularClick()
{
    executar([this] {
        db::Dataset *i = comprasItens();
        if (i->editing())
            i->post();
        double total = 0, ipi = 0, icmsst = 0;
        for (int r = 0; r < i->recordCount(); ++r) {
            total += i->valueAt(r, QStringLiteral("VALORTOTAL")).toDouble();
            ipi += i->valueAt(r, QStringLiteral("IPI")).toDouble();
            icmsst += i->valueAt(r, QStringLiteral("ICMSST")).toDouble();
        }
        db::Dataset *q = comprasCab();
        if (!q->editing())
            q->edit();
        q->setValue(QStringLiteral("VLPROD"), total);
        q->setValue(QStringLiteral("IPI"), ipi);
        q->setValue(QStringLiteral("ICMSST"), icmsst);
        soma_compra();
    });
}

void TComprasForm::novaparcela()
{
    db::Dataset *f = comprasParcelas();
    if (f->editing())
        f->post();
    comprasNovaLinha(f);
    grid_parcelas->setFocus();
}

void TComprasForm::bt_avistaClick()
{
    executar([this] {
        novaparcela();
        db::Dataset *f = comprasParcelas();
        f->setValue(QStringLiteral("NUMERO"), comprasCab()->asString(QStringLiteral("NCOMPRA")) + QStringLiteral("- 01"));
        f->setValue(QStringLiteral("VENCTO"), QDate::currentDate());
        f->setValue(QStringLiteral("VALOR"), cabecalho("VLTOTAL"));
    });
}

void TComprasForm::bt_gravarClick()
{
    db::Dataset *q = comprasCab();
    grid_parcelas->commitEditor();
    emit q->updatingRecord();
    if (!q->editing() && !executar([q] { q->edit(); }))
        return;
    // the instalments, when there are any, follow the rule of every payment plan
    if (db::Dataset *f = comprasParcelas(); f->active() && f->recordCount() > 0) {
        QList<qint64> valores;
        for (int row = 0; row < f->recordCount(); ++row)
            valores << faturamento::centavos(f->valueAt(row, QStringLiteral("VALOR")).toDouble());
        if (const QString recusa = faturamento::conferirplano(valores, faturamento::centavos(cabecalho("VLTOTAL")));
            !recusa.isEmpty()) {
            ui::warning(ui::ATENCAO, recusa, this);
            return;
        }
    }
    const bool novo = q->state() == db::DatasetState::Insert;
    const Documento::Resultado r = doc.gravar(
        q,
        [&] {
            if (novo)
                q->setValue(QStringLiteral("NCOMPRA"), doc.numero(Numeracao(QStringLiteral("COMPRAS"), QStringLiteral("NCOMPRA"))));
            if (!cb_planoconta->currentText().isEmpty())
                q->setValue(QStringLiteral("PLANODECONTA"), cb_planoconta->currentText());
            if (!cb_fornecedor->currentText().isEmpty())
                q->setValue(QStringLiteral("FORNECEDOR"), cb_fornecedor->currentText());
            if (!cb_transportador->currentText().isEmpty())
                q->setValue(QStringLiteral("TRANSPORTADORA"), cb_transportador->currentText().left(40));
            Documento::carimbar(q);
        },
        [&] {
            const QString ncompra = q->asString(QStringLiteral("NCOMPRA"));
            const qint64 idcompra = q->asInteger(QStringLiteral("IDCOMPRA"));
            const int empresa = empresaatual();
            for (db::Dataset *d : {comprasItens(), comprasParcelas()}) {
                if (!d->active())
                    continue;
                if (d->editing())
                    d->post();
                for (int row = 0; row < d->recordCount(); ++row) {
                    if (!d->valueAt(row, QStringLiteral("NCOMPRA")).toString().isEmpty())
                        continue;
                    d->setRecNo(row);
                    d->edit();
                    d->setValue(QStringLiteral("NCOMPRA"), ncompra);
                    d->setValue(QStringLiteral("EMPRESA"), empresa);
                    if (d == comprasParcelas())
                        d->setValue(QStringLiteral("IDCOMPRA"), idcompra);
                    d->post();
                }
            }
        },
        [this](const std::exception &e) {
            Documento::traduzir(e, QStringLiteral("Esse pedido de compra está sendo alterado em outra estação. Tente novamente "
                                                  "em instantes."));
        });
    if (r == Documento::Gravado)
        accept();
}

void TComprasForm::reject()
{
    grid_parcelas->commitEditor();
    if (doc.podefechar(this))
        QDialog::reject();
}

void TComprasForm::done(int result)
{
    if (result != QDialog::Accepted) {
        try {
            doc.cancelar();
        } catch (const std::exception &e) {
            ui::error(ui::ERRO, Documento::texto(e), this);
        }
    }
    QDialog::done(result);
}
