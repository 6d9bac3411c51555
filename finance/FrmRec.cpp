#include "FrmRec.h"
#include "ui/ColunasGrade.h"

#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QPieSeries>
#include <QPieSlice>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>

#include "BaixaRec.h"
#include "CadContaRec.h"
#include "DM.h"
#include "Duplicar.h"
#include "FatContratos.h"
#include "ListaConta.h"
#include "MovConta.h"
#include "NotaPromissoria.h"
#include "NovosRegistros.h"
#include "Recebimento.h"
#include "Recibo.h"
#include "CampoValor.h"
#include "ui/AcaoBotao.h"
#include "ui/AbrirTela.h"
#include "ui/ScreenRegistry.h"
#include "VexaUtils.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

TFrameRec::TFrameRec(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameRec"));
    Config c;
    c.tabela = QStringLiteral("CONTASREC");
    c.lista = DM->ContasRecQuery;
    c.campoChave = QStringLiteral("IDCONTAREC");
    c.chaveGrade = QStringLiteral("CONTASREC");
    c.titulo = QStringLiteral("Contas a Receber");
    c.colunas = {{QStringLiteral("IDCONTAREC"), QStringLiteral("Cod."), 50},
                 {QStringLiteral("DATACAD"), QStringLiteral("* Emissão"), 80},
                 {QStringLiteral("GRUPO"), QStringLiteral("* Plano de Conta"), 150},
                 {QStringLiteral("NOMECONTA"), QStringLiteral("* Histórico Lançamento"), 200},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("* Cod. Cli."), 60},
                 {QStringLiteral("CLIENTE"), QStringLiteral("* Cliente"), 200},
                 {QStringLiteral("PARCELA"), QStringLiteral("* Parcela"), 60},
                 {QStringLiteral("NDOC"), QStringLiteral("* Nº Documento"), 90},
                 {QStringLiteral("TIPODOC"), QStringLiteral("* Tipo do Documento"), 110},
                 {QStringLiteral("ESPECIE"), QStringLiteral("* Espécie"), 110},
                 {QStringLiteral("SITUACAO"), QStringLiteral("Status"), 70},
                 {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 80},
                 {QStringLiteral("DIAS_ATRAZO"), QStringLiteral("* Dias Atraso"), 70},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor da Conta"), 100},
                 {QStringLiteral("DATAPAG"), QStringLiteral("* Recebimento"), 80},
                 {QStringLiteral("VALORPAG"), QStringLiteral("* Valor Recebido"), 100},
                 {QStringLiteral("ANEXOS"), QStringLiteral("* Anexos ?"), 60},
                 {QStringLiteral("CENTROCUSTO"), QStringLiteral("* Centro de Custo"), 120}};
    c.colunaOrdem = 11;
    c.tipos = {{QStringLiteral("por Cliente"), ui::TipoPesquisa::Contem, {QStringLiteral("CLIENTE")}},
               {QStringLiteral("por Descrição"), ui::TipoPesquisa::Contem, {QStringLiteral("NOMECONTA")}},
               {QStringLiteral("por Nº de Documento"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("NDOC")}}};
    c.limite = false;
    c.nomeExportacao = QStringLiteral("Contas a Receber");
    c.tituloRelatorio = QStringLiteral("Contas a Receber");
    c.direitoCadastrar = QStringLiteral("FIN_REC_CAD");
    c.direitoAlterar = QStringLiteral("FIN_REC_ALT");
    c.direitoExcluir = QStringLiteral("FIN_REC_DEL");
    c.direitoExportar = QStringLiteral("FIN_REC_EXP");
    c.direitoOutros = QStringLiteral("FIN_REC_OUT");
    configurar(c);
    DM->ContasRecQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));
    DM->ContasRecQuery->setDisplayFormat(QStringLiteral("VALORPAG"), QStringLiteral("currency"));

    bt_baixa = new QPushButton(QStringLiteral("Baixa / Estorno"), this);
    bt_baixa->setObjectName(QStringLiteral("bt_baixa"));
    ui::aoclicar(bt_baixa, this, &TFrameRec::bt_baixaClick);
    if (auto *topo = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout()))
        topo->insertWidget(topo->indexOf(bt_excluir) + 1, bt_baixa);
    ac_pdf->setVisible(false); // the list exports to a spreadsheet only
    ac_pedido = menu_outros->addAction(QStringLiteral("Informações do Pedido / OS"));
    ac_duplicar = menu_outros->addAction(QStringLiteral("Duplicar Lançamentos"));
    menu_outros->addSeparator();
    ac_recibo = menu_outros->addAction(QStringLiteral("Imprimir Recibo de Pagamento"));
    ac_promissoria = menu_outros->addAction(QStringLiteral("Imprimir Nota Promissória"));
    ac_duplicata = menu_outros->addAction(QStringLiteral("Imprimir Duplicata Mercantil"));
    ac_duplicata->setEnabled(false);
    menu_outros->addSeparator();
    ac_contratos = menu_outros->addAction(QStringLiteral("Lançar Contratos Mensais"));
    ac_pedido->setObjectName(QStringLiteral("ac_pedido"));
    ac_duplicar->setObjectName(QStringLiteral("ac_duplicar"));
    ac_recibo->setObjectName(QStringLiteral("ac_recibo"));
    ac_promissoria->setObjectName(QStringLiteral("ac_promissoria"));
    ac_duplicata->setObjectName(QStringLiteral("ac_duplicata"));
    ac_contratos->setObjectName(QStringLiteral("ac_contratos"));
    connect(ac_pedido, &QAction::triggered, this, &TFrameRec::ac_pedidoClick);
    connect(ac_duplicar, &QAction::triggered, this, &TFrameRec::ac_duplicarClick);
    connect(ac_recibo, &QAction::triggered, this, &TFrameRec::ac_reciboClick);
    connect(ac_promissoria, &QAction::triggered, this, &TFrameRec::ac_promissoriaClick);
    connect(ac_contratos, &QAction::triggered, this, &TFrameRec::ac_contratosClick);

    ed_plano = new QLineEdit(this);
    ed_plano->setObjectName(QStringLiteral("ed_plano"));
    ed_plano->installEventFilter(this);
    rg_status = listaconta::grupo(this, QStringLiteral("por Status"),
                                  {QStringLiteral("Todos"), QStringLiteral("a Receber"), QStringLiteral("Recebida"),
                                   QStringLiteral("Cancelada")}, status, 1);
    rg_status->setObjectName(QStringLiteral("rg_status"));
    rg_data = listaconta::grupo(this, QStringLiteral("por Data"),
                                {QStringLiteral("Nenhum"), QStringLiteral("Emissão"), QStringLiteral("Vencimento"),
                                 QStringLiteral("Recebimento")},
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
    ed_totalrecebido = new QLineEdit(this);
    ed_totalrecebido->setObjectName(QStringLiteral("ed_totalrecebido"));
    for (QLineEdit *e : {ed_total, ed_totalrecebido}) {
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
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta a Receber"), Qt::black));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta Recebida"), QColor(0, 128, 0)));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Cancelada"), QColor(128, 128, 0)));
    auto *totais = new QGridLayout;
    totais->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 0);
    totais->addWidget(ed_total, 0, 1);
    totais->addWidget(new QLabel(QStringLiteral("Total Recebido"), this), 1, 0);
    totais->addWidget(ed_totalrecebido, 1, 1);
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
    connect(bt_desagrupar, &QPushButton::clicked, this, &TFrameRec::desagrupar);
    connect(bt_expandir, &QPushButton::clicked, arvore, &QTreeWidget::expandAll);
    connect(bt_recolher, &QPushButton::clicked, arvore, &QTreeWidget::collapseAll);
    for (QPushButton *b : {bt_desagrupar, bt_expandir, bt_recolher})
        b->setEnabled(false);

    // chart panel at the right of the grid
    divisor = new QSplitter(Qt::Horizontal, this);
    divisor->setObjectName(QStringLiteral("divisor"));
    if (auto *principal = qobject_cast<QBoxLayout *>(layout())) {
        const int pos = principal->indexOf(grid);
        auto *lado = new QWidget(divisor);
        auto *ll2 = new QVBoxLayout(lado);
        ll2->setContentsMargins(0, 0, 0, 0);
        ll2->addWidget(grid);
        ll2->addWidget(arvore);
        divisor->addWidget(lado);
        principal->insertWidget(pos, divisor, 1);
    }
    pn_grafico = new QWidget(divisor);
    pn_grafico->setObjectName(QStringLiteral("pn_grafico"));
    auto *lg = new QVBoxLayout(pn_grafico);
    auto *view = new QChartView(pn_grafico);
    view->setObjectName(QStringLiteral("grafico"));
    view->setRenderHint(QPainter::Antialiasing);
    view->chart()->setTitle(QStringLiteral("Gráfico de Contas\na Receber / Recebidas"));
    view->chart()->legend()->setAlignment(Qt::AlignBottom);
    grafico = view;
    lb_rodape = new QLabel(pn_grafico);
    lb_rodape->setObjectName(QStringLiteral("lb_rodape"));
    lb_rodape->setAlignment(Qt::AlignCenter);
    cb_tipografico = new QComboBox(pn_grafico);
    cb_tipografico->setObjectName(QStringLiteral("cb_tipografico"));
    cb_tipografico->addItems({QStringLiteral("Plano de Conta"), QStringLiteral("Espécie")});
    lb_status = new QLabel(pn_grafico);
    lb_status->setObjectName(QStringLiteral("lb_status"));
    lb_data = new QLabel(pn_grafico);
    lb_data->setObjectName(QStringLiteral("lb_data"));
    lg->addWidget(view, 1);
    lg->addWidget(lb_rodape);
    auto *gg = new QGridLayout;
    gg->addWidget(new QLabel(QStringLiteral("Tipo de Gráfico"), pn_grafico), 0, 0);
    gg->addWidget(cb_tipografico, 0, 1);
    gg->addWidget(new QLabel(QStringLiteral("Filtros"), pn_grafico), 1, 0);
    gg->addWidget(new QLabel(QStringLiteral("Status:"), pn_grafico), 2, 0);
    gg->addWidget(lb_status, 2, 1);
    gg->addWidget(new QLabel(QStringLiteral("Data:"), pn_grafico), 3, 0);
    gg->addWidget(lb_data, 3, 1);
    lg->addLayout(gg);
    divisor->addWidget(pn_grafico);
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
    pn_grafico->hide();
    ck_grafico = new QCheckBox(QStringLiteral("Visualizar Gráfico"), this);
    ck_grafico->setObjectName(QStringLiteral("ck_grafico"));
    filtros->addWidget(ck_grafico);
    connect(ck_grafico, &QCheckBox::toggled, this, [this](bool ver) {
        if (ver)
            pn_colunas->hide();
        pn_grafico->setVisible(ver);
        bt_colunas->setEnabled(!ver);
        if (ver)
            atualizargrafico();
    });
    connect(cb_tipografico, &QComboBox::currentIndexChanged, this, [this] {
        pesquisar();
        atualizargrafico();
    });
    connect(bt_pesquisar, &QPushButton::clicked, this, &TFrameRec::atualizargrafico);
    connect(status, &QButtonGroup::idClicked, this, [this] { atualizargrafico(); });

    connect(DM->ContasRecQuery, &db::Query::opened, this, &TFrameRec::totalizar);
    connect(DM->ContasRecQuery, &db::Query::closed, this, &TFrameRec::totalizar);
    totalizar();
}

bool TFrameRec::eventFilter(QObject *watched, QEvent *event)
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

void TFrameRec::aplicarDireitos()
{
    ui::FrameLista::aplicarDireitos();
    bt_baixa->setEnabled(permitido(QStringLiteral("FIN_REC_BAIXA")));
    if (agrupado())
        for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_baixa, bt_exportar,
                                                           bt_outros})
            w->setEnabled(false);
}

void TFrameRec::condicoes(ui::Condicoes &c) const
{
    const int s = status->checkedId();
    c.adicionar(QStringLiteral("IDCREDIARIO = 0"));
    if (s == 1)
        c.adicionar(QStringLiteral("SITUACAO = %1"), contasrec::ARECEBER);
    else if (s == 2)
        c.adicionar(QStringLiteral("SITUACAO = %1"), contasrec::RECEBIDA);
    else if (s == 3)
        c.adicionar(QStringLiteral("SITUACAO = %1"), contasrec::CANCELADA);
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

QList<QPair<QString, double>> TFrameRec::fatias() const
{
    const QString campo = cb_tipografico->currentIndex() == 1 ? QStringLiteral("ESPECIE") : QStringLiteral("GRUPO");
    QString sql = QStringLiteral("select %1 as NOME, sum(VALOR) as TOTAL from CONTASREC where EMPRESA = :empresa")
                      .arg(campo);
    QVariantMap p{{QStringLiteral("empresa"), empresa()}};
    static const QStringList situacoes{QString(), contasrec::ARECEBER, contasrec::RECEBIDA, contasrec::CANCELADA};
    const int s = status->checkedId();
    if (s > 0 && s < situacoes.size()) {
        sql += QStringLiteral(" and SITUACAO = :sit");
        p.insert(QStringLiteral("sit"), situacoes.at(s));
    }
    static const char *const campos[] = {nullptr, "DATACAD", "DATAVENCTO", "DATAPAG"};
    const int d = datas->checkedId();
    if (d > 0 && d < 4) {
        sql += QStringLiteral(" and %1 between :inicio and :fim").arg(QString::fromLatin1(campos[d]));
        p.insert(QStringLiteral("inicio"), dt_inicial->date());
        p.insert(QStringLiteral("fim"), dt_final->date());
    }
    sql += QStringLiteral(" group by 1 order by 1");
    db::Query q(DM->Transaction->database(), DM->Transaction);
    q.setSQL(sql);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.setParam(it.key(), it.value());
    q.open();
    QList<QPair<QString, double>> r;
    for (q.first(); !q.eof(); q.next())
        r.append({q.asString(QStringLiteral("NOME")), q.asFloat(QStringLiteral("TOTAL"))});
    return r;
}

void TFrameRec::atualizargrafico()
{
    static const QStringList nomesdata{QStringLiteral("Nenhum"), QStringLiteral("Emissão"),
                                       QStringLiteral("Vencimento"), QStringLiteral("Recebimento")};
    const int d = qMax(0, datas->checkedId());
    lb_data->setText(nomesdata.value(d));
    lb_status->setText(status->checkedButton() ? status->checkedButton()->text() : QString());
    lb_rodape->setText(d == 0 ? QString()
                              : QStringLiteral("Data de ") + nomesdata.value(d) + QStringLiteral(": ")
                                    + dt_inicial->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ")
                                    + dt_final->date().toString(QStringLiteral("dd/MM/yyyy")));
    if (!ck_grafico->isChecked())
        return;
    QChart *chart = static_cast<QChartView *>(grafico)->chart();
    chart->removeAllSeries();
    QList<QPair<QString, double>> dados;
    try {
        dados = fatias();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    auto *serie = new QPieSeries(chart);
    double total = 0;
    for (const auto &f : dados)
        total += f.second;
    for (const auto &f : dados) {
        const QString nome = f.first.isEmpty() ? QStringLiteral("(sem nome)") : f.first;
        QPieSlice *fatia = serie->append(nome + QStringLiteral(": ") + formatarvalor(f.second), f.second);
        fatia->setLabel(nome + QStringLiteral(" ")
                        + QLocale(QLocale::Portuguese, QLocale::Brazil)
                              .toString(total > 0 ? f.second * 100 / total : 0, 'f', 1)
                        + QStringLiteral("%"));
        fatia->setLabelVisible(true);
    }
    chart->addSeries(serie);
}

void TFrameRec::totalizar()
{
    db::Dataset *q = DM->ContasRecQuery;
    double total = 0, pago = 0;
    if (q->active()) {
        // over every row the search lists, read or not
        try {
            const QVariantList somas = agregar({QStringLiteral("sum(VALOR)"), QStringLiteral("sum(VALORPAG)")});
            total = somas.value(0).toDouble();
            pago = somas.value(1).toDouble();
        } catch (const db::DbError &e) {
            ui::error(ui::ERRO, e.message(), this);
        }
    }
    ed_total->setText(formatarvalor(arredondarvalor(total)));
    ed_totalrecebido->setText(formatarvalor(arredondarvalor(pago)));
}

QColor TFrameRec::corLinha(int row) const
{
    const db::Query *q = lista();
    const QVariant venc = q->valueAt(row, QStringLiteral("DATAVENCTO"));
    if (!venc.isValid() || venc.isNull())
        return {};
    const QString s = q->valueAt(row, QStringLiteral("SITUACAO")).toString();
    const QDate v = venc.toDate();
    const QDate hoje = QDate::currentDate();
    if (s == contasrec::ARECEBER) {
        if (v <= hoje)
            return Qt::red;
        if (v <= hoje.addDays(3))
            return QColor(128, 0, 128);
        return Qt::black;
    }
    if (s == contasrec::RECEBIDA)
        return QColor(0, 128, 0);
    if (s == contasrec::CANCELADA)
        return QColor(128, 128, 0);
    return {};
}

QVariantMap TFrameRec::parametros() const
{
    QVariantMap p;
    db::Dataset *q = lista();
    for (const QString &n : q->paramNames())
        p.insert(n, q->param(n));
    return p;
}

bool TFrameRec::localizarselecionada()
{
    const QString alvo = codigo;
    if (!pesquisar())
        return false;
    db::Dataset *q = lista();
    if (!q->active() || q->isEmpty())
        return false;
    if (!q->locate(QStringLiteral("IDCONTAREC"), alvo.toLongLong())) {
        ui::error(ui::ERRO, QStringLiteral("Registro não localizado!"), this);
        return false;
    }
    codigo = alvo;
    linhacompleta();
    return true;
}

void TFrameRec::abrirEdicao()
{
    db::Dataset *q = lista();
    TCadContaRecForm f(this);
    CadContaRecForm = &f;
    if (q->state() == db::DatasetState::Insert) {
        q->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
        q->setValue(QStringLiteral("PARCELA"), QStringLiteral("01/01"));
        q->setValue(QStringLiteral("SITUACAO"), contasrec::ARECEBER);
        q->setValue(QStringLiteral("ANEXOS"), QStringLiteral("Não"));
        q->setValue(QStringLiteral("IDCREDIARIO"), 0);
    } else {
        const QString s = q->asString(QStringLiteral("SITUACAO"));
        if (s == contasrec::RECEBIDA || s == contasrec::CANCELADA) {
            ui::warning(QStringLiteral("Atenção"),
                        QStringLiteral("Conta encontra-se recebida ou cancelada. Não poderá alterar valores e datas."),
                        this);
            f.DBAdvEdit1->setEnabled(false);
            f.sDBDateEdit1->setEnabled(false);
            f.sDBDateEdit2->setEnabled(false);
            f.sDBLookupComboBox1->setEnabled(false);
        }
    }
    f.exec();
}

bool TFrameRec::antesExcluir()
{
    if (lista()->asString(QStringLiteral("SITUACAO")) == contasrec::RECEBIDA) {
        ui::error(ui::ERRO, QStringLiteral("Estorne a conta para poder excluí-la!"), this);
        return false;
    }
    return true;
}

void TFrameRec::remover()
{
    db::Dataset *q = lista();
    db::Query::exec(q->transaction(), QStringLiteral("delete from CONTASREC_BOLETOS where IDCONTAREC = :id"),
                    {{QStringLiteral("id"), q->asInteger(QStringLiteral("IDCONTAREC"))}});
    q->remove();
}

QString TFrameRec::textoExclusao() const
{
    db::Dataset *q = lista();
    return QStringLiteral("Deseja excluir o registro selecionado?\n\nPlano de Conta: ") + q->asString(QStringLiteral("GRUPO"))
           + QStringLiteral("\nDescrição: ") + q->asString(QStringLiteral("NOMECONTA"));
}

void TFrameRec::bt_baixaClick()
{
    if (!localizarselecionada())
        return;
    baixaestornocontarec(this, lista()->sql(), parametros());
}

void TFrameRec::ac_pedidoClick()
{
    if (!localizarselecionada())
        return;
    db::Dataset *q = lista();
    const qint64 idvenda = q->asInteger(QStringLiteral("IDVENDA"));
    const qint64 idos = q->asInteger(QStringLiteral("IDOS"));
    try {
        if (idvenda != 0) {
            // the receivable's own order, by its key; the form looks it up by its full number
            const QVariant nvenda = db::Query::scalar(
                DM->Transaction, QStringLiteral("select NVENDA from VENDAS where IDVENDA = :id"),
                {{QStringLiteral("id"), idvenda}});
            if (nvenda.isNull() || !nvenda.isValid())
                return;
            ui::abrirtela(QStringLiteral("TVendasForm"), [&](QDialog &d) {
                if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("sEdit1")))
                    e->setText(nvenda.toString());
                if (auto *b = d.findChild<QAbstractButton *>(QStringLiteral("sSpeedButton3")))
                    b->click();
            }, this);
        } else if (idos != 0) {
            abrirordemservico(idos, this);
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TFrameRec::ac_duplicarClick()
{
    if (!localizarselecionada())
        return;
    db::Dataset *q = lista();
    if (q->asString(QStringLiteral("SITUACAO")) == contasrec::RECEBIDA) {
        ui::messageBox(QStringLiteral("Atenção"), QStringLiteral("Somente contas a receber podem ser duplicadas."),
                       ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    TDuplicarForm f(this);
    DuplicarForm = &f;
    f.preencher();
    f.sqll = q->sql();
    f.sqllparams = parametros();
    f.exec();
}

void TFrameRec::ac_reciboClick()
{
    if (!localizarselecionada())
        return;
    db::Dataset *q = lista();
    TReciboForm f(this);
    ReciboForm = &f;
    f.sEdit1->setText(q->asString(QStringLiteral("CLIENTE")));
    f.AdvEdit1->setValor(q->asFloat(QStringLiteral("VALORPAG")));
    f.sEdit4->setText(q->asString(QStringLiteral("NOMECONTA")));
    f.AdvEdit1Exit();
    f.exec();
}

void TFrameRec::ac_promissoriaClick()
{
    if (!localizarselecionada())
        return;
    TNotaPromissoriaForm f(this);
    NotaPromissoriaForm = &f;
    f.preencher(lista()->asInteger(QStringLiteral("IDCONTAREC")));
    f.exec();
}

void TFrameRec::ac_contratosClick()
{
    TFatContratosForm f(this);
    FatContratosForm = &f;
    f.exec();
}

void TFrameRec::agrupar(int coluna)
{
    ui::DatasetModel *m = grid->datasetModel();
    if (coluna < 0 || coluna >= m->columnCount())
        return;
    ordenar(coluna);
    const QString campo = m->fieldAt(coluna);
    static const QStringList semgrupo{QStringLiteral("IDCONTAREC"), QStringLiteral("DATAVENCTO"),
                                      QStringLiteral("SITUACAO"), QStringLiteral("VALOR")};
    if (campo.isEmpty() || semgrupo.contains(campo))
        return;
    db::Dataset *q = lista();
    if (!q->active())
        return;
    // grouped, the list holds every row
    try {
        q->fetchAll();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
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

void TFrameRec::desagrupar()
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
    // back to reading in blocks
    pesquisar();
}
