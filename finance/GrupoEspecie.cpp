/*
 * Edits the payment kinds of the current company, kept in GRUPOFIN under TIPO 'ES', with a list on
 * the left and the bound fields on the right. CadastroGrade supplies the grid and the buttons; the
 * constructor arranges them, opens the accounts for the lookup and tells the base which controls
 * to switch. FormShow loads the rows, and the two hooks fill in TIPO2 and TIPO.
 */
#include "GrupoEspecie.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "ui/Messages.h"

TGrupoEspecieForm *GrupoEspecieForm = nullptr;

QStringList TGrupoEspecieForm::tiposfaturamento()
{
    // These texts are data as well as labels: novalinha writes the first one into TIPO2 word for
    // word. Rewording an item means changing it there too, and rows already stored keep the old
    // text.
    return {QStringLiteral("Dinheiro (a Vista)"), QStringLiteral("Cheque (a Vista)"), QStringLiteral("Cheque (a Prazo)"),
            QStringLiteral("Cartão (a Vista)"),   QStringLiteral("Cartão (a Prazo)"), QStringLiteral("Boleto (a Prazo)"),
            QStringLiteral("Crediário (a Prazo)"), QStringLiteral("Outros (a Vista)"), QStringLiteral("Outros (a Prazo)")};
}

TGrupoEspecieForm::TGrupoEspecieForm(QWidget *parent)
    : CadastroGrade({&TDM::GrupoFinQuery, QStringLiteral("IDGRUPO"), QStringLiteral("DESCRICAO"),
                     QStringLiteral("DESCRICAO")},
                    parent)
{
    setObjectName(QStringLiteral("GrupoEspecieForm"));
    setWindowTitle(QStringLiteral("Espécie / Formas de Pagamento"));

    db::Dataset *q = DM->GrupoFinQuery;
    // Created before cb_conta, which takes it as its source, but opened only once the layout is
    // done. The form is its parent and deletes it.
    ContasQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasQuery->setObjectName(QStringLiteral("ContasQuery"));

    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({{QStringLiteral("DESCRICAO"), QString(), 0}});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumWidth(200);

    ed_descricao = new ui::DBEdit(q, QStringLiteral("DESCRICAO"), this);
    ed_descricao->setObjectName(QStringLiteral("ed_descricao"));
    // The row stores the account's IDCONTA in CONTA, while the user picks by NOME.
    cb_conta = new ui::DBLookupComboBox(q, QStringLiteral("CONTA"), ContasQuery, QStringLiteral("IDCONTA"),
                                        QStringLiteral("NOME"), this);
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    rg_tipo = new ui::DBRadioGroup(q, QStringLiteral("TIPO2"), tiposfaturamento(),
                                   QStringLiteral("Espécie / Tipo Faturamento"), 2, {}, this);
    rg_tipo->setObjectName(QStringLiteral("rg_tipo"));


    // bound controls enable themselves with their row: the panel keeps them off while browsing
    pn_campos = new QWidget(this);
    pn_campos->setObjectName(QStringLiteral("pn_campos"));
    auto *lp = new QVBoxLayout(pn_campos);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(new QLabel(QStringLiteral("Descrição"), pn_campos));
    lp->addWidget(ed_descricao);
    lp->addWidget(new QLabel(QStringLiteral("Conta p/ Faturamento"), pn_campos));
    lp->addWidget(cb_conta);
    lp->addWidget(rg_tipo);
    auto *campos = new QVBoxLayout;
    campos->addWidget(pn_campos);
    campos->addWidget(new QLabel(QStringLiteral("* Lançamentos a vista serão faturados na conta / caixa."), this));
    campos->addWidget(new QLabel(QStringLiteral("* Lançamentos a prazo serão faturados no contas a receber."), this));
    auto *gc = new QHBoxLayout;
    gc->addStretch();
    gc->addWidget(bt_gravar);
    gc->addWidget(bt_cancelar);
    campos->addLayout(gc);
    campos->addStretch();

    auto *centro = new QHBoxLayout;
    centro->addWidget(DBGrid1, 1);
    centro->addLayout(campos, 2);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_cadastrar);
    barra->addWidget(bt_alterar);
    barra->addWidget(bt_excluir);
    barra->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(centro, 1);
    l->addLayout(barra);

    // A failure here is reported but does not stop the constructor: the form is still completed,
    // only without accounts to choose from.
    try {
        ContasQuery->setSQL(QStringLiteral("select * from contas where empresa = :pempresa order by nome"));
        ContasQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        ContasQuery->open();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    // Save and cancel sit outside pn_campos, so they are listed beside it; the fields follow the
    // panel, as a disabled parent disables its children.
    controles({pn_campos, bt_gravar, bt_cancelar}, ed_descricao);
    // Needs the finished layout. expandedTo takes the larger of each dimension: a hint of 700 by
    // 350 gives 700 by 380.
    setFixedSize(sizeHint().expandedTo(QSize(640, 380)));
}

TGrupoEspecieForm::~TGrupoEspecieForm()
{
    // The global is cleared only if it still points to this form, so destroying one instance does
    // not drop another's pointer.
    if (GrupoEspecieForm == this)
        GrupoEspecieForm = nullptr;
}

void TGrupoEspecieForm::FormShow()
{
    // Shows only rows with TIPO 'ES', the value that antesdegravar writes; the two must agree or a
    // saved row would vanish from the list.
    reabrir(QStringLiteral("select * from grupofin where tipo = 'ES' and empresa = :pempresa order by descricao"));
}

void TGrupoEspecieForm::novalinha(db::Dataset &ds)
{
    // Must equal one of the texts in tiposfaturamento, so that a new row starts with a choice
    // marked.
    ds.setValue(QStringLiteral("TIPO2"), QStringLiteral("Dinheiro (a Vista)"));
}

void TGrupoEspecieForm::antesdegravar(db::Dataset &ds)
{
    // No control on the form edits TIPO, so it is set here.
    ds.setValue(QStringLiteral("TIPO"), QStringLiteral("ES"));
}
