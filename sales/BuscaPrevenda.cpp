#include "BuscaPrevenda.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "Vendas.h"
#include "db/Query.h"

TBuscaPrevendaForm *BuscaPrevendaForm = nullptr;

TBuscaPrevendaForm::TBuscaPrevendaForm(QWidget *parent)
    : FormBusca(parent)
{
    Config c;
    c.titulo = QStringLiteral("Localizar Pré Venda");
    c.nome = QStringLiteral("BuscaPrevendaForm");
    c.tabela = QStringLiteral("PREVENDA");
    c.selecao = QStringLiteral("CODIGO, DATA, HORA, IDCLIENTE, NOMECLIENTE, NOMEVENDEDOR, TOTAL, FICHA");
    c.colunas = {{QStringLiteral("CODIGO"), QStringLiteral("Código")},
                 {QStringLiteral("DATA"), QStringLiteral("Data")},
                 {QStringLiteral("HORA"), QStringLiteral("Hora")},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli.")},
                 {QStringLiteral("NOMECLIENTE"), QStringLiteral("Cliente")},
                 {QStringLiteral("NOMEVENDEDOR"), QStringLiteral("Vendedor")},
                 {QStringLiteral("TOTAL"), QStringLiteral("Total")},
                 {QStringLiteral("FICHA"), QStringLiteral("Ficha")}};
    c.larguras = {75, 85, 55, 75, 230, 160, 95, 80};
    c.tipos = {{QStringLiteral("Código"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("CODIGO")}},
               {QStringLiteral("Cód. Cliente"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("IDCLIENTE")}},
               {QStringLiteral("Nome Cliente"), ui::TipoPesquisa::Contem, {QStringLiteral("NOMECLIENTE")}}};
    c.limite = true;
    c.chaveVazia = QStringLiteral("CODIGO");
    c.ficaSemLinha = true;
    configurar(c);
    BuscaQuery->setDisplayFormat(QStringLiteral("TOTAL"), QStringLiteral("2"));

    ed_data = new QLineEdit(this);
    ed_data->setObjectName(QStringLiteral("ed_data"));
    ed_data->setInputMask(QStringLiteral("99/99/9999;_"));
    ed_data->setFixedWidth(ed_data->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 16);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("por Data:"), this));
    linha->addWidget(ed_data);
    linha->addStretch();
    if (auto *l = qobject_cast<QVBoxLayout *>(layout()))
        l->insertLayout(0, linha);
    resize(900, 440);
}

void TBuscaPrevendaForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
    const QDate d = QDate::fromString(ed_data->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (d.isValid())
        c.adicionar(QStringLiteral("DATA = %1"), d);
}

bool TBuscaPrevendaForm::gravar(const db::Query &linha)
{
    if (VendasForm)
        VendasForm->sEdit2->setText(linha.asString(QStringLiteral("CODIGO")));
    return false;
}
