/*
 * Maintains the access levels: a list of levels on the left, and on the right a description with
 * one check box per right. flagsnivel() is the single source for the boxes, their pages and the
 * nivelacesso columns they stand for. The dialog alternates between browsing, when the boxes
 * follow the selected row, and editing, when the list is locked and the ticks live only in the
 * boxes until bt_gravarClick copies them to the row. editando switches the controls, and
 * DM->NivelAcessoQuery holds the real state. Users refer to a level by its description, which is
 * why renaming and deleting touch or check usuarios.
 */
#include "NivelAcesso.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "DM.h"
#include "ui/BotoesCadastro.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"

TNivelAcessoForm *NivelAcessoForm = nullptr;

// The order carries meaning: an entry with sub set belongs to the nearest entry above it without
// sub, so each page has to start with a main right. The page text must equal one of the tab names
// in the constructor, or the right gets no box and is never saved. Captions repeat freely, but the
// flag must be unique, since it is the key of the box and the column name.
const QList<FlagNivel> &flagsnivel()
{
    static const QList<FlagNivel> f = {
        {"Geral", "Menu Cadastros", "ABA_CADASTROS", false},
        {"Geral", "Menu Financeiro", "ABA_FINANCEIRO", false},
        {"Geral", "Menu Comercial", "ABA_COMERCIAL", false},
        {"Geral", "Menu Ordem de Serviço / Produção", "ABA_OS", false},
        {"Geral", "Menu Relatórios", "ABA_RELATORIOS", false},
        {"Geral", "Menu Ferramentas", "ABA_FERRAMENTAS", false},
        {"Geral", "Meu Menu - Botão Configurar", "MEUMENU_CONF", false},
        {"Geral", "Configurações", "OUT_CONFIG", false},
        {"Geral", "Configurar Colunas das Tabelas", "OUT_COLUNAS", false},

        {"Cadastros", "Clientes", "CAD_CLI", false},
        {"Cadastros", "Cadastrar", "CAD_CLI_CAD", true},
        {"Cadastros", "Alterar", "CAD_CLI_ALT", true},
        {"Cadastros", "Excluir", "CAD_CLI_DEL", true},
        {"Cadastros", "Exportar", "CAD_CLI_EXP", true},
        {"Cadastros", "Outros", "CAD_CLI_OUT", true},
        {"Cadastros", "Fornecedores", "CAD_FORNE", false},
        {"Cadastros", "Cadastrar", "CAD_FORNE_CAD", true},
        {"Cadastros", "Alterar", "CAD_FORNE_ALT", true},
        {"Cadastros", "Excluir", "CAD_FORNE_DEL", true},
        {"Cadastros", "Exportar", "CAD_FORNE_EXP", true},
        {"Cadastros", "Funcionários", "CAD_FUNC", false},
        {"Cadastros", "Cadastrar", "CAD_FUNC_CAD", true},
        {"Cadastros", "Alterar", "CAD_FUNC_ALT", true},
        {"Cadastros", "Excluir", "CAD_FUNC_DEL", true},
        {"Cadastros", "Usuários", "CAD_USUARIOS", false},
        {"Cadastros", "Unidades (Clientes)", "CAD_UNIDADES_CLI", false},
        {"Cadastros", "Transportadoras", "CAD_TRANSP", false},
        {"Cadastros", "Patrimônio", "CAD_PATRIMONIO", false},
        {"Cadastros", "Niveis de Acesso", "CAD_NIVELACESSO", false},
        {"Cadastros", "Serviços", "CAD_SERV", false},
        {"Cadastros", "Cadastrar", "CAD_SERV_CAD", true},
        {"Cadastros", "Excluir", "CAD_SERV_DEL", true},
        {"Cadastros", "Alterar", "CAD_SERV_ALT", true},
        {"Cadastros", "Exportar", "CAD_SERV_EXP", true},
        {"Cadastros", "Produtos", "CAD_PROD", false},
        {"Cadastros", "Alterar", "CAD_PROD_ALT", true},
        {"Cadastros", "Cadastrar", "CAD_PROD_CAD", true},
        {"Cadastros", "Excluir", "CAD_PROD_DEL", true},
        {"Cadastros", "Exportar", "CAD_PROD_EXP", true},
        {"Cadastros", "Outros", "CAD_PROD_OUT", true},
        {"Cadastros", "Movimentação de Estoque", "CAD_PROD_MOV", true},
        {"Cadastros", "Consulta de Preço", "CAD_PROD_CONSULTAPRECO", true},
        {"Cadastros", "Preço de Custo", "CAD_PROD_PRECOCUSTO", true},

        {"Financeiro", "Contas a Receber", "FIN_REC", false},
        {"Financeiro", "Cadastrar", "FIN_REC_CAD", true},
        {"Financeiro", "Alterar", "FIN_REC_ALT", true},
        {"Financeiro", "Excluir", "FIN_REC_DEL", true},
        {"Financeiro", "Baixa / Estorno", "FIN_REC_BAIXA", true},
        {"Financeiro", "Exportar", "FIN_REC_EXP", true},
        {"Financeiro", "Outros", "FIN_REC_OUT", true},
        {"Financeiro", "Contas a Pagar", "FIN_PAG", false},
        {"Financeiro", "Cadastrar", "FIN_PAG_CAD", true},
        {"Financeiro", "Alterar", "FIN_PAG_ALT", true},
        {"Financeiro", "Excluir", "FIN_PAG_DEL", true},
        {"Financeiro", "Baixa / Estorno", "FIN_PAG_BAIXA", true},
        {"Financeiro", "Exportar", "FIN_PAG_EXP", true},
        {"Financeiro", "Outros", "FIN_PAG_OUT", true},
        {"Financeiro", "Crediário", "FIN_CRED", false},
        {"Financeiro", "Cadastrar", "FIN_CRED_CAD", true},
        {"Financeiro", "Alterar", "FIN_CRED_ALT", true},
        {"Financeiro", "Excluir", "FIN_CRED_DEL", true},
        {"Financeiro", "Baixa", "FIN_CRED_BAIXA", true},
        {"Financeiro", "Imprimir", "FIN_CRED_IMP", true},
        {"Financeiro", "Cheque", "FIN_CHEQUE", false},
        {"Financeiro", "Boleto", "FIN_BOLETO", false},
        {"Financeiro", "Transferência", "FIN_TRANSF", false},
        {"Financeiro", "Demonstrativo Financeiro", "FIN_DEMONS", false},
        {"Financeiro", "Mov. Contas", "FIN_MOV", false},
        {"Financeiro", "Entrada", "FIN_MOV_ENT", true},
        {"Financeiro", "Saída", "FIN_MOV_SAI", true},
        {"Financeiro", "Estornar", "FIN_MOV_EST", true},
        {"Financeiro", "Excluir", "FIN_MOV_DEL", true},
        {"Financeiro", "Exportar / Importar", "FIN_MOV_EXP", true},
        {"Financeiro", "Visualizar Outras Contas", "FIN_MOV_PERMCAIXAS", true},
        {"Financeiro", "Alterar Data no Movimentação", "FIN_MOV_PERMDATA", true},

        {"Comercial", "Pedido de Venda", "COM_VENDAS", false},
        {"Comercial", "Cadastrar", "COM_VENDAS_CAD", true},
        {"Comercial", "Alterar", "COM_VENDAS_ALT", true},
        {"Comercial", "Excluir", "COM_VENDAS_DEL", true},
        {"Comercial", "Imprimir", "COM_VENDAS_IMP", true},
        {"Comercial", "Outros", "COM_VENDAS_OUT", true},
        {"Comercial", "Pré Venda", "COM_PREVENDA", false},
        {"Comercial", "Cadastrar", "COM_PREVENDA_CAD", true},
        {"Comercial", "Excluir", "COM_PREVENDA_DEL", true},
        {"Comercial", "Troca / Devolução", "COM_TROCA", false},
        {"Comercial", "Cadastrar", "COM_TROCA_CAD", true},
        {"Comercial", "Excluir", "COM_TROCA_DEL", true},
        {"Comercial", "Orçamento", "COM_ORC", false},
        {"Comercial", "Cadastrar", "COM_ORC_CAD", true},
        {"Comercial", "Alterar", "COM_ORC_ALT", true},
        {"Comercial", "Excluir", "COM_ORC_DEL", true},
        {"Comercial", "Imprimir", "COM_ORC_IMP", true},
        {"Comercial", "Env. E-mail", "COM_ORC_MAIL", true},
        {"Comercial", "Compras", "COM_COMPRAS", false},
        {"Comercial", "Cotação p/ Compra", "COM_COTACAO", false},

        {"Ordem de Serviço", "Agenda", "OS_AGENDA", false},
        {"Ordem de Serviço", "Cadastrar", "OS_AGENDA_CAD", true},
        {"Ordem de Serviço", "Alterar", "OS_AGENDA_ALT", true},
        {"Ordem de Serviço", "Excluir", "OS_AGENDA_DEL", true},
        {"Ordem de Serviço", "Ordem de Serviço", "OS_OS", false},
        {"Ordem de Serviço", "Cadastrar", "OS_OS_CAD", true},
        {"Ordem de Serviço", "Alterar", "OS_OS_ALT", true},
        {"Ordem de Serviço", "Excluir / Estornar", "OS_OS_DEL", true},
        {"Ordem de Serviço", "Env. E-mail", "OS_OS_MAIL", true},
        {"Ordem de Serviço", "Imprimir", "OS_OS_IMP", true},
        {"Ordem de Serviço", "Faturar", "OS_OS_FAT", true},
        {"Ordem de Serviço", "Exportar (OS Web)", "OS_OS_WEB", true},
        {"Ordem de Serviço", "Exportar (Excel)", "OS_OS_EXP", true},
        {"Ordem de Serviço", "Permitir alterar Vendedor e Técnico", "OS_OS_PERMALTFUNC", true},
        {"Ordem de Serviço", "Acesso ao grupo de Orçamento", "OS_OS_PERMVALORES", true},
        {"Ordem de Serviço", "Acesso ao botão de histórico", "OS_OS_HIST", true},
        {"Ordem de Serviço", "Recargas", "OS_RECA", false},
        {"Ordem de Serviço", "Cadastrar", "OS_RECA_CAD", true},
        {"Ordem de Serviço", "Alterar", "OS_RECA_ALT", true},
        {"Ordem de Serviço", "Excluir", "OS_RECA_DEL", true},
        {"Ordem de Serviço", "Exportar (Excel)", "OS_RECA_EXP", true},
        {"Ordem de Serviço", "Faturar", "OS_RECA_FAT", true},
        {"Ordem de Serviço", "Imprimir", "OS_RECA_IMP", true},
        {"Ordem de Serviço", "Imprimir Recibo", "OS_RECA_RECIBO", true},
    };
    return f;
}

namespace {

using ui::ATENCAO;

// One page of check boxes: each flag with its finer rights in a box of its own, the flags
// without finer rights together; the boxes in three columns.
QWidget *paginaflags(const QString &pagina, QHash<QString, QCheckBox *> &flags)
{
    // First pass: sort the page's rights into groups. avulsos runs parallel to grupos, one entry
    // per group.
    QList<QList<FlagNivel>> grupos;
    QList<bool> avulsos; // a group of flags without finer rights
    const QList<FlagNivel> &todas = flagsnivel();
    for (int i = 0; i < todas.size(); ++i) {
        const FlagNivel &f = todas[i];
        if (QString::fromUtf8(f.pagina) != pagina)
            continue;
        // A finer right joins the group its main right has just opened.
        if (f.sub) {
            grupos.last() << f;
            continue;
        }
        // Looks one entry ahead to learn whether finer rights follow. The last entry of a page is
        // judged properly too, because the next page starts with a main right.
        const bool avulso = i + 1 >= todas.size() || !todas[i + 1].sub;
        // Neighbouring rights without finer ones share a box. On "Cadastros", the five from
        // CAD_USUARIOS to CAD_NIVELACESSO form one group, while CAD_SERV starts its own because
        // CAD_SERV_CAD follows it.
        if (avulso && !avulsos.isEmpty() && avulsos.last()) {
            grupos.last() << f;
        } else {
            grupos << QList<FlagNivel>{f};
            avulsos << avulso;
        }
    }

    auto *w = new QWidget;
    auto *colunas = new QHBoxLayout(w);
    // Second pass: build the boxes. altura estimates the fill of each column in lines of text
    // rather than pixels, as nothing is laid out yet.
    QList<QVBoxLayout *> coluna;
    QList<int> altura;
    for (int c = 0; c < 3; ++c) {
        coluna << new QVBoxLayout;
        altura << 0;
        colunas->addLayout(coluna[c], 1);
    }
    for (const QList<FlagNivel> &g : grupos) {
        auto *caixa = new QGroupBox;
        auto *l = new QVBoxLayout(caixa);
        l->setSpacing(2);
        for (const FlagNivel &f : g) {
            auto *cb = new QCheckBox(QString::fromUtf8(f.caption), caixa);
            cb->setObjectName(QString::fromLatin1(f.flag));
            // The indent marks a finer right, bold type a main one.
            if (f.sub) {
                cb->setContentsMargins(18, 0, 0, 0);
                cb->setStyleSheet(QStringLiteral("QCheckBox { margin-left: 18px; }"));
            } else {
                QFont fonte = cb->font();
                fonte.setBold(true);
                cb->setFont(fonte);
            }
            l->addWidget(cb);
            // The caller's hash collects the boxes of all pages, so loading, saving and enabling
            // can run over them without knowing the pages.
            flags.insert(QString::fromLatin1(f.flag), cb);
        }
        // Takes the least filled column, the leftmost on a tie. "Cadastros" has groups of 6, 5, 4,
        // 5, 5 and 9 rights, which count as 7, 6, 5, 6, 6 and 10 with one line for the frame. They
        // go to columns 0, 1, 2, 2, 1 and 0, and the columns end at 17, 12 and 11.
        int menor = 0;
        for (int c = 1; c < 3; ++c)
            if (altura[c] < altura[menor])
                menor = c;
        coluna[menor]->addWidget(caixa);
        altura[menor] += int(g.size()) + 1;
    }
    // The stretch pushes the boxes to the top of a shorter column.
    for (QVBoxLayout *c : coluna)
        c->addStretch();
    return w;
}

} // namespace

// Builds the controls and connects them, but runs no query; the levels are loaded on the first
// show.
TNivelAcessoForm::TNivelAcessoForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NivelAcessoForm"));
    setWindowTitle(QStringLiteral("Níveis de Acesso"));
    db::Dataset *q = DM->NivelAcessoQuery;

    grid_niveis = new ui::DBGrid(this);
    grid_niveis->setObjectName(QStringLiteral("grid_niveis"));
    grid_niveis->setDataset(q);
    grid_niveis->setColumns({{QStringLiteral("DESCRICAO"), QStringLiteral("Nível de Acesso"), 200}});
    grid_niveis->horizontalHeader()->setStretchLastSection(true);
    grid_niveis->setFixedWidth(230);

    // The helper is a local, so its button pointers are copied into the members the other methods
    // use.
    const ui::BotoesCadastro botoes(this);
    bt_cadastrar = botoes.cadastrar;
    bt_alterar = botoes.alterar;
    bt_excluir = botoes.excluir;
    bt_gravar = botoes.gravar;
    bt_cancelar = botoes.cancelar;

    ed_descricao = new ui::DBEdit(q, QStringLiteral("DESCRICAO"), this);
    ed_descricao->setObjectName(QStringLiteral("ed_descricao"));
    ed_descricao->setMaxLength(50);

    pc_flags = new QTabWidget(this);
    pc_flags->setObjectName(QStringLiteral("pc_flags"));
    // These names are compared with the page text in flagsnivel(), so both must be changed
    // together. Each call adds its boxes to the same flags hash.
    for (const char *p : {"Geral", "Cadastros", "Financeiro", "Comercial", "Ordem de Serviço"})
        pc_flags->addTab(paginaflags(QString::fromUtf8(p), flags), QString::fromUtf8(p));

    auto *topo = new QHBoxLayout;
    topo->addWidget(bt_cadastrar);
    topo->addWidget(bt_alterar);
    topo->addWidget(bt_excluir);
    topo->addStretch();
    auto *descricao = new QFormLayout;
    descricao->addRow(QStringLiteral("Descrição:"), ed_descricao);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    rodape->addWidget(bt_gravar);
    rodape->addWidget(bt_cancelar);
    auto *direita = new QVBoxLayout;
    direita->addLayout(topo);
    direita->addLayout(descricao);
    direita->addWidget(pc_flags, 1);
    direita->addLayout(rodape);
    auto *l = new QHBoxLayout(this);
    l->addWidget(grid_niveis);
    l->addLayout(direita, 1);

    connect(bt_cadastrar, &QPushButton::clicked, this, &TNivelAcessoForm::bt_cadastrarClick);
    connect(bt_alterar, &QPushButton::clicked, this, &TNivelAcessoForm::bt_alterarClick);
    connect(grid_niveis, &ui::DBGrid::rowDoubleClicked, this, &TNivelAcessoForm::bt_alterarClick);
    connect(bt_excluir, &QPushButton::clicked, this, &TNivelAcessoForm::bt_excluirClick);
    connect(bt_gravar, &QPushButton::clicked, this, &TNivelAcessoForm::bt_gravarClick);
    connect(bt_cancelar, &QPushButton::clicked, this, &TNivelAcessoForm::bt_cancelarClick);
    // the boxes follow the selected level while browsing
    connect(q, &db::Query::currentChanged, this, [this] {
        if (!DM->NivelAcessoQuery->editing())
            carregarflags();
    });
    // While a level is being edited both signals are ignored, because reloading would overwrite
    // ticks not yet saved. For the same reason the edit methods call carregarflags themselves. The
    // dialog is the context object, so the connections end with it although the query lives on in
    // DM.
    connect(q, &db::Query::rowsChanged, this, [this] {
        if (!DM->NivelAcessoQuery->editing())
            carregarflags();
    });

    // Starts in browsing mode; this comes after the tabs because it goes through all the boxes.
    editando(false);
    setFixedSize(sizeHint());
}

void TNivelAcessoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Loads the levels on the first show only.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TNivelAcessoForm::FormShow()
{
    db::Dataset *q = DM->NivelAcessoQuery;
    try {
        q->close();
        q->setSQL(QStringLiteral("select * from nivelacesso order by descricao"));
        q->open();
    } catch (const db::DbError &e) {
        // A failed select is reported and the form still comes up, with the boxes filled from
        // whatever state the query is in.
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    carregarflags();
    editando(false);
}

// Copies the current row into the boxes; the opposite direction is in bt_gravarClick. With a
// current row, 1, 0 and NULL show a tick and 2 shows none.
void TNivelAcessoForm::carregarflags()
{
    db::Dataset *q = DM->NivelAcessoQuery;
    const bool linha = q->active() && q->recNo() >= 0;
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        // only 2 denies: a flag a level never set counts as allowed, and shows so
        const bool permitido = !linha || !q->hasField(it.key()) || q->value(it.key()).toInt() != 2;
        // Without a current row all boxes are cleared, even though permitido is true then.
        it.value()->setChecked(linha && permitido);
    }
}

// Changes only the controls; the caller puts the dataset into or out of edit mode. Locking the
// list keeps the user from moving to another level while the boxes hold unsaved ticks for this
// one.
void TNivelAcessoForm::editando(bool sim)
{
    grid_niveis->setEnabled(!sim);
    bt_cadastrar->setEnabled(!sim);
    bt_alterar->setEnabled(!sim);
    bt_excluir->setEnabled(!sim);
    bt_gravar->setEnabled(sim);
    bt_cancelar->setEnabled(sim);
    ed_descricao->setEnabled(sim);
    for (QCheckBox *cb : std::as_const(flags))
        cb->setEnabled(sim);
    // Comes last because a disabled field can't take the focus.
    if (sim)
        ed_descricao->setFocus();
}

void TNivelAcessoForm::bt_cadastrarClick()
{
    db::Dataset *q = DM->NivelAcessoQuery;
    try {
        q->append();
        // a new level starts with every right denied; the user ticks what it allows
        for (const FlagNivel &f : flagsnivel())
            q->setValue(QString::fromLatin1(f.flag), 2);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    // Needed because the signal handlers stay silent while the new row is being edited; without it
    // the boxes would still show the level selected before.
    carregarflags();
    editando(true);
}

// Also reached by a double click on the list, where there may be no row, hence the test before
// edit().
void TNivelAcessoForm::bt_alterarClick()
{
    db::Dataset *q = DM->NivelAcessoQuery;
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDNIVEL")) == 0)
        return;
    try {
        q->edit();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    // Starts the edit from the values of the row itself. A right that was never set appears ticked
    // and is stored as 1 when the level is saved.
    carregarflags();
    editando(true);
}

// Deletes the selected level only if no user refers to it, and asks first. The count runs before
// the question, so the user isn't asked to confirm something that will be refused.
void TNivelAcessoForm::bt_excluirClick()
{
    db::Dataset *q = DM->NivelAcessoQuery;
    if (!q->active() || q->recNo() < 0 || q->asInteger(QStringLiteral("IDNIVEL")) == 0)
        return;
    // Read before the delete, because the count and both messages need it.
    const QString descricao = q->asString(QStringLiteral("DESCRICAO"));
    try {
        // users name their level: deleting it under them would leave them without rights
        const qint64 usuarios =
            db::Query::scalar(DM->Transaction,
                              QStringLiteral("select count(*) from usuarios where perfilacesso = :descricao"),
                              {{QStringLiteral("descricao"), descricao}})
                .toLongLong();
        if (usuarios > 0) {
            ui::messageBox(ATENCAO,
                           QStringLiteral("O nível de acesso \"%1\" não pode ser excluído: %2 usuário(s) o "
                                          "utilizam. Altere o perfil de acesso desses usuários antes de excluí-lo.")
                               .arg(descricao)
                               .arg(usuarios),
                           ui::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
            return;
        }
        if (ui::messageBox(QStringLiteral("Excluir"),
                           QStringLiteral("Deseja excluir o registro selecionado?\n") + descricao, ui::Icon::Warning,
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, this)
            != QMessageBox::Yes)
            return;
        // The removal is committed at once; a refusal by either call ends in the handler below.
        q->remove();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    // Refreshes the boxes for the row that is current now, after success as well as after an
    // error.
    carregarflags();
}

// Saves in this order: take over the typed text, refuse an empty or duplicate description, carry a
// new name to the users, write the rights, post and commit. Every early exit leaves the level in
// edit mode with the user's ticks intact.
void TNivelAcessoForm::bt_gravarClick()
{
    db::Dataset *q = DM->NivelAcessoQuery;
    if (!q->editing())
        return;
    // Text still in the field has to reach the dataset before DESCRICAO is read below.
    ed_descricao->commitText();
    const QString descricao = q->asString(QStringLiteral("DESCRICAO")).trimmed();
    // A description of blanks alone is empty after trimming, and nothing is saved.
    if (descricao.isEmpty())
        return;
    try {
        // Keeps the level from counting itself as a duplicate. When level 7 is edited, "is
        // distinct from 7" leaves out its own row; for a new level the id is null and every row is
        // distinct from it. A plain <> against null would match no row and let a duplicate
        // through.
        const QVariant id = q->state() == db::DatasetState::Edit ? q->value(QStringLiteral("IDNIVEL")) : QVariant();
        const qint64 iguais =
            db::Query::scalar(DM->Transaction,
                              QStringLiteral("select count(*) from nivelacesso where descricao = :descricao "
                                             "and idnivel is distinct from :idnivel"),
                              {{QStringLiteral("descricao"), descricao}, {QStringLiteral("idnivel"), id}})
                .toLongLong();
        if (iguais > 0) {
            ui::messageBox(ATENCAO, QStringLiteral("Já existe um nível de acesso com a descrição \"%1\".").arg(descricao),
                           ui::Icon::Warning, QMessageBox::Ok, QMessageBox::NoButton, this);
            ed_descricao->setFocus();
            return;
        }
        // The name the users still carry, taken from before the edit. It stays empty for a new
        // level, which no user needs to follow.
        const QString anterior =
            q->state() == db::DatasetState::Edit ? q->oldValue(QStringLiteral("DESCRICAO")).toString() : QString();

        // Holds the update of the users and the post of the level together. If the post fails
        // after a rename from "A" to "B", the users go back to "A" instead of pointing to a level
        // that doesn't exist. The guard ends when the try block is left, so this happens before
        // the error is shown.
        db::SavepointGuard tudo(DM->Transaction);
        // the users of a renamed level keep it
        if (!anterior.isEmpty() && anterior != descricao)
            db::Query::exec(DM->Transaction,
                            QStringLiteral("update usuarios set perfilacesso = :novo where perfilacesso = :anterior"),
                            {{QStringLiteral("novo"), descricao}, {QStringLiteral("anterior"), anterior}});
        // Stores the trimmed text, the same one the duplicate check and the update of the users
        // worked with.
        q->setValue(QStringLiteral("DESCRICAO"), descricao);
        // Every box is written, ticked as 1 and unticked as 2; storing 0 for an unticked one would
        // read back as allowed.
        for (auto it = flags.cbegin(); it != flags.cend(); ++it)
            q->setValue(it.key(), it.value()->isChecked() ? 1 : 2);
        q->post();
        // Has to come before the commit: from here on, the end of the guard no longer undoes the
        // changes.
        tudo.release();
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        // Returns without leaving edit mode, so the user can correct the entry and save again.
        return;
    }
    // By now the post has ended the edit, so the boxes can be reloaded from the stored row.
    editando(false);
    carregarflags();
}

// The ticks were never in the dataset, so cancelling it isn't enough: the boxes are reloaded to
// drop them.
void TNivelAcessoForm::bt_cancelarClick()
{
    db::Dataset *q = DM->NivelAcessoQuery;
    if (q->editing())
        q->cancel();
    editando(false);
    carregarflags();
}

// QDialog passes through here on accept and reject, including a close by the window button. An
// unfinished edit is dropped first, because the dataset is shared through DM and would otherwise
// stay in edit mode after the dialog is gone.
void TNivelAcessoForm::done(int r)
{
    if (DM->NivelAcessoQuery->editing())
        DM->NivelAcessoQuery->cancel();
    QDialog::done(r);
}
