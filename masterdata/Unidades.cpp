/*
 * Edits the units of measure of the current company, which are kept as grupofin rows with TIPO
 * 'UNID'. The edit fields, the navigator and the grid all work on the shared dataset
 * DM->GrupoFinQuery. The form borrows it: it puts its own query in on first show, adds a
 * beforePost step while it lives and gives the old handler back when destroyed. Closing posts
 * whatever is still being edited.
 */
#include "ui/Maiusculas.h"
#include "Unidades.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QValidator>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "ui/Messages.h"

TUnidadesForm *UnidadesForm = nullptr;

namespace {

// Letters typed become capitals.
using ui::Maiusculas;

} // namespace

TUnidadesForm::TUnidadesForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("UnidadesForm"));
    setWindowTitle(QStringLiteral("Unidades"));
    db::Dataset *q = DM->GrupoFinQuery;

    DBNavigator1 = new ui::DBNavigator(q, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));

    // The abbreviation is stored in DESCRICAO and the description in TIPO2; the grid below follows
    // the same mapping.
    ed_sigla = new ui::DBEdit(q, QStringLiteral("DESCRICAO"));
    ed_sigla->setObjectName(QStringLiteral("ed_sigla"));
    ed_sigla->setMaxLength(3);
    ed_sigla->setMaximumWidth(60);
    ed_sigla->setValidator(new Maiusculas(ed_sigla));
    ed_descricao = new ui::DBEdit(q, QStringLiteral("TIPO2"));
    ed_descricao->setObjectName(QStringLiteral("ed_descricao"));
    auto *cadastro = new QWidget;
    auto *f = new QFormLayout(cadastro);
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->addRow(QStringLiteral("Sigla:"), ed_sigla);
    f->addRow(QStringLiteral("Descrição:"), ed_descricao);

    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(q);
    DBGrid1->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Sigla"), 60},
                         {QStringLiteral("TIPO2"), QStringLiteral("Descrição"), 0}});
    // Lets the description column take the remaining width, whatever its own width of 0 would
    // give.
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(cadastro, QStringLiteral("Cadastro"));
    PageControl1->addTab(DBGrid1, QStringLiteral("Listagem"));

    StatusBar1 = new QStatusBar;
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);

    auto *l = new QVBoxLayout(this);
    l->addWidget(DBNavigator1);
    l->addWidget(PageControl1, 1);
    l->addWidget(StatusBar1);
    resize(420, 300);

    // Keeps the handler already installed, both to call it and to restore it later.
    m_beforePost = q->beforePost;
    // The earlier handler runs first, so the values set here prevail. "kg" is stored as "KG"
    // however it was entered, and TIPO and EMPRESA match the filter in FormShow, without which a
    // new unit would be missing from the next listing.
    q->beforePost = [this](db::Dataset &ds) {
        if (m_beforePost)
            m_beforePost(ds);
        ds.setValue(QStringLiteral("DESCRICAO"), ds.asString(QStringLiteral("DESCRICAO")).toUpper());
        ds.setValue(QStringLiteral("TIPO"), QStringLiteral("UNID"));
        ds.setValue(QStringLiteral("EMPRESA"), empresaatual());
    };
}

TUnidadesForm::~TUnidadesForm()
{
    // The installed handler captures this form, so it must not outlive it. DM is tested because it
    // may already be gone at shutdown.
    if (DM)
        DM->GrupoFinQuery->beforePost = m_beforePost;
    if (UnidadesForm == this)
        UnidadesForm = nullptr;
}

void TUnidadesForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loads only on the first show; a later show event would otherwise reopen the query and lose
    // the current row.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TUnidadesForm::FormShow()
{
    db::Dataset *q = DM->GrupoFinQuery;
    try {
        // The dataset may still hold another query, so it is closed before the SQL is changed.
        q->close();
        q->setSQL(QStringLiteral("select * from grupofin where tipo = 'UNID' and empresa = :pempresa order by descricao"));
        q->setParam(QStringLiteral("pempresa"), empresaatual());
        q->open();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

// Accepting and rejecting both pass through here, so Esc also saves a pending edit.
void TUnidadesForm::done(int r)
{
    db::Dataset *q = DM->GrupoFinQuery;
    // a unit still being typed is posted when it has an abbreviation; an empty new row is dropped
    try {
        if (q->active() && q->editing()) {
            // Text still in the fields must reach the dataset first, or the test and the post
            // would see old values.
            ed_sigla->commitText();
            ed_descricao->commitText();
            if (q->asString(QStringLiteral("DESCRICAO")).trimmed().isEmpty())
                q->cancel();
            else
                q->post();
        }
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        // Returning without QDialog::done keeps the form open, so the typed unit is not lost.
        return;
    }
    QDialog::done(r);
}
