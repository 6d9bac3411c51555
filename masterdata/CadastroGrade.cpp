#include "CadastroGrade.h"

#include "Registros.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "ui/AcaoBotao.h"
#include "ui/Exclusao.h"
#include "ui/BotoesCadastro.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace registros {

CadastroGrade::CadastroGrade(const Config &config, QWidget *parent)
    : ui::DialogoCadastro(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), m_cfg(config)
{
    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataset(dataset());

    const ui::BotoesCadastro b(this);
    bt_gravar = b.gravar;
    bt_cancelar = b.cancelar;
    bt_cadastrar = b.cadastrar;
    bt_alterar = b.alterar;
    bt_excluir = b.excluir;

    connect(bt_cadastrar, &QPushButton::clicked, this, &CadastroGrade::bt_cadastrarClick);
    connect(bt_alterar, &QPushButton::clicked, this, &CadastroGrade::bt_alterarClick);
    ui::aoclicar(bt_excluir, [this] { bt_excluirClick(); });
    ui::aoclicar(bt_gravar, [this] { bt_gravarClick(); });
    connect(bt_cancelar, &QPushButton::clicked, this, &CadastroGrade::bt_cancelarClick);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, &CadastroGrade::bt_alterarClick);
    // nothing to change or delete in an empty list
    if (db::Dataset *t = dataset())
        for (auto sinal : {&db::Query::opened, &db::Query::closed, &db::Query::rowsChanged})
            connect(t, sinal, this, &CadastroGrade::atualizarbotoes);
}

CadastroGrade::~CadastroGrade()
{
    cancelarpendentes();
}

db::Dataset *CadastroGrade::dataset() const
{
    return DM ? DM->*m_cfg.dataset : nullptr;
}

void CadastroGrade::controles(const QList<QWidget *> &edicao, QWidget *primeiro, const QList<QWidget *> &fixos)
{
    m_edicao = edicao;
    m_primeiro = primeiro;
    m_fixos = fixos;
    modo(false);
}

void CadastroGrade::dispor(const QList<QWidget *> &widgets)
{
    auto *direita = new QVBoxLayout;
    for (QWidget *w : widgets)
        direita->addWidget(w);
    auto *gc = new QHBoxLayout;
    gc->addStretch();
    gc->addWidget(bt_gravar);
    gc->addWidget(bt_cancelar);
    direita->addLayout(gc);
    direita->addStretch();
    auto *centro = new QHBoxLayout;
    centro->addWidget(grid, 1);
    centro->addLayout(direita, 2);
    auto *barra = new QHBoxLayout;
    barra->addWidget(bt_cadastrar);
    barra->addWidget(bt_alterar);
    barra->addWidget(bt_excluir);
    barra->addStretch();
    auto *l = new QVBoxLayout(this);
    l->addLayout(centro, 1);
    l->addLayout(barra);
}

void CadastroGrade::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void CadastroGrade::reabrir(const QString &sql, const QVariantMap &params)
{
    db::Dataset *t = dataset();
    try {
        cancelarpendentes();
        t->close();
        t->setSQL(sql);
        t->setParam(QStringLiteral("pempresa"), empresa());
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            t->setParam(it.key(), it.value());
        t->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    modo(false);
}

void CadastroGrade::modo(bool editando)
{
    m_editando = editando;
    for (QWidget *w : std::initializer_list<QWidget *>{grid, bt_cadastrar})
        w->setEnabled(!editando);
    atualizarbotoes();
    // bound controls enable themselves with their row: the form decides over them
    for (QWidget *w : m_edicao)
        w->setEnabled(editando);
    for (QWidget *w : m_fixos)
        w->setEnabled(false);
    mudoumodo(editando);
    if (editando && m_primeiro)
        m_primeiro->setFocus();
}

void CadastroGrade::keyPressEvent(QKeyEvent *event)
{
    if (m_cfg.enteravanca)
        ui::DialogoCadastro::keyPressEvent(event);
    else
        QDialog::keyPressEvent(event);
}

void CadastroGrade::atualizarbotoes()
{
    bt_alterar->setEnabled(!m_editando && temlinha());
    bt_excluir->setEnabled(!m_editando && temlinha());
}

bool CadastroGrade::temlinha() const
{
    db::Dataset *t = dataset();
    return t->active() && t->recNo() >= 0 && t->asInteger(m_cfg.chave) != 0;
}

void CadastroGrade::bt_cadastrarClick()
{
    db::Dataset *t = dataset();
    try {
        if (!t->active())
            FormShow();
        if (temlinha())
            t->append();
        else
            t->insert();
        novalinha(*t);
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    modo(true);
}

void CadastroGrade::bt_alterarClick()
{
    if (m_editando || !temlinha())
        return;
    try {
        dataset()->edit();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    modo(true);
}

void CadastroGrade::bt_excluirClick()
{
    if (m_editando || !temlinha())
        return;
    db::Dataset *t = dataset();
    QString pergunta = QStringLiteral("Deseja excluir o registro selecionado?");
    if (!m_cfg.descricao.isEmpty())
        pergunta += QLatin1Char('\n') + t->asString(m_cfg.descricao);
    if (ui::excluirregistro(t, pergunta, this))
        excluido();
}

void CadastroGrade::bt_gravarClick()
{
    db::Dataset *t = dataset();
    if (!t->editing())
        return;
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    // a required field left empty: nothing is saved, and nothing said
    if (!m_cfg.obrigatorio.isEmpty() && t->asString(m_cfg.obrigatorio).trimmed().isEmpty())
        return;
    try {
        t->setValue(QStringLiteral("EMPRESA"), empresa());
        if (!antesdegravar(*t))
            return;
        t->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    modo(false);
}

void CadastroGrade::bt_cancelarClick()
{
    cancelarpendentes();
    modo(false);
}

void CadastroGrade::cancelarpendentes()
{
    db::Dataset *t = dataset();
    if (t && t->editing())
        t->cancel();
}

void CadastroGrade::done(int r)
{
    cancelarpendentes();
    QDialog::done(r);
}

} // namespace registros
