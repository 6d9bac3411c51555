/*
 * Builds the frame the report dialogs share and the steps by which their filters become a query. A
 * member's constructor passes a Definicao and then adds its fields through the layout helpers.
 * Clicking "Gerar" runs the member's gerar(), which gathers conditions in a ui::Condicoes and
 * gives them to abrir(), where they are joined to a base statement, bound and opened. The filters
 * are read from the widgets at that moment, so no separate copy has to be kept in step. The
 * company and employee lookups both borrow DM->AuxQuery1 and close it before setting their own
 * SQL.
 */
#include "GeraRel.h"

#include "Contexto.h"
#include "DM.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/TextoData.h"
#include "ui/AbrirTela.h"
#include "ui/DateEdit.h"
#include "ui/FormsAbertos.h"
#include "ui/Messages.h"
#include "ui/Pesquisa.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace gerarel {

// In Qt patterns MM is the month and mm the minutes, so the capitals matter. The edits and the
// printed range use the same pattern: 5 March 2024 is 05/03/2024 in both.
const QString FORMATO_DATA = QStringLiteral("dd/MM/yyyy");

QLineEdit *editdata(QWidget *pai, const char *nome)
{
    auto *e = new ui::DateEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    // A blank date has to be accepted, because a range left blank means no filter.
    e->setEmptyAllowed(true);
    return e;
}

// Looks for a digit instead of testing for empty text, since a masked edit can hold its slashes
// with nothing typed: "  /  /    " gives false, "1 /  /    " gives true.
bool temdigitos(const QLineEdit *e)
{
    for (const QChar c : e->text())
        if (c.isDigit())
            return true;
    return false;
}

QDate data(const QLineEdit *e)
{
    return db::lerdata(e->text());
}

void sodigitos(QLineEdit *e)
{
    // The edit owns the validator and frees it. The pattern matches empty text too, so a code can
    // be erased, and it admits no sign or blank; a typed number beyond 64 bits is turned into 0 by
    // toLongLong().
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
}

QComboBox *listavazia(QWidget *pai, const char *nome)
{
    auto *cb = new QComboBox(pai);
    cb->setObjectName(QString::fromLatin1(nome));
    cb->setMinimumWidth(200);
    // This empty item is index 0, which condicaolista() takes as no condition.
    cb->addItem(QString());
    return cb;
}

// Appends without clearing, so a second call on the same list would repeat its items. The query
// runs in the shared transaction of DM.
void preencher(QComboBox *lista, const QString &sql, const QVariantMap &parametros)
{
    try {
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(sql);
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        for (int i = 0; i < q.recordCount(); ++i)
            lista->addItem(q.valueAt(i, 0).toString());
    } catch (const db::DbError &) {
        // the list keeps what it has; a typed text still filters
    }
}

void preenchergrupofin(QComboBox *lista, const QString &tipo)
{
    // The company comes from empresaatual(), not from sEdit1, so the items do not follow a company
    // code typed in the dialog.
    preencher(lista,
              QStringLiteral("select DESCRICAO from GRUPOFIN where TIPO = :ptipo and EMPRESA = :pempresa "
                             "order by DESCRICAO"),
              {{QStringLiteral("ptipo"), tipo}, {QStringLiteral("pempresa"), empresaatual()}});
}

void preenchergrupos(QComboBox *lista)
{
    preencher(lista, QStringLiteral("select GRUPO from GRUPOS where SUBGRUPO = 'nao' order by GRUPO"));
}

} // namespace gerarel

bool Periodo::emvigor() const
{
    // One digit in the first edit is enough, so an incomplete date also counts and validar() has
    // to run before the dates are used. A date typed only in the second edit leaves the range out
    // of force. The null test lets a Periodo without widgets answer false.
    return de && gerarel::temdigitos(de);
}

QDate Periodo::inicio() const
{
    return gerarel::data(de);
}

QDate Periodo::fim() const
{
    return gerarel::data(ate);
}

void Periodo::definir(const QDate &d1, const QDate &d2)
{
    // An invalid date blanks its edit, so passing two invalid dates takes the range out of force.
    // Both edits must exist here.
    de->setText(d1.isValid() ? d1.toString(gerarel::FORMATO_DATA) : QString());
    ate->setText(d2.isValid() ? d2.toString(gerarel::FORMATO_DATA) : QString());
}

QString Periodo::texto(const QString &prefixo, const QString &juncao) const
{
    if (!emvigor())
        return QString();
    // With the prefix "De " and the default joining text, the first and last days of January 2024
    // give "De 01/01/2024 à 31/01/2024". A date that cannot be read leaves its place empty.
    return prefixo + inicio().toString(gerarel::FORMATO_DATA) + juncao + fim().toString(gerarel::FORMATO_DATA);
}

// Runs before the member's own constructor body, so gb_filtros, m_filtros, corpo() and barra() are
// ready when the member adds its fields. The widgets have the dialog or one of its groups as
// parent, and Qt frees them with it.
TGeraRelForm::TGeraRelForm(QWidget *parent, const Definicao &d)
    : QDialog(parent)
{
    setObjectName(d.nome);
    setWindowTitle(d.caption);

    auto *raiz = new QVBoxLayout(this);

    auto *empresa = new QGridLayout;
    sLabel1 = new QLabel(QStringLiteral("Empresa"), this);
    sLabel1->setObjectName(QStringLiteral("sLabel1"));
    sEdit1 = new QLineEdit(this);
    sEdit1->setObjectName(QStringLiteral("sEdit1"));
    sEdit1->setMaximumWidth(70);
    gerarel::sodigitos(sEdit1);
    sEdit2 = new QLineEdit(this);
    sEdit2->setObjectName(QStringLiteral("sEdit2"));
    sEdit2->setReadOnly(true);
    sEdit2->setFocusPolicy(Qt::NoFocus);
    empresa->addWidget(sLabel1, 0, 0, 1, 2);
    empresa->addWidget(sEdit1, 1, 0);
    empresa->addWidget(sEdit2, 1, 1);
    // Without a default title sLabel7 and sEdit7 stay null, so a member that gives none must not
    // read sEdit7 in gerar().
    if (!d.titulo.isEmpty()) {
        sLabel7 = new QLabel(QStringLiteral("Título Relatório"), this);
        sLabel7->setObjectName(QStringLiteral("sLabel7"));
        sEdit7 = new QLineEdit(d.titulo, this);
        sEdit7->setObjectName(QStringLiteral("sEdit7"));
        empresa->addWidget(sLabel7, 2, 0, 1, 2);
        empresa->addWidget(sEdit7, 3, 0, 1, 2);
    }
    empresa->setColumnStretch(1, 1);
    raiz->addLayout(empresa);

    m_corpo = new QVBoxLayout;
    raiz->addLayout(m_corpo);

    auto *meio = new QHBoxLayout;
    gb_filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    gb_filtros->setObjectName(QStringLiteral("gb_filtros"));
    m_filtros = new QGridLayout(gb_filtros);
    // Column 0 holds captions, column 1 a code or the start of a wide field, column 2 the name;
    // the spare width goes to column 2.
    m_filtros->setColumnStretch(2, 1);
    meio->addWidget(gb_filtros, 1);

    rg_ordem = new QGroupBox(QStringLiteral("Ordenar por"), this);
    rg_ordem->setObjectName(QStringLiteral("rg_ordem"));
    auto *ordens = new QVBoxLayout(rg_ordem);
    m_ordem = new QButtonGroup(this);
    for (int i = 0; i < d.ordens.size(); ++i) {
        auto *b = new QRadioButton(d.ordens[i], rg_ordem);
        b->setObjectName(QStringLiteral("rg_ordem_%1").arg(i));
        // The button id is the item's index, and abrir() picks the ordering with that same number.
        // The captions here and the column list a member gives to abrir() must therefore keep the
        // same order.
        m_ordem->addButton(b, i);
        ordens->addWidget(b);
    }
    ordens->addStretch();
    meio->addWidget(rg_ordem);
    // The group is hidden, not left out, so ordem() and setOrdem() still work: the first answers
    // -1 and the second does nothing.
    if (d.ordens.isEmpty())
        rg_ordem->hide();
    raiz->addLayout(meio, 1);
    setOrdem(d.ordem);

    m_barra = new QHBoxLayout;
    m_barra->addStretch();
    sBitBtn1 = new QPushButton(QStringLiteral("Gerar"), this);
    sBitBtn1->setObjectName(QStringLiteral("sBitBtn1"));
    sBitBtn2 = new QPushButton(QStringLiteral("Fechar"), this);
    sBitBtn2->setObjectName(QStringLiteral("sBitBtn2"));
    for (QPushButton *b : {sBitBtn1, sBitBtn2}) {
        // Enter in a filter field does its own work, never "Gerar"
        b->setAutoDefault(false);
        b->setDefault(false);
        m_barra->addWidget(b);
    }
    raiz->addLayout(m_barra);

    connect(sBitBtn1, &QPushButton::clicked, this, [this] { sBitBtn1Click(); });
    connect(sBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    // setText() does not emit editingFinished, so code that presets sEdit1 has to fill sEdit2 as
    // well or call sEdit1Exit().
    connect(sEdit1, &QLineEdit::editingFinished, this, [this] { sEdit1Exit(); });
}

TGeraRelForm::~TGeraRelForm() = default;

int TGeraRelForm::ordem() const
{
    return m_ordem->checkedId();
}

void TGeraRelForm::setOrdem(int indice)
{
    // An index without a button is ignored and the earlier choice stays.
    if (QAbstractButton *b = m_ordem->button(indice))
        b->setChecked(true);
}

void TGeraRelForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set-up waits for the first show because the opener assigns variavel after construction, and
    // a virtual call from the constructor would not reach a member's FormShow(). The flag keeps
    // later shows from registering again or resetting what the user chose.
    if (m_mostrado)
        return;
    m_mostrado = true;
    ui::registrarform(objectName(), this);
    FormShow();
}

void TGeraRelForm::FormShow()
{
    // Disabled edits still keep their text, and condicaoempresa() reads it, so the preset code
    // goes on filtering the report.
    if (restringeempresa()) {
        sEdit1->setEnabled(false);
        sEdit2->setEnabled(false);
    }
}

void TGeraRelForm::sEdit1Exit()
{
    // Cleared first, so that an empty code, an unknown code or a failed query does not leave the
    // previous company's name beside the new code.
    sEdit2->clear();
    const QString codigo = sEdit1->text().trimmed();
    if (codigo.isEmpty())
        return;
    db::Dataset *q = DM->AuxQuery1;
    q->close();
    q->setSQL(QStringLiteral("select RAZAO from EMPRESA where IDEMPRESA = :pcodigo"));
    q->setParam(QStringLiteral("pcodigo"), codigo.toLongLong());
    try {
        q->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    // The name is taken before close(), while the row is still available.
    const QString razao = q->isEmpty() ? QString() : q->asString(QStringLiteral("RAZAO"));
    q->close();
    if (!razao.isEmpty())
        sEdit2->setText(razao);
}

void TGeraRelForm::funcionarioEnter(CampoFuncionario &campo)
{
    campo.nome->clear();
    const QString codigo = campo.codigo->text().trimmed();
    if (codigo.isEmpty()) {
        const QString chave = campo.variavel;
        // The key travels as the picker's property "variavel"; the customer listing, for example,
        // sends "relcli". Nothing is queried afterwards, as there is no code to look up.
        ui::abrirtela(QStringLiteral("TBuscaFuncForm"), [&chave](QDialog &d) { d.setProperty("variavel", chave); },
                      this);
        return;
    }
    db::Dataset *q = DM->AuxQuery1;
    q->close();
    // A column name cannot be a query parameter, so %1 receives one of two fixed names while the
    // typed code is bound as :pcodigo. A code of another company, or of an employee not flagged
    // for the role, finds no name.
    q->setSQL(QStringLiteral("select IDFUNCIONARIO, NOME from FUNCIONARIOS where EMPRESA = :pempresa and %1 = 'Sim' "
                             "and IDFUNCIONARIO = :pcodigo")
                  .arg(campo.tecnico ? QStringLiteral("TECNICO") : QStringLiteral("VENDEDOR")));
    q->setParam(QStringLiteral("pempresa"), empresaatual());
    q->setParam(QStringLiteral("pcodigo"), codigo.toLongLong());
    try {
        q->open();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
        return;
    }
    if (!q->isEmpty() && q->asInteger(QStringLiteral("IDFUNCIONARIO")) != 0)
        campo.nome->setText(q->asString(QStringLiteral("NOME")));
    q->close();
}

void TGeraRelForm::sBitBtn1Click()
{
    try {
        // An error thrown by abrir() leaves gerar() at once, so no preview follows, and the user
        // can correct the filters and try again.
        gerar();
    } catch (const db::DbError &e) {
        ui::error(ui::ERRO, e.message(), this);
    }
}

void TGeraRelForm::filtro(const QString &caption, QWidget *campo, QWidget *campo2)
{
    // rowCount() is the next free row. Qt counts one row even in an empty grid, so the first
    // filter lands on row 1.
    const int linha = m_filtros->rowCount();
    auto *l = new QLabel(caption, gb_filtros);
    m_filtros->addWidget(l, linha, 0);
    if (campo2) {
        m_filtros->addWidget(campo, linha, 1);
        m_filtros->addWidget(campo2, linha, 2);
    } else {
        m_filtros->addWidget(campo, linha, 1, 1, 2);
    }
}

// Enter is not connected here: the struct is returned by value and funcionarioEnter() needs the
// member's own copy, so the member connects returnPressed itself. It also sets tecnico afterwards
// if technicians are wanted.
CampoFuncionario TGeraRelForm::vendedor(const char *codigo, const char *nome, const QString &chave,
                                        const QString &caption)
{
    CampoFuncionario c;
    c.variavel = chave;
    c.codigo = new QLineEdit(gb_filtros);
    c.codigo->setObjectName(QString::fromLatin1(codigo));
    c.codigo->setMaximumWidth(70);
    gerarel::sodigitos(c.codigo);
    c.nome = new QLineEdit(gb_filtros);
    c.nome->setObjectName(QString::fromLatin1(nome));
    c.nome->setReadOnly(true);
    c.nome->setFocusPolicy(Qt::NoFocus);
    const int linha = m_filtros->rowCount();
    c.rotulo = new QLabel(caption, gb_filtros);
    m_filtros->addWidget(c.rotulo, linha, 0);
    m_filtros->addWidget(c.codigo, linha, 1);
    m_filtros->addWidget(c.nome, linha, 2);
    return c;
}

Periodo TGeraRelForm::periodo(const QString &caption, const char *de, const char *ate, const QString &juncao)
{
    Periodo p;
    p.de = gerarel::editdata(gb_filtros, de);
    p.ate = gerarel::editdata(gb_filtros, ate);
    // The two edits and the label between them share one widget, because filtro() takes at most
    // two fields. Adding the edits to its layout makes them its children.
    auto *linha = new QWidget(gb_filtros);
    auto *h = new QHBoxLayout(linha);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(p.de);
    h->addWidget(new QLabel(juncao, linha));
    h->addWidget(p.ate);
    h->addStretch();
    filtro(caption, linha);
    return p;
}

QComboBox *TGeraRelForm::lista(const QString &caption, const char *nome, const QStringList &itens, int preset)
{
    auto *cb = new QComboBox(gb_filtros);
    cb->setObjectName(QString::fromLatin1(nome));
    cb->addItems(itens);
    // Item 0 has to be the one for everything when the list goes to condicaolista(). The other
    // texts must be spelled as the column stores them, since the text itself is compared.
    cb->setCurrentIndex(preset);
    filtro(caption, cb);
    return cb;
}

QButtonGroup *TGeraRelForm::radios(const QString &caption, const char *nome, const QStringList &itens, int preset,
                                   QGroupBox **grupo)
{
    // The group is put in no layout here; the caller takes it through grupo and places it. The
    // button group belongs to it and lives as long as it does, and its ids are the item indexes.
    auto *g = new QGroupBox(caption, this);
    g->setObjectName(QString::fromLatin1(nome));
    auto *h = new QHBoxLayout(g);
    auto *bg = new QButtonGroup(g);
    for (int i = 0; i < itens.size(); ++i) {
        auto *b = new QRadioButton(itens[i], g);
        b->setObjectName(QStringLiteral("%1_%2").arg(QString::fromLatin1(nome)).arg(i));
        bg->addButton(b, i);
        h->addWidget(b);
    }
    h->addStretch();
    if (QAbstractButton *b = bg->button(preset))
        b->setChecked(true);
    if (grupo)
        *grupo = g;
    return bg;
}

void TGeraRelForm::condicaoempresa(ui::Condicoes &c, const QString &coluna) const
{
    const QString codigo = sEdit1->text().trimmed();
    // coluna becomes part of the SQL text, so it must be a name written in the code, with its
    // alias where tables are joined, as in "c.empresa".
    if (!codigo.isEmpty())
        c.adicionar(coluna + QStringLiteral(" = %1"), codigo.toLongLong());
}

void TGeraRelForm::condicaofuncionario(ui::Condicoes &c, const QString &coluna, const CampoFuncionario &campo)
{
    const QString codigo = campo.codigo->text().trimmed();
    // The code filters even when no name was found for it, so an unknown code narrows the report
    // instead of being ignored.
    if (!codigo.isEmpty())
        c.adicionar(coluna + QStringLiteral(" = %1"), codigo.toLongLong());
}

void TGeraRelForm::condicaoperiodo(ui::Condicoes &c, const QString &coluna, const Periodo &p)
{
    if (!p.emvigor())
        return;
    // c.parametro() returns the text that stands for a date in the SQL, which lets two values go
    // into one condition. The range includes both its limits.
    c.adicionar(QStringLiteral("%1 between %2 and %3").arg(coluna, c.parametro(p.inicio()), c.parametro(p.fim())));
}

void TGeraRelForm::condicaolista(ui::Condicoes &c, const QString &coluna, const QComboBox *lista)
{
    // Index -1, which Qt gives for a list without items, adds no condition either.
    if (lista->currentIndex() > 0)
        c.adicionar(coluna + QStringLiteral(" = %1"), lista->currentText());
}

void TGeraRelForm::abrir(db::Query &q, const QString &base, const ui::Condicoes &c, const QStringList &ordens,
                         const QString &agrupamento) const
{
    // base must already have a where clause, since conditions are attached with " and ". Members
    // supply one such as "where idcliente is not null".
    QString sql = base;
    if (!c.vazia())
        sql += QStringLiteral(" and ") + c.sql();
    if (!agrupamento.isEmpty())
        sql += QStringLiteral(" group by ") + agrupamento;
    // this-> is needed because the local variable hides the method. value() gives empty text for
    // an index outside the list, -1 included, and the query then goes unordered.
    const QString ordem = ordens.value(this->ordem());
    if (!ordem.isEmpty())
        sql += QStringLiteral(" order by ") + ordem;
    q.close();
    q.setSQL(sql);
    // Must come before passar(), or the values just bound would be dropped.
    q.clearParams();
    c.passar(q);
    q.open();
}

QString TGeraRelForm::linhaempresa() const
{
    // Depends on the name, not the code: a code for which no company was found still filters but
    // prints no company line.
    if (sEdit2->text().isEmpty())
        return QString();
    return QStringLiteral("EMPRESA: ") + sEdit1->text() + QStringLiteral(" - ") + sEdit2->text();
}

bool TGeraRelForm::validar(const Periodo &p)
{
    if (!p.emvigor())
        return true;
    // Both dates must be readable once the range is in force, so 01/01/2024 with a blank second
    // edit is refused. The first bad edit gets the focus.
    for (QLineEdit *e : {p.de, p.ate})
        if (!gerarel::data(e).isValid()) {
            ui::warning(ui::ATENCAO, QStringLiteral("Informe uma data válida."), this);
            e->setFocus();
            return false;
        }
    return true;
}
