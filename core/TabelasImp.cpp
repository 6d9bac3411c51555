/*
 * Imports the rows of a spreadsheet as customers, suppliers, products or receivables. The form
 * loads the sheet into an editable grid, its first line as column titles, and colours the columns
 * that the settings in DM->ImportaQuery map to a field. On confirmation an Importacao copies those
 * settings and reads the cells back from the grid, so what the user edited there is what gets
 * stored. All rows are written under one savepoint: the first bad row throws and ends the run, and
 * the message names its place in the sheet. The commit comes only after the last row has passed.
 */
#include "TabelasImp.h"
#include "ui/ColunasGrade.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>

#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "db/Dataset.h"
#include "ui/Messages.h"

TTabelasImpForm *TabelasImpForm = nullptr;

namespace {

// Background of the grid columns that a setting maps to a field.
const QColor VERDE(0xC0, 0xDC, 0xC0);

QString parametrosIni()
{
    return QDir(appDir()).filePath(QStringLiteral("parametros.ini"));
}

// The sheet's column letters of a 0-based column ("A", "AB").
QString letracoluna(int coluna)
{
    QString s;
    // Base 26 without a zero digit, hence the minus one before each division. For column 27, c is
    // 28: 27 % 26 = 1 gives B, then c is 1 and gives A, so the answer is "AB".
    for (int c = coluna + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// A value of one row that does not fit its column.
struct ErroLinha {
    int linha;        // grid row, 0-based
    int ajuste;       // setting (1-based column of the used area), 0 when not a column's
    QString campo;    // the field's caption or column
    QString mensagem;
};

// One import run. It copies the settings when built, so they must be read afresh before that. It
// points to the form and refers to its sheet, so it must not outlive either, and it cannot be
// copied because its destructor deletes the datasets.
class Importacao {
public:
    ~Importacao() { qDeleteAll(m_datasets); }
    Importacao(const Importacao &) = delete;
    Importacao &operator=(const Importacao &) = delete;
    Importacao(TTabelasImpForm *form, const Planilha &planilha)
        : m_form(form), m_planilha(planilha)
    {
        // With no settings row, or a column missing from it, the setting counts as 0, which means
        // not mapped.
        db::Dataset *cfg = DM->ImportaQuery;
        for (const CampoImportacao &c : camposimportacao())
            m_ajustes.insert(c.ajuste, cfg->active() && cfg->recNo() >= 0 && cfg->hasField(c.ajuste)
                                           ? int(cfg->asInteger(c.ajuste)) : 0);
    }

    int ajuste(const QString &nome) const { return m_ajustes.value(nome); }

    QString celula(int linha, int ajuste) const
    {
        // Settings count columns from 1 and the grid from 0: setting 3 reads grid column 2. An
        // unmapped setting, or one beyond the sheet's last column, reads as empty text instead of
        // failing.
        if (ajuste <= 0 || ajuste > m_form->grid->columnCount())
            return QString();
        const QTableWidgetItem *i = m_form->grid->item(linha, ajuste - 1);
        return i ? i->text() : QString();
    }

    // Runs the whole import for the destination; answers the rows imported.
    int executar(Destino destino);

private:
    db::Dataset *dataset(const QString &tabela, const QString &chave);
    QString caption(const QString &ajuste) const;
    // Copies the cell of the setting into the column; an empty cell leaves it empty.
    void copiar(db::Dataset &ds, int linha, const QString &ajuste, const QString &coluna, bool aparar = false,
                int maximo = 0);
    void definir(db::Dataset &ds, int linha, const QString &coluna, const QVariant &valor);
    // Texts longer than their columns are refused here, naming the column.
    void conferir(db::Dataset &ds, int linha);
    QVariant consulta(const QString &sql, const QVariantMap &params) const;
    QString proximocodigo(const QString &tabela, const QString &coluna) const;

    void cliente(db::Dataset &ds, int linha, bool fornecedor);
    void produto(db::Dataset &ds, int linha, int digitos);
    void receber(db::Dataset &ds, db::Dataset &movimento, int linha);

    TTabelasImpForm *m_form;
    const Planilha &m_planilha;
    // Setting name to 1-based column; a name that is not in it reads as 0, the same as not mapped.
    QHash<QString, int> m_ajustes;
    QList<db::Dataset *> m_datasets;
    QString m_colunaAtual;
};

db::Dataset *Importacao::dataset(const QString &tabela, const QString &chave)
{
    auto *ds = new db::Dataset(DM->Database, DM->Transaction, m_form);
    ds->setObjectName(tabela);
    // The condition that is never true brings no rows, only the column definitions, which append,
    // copiar and conferir need. The table name is pasted into the text, so it has to be a fixed
    // name, not user input.
    ds->setSQL(QStringLiteral("select * from %1 where 1 = 0").arg(tabela));
    // The generator name follows from the table: CLIENTES uses GEN_CLIENTES_ID.
    ds->setUpdateTable(tabela, chave, QStringLiteral("GEN_%1_ID").arg(tabela));
    ds->open();
    m_datasets << ds;
    return ds;
}

QString Importacao::caption(const QString &ajuste) const
{
    for (const CampoImportacao &c : camposimportacao())
        if (c.ajuste == ajuste)
            return c.caption;
    // A setting outside the list still gives the error message something to name.
    return ajuste;
}

void Importacao::definir(db::Dataset &ds, int linha, const QString &coluna, const QVariant &valor)
{
    try {
        ds.setValue(coluna, valor);
    } catch (const db::DbError &e) {
        // The 0 marks a value that did not come straight from a cell, so the message gives the row
        // and the database column but no sheet column.
        throw ErroLinha{linha, 0, coluna, e.message()};
    }
}

// Trims, then cuts, then tests for empty, in that order: a cell of blanks counts as empty when
// aparar is set and is stored as blanks when it is not. Texts cut to maximo lose their end without
// a message.
void Importacao::copiar(db::Dataset &ds, int linha, const QString &ajuste, const QString &coluna, bool aparar, int maximo)
{
    const int n = m_ajustes.value(ajuste);
    if (n <= 0)
        return;
    QString texto = celula(linha, n);
    if (aparar)
        texto = texto.trimmed();
    if (maximo > 0)
        texto = texto.left(maximo);
    // Leaving the column unset, rather than writing empty text, is what lets produto tell a
    // missing price by isNull.
    if (texto.isEmpty())
        return;
    try {
        ds.setValue(coluna, texto);
    } catch (const db::DbError &e) {
        throw ErroLinha{linha, n, caption(ajuste), e.message()};
    }
    // conferir would catch this too, but only here is the sheet column still known. A text of 60
    // characters for a column of 50 stops the import with the column's letter and caption.
    const db::FieldDef *f = ds.fieldDef(coluna);
    if (f && f->type == db::FieldType::String && f->size > 0 && texto.size() > f->size)
        throw ErroLinha{linha, n, caption(ajuste),
                        QStringLiteral("o texto tem %1 caracteres e o campo aceita no máximo %2.")
                            .arg(texto.size()).arg(f->size)};
}

void Importacao::conferir(db::Dataset &ds, int linha)
{
    // Last check before a post. It also covers the values that definir wrote, such as generated
    // codes, whose length copiar never saw.
    for (const db::FieldDef &f : ds.fields())
        if (f.type == db::FieldType::String && f.size > 0 && ds.asString(f.name).size() > f.size)
            throw ErroLinha{linha, 0, f.name,
                            QStringLiteral("o texto tem %1 caracteres e o campo aceita no máximo %2.")
                                .arg(ds.asString(f.name).size()).arg(f.size)};
}

QVariant Importacao::consulta(const QString &sql, const QVariantMap &params) const
{
    // Uses the transaction that the datasets write in, so rows posted earlier in the same run are
    // seen. The automatic codes depend on that.
    return db::Query::scalar(DM->Transaction, sql, params);
}

// The company's highest numeric code plus one; codes that are not numbers are left out.
QString Importacao::proximocodigo(const QString &tabela, const QString &coluna) const
{
    // The pattern lets through at most 18 digits, which fit a bigint. Codes "0007", "A12" and "12"
    // give "13"; with no numeric code the answer is empty and the caller picks the first code.
    const QVariant m = consulta(QStringLiteral("select max(cast(%2 as bigint)) from %1 where EMPRESA = :pempresa "
                                               "and %2 similar to '[0-9]{1,18}'")
                                    .arg(tabela, coluna),
                                {{QStringLiteral("pempresa"), empresaatual()}});
    return m.isValid() ? QString::number(m.toLongLong() + 1) : QString();
}

// Serves both tables, whose settings differ by prefix and whose columns mostly share names. The
// caller has appended the row and posts it afterwards.
void Importacao::cliente(db::Dataset &ds, int linha, bool fornecedor)
{
    const QString p = fornecedor ? QStringLiteral("FORNE_") : QStringLiteral("CLI_");
    const QString tabela = fornecedor ? QStringLiteral("FORNECEDORES") : QStringLiteral("CLIENTES");
    definir(ds, linha, QStringLiteral("EMPRESA"), empresaatual());
    if (m_ajustes.value(p + QStringLiteral("COD")) > 0) {
        copiar(ds, linha, p + QStringLiteral("COD"), QStringLiteral("COD"));
    } else {
        const QString proximo = proximocodigo(tabela, QStringLiteral("COD"));
        // Pads to four digits without ever cutting: "13" becomes "0013" and "12345" stays as it
        // is.
        definir(ds, linha, QStringLiteral("COD"),
                proximo.isEmpty() ? QStringLiteral("0001") : proximo.rightJustified(4, QLatin1Char('0')));
    }
    for (const CampoImportacao &c : camposimportacao(fornecedor ? Destino::Fornecedores : Destino::Clientes)) {
        // The code was settled above; copying it again here would serve no purpose.
        if (c.coluna == QLatin1String("COD"))
            continue;
        // Phone numbers are cut to 15 characters, whereas other texts that are too long stop the
        // import.
        if (c.coluna.startsWith(QLatin1String("FONE")))
            copiar(ds, linha, c.ajuste, c.coluna, false, 15);
        else if (c.coluna == QLatin1String("DATANASC"))
            copiar(ds, linha, c.ajuste, c.coluna, true);
        else
            copiar(ds, linha, c.ajuste, c.coluna);
    }
    // Works on a copy, so CNPJCPF keeps its punctuation. Without this step "000.000.000-00" would
    // have 14 characters and pass for a company; stripped it has 11 and gives "F". Any other
    // length leaves TIPO empty.
    QString doc = ds.asString(QStringLiteral("CNPJCPF"));
    for (const char *s : {".", "-", "/", " "})
        doc.remove(QLatin1String(s));
    definir(ds, linha, QStringLiteral("TIPO"),
            doc.size() == 11 ? QStringLiteral("F") : doc.size() == 14 ? QStringLiteral("J") : QString());
    // The two tables keep this state in different columns, with the same value.
    definir(ds, linha, fornecedor ? QStringLiteral("STATUS") : QStringLiteral("BLOQUEADO"), QStringLiteral("Ativo"));
    definir(ds, linha, QStringLiteral("DATACAD"), QDate::currentDate());
    const QString cidade = ds.asString(QStringLiteral("CIDADE"));
    if (!cidade.isEmpty()) {
        // A city that is not found leaves IDCIDADE unset and the row is still imported; of several
        // matches one is taken.
        const QVariant id = consulta(QStringLiteral("select first 1 ID from CIDADES where NOME like :pnome"),
                                     {{QStringLiteral("pnome"), cidade}});
        if (id.isValid())
            definir(ds, linha, QStringLiteral("IDCIDADE"), id);
    }
}

void Importacao::produto(db::Dataset &ds, int linha, int digitos)
{
    definir(ds, linha, QStringLiteral("EMPRESA"), empresaatual());
    if (m_ajustes.value(QStringLiteral("PROD_NPROD")) > 0) {
        copiar(ds, linha, QStringLiteral("PROD_NPROD"), QStringLiteral("NPROD"));
    } else {
        const QString proximo = proximocodigo(QStringLiteral("PRODUTOS"), QStringLiteral("NPROD"));
        QString codigo;
        // Pads to digitos while the highest code in use is shorter than that. With digitos 6 the
        // first code is "000001" and 41 is followed by "000042"; with digitos 2, 99 is followed by
        // "100". A digitos of 0 means no padding.
        if (proximo.isEmpty())
            codigo = QStringLiteral("1").rightJustified(digitos, QLatin1Char('0'));
        else if (digitos > QString::number(proximo.toLongLong() - 1).size())
            codigo = proximo.rightJustified(digitos, QLatin1Char('0'));
        else
            codigo = proximo;
        definir(ds, linha, QStringLiteral("NPROD"), codigo);
    }
    for (const CampoImportacao &c : camposimportacao(Destino::Produtos))
        if (c.coluna != QLatin1String("NPROD"))
            copiar(ds, linha, c.ajuste, c.coluna);
    // margin of each sale price over the cost; none where there is no cost to divide by
    const double custo = ds.asFloat(QStringLiteral("PRECOCUSTO"));
    // The two arrays run in parallel: each price is paired with the margin at the same index.
    const char *precos[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
    const char *margens[] = {"PLUCRO", "PLUCRO2", "PLUCRO3"};
    for (int i = 0; i < 3; ++i) {
        const QString preco = QString::fromLatin1(precos[i]);
        if (ds.isNull(preco) || custo == 0.0)
            continue;
        // A cost of 80 and a price of 100 give (100 - 80) / 80 * 100 = 25 percent. PRECOCUSTO and
        // the prices must have been copied before this.
        definir(ds, linha, QString::fromLatin1(margens[i]), (ds.asFloat(preco) - custo) / custo * 100.0);
    }
    // These fixed values come after the copied columns, so they win over a cell mapped to the same
    // column.
    definir(ds, linha, QStringLiteral("SITUACAO"), QStringLiteral("Ativo"));
    definir(ds, linha, QStringLiteral("DATACAD"), QDate::currentDate());
    definir(ds, linha, QStringLiteral("CONTROLAESTOQUE"), QStringLiteral("Sim"));
    definir(ds, linha, QStringLiteral("CONTROLASERIAL"), QStringLiteral("Não"));
    definir(ds, linha, QStringLiteral("CLASSE"), QStringLiteral("Mercadoria para Revenda"));
    definir(ds, linha, QStringLiteral("PRODPROP"), QStringLiteral("Não"));
}

void Importacao::receber(db::Dataset &ds, db::Dataset &movimento, int linha)
{
    for (const CampoImportacao &c : camposimportacao(Destino::ContasReceber)) {
        // Dates are trimmed before they are set; the other cells keep their blanks.
        const bool data = c.coluna == QLatin1String("DATACAD") || c.coluna == QLatin1String("DATAVENCTO")
                          || c.coluna == QLatin1String("DATAPAG");
        copiar(ds, linha, c.ajuste, c.coluna, data);
    }
    // Paid minus due: 95 paid on 100 gives -5, 110 gives 10.
    definir(ds, linha, QStringLiteral("VALORDESCJUR"),
            ds.asFloat(QStringLiteral("VALORPAG")) - ds.asFloat(QStringLiteral("VALOR")));
    definir(ds, linha, QStringLiteral("EMPRESA"), empresaatual());
    definir(ds, linha, QStringLiteral("ANEXOS"), QStringLiteral("Não"));
    definir(ds, linha, QStringLiteral("IDCREDIARIO"), 0);
    const QString cliente = ds.asString(QStringLiteral("CLIENTE"));
    // The customer is looked up by name only when no code column is configured; otherwise the code
    // copied from the sheet stands.
    if (m_ajustes.value(QStringLiteral("REC_CODCLI")) <= 0 && !cliente.isEmpty())
        definir(ds, linha, QStringLiteral("IDCLIENTE"),
                consulta(QStringLiteral("select first 1 COD from CLIENTES where EMPRESA = :pempresa and RAZAO like :pcliente"),
                         {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("pcliente"), cliente}}));
    // The group's text is matched against both description columns, and only when the sheet has
    // such a column.
    if (m_ajustes.value(QStringLiteral("REC_PLANOCONTA")) > 0) {
        const QString grupo = ds.asString(QStringLiteral("GRUPO"));
        definir(ds, linha, QStringLiteral("IDPLANOCONTA"),
                consulta(QStringLiteral("select first 1 IDPLANOCONTA from PLANODECONTA "
                                        "where DESCRICAO like :pgrupo or DESCRICAO2 like :pgrupo"),
                         {{QStringLiteral("pgrupo"), grupo}}));
    }
    conferir(ds, linha);
    // Posted here and not in executar, because the account movement below refers to this row by
    // its IDCONTAREC.
    ds.post();
    // A movement is made only when the box is ticked and SITUACAO is exactly "Recebida"; another
    // spelling or case leaves the receivable without one.
    if (!m_form->ck_baixado->isChecked() || ds.asString(QStringLiteral("SITUACAO")) != QLatin1String("Recebida"))
        return;
    movimento.append();
    // bt_importarClick has already refused a run with the box ticked and no account chosen.
    definir(movimento, linha, QStringLiteral("IDCONTA"), m_form->cb_conta->currentData());
    definir(movimento, linha, QStringLiteral("DATA"), ds.value(QStringLiteral("DATAPAG")));
    definir(movimento, linha, QStringLiteral("DESCRICAO"), ds.value(QStringLiteral("NOMECONTA")));
    definir(movimento, linha, QStringLiteral("GRUPO"), ds.value(QStringLiteral("GRUPO")));
    definir(movimento, linha, QStringLiteral("IDPLANOCONTA"), ds.value(QStringLiteral("IDPLANOCONTA")));
    definir(movimento, linha, QStringLiteral("VALOR"), ds.value(QStringLiteral("VALORPAG")));
    definir(movimento, linha, QStringLiteral("IDCONTAREC"), ds.value(QStringLiteral("IDCONTAREC")));
    // Code and name in one text, as in "0012 - Loja Sol".
    if (!cliente.isEmpty())
        definir(movimento, linha, QStringLiteral("CLIFORNE"),
                ds.asString(QStringLiteral("IDCLIENTE")) + QStringLiteral(" - ") + cliente);
    definir(movimento, linha, QStringLiteral("FORMAPAGTO"), ds.value(QStringLiteral("ESPECIE")));
    definir(movimento, linha, QStringLiteral("OBSFATURAMENTO"), ds.value(QStringLiteral("OBSFATURAMENTO")));
    definir(movimento, linha, QStringLiteral("USUARIO"), loginatual());
    definir(movimento, linha, QStringLiteral("ASSOCIADA"), 1);
    conferir(movimento, linha);
    movimento.post();
}

// Opens the datasets for the destination, then appends, fills and posts row by row. It neither
// commits nor undoes anything: an exception leaves the earlier rows posted, and the caller's
// savepoint has to deal with them.
int Importacao::executar(Destino destino)
{
    db::Dataset *ds = nullptr;
    db::Dataset *movimento = nullptr;
    int digitos = 0;
    switch (destino) {
    case Destino::Clientes: ds = dataset(QStringLiteral("CLIENTES"), QStringLiteral("IDCLIENTE")); break;
    case Destino::Fornecedores: ds = dataset(QStringLiteral("FORNECEDORES"), QStringLiteral("IDFORNECEDOR")); break;
    case Destino::Produtos:
        ds = dataset(QStringLiteral("PRODUTOS"), QStringLiteral("IDPRODUTO"));
        // Number of digits for automatic product codes, read once for the whole run.
        digitos = consulta(QStringLiteral("select EST_QTDEDIGCODPROD from CONFIG where EMPRESA = :pempresa"),
                           {{QStringLiteral("pempresa"), empresaatual()}})
                      .toInt();
        break;
    case Destino::ContasReceber:
        ds = dataset(QStringLiteral("CONTASREC"), QStringLiteral("IDCONTAREC"));
        movimento = dataset(QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"));
        break;
    }
    // The column a row cannot do without. bt_importarClick has the same choice for its check
    // beforehand, so the two must be changed together.
    const QString chave = destino == Destino::Clientes       ? QStringLiteral("CLI_RAZAO")
                          : destino == Destino::Fornecedores ? QStringLiteral("FORNE_RAZAO")
                          : destino == Destino::Produtos     ? QStringLiteral("PROD_DESCRICAO")
                                                             : QStringLiteral("REC_NOME");
    const int colunaChave = m_ajustes.value(chave);
    const int linhas = m_form->grid->rowCount();
    m_form->pb_progresso->setRange(0, linhas);
    m_form->pb_progresso->setValue(0);
    m_form->pb_progresso->show();
    int importados = 0;
    for (int r = 0; r < linhas; ++r) {
        m_form->pb_progresso->setValue(r + 1);
        // Lets the progress bar repaint every 25 rows. User input stays shut out, so nobody can
        // edit the grid or close the form halfway through.
        if (r % 25 == 0)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // A row with a blank name or description is skipped, which takes care of empty lines in
        // the sheet; it is not counted as imported.
        if (celula(r, colunaChave).trimmed().isEmpty())
            continue;
        try {
            ds->append();
            switch (destino) {
            case Destino::Clientes: cliente(*ds, r, false); break;
            case Destino::Fornecedores: cliente(*ds, r, true); break;
            case Destino::Produtos: produto(*ds, r, digitos); break;
            case Destino::ContasReceber: receber(*ds, *movimento, r); break;
            }
            // receber has already posted its row, so only the other destinations are still editing
            // at this point.
            if (ds->editing()) {
                conferir(*ds, r);
                ds->post();
            }
        } catch (const db::DbError &e) {
            // Gives database errors from the append, the post or a query their row number. An
            // ErroLinha thrown deeper down is a different type and passes through as it is.
            throw ErroLinha{r, 0, QString(), e.message()};
        }
        ++importados;
    }
    return importados;
}

} // namespace

// ---------------------------------------------------------------- TTabelasImpForm

TTabelasImpForm::TTabelasImpForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TabelasImpForm"));
    setWindowTitle(QStringLiteral("Importação de Tabelas"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(889, 496);

    ContasQuery = new db::Query(DM->Database, DM->Transaction, this);
    ContasQuery->setObjectName(QStringLiteral("ContasQuery"));

    cb_tabela = new QComboBox;
    cb_tabela->setObjectName(QStringLiteral("cb_tabela"));
    // The order matters: done stores the position in this list and FormShow selects it again, so
    // reordering would change the meaning of saved values.
    for (Destino d : {Destino::Clientes, Destino::Fornecedores, Destino::Produtos, Destino::ContasReceber})
        cb_tabela->addItem(nomedestino(d));
    // Connected after the items are added, since adding the first one changes the current index
    // and cb_tabelaChange would run before ck_baixado and cb_conta exist.
    connect(cb_tabela, &QComboBox::currentIndexChanged, this, &TTabelasImpForm::cb_tabelaChange);
    bt_previsualizar = new QPushButton(QStringLiteral("Pré-Visualizar"));
    bt_previsualizar->setObjectName(QStringLiteral("bt_previsualizar"));
    connect(bt_previsualizar, &QPushButton::clicked, this, &TTabelasImpForm::bt_previsualizarClick);
    lb_qtde = new QLabel(QStringLiteral("Qtde de Registros:"));
    lb_qtde->setObjectName(QStringLiteral("lb_qtde"));
    ck_baixado = new QCheckBox(QStringLiteral("Lançar lançamento baixado na movimentação de conta"));
    ck_baixado->setObjectName(QStringLiteral("ck_baixado"));
    cb_conta = new QComboBox;
    cb_conta->setObjectName(QStringLiteral("cb_conta"));
    cb_conta->setMinimumWidth(180);

    grid = new QTableWidget;
    ui::titulosinteiros(grid);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setAlternatingRowColors(false);

    pb_progresso = new QProgressBar;
    pb_progresso->setObjectName(QStringLiteral("pb_progresso"));
    pb_progresso->hide();
    bt_importar = new QPushButton(QStringLiteral("Importar"));
    bt_importar->setObjectName(QStringLiteral("bt_importar"));
    connect(bt_importar, &QPushButton::clicked, this, &TTabelasImpForm::bt_importarClick);
    // Keeps Enter in the dialog from pressing either button, for example when a cell has just been
    // edited.
    for (QPushButton *b : {bt_previsualizar, bt_importar})
        b->setAutoDefault(false);

    auto *topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tabela")));
    topo->addWidget(cb_tabela);
    topo->addWidget(bt_previsualizar);
    topo->addWidget(lb_qtde);
    topo->addStretch();
    topo->addWidget(ck_baixado);
    topo->addWidget(cb_conta);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(pb_progresso, 1);
    baixo->addStretch();
    baixo->addWidget(bt_importar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grid, 1);
    l->addLayout(baixo);
    // Sets the first visibility of the receivables controls, now that they exist.
    cb_tabelaChange();
}

TTabelasImpForm::~TTabelasImpForm()
{
    // Another form may have taken the global pointer meanwhile; only our own is cleared.
    if (TabelasImpForm == this)
        TabelasImpForm = nullptr;
}

void TTabelasImpForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events come again whenever the window is shown anew; running FormShow then would throw
    // away the chosen table and account.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// The import settings as the database holds them now.
static void lerajustes()
{
    db::Dataset *cfg = DM->ImportaQuery;
    // A pending edit is dropped before the query is closed and read again, so what counts is what
    // the database holds.
    if (cfg->active() && cfg->editing())
        cfg->cancel();
    cfg->close();
    cfg->setSQL(QStringLiteral("select * from importacao"));
    cfg->open();
}

void TTabelasImpForm::FormShow()
{
    try {
        lerajustes();
        ContasQuery->close();
        ContasQuery->setSQL(QStringLiteral("select * from contas where empresa = :pempresa order by nome"));
        ContasQuery->setParam(QStringLiteral("pempresa"), empresaatual());
        ContasQuery->open();
        cb_conta->clear();
        for (ContasQuery->first(); !ContasQuery->eof(); ContasQuery->next())
            cb_conta->addItem(ContasQuery->asString(QStringLiteral("NOME")), ContasQuery->value(QStringLiteral("IDCONTA")));
        const QVariant padrao = db::Query::scalar(DM->Transaction,
                                                  QStringLiteral("select CONTAPADRAOFAT from CONFIG where EMPRESA = :pempresa"),
                                                  {{QStringLiteral("pempresa"), empresaatual()}});
        // A default account that is not configured or not in the list leaves nothing selected, so
        // the user has to choose before importing settled receivables.
        cb_conta->setCurrentIndex(padrao.isValid() ? cb_conta->findData(padrao) : -1);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    // a position the file does not hold as a number 0 to 3 is not applied
    bool ok = false;
    // Read as text so that a missing or malformed entry can be told from position 0.
    const int tabela = IniFile(parametrosIni()).readString(QStringLiteral("importacao"), QStringLiteral("tabela")).toInt(&ok);
    if (ok && tabela >= 0 && tabela < cb_tabela->count())
        cb_tabela->setCurrentIndex(tabela);
    // Called directly because the combo box sends no signal when the stored position is already
    // the current one.
    cb_tabelaChange();
}

void TTabelasImpForm::cb_tabelaChange()
{
    const bool receber = destino() == Destino::ContasReceber;
    ck_baixado->setVisible(receber);
    cb_conta->setVisible(receber);
}

void TTabelasImpForm::bt_previsualizarClick()
{
    const QString arquivo = ui::openFileName(QStringLiteral("Abrir"), QStringLiteral("Excel (*.xls *.xlsx)"), QString(), this);
    if (arquivo.isEmpty())
        return;
    // Emptied before the file is read: if reading fails the grid has no rows, and bt_importarClick
    // refuses to import instead of using the previous sheet.
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(0);
    m_planilha = Planilha();
    lb_qtde->setText(QStringLiteral("Qtde de Registros:"));
    Planilha p;
    try {
        p = lerplanilha(arquivo);
    } catch (const PlanilhaErro &e) {
        ui::error(QStringLiteral("ERRO"), e.mensagem(), this);
        return;
    }
    try {
        // Fresh settings for the colouring. A failure is shown but the sheet still loads, as
        // pintar copes with a closed query.
        lerajustes();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    if (p.linhas.isEmpty()) {
        ui::warning(QStringLiteral("ATENÇÃO"), QStringLiteral("A planilha \"%1\" está vazia.").arg(p.aba), this);
        return;
    }
    carregar(p);
}

void TTabelasImpForm::carregar(const Planilha &planilha)
{
    m_planilha = planilha;
    const QList<QStringList> &linhas = planilha.linhas;
    grid->clear();
    grid->setColumnCount(planilha.colunas());
    // The first line holds the titles, so 101 lines make 100 records; the test avoids a count of
    // -1 for an empty sheet.
    grid->setRowCount(linhas.isEmpty() ? 0 : int(linhas.size()) - 1);
    if (!linhas.isEmpty())
        grid->setHorizontalHeaderLabels(linhas.first());
    // Line r of the sheet lands in grid row r - 1. Lines shorter than the widest leave cells
    // without an item, which pintar fills in.
    for (int r = 1; r < linhas.size(); ++r)
        for (int c = 0; c < linhas[r].size(); ++c)
            grid->setItem(r - 1, c, new QTableWidgetItem(linhas[r][c]));
    lb_qtde->setText(QStringLiteral("Qtde de Registros: %1").arg(grid->rowCount()));
    pintar();
}

void TTabelasImpForm::pintar()
{
    // Holds 0-based grid columns, so setting 3 is stored as 2. Two settings on one column mark it
    // once.
    QSet<int> marcadas;
    db::Dataset *cfg = DM->ImportaQuery;
    if (cfg->active() && cfg->recNo() >= 0)
        for (const CampoImportacao &c : camposimportacao(destino()))
            if (const int n = int(cfg->asInteger(c.ajuste)); n > 0)
                marcadas << n - 1;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
            QTableWidgetItem *i = grid->item(r, c);
            // A cell without an item has no background to set, so an empty one is made.
            if (!i) {
                i = new QTableWidgetItem;
                grid->setItem(r, c, i);
            }
            // White is set explicitly, so painting again clears a colour left by earlier settings.
            i->setBackground(marcadas.contains(c) ? VERDE : QColor(Qt::white));
        }
}

void TTabelasImpForm::bt_importarClick()
{
    const Destino d = destino();
    if (ui::messageBox(QStringLiteral("ATENÇÃO"),
                       QStringLiteral("Confirma importação da tabela selecionada?\n\n%1\n\nEmpresa: %2")
                           .arg(nomedestino(d), nomeempresaatual()),
                       ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;

    try {
        // Must come before imp is built, which copies the settings at once; changes made to them
        // after the preview thus take effect.
        lerajustes();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    Importacao imp(this, m_planilha);
    const QString chave = d == Destino::Clientes       ? QStringLiteral("CLI_RAZAO")
                          : d == Destino::Fornecedores ? QStringLiteral("FORNE_RAZAO")
                          : d == Destino::Produtos     ? QStringLiteral("PROD_DESCRICAO")
                                                       : QStringLiteral("REC_NOME");
    if (imp.ajuste(chave) <= 0) {
        QString caption;
        for (const CampoImportacao &c : camposimportacao(d))
            if (c.ajuste == chave)
                caption = c.caption;
        ui::warning(QStringLiteral("ATENÇÃO"),
                    QStringLiteral("A coluna de \"%1\" de %2 não está configurada. Informe-a em Importações / "
                                   "Configurar antes de importar.")
                        .arg(caption, nomedestino(d)),
                    this);
        return;
    }
    if (grid->rowCount() == 0) {
        ui::warning(QStringLiteral("ATENÇÃO"), QStringLiteral("Não há registros para importar. Use \"Pré-Visualizar\" "
                                                              "para carregar a planilha."), this);
        return;
    }
    // An account is needed only for the movements of settled receivables, so other imports are not
    // held up by it.
    if (d == Destino::ContasReceber && ck_baixado->isChecked() && cb_conta->currentIndex() < 0) {
        ui::warning(QStringLiteral("ATENÇÃO"), QStringLiteral("Escolha a conta que recebe os lançamentos baixados."), this);
        return;
    }
    // a cell the user left open counts as typed: moving off it writes it
    grid->setCurrentIndex(QModelIndex());

    bt_importar->setEnabled(false);
    bt_previsualizar->setEnabled(false);
    // Its destructor turns the buttons on and hides the bar whichever way the method is left, the
    // failure returns and exceptions included.
    struct Reativar {
        TTabelasImpForm *f;
        ~Reativar()
        {
            f->bt_importar->setEnabled(true);
            f->bt_previsualizar->setEnabled(true);
            f->pb_progresso->hide();
        }
    } reativar{this};

    // Only filled in the catch blocks; the message box waits until the guard's scope has ended, so
    // the savepoint is not kept open while the user reads.
    QString falha;
    {
        db::SavepointGuard importacao(DM->Transaction);
        try {
            imp.executar(d);
            // Reached only when no row has thrown; on failure the guard goes out of scope
            // unreleased.
            importacao.release();
        } catch (const ErroLinha &e) {
            // One for the title line and one for counting from 1: with linha0 3, grid row 5 is
            // reported as row 10 of the sheet.
            const int linha = m_planilha.linha0 + 2 + e.linha;
            QString onde = QStringLiteral("linha %1 da planilha").arg(linha);
            // The used area may start further right: with coluna0 1, setting 2 gives index 2,
            // column "C".
            if (e.ajuste > 0)
                onde += QStringLiteral(", coluna %1").arg(letracoluna(m_planilha.coluna0 + e.ajuste - 1));
            if (!e.campo.isEmpty())
                onde += QStringLiteral(" (%1)").arg(e.campo);
            falha = QStringLiteral("Não foi possível importar a %1: %2\n\nNada foi importado.").arg(onde, e.mensagem);
        } catch (const db::DbError &e) {
            // Errors from outside the row loop arrive here, such as a table that cannot be opened,
            // so there is no row to name.
            falha = e.message() + QStringLiteral("\n\nNada foi importado.");
        }
    }
    if (!falha.isEmpty()) {
        ui::error(QStringLiteral("ERRO"), falha, this);
        return;
    }
    try {
        // Makes the import permanent while the transaction stays usable for the queries that share
        // it.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    ui::messageBox(QStringLiteral("OK"), QStringLiteral("Importação ocorrida com sucesso!"), ui::Icon::Information,
                   QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TTabelasImpForm::done(int r)
{
    // Closing by button, Escape or window frame ends up here in a QDialog, so the chosen table is
    // remembered each time.
    IniFile(parametrosIni()).writeInteger(QStringLiteral("importacao"), QStringLiteral("tabela"), cb_tabela->currentIndex());
    QDialog::done(r);
}
