#include "HistComprasCli.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "NumerosVenda.h"
#include "OpcoesConfig.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

THistComprasCliForm *HistComprasCliForm = nullptr;

namespace histcomprascli {

const QList<ui::TipoPesquisa> &tipos()
{
    static const QList<ui::TipoPesquisa> t = {
        {QStringLiteral("por Nº do Pedido"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("NVENDA")}},
        {QStringLiteral("por Código do Produto"), ui::TipoPesquisa::TerminaCom, {QStringLiteral("NPROD")}},
        {QStringLiteral("por Descrição do Produto"), ui::TipoPesquisa::Contem, {QStringLiteral("DESCRICAO")}},
    };
    return t;
}

} // namespace histcomprascli

THistComprasCliForm::THistComprasCliForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HistComprasCliForm"));
    setWindowTitle(QStringLiteral("Histórico de Compras do Cliente"));
    HistQuery = new db::Query(DM->Database, DM->Transaction, this);
    HistQuery->setObjectName(QStringLiteral("HistQuery"));

    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel2 = new QLabel(this);
    sLabel2->setObjectName(QStringLiteral("sLabel2"));
    QFont negrito = sLabel2->font();
    negrito.setBold(true);
    negrito.setPointSize(negrito.pointSize() + 2);
    sLabel1->setFont(negrito);
    sLabel2->setFont(negrito);
    sSpinEdit1 = new QSpinBox(this);
    sSpinEdit1->setObjectName(QStringLiteral("sSpinEdit1"));
    sSpinEdit1->setRange(1, 99999);
    sSpinEdit1->setValue(10);
    sComboBox1 = new QComboBox(this);
    sComboBox1->setObjectName(QStringLiteral("sComboBox1"));
    for (const ui::TipoPesquisa &t : histcomprascli::tipos())
        sComboBox1->addItem(t.titulo);
    sComboBox1->setCurrentIndex(2);
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->installEventFilter(this);
    sBitBtn1 = new QPushButton(QStringLiteral("Pesquisar"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn1->setAutoDefault(false);
    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumns({{QStringLiteral("NVENDA"), QStringLiteral("Nº do Pedido"), 90},
                      {QStringLiteral("DATAVENDA"), QStringLiteral("Data"), 85},
                      {QStringLiteral("FORMAPAGTO"), QStringLiteral("Forma Pagto"), 130},
                      {QStringLiteral("NPROD"), QStringLiteral("Código"), 80},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                      {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 60},
                      {QStringLiteral("VALORPROD"), QStringLiteral("Unitário"), 100},
                      {QStringLiteral("VALORTOTAL"), QStringLiteral("Total"), 100}});
    grid->setDataset(HistQuery);
    grid->horizontalHeader()->setStretchLastSection(true);

    auto *cliente = new QHBoxLayout;
    cliente->addWidget(sLabel1);
    cliente->addWidget(new QLabel(QStringLiteral("-"), this));
    cliente->addWidget(sLabel2, 1);
    auto *busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Mostrar ultimos"), this));
    busca->addWidget(sSpinEdit1);
    busca->addWidget(new QLabel(QStringLiteral("registros."), this));
    busca->addSpacing(20);
    busca->addWidget(new QLabel(QStringLiteral("Localizar:"), this));
    busca->addWidget(sComboBox1);
    busca->addWidget(sEdit1, 1);
    busca->addWidget(sBitBtn1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(cliente);
    l->addLayout(busca);
    l->addWidget(grid, 1);
    resize(980, 480);

    connect(sBitBtn1, &QPushButton::clicked, this, &THistComprasCliForm::pesquisar);
    connect(sSpinEdit1, qOverload<int>(&QSpinBox::valueChanged), this, [this] {
        if (m_mostrado)
            pesquisar();
    });
}

void THistComprasCliForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    m_mostrado = true;
    pesquisar();
    sEdit1->setFocus();
}

bool THistComprasCliForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == sEdit1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            pesquisar();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void THistComprasCliForm::pesquisar()
{
    try {
        ui::Condicoes c;
        c.adicionar(QStringLiteral("EMPRESA = %1"), empresaatual());
        c.adicionar(QStringLiteral("IDCLIENTE = %1"), sLabel1->text());
        const int tipo = sComboBox1->currentIndex();
        if (tipo >= 0 && tipo < histcomprascli::tipos().size())
            histcomprascli::tipos().at(tipo).aplicar(c, sEdit1->text().trimmed());
        HistQuery->close();
        HistQuery->clearParams();
        HistQuery->setSQL(QStringLiteral("select * from HISTCOMPRACLI where %1 order by DATAVENDA desc, NVENDA desc "
                                         "rows %2")
                              .arg(c.sql(), c.parametro(qMax(1, sSpinEdit1->value()))));
        c.passar(*HistQuery);
        HistQuery->setDisplayFormat(QStringLiteral("VALORPROD"),
                                    QStringLiteral("currency%1").arg(numerosvenda::casasprod(
                                        opcoesconfig::texto(QStringLiteral("CASASDEC_PROD")))));
        HistQuery->setDisplayFormat(QStringLiteral("VALORTOTAL"), QStringLiteral("currency"));
        HistQuery->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}
