/*
 * Looks up one active product of the current company and shows its description, stock, prices and
 * picture. The event filter on ed_consulta turns Enter into a call of consultar, which runs one
 * select chosen by cb_tipo and refills the display fields from its first row. showEvent decides
 * how many of the three price columns are visible. ProdQuery is the form's own query, so a search
 * leaves the datasets in DM alone.
 */
#include "ConsultaProd.h"
#include "VexaUtils.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Precos.h"
#include "db/DbError.h"
#include "ui/Messages.h"

TConsultaProdForm *ConsultaProdForm = nullptr;

namespace {

QString consultaDinheiro(double v)
{
    return formatarmoeda(v);
}

} // namespace

TConsultaProdForm::TConsultaProdForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConsultaProdForm"));
    setWindowTitle(QStringLiteral("Consulta de Produtos"));
    ProdQuery = new db::Query(DM->Database, DM->Transaction, this);
    ProdQuery->setObjectName(QStringLiteral("ProdQuery"));

    ed_consulta = new QLineEdit(this);
    ed_consulta->setObjectName(QStringLiteral("ed_consulta"));
    ed_consulta->installEventFilter(this);
    QFont grande = ed_consulta->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.5);
    ed_consulta->setFont(grande);
    cb_tipo = new QComboBox(this);
    cb_tipo->setObjectName(QStringLiteral("cb_tipo"));
    cb_tipo->addItems({QStringLiteral("por Cód. de Barras"), QStringLiteral("por Código"), QStringLiteral("por Referência")});
    // The result fields refuse focus as well as typing, so the cursor stays in the search box
    // between one search and the next.
    auto leitura = [this](const char *nome) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    ed_descricao = leitura("ed_descricao");
    ed_marca = leitura("ed_marca");
    ed_localiza = leitura("ed_localiza");
    ed_saldo = leitura("ed_saldo");
    img_produto = new QLabel(this);
    img_produto->setObjectName(QStringLiteral("img_produto"));
    img_produto->setFixedSize(220, 220);
    img_produto->setFrameShape(QFrame::StyledPanel);
    img_produto->setAlignment(Qt::AlignCenter);
    bt_fechar = new QPushButton(QStringLiteral("Fechar Janela"), this);
    bt_fechar->setObjectName(QStringLiteral("bt_fechar"));
    bt_fechar->setAutoDefault(false);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Consulta:"), this));
    topo->addWidget(ed_consulta, 1);
    topo->addWidget(cb_tipo);
    auto *dados = new QFormLayout;
    dados->addRow(QStringLiteral("Descrição:"), ed_descricao);
    dados->addRow(QStringLiteral("Marca:"), ed_marca);
    dados->addRow(QStringLiteral("Localização:"), ed_localiza);
    dados->addRow(QStringLiteral("Saldo em Estoque:"), ed_saldo);
    auto *tabelas = new QGridLayout;
    for (int t = 0; t < 3; ++t) {
        lb_tabela[t] = new QLabel(this);
        lb_tabela[t]->setObjectName(QStringLiteral("lb_tabela%1").arg(t + 1));
        // The temporary byte array lives until the end of this statement, long enough for leitura
        // to copy the name into a QString.
        ed_preco[t] = leitura(QStringLiteral("ed_preco%1").arg(t + 1).toLatin1().constData());
        ed_preco[t]->setFont(grande);
        tabelas->addWidget(lb_tabela[t], 0, t);
        tabelas->addWidget(ed_preco[t], 1, t);
    }
    dados->addRow(tabelas);
    auto *meio = new QHBoxLayout;
    meio->addLayout(dados, 1);
    meio->addWidget(img_produto);
    auto *base = new QHBoxLayout;
    base->addStretch();
    base->addWidget(bt_fechar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(meio, 1);
    l->addLayout(base);
    resize(760, 340);
    connect(bt_fechar, &QPushButton::clicked, this, &QDialog::close);
}

// Names and count of the price tables are read at each showing, so a change made in between
// appears. With a count of 2, indexes 0 and 1 are shown and the third column is hidden.
void TConsultaProdForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    const int n = precos::qtdetabelas();
    for (int t = 0; t < 3; ++t) {
        lb_tabela[t]->setText(precos::nometabela(t + 1));
        lb_tabela[t]->setVisible(t < n);
        ed_preco[t]->setVisible(t < n);
    }
    ed_consulta->setFocus();
}

bool TConsultaProdForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter is consumed even when the box is empty; otherwise QDialog would get the key and could
    // press a default button.
    if (watched == ed_consulta && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (!ed_consulta->text().isEmpty())
                consultar();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TConsultaProdForm::consultar()
{
    // Same order as the items of cb_tipo; reordering one without the other searches the wrong
    // column. By code the match is on the ending: "45" finds "000045" and also "1245", and the
    // lowest IDPRODUTO is the one shown. The other two have no wildcard of their own.
    static const char *const condicoes[] = {"CODBARRAS like :t", "NPROD like '%' || :t", "REFORIGI like :t"};
    const int tipo = qBound(0, cb_tipo->currentIndex(), 2);
    try {
        ProdQuery->close();
        // Just the fixed condition is put into the SQL text; the company and the typed text go in
        // as parameters.
        ProdQuery->setSQL(QStringLiteral("select DESCRICAO, MARCA, LOCALIZA, PRECOVENDA, PRECOVENDA2, PRECOVENDA3, QTDEDISP, "
                                         "NPROD, IMAGEM, IMAGEMEXT from PRODUTOS where SITUACAO = 'Ativo' and "
                                         "EMPRESA = :pempresa and %1 order by IDPRODUTO")
                              .arg(QString::fromLatin1(condicoes[tipo])));
        ProdQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        ProdQuery->setParam(QStringLiteral("t"), ed_consulta->text());
        ProdQuery->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    const bool achou = !ProdQuery->isEmpty();
    ProdQuery->first();
    // Gives an empty text when nothing was found, so a failed search blanks the previous product's
    // data instead of leaving it on screen.
    auto texto = [this, achou](const char *campo) { return achou ? ProdQuery->asString(QString::fromLatin1(campo)) : QString(); };
    ed_descricao->setText(texto("DESCRICAO"));
    ed_marca->setText(texto("MARCA"));
    ed_localiza->setText(texto("LOCALIZA"));
    ed_saldo->setText(achou ? QLocale(QLocale::Portuguese, QLocale::Brazil).toString(ProdQuery->asFloat(QStringLiteral("QTDEDISP")))
                            : QString());
    static const char *const colunaspreco[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
    for (int t = 0; t < 3; ++t)
        ed_preco[t]->setText(achou ? consultaDinheiro(ProdQuery->asFloat(QString::fromLatin1(colunaspreco[t]))) : QString());
    // Cleared before the new picture is tried, so a product without one, or with a file that
    // cannot be loaded, does not keep the last picture.
    m_imagem.clear();
    img_produto->clear();
    if (achou && !texto("IMAGEM").isEmpty()) {
        const QString arquivo = QDir(precos::config("DIRETORIOANEXOS_PROD")).filePath(texto("IMAGEM") + texto("IMAGEMEXT"));
        QPixmap p;
        // m_imagem is set after the load has worked, so imagem() names a file that is really
        // displayed. The scaling keeps proportions: a 440 x 220 picture is shown as 220 x 110.
        if (QFileInfo::exists(arquivo) && p.load(arquivo)) {
            m_imagem = arquivo;
            img_produto->setPixmap(p.scaled(img_produto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
    }
    // With the text selected, the next code typed or scanned replaces it.
    ed_consulta->selectAll();
}
