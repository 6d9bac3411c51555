/*
 * Lists stock movements from DM->ProdMovQuery and opens TCadMovEstoqueForm on them, with the
 * header in that dataset and its items in DM->IProdMovQuery. Both datasets are shared through DM,
 * so novomovimento and abrirEdicao must reopen the items before showing the form, or it would show
 * those of another movement. A new movement starts from the two-entry menu on the register button
 * and is filled in before the form opens. Deletion is handed to estoque::excluirmovimento instead
 * of removing the row directly.
 */
#include "FrmMovEstoque.h"

#include <QComboBox>
#include <QDate>
#include "ui/DateEdit.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "CadMovEstoque.h"
#include "Contexto.h"
#include "DM.h"
#include "MovEstoque.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"

namespace {

QString frmmovTitulo(const QString &tipo)
{
    if (tipo == estoque::ENTRADA)
        return QStringLiteral(":: ENTRADA DE MERCADORIA");
    if (tipo == estoque::SAIDA)
        return QStringLiteral(":: SAÍDA DE MERCADORIA");
    // A type that is neither entry nor exit is shown as its raw text, so the form still gets a
    // title.
    return tipo;
}

} // namespace

TFrameMovEstoque::TFrameMovEstoque(QWidget *parent)
    : ui::FrameLista(parent)
{
    setObjectName(QStringLiteral("FrameMovEstoque"));
    Config c;
    c.tabela = QStringLiteral("PRODMOV");
    c.lista = DM->ProdMovQuery;
    c.campoChave = QStringLiteral("IDPRODMOV");
    c.campos = {QStringLiteral("CODIGO"), QStringLiteral("HISTORICO"), QStringLiteral("STATUS"), QStringLiteral("TIPO")}; // read by the frame's commands
    c.chaveGrade = QStringLiteral("PRODMOV");
    c.titulo = QStringLiteral("Mov. Estoque");
    c.colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código"), 70},
        {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
        {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 70},
        {QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 220},
        {QStringLiteral("NUMEROPEDIDO"), QStringLiteral("Nº do Pedido"), 90},
        {QStringLiteral("QTDEITENS"), QStringLiteral("Qtde. Itens"), 80},
        {QStringLiteral("STATUS"), QStringLiteral("Status"), 100},
    };
    using T = ui::TipoPesquisa;
    c.tipos = {{QStringLiteral("por Código"), T::TerminaCom, {QStringLiteral("CODIGO")}},
               {QStringLiteral("por Nº do Pedido"), T::TerminaCom, {QStringLiteral("NUMEROPEDIDO")}}};
    c.direitoColunas.clear();
    c.limite = false;
    configurar(c);
    bt_exportar->hide();
    bt_outros->hide();

    menu_cadastrar = new QMenu(this);
    menu_cadastrar->setObjectName(QStringLiteral("menu_cadastrar"));
    menu_cadastrar->addAction(QStringLiteral("Cadastrar"))->setEnabled(false);
    menu_cadastrar->addSeparator();
    ac_entrada = menu_cadastrar->addAction(QStringLiteral("Entrada de Mercadoria"));
    ac_entrada->setObjectName(QStringLiteral("ac_entrada"));
    ac_saida = menu_cadastrar->addAction(QStringLiteral("Saída de Mercadoria"));
    ac_saida->setObjectName(QStringLiteral("ac_saida"));
    // Drops the connections from the button to this frame, so that a click only opens the menu and
    // the type is always chosen first. The two actions are separate senders and are connected
    // afterwards.
    bt_cadastrar->disconnect(this);
    bt_cadastrar->setMenu(menu_cadastrar);
    connect(ac_entrada, &QAction::triggered, this, [this] { novomovimento(estoque::ENTRADA); });
    connect(ac_saida, &QAction::triggered, this, [this] { novomovimento(estoque::SAIDA); });

    // Both dates start at today, so until the user changes them a search covers only today's
    // movements.
    auto data = [this](const char *nome) {
        auto *d = new ui::DateEdit(QDate::currentDate(), this);
        d->setObjectName(QString::fromLatin1(nome));
        return d;
    };
    ed_data1 = data("ed_data1");
    ed_data2 = data("ed_data2");
    cb_status = new QComboBox(this);
    cb_status->setObjectName(QStringLiteral("cb_status"));
    // From the second entry on, condicoes compares the visible text with STATUS, so these entries
    // must stay equal to the stored values. Index 0 stands for no condition.
    cb_status->addItems({QStringLiteral("Todos"), estoque::EM_ANDAMENTO, estoque::CONCLUIDO});
    cb_tipo = new QComboBox(this);
    cb_tipo->setObjectName(QStringLiteral("cb_tipo"));
    // These labels are not stored values; condicoes goes by position, 1 for entries and 2 for
    // exits, so their order matters.
    cb_tipo->addItems({QStringLiteral("Entradas / Saídas"), QStringLiteral("Somente Entradas"), QStringLiteral("Somente Saídas")});
    filtros->addWidget(new QLabel(QStringLiteral("por Data:"), this));
    filtros->addWidget(ed_data1);
    filtros->addWidget(ed_data2);
    filtros->addWidget(new QLabel(QStringLiteral("por Status:"), this));
    filtros->addWidget(cb_status);
    filtros->addWidget(new QLabel(QStringLiteral("por Tipo:"), this));
    filtros->addWidget(cb_tipo);
}

void TFrameMovEstoque::condicoes(ui::Condicoes &c) const
{
    // Both ends are included: the same day in both boxes selects that day, and a first date later
    // than the second selects nothing.
    c.adicionar(QStringLiteral("DATA >= %1"), ed_data1->date());
    c.adicionar(QStringLiteral("DATA <= %1"), ed_data2->date());
    if (cb_status->currentIndex() > 0)
        c.adicionar(QStringLiteral("STATUS = %1"), cb_status->currentText());
    if (cb_tipo->currentIndex() == 1)
        c.adicionar(QStringLiteral("TIPO = %1"), estoque::ENTRADA);
    else if (cb_tipo->currentIndex() == 2)
        c.adicionar(QStringLiteral("TIPO = %1"), estoque::SAIDA);
}

QColor TFrameMovEstoque::corLinha(int row) const
{
    db::Dataset *q = lista();
    // Movements in progress are green; whatever else STATUS holds, null included, is black.
    if (q->valueAt(row, QStringLiteral("STATUS")).toString() == estoque::EM_ANDAMENTO)
        return QColor(0, 128, 0);
    return Qt::black;
}

// Adds a header row to the shared list dataset with its starting values, opens an item set for it
// and shows the form. A database error on the way is reported and the form is not opened.
void TFrameMovEstoque::novomovimento(const QString &tipo)
{
    db::Dataset *cab = DM->ProdMovQuery;
    try {
        // The new row needs an open dataset. The normal search is tried first, so the user keeps a
        // real list behind the form.
        if (!cab->active())
            pesquisar();
        if (!cab->active()) {
            // If the search left the dataset closed, a condition that is never true opens it with
            // the table's columns and no rows, which is enough to insert into.
            cab->setSQL(QStringLiteral("select * from PRODMOV where 1 = 0"));
            cab->clearParams();
            cab->open();
        }
        if (cab->isEmpty())
            cab->insert();
        else
            cab->append();
        // These values are set before the form opens. The type comes from the menu entry, the
        // counters start at zero and the status is in progress, so abrirEdicao will not lock the
        // items later unless the status becomes concluded.
        cab->setValue(QStringLiteral("DATA"), QDate::currentDate());
        cab->setValue(QStringLiteral("TIPO"), tipo);
        cab->setValue(QStringLiteral("HISTORICO"),
                      tipo == estoque::ENTRADA ? QStringLiteral("Entrada de Mercadoria") : QStringLiteral("Saída de Mercadoria"));
        cab->setValue(QStringLiteral("QTDEITENS"), 0);
        cab->setValue(QStringLiteral("TOTALITENS"), 0.0);
        cab->setValue(QStringLiteral("STATUS"), estoque::EM_ANDAMENTO);
        cab->setValue(QStringLiteral("EMPRESA"), empresaatual());
        DM->IProdMovQuery->close();
        // Replaces the item query of the movement opened before with one on key 0, so the form
        // does not start with that movement's items.
        DM->IProdMovQuery->setSQL(QStringLiteral("select * from iprodmov where idiprodmov = 0"));
        DM->IProdMovQuery->clearParams();
        DM->IProdMovQuery->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    ui::executar(CadMovEstoqueForm, this, [&tipo](TCadMovEstoqueForm &f) { f.lb_titulo->setText(frmmovTitulo(tipo)); });
    // Still editing after the form has closed means the header was not posted; cancelling discards
    // the unsaved row so it does not linger in the list.
    if (cab->editing())
        cab->cancel();
}

void TFrameMovEstoque::abrirEdicao()
{
    db::Dataset *cab = DM->ProdMovQuery;
    try {
        DM->IProdMovQuery->close();
        // Items are tied to the header by CODIGO together with the company, not by IDPRODMOV, so
        // both parameters are needed to pick the right ones. Ordering by IDIPRODMOV keeps their
        // sequence stable between openings.
        DM->IProdMovQuery->setSQL(QStringLiteral("select * from IPRODMOV where CODIGOMOVIMENTO = :codigo and EMPRESA = :pempresa "
                                                 "order by IDIPRODMOV"));
        DM->IProdMovQuery->setParam(QStringLiteral("codigo"), cab->value(QStringLiteral("CODIGO")));
        DM->IProdMovQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        DM->IProdMovQuery->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    const QString tipo = cab->asString(QStringLiteral("TIPO"));
    const bool concluido = cab->asString(QStringLiteral("STATUS")) == estoque::CONCLUIDO;
    // The lambda captures tipo and concluido by reference, so it has to run before this method
    // returns. A concluded movement opens with its items locked through travaritens, while one in
    // progress leaves them as the form sets them.
    ui::executar(CadMovEstoqueForm, this, [&](TCadMovEstoqueForm &f) {
        f.lb_titulo->setText(frmmovTitulo(tipo));
        if (concluido)
            f.travaritens();
    });
}

QString TFrameMovEstoque::textoExclusao() const
{
    db::Dataset *q = lista();
    const QString tipo = q->asString(QStringLiteral("TIPO"));
    QString t = QStringLiteral("Deseja excluir o registro selecionado?\n");
    // The warning depends on the direction: deleting an entry takes products out of stock and
    // deleting an exit puts them back. Another type gets only the question, the code and the
    // history.
    if (tipo == estoque::ENTRADA)
        t += QStringLiteral("Com isso os produtos que entraram no estoque, serão retirados automaticamente.");
    else if (tipo == estoque::SAIDA)
        t += QStringLiteral("Com isso os produtos que sairam do estoque, serão adicionados automaticamente.");
    return t + QStringLiteral("\n\nCódigo: ") + q->asString(QStringLiteral("CODIGO")) + QStringLiteral("\nHistórico: ")
           + q->asString(QStringLiteral("HISTORICO"));
}

void TFrameMovEstoque::remover()
{
    // Replaces the base deletion, because the prompt promises a stock correction that removing the
    // header row alone would not make. The work is done in the list's own transaction, with the
    // key of the current row.
    estoque::excluirmovimento(lista()->transaction(), lista()->asInteger(QStringLiteral("IDPRODMOV")));
}
