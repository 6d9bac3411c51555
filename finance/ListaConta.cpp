/*
 * Builds the filter row of the account lists, turns the choices made there into search conditions
 * and row colours, and adds totals, grouping and settlement for the payables and receivables. The
 * namespace functions create the widgets; TFrameListaConta keeps them with a copy of the Filtros
 * and reads both whenever condicoes or corLinha is called. TFrameContaPagRec adds its own controls
 * to the same row through montarcontas, which has to run after the list is configured and before
 * the first search. Opening or closing the list's query recalculates the totals. Grouping copies
 * the rows into a tree that replaces the grid until desagrupar shows the grid again and repeats
 * the search.
 */
#include "ListaConta.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DM.h"
#include "FormConta.h"
#include "Parcelas.h"
#include "VexaUtils.h"
#include "ui/AcaoBotao.h"
#include "ui/ColunasGrade.h"
#include "ui/DBControls.h"
#include "ui/DateEdit.h"
#include "ui/Messages.h"

namespace listaconta {

// The id of each button is its index in itens, and callers rely on that to map a choice back to a
// state or a date column. The marked index must exist in itens, since the button found for it is
// used without a check. The button group is a child of the box and is destroyed with it.
QGroupBox *grupo(QWidget *pai, const QString &titulo, const QStringList &itens, QButtonGroup *&botoes, int marcado,
                 const std::function<QIcon(int)> &icone)
{
    auto *g = new QGroupBox(titulo, pai);
    botoes = new QButtonGroup(g);
    auto *l = new QHBoxLayout(g);
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens.at(i), g);
        if (icone)
            b->setIcon(icone(i));
        botoes->addButton(b, i);
        l->addWidget(b);
    }
    // Checking a button from code does not emit idClicked, so building the group starts no search.
    botoes->button(marcado)->setChecked(true);
    return g;
}

QLabel *legenda(QWidget *pai, const QString &texto, const QColor &cor)
{
    auto *l = new QLabel(texto, pai);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
    return l;
}

QGroupBox *legendas(QWidget *pai, const QList<QPair<QString, QColor>> &linhas)
{
    auto *g = new QGroupBox(QStringLiteral("Legenda"), pai);
    auto *l = new QVBoxLayout(g);
    l->setSpacing(0);
    for (const auto &[texto, cor] : linhas)
        l->addWidget(legenda(g, texto, cor));
    return g;
}

// The order of the four texts fixes the ids 0 to 3 that campodata uses as indexes, so both must
// change together.
QGroupBox *grupodatas(QWidget *pai, const QString &pagamento, QButtonGroup *&datas)
{
    QGroupBox *g = grupo(pai, QStringLiteral("por Data"),
                         {QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"), pagamento},
                         datas, 0);
    g->setObjectName(QStringLiteral("rg_data"));
    return g;
}

QString campodata(int tipo)
{
    static const char *const campos[] = {nullptr, "DATACAD", "DATAVENCTO", "DATAPAG"};
    // Ids outside 1 to 3 give an empty name, which covers "Nenhum" (0) and the -1 Qt returns when
    // no button is checked. For example, 2 gives DATAVENCTO.
    return tipo > 0 && tipo < 4 ? QString::fromLatin1(campos[tipo]) : QString();
}

QLayout *periodo(QWidget *pai, QButtonGroup *datas, ui::DateEdit *&inicial, ui::DateEdit *&final)
{
    inicial = new ui::DateEdit(QDate::currentDate(), pai);
    inicial->setObjectName(QStringLiteral("dt_inicial"));
    final = new ui::DateEdit(QDate::currentDate(), pai);
    final->setObjectName(QStringLiteral("dt_final"));
    auto *l = new QVBoxLayout;
    for (const auto &[rotulo, data] : {std::pair<QString, ui::DateEdit *>{QStringLiteral("Período Inicial:"), inicial},
                                       {QStringLiteral("Período Final:"), final}}) {
        // Both dates start disabled to match "Nenhum", which is checked at the start without a
        // click that would run the handler below.
        data->setEnabled(false);
        auto *linha = new QHBoxLayout;
        linha->addWidget(new QLabel(rotulo, pai));
        linha->addWidget(data);
        l->addLayout(linha);
    }
    // The lambda copies the two pointers, so it must be made after both fields are created. Using
    // inicial as the context object drops the connection when that field is destroyed.
    QObject::connect(datas, &QButtonGroup::idClicked, inicial, [inicial, final](int id) {
        inicial->setEnabled(id != 0);
        final->setEnabled(id != 0);
    });
    return l;
}

void filtrodata(ui::Condicoes &c, int tipo, const QString &prefixo, const QDate &inicio, const QDate &fim)
{
    const QString campo = campodata(tipo);
    if (campo.isEmpty())
        return;
    // With kind 3 and no prefix the conditions are DATAPAG >= the first date and DATAPAG <= the
    // last. Rows without a payment date fail both comparisons and drop out of the list, and equal
    // dates select a single day.
    c.adicionar(prefixo + campo + QStringLiteral(" >= %1"), inicio);
    c.adicionar(prefixo + campo + QStringLiteral(" <= %1"), fim);
}

} // namespace listaconta

void TFrameListaConta::montarfiltros(const Filtros &filtros)
{
    m_filtros = filtros;
    rg_status = listaconta::grupo(this, filtros.tituloStatus, filtros.status, status, 1);
    rg_status->setObjectName(QStringLiteral("rg_status"));
    rg_data = listaconta::grupodatas(this, filtros.pagamento, datas);
    QLayout *periodo = listaconta::periodo(this, datas, dt_inicial, dt_final);
    connect(status, &QButtonGroup::idClicked, this, [this] { pesquisar(); });
    // the filters take a row of their own under the search bar
    m_linha = new QHBoxLayout;
    m_linha->addWidget(rg_status);
    m_linha->addWidget(rg_data);
    m_linha->addLayout(periodo);
    m_linha->addWidget(listaconta::legendas(this, filtros.legenda));
    m_linha->addStretch();
    if (auto *principal = qobject_cast<QBoxLayout *>(layout()))
        principal->addLayout(m_linha);
}

QString TFrameListaConta::situacao() const
{
    const int s = status ? status->checkedId() : 0;
    return s > 0 && s < m_filtros.status.size() ? m_filtros.status.at(s) : QString();
}

QVariantMap TFrameListaConta::parametros() const
{
    QVariantMap p;
    db::Dataset *q = lista();
    for (const QString &n : q->paramNames())
        p.insert(n, q->param(n));
    return p;
}

// The fixed conditions come first, then the state, the frame's own filters and the period. The
// date group and both date fields are read without a null check, so montarfiltros must have run
// before any search.
void TFrameListaConta::condicoes(ui::Condicoes &c) const
{
    condicoesFixas(c);
    const QString s = situacao();
    if (!s.isEmpty())
        c.adicionar(m_filtros.prefixo + QStringLiteral("SITUACAO = %1"), s);
    condicoesFiltros(c);
    listaconta::filtrodata(c, datas->checkedId(), m_filtros.prefixo, dt_inicial->date(), dt_final->date());
}

QColor TFrameListaConta::corLinha(int row) const
{
    const db::Query *q = lista();
    const QVariant venc = q->valueAt(row, QStringLiteral("DATAVENCTO"));
    // A row without a due date gets an invalid colour, so it keeps the grid's own, whatever its
    // state.
    if (!venc.isValid() || venc.isNull())
        return {};
    const QString s = q->valueAt(row, QStringLiteral("SITUACAO")).toString();
    // Only open accounts are coloured by date. Another state takes its entry in cores, and one
    // with no entry gets an invalid colour, again the grid's own.
    if (s != m_filtros.aberta)
        return m_filtros.cores.value(s);
    const QDate v = venc.toDate();
    const QDate hoje = QDate::currentDate();
    // With diasAVencer 3 and today the 10th, the 9th is red, the 11th to the 13th are purple and
    // the 14th is black. The 10th is red when hojeVencida is set and purple otherwise, because it
    // then falls into the next test.
    if (v < hoje || (m_filtros.hojeVencida && v == hoje))
        return Qt::red;
    if (v <= hoje.addDays(m_filtros.diasAVencer))
        return QColor(128, 0, 128);
    return Qt::black;
}

ui::FrameLista::Config TFrameContaPagRec::configconta(const Grade &g)
{
    Config c;
    c.tabela = g.tabela;
    c.lista = g.lista;
    c.campoChave = g.chave;
    c.chaveGrade = g.tabela;
    c.titulo = g.titulo;
    c.colunas = {{g.chave, QStringLiteral("Cod."), 50},
                 {QStringLiteral("DATACAD"), QStringLiteral("* Emissão"), 80},
                 {QStringLiteral("GRUPO"), QStringLiteral("* Plano de Conta"), 150},
                 {QStringLiteral("NOMECONTA"), QStringLiteral("* Histórico Lançamento"), 200}};
    c.colunas += g.pessoa;
    c.colunas += QList<ui::ColunaLista>{{QStringLiteral("PARCELA"), QStringLiteral("* Parcela"), 60},
                                        {QStringLiteral("NDOC"), QStringLiteral("* Nº Documento"), 90},
                                        {QStringLiteral("TIPODOC"), QStringLiteral("* Tipo do Documento"), 110},
                                        {QStringLiteral("ESPECIE"), QStringLiteral("* Espécie"), 110},
                                        {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 70},
                                        {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 80}};
    // Taken at this point because "Vencimento" is the last column so far. The index depends on how
    // many counterpart columns came in: with two there are 4 + 2 + 6 = 12 columns and the index is
    // 11. Adding g.atraso first would make it point to another column.
    c.colunaOrdem = c.colunas.size() - 1;
    c.colunas += g.atraso;
    c.colunas += QList<ui::ColunaLista>{{QStringLiteral("VALOR"), QStringLiteral("Valor da Conta"), 100},
                                        {QStringLiteral("DATAPAG"), g.pagamento, 80},
                                        {QStringLiteral("VALORPAG"), g.pago, 100},
                                        {QStringLiteral("ANEXOS"), QStringLiteral("* Anexos ?"), 60},
                                        {QStringLiteral("CENTROCUSTO"), g.centrocusto, 120}};
    c.tipos = {g.busca,
               {QStringLiteral("por Descrição"), ui::TipoPesquisa::Contem, {QStringLiteral("NOMECONTA")}},
               {QStringLiteral("por Nº de Documento"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("NDOC")}}};
    c.limite = false;
    c.nomeExportacao = g.titulo;
    c.tituloRelatorio = g.titulo;
    c.direitoCadastrar = g.direitos + QStringLiteral("_CAD");
    c.direitoAlterar = g.direitos + QStringLiteral("_ALT");
    c.direitoExcluir = g.direitos + QStringLiteral("_DEL");
    c.direitoExportar = g.direitos + QStringLiteral("_EXP");
    c.direitoOutros = g.direitos + QStringLiteral("_OUT");
    return c;
}

// Runs once the list is configured, as it sets formats on lista() and places its buttons around
// those of the search bar. The open state and the settlement right are kept here for prepararform
// and aplicarDireitos.
void TFrameContaPagRec::montarcontas(const Contas &contas)
{
    m_direitoBaixa = contas.direitoBaixa;
    m_aberta = contas.aberta;
    lista()->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    lista()->setDisplayFormat(QStringLiteral("VALORPAG"), QStringLiteral("currency"));
    // The search bar is expected as the first item of the frame's layout; the settlement button
    // and the grouping bar are placed only when it is a box layout.
    auto *topo = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout());

    bt_baixa = new QPushButton(QStringLiteral("Baixa / Estorno"), this);
    bt_baixa->setObjectName(QStringLiteral("bt_baixa"));
    ui::aoclicar(bt_baixa, this, &TFrameContaPagRec::bt_baixaClick);
    if (topo)
        topo->insertWidget(topo->indexOf(bt_excluir) + 1, bt_baixa);

    // Only the Filtros part of contas is passed on, and it creates the row that linhaFiltros
    // returns, so the inserts below must come after it.
    montarfiltros(contas);
    ed_plano = new QLineEdit(this);
    ed_plano->setObjectName(QStringLiteral("ed_plano"));
    ed_plano->installEventFilter(this);
    auto *plano = new QVBoxLayout;
    plano->addWidget(new QLabel(QStringLiteral("Plano de Conta:"), this));
    plano->addWidget(ed_plano);
    linhaFiltros()->insertLayout(0, plano);
    ed_total = new QLineEdit(this);
    ed_total->setObjectName(QStringLiteral("ed_total"));
    ed_pago = new QLineEdit(this);
    ed_pago->setObjectName(contas.nomePago);
    for (QLineEdit *e : {ed_total, ed_pago}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
    }
    auto *totais = new QGridLayout;
    totais->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 0);
    totais->addWidget(ed_total, 0, 1);
    totais->addWidget(new QLabel(contas.rotuloPago, this), 1, 0);
    totais->addWidget(ed_pago, 1, 1);
    // The row now holds the plan, the states, the dates, the period, the legend and the stretch,
    // six items, so the totals go in at index 5, between the legend and the stretch.
    linhaFiltros()->insertLayout(linhaFiltros()->count() - 1, totais);

    // grouping
    auto *dica = new QLabel(QStringLiteral("* Clique com o botão direito sobre a coluna\n"
                                           "da tabela abaixo para o agrupamento."),
                            this);
    QPalette azul = dica->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    dica->setPalette(azul);
    lb_agrupado = new QLabel(QStringLiteral("..."), this);
    lb_agrupado->setObjectName(QStringLiteral("lb_agrupado"));
    bt_desagrupar = new QPushButton(QStringLiteral("Desagrupar"), this);
    bt_desagrupar->setObjectName(QStringLiteral("bt_desagrupar"));
    bt_expandir = new QPushButton(QStringLiteral("+"), this);
    bt_expandir->setObjectName(QStringLiteral("bt_expandir"));
    bt_expandir->setToolTip(QStringLiteral("Expandir todos"));
    bt_recolher = new QPushButton(QStringLiteral("-"), this);
    bt_recolher->setObjectName(QStringLiteral("bt_recolher"));
    bt_recolher->setToolTip(QStringLiteral("Recolher todos"));
    for (QPushButton *b : {bt_expandir, bt_recolher})
        b->setMaximumWidth(28);
    if (topo) {
        // Each insert at the same position pushes the earlier ones to the right, so the calls run
        // from right to left. On screen the order is the hint, "Agrupado por:", the label,
        // "Desagrupar", "+", "-" and then the title.
        const int pos = topo->indexOf(lb_titulo);
        topo->insertWidget(pos, bt_recolher);
        topo->insertWidget(pos, bt_expandir);
        topo->insertWidget(pos, bt_desagrupar);
        topo->insertWidget(pos, lb_agrupado);
        topo->insertWidget(pos, new QLabel(QStringLiteral("Agrupado por:"), this));
        topo->insertWidget(pos, dica);
    }
    arvore = new QTreeWidget(this);
    ui::titulosinteiros(arvore->header());
    arvore->setObjectName(QStringLiteral("arvore"));
    arvore->hide();
    // The tree stands right after the grid with a stretch of its own; only one of the two is
    // visible at a time, so it fills the grid's place when rows are grouped.
    if (auto *principal = qobject_cast<QBoxLayout *>(layout()))
        principal->insertWidget(principal->indexOf(grid) + 1, arvore, 1);
    grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint &p) {
        // The logical index still names the right column after the user has moved columns. A click
        // beyond the last title gives -1, which agrupar refuses.
        if (!agrupado())
            agrupar(grid->horizontalHeader()->logicalIndexAt(p));
    });
    connect(bt_desagrupar, &QPushButton::clicked, this, &TFrameContaPagRec::desagrupar);
    connect(bt_expandir, &QPushButton::clicked, arvore, &QTreeWidget::expandAll);
    connect(bt_recolher, &QPushButton::clicked, arvore, &QTreeWidget::collapseAll);
    for (QPushButton *b : {bt_desagrupar, bt_expandir, bt_recolher})
        b->setEnabled(false);

    connect(lista(), &db::Query::opened, this, &TFrameContaPagRec::totalizar);
    connect(lista(), &db::Query::closed, this, &TFrameContaPagRec::totalizar);
    // The signals report only later changes, so this call fills the fields for the state the list
    // is in now.
    totalizar();
}

bool TFrameContaPagRec::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_plano && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // While the rows are grouped the search button is disabled and Enter must not search
            // either, or the list would change behind the tree. The key is swallowed in both
            // cases, so it goes no further.
            if (bt_pesquisar->isEnabled())
                pesquisar();
            return true;
        }
    }
    return TFrameListaConta::eventFilter(watched, event);
}

void TFrameContaPagRec::aplicarDireitos()
{
    TFrameListaConta::aplicarDireitos();
    bt_baixa->setEnabled(permitido(m_direitoBaixa));
    // The base class and the line above enable buttons by right alone, so a call made while
    // grouped would bring back commands that need the grid's current row. Grouping therefore has
    // the last word.
    if (agrupado())
        for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_baixa, bt_exportar,
                                                           bt_outros})
            w->setEnabled(false);
}

void TFrameContaPagRec::condicoesFiltros(ui::Condicoes &c) const
{
    // The typed text and the column are both put in upper case, so "luz" becomes %LUZ% and matches
    // anywhere in GRUPO whatever its case. Escaping the text keeps a typed % or _ from acting as a
    // wildcard. A blank field adds no condition.
    const QString plano = ed_plano->text().trimmed().toUpper();
    if (!plano.isEmpty())
        c.adicionar(QStringLiteral("upper(GRUPO) like %1 escape '\\'"),
                    QStringLiteral("%") + ui::escaparlike(plano) + QStringLiteral("%"));
}

void TFrameContaPagRec::totalizar()
{
    // The positions follow the order of the sums requested below: 0 is VALOR and 1 is VALORPAG. An
    // empty list or a null sum reads as 0, so both fields then show a formatted zero.
    const auto mostrar = [this](const QVariantList &somas) {
        ed_total->setText(formatarvalor(arredondarvalor(somas.value(0).toDouble())));
        ed_pago->setText(formatarvalor(arredondarvalor(somas.value(1).toDouble())));
    };
    if (!lista()->active()) {
        // A sum still pending for the closed list is dropped first, so that it cannot arrive later
        // and overwrite the zeros.
        descartaragregado();
        mostrar({});
        return;
    }
    // over every row the search lists, read or not; the first rows are shown meanwhile
    ed_total->clear();
    ed_pago->clear();
    try {
        agregardepois({QStringLiteral("sum(VALOR)"), QStringLiteral("sum(VALORPAG)")}, mostrar);
    } catch (const db::DbError &e) {
        erro(e);
        mostrar({});
    }
}

QString TFrameContaPagRec::textoExclusao() const
{
    db::Dataset *q = lista();
    return QStringLiteral("Deseja excluir o registro selecionado?\n\nPlano de Conta: ") + q->asString(QStringLiteral("GRUPO"))
           + QStringLiteral("\nDescrição: ") + q->asString(QStringLiteral("NOMECONTA"));
}

bool TFrameContaPagRec::prepararform(FormConta &f, const QVariantMap &novos, const QStringList &fechadas,
                                     const QString &aviso)
{
    db::Dataset *q = lista();
    if (q->state() == db::DatasetState::Insert) {
        q->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
        q->setValue(QStringLiteral("PARCELA"), QStringLiteral("01/01"));
        q->setValue(QStringLiteral("SITUACAO"), m_aberta);
        q->setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
        // The values in novos are written last and so replace any of the defaults above; a
        // SITUACAO given there wins over the open state.
        for (auto it = novos.cbegin(); it != novos.cend(); ++it)
            q->setValue(it.key(), it.value());
        return false;
    }
    // Only rows that already exist reach this test. The false result, also given for new rows,
    // tells the caller that nothing was locked.
    if (!fechadas.contains(q->asString(QStringLiteral("SITUACAO"))))
        return false;
    ui::warning(QStringLiteral("Atenção"), aviso, this);
    f.DBAdvEdit1->setEnabled(false);
    f.sDBDateEdit1->setEnabled(false);
    f.sDBDateEdit2->setEnabled(false);
    return true;
}

void TFrameContaPagRec::naselecionada(const std::function<void()> &achou)
{
    // the search moves `codigo` to its first row
    const QString alvo = codigo;
    localizar(alvo, achou);
}

void TFrameContaPagRec::bt_baixaClick()
{
    // The SQL and the parameters are read inside the callback, after the search has run again, so
    // baixa gets the query that lists the current row.
    naselecionada([this] { baixa(lista()->sql(), parametros()); });
}

void TFrameContaPagRec::agrupar(int coluna)
{
    ui::DatasetModel *m = grid->datasetModel();
    if (coluna < 0 || coluna >= m->columnCount())
        return;
    // The rows are sorted before they are grouped because a group is created when its first row
    // turns up, so the groups follow the order of the column. The sort comes before the test for
    // excluded columns, so a right click on "Vencimento" sorts the list and leaves it ungrouped.
    ordenar(coluna);
    const QString campo = m->fieldAt(coluna);
    const QStringList semgrupo{config().campoChave, QStringLiteral("DATAVENCTO"), QStringLiteral("SITUACAO"),
                               QStringLiteral("VALOR")};
    if (campo.isEmpty() || semgrupo.contains(campo))
        return;
    db::Dataset *q = lista();
    if (!q->active())
        return;
    // grouped, the list holds every row
    try {
        // The loop below sees only rows already read, so without this the groups and their sums
        // would cover just the first blocks. On failure the grid stays in view, since nothing has
        // been switched yet.
        q->fetchAll();
    } catch (const db::DbError &e) {
        erro(e);
        return;
    }
    const QString titulo = m->headerData(coluna, Qt::Horizontal, Qt::DisplayRole).toString();
    arvore->clear();
    QStringList cabecalhos;
    for (int c = 0; c < m->columnCount(); ++c)
        cabecalhos << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    arvore->setColumnCount(cabecalhos.size());
    arvore->setHeaderLabels(cabecalhos);
    QHash<QString, QTreeWidgetItem *> grupos;
    QHash<QTreeWidgetItem *, double> somas;
    for (int r = 0; r < m->rowCount(); ++r) {
        // The key is the text as displayed, so values that look the same share a group even if
        // they are stored differently, and empty ones gather under "(vazio)".
        const QString chave = m->data(m->index(r, coluna), Qt::DisplayRole).toString();
        QTreeWidgetItem *g = grupos.value(chave);
        if (!g) {
            g = new QTreeWidgetItem(arvore);
            g->setText(0, titulo + QStringLiteral(": ") + (chave.isEmpty() ? QStringLiteral("(vazio)") : chave));
            QFont f = g->font(0);
            f.setBold(true);
            g->setFont(0, f);
            grupos.insert(chave, g);
        }
        auto *linha = new QTreeWidgetItem(g);
        for (int c = 0; c < m->columnCount(); ++c) {
            linha->setText(c, m->data(m->index(r, c), Qt::DisplayRole).toString());
            // The row colours are copied too, so overdue and settled accounts look the same in the
            // tree as in the grid.
            const QVariant cor = m->data(m->index(r, c), Qt::ForegroundRole);
            if (cor.isValid())
                linha->setForeground(c, cor.value<QColor>());
        }
        // The sum uses the stored number, because the displayed text is formatted as currency. Two
        // rows of 100 and 50 under the same key give a group value of 150.
        somas[g] += q->valueAt(r, QStringLiteral("VALOR")).toDouble();
    }
    // the group's line spans the columns: its value and the sum of "Valor da Conta"
    for (auto it = somas.cbegin(); it != somas.cend(); ++it) {
        it.key()->setText(0, it.key()->text(0) + QStringLiteral("   (Valor da Conta: ") + formatarvalor(it.value())
                                 + QStringLiteral(")"));
        it.key()->setFirstColumnSpanned(true);
    }
    for (int c = 0; c < m->columnCount(); ++c)
        arvore->setColumnWidth(c, grid->columnWidth(c));
    arvore->expandAll();
    // Set only after the tree is filled, so the early returns above leave agrupado() false and the
    // grid usable.
    m_grupo = coluna;
    lb_agrupado->setText(titulo);
    grid->hide();
    arvore->show();
    for (QPushButton *b : {bt_desagrupar, bt_expandir, bt_recolher})
        b->setEnabled(true);
    // The tree is a copy of the rows and does not follow the list, so searching and the commands
    // on the current row stay off until desagrupar.
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_pesquisar, bt_baixa,
                                                       bt_exportar, bt_outros})
        w->setEnabled(false);
}

void TFrameContaPagRec::desagrupar()
{
    // Must be cleared before aplicarDireitos runs below, which would otherwise still find the list
    // grouped and keep the commands disabled.
    m_grupo = -1;
    arvore->hide();
    arvore->clear();
    grid->show();
    lb_agrupado->setText(QStringLiteral("..."));
    for (QPushButton *b : {bt_desagrupar, bt_expandir, bt_recolher})
        b->setEnabled(false);
    // Enabled by hand because the grouping code of aplicarDireitos leaves the search button out.
    // The other commands return through aplicarDireitos, according to the user's rights.
    bt_pesquisar->setEnabled(true);
    aplicarDireitos();
    carrega_colunas();
    // back to reading in blocks
    pesquisar();
}
