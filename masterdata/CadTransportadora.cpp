#include "CadTransportadora.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

#include "CadCli.h"
#include "DM.h"
#include "Registros.h"
#include "ui/Messages.h"

TCadTransportadoraForm *CadTransportadoraForm = nullptr;

TCadTransportadoraForm::TCadTransportadoraForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CadTransportadoraForm"));
    setWindowTitle(QStringLiteral("Cadastro de Transportadoras"));
    db::Dataset *t = DM->TransportadorQuery;

    grid = new ui::DBGrid(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setColumns({{QStringLiteral("IDTRANSPORTADOR"), QString(), 50},
                      {QStringLiteral("RAZAOSOCIAL"), QStringLiteral("Transportadora"), 240}});
    grid->setDataset(t);
    grid->horizontalHeader()->setStretchLastSection(true);

    auto botao = [this](const QString &nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        b->setAutoDefault(false);
        return b;
    };
    bt_cadastrar = botao(QStringLiteral("bt_cadastrar"), QStringLiteral("Cadastrar"));
    bt_alterar = botao(QStringLiteral("bt_alterar"), QStringLiteral("Alterar"));
    bt_excluir = botao(QStringLiteral("bt_excluir"), QStringLiteral("Excluir"));
    bt_gravar = botao(QStringLiteral("bt_gravar"), QStringLiteral("Gravar"));
    bt_cancelar = botao(QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar"));

    auto edit = [this, t](const QString &nome, const QString &campo) {
        auto *e = new ui::DBEdit(t, campo, this);
        e->setObjectName(nome);
        return e;
    };
    auto uf = [this, t](const QString &nome, const QString &campo) {
        auto *c = new ui::DBComboBox(t, campo, ufs(), this);
        c->setObjectName(nome);
        return c;
    };
    ed_id = edit(QStringLiteral("ed_id"), QStringLiteral("IDTRANSPORTADOR"));
    ed_razao = edit(QStringLiteral("ed_razao"), QStringLiteral("RAZAOSOCIAL"));
    ed_cnpj = edit(QStringLiteral("ed_cnpj"), QStringLiteral("CNPJ"));
    ed_ie = edit(QStringLiteral("ed_ie"), QStringLiteral("IE"));
    ed_endereco = edit(QStringLiteral("ed_endereco"), QStringLiteral("ENDERECO"));
    ed_municipio = edit(QStringLiteral("ed_municipio"), QStringLiteral("MUNICIPIO"));
    cb_uf = uf(QStringLiteral("cb_uf"), QStringLiteral("UF"));
    ed_placa = edit(QStringLiteral("ed_placa"), QStringLiteral("PLACA"));
    cb_ufplaca = uf(QStringLiteral("cb_ufplaca"), QStringLiteral("UFPLACA"));
    ed_antt = edit(QStringLiteral("ed_antt"), QStringLiteral("ANTT"));
    ed_fone1 = edit(QStringLiteral("ed_fone1"), QStringLiteral("FONE1"));
    ed_fone2 = edit(QStringLiteral("ed_fone2"), QStringLiteral("FONE2"));
    mm_obs = new ui::DBMemo(t, QStringLiteral("OBS"), this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));

    auto *campos = new QGridLayout;
    auto rotulo = [this](const QString &texto) { return new QLabel(texto, this); };
    int r = 0;
    campos->addWidget(rotulo(QStringLiteral("Código")), r, 0);
    campos->addWidget(ed_id, r, 1);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Razão Social")), r, 0);
    campos->addWidget(ed_razao, r, 1, 1, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("CNPJ")), r, 0);
    campos->addWidget(ed_cnpj, r, 1);
    campos->addWidget(rotulo(QStringLiteral("Inscrição Estadual")), r, 2);
    campos->addWidget(ed_ie, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Endereço")), r, 0);
    campos->addWidget(ed_endereco, r, 1, 1, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Cidade")), r, 0);
    campos->addWidget(ed_municipio, r, 1);
    campos->addWidget(rotulo(QStringLiteral("UF")), r, 2);
    campos->addWidget(cb_uf, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Placa do Veículo")), r, 0);
    campos->addWidget(ed_placa, r, 1);
    campos->addWidget(rotulo(QStringLiteral("UF")), r, 2);
    campos->addWidget(cb_ufplaca, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Código ANTT")), r, 0);
    campos->addWidget(ed_antt, r, 1);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Telefone 01")), r, 0);
    campos->addWidget(ed_fone1, r, 1);
    campos->addWidget(rotulo(QStringLiteral("Telefone 02")), r, 2);
    campos->addWidget(ed_fone2, r, 3);
    ++r;
    campos->addWidget(rotulo(QStringLiteral("Observações")), r, 0, 1, 4);
    ++r;
    campos->addWidget(mm_obs, r, 0, 1, 4);
    campos->setRowStretch(r, 1);

    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {bt_cadastrar, bt_alterar, bt_excluir})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *corpo = new QHBoxLayout;
    corpo->addWidget(grid, 2);
    corpo->addLayout(campos, 3);
    auto *l = new QVBoxLayout(this);
    l->addLayout(botoes);
    l->addLayout(corpo, 1);
    resize(900, 460);

    connect(bt_cadastrar, &QPushButton::clicked, this, &TCadTransportadoraForm::bt_cadastrarClick);
    connect(bt_alterar, &QPushButton::clicked, this, &TCadTransportadoraForm::bt_alterarClick);
    connect(bt_excluir, &QPushButton::clicked, this, &TCadTransportadoraForm::bt_excluirClick);
    connect(bt_gravar, &QPushButton::clicked, this, &TCadTransportadoraForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TCadTransportadoraForm::bt_cancelarClick);
    connect(grid, &ui::DBGrid::rowDoubleClicked, this, &TCadTransportadoraForm::bt_alterarClick);
    // nothing to change or delete in an empty list
    for (auto sinal : {&db::Query::opened, &db::Query::closed, &db::Query::rowsChanged})
        connect(t, sinal, this, &TCadTransportadoraForm::atualizarbotoes);
    modo(false);
}

TCadTransportadoraForm::~TCadTransportadoraForm()
{
    cancelarpendentes();
}

void TCadTransportadoraForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TCadTransportadoraForm::FormShow()
{
    db::Dataset *t = DM->TransportadorQuery;
    try {
        cancelarpendentes();
        t->close();
        t->setSQL(QStringLiteral("select * from TRANSPORTADOR where EMPRESA = :pempresa order by RAZAOSOCIAL"));
        t->setParam(QStringLiteral("pempresa"), registros::empresa());
        t->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    modo(false);
}

void TCadTransportadoraForm::modo(bool editando)
{
    m_editando = editando;
    for (QWidget *w : std::initializer_list<QWidget *>{grid, bt_cadastrar})
        w->setEnabled(!editando);
    atualizarbotoes();
    for (QWidget *w : std::initializer_list<QWidget *>{bt_gravar, bt_cancelar, ed_razao, ed_cnpj, ed_ie, ed_endereco,
                                                       ed_municipio, cb_uf, ed_placa, cb_ufplaca, ed_antt, ed_fone1,
                                                       ed_fone2, mm_obs})
        w->setEnabled(editando);
    ed_id->setEnabled(false);
    if (editando)
        ed_razao->setFocus();
}

void TCadTransportadoraForm::atualizarbotoes()
{
    bt_alterar->setEnabled(!m_editando && temlinha());
    bt_excluir->setEnabled(!m_editando && temlinha());
}

bool TCadTransportadoraForm::temlinha() const
{
    db::Dataset *t = DM->TransportadorQuery;
    return t->active() && t->recNo() >= 0 && t->asInteger(QStringLiteral("IDTRANSPORTADOR")) != 0;
}

void TCadTransportadoraForm::bt_cadastrarClick()
{
    db::Dataset *t = DM->TransportadorQuery;
    try {
        if (!t->active())
            FormShow();
        if (temlinha())
            t->append();
        else
            t->insert();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    modo(true);
}

void TCadTransportadoraForm::bt_alterarClick()
{
    if (m_editando || !temlinha())
        return;
    try {
        DM->TransportadorQuery->edit();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    modo(true);
}

void TCadTransportadoraForm::bt_excluirClick()
{
    if (m_editando || !temlinha())
        return;
    db::Dataset *t = DM->TransportadorQuery;
    if (ui::messageBox(QStringLiteral("Excluir"),
                       QStringLiteral("Deseja excluir o registro selecionado?\n") + t->asString(QStringLiteral("RAZAOSOCIAL")),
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

void TCadTransportadoraForm::bt_gravarClick()
{
    db::Dataset *t = DM->TransportadorQuery;
    if (!t->editing())
        return;
    for (ui::DBEdit *e : findChildren<ui::DBEdit *>())
        e->commitText();
    // no name, no save, and nothing to say
    if (t->asString(QStringLiteral("RAZAOSOCIAL")).trimmed().isEmpty())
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

void TCadTransportadoraForm::bt_cancelarClick()
{
    cancelarpendentes();
    modo(false);
}

void TCadTransportadoraForm::cancelarpendentes()
{
    if (DM && DM->TransportadorQuery->editing())
        DM->TransportadorQuery->cancel();
}

void TCadTransportadoraForm::reject()
{
    cancelarpendentes();
    QDialog::reject();
}
