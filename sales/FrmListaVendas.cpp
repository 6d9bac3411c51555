#include "FrmListaVendas.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "Contexto.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "NovosRegistros.h"
#include "OpcoesConfig.h"
#include "RelVenda.h"
#include "Romaneio.h"
#include "Vendas.h"
#include "VexaUtils.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

namespace frmlistavendas {

const char *const STATUS[] = {"Todos", "a Faturar", "Faturado", "Estornado"};
const char *const MODELOS[] = {"A4 1 via", "A4 2 vias", "Matricial 1 via", "Matricial 2 vias", "Cupom"};
const char *const CAMPOS_MODELO[] = {"V_MOD_A1", "V_MOD_A2", "V_MOD_MAT1", "V_MOD_MAT2", "V_MOD_CUPOM"};

QLineEdit *total(QWidget *pai, const char *nome)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    e->setText(QStringLiteral("R$ 0,00"));
    return e;
}

} // namespace frmlistavendas

TFrameListaVendas::TFrameListaVendas(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameListaVendas"));
    db::Dataset *vendas = DM->VendasQuery;
    for (const char *f : {"TOTALDESC", "TOTALVENDA"})
        vendas->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));

    Config c;
    c.tabela = QStringLiteral("VENDAS");
    c.lista = vendas;
    c.campoChave = QStringLiteral("IDVENDA");
    c.chaveGrade = QStringLiteral("VENDAS");
    c.titulo = QStringLiteral("Pedidos de Venda");
    c.colunas = {
        {QStringLiteral("IDVENDA"), QString(), 24, {}},
        {QStringLiteral("NVENDA"), QStringLiteral("Nº do Pedido"), 90, {}},
        {QStringLiteral("DATAVENDA"), QStringLiteral("Data"), 80, {}},
        {QStringLiteral("HORAVENDA"), QStringLiteral("Hora"), 60, {}},
        {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 70, {}},
        {QStringLiteral("NOMECLI"), QStringLiteral("Cliente"), 240, {}},
        {QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 130, {}},
        {QStringLiteral("TOTALDESC"), QStringLiteral("Desconto"), 80, {}},
        {QStringLiteral("TOTALVENDA"), QStringLiteral("Total"), 90, {}},
        {QStringLiteral("STATUS"), QStringLiteral("Status"), 80, {}},
        {QStringLiteral("FORMAPAGTO"), QStringLiteral("Forma de Pagto"), 120, {}},
        {QStringLiteral("CONDPAGTO"), QStringLiteral("Condições de Pagto"), 120, {}},
        {QStringLiteral("TABELAPRECO"), QStringLiteral("Tabela de Preço"), 100, {}},
        {QStringLiteral("OBS"), QStringLiteral("Obs"), 200, {}},
    };
    c.colunaOrdem = 1;
    c.direitoCadastrar = QStringLiteral("COM_VENDAS_CAD");
    c.direitoExcluir = QStringLiteral("COM_VENDAS_DEL");
    c.direitoOutros = QStringLiteral("COM_VENDAS_OUT");
    configurar(c);

    marcados.configurar(QStringLiteral("IDVENDA"), COLUNA_MARCA);

    // top bar
    bt_cadastrar->setText(QStringLiteral("Novo Pedido"));
    bt_cadastrar->setObjectName(QStringLiteral("sBitBtn1"));
    disconnect(bt_cadastrar, &QPushButton::clicked, this, &FrameLista::cadastrar);
    connect(bt_cadastrar, &QPushButton::clicked, this, &TFrameListaVendas::novopedido);
    bt_excluir->setText(QStringLiteral("Excluir Pedido"));
    bt_excluir->setObjectName(QStringLiteral("sBitBtn3"));
    bt_alterar->hide();
    bt_exportar->hide();

    pmRECIBO = new QMenu(this);
    pmRECIBO->setObjectName(QStringLiteral("pmRECIBO"));
    pmRECIBO->addAction(QStringLiteral("Menu Impressão"))->setEnabled(false);
    pmRECIBO->addSeparator();
    for (const char *m : frmlistavendas::MODELOS) {
        QAction *a = pmRECIBO->addAction(QString::fromUtf8(m));
        a->setObjectName(QString::fromUtf8(m));
        connect(a, &QAction::triggered, this, [this, a] { imprimir(a->text()); });
    }
    QAction *lst = pmRECIBO->addAction(QStringLiteral("Listagem"));
    lst->setObjectName(QStringLiteral("Listagem"));
    connect(lst, &QAction::triggered, this, &TFrameListaVendas::listagem);
    connect(pmRECIBO, &QMenu::aboutToShow, this, &TFrameListaVendas::aplicarmodelos);
    bt_impressao = new QToolButton(this);
    bt_impressao->setObjectName(QStringLiteral("bt_impressao"));
    bt_impressao->setText(QStringLiteral("Impressão"));
    bt_impressao->setMenu(pmRECIBO);
    bt_impressao->setPopupMode(QToolButton::InstantPopup);
    bt_impressao->setToolButtonStyle(Qt::ToolButtonTextOnly);

    pmOUTROS = menu_outros;
    pmOUTROS->setObjectName(QStringLiteral("pmOUTROS"));
    pmOUTROS->actions().first()->setText(QStringLiteral("Menu Outros"));
    QAction *email = pmOUTROS->addAction(QStringLiteral("Enviar por E-mail"));
    email->setObjectName(QStringLiteral("Enviar por E-mail"));
    connect(email, &QAction::triggered, this, &TFrameListaVendas::enviaremail);
    QAction *rom = pmOUTROS->addAction(QStringLiteral("Romaneio"));
    rom->setObjectName(QStringLiteral("Romaneio"));
    connect(rom, &QAction::triggered, this, &TFrameListaVendas::romaneio);
    connect(pmOUTROS, &QMenu::aboutToShow, this, &TFrameListaVendas::aplicarmodelos);

    auto *l = static_cast<QVBoxLayout *>(layout());
    auto *topo = static_cast<QHBoxLayout *>(l->itemAt(0)->layout());
    topo->insertWidget(topo->indexOf(bt_outros), bt_impressao);

    // bottom panel: the filters and the totals
    cb_pesquisa->hide();
    ed_pesquisa->hide();
    disconnect(bt_pesquisar, nullptr, this, nullptr);
    bt_pesquisar->setObjectName(QStringLiteral("sBitBtn4"));
    connect(bt_pesquisar, &QPushButton::clicked, this, [this] { sBitBtn4Click(); });

    auto *gstatus = new QGroupBox(QStringLiteral("por Status"), this);
    auto *ls = new QHBoxLayout(gstatus);
    rg_status = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *r = new QRadioButton(QString::fromUtf8(frmlistavendas::STATUS[i]), gstatus);
        r->setObjectName(QStringLiteral("rb_status%1").arg(i));
        rg_status->addButton(r, i);
        ls->addWidget(r);
    }
    rg_status->button(0)->setChecked(true);

    auto data = [this](const char *nome) {
        auto *d = new ui::DateEdit(this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setEmptyAllowed(true); // blank: no period
        d->setDate(agora().date());
        return d;
    };
    ed_dataini = data("ed_dataini");
    ed_datafim = data("ed_datafim");
    ed_cliente = new QLineEdit(this);
    ed_cliente->setObjectName(QStringLiteral("ed_cliente"));
    ed_numero = new QLineEdit(this);
    ed_numero->setObjectName(QStringLiteral("ed_numero"));
    for (QLineEdit *e : {ed_cliente, ed_numero})
        e->installEventFilter(this);
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    sComboBox1->setMinimumWidth(160);
    ed_afaturar = frmlistavendas::total(this, "ed_afaturar");
    ed_faturado = frmlistavendas::total(this, "ed_faturado");
    ed_estornado = frmlistavendas::total(this, "ed_estornado");

    auto *g = new QGridLayout;
    auto rotulo = [this](const QString &t) { return new QLabel(t, this); };
    g->addWidget(rotulo(QStringLiteral("Período Inicial:")), 0, 0);
    g->addWidget(ed_dataini, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Período Final:")), 1, 0);
    g->addWidget(ed_datafim, 1, 1);
    g->addWidget(rotulo(QStringLiteral("por Cliente:")), 0, 2);
    g->addWidget(ed_cliente, 0, 3);
    g->addWidget(rotulo(QStringLiteral("por Vendedor:")), 1, 2);
    g->addWidget(sComboBox1, 1, 3);
    g->addWidget(rotulo(QStringLiteral("por Nº do Pedido:")), 0, 4);
    g->addWidget(ed_numero, 0, 5);
    const struct {
        const char *t;
        QLineEdit *e;
        QColor cor;
    } tot[] = {{"a Faturar:", ed_afaturar, Qt::black}, {"Faturado:", ed_faturado, QColor(0, 128, 0)},
               {"Estornado:", ed_estornado, Qt::red}};
    auto *lt = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        QLabel *r = rotulo(QString::fromUtf8(tot[i].t));
        QFont f = r->font();
        f.setBold(true);
        r->setFont(f);
        QPalette p = r->palette();
        p.setColor(QPalette::WindowText, tot[i].cor);
        r->setPalette(p);
        lt->addWidget(r, i, 0);
        lt->addWidget(tot[i].e, i, 1);
    }
    filtros->addWidget(gstatus);
    filtros->addLayout(g);
    filtros->addLayout(lt);
}

qint64 TFrameListaVendas::idatual() const
{
    db::Dataset *q = lista();
    return q && q->active() && q->recNo() >= 0 ? q->asInteger(QStringLiteral("IDVENDA")) : 0;
}

void TFrameListaVendas::preparar()
{
    carregarvendedores();
}

void TFrameListaVendas::aplicarDireitos()
{
    FrameLista::aplicarDireitos();
    bt_alterar->hide();
    bt_exportar->hide();
    bt_impressao->setEnabled(permitido(QStringLiteral("COM_VENDAS_IMP")));
}

void TFrameListaVendas::carregarvendedores()
{
    sComboBox1->clear();
    sComboBox1->addItem(QString());
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select IDFUNCIONARIO, NOME from FUNCIONARIOS where EMPRESA = :pempresa and VENDEDOR = 'Sim' "
                            "order by NOME"));
    q.setParam(QStringLiteral("pempresa"), empresa());
    q.open();
    for (int r = 0; r < q.recordCount(); ++r)
        sComboBox1->addItem(q.valueAt(r, QStringLiteral("NOME")).toString(), q.valueAt(r, QStringLiteral("IDFUNCIONARIO")));
}

void TFrameListaVendas::aplicarmodelos()
{
    for (int i = 0; i < 5; ++i)
        if (opcoesconfig::texto(QString::fromLatin1(frmlistavendas::CAMPOS_MODELO[i])) == QLatin1String("N"))
            if (QAction *a = pmRECIBO->findChild<QAction *>(QString::fromUtf8(frmlistavendas::MODELOS[i])))
                a->setVisible(false);
}

void TFrameListaVendas::condicoes(ui::Condicoes &c) const
{
    if (ed_dataini->date().isValid()) {
        c.adicionar(QStringLiteral("VENDAS.DATAVENDA >= %1"), ed_dataini->date());
        c.adicionar(QStringLiteral("VENDAS.DATAVENDA <= %1"), ed_datafim->date());
    }
    const int status = rg_status->checkedId();
    if (status > 0)
        c.adicionar(QStringLiteral("VENDAS.STATUS = %1"), QString::fromUtf8(frmlistavendas::STATUS[status]));
    if (sComboBox1->currentIndex() > 0)
        c.adicionar(QStringLiteral("VENDAS.IDVENDEDOR = %1"), sComboBox1->currentData());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("VENDAS.NOMECLI")}, {}}.aplicar(c, ed_cliente->text());
    const QString numero = ed_numero->text().trimmed();
    if (!numero.isEmpty())
        c.adicionar(QStringLiteral("VENDAS.NVENDA like %1 escape '\\'"),
                    QLatin1Char('%') + ui::escaparlike(numero) + QLatin1Char('%'));
}

QColor TFrameListaVendas::corLinha(int row) const
{
    db::Dataset *q = lista();
    const QString s = q->valueAt(row, QStringLiteral("STATUS")).toString();
    if (s == QLatin1String("Faturado"))
        return QColor(0, 128, 0);
    if (s == QLatin1String("Estornado"))
        return Qt::red;
    return Qt::black;
}

bool TFrameListaVendas::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ed_cliente || watched == ed_numero) && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            sBitBtn4Click();
            return true;
        }
    }
    return FrameLista::eventFilter(watched, event);
}

bool TFrameListaVendas::sBitBtn4Click()
{
    if (!pesquisar())
        return false;
    try {
        totais();
    } catch (const std::exception &e) {
        erro(e);
    }
    return true;
}

void TFrameListaVendas::totais()
{
    const ui::Condicoes c = montarcondicoes();
    db::Query q(DM->Database, DM->Transaction);
    q.setSQL(QStringLiteral("select VENDAS.STATUS, sum(VENDAS.TOTALVENDA) as TOTAL from VENDAS "
                            "where VENDAS.EMPRESA = :pempresa and %1 group by VENDAS.STATUS")
                 .arg(c.sql()));
    c.passar(q);
    q.setParam(QStringLiteral("pempresa"), empresa());
    q.open();
    double v[3] = {0, 0, 0};
    for (int r = 0; r < q.recordCount(); ++r) {
        const QString s = q.valueAt(r, QStringLiteral("STATUS")).toString();
        for (int i = 1; i <= 3; ++i)
            if (s == QString::fromUtf8(frmlistavendas::STATUS[i]))
                v[i - 1] += q.valueAt(r, QStringLiteral("TOTAL")).toDouble();
    }
    QLineEdit *campos[] = {ed_afaturar, ed_faturado, ed_estornado};
    for (int i = 0; i < 3; ++i)
        campos[i]->setText(formatfloat(QStringLiteral("R$ #,##0.00"), v[i]));
}

void TFrameListaVendas::novopedido()
{
    ui::executar(VendasForm, this);
}

bool TFrameListaVendas::antesExcluir()
{
    if (lista()->asString(QStringLiteral("STATUS")) == QLatin1String("Faturado")) {
        ui::messageBox(ui::ATENCAO,
                       QStringLiteral("Não é possivel excluir um pedido faturado. Para conseguir excluir estorne o pedido."),
                       ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        return false;
    }
    return true;
}

QString TFrameListaVendas::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nNº do Pedido: ") + lista()->asString(QStringLiteral("NVENDA"));
}

void TFrameListaVendas::remover()
{
    db::Dataset *q = lista();
    const QVariantMap p{{QStringLiteral("e"), empresa()},
                        {QStringLiteral("n"), q->asString(QStringLiteral("NVENDA"))},
                        {QStringLiteral("id"), q->asInteger(QStringLiteral("IDVENDA"))}};
    db::Transaction *t = q->transaction();
    db::SavepointGuard guarda(t);
    db::Query::exec(t, QStringLiteral("delete from FATVENDAS where EMPRESA = :e and NVENDA = :n"), p);
    db::Query::exec(t, QStringLiteral("delete from IVENDAS where EMPRESA = :e and NVENDA = :n"), p);
    db::Query::exec(t, QStringLiteral("delete from IVENDAS2 where EMPRESA = :e and NVENDA = :n"), p);
    db::Query::exec(t, QStringLiteral("delete from PRODMOV where EMPRESA = :e and IDVENDA = :id"), p);
    db::Query::exec(t, QStringLiteral("delete from IPRODMOV where EMPRESA = :e and IDVENDA = :id"), p);
    q->remove();
    guarda.release();
}

void TFrameListaVendas::imprimir(const QString &modelo)
{
    const qint64 id = idatual();
    if (id == 0)
        return;
    imprimirvenda(id, modelo, this);
}

void TFrameListaVendas::listagem()
{
    sBitBtn4Click();
    const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(QStringLiteral("TRelVendasForm"));
    if (!s || !s->dialog) {
        ui::screenNotAvailable(QStringLiteral("Listagem"), this);
        return;
    }
    try {
        std::unique_ptr<QDialog> rel(s->dialog(this));
        auto *q = rel->findChild<db::Query *>(QStringLiteral("IBQuery1"));
        const ui::Condicoes c = montarcondicoes();
        q->close();
        q->setSQL(sqllista(c, colunaOrdem(), decrescente(), true));
        c.passar(*q);
        q->setParam(QStringLiteral("pempresa"), empresa());
        q->open();
        auto legenda = [&rel](const char *rotulo, const QString &texto) {
            QMetaObject::invokeMethod(rel.get(), "setCaption", Q_ARG(QString, QString::fromLatin1(rotulo)), Q_ARG(QString, texto));
        };
        legenda("QRLabel10", ed_dataini->date().isValid()
                                 ? QStringLiteral("Filtro por data do pedido: ") + ed_dataini->date().toString(QStringLiteral("dd/MM/yyyy"))
                                       + QStringLiteral(" à ") + ed_datafim->date().toString(QStringLiteral("dd/MM/yyyy"))
                                 : QString());
        legenda("QRLabel7", ed_afaturar->text());
        legenda("QRLabel15", ed_faturado->text());
        legenda("QRLabel17", ed_estornado->text());
        QMetaObject::invokeMethod(rel.get(), "preview", Q_ARG(int, 1));
    } catch (const std::exception &e) {
        erro(e);
    }
}

void TFrameListaVendas::enviaremail()
{
    const qint64 id = idatual();
    if (id == 0)
        return;
    db::Dataset *v = lista();
    try {
        db::Query cli(DM->Database, DM->Transaction);
        cli.setSQL(QStringLiteral("select EMAIL1, EMAIL2 from CLIENTES where EMPRESA = :pempresa and COD = :cod"));
        cli.setParam(QStringLiteral("pempresa"), empresa());
        cli.setParam(QStringLiteral("cod"), v->asString(QStringLiteral("IDCLIENTE")));
        cli.open();
        const QString email1 = cli.isEmpty() ? QString() : cli.asString(QStringLiteral("EMAIL1"));
        const QString email2 = cli.isEmpty() ? QString() : cli.asString(QStringLiteral("EMAIL2"));
        ui::executar(EnvioEmailForm, this, [&](TEnvioEmailForm &f) {
            if (!email1.isEmpty())
                f.sEdit2->setText(email1);
            if (!email2.isEmpty())
                f.sListBox1->addItem(email2);
            f.sEdit4->setText(v->asString(QStringLiteral("NOMECLI")));
            f.sEdit1->setText(QStringLiteral("Pedido de Venda nº ") + v->asString(QStringLiteral("NVENDA")));
            f.tipo = QStringLiteral("venda");
        });
    } catch (const std::exception &e) {
        erro(e);
    }
}

QStringList TFrameListaVendas::pedidosmarcados() const
{
    QStringList numeros;
    db::Dataset *q = lista();
    if (!q || !q->active())
        return numeros;
    for (int r : marcados.linhas())
        numeros << q->valueAt(r, QStringLiteral("NVENDA")).toString();
    if (numeros.isEmpty() && q->recNo() >= 0)
        numeros << q->asString(QStringLiteral("NVENDA"));
    return numeros;
}

void TFrameListaVendas::romaneio()
{
    if (idatual() == 0)
        return;
    const QStringList numeros = pedidosmarcados();
    ui::executar(RomaneioForm, this, [&numeros](TRomaneioForm &f) { f.sListBox1->addItems(numeros); });
}
