#include "FrmPag.h"
#include "ui/ColunasGrade.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include "BaixaPag.h"
#include "CadContaPag.h"
#include "ContasPagFixa.h"
#include "DM.h"
#include "ListaConta.h"
#include "MovConta.h"
#include "Pagamento.h"
#include "VexaUtils.h"
#include "ui/AcaoBotao.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

TFramePag::TFramePag(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FramePag"));
    Config c;
    c.tabela = QStringLiteral("CONTASPAG");
    c.lista = DM->ContasPagQuery;
    c.campoChave = QStringLiteral("IDCONTAPAG");
    c.chaveGrade = QStringLiteral("CONTASPAG");
    c.titulo = QStringLiteral("Contas a Pagar");
    c.colunas = {{QStringLiteral("IDCONTAPAG"), QStringLiteral("Cod."), 50},
                 {QStringLiteral("DATACAD"), QStringLiteral("* Emissão"), 80},
                 {QStringLiteral("GRUPO"), QStringLiteral("* Plano de Conta"), 150},
                 {QStringLiteral("NOMECONTA"), QStringLiteral("* Histórico Lançamento"), 200},
                 {QStringLiteral("FORNEORFUNC"), QStringLiteral("* Tipo"), 80},
                 {QStringLiteral("IDFORNE"), QStringLiteral("* Cod. "), 60},
                 {QStringLiteral("FORNECEDOR"), QStringLiteral("* Fornecedor / Funcionário"), 200},
                 {QStringLiteral("PARCELA"), QStringLiteral("* Parcela"), 60},
                 {QStringLiteral("NDOC"), QStringLiteral("* Nº Documento"), 90},
                 {QStringLiteral("TIPODOC"), QStringLiteral("* Tipo do Documento"), 110},
                 {QStringLiteral("ESPECIE"), QStringLiteral("* Espécie"), 110},
                 {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 70},
                 {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 80},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor da Conta"), 100},
                 {QStringLiteral("DATAPAG"), QStringLiteral("* Pagamento"), 80},
                 {QStringLiteral("VALORPAG"), QStringLiteral("* Valor Pago"), 100},
                 {QStringLiteral("ANEXOS"), QStringLiteral("* Anexos ?"), 60},
                 {QStringLiteral("CENTROCUSTO"), QStringLiteral("Centro de Custo"), 120}};
    c.colunaOrdem = 12;
    c.tipos = {{QStringLiteral("por Forne. / Func."), ui::TipoPesquisa::Contem, {QStringLiteral("FORNECEDOR")}},
               {QStringLiteral("por Descrição"), ui::TipoPesquisa::Contem, {QStringLiteral("NOMECONTA")}},
               {QStringLiteral("por Nº de Documento"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("NDOC")}}};
    c.limite = false;
    c.nomeExportacao = QStringLiteral("Contas a Pagar");
    c.tituloRelatorio = QStringLiteral("Contas a Pagar");
    c.direitoCadastrar = QStringLiteral("FIN_PAG_CAD");
    c.direitoAlterar = QStringLiteral("FIN_PAG_ALT");
    c.direitoExcluir = QStringLiteral("FIN_PAG_DEL");
    c.direitoExportar = QStringLiteral("FIN_PAG_EXP");
    c.direitoOutros = QStringLiteral("FIN_PAG_OUT");
    configurar(c);
    DM->ContasPagQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    DM->ContasPagQuery->setDisplayFormat(QStringLiteral("VALORPAG"), QStringLiteral("currency"));

    bt_baixa = new QPushButton(QStringLiteral("Baixa / Estorno"), this);
    bt_baixa->setObjectName(QStringLiteral("bt_baixa"));
    ui::aoclicar(bt_baixa, this, &TFramePag::bt_baixaClick);
    if (auto *topo = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()))
        topo->insertWidget(topo->indexOf(bt_excluir) + 1, bt_baixa);
    ac_produtos = menu_outros->addAction(QStringLiteral("Produtos da Compra"));
    ac_produtos->setEnabled(false);
    ac_duplicar = menu_outros->addAction(QStringLiteral("Duplicar Lançamentos"));
    menu_outros->addSeparator();
    ac_fixas = menu_outros->addAction(QStringLiteral("Lista de Contas Fixas"));
    ac_fixar = menu_outros->addAction(QStringLiteral("Fixar Conta"));
    ac_duplicar->setObjectName(QStringLiteral("ac_duplicar"));
    ac_fixas->setObjectName(QStringLiteral("ac_fixas"));
    ac_fixar->setObjectName(QStringLiteral("ac_fixar"));
    connect(ac_duplicar, &QAction::triggered, this, &TFramePag::ac_duplicarClick);
    connect(ac_fixas, &QAction::triggered, this, &TFramePag::ac_fixasClick);
    connect(ac_fixar, &QAction::triggered, this, &TFramePag::ac_fixarClick);

    ed_plano = new QLineEdit(this);
    ed_plano->setObjectName(QStringLiteral("ed_plano"));
    ed_plano->installEventFilter(this);
    rg_status = listaconta::grupo(this, QStringLiteral("por Status"),
                                  {QStringLiteral("Todos"), QStringLiteral("a Pagar"), QStringLiteral("Paga")}, status,
                                  1);
    rg_status->setObjectName(QStringLiteral("rg_status"));
    rg_data = listaconta::grupo(this, QStringLiteral("por Data"),
                                {QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                                 QStringLiteral("Pagamento")},
                                datas, 0);
    rg_data->setObjectName(QStringLiteral("rg_data"));
    dt_inicial = new ui::DateEdit(QDate::currentDate(), this);
    dt_inicial->setObjectName(QStringLiteral("dt_inicial"));
    dt_final = new ui::DateEdit(QDate::currentDate(), this);
    dt_final->setObjectName(QStringLiteral("dt_final"));
    for (ui::DateEdit *d : {dt_inicial, dt_final}) {
        d->setEnabled(false);
    }
    connect(status, &QButtonGroup::idClicked, this, [this] { pesquisar(); });
    connect(datas, &QButtonGroup::idClicked, this, [this](int id) {
        dt_inicial->setEnabled(id != 0);
        dt_final->setEnabled(id != 0);
    });
    ed_total = new QLineEdit(this);
    ed_total->setObjectName(QStringLiteral("ed_total"));
    ed_totalpago = new QLineEdit(this);
    ed_totalpago->setObjectName(QStringLiteral("ed_totalpago"));
    for (QLineEdit *e : {ed_total, ed_totalpago}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(120);
    }

    auto *plano = new QVBoxLayout;
    plano->addWidget(new QLabel(QStringLiteral("Plano de Conta:"), this));
    plano->addWidget(ed_plano);
    auto *periodo = new QVBoxLayout;
    auto *pi = new QHBoxLayout;
    pi->addWidget(new QLabel(QStringLiteral("Período Inicial:"), this));
    pi->addWidget(dt_inicial);
    auto *pf = new QHBoxLayout;
    pf->addWidget(new QLabel(QStringLiteral("Período Final:"), this));
    pf->addWidget(dt_final);
    periodo->addLayout(pi);
    periodo->addLayout(pf);
    auto *legenda = new QGroupBox(QStringLiteral("Legenda"), this);
    auto *ll = new QVBoxLayout(legenda);
    ll->setSpacing(0);
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Vencida / Vencendo Hoje"), Qt::red));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta a Vencer (1 a 3 dias)"), QColor(128, 0, 128)));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta a Pagar"), Qt::black));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta Paga"), QColor(0, 128, 0)));
    auto *totais = new QGridLayout;
    totais->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 0);
    totais->addWidget(ed_total, 0, 1);
    totais->addWidget(new QLabel(QStringLiteral("Total Pago"), this), 1, 0);
    totais->addWidget(ed_totalpago, 1, 1);
    // the filters take a row of their own under the search bar
    auto *linha = new QHBoxLayout;
    linha->addLayout(plano);
    linha->addWidget(rg_status);
    linha->addWidget(rg_data);
    linha->addLayout(periodo);
    linha->addWidget(legenda);
    linha->addLayout(totais);
    linha->addStretch();
    if (auto *principal = qobject_cast<QBoxLayout *>(layout()))
        principal->addLayout(linha);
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
    if (auto *topo = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout())) {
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
    if (auto *principal = qobject_cast<QBoxLayout *>(layout()))
        principal->insertWidget(principal->indexOf(grid) + 1, arvore, 1);
    grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, [this](const QPoint &p) {
        if (!agrupado())
            agrupar(grid->horizontalHeader()->logicalIndexAt(p));
    });
    connect(bt_desagrupar, &QPushButton::clicked, this, &TFramePag::desagrupar);
    connect(bt_expandir, &QPushButton::clicked, arvore, &QTreeWidget::expandAll);
    connect(bt_recolher, &QPushButton::clicked, arvore, &QTreeWidget::collapseAll);
    for (QPushButton *b : {bt_desagrupar, bt_expandir, bt_recolher})
        b->setEnabled(false);

    connect(DM->ContasPagQuery, &db::Query::opened, this, &TFramePag::totalizar);
    connect(DM->ContasPagQuery, &db::Query::closed, this, &TFramePag::totalizar);
    totalizar();
}

bool TFramePag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ed_plano && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (bt_pesquisar->isEnabled())
                pesquisar();
            return true;
        }
    }
    return ui::FrameLista::eventFilter(watched, event);
}

void TFramePag::aplicarDireitos()
{
    ui::FrameLista::aplicarDireitos();
    bt_baixa->setEnabled(permitido(QStringLiteral("FIN_PAG_BAIXA")));
    if (agrupado())
        for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_baixa, bt_exportar,
                                                           bt_outros})
            w->setEnabled(false);
}

void TFramePag::condicoes(ui::Condicoes &c) const
{
    const int s = status->checkedId();
    if (s == 1)
        c.adicionar(QStringLiteral("SITUACAO = %1"), contaspag::APAGAR);
    else if (s == 2)
        c.adicionar(QStringLiteral("SITUACAO = %1"), contaspag::PAGA);
    const QString plano = ed_plano->text().trimmed().toUpper();
    if (!plano.isEmpty())
        c.adicionar(QStringLiteral("upper(GRUPO) like %1 escape '\\'"),
                    QStringLiteral("%") + ui::escaparlike(plano) + QStringLiteral("%"));
    static const char *const campos[] = {nullptr, "DATACAD", "DATAVENCTO", "DATAPAG"};
    const int d = datas->checkedId();
    if (d > 0 && d < 4) {
        c.adicionar(QString::fromLatin1(campos[d]) + QStringLiteral(" >= %1"), dt_inicial->date());
        c.adicionar(QString::fromLatin1(campos[d]) + QStringLiteral(" <= %1"), dt_final->date());
    }
}

void TFramePag::totalizar()
{
    db::Dataset *q = DM->ContasPagQuery;
    double total = 0, pago = 0;
    if (q->active()) {
        // over every row the search lists, read or not
        try {
            const QVariantList somas = agregar({QStringLiteral("sum(VALOR)"), QStringLiteral("sum(VALORPAG)")});
            total = somas.value(0).toDouble();
            pago = somas.value(1).toDouble();
        } catch (const db::DbError &e) {
            erro(e);
        }
    }
    ed_total->setText(formatarvalor(arredondarvalor(total)));
    ed_totalpago->setText(formatarvalor(arredondarvalor(pago)));
}

QColor TFramePag::corLinha(int row) const
{
    const db::Query *q = lista();
    const QVariant venc = q->valueAt(row, QStringLiteral("DATAVENCTO"));
    if (!venc.isValid() || venc.isNull())
        return {};
    const QString s = q->valueAt(row, QStringLiteral("SITUACAO")).toString();
    const QDate v = venc.toDate();
    const QDate hoje = QDate::currentDate();
    if (s == contaspag::APAGAR) {
        if (v == hoje || v < hoje)
            return Qt::red;
        if (v <= hoje.addDays(3))
            return QColor(128, 0, 128);
        return Qt::black;
    }
    if (s == contaspag::PAGA)
        return QColor(0, 128, 0);
    return {};
}

QVariantMap TFramePag::parametros() const
{
    QVariantMap p;
    db::Dataset *q = lista();
    for (const QString &n : q->paramNames())
        p.insert(n, q->param(n));
    return p;
}

bool TFramePag::localizarselecionada()
{
    const QString alvo = codigo;
    if (!pesquisar())
        return false;
    db::Dataset *q = lista();
    if (!q->active() || q->isEmpty())
        return false;
    if (!q->locate(QStringLiteral("IDCONTAPAG"), alvo.toLongLong())) {
        ui::error(ui::ERRO, QStringLiteral("Registro não localizado!"), this);
        return false;
    }
    codigo = alvo;
    return true;
}

void TFramePag::abrirEdicao()
{
    db::Dataset *q = lista();
    TCadContaPagForm f(this);
    CadContaPagForm = &f;
    if (q->state() == db::DatasetState::Insert) {
        q->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
        q->setValue(QStringLiteral("PARCELA"), QStringLiteral("01/01"));
        q->setValue(QStringLiteral("SITUACAO"), contaspag::APAGAR);
        q->setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
        q->setValue(QStringLiteral("FORNEORFUNC"), QStringLiteral("Fornecedor"));
    } else if (q->asString(QStringLiteral("SITUACAO")) == contaspag::PAGA) {
        ui::warning(QStringLiteral("Atenção"), QStringLiteral("Conta já foi paga. Não poderá alterar valores e datas."),
                    this);
        f.DBAdvEdit1->setEnabled(false);
        f.sDBDateEdit1->setEnabled(false);
        f.sDBDateEdit2->setEnabled(false);
    }
    f.exec();
}

QString TFramePag::textoExclusao() const
{
    db::Dataset *q = lista();
    return QStringLiteral("Deseja excluir o registro selecionado?\n\nPlano de Conta: ") + q->asString(QStringLiteral("GRUPO"))
           + QStringLiteral("\nDescrição: ") + q->asString(QStringLiteral("NOMECONTA"));
}

void TFramePag::bt_baixaClick()
{
    if (!localizarselecionada())
        return;
    db::Dataset *q = lista();
    baixaestornocontapag(this, q->sql(), parametros());
}

void TFramePag::ac_duplicarClick()
{
    if (!localizarselecionada())
        return;
    TDuplicarPForm f(this);
    DuplicarPForm = &f;
    f.preencher();
    f.sqll = lista()->sql();
    f.sqllparams = parametros();
    f.exec();
}

void TFramePag::ac_fixasClick()
{
    TContasPagFixaForm f(this);
    ContasPagFixaForm = &f;
    f.exec();
}

void TFramePag::ac_fixarClick()
{
    if (!localizarselecionada())
        return;
    db::Dataset *q = lista();
    const QString pergunta = QStringLiteral("Deseja fixar a conta selecionada?\n\nDescrição: ")
                             + q->asString(QStringLiteral("NOMECONTA")) + QStringLiteral("\nValor: ")
                             + formatarvalor(q->asFloat(QStringLiteral("VALOR")))
                             + QStringLiteral("\nDia de Vencimento: ")
                             + q->asDate(QStringLiteral("DATAVENCTO")).toString(QStringLiteral("dd"));
    if (ui::messageBox(QStringLiteral("Atenção"), pergunta, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        fixarconta(DM->Transaction, q->asInteger(QStringLiteral("IDCONTAPAG")));
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("Conta fixada com sucesso!"), this);
}

void TFramePag::agrupar(int coluna)
{
    ui::DatasetModel *m = grid->datasetModel();
    if (coluna < 0 || coluna >= m->columnCount())
        return;
    ordenar(coluna);
    const QString campo = m->fieldAt(coluna);
    static const QStringList semgrupo{QStringLiteral("IDCONTAPAG"), QStringLiteral("DATAVENCTO"),
                                      QStringLiteral("SITUACAO"), QStringLiteral("VALOR")};
    if (campo.isEmpty() || semgrupo.contains(campo))
        return;
    db::Dataset *q = lista();
    if (!q->active())
        return;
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
            const QVariant cor = m->data(m->index(r, c), Qt::ForegroundRole);
            if (cor.isValid())
                linha->setForeground(c, cor.value<QColor>());
        }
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
    m_grupo = coluna;
    lb_agrupado->setText(titulo);
    grid->hide();
    arvore->show();
    for (QPushButton *b : {bt_desagrupar, bt_expandir, bt_recolher})
        b->setEnabled(true);
    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_pesquisar, bt_baixa,
                                                       bt_exportar, bt_outros})
        w->setEnabled(false);
}

void TFramePag::desagrupar()
{
    m_grupo = -1;
    arvore->hide();
    arvore->clear();
    grid->show();
    lb_agrupado->setText(QStringLiteral("..."));
    for (QPushButton *b : {bt_desagrupar, bt_expandir, bt_recolher})
        b->setEnabled(false);
    bt_pesquisar->setEnabled(true);
    aplicarDireitos();
    carrega_colunas();
}
