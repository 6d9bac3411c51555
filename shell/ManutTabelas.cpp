/*
 * Empties one chosen group of business tables for the current company, after a confirmation that
 * defaults to No. The id of the checked radio button is both an index into grupos() and a Grupo
 * value, and esvaziar turns it into a run of delete statements that all go through apagar. A group
 * runs inside one savepoint, and the commit comes only after the last delete has succeeded. The
 * datasets come from DM and are shared, so a run leaves its own SQL in them.
 */
#include "ManutTabelas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "ui/Messages.h"

TManutTabelasForm *ManutTabelasForm = nullptr;

namespace {

// The values follow the captions in grupos() one for one, because the radio button ids are
// compared with them directly. Moving an entry in only one of the two lists would empty a
// different group from the one the user confirmed; Vendas, for example, is 6 here and "Vendas" is
// entry 6 there.
enum Grupo { Clientes, Fornecedores, Produtos, ContasReceber, ContasPagar, MovContas, Vendas, PreVendas, Trocas,
             Orcamentos, Compras, Cotacoes, OrdensServico };

// The company's rows of each table, in order.
QStringList tabelas(int grupo)
{
    // esvaziar runs the deletes in exactly the order listed here. Clientes and MovContas have no
    // case because esvaziar handles them itself before it asks for a list.
    switch (grupo) {
    case Fornecedores: return {QStringLiteral("FORNECEDORES")};
    case Produtos: return {QStringLiteral("PRODMOV"), QStringLiteral("IPRODMOV"), QStringLiteral("PRODUTOS"),
                           QStringLiteral("PRODUTOSFORNE"), QStringLiteral("PRODUTOSSERIAL")};
    case ContasReceber: return {QStringLiteral("CONTASREC")};
    case ContasPagar: return {QStringLiteral("CONTASPAG"), QStringLiteral("CONTASPAGFIXA")};
    case Vendas: return {QStringLiteral("IVENDAS"), QStringLiteral("FATVENDAS"), QStringLiteral("VENDAS")};
    case PreVendas: return {QStringLiteral("IPREVENDA"), QStringLiteral("PREVENDA")};
    case Trocas: return {QStringLiteral("ITROCA"), QStringLiteral("TROCA")};
    case Orcamentos: return {QStringLiteral("IORCAMENTO"), QStringLiteral("IORCAMENTO2"), QStringLiteral("ORCAMENTO")};
    case Compras: return {QStringLiteral("ICOMPRA"), QStringLiteral("FATCOMPRAS"), QStringLiteral("COMPRAS")};
    case Cotacoes: return {QStringLiteral("COTACAO_ITENS"), QStringLiteral("COTACAO_FORNE"), QStringLiteral("COTACAO")};
    case OrdensServico: return {QStringLiteral("FATOS"), QStringLiteral("OSPROD"), QStringLiteral("OSSERV"),
                                QStringLiteral("OSSERVTERC"), QStringLiteral("ORDEMSERVICO")};
    default: return {};
    }
}

// Deletes the rows of one table where one column equals the given value. A refusal by the database
// leaves here as a DbError, which stops the rest of the group.
void apagar(const QString &tabela, const QString &coluna, const QString &parametro, const QVariant &valor)
{
    db::Dataset *q = DM->AuxQuery1;
    q->close();
    // Table and column names can't be bound as SQL parameters, so they are placed in the text;
    // they come from literals in this code. The value itself is bound.
    q->setSQL(QStringLiteral("delete from %1 where %2 = :%3").arg(tabela, coluna, parametro));
    q->setParam(parametro, valor);
    q->execSQL();
}

// Neither opens a savepoint nor commits: the caller has to do both, or a failure halfway would
// leave the group partly emptied.
void esvaziar(int grupo, int empresa)
{
    const QString pempresa = QStringLiteral("pempresa");
    if (grupo == Clientes) {
        db::Dataset *cli = DM->CliQuery;
        cli->close();
        cli->setSQL(QStringLiteral("select CLIENTES.*, (select count(*) from CONTRATOSCLI K where K.IDCLIENTE = "
                                   "CLIENTES.IDCLIENTE) as TOTCONTRATOS from CLIENTES where EMPRESA = :pempresa"));
        cli->setParam(pempresa, empresa);
        cli->open();
        // The contracts are deleted client by client, since the delete selects them by IDCLIENTE.
        // This must come before CLIENTES is emptied, while the ids can still be read. The loop
        // walks CliQuery while apagar works on AuxQuery1, so the deletes don't disturb the walk.
        for (cli->first(); !cli->eof(); cli->next())
            apagar(QStringLiteral("CONTRATOSCLI"), QStringLiteral("IDCLIENTE"), QStringLiteral("pidcli"),
                   cli->value(QStringLiteral("IDCLIENTE")));
        apagar(QStringLiteral("EQUIPCLI"), QStringLiteral("EMPRESA"), pempresa, empresa);
        apagar(QStringLiteral("CLIENTES"), QStringLiteral("EMPRESA"), pempresa, empresa);
        return;
    }
    // Only the movements in ICONTAS go; the accounts in CONTAS are read for their ids and stay.
    if (grupo == MovContas) {
        db::Dataset *contas = DM->ContasQuery;
        contas->close();
        contas->setSQL(QStringLiteral("select * from CONTAS where EMPRESA = :pempresa"));
        contas->setParam(pempresa, empresa);
        contas->open();
        for (contas->first(); !contas->eof(); contas->next())
            apagar(QStringLiteral("ICONTAS"), QStringLiteral("IDCONTA"), QStringLiteral("pconta"),
                   contas->value(QStringLiteral("IDCONTA")));
        return;
    }
    // PRODUTOSFORNE holds the company in IDEMPRESA, the other listed tables in EMPRESA.
    for (const QString &t : tabelas(grupo))
        apagar(t, t == QLatin1String("PRODUTOSFORNE") ? QStringLiteral("IDEMPRESA") : QStringLiteral("EMPRESA"),
               pempresa, empresa);
}

} // namespace

// The texts serve as radio captions and again as the table name in the confirmation and success
// messages.
QStringList TManutTabelasForm::grupos()
{
    return {QStringLiteral("Clientes"), QStringLiteral("Fornecedores"), QStringLiteral("Produtos"),
            QStringLiteral("Contas a Receber / Recebidas"), QStringLiteral("Contas a Pagar / Pagas"),
            QStringLiteral("Mov. Contas"), QStringLiteral("Vendas"), QStringLiteral("Pré-Vendas"),
            QStringLiteral("Trocas"), QStringLiteral("Orçamentos"), QStringLiteral("Compras"),
            QStringLiteral("Cotações"), QStringLiteral("Ordens de Serviço")};
}

TManutTabelasForm::TManutTabelasForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ManutTabelasForm"));
    setWindowTitle(QStringLiteral("Manutenção de Tabelas"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *l = new QVBoxLayout(this);
    for (const char *aviso : {"CUIDADO PROCESSO IRREVERSÍVEL", "ANTES DE PROSSEGUIR FAÇA UM BACKUP"}) {
        auto *lb = new QLabel(QString::fromUtf8(aviso));
        QFont f = lb->font();
        f.setBold(true);
        lb->setFont(f);
        QPalette p = lb->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lb->setPalette(p);
        lb->setAlignment(Qt::AlignCenter);
        l->addWidget(lb);
    }
    l->addWidget(new QLabel(QStringLiteral("Exclusão de dados das tabelas")));
    auto *caixa = new QGroupBox(QStringLiteral("Tabelas"));
    auto *g = new QGridLayout(caixa);
    rg_tabelas = new QButtonGroup(this);
    const QStringList nomes = grupos();
    for (int i = 0; i < nomes.size(); ++i) {
        auto *b = new QRadioButton(nomes[i]);
        b->setObjectName(QStringLiteral("rb_tabela%1").arg(i));
        rg_tabelas->addButton(b, i);
        // Seven buttons per column: entries 0 to 6 fill the first and 7 to 12 the second, so entry
        // 9 lands in row 2 of column 1.
        g->addWidget(b, i % 7, i / 7);
    }
    rg_tabelas->button(0)->setChecked(true);
    l->addWidget(caixa);
    bt_excluir = new QPushButton(QStringLiteral("EXCLUIR"));
    bt_excluir->setObjectName(QStringLiteral("bt_excluir"));
    // Push buttons in a dialog are auto-default otherwise, and Enter could then press this one.
    bt_excluir->setAutoDefault(false);
    connect(bt_excluir, &QPushButton::clicked, this, &TManutTabelasForm::bt_excluirClick);
    l->addWidget(bt_excluir, 0, Qt::AlignRight);
    setFixedSize(sizeHint().expandedTo(QSize(434, 312)));
}

TManutTabelasForm::~TManutTabelasForm()
{
    // Clears the global pointer only if it refers to this instance, so destroying another one
    // leaves it valid.
    if (ManutTabelasForm == this)
        ManutTabelasForm = nullptr;
}

void TManutTabelasForm::bt_excluirClick()
{
    const int grupo = rg_tabelas->checkedId();
    // checkedId() is -1 when no button is checked.
    if (grupo < 0)
        return;
    const QString nome = grupos().at(grupo);
    if (ui::messageBox(QStringLiteral("ATENÇÃO"),
                       QStringLiteral("Confirma exclusão da tabela selecionada ?\nTabela: ") + nome, ui::Icon::Warning,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;
    // The error text is carried out of the block so that the guard is destroyed, and the savepoint
    // undone, before the message box opens and waits for the user. Without release() the guard's
    // end takes the deletes back, which is what the message then reports.
    QString falha;
    {
        db::SavepointGuard exclusao(DM->Transaction);
        try {
            esvaziar(grupo, empresaatual());
            exclusao.release();
        } catch (const db::DbError &e) {
            falha = e.message();
        }
    }
    if (!falha.isEmpty()) {
        ui::error(QStringLiteral("ERRO"), falha + QStringLiteral("\n\nNenhum registro foi excluído."), this);
        return;
    }
    try {
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    ui::messageBox(QStringLiteral("Sucesso"), QStringLiteral("Tabela de ") + nome + QStringLiteral(" excluída com sucesso."),
                   ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
}
