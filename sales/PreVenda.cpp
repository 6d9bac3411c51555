/*
 * Builds the pre-sale window and moves it between two states: locked, and editing one new
 * pre-sale. The constructor creates and wires the widgets, then FormCreate() fills the combos and
 * opens the datasets, and bloquear() locks the result. sBitBtn1Click() appends a header with its
 * defaults and unlocks the form, somatotal() keeps the totals while the header is being edited,
 * and saving or cancelling locks it again. m_editando carries the state between these methods and
 * decides whether a new pre-sale may start, a save may run or the window may close.
 */
#include "PreVenda.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTime>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "NovosRegistros.h"
#include "NumerosVenda.h"
#include "Registros.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TPreVendaForm *PreVendaForm = nullptr;

// The callback given to the base calls a method of this class, so it must not run before the base
// has been constructed.
TPreVendaForm::TPreVendaForm(QWidget *parent)
    : TFormVenda({DM->PreVendaQuery, DM->IPreVendaQuery, DM->IPrevenda2Query, QStringLiteral("NOMECLIENTE"),
                  QStringLiteral("NOMEVENDEDOR"), QStringLiteral("Essa pré-venda já se encontra em edição em outro terminal."),
                  QStringLiteral("TPreVendaForm"), QStringLiteral("somatotal"), [this] { somatotal(); }},
                 {DM->PreVendaQuery, DM->IPreVendaQuery, DM->IPrevenda2Query}, parent)
{
    setObjectName(QStringLiteral("PreVendaForm"));
    setWindowTitle(QStringLiteral("Pré-Venda"));
    db::Dataset *q = cabecalho();
    for (const char *f : {"TOTALPRODUTOS", "TOTALSERV", "TOTALSUB", "TOTALDESC", "TOTALACRE", "TOTAL"})
        q->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("TOTALDESCP"), QStringLiteral("2"));
    q->setDisplayFormat(QStringLiteral("TOTALACREP"), QStringLiteral("2"));

    // top
    sBitBtn1 = botao("sBitBtn1", QStringLiteral("Nova Pré-Venda[F5]"));
    sBitBtn2 = botao("sBitBtn2", QStringLiteral("Gravar"));
    sBitBtn3 = botao("sBitBtn3", QStringLiteral("Cancelar"));
    sBitBtn4 = botao("sBitBtn4", QStringLiteral("Imprimir Pré-Venda"));
    sBitBtn4->hide();

    // "Cabeçalho"
    ed_codigo = edit("ed_codigo", "CODIGO");
    // CODIGO is filled in by the save, so the box takes no focus by Tab or click. The time and the
    // two name boxes are treated the same way.
    ed_codigo->setFocusPolicy(Qt::NoFocus);
    ed_codigo->setMaximumWidth(90);
    ed_data = new ui::DBDateEdit(q, QStringLiteral("DATA"), this);
    ed_data->setObjectName(QStringLiteral("ed_data"));
    ed_data->setFixedWidth(ed_data->minimumWidth()); // the date and its calendar button
    ed_hora = edit("ed_hora", "HORA");
    ed_hora->setFocusPolicy(Qt::NoFocus);
    ed_hora->setFixedWidth(60);
    sDBEdit5 = codigo("sDBEdit5", "IDVENDEDOR", 70);
    ed_nomevendedor = edit("ed_nomevendedor", "NOMEVENDEDOR");
    ed_nomevendedor->setFocusPolicy(Qt::NoFocus);
    ed_nomevendedor->setMinimumWidth(240);
    sDBEdit3 = codigo("sDBEdit3", "IDCLIENTE", 90);
    ed_nomecliente = edit("ed_nomecliente", "NOMECLIENTE");
    ed_nomecliente->setFocusPolicy(Qt::NoFocus);
    ed_nomecliente->setMinimumWidth(240);
    bt_cli_cad = botao("bt_cli_cad", QStringLiteral("Cadastrar"));
    cb_tabela = combo("cb_tabela", "TABELAPRECO");
    cb_formapagto = combo("cb_formapagto", "FORMAPAGTO");
    cb_formapagto->setMinimumWidth(200);
    ed_ficha = edit("ed_ficha", "FICHA");
    QFont grande = ed_ficha->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    ed_ficha->setFont(grande);
    ed_ficha->setMaximumWidth(160);
    auto *cab = new QGroupBox(QStringLiteral("Cabeçalho"), this);
    {
        auto *g = new QGridLayout(cab);
        g->addWidget(rotulo(QStringLiteral("Nº da Pré-Venda:")), 0, 0);
        g->addLayout(linha({ed_codigo, rotulo(QStringLiteral("Data e Hora:")), ed_data, ed_hora}), 0, 1);
        g->addWidget(rotulo(QStringLiteral("Vendedor:")), 1, 0);
        g->addLayout(linha({sDBEdit5, ed_nomevendedor}), 1, 1);
        g->addWidget(rotulo(QStringLiteral("Cliente:")), 2, 0);
        g->addLayout(linha({sDBEdit3, ed_nomecliente, bt_cli_cad}), 2, 1);
        g->addWidget(rotulo(QStringLiteral("Tabela de Preço:")), 3, 0);
        g->addLayout(linha({cb_tabela, rotulo(QStringLiteral("Forma de Pagto:")), cb_formapagto}), 3, 1);
    }
    auto *ficha = new QGroupBox(QStringLiteral("Número da Ficha"), this);
    (new QVBoxLayout(ficha))->addWidget(ed_ficha);

    // "Totais"
    ed_totalsub = valor("ed_totalsub", "TOTALSUB");
    ed_totalacrep = valor("ed_totalacrep", "TOTALACREP", true);
    ed_totalacre = valor("ed_totalacre", "TOTALACRE", true);
    ed_totaldescp = valor("ed_totaldescp", "TOTALDESCP", true);
    ed_totaldesc = valor("ed_totaldesc", "TOTALDESC", true);
    ed_total = valor("ed_total", "TOTAL");
    ed_totalacrep->setMaximumWidth(70);
    ed_totaldescp->setMaximumWidth(70);
    lb_desconto = rotulo(QStringLiteral("Desconto"));
    auto *tot = new QGroupBox(QStringLiteral("Totais"), this);
    {
        auto *g = new QGridLayout(tot);
        g->addWidget(rotulo(QStringLiteral("Sub-Total")), 0, 0);
        g->addWidget(ed_totalsub, 0, 2);
        g->addWidget(rotulo(QStringLiteral("Acréscimo")), 1, 0);
        g->addLayout(linha({ed_totalacrep, rotulo(QStringLiteral("%"))}, false), 1, 1);
        g->addWidget(ed_totalacre, 1, 2);
        g->addWidget(lb_desconto, 2, 0);
        g->addLayout(linha({ed_totaldescp, rotulo(QStringLiteral("%"))}, false), 2, 1);
        g->addWidget(ed_totaldesc, 2, 2);
        auto *lbTotal = rotulo(QStringLiteral("Total"));
        negrito(lbTotal, ed_total);
        g->addWidget(lbTotal, 3, 0);
        g->addWidget(ed_total, 3, 2);
    }

    // pages
    montarpaginas();
    ts_obs = pagina("ts_obs", QStringLiteral("Observações Gerais"));

    ed_totalitem = montaritens("ed_totalitem", nullptr,
                               colunas({{"NPROD", 85}, {"DESCRICAO", 320}, {"QTDE", 60}, {"VALORPROD", 90},
                                        {"DESCP", 70}, {"DESCV", 80}, {"VALORTOTAL", 100}, {"OBS", 200}}));
    ed_totalprodutos = rodape(ts_itens, "ed_totalprodutos", "TOTALPRODUTOS");
    // The base builds the service entry widgets and hands them back. They are kept in members
    // because FormCreate() still has to fill cb_tabelaserv with the price tables.
    const EntradaServico serv = montarservicos(
        {"por Código:", "ed_totalservitem", "cb_tabelaserv", "ed_obsserv", false, true},
        colunas({{"NSERV", 85}, {"DESCRICAO", 340}, {"QTDE", 60}, {"VALORSERV", 90}, {"VALORTOTAL", 100}, {"OBS", 200}}));
    ed_totalservitem = serv.total;
    cb_tabelaserv = serv.tabela;
    ed_obsserv = serv.obs;
    ed_totalserv = rodape(ts_servicos, "ed_totalserv", "TOTALSERV");
    mm_obs = new ui::DBMemo(q, QStringLiteral("OBS"), this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    (new QVBoxLayout(ts_obs))->addWidget(mm_obs);

    auto *topo = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{sBitBtn1, sBitBtn2, sBitBtn3, sBitBtn4})
        topo->addWidget(w);
    topo->addStretch();
    auto *meio = new QHBoxLayout;
    meio->addWidget(cab, 3);
    auto *dir = new QVBoxLayout;
    dir->addWidget(ficha);
    dir->addWidget(tot);
    meio->addLayout(dir, 2);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(meio);
    l->addWidget(PageControl1, 1);
    resize(1100, 760);

    ui::aoclicar(sBitBtn1, this, &TPreVendaForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TPreVendaForm::sBitBtn2Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &TPreVendaForm::sBitBtn3Click);
    connect(bt_cli_cad, &QPushButton::clicked, this, &TFormVenda::bt_cli_cadClick);
    ligartotal(ed_totaldescp, ed_totaldesc, "TOTALSUB", 100);
    ligartotal(ed_totalacrep, ed_totalacre, "TOTALSUB", 100);
    montarlinhas();
    registraraberto();

    // FormCreate() fills combos and may hide a tab, so it has to follow the building of the
    // widgets. bloquear() comes last because it disables the children that exist at that moment; a
    // widget added after it would start enabled.
    executar([this] { FormCreate(); });
    bloquear();
}

TPreVendaForm::~TPreVendaForm()
{
    // The global pointer is cleared only if it refers to this form, so destroying another instance
    // leaves it intact.
    if (PreVendaForm == this)
        PreVendaForm = nullptr;
}

void TPreVendaForm::FormCreate()
{
    PageControl1->setCurrentIndex(0);
    permissoes("V_PERM_ALTPRECO", "V_PERM_DESCTOT", {ed_totaldescp, ed_totaldesc, lb_desconto});
    // The tab is hidden and not removed: its widgets stay alive for the code that fills and resets
    // them, and TOTALSERV keeps the 0 that a new pre-sale gives it.
    if (nao("V_ABASERV"))
        PageControl1->setTabVisible(PageControl1->indexOf(ts_servicos), false);
    carregardescricoes();
    cb_formapagto->clear();
    cb_formapagto->addItems(registros::grupofin(QStringLiteral("ES")));
    carregartabelas(cb_tabela, QStringLiteral("EST"));
    carregartabelas(cb_tabelaserv, QStringLiteral("SERV"));

    db::Dataset *q = cabecalho();
    q->close();
    // The query asks for key 0 because no stored pre-sale is wanted here, just the columns of the
    // table, so that append() has fields to fill.
    q->setSQL(QStringLiteral("select * from PREVENDA where IDPREVENDA = 0"));
    q->clearParams();
    q->open();
    abrirlinhas();
    casasprecos();
    resetaitem();
    resetaservico();
}

// Reopens both line datasets on number '0', which takes the lines of the previous pre-sale out of
// the grids. Saved lines carry the real number by then, and new ones have an empty NPREVENDA until
// the save.
void TPreVendaForm::abrirlinhas()
{
    const struct {
        db::Dataset *ds;
        const char *sql;
    } linhas[] = {
        {DM->IPreVendaQuery, "select * from IPREVENDA where NPREVENDA = '0' order by IDIPREVENDA"},
        {DM->IPrevenda2Query, "select * from IPREVENDA2 where NPREVENDA = '0' order by IDIPREVENDA2"},
    };
    for (const auto &l : linhas) {
        l.ds->close();
        l.ds->setSQL(QString::fromLatin1(l.sql));
        l.ds->clearParams();
        l.ds->open();
    }
    formatolinhas();
}

// ---------------------------------------------------------------- states

void TPreVendaForm::bloquear()
{
    m_editando = false;
    // The search goes through all levels of children, so widgets inside group boxes and tab pages
    // are reached as well. Containers and labels are not in the list of types and keep their
    // state. The loop also disables sBitBtn1, which is why that button is enabled again after it.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
            || qobject_cast<QPushButton *>(w) || qobject_cast<ui::DBGrid *>(w))
            w->setEnabled(false);
    }
    sBitBtn1->setEnabled(true);
}

void TPreVendaForm::sBitBtn1Click()
{
    // A pre-sale in progress must not be replaced: going on would reopen the line datasets and
    // append a second header.
    if (m_editando)
        return;
    executar([this] {
        db::Dataset *q = cabecalho();
        abrirlinhas();
        if (!q->active())
            q->open();
        q->append();
        // The clock is read once for both fields. Two readings around midnight could pair the old
        // date with the new time.
        const QDateTime agora_ = agora();
        q->setValue(QStringLiteral("DATA"), agora_.date());
        q->setValue(QStringLiteral("HORA"), agora_.time().toString(QStringLiteral("hh:mm")));
        q->setValue(QStringLiteral("TABELAPRECO"), config("V_TABELAVENDA"));
        q->setValue(QStringLiteral("TABELAPRECOS"), config("SERV_TAB01"));
        q->setValue(QStringLiteral("FORMAPAGTO"), config("V_ESPECIE"));
        q->setValue(QStringLiteral("IDCLIENTE"), config("V_CODCLI"));
        q->setValue(QStringLiteral("NOMECLIENTE"), config("V_NOMECLI"));
        q->setValue(QStringLiteral("EMPRESA"), empresaatual());
        // The totals start at 0 and not at null, so the sums begin from known values and an
        // untouched pre-sale is refused by the zero check of the save.
        for (const char *f : {"TOTALPRODUTOS", "TOTALSERV", "TOTALSUB", "TOTALDESCP", "TOTALDESC", "TOTALACREP",
                              "TOTALACRE", "TOTAL"})
            q->setValue(QString::fromLatin1(f), 0.0);
        // The logged-in employee becomes the salesman if the access record marks him as one. The
        // tests run from left to right: the pointer, the open query and the current row are
        // checked before a field is read.
        db::Query *acesso = acessoatual();
        if (acesso && acesso->active() && acesso->recNo() >= 0
            && acesso->asString(QStringLiteral("VENDEDOR")) == QLatin1String("Sim")) {
            q->setValue(QStringLiteral("IDVENDEDOR"), acesso->value(QStringLiteral("IDFUNC")));
            q->setValue(QStringLiteral("NOMEVENDEDOR"), acesso->value(QStringLiteral("FUNCIONARIO")));
        }
        // The flag is set after the defaults have been written. If one of the steps above throws,
        // the form is still locked and m_editando still false.
        m_editando = true;
        for (QWidget *w : findChildren<QWidget *>())
            if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
                || qobject_cast<QPushButton *>(w) || qobject_cast<ui::DBGrid *>(w))
                w->setEnabled(true);
        sBitBtn1->setEnabled(false);
        // The permissions must be applied after the loop, which has just enabled every box of the
        // listed types, the date and salesman boxes among them.
        ed_data->setEnabled(config("V_PERM_DATA") == QLatin1String("S"));
        const bool vendedor = config("V_PERMVENDEDOR") == QLatin1String("S");
        sDBEdit5->setEnabled(vendedor);
        resetaitem();
        resetaservico();
        // A user who may not choose the salesman starts at the barcode box, since a disabled box
        // cannot take the focus.
        if (vendedor)
            sDBEdit5->setFocus();
        else
            ed_codbarras->setFocus();
    });
}

// With products 100.00, services 50.00, surcharge 10.00 and discount 15.00, TOTALSUB becomes
// 150.00 and TOTAL 145.00. Both are amounts in reais held as doubles, unlike the integer cents of
// plano::centavos(). Outside an edit or insert nothing is written, so a late call leaves a
// finished header alone.
void TPreVendaForm::somatotal()
{
    db::Dataset *q = cabecalho();
    if (!q->editing())
        return;
    const double sub = numerosvenda::centavos(q->asFloat(QStringLiteral("TOTALPRODUTOS")) + q->asFloat(QStringLiteral("TOTALSERV")));
    q->setValue(QStringLiteral("TOTALSUB"), sub);
    q->setValue(QStringLiteral("TOTAL"), numerosvenda::centavos(sub + q->asFloat(QStringLiteral("TOTALACRE"))
                                                                - q->asFloat(QStringLiteral("TOTALDESC"))));
}

// ---------------------------------------------------------------- save, cancel, close

bool TPreVendaForm::sBitBtn2Click()
{
    // The result lives outside the lambda because a return inside it leaves just the lambda. Each
    // early exit therefore answers false.
    bool gravado = false;
    executar([&] {
        db::Dataset *q = cabecalho();
        if (!m_editando || !q->editing())
            return;
        // Text still being typed in these boxes has to reach the header before the total is read;
        // otherwise the check and the save would work with the old values.
        for (ui::DBEdit *e : {sDBEdit3, ed_ficha, ed_totaldescp, ed_totaldesc, ed_totalacrep, ed_totalacre})
            e->commitText();
        if (numerosvenda::centavos(q->asFloat(QStringLiteral("TOTAL"))) <= 0) {
            ui::warning(ui::ATENCAO, QStringLiteral("O total da pré-venda não pode ser R$ 0,00 ZERO. Verifique!"), this);
            return;
        }
        if (ui::messageBox(ui::ATENCAO, QStringLiteral("Confirma o cadastro da pré-venda?"), ui::Icon::Warning,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
            != QMessageBox::Yes)
            return;
        // Read before the save starts, because posting the header ends its Insert state.
        const bool novo = q->state() == db::DatasetState::Insert;
        // The callbacks depend on each other: the first completes the header and posts open lines,
        // the second reads the CODIGO that the first has set, and the third turns an exception
        // into the message for the user.
        const Documento::Resultado r = doc.gravar(
            q,
            [&] {
                // A number is drawn for a new record alone; a header that is merely being edited
                // keeps the one it has.
                if (novo)
                    q->setValue(QStringLiteral("CODIGO"),
                                doc.numero(Numeracao(QStringLiteral("PREVENDA"), QStringLiteral("CODIGO"))));
                if (q->isNull(QStringLiteral("EMPRESA")))
                    q->setValue(QStringLiteral("EMPRESA"), empresaatual());
                // A line still open for editing is posted here, so that its last changes belong to
                // the save.
                for (db::Dataset *l : {DM->IPreVendaQuery, DM->IPrevenda2Query})
                    if (l->editing())
                        l->post();
            },
            [&] {
                // Until now the lines had an empty NPREVENDA, set by montarlinhas(). This ties
                // them to the header through its number and company.
                numerarlinhas(QStringLiteral("NPREVENDA"), q->asString(QStringLiteral("CODIGO")),
                              q->value(QStringLiteral("EMPRESA")));
            },
            [this](const std::exception &e) {
                Documento::traduzir(e, QStringLiteral("Essa pré-venda já se encontra em edição em outro terminal."));
            });
        // Any other result leaves the form in editing, so the user can correct the data and try
        // again.
        if (r != Documento::Gravado)
            return;
        gravado = true;
        bloquear();
    });
    return gravado;
}

void TPreVendaForm::sBitBtn3Click()
{
    if (!m_editando)
        return;
    // The document is undone before the form is locked. bloquear() then resets m_editando, without
    // which done() would refuse to close the window.
    executar([this] { doc.cancelar(); });
    bloquear();
    resetaitem();
    resetaservico();
}

void TPreVendaForm::done(int r)
{
    // QDialog brings accept, reject and the window's close button here, so this one test guards
    // all of them. Returning without calling the base keeps the window open.
    if (m_editando || cabecalho()->editing()) {
        ui::warning(ui::ATENCAO, QStringLiteral("A pré-venda está em andamento. Cancele para poder fechar a janela."),
                    this);
        return;
    }
    executar([this] { doc.cancelar(); });
    QDialog::done(r);
}

void TPreVendaForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        // While sBitBtn1 is disabled, F5 does nothing, but the key is still consumed and does not
        // reach the base class.
        if (sBitBtn1->isEnabled())
            sBitBtn1Click();
        return;
    }
    TFormVenda::keyPressEvent(event);
}
