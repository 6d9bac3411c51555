/*
 * Runs a dialog that takes a product list and books it out of one company and into another. Codes
 * typed, picked or preset all land in the grid's "Código" column, whose change signal looks up the
 * description and supplies a default quantity. The company fields work in pairs: the lookup fills
 * the name, and a filled name is what the save accepts as proof of a known company. Saving
 * validates the widgets, asks for confirmation, then does its database work inside one savepoint
 * on DM->Transaction. The spin box and the grid must agree on the number of rows, since the loops
 * count by the spin box.
 */
#include "TransfProd.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Contexto.h"
#include "DM.h"
#include "MovEstoque.h"
#include "db/DbError.h"
#include "ui/AcaoBotao.h"
#include "ui/AbrirTela.h"
#include "ui/FormsAbertos.h"
#include "ui/Messages.h"
#include "ui/ModalForm.h"
#include "ui/ScreenRegistry.h"

// Handed to ui::executar by transferenciaprodutos; the form's own methods do not use it.
TTransfProdForm *TransfProdForm = nullptr;

namespace transfprod_ {

// Goes into both movements through gera_movimento, so the exit and the entry carry the same text.
const QString HISTORICO = QStringLiteral("Transferência de Mercadoria");

// Columns of the product copied into the destination company.
const char *const COPIADAS =
    "ALIQ_COFINS, ALIQ_PIS, ANOTA, BCICMS, CFOPESTADO, CFOPFORAESTADO, CLASSE, CNPJPROD, CODBARRAS, "
    "CONTROLAESTOQUE, CONTROLASERIAL, CSTCOFINS, CSTICMS, CSTIPI, CSTPIS, DATACAD, DESCRICAO, DESCRICAOGERAL, "
    "FABRICANTE, GRUPO, GRUPOCOD, ICMS, IDST, IMAGEM, IMAGEMEXT, IPI, LOCALIZA, MARCA, NCMSH, NPROD, ORIGEM, "
    "PESOB, PESOL, PLUCRO, PLUCRO2, PLUCRO3, PRECOCOMPRA, PRECOCUSTO, PRECOVENDA, PRECOVENDA2, PRECOVENDA3, "
    "PRODPROP, QTDEMIN, REFORIGI, SITUACAO, SUBGRUPO, SUBGRUPOCOD, UNCOMPRA, UNVENDA, VEICANOFAB, VEICANOMOD, "
    "VEICCHASSI, VEICCIL, VEICCODMARCA, VEICCOR, VEICDISTEIXO, VEICMARCA, VEICMODELO, VEICNMOTOR, VEICNSERIE, "
    "VEICPESOB, VEICPESOL, VEICPOT, VEICTCOMBUS, VEICTIPOVEIC";

// The fixed column takes no typing.
class SemEdicao : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // With a null editor the view opens nothing for the cell, whichever way editing was
        // started.
        return nullptr;
    }
};

// "Qtde" cells take digits and the comma only.
class SoQuantidade : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Keeps the standard editor and only narrows what it accepts. The pattern checks characters,
    // not the shape of the number: "1,2,3" or an empty cell gets through here, is read as 0 by
    // quantidade and is then refused when saving.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &o, const QModelIndex &i) const override
    {
        QWidget *w = QStyledItemDelegate::createEditor(parent, o, i);
        // Text cells get a line edit; another kind of editor would pass through without the
        // validator. The validator is a child of the editor and is destroyed with it.
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), e));
        return w;
    }
};

// The object name set here equals the member's name. A read-only field also refuses focus, so Tab
// and focusNextChild skip the name fields and go from one code field to the next.
QLineEdit *campo(QWidget *pai, const char *nome, bool leitura = false)
{
    auto *e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (leitura) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    return e;
}

// A cell that was never written has no item, so a null pointer is normal here and reads as empty
// text.
QString celula(const QTableWidget *g, int linha, int coluna)
{
    const QTableWidgetItem *i = g->item(linha, coluna);
    return i ? i->text() : QString();
}

// Reads the number by Brazilian rules whatever the system locale is: "1,5" gives 1.5. Empty or
// malformed text gives 0, which bt_gravarClick treats as a missing quantity, so no separate error
// flag is needed.
double quantidade(const QString &texto)
{
    bool ok = false;
    const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto.trimmed(), &ok);
    return ok ? v : 0;
}

} // namespace transfprod_

// Builds the widgets first and connects the signals last, so nothing set up here triggers a
// lookup. The order in which the fields are created is also their focus order, which
// focusNextChild follows after Enter.
TTransfProdForm::TTransfProdForm(QWidget *parent)
    : QDialog(parent)
{
    using namespace transfprod_;
    setObjectName(QStringLiteral("TransfProdForm"));
    setWindowTitle(QStringLiteral("Transferência entre Empresas"));

    ed_data = new QDateEdit(QDate::currentDate(), this);
    ed_data->setObjectName(QStringLiteral("ed_data"));
    ed_data->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    ed_data->setCalendarPopup(true);
    tx_id_func = campo(this, "tx_id_func");
    tx_nome_func = campo(this, "tx_nome_func", true);
    tx_empresa_origi = campo(this, "tx_empresa_origi");
    tx_nome_origem = campo(this, "tx_nome_origem", true);
    tx_empresa_dest = campo(this, "tx_empresa_dest");
    tx_nome_destino = campo(this, "tx_nome_destino", true);
    for (QLineEdit *e : {tx_id_func, tx_empresa_origi, tx_empresa_dest}) {
        e->setMaximumWidth(80);
        // The filter lets eventFilter handle Enter in the three code fields.
        e->installEventFilter(this);
    }
    mm_obs = new QPlainTextEdit(this);
    mm_obs->setObjectName(QStringLiteral("mm_obs"));
    mm_obs->setMaximumHeight(60);
    ed_qtdeprod = new QSpinBox(this);
    ed_qtdeprod->setObjectName(QStringLiteral("ed_qtdeprod"));
    // The minimum of 1 keeps grid row 0 in existence, and transferenciaprodutos writes to that row
    // without checking.
    ed_qtdeprod->setRange(1, 9999);
    ed_qtdeprod->setValue(1);

    // Starts with one row to match the spin box, because valueChanged is connected later and
    // reports only changes after that.
    AdvStringGrid1 = new QTableWidget(1, 4, this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Qtde")});
    AdvStringGrid1->setColumnWidth(0, 12);
    // The grid does not take ownership of a column delegate, hence the grid as parent of both
    // delegates.
    AdvStringGrid1->setItemDelegateForColumn(0, new transfprod_::SemEdicao(AdvStringGrid1));
    AdvStringGrid1->setItemDelegateForColumn(COL_QTDE, new transfprod_::SoQuantidade(AdvStringGrid1));
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(COL_DESCRICAO, QHeaderView::Stretch);
    AdvStringGrid1->setColumnWidth(COL_CODIGO, 120);
    AdvStringGrid1->setColumnWidth(COL_QTDE, 90);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(22);
    // Catches keys that reach the grid itself. While a cell is being edited the keys go to its
    // editor first, where the delegate's validator applies.
    AdvStringGrid1->installEventFilter(this);

    bt_gravar = new QPushButton(QStringLiteral("Gravar"), this);
    bt_gravar->setObjectName(QStringLiteral("bt_gravar"));
    bt_cancelar = new QPushButton(QStringLiteral("Cancelar [ESC]"), this);
    bt_cancelar->setObjectName(QStringLiteral("bt_cancelar"));
    // Push buttons in a dialog are auto-default, so Enter in a field could press "Gravar"; here
    // Enter means look up and move on.
    for (QPushButton *b : {bt_gravar, bt_cancelar})
        b->setAutoDefault(false);

    auto *g = new QGridLayout;
    // Row counter of the form layout: it advances with the last widget of each row, so a label and
    // its fields share the same value.
    int l = 0;
    g->addWidget(new QLabel(QStringLiteral("Data"), this), l, 0);
    g->addWidget(ed_data, l++, 1);
    g->addWidget(new QLabel(QStringLiteral("Funcionário Responsável"), this), l, 0);
    g->addWidget(tx_id_func, l, 1);
    g->addWidget(tx_nome_func, l++, 2);
    g->addWidget(new QLabel(QStringLiteral("Empresa Origem"), this), l, 0);
    g->addWidget(tx_empresa_origi, l, 1);
    g->addWidget(tx_nome_origem, l++, 2);
    g->addWidget(new QLabel(QStringLiteral("Empresa Destino"), this), l, 0);
    g->addWidget(tx_empresa_dest, l, 1);
    g->addWidget(tx_nome_destino, l++, 2);
    g->addWidget(new QLabel(QStringLiteral("Observação"), this), l, 0, Qt::AlignTop);
    g->addWidget(mm_obs, l++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Qtde de Produtos"), this), l, 0);
    g->addWidget(ed_qtdeprod, l++, 1);
    g->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bt_gravar);
    botoes->addWidget(bt_cancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addWidget(AdvStringGrid1, 1);
    layout->addLayout(botoes);
    resize(700, 520);

    // a user restricted to one company transfers only out of it
    if (restringeempresa()) {
        tx_empresa_origi->setText(QString::number(empresaatual()));
        // The field is locked as well as filled; bt_gravarClick checks the same restriction again
        // before anything is written.
        tx_empresa_origi->setReadOnly(true);
        tx_empresa_origi->setFocusPolicy(Qt::NoFocus);
    }

    // Lowering the count drops the rows at the end with their contents; raising it again brings
    // back blank ones. From 3 to 2, the third product is gone.
    connect(ed_qtdeprod, &QSpinBox::valueChanged, this, [this](int n) { AdvStringGrid1->setRowCount(n); });
    // Fires for typing and for setItem from code alike, which is how a picked or preset product
    // gets its lookup. The column test matters because codigoAlterado itself writes to the other
    // columns of the row.
    connect(AdvStringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *i) {
        if (!m_carregando && i->column() == COL_CODIGO)
            codigoAlterado(i->row());
    });
    connect(tx_empresa_origi, &QLineEdit::editingFinished, this, [this] { empresaSair(tx_empresa_origi, tx_nome_origem); });
    connect(tx_empresa_dest, &QLineEdit::editingFinished, this, [this] { empresaSair(tx_empresa_dest, tx_nome_destino); });
    ui::aoclicar(bt_gravar, [this] { bt_gravarClick(); });
    connect(bt_cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// An origin code set by the constructor or by transferenciaprodutos comes through setText, which
// does not emit editingFinished. Its name is therefore looked up here; without it the save would
// refuse the form for lack of an origin name.
void TTransfProdForm::showEvent(QShowEvent *event)
{
    if (!tx_empresa_origi->text().trimmed().isEmpty())
        empresaSair(tx_empresa_origi, tx_nome_origem);
    QDialog::showEvent(event);
}

// Used on leaving a company field, on Enter in it and when the form is shown. Clearing the name
// first means that a non-numeric code, an unknown company or a database error leaves it blank, and
// a blank name blocks the save. Only the database error shows a message.
bool TTransfProdForm::empresaSair(QLineEdit *codigo, QLineEdit *nome)
{
    nome->clear();
    bool ok = false;
    const qint64 id = codigo->text().trimmed().toLongLong(&ok);
    if (!ok)
        return false;
    try {
        const QVariant razao = db::Query::scalar(DM->Transaction,
                                                 QStringLiteral("select RAZAO from EMPRESA where IDEMPRESA = :id"),
                                                 {{QStringLiteral("id"), id}});
        // An invalid value means that no row came back, that is, no company has this number.
        if (!razao.isValid())
            return false;
        nome->setText(razao.toString());
        return true;
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return false;
    }
}

// Runs on Enter in the employee field. An empty code opens the employee search, with "variavel"
// telling that screen who called. A typed code must belong to a seller of the current company, not
// of the origin company in the form. When nothing is found the name stays blank and the focus does
// not move.
void TTransfProdForm::funcEnter()
{
    tx_nome_func->clear();
    const QString cod = tx_id_func->text().trimmed();
    if (cod.isEmpty()) {
        ui::abrirtela(QStringLiteral("TBuscaFuncForm"),
                      [](QDialog &d) { d.setProperty("variavel", QStringLiteral("transfprod")); }, this);
        return;
    }
    bool ok = false;
    const qint64 id = cod.toLongLong(&ok);
    if (!ok)
        return;
    try {
        const QVariant nome = db::Query::scalar(
            DM->Transaction,
            QStringLiteral("select NOME from FUNCIONARIOS where IDFUNCIONARIO = :id and EMPRESA = :pempresa "
                           "and VENDEDOR = 'Sim'"),
            {{QStringLiteral("id"), id}, {QStringLiteral("pempresa"), empresaatual()}});
        if (nome.isValid()) {
            tx_nome_func->setText(nome.toString());
            focusNextChild();
        }
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

// Runs after any change in "Código" while m_carregando is off. The search is limited to the origin
// company, so the origin must be filled before the code. An unknown code or a failed query still
// reaches the writes below and blanks the description, so the row never keeps the text of the
// previous product.
void TTransfProdForm::codigoAlterado(int linha)
{
    using namespace transfprod_;
    QString descricao;
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select DESCRICAO from PRODUTOS where NPROD like :nprod and EMPRESA = :origem"));
        q.setParam(QStringLiteral("nprod"), celula(AdvStringGrid1, linha, COL_CODIGO));
        q.setParam(QStringLiteral("origem"), tx_empresa_origi->text().trimmed().toLongLong());
        q.open();
        if (!q.isEmpty())
            descricao = q.asString(QStringLiteral("DESCRICAO"));
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
    // Mutes the itemChanged handler while the form itself fills cells. The flag must go back to
    // false afterwards, or later codes would get no description.
    m_carregando = true;
    AdvStringGrid1->setItem(linha, COL_DESCRICAO, new QTableWidgetItem(descricao));
    // Only an empty quantity gets "1"; a quantity already typed survives a change of product.
    if (celula(AdvStringGrid1, linha, COL_QTDE).isEmpty())
        AdvStringGrid1->setItem(linha, COL_QTDE, new QTableWidgetItem(QStringLiteral("1")));
    m_carregando = false;
}

// Opens the product search for a grid row and starts it at once with whatever the description cell
// holds. The row travels as a property, so the search screen can say which line its choice belongs
// to.
void TTransfProdForm::descricaoEnter(int linha)
{
    const QString texto = transfprod_::celula(AdvStringGrid1, linha, COL_DESCRICAO);
    ui::abrirtela(
        QStringLiteral("TBuscaProdForm"),
        [texto, linha](QDialog &d) {
            d.setProperty("svar", QStringLiteral("transfprod"));
            // Grid row 0 is sent as 1. produtonalinha expects the zero-based row, so the 1 has to
            // come off again before it is called.
            d.setProperty("linha", linha + 1); // the grid's rows count from 1
            d.setWindowTitle(QStringLiteral("Localizar Produto"));
            // Both child widgets are looked up by object name and tested, so a screen without them
            // simply opens with no search started.
            if (auto *e = d.findChild<QLineEdit *>(QStringLiteral("ed_pesquisa")))
                e->setText(texto);
            if (auto *b = d.findChild<QPushButton *>(QStringLiteral("bt_pesquisar")))
                b->click();
        },
        this);
}

void TTransfProdForm::produtonalinha(int linha, const QString &nprod, const QString &descricao)
{
    // Rows can disappear when the product count is lowered, so a row outside the grid is ignored.
    if (linha < 0 || linha >= AdvStringGrid1->rowCount())
        return;
    AdvStringGrid1->setItem(linha, COL_CODIGO, new QTableWidgetItem(nprod)); // fills "Qtde" when empty
    // The code above is written with the flag off on purpose, so that codigoAlterado runs. Its
    // description comes from a lookup by code; the one from the picker is written afterwards and
    // prevails.
    m_carregando = true;
    AdvStringGrid1->setItem(linha, COL_DESCRICAO, new QTableWidgetItem(descricao));
    m_carregando = false;
}

// Returning true consumes the key, so neither the field nor the dialog acts on it. Whatever is not
// handled here goes on to QDialog.
bool TTransfProdForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && watched == tx_id_func) {
            funcEnter();
            return true;
        }
        if (enter && (watched == tx_empresa_origi || watched == tx_empresa_dest)) {
            // The focus moves on only when the company was found; otherwise the user stays on the
            // code to correct it.
            if (empresaSair(static_cast<QLineEdit *>(watched),
                            watched == tx_empresa_origi ? tx_nome_origem : tx_nome_destino))
                focusNextChild();
            return true;
        }
        if (watched == AdvStringGrid1 && AdvStringGrid1->currentIndex().isValid()) {
            const int col = AdvStringGrid1->currentColumn();
            if (enter && col == COL_DESCRICAO) {
                descricaoEnter(AdvStringGrid1->currentRow());
                return true;
            }
            // Stops a letter from starting an edit in "Qtde": "5" and "," pass, "a" is swallowed.
            // Keys that produce no text, such as the arrows, pass too, so moving around the grid
            // still works.
            if (col == COL_QTDE && !enter && k->key() != Qt::Key_Backspace) {
                const QString t = k->text();
                if (!t.isEmpty() && t != QStringLiteral(",") && !t.at(0).isDigit())
                    return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// True means that the destination has the product, whether it was there or has just been copied;
// false means that the user declined. Database errors are not caught here: they go up to
// bt_gravarClick, whose savepoint also undoes the copy, so call it only inside that block.
bool TTransfProdForm::existe_prod_destino(int linha, int origem, int destino)
{
    using namespace transfprod_;
    db::Transaction *tr = DM->Transaction;
    const QString nprod = celula(AdvStringGrid1, linha, COL_CODIGO);
    // Counts in the same transaction as the insert below. If a new product appears in two rows,
    // the first row copies it, the second finds it, and the question comes up once.
    const qint64 n = db::Query::scalar(tr,
                                       QStringLiteral("select count(*) from PRODUTOS where NPROD = :nprod and "
                                                      "EMPRESA = :destino"),
                                       {{QStringLiteral("nprod"), nprod}, {QStringLiteral("destino"), destino}})
                         .toLongLong();
    if (n > 0)
        return true;
    // The two-argument arg() replaces both marks in one pass, so a "%2" inside a product code is
    // left as text.
    const QString pergunta = QStringLiteral("Produto não localizado na empresa destino.\n\nProduto: %1 / %2\n\n"
                                            "Aperte SIM para o sistema cadastrar automaticamente o produto na "
                                            "empresa destino.\nAperte NÃO para encerrar a operação.")
                                 .arg(nprod, celula(AdvStringGrid1, linha, COL_DESCRICAO));
    if (ui::messageBox(QStringLiteral("Atenção"), pergunta, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return false;
    // the key from the generator: two workstations copying at once never meet
    const qint64 id =
        db::Query::scalar(tr, QStringLiteral("select gen_id(GEN_PRODUTOS_ID, 1) from RDB$DATABASE")).toLongLong();
    // The column list fills both %1 marks, one in the insert and one in the select, which keeps
    // the two in the same order. IDPRODUTO, EMPRESA and QTDEDISP are left out of the list because
    // the statement supplies them itself; adding one there would name the column twice.
    const QString cols = QString::fromLatin1(COPIADAS);
    // If the origin has several products with this code, only the one with the lowest IDPRODUTO is
    // copied. If it had none, the insert would add nothing without failing, which is why the
    // caller checks the origin first.
    db::Query::exec(tr,
                    QStringLiteral("insert into PRODUTOS (IDPRODUTO, EMPRESA, QTDEDISP, %1) select first 1 :id, "
                                   ":destino, 0, %1 from PRODUTOS where NPROD = :nprod and EMPRESA = :origem "
                                   "order by IDPRODUTO")
                        .arg(cols),
                    {{QStringLiteral("id"), id},
                     {QStringLiteral("destino"), destino},
                     {QStringLiteral("nprod"), nprod},
                     {QStringLiteral("origem"), origem}});
    return true;
}

// Writes one side of the transfer. It is called twice and reads the same widgets each time, so the
// exit and the entry have equal items, date and responsible name and differ only in type and
// company. It relies on the checks already made by bt_gravarClick and lets database errors reach
// its catch.
void TTransfProdForm::gera_movimento(const QString &tipo, int empresa)
{
    using namespace transfprod_;
    estoque::Movimento m;
    m.tipo = tipo;
    m.historico = HISTORICO;
    m.empresa = empresa;
    m.data = ed_data->date();
    m.qtdeitens = ed_qtdeprod->value();
    m.responsavel = tx_nome_func->text();
    m.zerados = {QStringLiteral("IDVENDA"), QStringLiteral("IDTROCA"), QStringLiteral("IDCOMPRA")};
    for (int i = 0; i < ed_qtdeprod->value(); ++i)
        m.itens << estoque::Item{celula(AdvStringGrid1, i, COL_CODIGO), celula(AdvStringGrid1, i, COL_DESCRICAO),
                                 quantidade(celula(AdvStringGrid1, i, COL_QTDE)), 0, 0};
    // The returned key identifies the PRODMOV row that receives the observation.
    const qint64 id = estoque::gravarmovimento(DM->Transaction, m);
    // the observation goes with both movements
    if (!mm_obs->toPlainText().trimmed().isEmpty())
        db::Query::exec(DM->Transaction, QStringLiteral("update PRODMOV set OBS = :obs where IDPRODMOV = :id"),
                        {{QStringLiteral("obs"), mm_obs->toPlainText()}, {QStringLiteral("id"), id}});
}

// Goes from cheap checks to database work: form fields, confirmation, then products and movements.
// Every early return before the savepoint leaves the database untouched and the dialog open with
// its data.
void TTransfProdForm::bt_gravarClick()
{
    using namespace transfprod_;
    AdvStringGrid1->setCurrentItem(nullptr); // the cell being typed goes into the AdvStringGrid1
    // Tests the names rather than the codes, since empresaSair fills a name only after finding the
    // company.
    if (tx_nome_origem->text().trimmed().isEmpty() || tx_nome_destino->text().trimmed().isEmpty()) {
        ui::error(ui::ERRO, QStringLiteral("Empresa origem e destino de preenchimento obrigatório!"), this);
        return;
    }
    const int origem = tx_empresa_origi->text().trimmed().toInt();
    const int destino = tx_empresa_dest->text().trimmed().toInt();
    if (origem == destino) {
        ui::error(ui::ERRO, QStringLiteral("Empresa origem e destino não podem ser iguais."), this);
        return;
    }
    if (restringeempresa() && origem != empresaatual()) {
        ui::error(ui::ERRO,
                  QStringLiteral("Seu usuário só pode transferir produtos da empresa %1.").arg(empresaatual()), this);
        return;
    }
    for (int i = 0; i < ed_qtdeprod->value(); ++i) {
        if (celula(AdvStringGrid1, i, COL_CODIGO).trimmed().isEmpty()) {
            ui::error(ui::ERRO, QStringLiteral("Informe o código do produto da linha %1.").arg(i + 1), this);
            return;
        }
        if (quantidade(celula(AdvStringGrid1, i, COL_QTDE)) <= 0) {
            ui::error(ui::ERRO, QStringLiteral("Informe a quantidade do produto da linha %1.").arg(i + 1), this);
            return;
        }
    }
    // All four values go in with one arg() call, so a company name containing a percent mark and a
    // digit is not replaced again.
    const QString pergunta = QStringLiteral("Confirma transferência entre estoques?\n\nEmpresa Origem: %1 - %2\n"
                                            "Empresa Destino: %3 - %4")
                                 .arg(tx_empresa_origi->text().trimmed(), tx_nome_origem->text(),
                                      tx_empresa_dest->text().trimmed(), tx_nome_destino->text());
    if (ui::messageBox(QStringLiteral("Atenção"), pergunta, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::NoButton, this)
        != QMessageBox::Yes)
        return;
    try {
        // whole or nothing: a "Não" or an error undoes the products already copied
        db::SavepointGuard guarda(DM->Transaction);
        // This loop must finish before the first movement is written: every product then exists on
        // both sides. Either return inside it leaves the guard unreleased, which drops the copies
        // made for earlier rows.
        for (int i = 0; i < ed_qtdeprod->value(); ++i) {
            const QString nprod = celula(AdvStringGrid1, i, COL_CODIGO);
            const qint64 naorigem = db::Query::scalar(DM->Transaction,
                                                      QStringLiteral("select count(*) from PRODUTOS where NPROD = "
                                                                     ":nprod and EMPRESA = :origem"),
                                                      {{QStringLiteral("nprod"), nprod}, {QStringLiteral("origem"), origem}})
                                        .toLongLong();
            // Catches codes that have no exact match in the origin, including rows whose
            // description stayed blank.
            if (naorigem == 0) {
                ui::error(ui::ERRO, QStringLiteral("Produto %1 não localizado na empresa origem.").arg(nprod), this);
                return;
            }
            if (!existe_prod_destino(i, origem, destino))
                return;
        }
        gera_movimento(estoque::SAIDA, origem);
        gera_movimento(estoque::ENTRADA, destino);
        // Releasing comes only after both movements, so an exit cannot remain without its entry.
        // From here the guard no longer undoes anything, and the commit makes the work permanent.
        guarda.release();
        // A retaining commit keeps the Firebird transaction context going, so the other users of
        // the shared transaction can carry on with it.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        // The dialog stays open after an error, so the user can correct the data and save again.
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    accept();
}

void transferenciaprodutos(QWidget *parent)
{
    db::Dataset *p = DM->ProdQuery;
    // Worked out before the dialog runs; without a current product the form opens with an empty
    // grid.
    const bool atual = p->active() && !p->isEmpty() && p->recNo() >= 0;
    ui::executar(TransfProdForm, parent, [p, atual](TTransfProdForm &f) {
        if (!atual)
            return;
        // Must come before the code is written: that write triggers codigoAlterado, which searches
        // in the origin company. For a restricted user the origin stays as the constructor set it.
        if (!restringeempresa())
            f.tx_empresa_origi->setText(p->asString(QStringLiteral("EMPRESA")));
        f.AdvStringGrid1->setItem(0, TTransfProdForm::COL_CODIGO, new QTableWidgetItem(p->asString(QStringLiteral("NPROD"))));
        // Replaces the description just looked up with the one from the product list, which is
        // also what shows if the lookup found nothing.
        f.AdvStringGrid1->setItem(0, TTransfProdForm::COL_DESCRICAO,
                        new QTableWidgetItem(p->asString(QStringLiteral("DESCRICAO"))));
        f.AdvStringGrid1->setItem(0, TTransfProdForm::COL_QTDE, new QTableWidgetItem(QStringLiteral("1")));
    });
}
