#include "Romaneio.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>
#include <memory>

#include "Contexto.h"
#include "VexaUtils.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TRomaneioForm *RomaneioForm = nullptr;

TRomaneioForm::TRomaneioForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RomaneioForm"));
    setWindowTitle(QStringLiteral("Romaneio"));
    auto *l = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Adicionar Pedido:"), this));
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    topo->addWidget(sEdit1, 1);
    sBitBtn1 = new QPushButton(QStringLiteral("Adicionar"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    topo->addWidget(sBitBtn1);
    l->addLayout(topo);
    sListBox1 = new QListWidget(this);
    sListBox1->setObjectName(QStringLiteral("sListBox1"));
    l->addWidget(sListBox1, 1);
    auto *baixo = new QHBoxLayout;
    sBitBtn2 = new QPushButton(QStringLiteral("Remover"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    sBitBtn3 = new QPushButton(QStringLiteral("Imprimir"), this);
    sBitBtn3->setObjectName(QStringLiteral("sBitBtn3"));
    baixo->addWidget(sBitBtn2);
    baixo->addStretch();
    baixo->addWidget(sBitBtn3);
    l->addLayout(baixo);
    for (QPushButton *b : {sBitBtn1, sBitBtn2, sBitBtn3})
        b->setAutoDefault(false);
    connect(sBitBtn1, &QPushButton::clicked, this, &TRomaneioForm::sBitBtn1Click);
    connect(sBitBtn2, &QPushButton::clicked, this, &TRomaneioForm::sBitBtn2Click);
    connect(sBitBtn3, &QPushButton::clicked, this, &TRomaneioForm::sBitBtn3Click);
    connect(sEdit1, &QLineEdit::returnPressed, this, &TRomaneioForm::sBitBtn1Click);
    resize(360, 320);
}

void TRomaneioForm::sBitBtn1Click()
{
    if (sEdit1->text().isEmpty())
        return;
    sListBox1->addItem(sEdit1->text());
    sEdit1->clear();
}

void TRomaneioForm::sBitBtn2Click()
{
    if (QListWidgetItem *i = sListBox1->currentItem())
        delete i;
}

QString TRomaneioForm::sqlromaneio(int n)
{
    QStringList params;
    for (int i = 0; i < n; ++i)
        params << QStringLiteral(":n%1").arg(i);
    return QStringLiteral("select i.EMPRESA, i.NPROD, max(i.DESCRICAO) as DESCRICAO, sum(i.QTDE) as QTDE, "
                          "sum(i.QTDE) * max(p.PESOB) as PESOTOT "
                          "from IVENDAS i left join PRODUTOS p on p.EMPRESA = i.EMPRESA and p.NPROD = i.NPROD "
                          "where i.EMPRESA = :pempresa and i.NVENDA in (%1) "
                          "group by i.NPROD, i.EMPRESA order by 3")
        .arg(params.join(QStringLiteral(", ")));
}

void TRomaneioForm::sBitBtn3Click()
{
    QStringList numeros, unicos;
    for (int i = 0; i < sListBox1->count(); ++i) {
        numeros << sListBox1->item(i)->text();
        if (!unicos.contains(numeros.last()))
            unicos << numeros.last();
    }
    if (unicos.isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Adicione ao menos um pedido para imprimir o romaneio."), this);
        return;
    }
    const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(QStringLiteral("TRelProdVendForm"));
    if (!s || !s->dialog) {
        ui::screenNotAvailable(QStringLiteral("Romaneio"), this);
        return;
    }
    try {
        std::unique_ptr<QDialog> rel(s->dialog(this));
        auto *q = rel->findChild<db::Query *>(QStringLiteral("ProdRomaneioQuery"));
        q->close();
        q->setSQL(sqlromaneio(int(unicos.size())));
        q->setParam(QStringLiteral("pempresa"), empresaatual());
        for (int i = 0; i < unicos.size(); ++i)
            q->setParam(QStringLiteral("n%1").arg(i), unicos[i]);
        q->open();
        double peso = 0;
        for (int r = 0; r < q->recordCount(); ++r)
            peso += q->valueAt(r, QStringLiteral("PESOTOT")).toDouble();
        auto legenda = [&rel](const char *rotulo, const QString &texto) {
            QMetaObject::invokeMethod(rel.get(), "setCaption", Q_ARG(QString, QString::fromLatin1(rotulo)), Q_ARG(QString, texto));
        };
        legenda("QRLabel11", formatfloat(QStringLiteral("#,###0.000 Kg"), peso));
        legenda("QRLabel27", QStringLiteral("Pedidos: ") + numeros.join(QStringLiteral(", ")));
        legenda("qrl_empresa3", QStringLiteral("EMPRESA: ") + QString::number(empresaatual()) + QStringLiteral(" - ")
                                    + nomeempresaatual());
        QMetaObject::invokeMethod(rel.get(), "preview", Q_ARG(int, 3));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}
