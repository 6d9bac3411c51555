/*
 * Edits one short list of GRUPOFIN rows in a modal dialog whose grid works straight on the shared
 * dataset DM->GrupoFinQuery. The text of the hidden label decides which list it is: abrirgrupofin
 * sets it before the dialog shows, FormShow filters by it, and the beforePost hook writes it into
 * each posted row. Closing goes through done, which settles the row still in edit and commits. The
 * hook sits on a dataset that outlives the dialog, so the constructor chains it and the destructor
 * puts the earlier one back.
 */
#include "GrupoFin.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "ui/Messages.h"
#include "ui/Exclusao.h"
#include "ui/ModalForm.h"

TGrupoFinForm *GrupoFinForm = nullptr;

namespace {

const struct {
    const char *codigo, *titulo;
} listas[] = {
    {"BC", "Bancos"},
    {"catc", "Categoria"},
    {"catag", "Categoria (Agenda)"},
    {"catcr", "Categoria de Contratos"},
    {"CC", "Centros de Custo"},
    {"LOCPR", "Localização de Estoque"},
    {"MARC", "Marcas"},
    {"OSHRS", "Categoria de Horários"},
    {"OSLC", "Local de Atendimento"},
    {"OSTP", "Tipo de Atendimento"},
    {"RCIMP", "Modelo Impressora"},
    {"RCSIT", "Situações Recarga"},
    {"TD", "Tipos de Documento"},
};

} // namespace

QString TGrupoFinForm::titulo(const QString &codigo)
{
    // The comparison is case-sensitive, so "catc" finds "Categoria" while "CATC" falls through to
    // the null string. Titles are read as UTF-8 because some carry accents; the codes are plain
    // ASCII.
    for (const auto &l : listas)
        if (codigo == QLatin1String(l.codigo))
            return QString::fromUtf8(l.titulo);
    return QString();
}

QStringList TGrupoFinForm::codigos()
{
    QStringList c;
    for (const auto &l : listas)
        c << QString::fromLatin1(l.codigo);
    return c;
}

void abrirgrupofin(const QString &codigo, QWidget *parent)
{
    // The label must hold the code before the first show, because FormShow takes :ptipo from it
    // when the dialog appears.
    ui::executar(GrupoFinForm, parent, [&codigo](TGrupoFinForm &f) {
        f.sLabel1->setText(codigo);
        f.setWindowTitle(TGrupoFinForm::titulo(codigo));
    });
}

TGrupoFinForm::TGrupoFinForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GrupoFinForm"));
    setFixedSize(243, 334);

    sLabel1 = new QLabel(this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sLabel1->hide();

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataset(DM->GrupoFinQuery);
    DBGrid1->setColumns({{QStringLiteral("DESCRICAO"), QString(), 0}});
    DBGrid1->setEditableFields({QStringLiteral("DESCRICAO")});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setAlternatingRowColors(false);

    bt_novo = new QPushButton(QStringLiteral("Novo"), this);
    bt_novo->setObjectName(QStringLiteral("bt_novo"));
    bt_excluir = new QPushButton(QStringLiteral("Excluir"), this);
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    // Buttons in a QDialog are auto-default in Qt, so without this Enter pressed in the grid could
    // trigger "Novo" or "Excluir".
    for (QPushButton *b : {bt_novo, bt_excluir})
        b->setAutoDefault(false);
    connect(bt_novo, &QPushButton::clicked, this, &TGrupoFinForm::bt_novoClick);
    connect(bt_excluir, &QPushButton::clicked, this, &TGrupoFinForm::bt_excluirClick);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(bt_novo);
    botoes->addWidget(bt_excluir);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(DBGrid1, 1);
    l->addLayout(botoes);

    // every entry written here carries the editor's code and the current company
    m_beforePost = DM->GrupoFinQuery->beforePost;
    // The earlier hook runs first, so TIPO and EMPRESA set here win over whatever it wrote.
    // Without them a new row would not match the filter of FormShow and would be gone at the next
    // load.
    DM->GrupoFinQuery->beforePost = [this](db::Dataset &ds) {
        if (m_beforePost)
            m_beforePost(ds);
        ds.setValue(QStringLiteral("TIPO"), sLabel1->text());
        ds.setValue(QStringLiteral("EMPRESA"), empresaatual());
    };
}

TGrupoFinForm::~TGrupoFinForm()
{
    // The lambda holds this, so leaving it on the dataset would make the next post call into a
    // destroyed dialog.
    if (DM)
        DM->GrupoFinQuery->beforePost = m_beforePost;
    if (GrupoFinForm == this)
        GrupoFinForm = nullptr;
}

void TGrupoFinForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads the list; showing the dialog again later keeps the dataset as it
    // is.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TGrupoFinForm::FormShow()
{
    db::Dataset *q = DM->GrupoFinQuery;
    try {
        q->close();
        q->setSQL(QStringLiteral("select * from grupofin where tipo = :ptipo and empresa = :pempresa order by descricao"));
        q->setParam(QStringLiteral("ptipo"), sLabel1->text());
        q->setParam(QStringLiteral("pempresa"), empresaatual());
        q->open();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
}

void TGrupoFinForm::bt_novoClick()
{
    db::Dataset *q = DM->GrupoFinQuery;
    if (!q->active())
        return;
    try {
        q->append();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    DBGrid1->setFocus();
    DBGrid1->editCurrent();
}

void TGrupoFinForm::bt_excluirClick()
{
    db::Dataset *q = DM->GrupoFinQuery;
    // Nothing is asked when the list is closed, when recNo is negative or when the row's IDGRUPO
    // is zero.
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDGRUPO")) == 0)
        return;
    ui::excluirregistro(q, QStringLiteral("Deseja excluir o registro selecionado?\n") + q->asString(QStringLiteral("DESCRICAO")),
                        this);
}

void TGrupoFinForm::done(int r)
{
    db::Dataset *q = DM->GrupoFinQuery;
    // the entry still being typed is kept when it has a text; an empty new row is dropped
    DBGrid1->commitEditor();
    try {
        if (q->active() && q->editing()) {
            if (q->asString(QStringLiteral("DESCRICAO")).trimmed().isEmpty())
                q->cancel();
            else
                q->post();
        }
        // The commit also runs when no row was in edit, so work already posted in this transaction
        // is kept. If the post or the commit fails, the return below skips QDialog::done and the
        // editor stays open with the entry.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    QDialog::done(r);
}
