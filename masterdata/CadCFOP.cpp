#include "CadCFOP.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "DM.h"
#include "Registros.h"
#include "ui/BotoesCadastro.h"
#include "ui/Messages.h"

TCadCFOPForm *CadCFOPForm = nullptr;

TCadCFOPForm::TCadCFOPForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CadCFOPForm"));
    setWindowTitle(QStringLiteral("Cadastro de CFOP"));
    db::Dataset *t = DM->CFOPQuery;

    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumns({{QStringLiteral("NATUREZAOP"), QStringLiteral("Natureza da Operação"), 240}});
    grid->setDataset(t);
    grid->horizontalHeader()->setStretchLastSection(true);

    const ui::BotoesCadastro b(this);
    bt_gravar = b.gravar;
    bt_cancelar = b.cancelar;
    bt_cadastrar = b.cadastrar;
    bt_alterar = b.alterar;
    bt_excluir = b.excluir;

    auto edit = [this, t](const QString &nome, const QString &campo, int tamanho) {
        auto *e = new ui::DBEdit(t, campo, this);
        e->setObjectName(nome);
        e->setMaxLength(tamanho);
        return e;
    };
    ed_cfopdentro = edit(QStringLiteral("ed_cfopdentro"), QStringLiteral("CFOPDENTRO"), 4);
    ed_cfopfora = edit(QStringLiteral("ed_cfopfora"), QStringLiteral("CFOPFORA"), 4);
    ed_naturezaop = edit(QStringLiteral("ed_naturezaop"), QStringLiteral("NATUREZAOP"), 60);
    mm_anotacoes = new ui::DBMemo(t, QStringLiteral("ANOTACOESNFE"), this);
    mm_anotacoes->setObjectName(QStringLiteral("mm_anotacoes"));
    ck_addvenda = new ui::DBCheckBox(t, QStringLiteral("ADDVENDA"), QStringLiteral("S"), QStringLiteral("N"),
                                     QStringLiteral("Incluir no pedido de venda"), this);
    ck_addvenda->setObjectName(QStringLiteral("ck_addvenda"));
    ck_addcompra = new ui::DBCheckBox(t, QStringLiteral("ADDCOMPRA"), QStringLiteral("S"), QStringLiteral("N"),
                                      QStringLiteral("Incluir no pedido de compra"), this);
    ck_addcompra->setObjectName(QStringLiteral("ck_addcompra"));
    // the notes column holds 2000 characters
    connect(mm_anotacoes, &QPlainTextEdit::textChanged, this, [this] {
        const QString s = mm_anotacoes->toPlainText();
        if (s.size() > 2000) {
            QTextCursor c = mm_anotacoes->textCursor();
            mm_anotacoes->setPlainText(s.left(2000));
            c.movePosition(QTextCursor::End);
            mm_anotacoes->setTextCursor(c);
        }
    });

    // the data fields sit on one panel, enabled only while editing (bound controls enable themselves)
    pn_campos = new QWidget(this);
    pn_campos->setObjectName(QStringLiteral("pn_campos"));
    auto *campos = new QGridLayout(pn_campos);
    campos->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [this](const QString &texto) { return new QLabel(texto, this); };
    int r = 0;
    campos->addWidget(rotulo(QStringLiteral("CFOP dentro do estado:")), r, 0);
    campos->addWidget(ed_cfopdentro, r, 1);
    campos->addWidget(rotulo(QStringLiteral("CFOP fora do estado:")), r, 2);
    campos->addWidget(ed_cfopfora, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Natureza da Operação:")), r, 0, 1, 4);
    ++r;
    campos->addWidget(ed_naturezaop, r, 0, 1, 4);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Info Complementares:")), r, 0, 1, 4);
    ++r;
    campos->addWidget(mm_anotacoes, r, 0, 1, 4);
    campos->setRowStretch(r, 1);
    ++r;
    campos->addWidget(ck_addvenda, r, 0, 1, 2);
    campos->addWidget(ck_addcompra, r, 2, 1, 2);

    auto *botoes = new QHBoxLayout;
    for (QPushButton *x : {bt_gravar, bt_cancelar})
        botoes->addWidget(x);
    botoes->addStretch();
    for (QPushButton *x : {bt_cadastrar, bt_alterar, bt_excluir})
        botoes->addWidget(x);
    auto *direita = new QVBoxLayout;
    direita->addWidget(pn_campos, 1);
    direita->addLayout(botoes);
    auto *l = new QHBoxLayout(this);
    l->addWidget(grid, 2);
    l->addLayout(direita, 3);
    resize(860, 420);

    connect(bt_cadastrar, &QPushButton::clicked, this, &TCadCFOPForm::bt_cadastrarClick);
    connect(bt_alterar, &QPushButton::clicked, this, &TCadCFOPForm::bt_alterarClick);
    connect(bt_excluir, &QPushButton::clicked, this, &TCadCFOPForm::bt_excluirClick);
    connect(bt_gravar, &QPushButton::clicked, this, &TCadCFOPForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadCFOPForm::bt_cancelarClick);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, &TCadCFOPForm::bt_alterarClick);
    modo(false);
}

TCadCFOPForm::~TCadCFOPForm()
{
    cancelarpendentes();
}

void TCadCFOPForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TCadCFOPForm::FormShow()
{
    db::Dataset *t = DM->CFOPQuery;
    try {
        cancelarpendentes();
        t->close();
        t->setSQL(QStringLiteral("select * from CFOP where EMPRESA = :pempresa order by NATUREZAOP"));
        t->setParam(QStringLiteral("pempresa"), registros::empresa());
        t->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    modo(false);
}

void TCadCFOPForm::modo(bool editando)
{
    m_editando = editando;
    for (QWidget *w : std::initializer_list<QWidget *>{grid, bt_cadastrar, bt_alterar, bt_excluir})
        w->setEnabled(!editando);
    for (QWidget *w : std::initializer_list<QWidget *>{bt_gravar, bt_cancelar, pn_campos})
        w->setEnabled(editando);
    if (editando)
        ed_cfopdentro->setFocus();
}

bool TCadCFOPForm::temlinha() const
{
    db::Dataset *t = DM->CFOPQuery;
    return t->active() && t->recNo() >= 0 && t->asInteger(QStringLiteral("IDCFOP")) != 0;
}

void TCadCFOPForm::bt_cadastrarClick()
{
    db::Dataset *t = DM->CFOPQuery;
    try {
        if (!t->active())
            FormShow();
        if (temlinha())
            t->append();
        else
            t->insert();
        t->setValue(QStringLiteral("ADDVENDA"), QStringLiteral("N"));
        t->setValue(QStringLiteral("ADDCOMPRA"), QStringLiteral("N"));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    modo(true);
}

void TCadCFOPForm::bt_alterarClick()
{
    if (m_editando || !temlinha())
        return;
    try {
        DM->CFOPQuery->edit();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    modo(true);
}

void TCadCFOPForm::bt_excluirClick()
{
    if (m_editando || !temlinha())
        return;
    db::Dataset *t = DM->CFOPQuery;
    if (ui::messageBox(QStringLiteral("Excluir"),
                       QStringLiteral("Deseja excluir o registro selecionado?\n") + t->asString(QStringLiteral("NATUREZAOP")),
                       ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    try {
        t->remove();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TCadCFOPForm::bt_gravarClick()
{
    db::Dataset *t = DM->CFOPQuery;
    if (!t->editing())
        return;
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    // without the code for operations inside the state nothing is saved, and nothing said
    if (t->asString(QStringLiteral("CFOPDENTRO")).trimmed().isEmpty())
        return;
    try {
        t->setValue(QStringLiteral("EMPRESA"), registros::empresa());
        t->post();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    modo(false);
}

void TCadCFOPForm::bt_cancelarClick()
{
    cancelarpendentes();
    modo(false);
}

void TCadCFOPForm::cancelarpendentes()
{
    if (DM && DM->CFOPQuery->editing())
        DM->CFOPQuery->cancel();
}

void TCadCFOPForm::reject()
{
    cancelarpendentes();
    QDialog::reject();
}
