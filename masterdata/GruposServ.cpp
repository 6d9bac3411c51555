/*
 * Edits the service groups of the current company in a dialog bound to DM->GruposServQuery. The
 * constructor wires the navigator, the entry page and the listing to that dataset and chains a
 * beforePost hook that stamps the company on the row. The first showEvent loads the rows through
 * FormShow. Because the dataset outlives the dialog, closing cancels an unfinished row and the
 * destructor puts the earlier hook back.
 */
#include "GruposServ.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "ui/Messages.h"

TGruposServForm *GruposServForm = nullptr;

namespace {

int gruposserv_empresa()
{
    return empresaatual();
}

} // namespace

TGruposServForm::TGruposServForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("GruposServForm"));
    setWindowTitle(QStringLiteral("Grupos de Serviço"));
    db::Dataset *g = DM->GruposServQuery;

    navegador = new ui::DBNavigator(g, this);
    navegador->setObjectName(QStringLiteral("navegador"));
    ed_codigo = new ui::DBEdit(g, QStringLiteral("CODIGO"), this);
    ed_codigo->setObjectName(QStringLiteral("ed_codigo"));
    ed_codigo->setMaxLength(20);
    ed_descricao = new ui::DBEdit(g, QStringLiteral("DESCRICAO"), this);
    ed_descricao->setObjectName(QStringLiteral("ed_descricao"));
    ed_descricao->setMaxLength(50);
    // Both pages are created without a parent; addTab further down gives them to pc_grupos.
    ts_cadastro = new QWidget;
    ts_cadastro->setObjectName(QStringLiteral("ts_cadastro"));
    auto *f = new QFormLayout(ts_cadastro);
    f->addRow(QStringLiteral("Código:"), ed_codigo);
    f->addRow(QStringLiteral("Descrição:"), ed_descricao);

    grid = new ui::DBGrid;
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumns({{QStringLiteral("CODIGO"), QStringLiteral(" Código"), 80},
                      {QStringLiteral("DESCRICAO"), QStringLiteral("Grupo"), 300}});
    grid->setDataset(g);
    ts_listagem = new QWidget;
    ts_listagem->setObjectName(QStringLiteral("ts_listagem"));
    (new QVBoxLayout(ts_listagem))->addWidget(grid);

    pc_grupos = new QTabWidget(this);
    pc_grupos->setObjectName(QStringLiteral("pc_grupos"));
    pc_grupos->addTab(ts_cadastro, QStringLiteral("Cadastro"));
    pc_grupos->addTab(ts_listagem, QStringLiteral("Listagem"));

    auto *l = new QVBoxLayout(this);
    l->addWidget(navegador);
    l->addWidget(pc_grupos);
    setFixedSize(460, 300);

    navegador->beforeAction = [this](ui::DBNavigator::Button b) { return antesdaacao(b); };
    navegador->afterAction = [this](ui::DBNavigator::Button b) {
        if (b == ui::DBNavigator::Insert)
            ed_codigo->setFocus();
    };
    // every row written from here belongs to the current company
    m_antesGravar = g->beforePost;
    // The earlier hook is captured by value and runs first; m_antesGravar is kept only for the
    // destructor to restore. The company is read at post time, so the row gets the one current at
    // that moment.
    g->beforePost = [anterior = m_antesGravar](db::Dataset &ds) {
        if (anterior)
            anterior(ds);
        if (ds.editing())
            ds.setValue(QStringLiteral("EMPRESA"), gruposserv_empresa());
    };
}

TGruposServForm::~TGruposServForm()
{
    if (!DM)
        return;
    db::Dataset *g = DM->GruposServQuery;
    // A half-typed row is cancelled before the hook is restored, so the shared dataset is not left
    // in edit state.
    if (g->editing())
        g->cancel();
    g->beforePost = m_antesGravar;
}

void TGruposServForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_mostrado)
        return;
    // Set before loading, so a load that fails is not repeated at the next show.
    m_mostrado = true;
    FormShow();
}

void TGruposServForm::FormShow()
{
    db::Dataset *g = DM->GruposServQuery;
    try {
        // A pending edit is dropped before the dataset is closed and given new SQL; clearParams
        // then discards parameters left from an earlier statement.
        if (g->editing())
            g->cancel();
        g->close();
        g->setSQL(QStringLiteral("select * from GRUPOSSERV where EMPRESA = :pempresa order by DESCRICAO"));
        g->clearParams();
        g->setParam(QStringLiteral("pempresa"), gruposserv_empresa());
        g->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Runs before each navigator action and shows the entry page, where the row is typed. Deleting
// needs an explicit Yes, with No as the default button.
bool TGruposServForm::antesdaacao(ui::DBNavigator::Button b)
{
    pc_grupos->setCurrentWidget(ts_cadastro);
    if (b == ui::DBNavigator::Delete)
        return ui::messageBox(QStringLiteral("Excluir"), QStringLiteral("Deseja excluir o registro selecionado?"),
                              ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
               == QMessageBox::Yes;
    return true;
}

// Esc and the window's close button arrive here and discard the row being typed, whereas the
// product group forms post it on closing.
void TGruposServForm::reject()
{
    if (DM->GruposServQuery->editing())
        DM->GruposServQuery->cancel();
    QDialog::reject();
}
