/*
 * Edits one production order: the products to make, the raw materials they need, other materials
 * and the costs. Three grids show datasets of DM; the grouped one shows a query owned by the form,
 * which carrega_iprod2_agrupado has to reload after the materials change. The form is filled by
 * abrirnova or abrirexistente, then localizar and executar let the user change rows and finish
 * with that reload. Costs are added up by producao::soma, while labour is typed and moves the
 * total at once. Saving sums again, numbers a new order and copies that number to its item rows.
 */
#include "CadProducao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Producao.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

TCadProducaoForm *CadProducaoForm = nullptr;

namespace cadproducao {

const QString OBS_LEGENDA = QStringLiteral("* Observações (ctrl + enter pular linha)");

// Builds the column list for all four grids. The notes come last because the grids stretch their
// last column. The products grid (no costs, notes) gets five columns, the materials grids seven,
// and the grouped one (costs, no notes) six.
QList<ui::DatasetModel::Column> colunas(bool custos, bool obs)
{
    QList<ui::DatasetModel::Column> c{{QStringLiteral("NPROD"), QStringLiteral(" Código"), 90},
                                      {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 300},
                                      {QStringLiteral("UN"), QStringLiteral("UN"), 40},
                                      {QStringLiteral("QTDE"), QStringLiteral("Qtde."), 80}};
    if (custos)
        c << ui::DatasetModel::Column{QStringLiteral("VLCUSTO"), QStringLiteral("Custo Unitário"), 100}
          << ui::DatasetModel::Column{QStringLiteral("VLTOTAL"), QStringLiteral("Custo Total"), 100};
    if (obs)
        c << ui::DatasetModel::Column{QStringLiteral("OBS"), OBS_LEGENDA, 250};
    return c;
}

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

// Makes a cost box bound to the order record. The totals are read-only because they are computed;
// only labour is passed with false.
ui::DBEdit *custo(QWidget *pai, const char *nome, const QString &campo, bool somenteleitura)
{
    auto *e = new ui::DBEdit(DM->ProducaoQuery, campo, pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteleitura);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace cadproducao

// As the base class is constructed before doc, its constructor may keep the reference but not use
// it. By the time the body runs doc is complete, so its transaction can be given to the grouped
// query.
TCadProducaoForm::TCadProducaoForm(QWidget *parent)
    : DialogoDocumento(doc, parent),
      doc{DM->ProducaoQuery, DM->IProduQuery, DM->IProdu2Query, DM->IProdu3Query}
{
    setObjectName(QStringLiteral("CadProducaoForm"));
    setWindowTitle(QStringLiteral("Ordem de Produção"));
    resize(1000, 700);
    db::Dataset *p = DM->ProducaoQuery;
    // Sharing the document's transaction lets the grouped view see rows that are posted but not
    // yet committed; from another transaction they would be invisible.
    IProdu2AgrupadoQuery = new db::Query(DM->Database, doc.transacao(), this);
    IProdu2AgrupadoQuery->setObjectName(QStringLiteral("IProdu2AgrupadoQuery"));

    ed_nproducao = new ui::DBEdit(p, QStringLiteral("NPRODUCAO"), this);
    ed_nproducao->setObjectName(QStringLiteral("ed_nproducao"));
    ed_nproducao->setReadOnly(true);
    ed_data = new ui::DBDateEdit(p, QStringLiteral("DATA"), this);
    ed_data->setObjectName(QStringLiteral("ed_data"));
    // "Concluído" is left out on purpose of this choice, so the user cannot pick it;
    // abrirexistente adds it for an order that already has that status.
    cb_situacao = new ui::DBComboBox(p, QStringLiteral("SITUACAO"),
                                     {QStringLiteral("Em Andamento"), QStringLiteral("Cancelado")}, this);
    cb_situacao->setObjectName(QStringLiteral("cb_situacao"));
    mm_anota = new ui::DBMemo(p, QStringLiteral("ANOTA"), this);
    mm_anota->setObjectName(QStringLiteral("mm_anota"));
    mm_anota->setMaximumHeight(60);

    // The obs flag does two things: it adds the notes column and makes it the one field that can
    // be edited in the grid.
    auto grade = [this](const char *nome, db::Query *q, bool custos, bool obs) {
        auto *g = new ui::DBGrid(this);
        g->setObjectName(QString::fromLatin1(nome));
        g->setColumns(cadproducao::colunas(custos, obs));
        g->setDataset(q);
        if (obs)
            g->setEditableFields({QStringLiteral("OBS")});
        g->horizontalHeader()->setStretchLastSection(true);
        return g;
    };
    grid_produtos = grade("grid_produtos", DM->IProduQuery, false, true);
    grid_materias = grade("grid_materias", DM->IProdu2Query, true, true);
    grid_agrupado = grade("grid_agrupado", IProdu2AgrupadoQuery, true, false);
    grid_outros = grade("grid_outros", DM->IProdu3Query, true, true);

    bt_localizar1 = cadproducao::botao(this, "bt_localizar1", QStringLiteral("Localizar"));
    bt_retirar1 = cadproducao::botao(this, "bt_retirar1", QStringLiteral("Retirar"));
    bt_localizar2 = cadproducao::botao(this, "bt_localizar2", QStringLiteral("Localizar"));
    bt_retirar2 = cadproducao::botao(this, "bt_retirar2", QStringLiteral("Retirar"));
    bt_gravar = cadproducao::botao(this, "bt_gravar", QStringLiteral("Gravar"));
    bt_cancelar = cadproducao::botao(this, "bt_cancelar", QStringLiteral("Cancelar"));
    connect(bt_localizar1, &QPushButton::clicked, this, &TCadProducaoForm::bt_localizar1Click);
    connect(bt_retirar1, &QPushButton::clicked, this, &TCadProducaoForm::bt_retirar1Click);
    connect(bt_localizar2, &QPushButton::clicked, this, &TCadProducaoForm::bt_localizar2Click);
    connect(bt_retirar2, &QPushButton::clicked, this, &TCadProducaoForm::bt_retirar2Click);
    ui::aoclicar(bt_gravar, this, &TCadProducaoForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadProducaoForm::bt_cancelarClick);

    ed_vlcustomat = cadproducao::custo(this, "ed_vlcustomat", QStringLiteral("VLCUSTOMAT"), true);
    ed_vlcustoout = cadproducao::custo(this, "ed_vlcustoout", QStringLiteral("VLCUSTOOUT"), true);
    ed_vlcustototal = cadproducao::custo(this, "ed_vlcustototal", QStringLiteral("VLCUSTOTOTAL"), true);
    ed_maoobra = cadproducao::custo(this, "ed_maoobra", QStringLiteral("VLCUSTOMAOOBRA"), false);
    // the total follows each key typed in "Mão de Obra:"
    connect(ed_maoobra, &QLineEdit::textEdited, this, [](const QString &texto) {
        // textEdited fires for user input only, so text set by the program does not start this.
        // The total can be written only while the order is in edit state.
        db::Dataset *q = DM->ProducaoQuery;
        if (!q->editing())
            return;
        // An emptied box counts as zero labour, while text that cannot be read as a number leaves
        // the last total standing. With materials 100, others 20 and "R$ 35,50" typed, the text
        // shrinks to "35,50" and the total becomes 155.5.
        double mo = 0;
        QString t = texto;
        t.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
        if (!t.isEmpty() && !producao::lerquantidade(t, mo))
            return;
        // Only the total is written here. The labour field gets its value from the box itself, at
        // the latest by commitText in bt_gravarClick.
        q->setValue(QStringLiteral("VLCUSTOTOTAL"),
                    q->asFloat(QStringLiteral("VLCUSTOMAT")) + q->asFloat(QStringLiteral("VLCUSTOOUT")) + mo);
    });

    // These labels are created without a parent; they become children of the form when cab is
    // added to its main layout below.
    auto *cab = new QGridLayout;
    cab->addWidget(new QLabel(QStringLiteral("Nº da Produção:")), 0, 0);
    cab->addWidget(ed_nproducao, 0, 1);
    cab->addWidget(new QLabel(QStringLiteral("Cadastro:")), 0, 2);
    cab->addWidget(ed_data, 0, 3);
    cab->addWidget(new QLabel(QStringLiteral("Status:")), 0, 4);
    cab->addWidget(cb_situacao, 0, 5);
    cab->addWidget(new QLabel(QStringLiteral("Observações:")), 1, 0, Qt::AlignTop);
    cab->addWidget(mm_anota, 1, 1, 1, 5);
    cab->setColumnStretch(5, 1);

    auto *gp = new QGroupBox(QStringLiteral("Produtos a serem produzidos"), this);
    auto *lp = new QVBoxLayout(gp);
    auto *bp = new QHBoxLayout;
    bp->addWidget(bt_localizar1);
    bp->addWidget(bt_retirar1);
    bp->addStretch();
    lp->addLayout(bp);
    lp->addWidget(grid_produtos);

    // Tabs within tabs: the list and the grouped view share the first page of pc_materiais, and
    // the other materials with their own buttons are the second.
    pc_visao = new QTabWidget(this);
    pc_visao->setObjectName(QStringLiteral("pc_visao"));
    pc_visao->addTab(grid_materias, QStringLiteral("Listagem"));
    pc_visao->addTab(grid_agrupado, QStringLiteral("Agrupado"));
    auto *outros = new QWidget(this);
    auto *lo = new QVBoxLayout(outros);
    auto *bo = new QHBoxLayout;
    bo->addWidget(bt_localizar2);
    bo->addWidget(bt_retirar2);
    bo->addStretch();
    lo->addLayout(bo);
    lo->addWidget(grid_outros);
    pc_materiais = new QTabWidget(this);
    pc_materiais->setObjectName(QStringLiteral("pc_materiais"));
    pc_materiais->addTab(pc_visao, QStringLiteral("Matérias-primas necessárias"));
    pc_materiais->addTab(outros, QStringLiteral("Outros Materiais"));

    auto *gc = new QGroupBox(QStringLiteral("Custos"), this);
    auto *lc = new QGridLayout(gc);
    lc->addWidget(new QLabel(QStringLiteral("Matéria Prima:")), 0, 0);
    lc->addWidget(ed_vlcustomat, 0, 1);
    lc->addWidget(new QLabel(QStringLiteral("Outros Materiais:")), 0, 2);
    lc->addWidget(ed_vlcustoout, 0, 3);
    lc->addWidget(new QLabel(QStringLiteral("Mão de Obra:")), 0, 4);
    lc->addWidget(ed_maoobra, 0, 5);
    lc->addWidget(new QLabel(QStringLiteral("Custo Total:")), 0, 6);
    lc->addWidget(ed_vlcustototal, 0, 7);

    auto *rod = new QHBoxLayout;
    rod->addWidget(gc, 1);
    rod->addWidget(bt_gravar);
    rod->addWidget(bt_cancelar);

    auto *l = new QVBoxLayout(this);
    l->addLayout(cab);
    l->addWidget(gp, 1);
    l->addWidget(pc_materiais, 1);
    l->addLayout(rod);

    // Offers the two routines by name to code that does not know this class. The lambdas hold
    // this, so m_aberto must not outlive the form.
    m_aberto = std::make_unique<docaberto::Aberto>(
        QStringLiteral("TCadProducaoForm"),
        docaberto::Rotinas{{QStringLiteral("soma"), [this] { soma(); }},
                           {QStringLiteral("carrega_iprod2_agrupado"), [this] { carrega_iprod2_agrupado(); }}});
}

TCadProducaoForm::~TCadProducaoForm() = default;

void TCadProducaoForm::abrirnova()
{
    formatos();
    // The namespace is essential: without it the method would call itself without end. The grouped
    // view comes afterwards because it needs the ID of the order just opened.
    producao::abrirnova();
    carrega_iprod2_agrupado();
}

void TCadProducaoForm::abrirexistente()
{
    formatos();
    producao::abrirexistente();
    if (DM->ProducaoQuery->asString(QStringLiteral("SITUACAO")) == QLatin1String("Concluído")) {
        // A finished order can be looked at but not changed from these buttons; "Cancelar" stays
        // enabled as the way out.
        for (QPushButton *b : {bt_gravar, bt_localizar1, bt_retirar1, bt_localizar2, bt_retirar2})
            b->setEnabled(false);
        // Blocks the combo's signals until the end of this block, so that showing the extra status
        // is not taken for a choice by the user. The new entry is appended, hence the last index.
        const QSignalBlocker bloqueio(cb_situacao);
        cb_situacao->addItem(QStringLiteral("Concluído"));
        cb_situacao->setCurrentIndex(cb_situacao->count() - 1);
    }
    carrega_iprod2_agrupado();
}

void TCadProducaoForm::formatos()
{
    for (const char *f : {"VLCUSTOMAT", "VLCUSTOOUT", "VLCUSTOMAOOBRA", "VLCUSTOTOTAL"})
        DM->ProducaoQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
    // The casts give the braced list a single element type, which the loop needs.
    for (db::Query *q : {static_cast<db::Query *>(DM->IProdu2Query), static_cast<db::Query *>(DM->IProdu3Query)})
        for (const char *f : {"VLCUSTO", "VLTOTAL"})
            q->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
    // shown again with the format
    db::Dataset *p = DM->ProducaoQuery;
    // Setting the field to its own value changes no amount, and is possible only while the record
    // is in edit state.
    if (p->editing())
        p->setValue(QStringLiteral("VLCUSTOMAOOBRA"), p->value(QStringLiteral("VLCUSTOMAOOBRA")));
}

// This is the entry used through m_aberto, where the state of the order is unknown, so it does
// nothing outside edit state. bt_gravarClick has made that check itself and calls producao::soma
// directly.
void TCadProducaoForm::soma()
{
    if (DM->ProducaoQuery->editing())
        producao::soma();
}

// The rows are looked up by ID and not by NPRODUCAO, because a new order has no number until it is
// saved.
void TCadProducaoForm::carrega_iprod2_agrupado()
{
    producao::carregaragrupado(IProdu2AgrupadoQuery, DM->ProducaoQuery->asString(QStringLiteral("ID")));
}

// Both "Localizar" buttons come here; svar tells the search screen which list it serves and
// decimais how finely a quantity may be typed. The lambda can capture by reference because it is
// used within the modal call.
void TCadProducaoForm::localizar(const QString &svar, int decimais)
{
    if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Localizar Produto"), this);
        return;
    }
    ui::runModal(
        QStringLiteral("TBuscaProdForm"),
        [&](QDialog &d) {
            d.setProperty("svar", svar);
            d.setProperty("painel", true);
            d.setProperty("somenteqtde", true);
            d.setProperty("decimaisqtde", decimais);
        },
        this);
    // The result of the dialog is not consulted, so the grouped view is reloaded however the user
    // left it.
    carrega_iprod2_agrupado();
}

// Products are made in whole units, so no decimals; other materials allow ten.
void TCadProducaoForm::bt_localizar1Click() { localizar(QStringLiteral("producao01"), 0); }
void TCadProducaoForm::bt_localizar2Click() { localizar(QStringLiteral("producao02"), 10); }

// Asks how much to take out, proposing the full quantity in Brazilian notation (2.5 appears as
// "2,5"). It returns false both when the user cancels and when the text is no number, and qtde may
// be used only after true. Sign and size are not checked here.
bool TCadProducaoForm::perguntarqtde(double proposta, double &qtde)
{
    QString texto = QLocale(QLocale::Portuguese, QLocale::Brazil)
                        .toString(proposta, 'f', QLocale::FloatingPointShortest)
                        .remove(QLatin1Char('.'));
    if (!ui::inputBox(QStringLiteral("Retirar produto"), QStringLiteral("Digite a qtde a retirar da produção: "), texto,
                      false, this))
        return false;
    if (!producao::lerquantidade(texto, qtde)) {
        ui::error(ui::ERRO, QStringLiteral("'%1' não é uma quantidade válida.").arg(texto), this);
        return false;
    }
    return true;
}

// Runs a removal that can fail in two ways: a returned text is a refusal shown as a warning, with
// empty meaning done, while an exception goes to Documento::traduzir with the message for a
// conflict with another station. The grouped view is reloaded after a refusal as well as after
// success.
void TCadProducaoForm::executar(const std::function<QString()> &acao)
{
    try {
        const QString erro = acao();
        if (!erro.isEmpty())
            ui::warning(ui::ATENCAO, erro, this);
    } catch (const std::exception &e) {
        Documento::traduzir(e, QStringLiteral("Esta produção está sendo alterada em outra estação."));
    }
    carrega_iprod2_agrupado();
}

void TCadProducaoForm::bt_retirar1Click()
{
    db::Dataset *l = DM->IProduQuery;
    // A row still being inserted is not yet part of the order, so there is nothing to take out.
    if (l->isEmpty() || l->state() == db::DatasetState::Insert)
        return;
    double q = 0;
    if (!perguntarqtde(l->asFloat(QStringLiteral("QTDE")), q))
        return;
    // The quantity is captured by value, and a refusal comes back as the text that executar shows.
    executar([q] { return producao::retirarproduto(q); });
}

void TCadProducaoForm::bt_retirar2Click()
{
    db::Dataset *l = DM->IProdu3Query;
    if (l->isEmpty() || l->state() == db::DatasetState::Insert)
        return;
    double q = 0;
    if (!perguntarqtde(l->asFloat(QStringLiteral("QTDE")), q))
        return;
    // Same path as for products, but retiraroutro works on the other materials.
    executar([q] { return producao::retiraroutro(q); });
}

void TCadProducaoForm::bt_gravarClick()
{
    db::Dataset *p = DM->ProducaoQuery;
    if (!p->editing())
        return;
    // This has to come before the sum; otherwise labour typed just before the click would be
    // missing from the saved total.
    ed_maoobra->commitText();
    producao::soma();
    // Read before gravar, because posting ends the Insert state and the order would then look like
    // an existing one.
    const bool novo = p->state() == db::DatasetState::Insert;
    const Documento::Resultado r = doc.gravar(
        p,
        [&] {
            // The number is drawn only while saving, so a new order that is abandoned takes none
            // through this form. An existing order keeps its own.
            if (novo)
                p->setValue(QStringLiteral("NPRODUCAO"), doc.numero(Numeracao(QStringLiteral("PRODUCAO"),
                                                                              QStringLiteral("NPRODUCAO"))));
            p->setValue(QStringLiteral("EMPRESA"), empresaatual());
        },
        [&] {
            // Relies on the first callback having filled in both values, since they are read back
            // from the order.
            const QVariant numero = p->value(QStringLiteral("NPRODUCAO"));
            const QVariant empresa = p->value(QStringLiteral("EMPRESA"));
            for (db::Dataset *d : {DM->IProduQuery, DM->IProdu2Query, DM->IProdu3Query}) {
                // A row still being edited is posted first, because the loop below moves to other
                // rows.
                if (d->editing())
                    d->post();
                // Only rows without a number are stamped. In order 57 with two rows already marked
                // 57 and one just added, only the third is edited. valueAt reads without moving
                // the current row, so setRecNo is needed just for the rows to change.
                for (int row = 0; row < d->recordCount(); ++row) {
                    if (!d->valueAt(row, QStringLiteral("NPRODUCAO")).toString().isEmpty())
                        continue;
                    d->setRecNo(row);
                    d->edit();
                    d->setValue(QStringLiteral("NPRODUCAO"), numero);
                    d->setValue(QStringLiteral("EMPRESA"), empresa);
                    d->post();
                }
            }
        },
        [&](const std::exception &e) {
            Documento::traduzir(e, QStringLiteral("Esta produção está sendo alterada em outra estação."));
        });
    // On any other result the form stays open and the order can be corrected or cancelled.
    if (r == Documento::Gravado)
        accept();
}

void TCadProducaoForm::bt_cancelarClick()
{
    // Only ends the dialog as Rejected; no dataset is touched here.
    done(QDialog::Rejected);
}

