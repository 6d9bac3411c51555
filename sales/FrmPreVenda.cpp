#include "FrmPreVenda.h"

#include <QPushButton>

#include "DM.h"
#include "db/Dataset.h"
#include "ui/AbrirTela.h"

TFramePreVenda::TFramePreVenda(QWidget *parent)
    : ListaDocumentos(parent)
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
    bt_alterar->hide();
    bt_exportar->hide();
    bt_outros->hide();
    bt_cadastrar->setText(QStringLiteral("Nova Pré Venda"));
    bt_cadastrar->setObjectName(QStringLiteral("sBitBtn1"));
    bt_excluir->setObjectName(QStringLiteral("sBitBtn3"));
    bt_pesquisar->setObjectName(QStringLiteral("sBitBtn4"));
    bt_cadastrar->disconnect(this);
    connect(bt_cadastrar, &QPushButton::clicked, this, &TFramePreVenda::novo);

    montarfiltros({QStringLiteral("CODIGO"), QStringLiteral("NOMECLIENTE"), QStringLiteral("NOMEVENDEDOR"),
                   {QStringLiteral("IPREVENDA"), QStringLiteral("IPREVENDA2")}, QStringLiteral("NPREVENDA")},
                  true);
}

void TFramePreVenda::novo()
{
    ui::abrirtela(QStringLiteral("TPreVendaForm"), {}, this);
}

QString TFramePreVenda::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nNº do Pedido: ") + lista()->asString(QStringLiteral("CODIGO"));
}
