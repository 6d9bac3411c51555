/*
 * Builds the home page, a company line above a tab widget whose headers are hidden, so that the
 * view combo box is what turns its pages. Picking a receivables or payables view turns the page,
 * dates its title bar and reopens the matching dataset of DM, to which that page's grid stays
 * attached. The hidden sLabel1 holds the company code those queries filter by, so it must be set
 * before a view is chosen. The logo and the background colour of the first page are set through
 * separate calls and don't touch the database.
 */
#include "PainelInicial.h"

#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QTabBar>
#include <QVBoxLayout>

#include "DM.h"
#include "ui/Cores.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

namespace {

// The colours are palette roles, so the bar follows the application's palette; without the
// automatic fill the dark background would not be painted behind the text.
QLabel *barraTitulo(const QString &objectName, const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    l->setObjectName(objectName);
    l->setAutoFillBackground(true);
    l->setBackgroundRole(QPalette::Dark);
    l->setForegroundRole(QPalette::BrightText);
    l->setContentsMargins(6, 4, 6, 4);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Both bill grids share this layout and differ in two columns: chave is the key field, and nome
// serves as caption and, in capitals, as field name, so "Cliente" reads CLIENTE. The SQL in
// cb_visualizarChange has to select every field named here.
ui::DBGrid *gradeContas(const QString &objectName, const QString &chave, const QString &nome, QWidget *parent)
{
    auto *g = new ui::DBGrid(parent);
    g->setObjectName(objectName);
    // Lowered before the columns are set, because a larger minimum from the style would widen the
    // first column, which is only 20 pixels.
    g->horizontalHeader()->setMinimumSectionSize(20);
    g->setColumns({
        {QString(), QString(), 20},
        {chave, QStringLiteral("Cod."), 45},
        {QStringLiteral("GRUPO"), QStringLiteral("Plano de Conta"), 160},
        {nome.toUpper(), nome, 239},
        {QStringLiteral("DATACAD"), QStringLiteral("Cadastro"), 90},
        {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 90},
        {QStringLiteral("VALOR"), QStringLiteral("Valor"), 94},
        {QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), 101},
    });
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    g->setAlternatingRowColors(false);
    return g;
}

// The page is created without a parent because addTab takes ownership of it; the layout in turn
// moves the title and the grid into the page.
QWidget *paginaContas(QLabel *titulo, ui::DBGrid *grade)
{
    auto *p = new QWidget;
    auto *l = new QVBoxLayout(p);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(titulo);
    l->addWidget(grade);
    return p;
}

} // namespace

TPainelInicial::TPainelInicial(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ts_principal"));

    auto *lbEmpresa = new QLabel(QStringLiteral("Empresa:"), this);
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setReadOnly(true);
    sEdit1->setMinimumWidth(350);
    bt_empresa = new QToolButton(this);
    bt_empresa->setObjectName(QStringLiteral("bt_empresa"));
    bt_empresa->setText(QStringLiteral("F1"));
    bt_empresa->setToolTip(QStringLiteral("Alterar Empresa"));
    // The company code starts as "1", so a query run before another code is written here reads
    // company 1.
    sLabel1 = new QLabel(QStringLiteral("1"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->hide();
    lb_nome_empresa = new QLabel(QStringLiteral("EMPRESA"), this);
    lb_nome_empresa->setObjectName(QStringLiteral("lb_nome_empresa"));
    lb_nome_empresa->hide();

    lb_visualizar = new QLabel(QStringLiteral("Visualizar:"), this);
    lb_visualizar->setObjectName(QStringLiteral("lb_visualizar"));
    cb_visualizar = new QComboBox(this);
    cb_visualizar->setObjectName(QStringLiteral("cb_visualizar"));
    // The entries must stay in the order of Visao, since their index is compared with it and also
    // used as the tab index: entry 1 is ContasRec and opens tab 1.
    cb_visualizar->addItems({QStringLiteral("Inicio"), QStringLiteral("Contas a receber de hoje"),
                             QStringLiteral("Contas a pagar de hoje")});
    cb_visualizar->setCurrentIndex(Inicio);

    pc_inicio = new QTabWidget(this);
    pc_inicio->setObjectName(QStringLiteral("pc_inicio"));
    pc_inicio->setDocumentMode(true);

    pn_inicio = new QWidget;
    pn_inicio->setObjectName(QStringLiteral("pn_inicio"));
    pn_inicio->setAutoFillBackground(true);
    img_logo = new QLabel(pn_inicio);
    img_logo->setObjectName(QStringLiteral("img_logo"));
    img_logo->setAlignment(Qt::AlignCenter);
    auto *li = new QVBoxLayout(pn_inicio);
    li->addWidget(img_logo);

    lb_titulo_rec = barraTitulo(QStringLiteral("lb_titulo_rec"),
                                QStringLiteral(":: Contas a receber vencidas e vencendo hoje"), this);
    grid_rec = gradeContas(QStringLiteral("grid_rec"), QStringLiteral("IDCONTAREC"), QStringLiteral("Cliente"), this);
    lb_titulo_pag = barraTitulo(QStringLiteral("lb_titulo_pag"),
                                QStringLiteral(":: Contas a pagar vencidas e vencendo hoje"), this);
    grid_pag = gradeContas(QStringLiteral("grid_pag"), QStringLiteral("IDCONTAPAG"), QStringLiteral("Fornecedor"), this);

    QWidget *rec = paginaContas(lb_titulo_rec, grid_rec);
    rec->setObjectName(QStringLiteral("ts_contas_rec"));
    QWidget *pag = paginaContas(lb_titulo_pag, grid_pag);
    pag->setObjectName(QStringLiteral("ts_contas_pag"));
    // Tabs are added in the order of Visao too; moving one would show the wrong page for a chosen
    // view.
    pc_inicio->addTab(pn_inicio, QStringLiteral("Inicio"));
    pc_inicio->addTab(rec, QStringLiteral("Contas Rec"));
    pc_inicio->addTab(pag, QStringLiteral("Contas Pag"));
    pc_inicio->tabBar()->hide();
    pc_inicio->setCurrentIndex(Inicio);
    grid_rec->setDataset(DM->ContasRecDiaQuery);
    grid_pag->setDataset(DM->ContasPagDiaQuery);

    auto *linha = new QHBoxLayout;
    linha->addWidget(lbEmpresa);
    linha->addWidget(sEdit1);
    linha->addWidget(bt_empresa);
    linha->addSpacing(24);
    linha->addWidget(lb_visualizar);
    linha->addWidget(cb_visualizar);
    linha->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(linha);
    l->addWidget(pc_inicio, 1);

    definircor(QString());
    // Connected last, so that filling the combo box and setting its index above runs no query. The
    // signal comes only when the index changes, so picking the view already shown does not read
    // the rows again.
    connect(cb_visualizar, &QComboBox::currentIndexChanged, this, &TPainelInicial::cb_visualizarChange);
}

QString TPainelInicial::titulo(const QString &inicio, const QDate &dia)
{
    return inicio + QLatin1Char(' ') + dia.toString(QStringLiteral("dd/M/yyyy"));
}

void TPainelInicial::cb_visualizarChange(int index)
{
    // Every other index, including the -1 of a combo box without a selection, falls back to the
    // logo page and leaves the datasets as they are.
    if (index != ContasRec && index != ContasPag) {
        pc_inicio->setCurrentIndex(Inicio);
        return;
    }
    const bool rec = index == ContasRec;
    pc_inicio->setCurrentIndex(index);
    // Read once, so the title and the query use the same day even if midnight passes between them.
    const QDate hoje = QDate::currentDate();
    (rec ? lb_titulo_rec : lb_titulo_pag)
        ->setText(titulo(rec ? QStringLiteral(":: Contas a receber vencidas e vencendo hoje")
                             : QStringLiteral(":: Contas a pagar vencidas e vencendo hoje"),
                         hoje));
    db::Dataset *q = rec ? DM->ContasRecDiaQuery : DM->ContasPagDiaQuery;
    try {
        // The dataset is closed before its SQL is replaced, and both parameters are set before it
        // opens. With hoje at 5 March, unpaid bills due on 4 and 5 March are listed and one due on
        // 6 March is not.
        q->close();
        q->setSQL(rec ? QStringLiteral("select IDCONTAREC, SITUACAO, DATACAD, DATAVENCTO, VALOR, CLIENTE, GRUPO, "
                                       "ESPECIE, EMPRESA from CONTASREC where SITUACAO = 'a Receber' and "
                                       "DATAVENCTO <= :hoje and EMPRESA = :pempresa")
                      : QStringLiteral("select IDCONTAPAG, SITUACAO, DATACAD, DATAVENCTO, VALOR, FORNECEDOR, GRUPO, "
                                       "ESPECIE, EMPRESA from CONTASPAG where SITUACAO = 'a Pagar' and "
                                       "DATAVENCTO <= :hoje and EMPRESA = :pempresa"));
        q->setParam(QStringLiteral("hoje"), hoje);
        // A text that is not a number becomes 0 here, and the query then looks for bills of
        // company 0.
        q->setParam(QStringLiteral("pempresa"), sLabel1->text().toInt());
        q->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
        q->open();
    } catch (const db::DbError &e) {
        // The page and its title have already changed by now, so after a failure the chosen view
        // stays in front.
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TPainelInicial::carregarlogo(const QString &arquivo)
{
    // Starts as a null pixmap and stays so when the path is empty, names no file or can't be read
    // as an image; setting it then removes the previous logo.
    QPixmap imagem;
    if (!arquivo.isEmpty() && QFileInfo(arquivo).isFile())
        imagem.load(arquivo);
    img_logo->setPixmap(imagem);
}

void TPainelInicial::definircor(const QString &corfundo)
{
    QPalette p = pn_inicio->palette();
    // "0" is caught before the conversion, and a text that yields no colour takes the same way
    // out: the Button colour of this widget's own palette.
    const auto cor = corfundo == QLatin1String("0") ? std::nullopt : ui::textoparacor(corfundo);
    p.setColor(QPalette::Window, cor ? *cor : palette().color(QPalette::Button));
    pn_inicio->setPalette(p);
}
