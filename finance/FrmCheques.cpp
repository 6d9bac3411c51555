#include "FrmCheques.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "CadCheque.h"
#include "DM.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ListaConta.h"

TFrameCheques::TFrameCheques(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameCheques"));
    Config c;
    c.tabela = QStringLiteral("CONTASREC");
    // the cheque's last history entry
    const QString histStatus = QStringLiteral("(select first 1 H.STATUS from HISTORICOCHEQUES H where H.IDCHEQUE = "
                                              "CONTASREC.IDCONTAREC order by H.DATA desc, H.CODIGO desc)");
    const QString histData = QStringLiteral("(select max(H.DATA) from HISTORICOCHEQUES H where H.IDCHEQUE = CONTASREC.IDCONTAREC)");
    c.selecao = QStringLiteral("CONTASREC.*, %1 as HIST_STATUS, %2 as HIST_DATA").arg(histStatus, histData);
    c.expressoes = {{QStringLiteral("HIST_STATUS"), histStatus}, {QStringLiteral("HIST_DATA"), histData}};
    c.lista = DM->ContasRecChequeQuery;
    c.campoChave = QStringLiteral("IDCONTAREC");
    c.chaveGrade = QStringLiteral("CHEQUESREC");
    c.titulo = QStringLiteral("Cheques Recebidos");
    c.colunas = {{QStringLiteral("IDCONTAREC"), QStringLiteral("Cód."), 50},
                 {QStringLiteral("DATACAD"), QStringLiteral("Emissão"), 80},
                 {QStringLiteral("CH_NUMERO"), QStringLiteral("Número do Cheque"), 125},
                 {QStringLiteral("CH_BANCO"), QStringLiteral("Banco"), 120},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 70},
                 {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 220},
                 {QStringLiteral("SITUACAO"), QStringLiteral("Status da Conta"), 105},
                 {QStringLiteral("DATAVENCTO"), QStringLiteral("Vencimento"), 90},
                 {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90},
                 {QStringLiteral("DATAPAG"), QStringLiteral("Data de Baixa"), 95},
                 {QStringLiteral("HIST_DATA"), QStringLiteral("Data Ultimo Hist."), 120},
                 {QStringLiteral("HIST_STATUS"), QStringLiteral("Status Ultimo Hist."), 140}};
    c.colunaOrdem = 7;
    c.tipos = {{QStringLiteral("por Nome do Cliente"), ui::TipoPesquisa::Contem, {QStringLiteral("CONTASREC.CLIENTE")}},
               {QStringLiteral("por Cód. Cliente"), ui::TipoPesquisa::TerminaCom,
                {QStringLiteral("CONTASREC.IDCLIENTE")}},
               {QStringLiteral("por Número do Cheque"), ui::TipoPesquisa::Igual,
                {QStringLiteral("CONTASREC.CH_NUMERO")}},
               {QStringLiteral("por Cód."), ui::TipoPesquisa::Igual,
                {QStringLiteral("cast(CONTASREC.IDCONTAREC as varchar(20))")}}};
    c.limite = false;
    configurar(c);
    DM->ContasRecChequeQuery->setDisplayFormat(QStringLiteral("VALOR"), QStringLiteral("currency"));

    for (QWidget *w : std::initializer_list<QWidget *>{bt_cadastrar, bt_alterar, bt_excluir, bt_exportar, bt_outros})
        w->hide();
    bt_historico = new QPushButton(QStringLiteral("Histórico do Cheque"), this);
    bt_historico->setObjectName(QStringLiteral("bt_historico"));
    connect(bt_historico, &QPushButton::clicked, this, &TFrameCheques::bt_historicoClick);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, &TFrameCheques::bt_historicoClick);
    auto *dica = new QLabel(QStringLiteral("* Para cadastrar, alterar, excluir ou dar baixa\n"
                                           "no cheque vá até o menu de contas a receber."),
                            this);
    dica->setObjectName(QStringLiteral("lb_dica"));
    QPalette p = dica->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    dica->setPalette(p);
    if (auto *topo = qobject_cast<QBoxLayout *>(layout()->itemAt(0)->layout())) {
        topo->insertWidget(5, bt_historico);
        topo->insertWidget(6, dica);
    }

    rg_status = listaconta::grupo(this, QStringLiteral("por Status da Conta"),
                                  {QStringLiteral("Todos"), QStringLiteral("a Receber"), QStringLiteral("Recebida")},
                                  status, 1);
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
    auto *periodo = new QVBoxLayout;
    auto *pi = new QHBoxLayout;
    pi->addWidget(new QLabel(QStringLiteral("Período Inicial:"), this));
    pi->addWidget(dt_inicial);
    auto *pf = new QHBoxLayout;
    pf->addWidget(new QLabel(QStringLiteral("Período Final:"), this));
    pf->addWidget(dt_final);
    periodo->addLayout(pi);
    periodo->addLayout(pf);
    // the filters take a row of their own under the search bar
    auto *linha = new QHBoxLayout;
    linha->addWidget(rg_status);
    linha->addWidget(rg_data);
    linha->addLayout(periodo);
    linha->addStretch();
    if (auto *principal = qobject_cast<QBoxLayout *>(layout()))
        principal->addLayout(linha);
    auto *legenda = new QGroupBox(QStringLiteral("Legenda"), this);
    auto *ll = new QVBoxLayout(legenda);
    ll->setSpacing(0);
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta Vencida"), Qt::red));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta a Vencer (0 a 2 dias)"), QColor(128, 0, 128)));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta a Receber"), Qt::black));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Conta Recebida"), QColor(0, 128, 0)));
    ll->addWidget(listaconta::legenda(legenda, QStringLiteral("Cancelada"), QColor(128, 128, 0)));
    linha->insertWidget(linha->count() - 1, legenda);
}

void TFrameCheques::aplicarDireitos()
{
    ui::FrameLista::aplicarDireitos();
    bt_alterar->setEnabled(false);
}

void TFrameCheques::preparar()
{
    pesquisar();
}

void TFrameCheques::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral(
        "exists (select 1 from GRUPOFIN G where G.EMPRESA = CONTASREC.EMPRESA and G.TIPO = 'ES' and "
        "G.DESCRICAO = CONTASREC.ESPECIE and G.TIPO2 in ('Cheque (a Prazo)', 'Cheque (a Vista)'))"));
    const int s = status->checkedId();
    if (s == 1)
        c.adicionar(QStringLiteral("CONTASREC.SITUACAO = %1"), QStringLiteral("a Receber"));
    else if (s == 2)
        c.adicionar(QStringLiteral("CONTASREC.SITUACAO = %1"), QStringLiteral("Recebida"));
    static const char *const campos[] = {nullptr, "DATACAD", "DATAVENCTO", "DATAPAG"};
    const int d = datas->checkedId();
    if (d > 0 && d < 4) {
        const QString campo = QStringLiteral("CONTASREC.") + QString::fromLatin1(campos[d]);
        c.adicionar(campo + QStringLiteral(" >= %1"), dt_inicial->date());
        c.adicionar(campo + QStringLiteral(" <= %1"), dt_final->date());
    }
}

QColor TFrameCheques::corLinha(int row) const
{
    const db::Query *q = lista();
    const QVariant venc = q->valueAt(row, QStringLiteral("DATAVENCTO"));
    if (!venc.isValid() || venc.isNull())
        return {};
    const QString s = q->valueAt(row, QStringLiteral("SITUACAO")).toString();
    const QDate v = venc.toDate();
    const QDate hoje = QDate::currentDate();
    if (s == QLatin1String("a Receber")) {
        if (v >= hoje && v <= hoje.addDays(2))
            return QColor(128, 0, 128);
        if (v < hoje)
            return Qt::red;
        return Qt::black;
    }
    if (s == QLatin1String("Recebida"))
        return QColor(0, 128, 0);
    return {};
}

void TFrameCheques::bt_historicoClick()
{
    db::Dataset *q = lista();
    if (!q->active() || q->recNo() < 0)
        return;
    const qint64 id = q->asInteger(QStringLiteral("IDCONTAREC"));
    try {
        TCadChequeForm::carregarhistorico(id);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    TCadChequeForm f(this);
    CadChequeForm = &f;
    f.ssql = q->sql();
    for (const QString &n : q->paramNames())
        f.ssqlparams.insert(n, q->param(n));
    f.exec();
    q->locate(QStringLiteral("IDCONTAREC"), id);
}
