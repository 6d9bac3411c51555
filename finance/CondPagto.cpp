/*
 * Builds the payment terms form on top of CadastroGrade and keeps the three unbound spin boxes in
 * step with the current row of CondPagtoQuery. The bound controls work on the dataset directly,
 * while the spins are filled by carregarparcelas when the row changes or editing ends, and go back
 * into the row in antesdegravar. Entering and leaving edit mode passes through mudoumodo, which
 * decides with regraprazo whether the instalment panel is open. The dataset belongs to the data
 * module, so DM must exist before the form is built.
 */
#include "CondPagto.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "ui/Maiusculas.h"
#include "ui/Messages.h"

TCondPagtoForm *CondPagtoForm = nullptr;

TCondPagtoForm::TCondPagtoForm(QWidget *parent)
    : CadastroGrade({&TDM::CondPagtoQuery, QStringLiteral("IDCONDPAGTO"), QStringLiteral("DESCRICAO"), QString(), true},
                    parent)
{
    setObjectName(QStringLiteral("CondPagtoForm"));
    setWindowTitle(QStringLiteral("Condições de Pagamento"));
    db::Dataset *q = DM->CondPagtoQuery;
    for (const char *c : {"PENTRADA", "DESCAPLICAR", "ACRAPLICAR"})
        q->setDisplayFormat(QString::fromLatin1(c), QStringLiteral("2"));

    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 0}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setVisible(true);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setMinimumWidth(220);
    // The spins have no dataset binding, so this signal is what makes them follow the row selected
    // in the grid.
    connect(q, &db::Query::currentChanged, this, &TCondPagtoForm::carregarparcelas);

    // bound controls enable themselves with their row: panels keep them off in browse mode
    pn_campos = new QWidget(this);
    // As a child of pn_campos this panel is also off whenever pn_campos is off, whatever
    // regraprazo last set on it.
    pn_prazo = new QWidget(pn_campos);
    auto edit = [q](QWidget *pai, const char *coluna, const char *nome) {
        auto *e = new ui::DBEdit(q, QString::fromLatin1(coluna), pai);
        e->setObjectName(QString::fromLatin1(nome));
        return e;
    };
    ed_codigo = edit(pn_campos, "CODIGO", "ed_codigo");
    ed_codigo->setValidator(new ui::Maiusculas(ed_codigo));
    ed_codigo->setMaxLength(2);
    ed_descricao = edit(pn_campos, "DESCRICAO", "ed_descricao");
    ck_prazo = new ui::DBCheckBox(q, QStringLiteral("PRAZO"), QStringLiteral("S"), QStringLiteral("N"),
                                  QStringLiteral("a Prazo"), pn_campos);
    ck_prazo->setObjectName(QStringLiteral("ck_prazo"));
    // QCheckBox emits clicked for the user's action but not for setChecked, so a change of row
    // does not come through here. That is why mudoumodo calls regraprazo itself when editing
    // starts.
    connect(ck_prazo, &QCheckBox::clicked, this, &TCondPagtoForm::regraprazo);
    ed_descricaoecf = edit(pn_campos, "DESCRICAOECF", "ed_descricaoecf");
    auto spin = [this](const char *nome, int minimo) {
        auto *s = new QSpinBox(pn_prazo);
        s->setObjectName(QString::fromLatin1(nome));
        // QSpinBox pulls a value outside the range to the nearest limit: a stored QTDEPARC of 0
        // shows as 1 and 1500 as 999, and saving the row then stores the value shown.
        s->setRange(minimo, 999);
        return s;
    };
    sp_qtdeparc = spin("sp_qtdeparc", 1);
    // a negative interval or first due day is not possible: the field stays at 0
    sp_intdias = spin("sp_intdias", 0);
    sp_vencinicial = spin("sp_vencinicial", 0);
    ed_pentrada = edit(pn_prazo, "PENTRADA", "ed_pentrada");
    // Discount and surcharge sit on pn_campos and not on pn_prazo, so they stay open for a cash
    // condition, while the entry percentage closes with the instalments.
    ed_descaplicar = edit(pn_campos, "DESCAPLICAR", "ed_descaplicar");
    ed_acraplicar = edit(pn_campos, "ACRAPLICAR", "ed_acraplicar");
    for (ui::DBEdit *e : {ed_pentrada, ed_descaplicar, ed_acraplicar})
        e->setAlignment(Qt::AlignRight);
    // The three kind combos start without items, because their list comes from the database
    // further down.
    cb_especie1 = new ui::DBComboBox(q, QStringLiteral("ESPECIE"), {}, pn_campos);
    cb_especie1->setObjectName(QStringLiteral("cb_especie1"));
    cb_especie2 = new ui::DBComboBox(q, QStringLiteral("ESPECIE2"), {}, pn_campos);
    cb_especie2->setObjectName(QStringLiteral("cb_especie2"));
    cb_especie3 = new ui::DBComboBox(q, QStringLiteral("ESPECIE3"), {}, pn_campos);
    cb_especie3->setObjectName(QStringLiteral("cb_especie3"));

    auto rotulo = [](QWidget *pai, const QString &t) { return new QLabel(t, pai); };
    auto percentual = [&rotulo](QWidget *pai, QWidget *campo) {
        auto *l = new QHBoxLayout;
        l->addWidget(campo);
        l->addWidget(rotulo(pai, QStringLiteral("%")));
        return l;
    };
    auto *gp = new QGridLayout(pn_prazo);
    gp->setContentsMargins(0, 0, 0, 0);
    gp->addWidget(rotulo(pn_prazo, QStringLiteral("Quantidade de parcelas:")), 0, 0);
    gp->addWidget(sp_qtdeparc, 0, 1);
    gp->addWidget(rotulo(pn_prazo, QStringLiteral("Intervalo entre parcelas (dias):")), 1, 0);
    gp->addWidget(sp_intdias, 1, 1);
    gp->addWidget(rotulo(pn_prazo, QStringLiteral("Vencimento da primeira parcela (dias):")), 2, 0);
    gp->addWidget(sp_vencinicial, 2, 1);
    gp->addWidget(rotulo(pn_prazo, QStringLiteral("% de entrada:")), 3, 0);
    gp->addLayout(percentual(pn_prazo, ed_pentrada), 3, 1);

    auto *gc = new QGridLayout(pn_campos);
    gc->setContentsMargins(0, 0, 0, 0);
    // The current grid row: the last widget placed on a row advances it with r++. The description
    // and the "a Prazo" box share one row, so only the box advances it.
    int r = 0;
    gc->addWidget(rotulo(pn_campos, QStringLiteral("Código:")), r, 0);
    gc->addWidget(ed_codigo, r++, 1);
    gc->addWidget(rotulo(pn_campos, QStringLiteral("Descrição:")), r, 0);
    gc->addWidget(ed_descricao, r, 1);
    gc->addWidget(ck_prazo, r++, 2);
    gc->addWidget(rotulo(pn_campos, QStringLiteral("Descrição ECF:")), r, 0);
    gc->addWidget(ed_descricaoecf, r++, 1);
    gc->addWidget(pn_prazo, r++, 0, 1, 3);
    gc->addWidget(rotulo(pn_campos, QStringLiteral("Aplicar desconto de:")), r, 0);
    gc->addLayout(percentual(pn_campos, ed_descaplicar), r++, 1);
    gc->addWidget(rotulo(pn_campos, QStringLiteral("Aplicar acréscimo de:")), r, 0);
    gc->addLayout(percentual(pn_campos, ed_acraplicar), r++, 1);
    gc->addWidget(rotulo(pn_campos, QStringLiteral("Espécie 01:")), r, 0);
    gc->addWidget(cb_especie1, r++, 1, 1, 2);
    gc->addWidget(rotulo(pn_campos, QStringLiteral("Espécie 02:")), r, 0);
    gc->addWidget(cb_especie2, r++, 1, 1, 2);
    gc->addWidget(rotulo(pn_campos, QStringLiteral("Espécie 03:")), r, 0);
    gc->addWidget(cb_especie3, r++, 1, 1, 2);


    auto *direita = new QVBoxLayout;
    direita->addWidget(pn_campos);
    auto *gg = new QHBoxLayout;
    gg->addStretch();
    gg->addWidget(bt_gravar);
    gg->addWidget(bt_cancelar);
    direita->addLayout(gg);
    direita->addStretch();
    auto *centro = new QHBoxLayout;
    centro->addWidget(DBGrid1, 1);
    centro->addLayout(direita, 2);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_cadastrar);
    barra->addWidget(bt_alterar);
    barra->addWidget(bt_excluir);
    barra->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(centro, 1);
    l->addLayout(barra);
    resize(760, 440);

    // the company's payment kinds, after an empty item that clears a kind
    try {
        // AuxQuery1 is a query of the data module and not of this form, so it is closed before its
        // SQL is replaced and again once the items are copied. A database failure is caught here,
        // so the form still opens, though the kinds may be missing from the combos.
        db::Dataset *aux = DM->AuxQuery1;
        aux->close();
        aux->setSQL(QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = 'ES' and EMPRESA = :pempresa "
                                   "order by DESCRICAO"));
        aux->setParam(QStringLiteral("pempresa"), empresaatual());
        aux->open();
        // One result fills all three combos, since valueAt reads by row index and the rows can be
        // gone through again for each combo.
        for (ui::DBComboBox *c : {cb_especie1, cb_especie2, cb_especie3}) {
            c->clear();
            c->addItem(QString());
            for (int i = 0; i < aux->recordCount(); ++i)
                c->addItem(aux->valueAt(i, QStringLiteral("DESCRICAO")).toString());
        }
        aux->close();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    controles({pn_campos, bt_gravar, bt_cancelar}, ed_codigo);
}

TCondPagtoForm::~TCondPagtoForm()
{
    // The global is cleared only if it still points here; a form created later may have taken it
    // over.
    if (CondPagtoForm == this)
        CondPagtoForm = nullptr;
}

void TCondPagtoForm::FormShow()
{
    // browsing afterwards shows the instalments of the current condition
    reabrir(QStringLiteral("select * from CODPAGTO where EMPRESA = :pempresa order by DESCRICAO"));
}

void TCondPagtoForm::carregarparcelas()
{
    db::Dataset *q = DM->CondPagtoQuery;
    // While editing, a reload would overwrite what the user has set in the spins. Without an open
    // list, a current row or a key other than 0 there is nothing to load, and the spins keep their
    // last values.
    if (editando() || !q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDCONDPAGTO")) == 0)
        return;
    sp_qtdeparc->setValue(int(q->asInteger(QStringLiteral("QTDEPARC"))));
    sp_intdias->setValue(int(q->asInteger(QStringLiteral("INTDIAS"))));
    sp_vencinicial->setValue(int(q->asInteger(QStringLiteral("VENCINICIAL"))));
}

// Leaving edit mode reloads the spins from the row, which also undoes values changed before a
// cancel. This works only if editando() is already false by then, as carregarparcelas returns at
// once while it is true.
void TCondPagtoForm::mudoumodo(bool editando)
{
    if (editando) {
        regraprazo();
    } else {
        pn_prazo->setEnabled(false);
        carregarparcelas();
    }
}

void TCondPagtoForm::regraprazo()
{
    // Outside editing the panel must stay closed even for a credit condition, so the box is looked
    // at only when the dataset is in edit state.
    if (!DM->CondPagtoQuery->editing())
        return;
    // Unticking only closes the panel. The spin values are neither cleared nor skipped, and
    // antesdegravar writes them for a cash condition too.
    pn_prazo->setEnabled(ck_prazo->isChecked());
}

// "N" is the unticked value given to ck_prazo, so a new condition starts as cash. The spins need
// resetting by hand: they still show the condition selected before, and carregarparcelas does not
// touch them during editing.
void TCondPagtoForm::novalinha(db::Dataset &ds)
{
    ds.setValue(QStringLiteral("PRAZO"), QStringLiteral("N"));
    sp_qtdeparc->setValue(1);
    sp_intdias->setValue(0);
    sp_vencinicial->setValue(0);
}

// Returning false refuses the save and leaves the focus on the field to fill in. Trimming serves
// the test alone: a code of two spaces is refused, but spaces around a valid code are kept.
bool TCondPagtoForm::antesdegravar(db::Dataset &q)
{
    if (q.asString(QStringLiteral("CODIGO")).trimmed().isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Campo \"Código\" de preenchimento obrigatório"), this);
        ed_codigo->setFocus();
        return false;
    }
    if (q.asString(QStringLiteral("DESCRICAO")).trimmed().isEmpty()) {
        ui::warning(ui::ATENCAO, QStringLiteral("Campo \"Descrição\" de preenchimento obrigatório"), this);
        ed_descricao->setFocus();
        return false;
    }
    // The code is stored in capitals however it reached the row: "a1" becomes "A1".
    q.setValue(QStringLiteral("CODIGO"), q.asString(QStringLiteral("CODIGO")).toUpper());
    // The only place where the spin values enter the row; without these three lines a change to
    // the instalments would be lost on saving.
    q.setValue(QStringLiteral("QTDEPARC"), sp_qtdeparc->value());
    q.setValue(QStringLiteral("INTDIAS"), sp_intdias->value());
    q.setValue(QStringLiteral("VENCINICIAL"), sp_vencinicial->value());
    return true;
}

void TCondPagtoForm::excluido()
{
    // the list as stored, the other stations' changes with it
    FormShow();
}
