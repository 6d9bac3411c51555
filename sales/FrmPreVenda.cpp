#include "FrmPreVenda.h"

#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "DM.h"
#include "NovosRegistros.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AbrirTela.h"
#include "ui/DBControls.h"

namespace frmprevenda {

QDate data(const QLineEdit *e)
{
    return QDate::fromString(e->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
}

} // namespace frmprevenda

TFramePreVenda::TFramePreVenda(QWidget *parent)
    : FrameLista(parent)
{
    setObjectName(QStringLiteral("FramePreVenda"));
    Config c;
    c.tabela = QStringLiteral("PREVENDA");
    c.lista = DM->PreVendaQuery;
    c.campoChave = QStringLiteral("IDPREVENDA");
    c.chaveGrade = QStringLiteral("PREVENDAS");
    c.titulo = QStringLiteral("Pré-Venda");
    c.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Nº da Pré-Venda"), 125},
                 {QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                 {QStringLiteral("HORA"), QStringLiteral("Hora"), 55},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 75},
                 {QStringLiteral("NOMECLIENTE"), QStringLiteral("Cliente"), 240},
                 {QStringLiteral("NOMEVENDEDOR"), QStringLiteral("Vendedor"), 160},
                 {QStringLiteral("TOTALDESC"), QStringLiteral("Desconto"), 90},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total"), 100},
                 {QStringLiteral("FORMAPAGTO"), QStringLiteral("Forma de Pagto"), 140},
                 {QStringLiteral("TABELAPRECO"), QStringLiteral("Tabela de Preço"), 120}};
    c.direitoCadastrar = QStringLiteral("COM_PREVENDA_CAD");
    c.direitoExcluir = QStringLiteral("COM_PREVENDA_DEL");
    configurar(c);
    DM->PreVendaQuery->setDisplayFormat(QStringLiteral("TOTALDESC"), QStringLiteral("2"));
    DM->PreVendaQuery->setDisplayFormat(QStringLiteral("TOTAL"), QStringLiteral("2"));
    cb_pesquisa->hide();
    ed_pesquisa->hide();
    for (QLabel *l : findChildren<QLabel *>())
        if (l->text() == QLatin1String("Pesquisa:"))
            l->hide();
    bt_alterar->hide();
    bt_exportar->hide();
    bt_outros->hide();
    bt_cadastrar->setText(QStringLiteral("Nova Pré Venda"));
    bt_cadastrar->setObjectName(QStringLiteral("sBitBtn1"));
    bt_excluir->setObjectName(QStringLiteral("sBitBtn3"));
    bt_pesquisar->setObjectName(QStringLiteral("sBitBtn4"));
    bt_cadastrar->disconnect(this);
    connect(bt_cadastrar, &QPushButton::clicked, this, &TFramePreVenda::novo);

    auto campodata = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
        e->setText(agora().date().toString(QStringLiteral("dd/MM/yyyy")));
        return e;
    };
    ed_data1 = campodata("ed_data1");
    ed_data2 = campodata("ed_data2");
    auto texto = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaximumWidth(150);
        e->installEventFilter(this);
        return e;
    };
    ed_cliente = texto("ed_cliente");
    ed_vendedor = texto("ed_vendedor");
    ed_numero = texto("ed_numero");
    for (const auto &[rotulo, w] : std::initializer_list<std::pair<const char *, QWidget *>>{
             {"Período Inicial:", ed_data1}, {"Período Final:", ed_data2}, {"por Cliente:", ed_cliente},
             {"por Vendedor:", ed_vendedor}, {"por Número:", ed_numero}}) {
        filtros->addWidget(new QLabel(QString::fromUtf8(rotulo), this));
        filtros->addWidget(w);
    }
}

bool TFramePreVenda::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ed_cliente || watched == ed_vendedor || watched == ed_numero) && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            pesquisar();
            return true;
        }
    }
    return FrameLista::eventFilter(watched, event);
}

void TFramePreVenda::condicoes(ui::Condicoes &c) const
{
    const QDate inicio = frmprevenda::data(ed_data1);
    if (inicio.isValid()) {
        c.adicionar(QStringLiteral("PREVENDA.DATA >= %1"), inicio);
        const QDate fim = frmprevenda::data(ed_data2);
        if (fim.isValid())
            c.adicionar(QStringLiteral("PREVENDA.DATA <= %1"), fim);
    }
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("NOMEVENDEDOR")}}.aplicar(c, ed_vendedor->text());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("NOMECLIENTE")}}.aplicar(c, ed_cliente->text());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("CODIGO")}}.aplicar(c, ed_numero->text());
}

void TFramePreVenda::novo()
{
    ui::abrirtela(QStringLiteral("TPreVendaForm"), {}, this);
}

QString TFramePreVenda::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nNº do Pedido: ") + lista()->asString(QStringLiteral("CODIGO"));
}

void TFramePreVenda::remover()
{
    db::Dataset *q = lista();
    const QVariantMap p = {{QStringLiteral("pempresa"), empresa()},
                           {QStringLiteral("pnum"), q->asString(QStringLiteral("CODIGO"))}};
    // the pre-sale goes whole with its lines, or nothing goes
    db::SavepointGuard guarda(q->transaction());
    db::Query::exec(q->transaction(),
                    QStringLiteral("delete from IPREVENDA where EMPRESA = :pempresa and NPREVENDA = :pnum"), p);
    db::Query::exec(q->transaction(),
                    QStringLiteral("delete from IPREVENDA2 where EMPRESA = :pempresa and NPREVENDA = :pnum"), p);
    q->remove();
    guarda.release();
}
