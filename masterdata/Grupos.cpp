/*
 * Edits product groups and subgroups, two levels of rows in GRUPOS, with two dialogs on a common
 * base. The base builds the navigator, the tabs and a beforePost hook on DM->GruposQuery; each
 * derived form loads its own level in FormShow and completes the row in antesGravar. The first
 * showEvent triggers FormShow, every post passes through the hook, and done settles a row still
 * being edited before the dialog closes. Both forms work on that same dataset, each with its own
 * SQL, and neither commits.
 */
#include "Grupos.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "Precos.h"
#include "db/DbError.h"
#include "ui/Messages.h"

TGruposForm *GruposForm = nullptr;
TSubgrupoForm *SubgrupoForm = nullptr;

namespace grupos {

// An empty grupo selects the group level, any other value the subgroups of that group. The
// existing row count is the first number tried, so an empty level starts at "00". With three
// groups the first try is "03", and if that is taken, "04"; the second subgroup of "02" gets
// "02.01".
QString proximocodigo(db::Transaction *tra, int empresa, const QString &grupo)
{
    const bool sub = !grupo.isEmpty();
    const QString filtro = sub ? QStringLiteral("SUBGRUPO = 'sim' and PRINCIPALCOD = :grupo")
                               : QStringLiteral("SUBGRUPO = 'nao'");
    const QVariantMap p = {{QStringLiteral("e"), empresa}, {QStringLiteral("grupo"), grupo}};
    qint64 n = db::Query::scalar(tra, QStringLiteral("select count(*) from GRUPOS where EMPRESA = :e and ") + filtro, p).toLongLong();
    // Deleted rows and codes typed by hand make the count collide with codes in use, hence the
    // check for each candidate. The padding only sets a minimum width: 100 gives "100".
    for (;; ++n) {
        const QString numero = QString::number(n).rightJustified(2, QLatin1Char('0'));
        const QString codigo = sub ? grupo + QLatin1Char('.') + numero : numero;
        QVariantMap q = p;
        q.insert(QStringLiteral("cod"), codigo);
        if (db::Query::scalar(tra, QStringLiteral("select count(*) from GRUPOS where EMPRESA = :e and COD = :cod and ") + filtro, q)
                .toLongLong()
            == 0)
            return codigo;
    }
}

} // namespace grupos

// Builds the shared widgets but leaves ts_cadastro without a layout; each derived constructor lays
// out its own fields there.
TCadastroGrupo::TCadastroGrupo(QWidget *parent)
    : QDialog(parent)
{
    db::Dataset *q = DM->GruposQuery;
    DBNavigator1 = new ui::DBNavigator(q, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    ed_cod = new ui::DBEdit(q, QStringLiteral("COD"), this);
    ed_cod->setObjectName(QStringLiteral("ed_cod"));
    ed_cod->setMaxLength(3);
    ed_cod->setMaximumWidth(70);
    ed_grupo = new ui::DBEdit(q, QStringLiteral("GRUPO"), this);
    ed_grupo->setObjectName(QStringLiteral("ed_grupo"));
    ed_grupo->setMaxLength(50);
    // Created without a parent, as is the grid: addTab hands both to the tab widget, which then
    // owns them.
    ts_cadastro = new QWidget;
    DBGrid1 = new ui::DBGrid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(ts_cadastro, QStringLiteral("Cadastro"));
    PageControl1->addTab(DBGrid1, QStringLiteral("Listagem"));
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBNavigator1);
    l->addWidget(PageControl1, 1);
    l->addWidget(StatusBar1);
    resize(540, 340);

    // The earlier hook is kept and runs first, so the values set by antesGravar win over its own.
    // It may be empty, and calling an empty std::function throws, hence the test inside the
    // lambda.
    m_beforePost = q->beforePost;
    q->beforePost = [this](db::Dataset &ds) {
        if (m_beforePost)
            m_beforePost(ds);
        antesGravar(ds);
    };
}

TCadastroGrupo::~TCadastroGrupo()
{
    // The installed lambda captures this and must not outlive the dialog, so the earlier hook goes
    // back. Once DM is null there is no dataset to restore.
    if (DM)
        DM->GruposQuery->beforePost = m_beforePost;
}

void TCadastroGrupo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show event arrives each time the dialog is shown again; the flag limits loading to the
    // first one.
    if (m_mostrado)
        return;
    m_mostrado = true;
    // Exceptions must not escape into Qt's event loop, so a failed load is reported here and the
    // dialog stays open.
    try {
        FormShow();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Accepting, rejecting and closing the dialog all end here, so this is the single place where a
// pending row is settled.
void TCadastroGrupo::done(int r)
{
    db::Dataset *q = DM->GruposQuery;
    // a row still being typed is posted when it has a name; an empty new row is dropped
    try {
        if (q->active() && q->editing()) {
            // Text still sitting in an editor has to reach the dataset first, because the name
            // test below reads GRUPO from there.
            for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
                e->commitText();
            // Only a new row is dropped for lack of a name, and blanks count as none. An existing
            // row whose name was cleared goes on to post.
            if (q->state() == db::DatasetState::Insert && q->asString(QStringLiteral("GRUPO")).trimmed().isEmpty())
                q->cancel();
            else
                q->post();
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        // Returning before QDialog::done keeps the dialog open, so the user can correct the row
        // after a failed post.
        return;
    }
    QDialog::done(r);
}

// ---- groups

TGruposForm::TGruposForm(QWidget *parent)
    : TCadastroGrupo(parent)
{
    setObjectName(QStringLiteral("GruposForm"));
    setWindowTitle(QStringLiteral("Grupos"));
    db::Dataset *q = DM->GruposQuery;
    auto *f = new QFormLayout(ts_cadastro);
    f->addRow(QStringLiteral("Código:"), ed_cod);
    f->addRow(QStringLiteral("Descrição:"), ed_grupo);
    auto *margens = new QGroupBox(QStringLiteral("Margem de Lucro"), ts_cadastro);
    auto *g = new QGridLayout(margens);
    static const char *const campos[] = {"LUCRO", "LUCRO2", "LUCRO3"};
    // Line t is bound to LUCRO, LUCRO2 or LUCRO3 by its place in campos; captions and visibility
    // follow in FormShow. The margins are display only here.
    for (int t = 0; t < 3; ++t) {
        lb_tabela[t] = new QLabel(margens);
        lb_tabela[t]->setObjectName(QStringLiteral("lb_tabela%1").arg(t + 1));
        ed_lucro[t] = new ui::DBEdit(q, QString::fromLatin1(campos[t]), margens);
        ed_lucro[t]->setObjectName(QStringLiteral("ed_lucro%1").arg(t + 1));
        ed_lucro[t]->setReadOnly(true);
        ed_lucro[t]->setMaximumWidth(90);
        g->addWidget(lb_tabela[t], t, 0);
        g->addWidget(ed_lucro[t], t, 1);
    }
    f->addRow(margens);
    DBGrid1->setColumns({{QStringLiteral("COD"), QStringLiteral("Código"), 70}, {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 0}});
    DBGrid1->setDataset(q);

    // Any button brings the entry page forward first. The result is true except for a Delete that
    // the user did not confirm with Yes.
    DBNavigator1->beforeAction = [this](ui::DBNavigator::Button b) {
        PageControl1->setCurrentWidget(ts_cadastro);
        if (b == ui::DBNavigator::Delete)
            return ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja excluir o registro selecionado?"),
                                  ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
                   == QMessageBox::Yes;
        return true;
    };
    DBNavigator1->afterAction = [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Insert)
            ed_cod->setFocus();
    };
}

void TGruposForm::FormShow()
{
    db::Dataset *q = DM->GruposQuery;
    q->close();
    q->setSQL(QStringLiteral("select * from GRUPOS where SUBGRUPO = 'nao' and EMPRESA = :pempresa order by GRUPO"));
    q->setParam(QStringLiteral("pempresa"), empresaatual());
    q->open();
    q->setDisplayFormat(QStringLiteral("LUCRO"), QStringLiteral("0.00 %"));
    const int n = precos::qtdetabelas();
    for (int t = 0; t < 3; ++t) {
        lb_tabela[t]->setText(precos::nometabela(t + 1));
        lb_tabela[t]->setVisible(t < n);
        ed_lucro[t]->setVisible(t < n);
    }
}

// Runs for edited rows as well as new ones, so level and company are set again on each post,
// whereas a code already present is kept.
void TGruposForm::antesGravar(db::Dataset &ds)
{
    const int empresa = empresaatual();
    ds.setValue(QStringLiteral("SUBGRUPO"), QStringLiteral("nao"));
    ds.setValue(QStringLiteral("EMPRESA"), empresa);
    // The dataset's own transaction does the counting, so rows posted earlier but not yet
    // committed are included.
    if (ds.asString(QStringLiteral("COD")).trimmed().isEmpty())
        ds.setValue(QStringLiteral("COD"), grupos::proximocodigo(ds.transaction(), empresa));
}

// ---- subgroups

TSubgrupoForm::TSubgrupoForm(QWidget *parent)
    : TCadastroGrupo(parent)
{
    setObjectName(QStringLiteral("SubgrupoForm"));
    setWindowTitle(QStringLiteral("Subgrupos"));
    db::Dataset *q = DM->GruposQuery;
    GrupoQuery = new db::Query(DM->Database, DM->Transaction, this);
    GrupoQuery->setObjectName(QStringLiteral("GrupoQuery"));
    // The combo lists CODNOME but stores the group's COD in PRINCIPALCOD.
    cb_grupo = new ui::DBLookupComboBox(q, QStringLiteral("PRINCIPALCOD"), GrupoQuery, QStringLiteral("COD"),
                                        QStringLiteral("CODNOME"), this);
    cb_grupo->setObjectName(QStringLiteral("cb_grupo"));
    auto *f = new QFormLayout(ts_cadastro);
    f->addRow(QStringLiteral("Grupo:"), cb_grupo);
    f->addRow(QStringLiteral("Código:"), ed_cod);
    f->addRow(QStringLiteral("Descrição:"), ed_grupo);
    DBGrid1->setColumns({{QStringLiteral("PRINCIPALCOD"), QStringLiteral("Cód. Grupo"), 85},
                         {QStringLiteral("PRINCIPAL"), QStringLiteral("Grupo"), 150},
                         {QStringLiteral("COD"), QStringLiteral("Código"), 70},
                         {QStringLiteral("GRUPO"), QStringLiteral("Subgrupo"), 0}});
    DBGrid1->setDataset(q);
    DBNavigator1->beforeAction = [this](ui::DBNavigator::Button) {
        PageControl1->setCurrentWidget(ts_cadastro);
        return true;
    };
    DBNavigator1->afterAction = [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Insert)
            cb_grupo->setFocus();
    };
    // Replaces the base limit of 3: a group code of up to three characters, the dot and a
    // three-digit number make 7.
    ed_cod->setMaxLength(7);
}

void TSubgrupoForm::FormShow()
{
    db::Dataset *q = DM->GruposQuery;
    q->close();
    q->setSQL(QStringLiteral("select * from GRUPOS where SUBGRUPO = 'sim' and EMPRESA = :pempresa order by PRINCIPAL, GRUPO"));
    q->setParam(QStringLiteral("pempresa"), empresaatual());
    q->open();
    // The combo's list needs its own query because GruposQuery holds only subgroups here. A group
    // "02" named "Tintas" is listed as "02 - Tintas".
    GrupoQuery->close();
    GrupoQuery->setSQL(QStringLiteral("select COD, GRUPO, COD || ' - ' || GRUPO as CODNOME from GRUPOS where SUBGRUPO = 'nao' "
                                      "and EMPRESA = :pempresa order by PRINCIPAL, GRUPO"));
    GrupoQuery->setParam(QStringLiteral("pempresa"), empresaatual());
    GrupoQuery->open();
    // Must follow the open above, as the combo was built before GrupoQuery had any SQL.
    cb_grupo->reloadList();
}

void TSubgrupoForm::antesGravar(db::Dataset &ds)
{
    const int empresa = empresaatual();
    const QString grupo = ds.asString(QStringLiteral("PRINCIPALCOD"));
    QString nome;
    // Copies the parent's name into the subgroup row, where the listing shows it and sorts by it.
    // The name comes from the list loaded in FormShow, and stays empty when no group has the code.
    for (int r = 0; r < GrupoQuery->recordCount(); ++r)
        if (GrupoQuery->valueAt(r, QStringLiteral("COD")).toString() == grupo)
            nome = GrupoQuery->valueAt(r, QStringLiteral("GRUPO")).toString();
    ds.setValue(QStringLiteral("SUBGRUPO"), QStringLiteral("sim"));
    ds.setValue(QStringLiteral("PRINCIPAL"), nome);
    ds.setValue(QStringLiteral("EMPRESA"), empresa);
    if (ds.asString(QStringLiteral("COD")).trimmed().isEmpty())
        ds.setValue(QStringLiteral("COD"), grupos::proximocodigo(ds.transaction(), empresa, grupo));
}
