#include "BuscaPedido.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "DM.h"
#include "NovosRegistros.h"
#include "db/Query.h"
#include "db/TextoData.h"
#include "ui/DBControls.h"
#include "ui/DateEdit.h"

TBuscaPedidoForm *BuscaPedidoForm = nullptr;

TBuscaPedidoForm::TBuscaPedidoForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    using T = ui::TipoPesquisa;
    Config c;
    c.titulo = QStringLiteral("Localizar Pedido de Venda");
    c.nome = QStringLiteral("BuscaPedidoForm");
    c.tabela = QStringLiteral("VENDAS");
    c.selecao = QStringLiteral("NVENDA, DATAVENDA, IDCLIENTE, NOMECLI, TOTALVENDA, STATUS");
    c.colunas = {{QStringLiteral("NVENDA"), QStringLiteral("Código")},
                 {QStringLiteral("DATAVENDA"), QStringLiteral("Data")},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli.")},
                 {QStringLiteral("NOMECLI"), QStringLiteral("Cliente")},
                 {QStringLiteral("TOTALVENDA"), QStringLiteral("Total")},
                 {QStringLiteral("STATUS"), QStringLiteral("Status")}};
    c.larguras = {70, 80, 70, 260, 90, 80};
    c.tipos = {{QStringLiteral("Código"), T::TerminaCom, {QStringLiteral("NVENDA")}, {}},
               {QStringLiteral("Cód. Cliente"), T::TerminaCom, {QStringLiteral("IDCLIENTE")}, {}},
               {QStringLiteral("Nome Cliente"), T::Contem, {QStringLiteral("NOMECLI")}, {}}};
    c.limite = true;
    c.chaveVazia = QStringLiteral("NVENDA");
    c.ficaSemLinha = true;
    c.etiquetas = {{QStringLiteral("pedido"), QStringLiteral("TVendasForm"), {{QStringLiteral("sEdit1"), QStringLiteral("NVENDA")}}},
                   {QStringLiteral("troca"), QStringLiteral("TTrocaForm"), {{QStringLiteral("sEdit1"), QStringLiteral("NVENDA")}}}};
    configurar(c);
    BuscaQuery->setDisplayFormat(QStringLiteral("TOTALVENDA"), QStringLiteral("2"));

    auto *data = new ui::DateEdit(agora().date(), this);
    data->setEmptyAllowed(true);
    sDateEdit1 = data;
    sDateEdit1->setObjectName(QStringLiteral("sDateEdit1"));
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("por Data:"), this));
    linha->addWidget(sDateEdit1);
    linha->addStretch();
    if (auto *l = qobject_cast<QVBoxLayout *>(layout()))
        l->insertLayout(0, linha);
    resize(760, 440);
}

QDate TBuscaPedidoForm::data() const
{
    return db::lerdata(sDateEdit1->text());
}

void TBuscaPedidoForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
    const QDate d = data();
    if (d.isValid())
        c.adicionar(QStringLiteral("DATAVENDA = %1"), d);
}
