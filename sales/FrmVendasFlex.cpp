#include "FrmVendasFlex.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Principal.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "ui/ColunasGrade.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

namespace frmvendasflex {

const QString CHAVE = QStringLiteral("VENDASFLEX");

QString moeda(double v)
{
    return QStringLiteral("R$ ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

QDate data(const QLineEdit *e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

bool podeexcluir()
{
    return !PrincipalForm || PrincipalForm->permitido(QStringLiteral("COM_VENDAS_DEL"));
}

} // namespace frmvendasflex

TFrameVendasFlex::TFrameVendasFlex(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameVendasFlex"));
    db::Dataset *q = DM->IVendasFlexQuery;
    DBNavigator1 = new ui::DBNavigator(q, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setVisibleButtons({ui::DBNavigator::First, ui::DBNavigator::Prior, ui::DBNavigator::Next,
                                     ui::DBNavigator::Last});
    DBNavigator1->setMaximumWidth(160);
    bt_incluir = new QPushButton(QStringLiteral("Incluir Flex"), this);
    bt_incluir->setObjectName(QStringLiteral("bt_incluir"));
    bt_incluir->setEnabled(false);
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), this);
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    auto *titulo = new QLabel(QStringLiteral("Controle de Flex"), this);
    QFont grande = titulo->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    titulo->setFont(grande);

    cb_vendedor = new QComboBox(this);
    cb_vendedor->setObjectName(QStringLiteral("cb_vendedor"));
    cb_vendedor->setMinimumWidth(220);
    auto data = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
        return e;
    };
    ed_data1 = data("ed_data1");
    ed_data2 = data("ed_data2");
    ed_nvenda = new QLineEdit(this);
    ed_nvenda->setObjectName(QStringLiteral("ed_nvenda"));
    ed_nvenda->setMaximumWidth(110);
    bt_pesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    bt_pesquisar->setObjectName(QStringLiteral("bt_pesquisar"));

    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumns({{QStringLiteral("NVENDA"), QStringLiteral("Nº do Pedido"), 100},
                      {QStringLiteral("DATACAD"), QStringLiteral("Data"), 85},
                      {QStringLiteral("NPROD"), QStringLiteral("Código"), 75},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 260},
                      {QStringLiteral("QTDE"), QStringLiteral("Qtde"), 55},
                      {QStringLiteral("VALORUN"), QStringLiteral("Valor"), 90},
                      {QStringLiteral("VALORTOT"), QStringLiteral("Valor Total"), 100},
                      {QStringLiteral("VALORUNORIGI"), QStringLiteral("Valor Origi."), 100},
                      {QStringLiteral("VALORTOTORIGI"), QStringLiteral("Valor Total Origi."), 130},
                      {QStringLiteral("VALORFLEX"), QStringLiteral("Valor Un. Flex"), 110},
                      {QStringLiteral("TOTALFLEX"), QStringLiteral("Valor Total Flex"), 120},
                      {QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 180}});
    grid->setDataset(q);

    auto total = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
        e->setText(frmvendasflex::moeda(0));
        return e;
    };
    ed_totalperiodo = total("ed_totalperiodo");
    ed_flexatual = total("ed_flexatual");

    auto *topo = new QHBoxLayout;
    topo->addWidget(DBNavigator1);
    topo->addWidget(bt_incluir);
    topo->addWidget(bt_excluir);
    topo->addStretch();
    topo->addWidget(titulo);
    auto *filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("por Vendedor:"), this));
    filtros->addWidget(cb_vendedor);
    filtros->addWidget(new QLabel(QStringLiteral("Período Inicial:"), this));
    filtros->addWidget(ed_data1);
    filtros->addWidget(new QLabel(QStringLiteral("Período Final:"), this));
    filtros->addWidget(ed_data2);
    filtros->addWidget(new QLabel(QStringLiteral("por Nº do Pedido:"), this));
    filtros->addWidget(ed_nvenda);
    filtros->addWidget(bt_pesquisar);
    filtros->addStretch();
    auto *totais = new QHBoxLayout;
    totais->addStretch();
    totais->addWidget(new QLabel(QStringLiteral("Total do Período:"), this));
    totais->addWidget(ed_totalperiodo);
    totais->addSpacing(20);
    totais->addWidget(new QLabel(QStringLiteral("Flex Atual do Vendedor:"), this));
    totais->addWidget(ed_flexatual);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grid, 1);
    l->addLayout(totais);
    l->addLayout(filtros);

    connect(bt_pesquisar, &QPushButton::clicked, this, &TFrameVendasFlex::pesquisar);
    connect(ed_nvenda, &QLineEdit::returnPressed, this, &TFrameVendasFlex::pesquisar);
    connect(bt_excluir, &QPushButton::clicked, this, &TFrameVendasFlex::excluir);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_restaurando)
            ui::gravarcolunas(grid, frmvendasflex::CHAVE);
    });
    bt_excluir->setEnabled(frmvendasflex::podeexcluir());
}

TFrameVendasFlex::~TFrameVendasFlex()
{
    // the grid goes with the children, after this object's members: its header must not
    // reach them as it reports the columns going
    grid->horizontalHeader()->disconnect(this);
}

void TFrameVendasFlex::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_restaurando = true;
    ui::carregarcolunas(grid, frmvendasflex::CHAVE);
    m_restaurando = false;
    try {
        carrega_vendedores();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TFrameVendasFlex::carrega_vendedores()
{
    const QVariant atual = cb_vendedor->currentData();
    db::Query f(DM->Database, DM->Transaction);
    f.setSQL(QStringLiteral("select IDFUNCIONARIO, NOME from FUNCIONARIOS where EMPRESA = :pempresa "
                            "and VENDEDOR = 'Sim' order by NOME"));
    f.setParam(QStringLiteral("pempresa"), empresaatual());
    f.open();
    cb_vendedor->clear();
    cb_vendedor->addItem(QString(), QVariant());
    for (f.first(); !f.eof(); f.next())
        cb_vendedor->addItem(f.asString(QStringLiteral("NOME")), f.value(QStringLiteral("IDFUNCIONARIO")));
    const int i = atual.isValid() ? cb_vendedor->findData(atual) : 0;
    cb_vendedor->setCurrentIndex(i >= 0 ? i : 0);
}

void TFrameVendasFlex::pesquisar()
{
    using frmvendasflex::moeda;
    db::Dataset *q = DM->IVendasFlexQuery;
    try {
        const int empresa = empresaatual();
        const QVariant vendedor = cb_vendedor->currentData();
        ui::Condicoes c;
        c.adicionar(QStringLiteral("EMPRESA = %1"), empresa);
        c.adicionar(QStringLiteral("EXCLUIDO = 0"));
        if (vendedor.isValid())
            c.adicionar(QStringLiteral("IDVENDEDOR = %1"), vendedor);
        const QDate inicio = frmvendasflex::data(ed_data1), fim = frmvendasflex::data(ed_data2);
        // the period runs from the initial date; an empty final date leaves it open
        if (inicio.isValid()) {
            c.adicionar(QStringLiteral("DATACAD >= %1"), inicio);
            if (fim.isValid())
                c.adicionar(QStringLiteral("DATACAD <= %1"), fim);
        }
        ui::TipoPesquisa{QString(), ui::TipoPesquisa::TerminaCom, {QStringLiteral("NVENDA")}}.aplicar(
            c, ed_nvenda->text().trimmed());
        const QString linhas = QStringLiteral(
            "select F.*, F.VALORFLEX * F.QTDE as TOTALFLEX, "
            "(select first 1 V.DATAVENDA from VENDAS V where V.NVENDA = F.NVENDA and V.EMPRESA = F.EMPRESA) as DATACAD, "
            "(select first 1 FU.NOME from FUNCIONARIOS FU where FU.IDFUNCIONARIO = F.IDVENDEDOR "
            "and FU.EMPRESA = F.EMPRESA) as VENDEDOR from IVENDASFLEX F");
        q->close();
        q->clearParams();
        q->setSQL(QStringLiteral("select * from (%1) X where %2 order by DATACAD, NVENDA, IDIVENDASFLEX")
                      .arg(linhas, c.sql()));
        c.passar(*q);
        for (const char *f : {"VALORUN", "VALORTOT", "VALORUNORIGI", "VALORTOTORIGI", "VALORFLEX", "TOTALFLEX"})
            q->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
        q->open();
        double total = 0;
        for (int r = 0; r < q->recordCount(); ++r)
            total += q->valueAt(r, QStringLiteral("TOTALFLEX")).toDouble();
        ed_totalperiodo->setText(moeda(total));
        double atual = 0;
        if (vendedor.isValid())
            atual = db::Query::scalar(DM->Transaction,
                                      QStringLiteral("select coalesce(sum(VALORFLEX * QTDE), 0) from IVENDASFLEX "
                                                     "where EMPRESA = :pempresa and IDVENDEDOR = :pvend and EXCLUIDO = 0"),
                                      {{QStringLiteral("pempresa"), empresa}, {QStringLiteral("pvend"), vendedor}})
                        .toDouble();
        ed_flexatual->setText(moeda(atual));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TFrameVendasFlex::excluir()
{
    db::Dataset *q = DM->IVendasFlexQuery;
    if (!q->active() || q->recNo() < 0)
        return;
    if (!frmvendasflex::podeexcluir()) {
        ui::error(ui::ERRO, QStringLiteral("Sem permissão de acesso."), this);
        return;
    }
    if (ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja excluir o registro selecionado?"),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        q->remove();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    pesquisar();
}
