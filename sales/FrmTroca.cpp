#include "FrmTroca.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "DM.h"
#include "NovosRegistros.h"
#include "Troca.h"
#include "Trocas.h"
#include "db/Dataset.h"
#include "db/TextoData.h"
#include "ui/DateEdit.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

namespace {

QLineEdit *frmtrocaData(QWidget *pai, const char *nome)
{
    auto *e = new ui::DateEdit(agora().date(), pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setEmptyAllowed(true);
    return e;
}

QDate frmtrocaLerData(const QLineEdit *e)
{
    return db::lerdata(e->text());
}

} // namespace

TFrameTroca::TFrameTroca(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameTroca"));
    VITrocaQuery = new db::Dataset(DM->Database, DM->Transaction, this);
    VITrocaQuery->setObjectName(QStringLiteral("VITrocaQuery"));
    for (const char *f : {"TOTALDEV", "TOTALPEDIDO", "TOTALDIF"})
        VITrocaQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));

    Config c;
    c.tabela = QStringLiteral("TROCA");
    // the order's customer beside each exchange (none when the order is gone)
    const QString pedido = QStringLiteral("(select first 1 V.%1 from VENDAS V where V.NVENDA = TROCA.NVENDA and "
                                          "V.EMPRESA = TROCA.EMPRESA order by V.IDVENDA)");
    c.expressoes = {{QStringLiteral("IDCLIENTE"), pedido.arg(QStringLiteral("IDCLIENTE"))},
                    {QStringLiteral("NOMECLI"), pedido.arg(QStringLiteral("NOMECLI"))}};
    c.selecao = QStringLiteral("TROCA.*, %1 as IDCLIENTE, %2 as NOMECLI")
                    .arg(c.expressoes.value(QStringLiteral("IDCLIENTE")), c.expressoes.value(QStringLiteral("NOMECLI")));
    c.lista = VITrocaQuery;
    c.campoChave = QStringLiteral("IDTROCA");
    c.chaveGrade = QStringLiteral("TROCAS");
    c.titulo = QStringLiteral("Troca / Devolução");
    c.colunas = {
        {QStringLiteral("NTROCA"), QStringLiteral("Nº da Troca"), 95, QString()},
        {QStringLiteral("NVENDA"), QStringLiteral("Nº do Pedido"), 95, QString()},
        {QStringLiteral("DATA"), QStringLiteral("Data"), 80, QString()},
        {QStringLiteral("HORA"), QStringLiteral("Hora"), 50, QString()},
        {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 80, QStringLiteral("IDCLIENTE")},
        {QStringLiteral("NOMECLI"), QStringLiteral("Cliente"), 240, QStringLiteral("NOMECLI")},
        {QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 160, QString()},
        {QStringLiteral("TOTALDEV"), QStringLiteral("Total Entrada"), 105, QString()},
        {QStringLiteral("TOTALPEDIDO"), QStringLiteral("Total Saída"), 100, QString()},
        {QStringLiteral("TOTALDIF"), QStringLiteral("Total Diferença"), 120, QString()},
    };
    c.colunaOrdem = 0;
    c.limite = true;
    c.direitoCadastrar = QStringLiteral("COM_TROCA_CAD");
    c.direitoExcluir = QStringLiteral("COM_TROCA_DEL");
    configurar(c);

    bt_cadastrar->setText(QStringLiteral("Nova Troca/Devolução"));
    bt_cadastrar->setObjectName(QStringLiteral("sBitBtn1"));
    bt_excluir->setObjectName(QStringLiteral("sBitBtn3"));
    bt_pesquisar->setObjectName(QStringLiteral("sBitBtn4"));
    bt_alterar->hide();
    bt_exportar->hide();
    bt_outros->hide();
    disconnect(bt_cadastrar, nullptr, this, nullptr);
    connect(bt_cadastrar, &QPushButton::clicked, this, &TFrameTroca::sBitBtn1Click);
    disconnect(grid, &ui::DBGrid::rowDoubleClicked, this, nullptr);
    sBitBtn2 = new QPushButton(QStringLiteral("Imprimir"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    if (auto *topo = qobject_cast<QHBoxLayout *>(layout()->itemAt(0)->layout()))
        topo->insertWidget(topo->indexOf(bt_excluir) + 1, sBitBtn2);
    connect(sBitBtn2, &QPushButton::clicked, this, &TFrameTroca::sBitBtn2Click);

    // the frame's own filters in place of the search text
    ed_pesquisa->hide();
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();
    sDateEdit1 = frmtrocaData(this, "sDateEdit1");
    sDateEdit2 = frmtrocaData(this, "sDateEdit2");
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setMaximumWidth(100);
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sEdit2->setMaximumWidth(100);
    for (QLineEdit *e : {sEdit1, sEdit2})
        e->installEventFilter(this);
    filtros->addWidget(new QLabel(QStringLiteral("Período Inicial:"), this));
    filtros->addWidget(sDateEdit1);
    filtros->addWidget(new QLabel(QStringLiteral("Período Final:"), this));
    filtros->addWidget(sDateEdit2);
    filtros->addWidget(new QLabel(QStringLiteral("por Nº da Troca:"), this));
    filtros->addWidget(sEdit1);
    filtros->addWidget(new QLabel(QStringLiteral("por Nº do Pedido:"), this));
    filtros->addWidget(sEdit2);
    // "Pesquisar" after the filters
    if (auto *base = qobject_cast<QHBoxLayout *>(layout()->itemAt(layout()->count() - 1)->layout())) {
        base->removeWidget(bt_pesquisar);
        filtros->addWidget(bt_pesquisar);
    }
}

void TFrameTroca::condicoes(ui::Condicoes &c) const
{
    const QDate d1 = frmtrocaLerData(sDateEdit1);
    const QDate d2 = frmtrocaLerData(sDateEdit2);
    if (d1.isValid()) {
        c.adicionar(QStringLiteral("TROCA.DATA >= %1"), d1);
        if (d2.isValid())
            c.adicionar(QStringLiteral("TROCA.DATA <= %1"), d2);
    }
    const QString ntroca = sEdit1->text().trimmed();
    if (!ntroca.isEmpty())
        c.adicionar(QStringLiteral("TROCA.NTROCA like %1 escape '\\'"),
                    QStringLiteral("%") + ui::escaparlike(ntroca) + QStringLiteral("%"));
    const QString nvenda = sEdit2->text().trimmed();
    if (!nvenda.isEmpty())
        c.adicionar(QStringLiteral("TROCA.NVENDA like %1 escape '\\'"),
                    QStringLiteral("%") + ui::escaparlike(nvenda) + QStringLiteral("%"));
}

bool TFrameTroca::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == sEdit1 || watched == sEdit2) && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            pesquisar();
            return true;
        }
    }
    return ui::FrameLista::eventFilter(watched, event);
}

void TFrameTroca::sBitBtn1Click()
{
    ui::executar(TrocaForm, this);
}

QString TFrameTroca::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nNº da Troca: ") + lista()->asString(QStringLiteral("NTROCA"));
}

void TFrameTroca::remover()
{
    trocas::excluir(lista()->transaction(), lista()->asInteger(QStringLiteral("IDTROCA")), empresa());
}

void TFrameTroca::sBitBtn2Click()
{
    db::Dataset *q = lista();
    if (!q->active() || q->isEmpty() || q->recNo() < 0)
        return;
    try {
        trocas::imprimir(q->transaction(), q->asInteger(QStringLiteral("IDTROCA")), empresa(), true);
    } catch (const std::exception &e) {
        erro(e);
    }
}
