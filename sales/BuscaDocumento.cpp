#include "BuscaDocumento.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

BuscaDocumento::BuscaDocumento(QWidget *parent)
    : FormBusca(parent)
{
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
}

ui::FormBusca::Config BuscaDocumento::documento(const QString &numero, const QString &nomecliente)
{
    Config c;
    c.tipos = {{QStringLiteral("Código"), ui::TipoPesquisa::TerminaCom, {numero}},
               {QStringLiteral("Cód. Cliente"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("IDCLIENTE")}},
               {QStringLiteral("Nome Cliente"), ui::TipoPesquisa::Contem, {nomecliente}}};
    c.limite = true;
    c.chaveVazia = numero;
    c.ficaSemLinha = true;
    return c;
}

void BuscaDocumento::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
    const QDate d = QDate::fromString(ed_data->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (d.isValid())
        c.adicionar(QStringLiteral("DATA = %1"), d);
}
