/*
 * Edits the materials of one product through controls bound directly to DM->ProdQuery and
 * DM->IProdupQuery, so changes go to the shared datasets and not to copies held here. Materials
 * come in through the product search screen and go out, whole or in part, through bt_retirarClick.
 * Saving needs the product record in edit state; it passes the product to doc.gravar with a
 * callback that posts a material row still being edited. The form accepts only when the result is
 * Gravado, and cancelling ends it as Rejected.
 */
#include "CadProdProducao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include "DM.h"
#include "Producao.h"
#include "db/Dataset.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TCadProdProducaoForm *CadProdProducaoForm = nullptr;

namespace cadprodproducao {

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Push buttons in a QDialog are auto-default, so without this Enter in an edit box could press
    // one of them, for example "Localizar".
    b->setAutoDefault(false);
    return b;
}

} // namespace cadprodproducao

// The base class is constructed before the member doc, so its constructor may keep a reference to
// doc but must not use it yet.
TCadProdProducaoForm::TCadProdProducaoForm(QWidget *parent)
    : DialogoDocumento(doc, parent), doc{DM->ProdQuery, DM->IProdupQuery}
{
    setObjectName(QStringLiteral("CadProdProducaoForm"));
    setWindowTitle(QStringLiteral("Matérias-primas para produção"));
    resize(860, 520);
    db::Dataset *p = DM->ProdQuery;
    db::Dataset *b = DM->IProdupQuery;

    ed_nprod = new ui::DBEdit(p, QStringLiteral("NPROD"), this);
    ed_nprod->setObjectName(QStringLiteral("ed_nprod"));
    ed_nprod->setReadOnly(true);
    ed_nprod->setMaximumWidth(120);
    ed_descricao = new ui::DBEdit(p, QStringLiteral("DESCRICAO"), this);
    ed_descricao->setObjectName(QStringLiteral("ed_descricao"));
    ed_descricao->setReadOnly(true);
    ed_qtdeproducao = new ui::DBEdit(p, QStringLiteral("QTDEPRODUCAO"), this);
    ed_qtdeproducao->setObjectName(QStringLiteral("ed_qtdeproducao"));
    ed_qtdeproducao->setMaximumWidth(120);
    ed_qtdeproducao->setAlignment(Qt::AlignRight);
    // The flag is stored as text: "S" when checked, "N" when not.
    ck_producaoescolha = new ui::DBCheckBox(p, QStringLiteral("PRODUCAOESCOLHA"), QStringLiteral("S"), QStringLiteral("N"),
                                            QStringLiteral("Habilitar escolha da matéria prima na produção"), this);
    ck_producaoescolha->setObjectName(QStringLiteral("ck_producaoescolha"));

    grid_materias = new ui::DBGrid(this);
    grid_materias->setObjectName(QStringLiteral("grid_materias"));
    grid_materias->setColumns({{QStringLiteral("NPROD"), QStringLiteral(" Código"), 90},
                               {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                               {QStringLiteral("UN"), QStringLiteral("UN"), 40},
                               {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 90},
                               {QStringLiteral("OBS"), QStringLiteral("* Observações (ctrl + enter pular linha)"), 250}});
    grid_materias->setDataset(b);
    // Only the notes can be typed in the grid. Quantities are reduced through bt_retirarClick,
    // which checks the number first.
    grid_materias->setEditableFields({QStringLiteral("OBS")});
    grid_materias->horizontalHeader()->setStretchLastSection(true);

    bt_localizar = cadprodproducao::botao(this, "bt_localizar", QStringLiteral("Localizar"));
    bt_retirar = cadprodproducao::botao(this, "bt_retirar", QStringLiteral("Retirar"));
    bt_gravar = cadprodproducao::botao(this, "bt_gravar", QStringLiteral("Gravar"));
    bt_cancelar = cadprodproducao::botao(this, "bt_cancelar", QStringLiteral("Cancelar"));
    connect(bt_localizar, &QPushButton::clicked, this, &TCadProdProducaoForm::bt_localizarClick);
    connect(bt_retirar, &QPushButton::clicked, this, &TCadProdProducaoForm::bt_retirarClick);
    ui::aoclicar(bt_gravar, this, &TCadProdProducaoForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadProdProducaoForm::bt_cancelarClick);

    auto *cab = new QGridLayout;
    cab->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    cab->addWidget(new QLabel(QStringLiteral("Descrição"), this), 0, 1);
    cab->addWidget(ed_nprod, 1, 0);
    cab->addWidget(ed_descricao, 1, 1);
    auto *lote = new QHBoxLayout;
    lote->addWidget(new QLabel(QStringLiteral("Quantidade mínima para produção:"), this));
    lote->addWidget(ed_qtdeproducao);
    lote->addSpacing(20);
    lote->addWidget(ck_producaoescolha);
    lote->addStretch();
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_localizar);
    botoes->addWidget(bt_retirar);
    botoes->addStretch();
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(bt_gravar);
    rodape->addWidget(bt_cancelar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(cab);
    l->addLayout(lote);
    l->addLayout(botoes);
    l->addWidget(grid_materias, 1);
    l->addLayout(rodape);
    ed_qtdeproducao->setFocus();
}

TCadProdProducaoForm::~TCadProdProducaoForm() = default;

// The search screen is found by its registered name and set up through dynamic properties, so this
// form needs no header of it. Ten decimals are asked for because a unit of product may take a very
// small amount of material.
void TCadProdProducaoForm::bt_localizarClick()
{
    if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Localizar Produto"), this);
        return;
    }
    ui::runModal(
        QStringLiteral("TBuscaProdForm"),
        [](QDialog &d) {
            d.setProperty("svar", QStringLiteral("prodproducao"));
            d.setProperty("painel", true);
            d.setProperty("somenteqtde", true);
            d.setProperty("decimaisqtde", 10);
            // The width is cosmetic, so a screen without this field is simply left as it is.
            if (auto *q = d.findChild<QWidget *>(QStringLiteral("ed_qtde")))
                q->setFixedWidth(85);
        },
        this);
}

void TCadProdProducaoForm::bt_retirarClick()
{
    db::Dataset *b = DM->IProdupQuery;
    // A row still being inserted, or one whose key is null or zero, is not yet a stored material,
    // so there is nothing to take from it.
    if (!b->active() || b->isEmpty() || b->state() == db::DatasetState::Insert
        || b->value(b->keyField()).toLongLong() == 0)
        return;
    const double atual = b->asFloat(QStringLiteral("QTDE"));
    // Proposes the whole quantity in Brazilian notation. 1234.5 is first written as "1.234,5";
    // dropping the dots leaves "1234,5", with the comma as the only separator.
    QString texto = QLocale(QLocale::Portuguese, QLocale::Brazil)
                        .toString(atual, 'f', QLocale::FloatingPointShortest)
                        .remove(QLatin1Char('.'));
    if (!ui::inputBox(QStringLiteral("Retirar produto"), QStringLiteral("Digite a qtde a retirar de matéria-prima: "),
                      texto, false, this))
        return;
    double qtde = 0;
    if (!producao::lerquantidade(texto, qtde)) {
        ui::error(ui::ERRO, QStringLiteral("'%1' não é uma quantidade válida.").arg(texto), this);
        return;
    }
    // A negative number would raise the quantity in the subtraction below: 10 - (-2) gives 12.
    if (qtde <= 0) {
        ui::warning(ui::ATENCAO, QStringLiteral("Informe uma quantidade maior que zero."), this);
        return;
    }
    try {
        // Taking everything, or more than there is, deletes the row, so no zero or negative
        // quantity stays behind. The tolerance absorbs binary rounding: with 0.30000000000000004
        // stored and 0.3 typed, the row goes instead of keeping a tiny rest. Taking 4 from 10
        // leaves 6.
        if (qtde >= atual - 1e-9) {
            b->remove();
        } else {
            if (!b->editing())
                b->edit();
            // The row stays in edit state here; the callback in bt_gravarClick posts it if nothing
            // else has done so before.
            b->setValue(QStringLiteral("QTDE"), atual - qtde);
        }
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, Documento::texto(e), this);
    }
}

void TCadProdProducaoForm::bt_gravarClick()
{
    db::Dataset *p = DM->ProdQuery;
    if (!p->editing())
        return;
    // Brings text still in the box into QTDEPRODUCAO before the record is saved.
    ed_qtdeproducao->commitText();
    // The second argument is empty because the product already exists and needs no number or other
    // value filled in before the post.
    const Documento::Resultado r = doc.gravar(
        p, {},
        [] {
            db::Dataset *b = DM->IProdupQuery;
            if (b->editing())
                b->post();
        },
        [this](const std::exception &e) { ui::error(ui::ERRO, Documento::texto(e), this); });
    // After any other result the form stays open, with the entries still on screen.
    if (r == Documento::Gravado)
        accept();
}

void TCadProdProducaoForm::bt_cancelarClick()
{
    done(QDialog::Rejected);
}

