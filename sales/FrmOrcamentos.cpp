/*
 * Shows the quotation list on DM->OrcamentosQuery and runs its commands. The constructor gives the
 * base list its table, columns and rights, then adds the copy, print and e-mail buttons and the
 * status radios that condicoes() turns into a filter. Creating and editing work on the list's own
 * dataset: the two item datasets are loaded first, then TCadOrcamentoForm runs modally, with the
 * global CadOrcamentoForm pointing to it only while it exists. Copying posts the header through
 * the same dataset and copies the items with SQL, all under one savepoint.
 */
#include "FrmOrcamentos.h"

#include <QButtonGroup>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "CadOrcamento.h"
#include "Contexto.h"
#include "DM.h"
#include "EnvioEmail.h"
#include "Numeracao.h"
#include "OpcoesConfig.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/AbrirTela.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

namespace frmorcamentos {

QString config(const char *campo)
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

} // namespace frmorcamentos

TFrameOrcamentos::TFrameOrcamentos(QWidget *parent)
    : ListaDocumentos(parent)
{
    setObjectName(QStringLiteral("FrameOrcamentos"));
    Config c;
    c.tabela = QStringLiteral("ORCAMENTO");
    c.lista = DM->OrcamentosQuery;
    c.campoChave = QStringLiteral("IDORCAMENTO");
    c.campos = {QStringLiteral("CLI_EMAIL"), QStringLiteral("NOMECLI"), QStringLiteral("STATUS")}; // read by the frame's commands
    c.chaveGrade = QStringLiteral("ORCAMENTOS");
    c.titulo = QStringLiteral("Orçamentos");
    c.colunas = {{QStringLiteral("NORCAMENTO"), QStringLiteral("Número"), 75},
                 {QStringLiteral("DATA"), QStringLiteral("Emissão"), 85},
                 {QStringLiteral("IDCLIENTE"), QStringLiteral("Cód. Cli."), 75},
                 {QStringLiteral("NOMECLI"), QStringLiteral("Cliente"), 260},
                 {QStringLiteral("VENDEDOR"), QStringLiteral("Vendedor"), 160},
                 {QStringLiteral("VALORPROD"), QStringLiteral("Total Produtos"), 100},
                 {QStringLiteral("VALORSERV"), QStringLiteral("Total Serviços"), 100},
                 {QStringLiteral("VALORTOTAL3"), QStringLiteral("Total"), 100},
                 {QStringLiteral("STATUS"), QStringLiteral("Status"), 140},
                 {QStringLiteral("TABELAPRECO"), QStringLiteral("Tabela de Preço"), 120}};
    c.direitoCadastrar = QStringLiteral("COM_ORC_CAD");
    c.direitoAlterar = QStringLiteral("COM_ORC_ALT");
    c.direitoExcluir = QStringLiteral("COM_ORC_DEL");
    // The base reads its setup from this local struct, so it has to be filled completely before
    // the call.
    configurar(c);
    for (const char *f : {"VALORPROD", "VALORSERV", "VALORTOTAL3"})
        DM->OrcamentosQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("2"));
    bt_exportar->hide();
    bt_outros->hide();

    bt_cadastrar->setText(QStringLiteral("Novo Orçamento"));
    bt_cadastrar->setObjectName(QStringLiteral("sBitBtn1"));
    bt_alterar->setObjectName(QStringLiteral("sBitBtn2"));
    bt_excluir->setObjectName(QStringLiteral("sBitBtn3"));
    bt_pesquisar->setObjectName(QStringLiteral("btPesq"));
    // Drops the connections from this button to the frame, so that a click runs novo() alone and
    // not also a handler connected earlier. It has to stay above the connect, which it would
    // otherwise undo.
    bt_cadastrar->disconnect(this);
    connect(bt_cadastrar, &QPushButton::clicked, this, &TFrameOrcamentos::novo);
    sBitBtn6 = new QPushButton(QStringLiteral("Espelhar"), this);
    sBitBtn6->setObjectName(QStringLiteral("sBitBtn6"));
    sBitBtn6->setToolTip(QStringLiteral("Espelhar Orçamento"));
    sBitBtn4 = new QPushButton(QStringLiteral("Imprimir"), this);
    sBitBtn4->setObjectName(QStringLiteral("sBitBtn4"));
    sBitBtn5 = new QPushButton(QStringLiteral("Enviar por E-mail"), this);
    sBitBtn5->setObjectName(QStringLiteral("sBitBtn5"));
    // The new buttons go right after bt_excluir: if that sits at index 2, they land at 3, 4 and 5.
    // When the first item of the layout is not a horizontal box the cast gives null, and the
    // buttons stay children of the frame without a place in any layout.
    if (auto *topo = qobject_cast<QHBoxLayout *>(bt_excluir->parentWidget()->layout()->itemAt(0)->layout())) {
        const int i = topo->indexOf(bt_excluir);
        topo->insertWidget(i + 1, sBitBtn6);
        topo->insertWidget(i + 2, sBitBtn4);
        topo->insertWidget(i + 3, sBitBtn5);
    }
    connect(sBitBtn6, &QPushButton::clicked, this, &TFrameOrcamentos::espelhamento);
    connect(sBitBtn4, &QPushButton::clicked, this, &TFrameOrcamentos::imprimir);
    connect(sBitBtn5, &QPushButton::clicked, this, &TFrameOrcamentos::enviaremail);

    auto *status = new QGroupBox(QStringLiteral("por Status"), this);
    auto *ls = new QHBoxLayout(status);
    auto *grupo = new QButtonGroup(this);
    // Builds one status radio inside the group box. The button group keeps the choice exclusive,
    // and the caption is more than a label: condicoes() compares it with the STATUS column, so
    // changing a text also changes what the filter finds.
    auto radio = [&](const char *nome, const QString &texto) {
        auto *r = new QRadioButton(texto, status);
        r->setObjectName(QString::fromLatin1(nome));
        ls->addWidget(r);
        grupo->addButton(r);
        return r;
    };
    rb_todos = radio("rb_todos", QStringLiteral("Todos"));
    rb_aguardando = radio("rb_aguardando", QStringLiteral("Aguard. Aprovação"));
    rb_aprovado = radio("rb_aprovado", QStringLiteral("Aprovado"));
    rb_naoaprovado = radio("rb_naoaprovado", QStringLiteral("Não Aprovado"));
    // The list starts on pending quotations. This is the status novo() and espelhamento() give a
    // new row, so a fresh quotation or copy matches the default filter.
    rb_aguardando->setChecked(true);
    filtros->addWidget(status);
    montarfiltros({QStringLiteral("NORCAMENTO"), QStringLiteral("NOMECLI"), QStringLiteral("VENDEDOR"),
                   {QStringLiteral("IORCAMENTO"), QStringLiteral("IORCAMENTO2")}, QStringLiteral("NORCAMENTO")},
                  false);
}

void TFrameOrcamentos::condicoes(ui::Condicoes &c) const
{
    ListaDocumentos::condicoes(c);
    // At most one of these is checked, so at most one status condition joins those of the base.
    // rb_todos is left out of the loop on purpose: with it checked no condition is added and rows
    // of any status are listed.
    for (QRadioButton *r : {rb_aguardando, rb_aprovado, rb_naoaprovado})
        if (r->isChecked())
            c.adicionar(QStringLiteral("ORCAMENTO.STATUS = %1"), r->text());
}

void TFrameOrcamentos::aplicarDireitos()
{
    FrameLista::aplicarDireitos();
    sBitBtn4->setEnabled(permitido(QStringLiteral("COM_ORC_IMP")));
    sBitBtn5->setEnabled(permitido(QStringLiteral("COM_ORC_MAIL")));
}

QColor TFrameOrcamentos::corLinha(int row) const
{
    const QString s = lista()->valueAt(row, QStringLiteral("STATUS")).toString();
    if (s == QLatin1String("Não Aprovado"))
        return Qt::red;
    if (s == QLatin1String("Aprovado"))
        return QColor(0, 128, 0);
    // Pending quotations and rows with an empty status end here.
    return Qt::black;
}

// Adds a row to the list's dataset and edits it in the form. The dataset must be open first, so a
// closed list is searched, and if it is still closed an empty result is opened.
void TFrameOrcamentos::novo()
{
    db::Dataset *q = lista();
    try {
        if (!q->active())
            pesquisar();
        if (!q->active()) {
            // The false condition returns no rows but still brings the columns of ORCAMENTO, which
            // is all the insert below needs.
            q->setSQL(QStringLiteral("select ORCAMENTO.* from ORCAMENTO where 1 = 0"));
            q->clearParams();
            q->open();
        }
    } catch (const std::exception &e) {
        erro(e);
        return;
    }
    // the form first, then the new row with its defaults
    TCadOrcamentoForm form(this);
    // The form lives on the stack, so the global pointer must be cleared on each way out, the
    // error path included, or it would dangle.
    CadOrcamentoForm = &form;
    try {
        // Appends when the current row is a real record, for example with IDORCAMENTO 15; with no
        // current row, or a key of 0 or null, it inserts instead.
        if (q->recNo() >= 0 && q->value(QStringLiteral("IDORCAMENTO")).toLongLong() != 0)
            q->append();
        else
            q->insert();
        q->setValue(QStringLiteral("DATA"), QDate::currentDate());
        q->setValue(QStringLiteral("EMPRESA"), empresa());
        q->setValue(QStringLiteral("STATUS"), QStringLiteral("Aguard. Aprovação"));
        q->setValue(QStringLiteral("INTRO"), frmorcamentos::config("O_INTRO"));
        q->setValue(QStringLiteral("ANOTA"), frmorcamentos::config("O_ANOTA"));
        q->setValue(QStringLiteral("TABELAPRECO"), frmorcamentos::config("O_TABELAVENDA"));
        q->setValue(QStringLiteral("TABELAPRECOS"), frmorcamentos::config("O_TABELASERVICO"));
        // Reopens both item datasets on key 0 so that the form starts without items; otherwise
        // those of the quotation edited before would still be loaded.
        for (db::Dataset *l : {DM->IOrcamentoQuery, DM->IOrcamento2Query}) {
            l->close();
            l->setSQL(QStringLiteral("select * from %1 where %2 = 0").arg(l->updateTable(), l->keyField()));
            l->clearParams();
            l->open();
        }
    } catch (const std::exception &e) {
        // The half-filled row is discarded before the message is shown, so the list is out of
        // insert state by then.
        if (q->editing())
            q->cancel();
        erro(e);
        CadOrcamentoForm = nullptr;
        return;
    }
    form.exec();
    CadOrcamentoForm = nullptr;
    // A row still in edit state here was not posted by the form, so closing the form without
    // saving leaves no new quotation.
    if (q->editing())
        q->cancel();
}

void TFrameOrcamentos::abrirEdicao()
{
    editar();
}

// Loads the items of the current row, then opens the form on that row. Items are tied to their
// quotation by company and number, not by IDORCAMENTO. An error while opening them leaves the
// method before the form is created.
void TFrameOrcamentos::editar()
{
    db::Dataset *q = lista();
    const QString numero = q->asString(QStringLiteral("NORCAMENTO"));
    for (db::Dataset *l : {DM->IOrcamentoQuery, DM->IOrcamento2Query}) {
        l->close();
        l->setSQL(QStringLiteral("select * from %1 where EMPRESA = :pempresa and NORCAMENTO = :pnum order by %2")
                      .arg(l->updateTable(), l->keyField()));
        l->clearParams();
        l->setParam(QStringLiteral("pempresa"), empresa());
        l->setParam(QStringLiteral("pnum"), numero);
        l->open();
    }
    TCadOrcamentoForm form(this);
    CadOrcamentoForm = &form;
    form.exec();
    CadOrcamentoForm = nullptr;
}

QString TFrameOrcamentos::textoExclusao() const
{
    return QStringLiteral("Deseja excluir o registro selecionado?\nNúmero: ") + lista()->asString(QStringLiteral("NORCAMENTO"));
}

// Copies a quotation with its items under a new number. The work is in the lambda given to
// localizar(), which receives a copy of codigo, so the target stays fixed even if the member
// changes meanwhile.
void TFrameOrcamentos::espelhamento()
{
    const QString alvo = codigo;
    localizar(alvo, [this] {
        db::Dataset *q = lista();
        const QString origem = q->asString(QStringLiteral("NORCAMENTO"));
        if (ui::messageBox(QStringLiteral("Espelhar Orçamento"),
                           QStringLiteral("Deseja fazer uma cópia do Orçamento [ ") + origem + QStringLiteral(" ] ?"),
                           ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            return;
        // Header fields taken over unchanged, the issue date and the totals included. The key, the
        // number and the status are absent because the copy must not share them; a new column of
        // ORCAMENTO has to be added here to be copied.
        static const char *copiados[] = {"EMPRESA",    "DATA",        "VALIDADE",    "TABELAPRECO",  "TABELAPRECOS",
                                         "IDVENDEDOR", "VENDEDOR",    "IDCLIENTE",   "NOMECLI",      "AC",
                                         "VALORTOTAL", "VALORTOTAL2", "VALORTOTAL3", "VALORPROD",    "VALORSERV",
                                         "DESCONTO",   "ACRESCIMO",   "VLFRETE",     "PDESC",        "PACRE",
                                         "VLIPI",      "VICMSST",     "CAMPO1",      "CAMPO2",       "CAMPO3",
                                         "CLI_CPF",    "CLI_ENDERECO", "CLI_NUMERO", "CLI_BAIRRO",   "CLI_CIDADE",
                                         "CLI_UF",     "CLI_FONE",    "CLI_EMAIL",   "CLI_CEP",      "INTRO",
                                         "ANOTA"};
        // The values are collected before append(), which moves the dataset to a blank row where
        // the source could no longer be read.
        QVariantMap valores;
        for (const char *c : copiados)
            valores.insert(QString::fromLatin1(c), q->value(QString::fromLatin1(c)));
        // The company of the source row, not the current one, decides the number sequence and
        // which items are read.
        const QVariant dono = valores.value(QStringLiteral("EMPRESA"));
        db::Transaction *tr = q->transaction();
        // the copy is written whole or not at all
        db::SavepointGuard guarda(tr);
        try {
            // Uses the same transaction as the inserts, inside the savepoint, so whatever is
            // written through it for the number is undone with the rest.
            const QString numero = proximonumero(tr, Numeracao(QStringLiteral("ORCAMENTO"), QStringLiteral("NORCAMENTO")),
                                                 int(dono.toLongLong()));
            q->append();
            for (auto it = valores.cbegin(); it != valores.cend(); ++it)
                q->setValue(it.key(), it.value());
            q->setValue(QStringLiteral("NORCAMENTO"), numero);
            q->setValue(QStringLiteral("STATUS"), QStringLiteral("Aguard. Aprovação"));
            // The header is posted before the items, so if it is refused no item insert is tried.
            q->post();
            // Shared by both inserts. Copying 120 to 121 reads the rows with pnum 120 and writes
            // them with pnovo 121.
            const QVariantMap p = {{QStringLiteral("pnovo"), numero}, {QStringLiteral("pnum"), origem},
                                   {QStringLiteral("pempresa"), dono}};
            // The rows are copied on the server, with gen_id giving each one a key of its own. The
            // inserted rows carry the new number, so the select on the old one does not pick them
            // up again.
            db::Query::exec(tr,
                            QStringLiteral("insert into IORCAMENTO (IDIORCAMENTO, NORCAMENTO, NPROD, DESCRICAO, UN, "
                                           "VALORPROD, QTDE, VALORTOTAL, DESCP, DESCV, IPI, VIPI, ICMSST, TOTALICMSST, "
                                           "OBS, EMPRESA) select gen_id(GEN_IORCAMENTO_ID, 1), :pnovo, NPROD, DESCRICAO, "
                                           "UN, VALORPROD, QTDE, VALORTOTAL, DESCP, DESCV, IPI, VIPI, ICMSST, "
                                           "TOTALICMSST, OBS, EMPRESA from IORCAMENTO where EMPRESA = :pempresa and "
                                           "NORCAMENTO = :pnum order by IDIORCAMENTO"),
                            p);
            // Same method for the second item table, which has its own generator and NSERV in
            // place of NPROD.
            db::Query::exec(tr,
                            QStringLiteral("insert into IORCAMENTO2 (IDIORCAMENTO2, NORCAMENTO, NSERV, DESCRICAO, UN, "
                                           "VALORSERV, QTDE, VALORTOTAL, OBS, EMPRESA) select "
                                           "gen_id(GEN_IORCAMENTO2_ID, 1), :pnovo, NSERV, DESCRICAO, UN, VALORSERV, QTDE, "
                                           "VALORTOTAL, OBS, EMPRESA from IORCAMENTO2 where EMPRESA = :pempresa and "
                                           "NORCAMENTO = :pnum order by IDIORCAMENTO2"),
                            p);
            guarda.release();
            // Commits but keeps the transaction context, so the open list can go on using it.
            tr->commitRetaining();
        } catch (...) {
            // If the failure came before the post finished, the dataset still holds the pending
            // row, which is dropped before the database goes back to the savepoint.
            if (q->editing())
                q->cancel();
            guarda.rollback();
            // The error goes on to localizar() and its callers; nothing is reported here.
            throw;
        }
    });
}

void TFrameOrcamentos::imprimir()
{
    const QString alvo = codigo;
    // The print form is chosen by its class name as text, so renaming the class means changing
    // this string too.
    localizar(alvo, [this] { ui::abrirtela(QStringLiteral("TImpOrcamentoConfigForm"), {}, this); });
}

// Works on the row that is current in the list, without localizar(), and does nothing when the
// list is closed, empty or has no current row.
void TFrameOrcamentos::enviaremail()
{
    db::Dataset *q = lista();
    if (!q->active() || q->isEmpty() || q->recNo() < 0)
        return;
    // Fills in the recipient's address and name and the subject from the row; number 120 gives
    // "Orçamento nº 120".
    ui::executar(EnvioEmailForm, this, [q](TEnvioEmailForm &f) {
        f.tipo = QStringLiteral("orcamento");
        f.sEdit2->setText(q->asString(QStringLiteral("CLI_EMAIL")));
        f.sEdit4->setText(q->asString(QStringLiteral("NOMECLI")));
        f.sEdit1->setText(QStringLiteral("Orçamento nº ") + q->asString(QStringLiteral("NORCAMENTO")));
    });
}
