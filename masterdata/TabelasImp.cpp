/*
 * Imports the rows of a spreadsheet as customers, suppliers, products or receivables of the
 * current company. A preview loads the file into an editable grid model, and the import reads its
 * cells back from that model, so corrections typed in the grid are what gets written. Which column
 * feeds which field comes from the settings row in DM->ImportaQuery, which must be reread before
 * an Importacao is built because its constructor copies the settings. A run works inside a
 * savepoint of the shared transaction: a bad row or "Cancelar" leaves it by an exception and
 * nothing is committed, while a full pass ends in one commit.
 */
#include "TabelasImp.h"
#include "ui/ColunasGrade.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHash>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

#include "Contexto.h"
#include "DM.h"
#include "IniFile.h"
#include "Numeracao.h"
#include "Upgrade.h"
#include "db/Dataset.h"
#include "ui/AcaoBotao.h"
#include "ui/Messages.h"

TTabelasImpForm *TabelasImpForm = nullptr;

namespace {

// Background of the grid columns that the settings assign to a field.
const QColor VERDE(0xC0, 0xDC, 0xC0);

// The ini file in the application's directory that keeps the last table chosen between openings of
// the form.
QString parametrosIni()
{
    return QDir(appDir()).filePath(QStringLiteral("parametros.ini"));
}

// The sheet's column letters of a 0-based column ("A", "AB").
QString letracoluna(int coluna)
{
    QString s;
    // There is no zero digit in column letters, hence the minus one in both the digit and the
    // division. Column 27 starts with c = 28: 27 % 26 = 1 gives B, then c = 27 / 26 = 1 gives A,
    // so the result is "AB".
    for (int c = coluna + 1; c > 0; c = (c - 1) / 26)
        s.prepend(QChar(u'A' + (c - 1) % 26));
    return s;
}

// The setting of the column that must not be empty for a row to be imported.
QString chaveimportacao(Destino d)
{
    switch (d) {
    case Destino::Clientes: return QStringLiteral("CLI_RAZAO");
    case Destino::Fornecedores: return QStringLiteral("FORNE_RAZAO");
    case Destino::Produtos: return QStringLiteral("PROD_DESCRICAO");
    // Receivables share the return after the switch, which also gives the function a value on
    // every path.
    case Destino::ContasReceber: break;
    }
    return QStringLiteral("REC_NOME");
}

// "Cancelar" pressed on the import's progress.
struct Cancelado {};

// A value of one row that does not fit its column.
struct ErroLinha {
    int linha;        // grid row, 0-based
    int ajuste;       // setting (1-based column of the used area), 0 when not a column's
    QString campo;    // the field's caption or column
    QString mensagem;
};

// One import run. It holds a copy of the settings, the datasets it opened, the reserved keys and
// the look-up caches, so it is built anew for each import and must not be kept for a second one.
class Importacao {
public:
    // The run owns its datasets by plain pointer. A copy would delete them a second time, which is
    // why copying is disabled.
    ~Importacao() { qDeleteAll(m_datasets); }
    Importacao(const Importacao &) = delete;
    Importacao &operator=(const Importacao &) = delete;
    explicit Importacao(TTabelasImpForm *form)
        : m_form(form)
    {
        // Without an open settings row, or without the field in it, the setting becomes 0, which
        // everywhere below means "column not configured".
        db::Dataset *cfg = DM->ImportaQuery;
        for (const CampoImportacao &c : camposimportacao())
            m_ajustes.insert(c.ajuste, cfg->active() && cfg->recNo() >= 0 && cfg->hasField(c.ajuste)
                                           ? int(cfg->asInteger(c.ajuste)) : 0);
    }

    int ajuste(const QString &nome) const { return m_ajustes.value(nome); }

    QString celula(int linha, int ajuste) const
    {
        // Settings count columns from 1 and the model from 0, so setting 3 reads model column 2. A
        // setting beyond the sheet's width reads as an empty cell, not as an error.
        if (ajuste <= 0 || ajuste > m_form->modelo->columnCount())
            return QString();
        return m_form->modelo->texto(linha, ajuste - 1);
    }

    // Runs the whole import for the destination, its progress shown with "Cancelar" (which
    // throws Cancelado); answers the rows imported and, in ignoradas, the rows without key.
    int executar(Destino destino, int &ignoradas);

private:
    // How the rows of one table are written: the columns given a value so far in this run and
    // the keys reserved from the table's generator.
    struct Escrita {
        QString tabela, chave;
        // This list only grows during a run: once a row has filled a column, every later insert
        // names it too.
        QStringList colunas;
        QString sql;
        // The block is used up when proxima passes ultima. The starting values 0 and -1 say so
        // already, which makes the first row reserve keys.
        qint64 proxima = 0, ultima = -1;
    };

    db::Dataset *dataset(const QString &tabela, const QString &chave);
    // Writes the dataset's new row (filled and checked) by one insert and drops it from the
    // dataset; answers its key, taken from a block of the table's generator.
    qint64 gravar(db::Dataset &ds, int linha);
    QString caption(const QString &ajuste) const;
    // Copies the cell of the setting into the column; an empty cell leaves it empty.
    void copiar(db::Dataset &ds, int linha, const QString &ajuste, const QString &coluna, bool aparar = false,
                int maximo = 0);
    void definir(db::Dataset &ds, int linha, const QString &coluna, const QVariant &valor);
    // Texts longer than their columns are refused here, naming the column.
    void conferir(db::Dataset &ds, int linha);
    QVariant consulta(const QString &sql, const QVariantMap &params) const;
    // The same look-up once per value in a run (nothing the import writes changes its answer).
    QVariant lembrar(QHash<QString, QVariant> &lembrados, const QString &valor, const QString &sql,
                     const QVariantMap &params) const;
    // The next code of the table: the numbering routine's answer for the first row of the run,
    // then one more for each row (the routine keeps other workstations off until the commit).
    QString proximocodigo(const QString &tabela, const QString &coluna, int digitos);
    QVariant codigocliente(const QString &razao);

    void cliente(db::Dataset &ds, int linha, bool fornecedor);
    void produto(db::Dataset &ds, int linha, int digitos);
    void receber(db::Dataset &ds, db::Dataset &movimento, int linha);

    TTabelasImpForm *m_form;
    QHash<QString, int> m_ajustes;
    QList<db::Dataset *> m_datasets;
    // A receivables run writes two tables, so each dataset has its own statement and its own block
    // of keys.
    QHash<db::Dataset *, Escrita> m_escritas;
    // -1 until the first code is asked for. One counter is enough because a run numbers the codes
    // of a single table.
    qint64 m_proximo = -1;
    int m_restantes = 0; // rows of the sheet not yet imported
    QHash<QString, QVariant> m_cidades, m_planos, m_clientesLike;
    std::optional<QHash<QString, QVariant>> m_clientes; // RAZAO -> COD of the company's first such customer
};

// Opens a dataset used only as a buffer for one new row at a time. The condition 1 = 0 brings no
// rows but still describes the columns, and the type and length checks need that description.
db::Dataset *Importacao::dataset(const QString &tabela, const QString &chave)
{
    auto *ds = new db::Dataset(DM->Database, DM->Transaction, m_form);
    ds->setObjectName(tabela);
    ds->setSQL(QStringLiteral("select * from %1 where 1 = 0").arg(tabela));
    ds->setUpdateTable(tabela, chave);
    ds->open();
    m_datasets << ds;
    m_escritas.insert(ds, Escrita{tabela, chave, {}, {}, 0, -1});
    return ds;
}

// The dataset's own posting is not used: the insert is built here from the columns that have
// values and is reused while that set of columns stays the same. The row must be in edit state,
// and its values are gone from the dataset on return.
qint64 Importacao::gravar(db::Dataset &ds, int linha)
{
    // The entry was put there by dataset(), and its table name is needed to build the generator's
    // name and the insert.
    Escrita &e = m_escritas[&ds];
    if (e.proxima > e.ultima) {
        // no more keys than the rows still to come (a few hundred at most) are taken at once
        const qint64 bloco = qBound(1, m_restantes, 500);
        // RDB$DATABASE has exactly one row, so the generator advances once, by the whole block,
        // and answers the last key of it. Generators stand outside transactions: a cancelled or
        // failed import leaves a gap in the keys, never a repeated key.
        e.ultima = consulta(QStringLiteral("select gen_id(GEN_%1_ID, %2) from RDB$DATABASE").arg(e.tabela).arg(bloco),
                            {})
                       .toLongLong();
        // With the generator at 100 and 3 rows to come, gen_id answers 103 and the block runs from
        // 103 - 3 + 1 = 101 to 103.
        e.proxima = e.ultima - bloco + 1;
    }
    const qint64 id = e.proxima++;
    // Set before the columns are scanned, so the key is part of the insert from the first row on.
    definir(ds, linha, e.chave, id);
    const QList<db::FieldDef> &campos = ds.fields();
    const int atual = ds.recNo();
    bool novas = e.sql.isEmpty();
    for (int i = 0; i < campos.size(); ++i) {
        const db::FieldDef &f = campos[i];
        // Calculated fields do not exist in the table and cannot be inserted. Known columns need
        // no second look.
        if (f.calculated || e.colunas.contains(f.name))
            continue;
        const QVariant v = ds.valueAt(atual, i);
        // A column that no row has filled yet stays out of the statement. The first row with a
        // value for it adds it and forces the text to be rebuilt below.
        if (v.isValid() && !v.isNull()) {
            e.colunas << f.name;
            novas = true;
        }
    }
    if (novas) {
        QStringList params;
        for (const QString &c : std::as_const(e.colunas))
            params << QLatin1Char(':') + c;
        // Columns IDCLIENTE and COD of CLIENTES give "insert into CLIENTES (IDCLIENTE, COD) values
        // (:IDCLIENTE, :COD)".
        e.sql = QStringLiteral("insert into %1 (%2) values (%3)")
                    .arg(e.tabela, e.colunas.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    }
    QVariantMap valores;
    // Every known column is bound, including those this row leaves empty, since the statement has
    // a parameter for each of them.
    for (const QString &c : std::as_const(e.colunas))
        valores.insert(c, ds.value(c));
    db::Query::exec(DM->Transaction, e.sql, valores);
    // The row is already in the database, so its copy is dropped and the dataset does not grow
    // with the sheet. This also ends the edit state, which executar tests to see whether a row
    // still has to be written.
    ds.cancel();
    return id;
}

QString Importacao::caption(const QString &ajuste) const
{
    for (const CampoImportacao &c : camposimportacao())
        if (c.ajuste == ajuste)
            return c.caption;
    // An unknown setting is shown by its own name, so the error message still points at something.
    return ajuste;
}

// Sets a value that the import itself works out. A refusal by the dataset becomes an ErroLinha
// with setting 0, because no single cell can be blamed; the message then names the database
// column.
void Importacao::definir(db::Dataset &ds, int linha, const QString &coluna, const QVariant &valor)
{
    try {
        ds.setValue(coluna, valor);
    } catch (const db::DbError &e) {
        throw ErroLinha{linha, 0, coluna, e.message()};
    }
}

void Importacao::copiar(db::Dataset &ds, int linha, const QString &ajuste, const QString &coluna, bool aparar, int maximo)
{
    const int n = m_ajustes.value(ajuste);
    // A setting of 0 leaves the column untouched, so a value set earlier by definir survives.
    if (n <= 0)
        return;
    QString texto = celula(linha, n);
    if (aparar)
        texto = texto.trimmed();
    // The cut comes before the length check below, so a text limited this way is shortened
    // silently, while the others are refused when too long.
    if (maximo > 0)
        texto = texto.left(maximo);
    // Tested after the trim: where aparar is set, a cell holding only spaces also leaves the
    // column empty.
    if (texto.isEmpty())
        return;
    try {
        ds.setValue(coluna, texto);
    } catch (const db::DbError &e) {
        // Passing n on lets the message name the spreadsheet column as well as the field's
        // caption.
        throw ErroLinha{linha, n, caption(ajuste), e.message()};
    }
    const db::FieldDef *f = ds.fieldDef(coluna);
    // conferir makes the same check later but knows only the database column. Doing it here as
    // well names the cell that has to be corrected.
    if (f && f->type == db::FieldType::String && f->size > 0 && texto.size() > f->size)
        throw ErroLinha{linha, n, caption(ajuste),
                        QStringLiteral("o texto tem %1 caracteres e o campo aceita no máximo %2.")
                            .arg(texto.size()).arg(f->size)};
}

// Covers the values that did not come straight from a cell, such as generated codes, fixed texts
// and what a receivable passes on to its account movement. It must run before gravar, which drops
// the row.
void Importacao::conferir(db::Dataset &ds, int linha)
{
    const QList<db::FieldDef> &campos = ds.fields();
    const int atual = ds.recNo();
    for (int i = 0; i < campos.size(); ++i) {
        const db::FieldDef &f = campos[i];
        if (f.type != db::FieldType::String || f.size <= 0)
            continue;
        const QVariant v = ds.valueAt(atual, i);
        if (v.isValid() && !v.isNull() && v.toString().size() > f.size)
            throw ErroLinha{linha, 0, f.name,
                            QStringLiteral("o texto tem %1 caracteres e o campo aceita no máximo %2.")
                                .arg(v.toString().size()).arg(f.size)};
    }
}

QVariant Importacao::consulta(const QString &sql, const QVariantMap &params) const
{
    return db::Query::scalar(DM->Transaction, sql, params);
}

// The cache is keyed by valor alone, so each cache must be used with one statement and the same
// other parameters. An answer that found nothing is stored too, and a name missing from the
// database is therefore looked up once and not for every row.
QVariant Importacao::lembrar(QHash<QString, QVariant> &lembrados, const QString &valor, const QString &sql,
                             const QVariantMap &params) const
{
    const auto it = lembrados.constFind(valor);
    if (it != lembrados.constEnd())
        return it.value();
    const QVariant v = consulta(sql, params);
    lembrados.insert(valor, v);
    return v;
}

QString Importacao::proximocodigo(const QString &tabela, const QString &coluna, int digitos)
{
    if (m_proximo < 0)
        m_proximo = proximonumero(DM->Transaction, Numeracao(tabela, coluna, 0), empresaatual()).toLongLong();
    else
        ++m_proximo;
    // 57 with 4 digits gives "0057" and the next row "0058". A number longer than the digits is
    // not cut, and 0 digits means no padding.
    return QString::number(m_proximo).rightJustified(digitos, QLatin1Char('0'));
}

// The code of the company's first customer whose name matches (a like comparison): names
// without wildcards from one reading of the company's customers, the others by a query.
QVariant Importacao::codigocliente(const QString &razao)
{
    const QVariantMap params = {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("pcliente"), razao}};
    const QString sql = QStringLiteral("select first 1 COD from CLIENTES where EMPRESA = :pempresa and RAZAO like :pcliente "
                                       "order by IDCLIENTE");
    // With a wildcard, the name is a pattern that an exact key cannot match, so the database
    // compares it. Such answers have their own cache.
    if (razao.contains(QLatin1Char('%')) || razao.contains(QLatin1Char('_')))
        return lembrar(m_clientesLike, razao, sql, params);
    // The optional tells "not read yet" from "read, and the company has no customers", so the list
    // is read once at most and only when a name needs it.
    if (!m_clientes) {
        m_clientes.emplace();
        db::Query q(DM->Database, DM->Transaction);
        q.setSQL(QStringLiteral("select COD, RAZAO from CLIENTES where EMPRESA = :pempresa and RAZAO is not null "
                                "order by IDCLIENTE"));
        q.setParam(QStringLiteral("pempresa"), empresaatual());
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const QString r = q.asString(QStringLiteral("RAZAO"));
            // Rows come in IDCLIENTE order and the first one of a repeated name is kept, which is
            // the same customer that "select first 1" picks in the other branch.
            if (!m_clientes->contains(r))
                m_clientes->insert(r, q.value(QStringLiteral("COD")));
        }
    }
    // An unknown name answers an invalid QVariant, and IDCLIENTE is then left without a value.
    return m_clientes->value(razao);
}

// Fills one customer or supplier; the two tables share nearly all columns and differ in the prefix
// of their settings. The cells are copied before anything is derived, because TIPO and IDCIDADE
// are worked out from the copied CNPJCPF and CIDADE.
void Importacao::cliente(db::Dataset &ds, int linha, bool fornecedor)
{
    const QString p = fornecedor ? QStringLiteral("FORNE_") : QStringLiteral("CLI_");
    const QString tabela = fornecedor ? QStringLiteral("FORNECEDORES") : QStringLiteral("CLIENTES");
    definir(ds, linha, QStringLiteral("EMPRESA"), empresaatual());
    // The choice is made for the whole run: with a configured code column no code is generated,
    // not even for a row whose code cell is empty.
    if (m_ajustes.value(p + QStringLiteral("COD")) > 0)
        copiar(ds, linha, p + QStringLiteral("COD"), QStringLiteral("COD"));
    else
        definir(ds, linha, QStringLiteral("COD"), proximocodigo(tabela, QStringLiteral("COD"), 4));
    for (const CampoImportacao &c : camposimportacao(fornecedor ? Destino::Fornecedores : Destino::Clientes)) {
        if (c.coluna == QLatin1String("COD"))
            continue;
        // Phone texts are cut to 15 characters instead of stopping the import. Dates are trimmed,
        // so that surrounding spaces do not spoil their conversion.
        if (c.coluna.startsWith(QLatin1String("FONE")))
            copiar(ds, linha, c.ajuste, c.coluna, false, 15);
        else if (c.coluna == QLatin1String("DATANASC"))
            copiar(ds, linha, c.ajuste, c.coluna, true);
        else
            copiar(ds, linha, c.ajuste, c.coluna);
    }
    // Only this local copy loses its punctuation; the column keeps the text as typed in the sheet.
    QString doc = ds.asString(QStringLiteral("CNPJCPF"));
    for (const char *s : {".", "-", "/", " "})
        doc.remove(QLatin1String(s));
    // The type depends on length alone: "123.456.789-00" leaves 11 characters and gives F, a
    // person's CPF, while 14 characters are a company's CNPJ and give J. Other lengths give an
    // empty text and do not stop the row.
    definir(ds, linha, QStringLiteral("TIPO"),
            doc.size() == 11 ? QStringLiteral("F") : doc.size() == 14 ? QStringLiteral("J") : QString());
    definir(ds, linha, fornecedor ? QStringLiteral("STATUS") : QStringLiteral("BLOQUEADO"), QStringLiteral("Ativo"));
    definir(ds, linha, QStringLiteral("DATACAD"), QDate::currentDate());
    const QString cidade = ds.asString(QStringLiteral("CIDADE"));
    if (!cidade.isEmpty()) {
        // The same few cities repeat throughout a sheet, so each name is queried once per run. A
        // name without a match keeps its text in CIDADE and leaves IDCIDADE unset.
        const QVariant id = lembrar(m_cidades, cidade, QStringLiteral("select first 1 ID from CIDADES where NOME like :pnome"),
                                    {{QStringLiteral("pnome"), cidade}});
        if (id.isValid())
            definir(ds, linha, QStringLiteral("IDCIDADE"), id);
    }
}

// Fills one product. The prices are copied before the margins, which are computed from them, and
// the fixed values come last, so they win over a cell mapped to the same column.
void Importacao::produto(db::Dataset &ds, int linha, int digitos)
{
    definir(ds, linha, QStringLiteral("EMPRESA"), empresaatual());
    // m + 1 zero-padded to the configured digits, never cut (999 with 3 digits gives 1000)
    if (m_ajustes.value(QStringLiteral("PROD_NPROD")) > 0)
        copiar(ds, linha, QStringLiteral("PROD_NPROD"), QStringLiteral("NPROD"));
    else
        definir(ds, linha, QStringLiteral("NPROD"), proximocodigo(QStringLiteral("PRODUTOS"), QStringLiteral("NPROD"), digitos));
    for (const CampoImportacao &c : camposimportacao(Destino::Produtos))
        if (c.coluna != QLatin1String("NPROD"))
            copiar(ds, linha, c.ajuste, c.coluna);
    // margin of each sale price over the cost; none where there is no cost to divide by
    const double custo = ds.asFloat(QStringLiteral("PRECOCUSTO"));
    const char *precos[] = {"PRECOVENDA", "PRECOVENDA2", "PRECOVENDA3"};
    const char *margens[] = {"PLUCRO", "PLUCRO2", "PLUCRO3"};
    for (int i = 0; i < 3; ++i) {
        const QString preco = QString::fromLatin1(precos[i]);
        // An empty price has no margin, which is different from a margin of 0.
        if (ds.isNull(preco) || custo == 0.0)
            continue;
        // Cost 10 and price 15 give (15 - 10) / 10 * 100 = 50; a price of 8 gives -20.
        definir(ds, linha, QString::fromLatin1(margens[i]), (ds.asFloat(preco) - custo) / custo * 100.0);
    }
    definir(ds, linha, QStringLiteral("SITUACAO"), QStringLiteral("Ativo"));
    definir(ds, linha, QStringLiteral("DATACAD"), QDate::currentDate());
    definir(ds, linha, QStringLiteral("CONTROLAESTOQUE"), QStringLiteral("Sim"));
    definir(ds, linha, QStringLiteral("CONTROLASERIAL"), QStringLiteral("Não"));
    definir(ds, linha, QStringLiteral("CLASSE"), QStringLiteral("Mercadoria para Revenda"));
    definir(ds, linha, QStringLiteral("PRODPROP"), QStringLiteral("Não"));
}

// Writes one receivable and, if it was received and the user asked for it, the matching movement
// in the chosen account. Unlike the other fillers it calls gravar itself, because the movement
// needs the key of the receivable.
void Importacao::receber(db::Dataset &ds, db::Dataset &movimento, int linha)
{
    for (const CampoImportacao &c : camposimportacao(Destino::ContasReceber)) {
        const bool data = c.coluna == QLatin1String("DATACAD") || c.coluna == QLatin1String("DATAVENCTO")
                          || c.coluna == QLatin1String("DATAPAG");
        copiar(ds, linha, c.ajuste, c.coluna, data);
    }
    // Paid minus due: 105 received on 100 gives 5, and 95 received gives -5.
    definir(ds, linha, QStringLiteral("VALORDESCJUR"),
            ds.asFloat(QStringLiteral("VALORPAG")) - ds.asFloat(QStringLiteral("VALOR")));
    definir(ds, linha, QStringLiteral("EMPRESA"), empresaatual());
    definir(ds, linha, QStringLiteral("ANEXOS"), QStringLiteral("Não"));
    definir(ds, linha, QStringLiteral("IDCREDIARIO"), 0);
    const QString cliente = ds.asString(QStringLiteral("CLIENTE"));
    // The name is looked up only when the sheet has no configured column for the customer's code.
    if (m_ajustes.value(QStringLiteral("REC_CODCLI")) <= 0 && !cliente.isEmpty())
        definir(ds, linha, QStringLiteral("IDCLIENTE"), codigocliente(cliente));
    if (m_ajustes.value(QStringLiteral("REC_PLANOCONTA")) > 0) {
        const QString grupo = ds.asString(QStringLiteral("GRUPO"));
        // The group's text may match either description, and the lowest IDPLANOCONTA wins. Both
        // comparisons use the same parameter.
        definir(ds, linha, QStringLiteral("IDPLANOCONTA"),
                lembrar(m_planos, grupo,
                        QStringLiteral("select first 1 IDPLANOCONTA from PLANODECONTA "
                                       "where DESCRICAO like :pgrupo or DESCRICAO2 like :pgrupo order by IDPLANOCONTA"),
                        {{QStringLiteral("pgrupo"), grupo}}));
    }
    // Checked here because gravar below ends the edit, after which executar no longer checks the
    // row.
    conferir(ds, linha);
    const QString situacao = ds.asString(QStringLiteral("SITUACAO"));
    // Everything the movement repeats is read now, since gravar drops the receivable from the
    // dataset.
    const QVariant datapag = ds.value(QStringLiteral("DATAPAG")), nomeconta = ds.value(QStringLiteral("NOMECONTA")),
                   grupo = ds.value(QStringLiteral("GRUPO")), idplanoconta = ds.value(QStringLiteral("IDPLANOCONTA")),
                   valorpag = ds.value(QStringLiteral("VALORPAG")), especie = ds.value(QStringLiteral("ESPECIE")),
                   obsfat = ds.value(QStringLiteral("OBSFATURAMENTO"));
    const QString idcliente = ds.asString(QStringLiteral("IDCLIENTE"));
    const qint64 idcontarec = gravar(ds, linha);
    // The status must match exactly, capitals included. Any other text writes the receivable
    // without a movement.
    if (!m_form->ck_baixado->isChecked() || situacao != QLatin1String("Recebida"))
        return;
    movimento.append();
    // The combo holds IDCONTA as the data of each entry. The import does not start with the box
    // checked and no account selected.
    definir(movimento, linha, QStringLiteral("IDCONTA"), m_form->cb_conta->currentData());
    definir(movimento, linha, QStringLiteral("DATA"), datapag);
    definir(movimento, linha, QStringLiteral("DESCRICAO"), nomeconta);
    definir(movimento, linha, QStringLiteral("GRUPO"), grupo);
    definir(movimento, linha, QStringLiteral("IDPLANOCONTA"), idplanoconta);
    definir(movimento, linha, QStringLiteral("VALOR"), valorpag);
    definir(movimento, linha, QStringLiteral("IDCONTAREC"), idcontarec);
    // Customer 12 is written as "12 - " followed by the name.
    if (!cliente.isEmpty())
        definir(movimento, linha, QStringLiteral("CLIFORNE"), idcliente + QStringLiteral(" - ") + cliente);
    definir(movimento, linha, QStringLiteral("FORMAPAGTO"), especie);
    definir(movimento, linha, QStringLiteral("OBSFATURAMENTO"), obsfat);
    definir(movimento, linha, QStringLiteral("USUARIO"), loginatual());
    definir(movimento, linha, QStringLiteral("ASSOCIADA"), 1);
    conferir(movimento, linha);
    gravar(movimento, linha);
}

// The datasets are opened once and then serve every row. Any failure is turned into an ErroLinha
// carrying the grid row, so the caller can tell the user where to look; undoing the rows already
// written is left to the caller's savepoint.
int Importacao::executar(Destino destino, int &ignoradas)
{
    db::Dataset *ds = nullptr;
    db::Dataset *movimento = nullptr;
    int digitos = 0;
    switch (destino) {
    case Destino::Clientes: ds = dataset(QStringLiteral("CLIENTES"), QStringLiteral("IDCLIENTE")); break;
    case Destino::Fornecedores: ds = dataset(QStringLiteral("FORNECEDORES"), QStringLiteral("IDFORNECEDOR")); break;
    case Destino::Produtos:
        ds = dataset(QStringLiteral("PRODUTOS"), QStringLiteral("IDPRODUTO"));
        // Read once for the whole run. A company without a CONFIG row gets 0, which leaves the
        // generated codes without padding.
        digitos = consulta(QStringLiteral("select EST_QTDEDIGCODPROD from CONFIG where EMPRESA = :pempresa"),
                           {{QStringLiteral("pempresa"), empresaatual()}})
                      .toInt();
        break;
    case Destino::ContasReceber:
        ds = dataset(QStringLiteral("CONTASREC"), QStringLiteral("IDCONTAREC"));
        movimento = dataset(QStringLiteral("ICONTAS"), QStringLiteral("IDICONTA"));
        break;
    }
    const int colunaChave = m_ajustes.value(chaveimportacao(destino));
    const int linhas = m_form->modelo->rowCount();
    ui::Progress progresso(QStringLiteral("Importando %1...").arg(nomedestino(destino)), linhas, m_form);
    int importados = 0;
    ignoradas = 0;
    for (int r = 0; r < linhas; ++r) {
        // Asked once per row, before anything of that row is written.
        if (!progresso.setValue(r))
            throw Cancelado{};
        // Must be current before gravar runs, which sizes its block of keys by it. This row counts
        // as one still to come.
        m_restantes = linhas - r;
        // A key cell with only spaces counts as empty. Such rows are counted for the final message
        // and use up neither a code nor a key.
        if (celula(r, colunaChave).trimmed().isEmpty()) {
            ++ignoradas;
            continue;
        }
        try {
            ds->append();
            switch (destino) {
            case Destino::Clientes: cliente(*ds, r, false); break;
            case Destino::Fornecedores: cliente(*ds, r, true); break;
            case Destino::Produtos: produto(*ds, r, digitos); break;
            case Destino::ContasReceber: receber(*ds, *movimento, r); break;
            }
            // Still editing means that the row was only filled. A receivable has already been
            // written by receber and is skipped here.
            if (ds->editing()) {
                conferir(*ds, r);
                gravar(*ds, r);
            }
        } catch (const db::DbError &e) {
            // An error of the insert itself, such as a broken constraint, arrives here and
            // concerns the whole row, so no field is named. The half-filled row is dropped before
            // the error goes on.
            if (ds->editing())
                ds->cancel();
            throw ErroLinha{r, 0, QString(), e.message()};
        } catch (const ErroLinha &) {
            if (ds->editing())
                ds->cancel();
            throw;
        }
        ++importados;
    }
    // "Cancelar" pressed during the last row still counts, since nothing has been committed yet.
    if (!progresso.setValue(linhas))
        throw Cancelado{};
    return importados;
}

} // namespace

// ---------------------------------------------------------------- ModeloPlanilha

void ModeloPlanilha::carregar(Planilha planilha)
{
    // Corrections and marks belong to the sheet being replaced. They are cleared inside the reset,
    // so no view sees them over the new cells.
    beginResetModel();
    m_planilha = std::move(planilha);
    m_editados.clear();
    m_marcadas.clear();
    endResetModel();
}

QString ModeloPlanilha::texto(int linha, int coluna) const
{
    // Corrections are kept apart and looked up first, so a cell emptied by the user stays empty
    // instead of showing the sheet's text again. The sheet's row 0 holds the titles, hence grid
    // row 0 is sheet row 1.
    const auto it = m_editados.constFind(chave(linha, coluna));
    return it != m_editados.constEnd() ? it.value() : m_planilha.celula(linha + 1, coluna);
}

void ModeloPlanilha::marcar(const QSet<int> &colunas)
{
    m_marcadas = colunas;
    // Only the background changes, so the views repaint without a reset and keep their selection.
    // An empty grid has no corner cells to name in the signal.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int ModeloPlanilha::rowCount(const QModelIndex &parent) const
{
    // The title row is not counted, and without the lower limit an empty sheet would give -1.
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : qMax(0, m_planilha.linhas() - 1);
}

int ModeloPlanilha::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_planilha.colunas();
}

QVariant ModeloPlanilha::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return texto(index.row(), index.column());
    if (role == Qt::BackgroundRole)
        return m_marcadas.contains(index.column()) ? VERDE : QColor(Qt::white);
    return {};
}

bool ModeloPlanilha::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The sheet itself is left as read. The text is not checked here; a value that does not fit
    // its field is reported during the import.
    m_editados.insert(chave(index.row(), index.column()), value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags ModeloPlanilha::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

QVariant ModeloPlanilha::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The titles across come from the sheet's first row. The numbers down the side count records
    // from 1 and are not the spreadsheet's own line numbers.
    if (orientation == Qt::Horizontal)
        return m_planilha.celula(0, section);
    return section + 1;
}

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
    // The index in this list is what the ini file stores, so changing the order would change the
    // meaning of a number already saved.
    for (Destino d : {Destino::Clientes, Destino::Fornecedores, Destino::Produtos, Destino::ContasReceber})
        cb_tabela->addItem(nomedestino(d));
    // Connected after the entries are added: the first one changes the current index, and the slot
    // uses ck_baixado and cb_conta, which are created further down.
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

    grid = new QTableView;
    ui::titulosinteiros(grid);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setAlternatingRowColors(false);
    modelo = new ModeloPlanilha(this);
    modelo->setObjectName(QStringLiteral("modelo"));
    grid->setModel(modelo);

    bt_importar = new QPushButton(QStringLiteral("Importar"));
    bt_importar->setObjectName(QStringLiteral("bt_importar"));
    ui::aoclicar(bt_importar, this, &TTabelasImpForm::bt_importarClick);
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
    baixo->addStretch();
    baixo->addWidget(bt_importar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(grid, 1);
    l->addLayout(baixo);
    // No signal was received for the entry selected while filling, so the receivables controls get
    // their first visibility here.
    cb_tabelaChange();
}

TTabelasImpForm::~TTabelasImpForm()
{
    // The global is cleared only if it still points to this form, so destroying another instance
    // does not lose the one in use.
    if (TabelasImpForm == this)
        TabelasImpForm = nullptr;
}

void TTabelasImpForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends this event on every showing, also after the form was hidden. The set-up must run
    // once, or it would reset the user's choices.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

// The import settings as the database holds them now.
static void lerajustes()
{
    db::Dataset *cfg = DM->ImportaQuery;
    // The dataset is shared through DM, so a change left open in it is dropped and the settings
    // are read as stored. Database errors pass to the caller.
    if (cfg->active() && cfg->editing())
        cfg->cancel();
    cfg->close();
    cfg->setSQL(QStringLiteral("select * from importacao"));
    cfg->open();
}

// Loads the settings, the company's accounts and the last table used. A database error is shown
// but does not keep the form from opening.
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
        // Without a default account, or with one not in the list, the index is -1 and the user has
        // to choose.
        cb_conta->setCurrentIndex(padrao.isValid() ? cb_conta->findData(padrao) : -1);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    // a position the file does not hold as a number 0 to 3 is not applied
    bool ok = false;
    const int tabela = IniFile(parametrosIni()).readString(QStringLiteral("importacao"), QStringLiteral("tabela")).toInt(&ok);
    if (ok && tabela >= 0 && tabela < cb_tabela->count())
        cb_tabela->setCurrentIndex(tabela);
    // Setting the index it already has emits no signal, so the visibility is brought up to date
    // here in any case.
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
    // The old sheet goes first, so that a file that cannot be read leaves an empty grid and not
    // rows of another file ready to import.
    modelo->carregar(Planilha());
    lb_qtde->setText(QStringLiteral("Qtde de Registros:"));
    Planilha p;
    QString falha;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Its destructor gives the cursor back on success and on every exception, before the catch
        // blocks run and before any message is shown.
        struct Cursor {
            ~Cursor() { QApplication::restoreOverrideCursor(); }
        } cursor;
        p = lerplanilha(arquivo);
    } catch (const PlanilhaErro &e) {
        // The failure is only noted here and shown after the try, when the reading is over.
        falha = e.mensagem();
    } catch (const std::bad_alloc &) {
        falha = QStringLiteral("Não há memória suficiente para ler o arquivo \"%1\".").arg(QFileInfo(arquivo).fileName());
    } catch (const std::exception &e) {
        falha = QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                    .arg(QFileInfo(arquivo).fileName(), QString::fromLocal8Bit(e.what()));
    }
    if (!falha.isEmpty()) {
        ui::error(QStringLiteral("ERRO"), falha, this);
        return;
    }
    try {
        // Settings changed while this form was open take effect with the next preview. If they
        // cannot be read the error is shown, yet the sheet is still loaded.
        lerajustes();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
    }
    // Only a sheet without any row stops here; one with just its titles is loaded and shows 0
    // records.
    if (p.linhas() == 0) {
        ui::warning(QStringLiteral("ATENÇÃO"), QStringLiteral("A planilha \"%1\" está vazia.").arg(p.aba), this);
        return;
    }
    carregar(p);
}

void TTabelasImpForm::carregar(const Planilha &planilha)
{
    modelo->carregar(planilha);
    lb_qtde->setText(QStringLiteral("Qtde de Registros: %1").arg(modelo->rowCount()));
    pintar();
}

void TTabelasImpForm::pintar()
{
    QSet<int> marcadas;
    db::Dataset *cfg = DM->ImportaQuery;
    if (cfg->active() && cfg->recNo() >= 0)
        for (const CampoImportacao &c : camposimportacao(destino()))
            if (const int n = int(cfg->asInteger(c.ajuste)); n > 0)
                marcadas << n - 1;
    modelo->marcar(marcadas);
}

void TTabelasImpForm::bt_importarClick()
{
    // Read once, so the confirmation, the import and the final message all speak of the same
    // table.
    const Destino d = destino();
    if (ui::messageBox(QStringLiteral("ATENÇÃO"),
                       QStringLiteral("Confirma importação da tabela selecionada?\n\n%1\n\nEmpresa: %2")
                           .arg(nomedestino(d), nomeempresaatual()),
                       ui::Icon::Information, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
        != QMessageBox::Yes)
        return;

    try {
        // Must come before the Importacao below, which copies the settings when it is built.
        // Without fresh settings the import does not start.
        lerajustes();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    Importacao imp(this);
    const QString chave = chaveimportacao(d);
    // Without the key column every row would count as empty and be skipped, so the user is sent to
    // the settings instead.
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
    if (modelo->rowCount() == 0) {
        ui::warning(QStringLiteral("ATENÇÃO"), QStringLiteral("Não há registros para importar. Use \"Pré-Visualizar\" "
                                                              "para carregar a planilha."), this);
        return;
    }
    if (d == Destino::ContasReceber && ck_baixado->isChecked() && cb_conta->currentIndex() < 0) {
        ui::warning(QStringLiteral("ATENÇÃO"), QStringLiteral("Escolha a conta que recebe os lançamentos baixados."), this);
        return;
    }
    // a cell the user left open counts as typed: moving off it writes it
    grid->setCurrentIndex(QModelIndex());

    bt_importar->setEnabled(false);
    bt_previsualizar->setEnabled(false);
    // Enables the buttons again on every way out of the function, early returns and exceptions
    // included.
    struct Reativar {
        TTabelasImpForm *f;
        ~Reativar()
        {
            f->bt_importar->setEnabled(true);
            f->bt_previsualizar->setEnabled(true);
        }
    } reativar{this};

    const Planilha &planilha = modelo->planilha();
    QString falha;
    bool cancelado = false;
    int importados = 0, ignoradas = 0;
    {
        // The block limits the guard's life: release() is reached only when every row went in, and
        // in all other cases the guard ends unreleased before the user is told that nothing was
        // imported.
        db::SavepointGuard importacao(DM->Transaction);
        try {
            importados = imp.executar(d, ignoradas);
            importacao.release();
        } catch (const Cancelado &) {
            cancelado = true;
        } catch (const ErroLinha &e) {
            const int linha = planilha.linha0 + 2 + e.linha;
            QString onde = QStringLiteral("linha %1 da planilha").arg(linha);
            if (e.ajuste > 0)
                onde += QStringLiteral(", coluna %1").arg(letracoluna(planilha.coluna0 + e.ajuste - 1));
            if (!e.campo.isEmpty())
                onde += QStringLiteral(" (%1)").arg(e.campo);
            falha = QStringLiteral("Não foi possível importar a %1: %2").arg(onde, e.mensagem);
        } catch (const db::DbError &e) {
            falha = e.message();
        } catch (const std::bad_alloc &) {
            falha = QStringLiteral("Não há memória suficiente para importar a planilha.");
        } catch (const std::exception &e) {
            falha = QString::fromLocal8Bit(e.what());
        } catch (...) {
            falha = QStringLiteral("Falha inesperada durante a importação.");
        }
    }
    if (cancelado) {
        ui::information(QStringLiteral("Importação"), QStringLiteral("Importação cancelada. Nada foi importado."), this);
        return;
    }
    if (!falha.isEmpty()) {
        ui::error(QStringLiteral("ERRO"), falha + QStringLiteral("\n\nNada foi importado."), this);
        return;
    }
    try {
        // The only point where the imported rows become permanent. The retaining form keeps the
        // shared transaction usable for the rest of the program.
        DM->Transaction->commitRetaining();
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message(), this);
        return;
    }
    // the engine plans by the sizes it measured: the tables have grown
    try {
        // Receivables also measure ICONTAS, since their movements go there. The rows are already
        // committed, so a failure here cannot undo the import and is not reported.
        static const QHash<Destino, QStringList> tabelas{
            {Destino::Clientes, {QStringLiteral("CLIENTES")}},
            {Destino::Fornecedores, {QStringLiteral("FORNECEDORES")}},
            {Destino::Produtos, {QStringLiteral("PRODUTOS")}},
            {Destino::ContasReceber, {QStringLiteral("CONTASREC"), QStringLiteral("ICONTAS")}},
        };
        medirindices(DM->Transaction, tabelas.value(d));
    } catch (const db::DbError &) {
        // a user who may not measure them: the plans stay as they were
    }
    // Counts are written the Brazilian way, with 12345 shown as "12.345".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    QString resumo = QStringLiteral("%1 registro(s) importado(s).").arg(br.toString(importados));
    // The second line appears only if rows were skipped, and names the empty column that caused
    // it.
    if (ignoradas > 0) {
        QString caption;
        for (const CampoImportacao &c : camposimportacao(d))
            if (c.ajuste == chave)
                caption = c.caption;
        resumo += QStringLiteral("\n%1 linha(s) sem \"%2\" não foram importadas.").arg(br.toString(ignoradas), caption);
    }
    ui::messageBox(QStringLiteral("OK"), QStringLiteral("Importação ocorrida com sucesso!\n\n") + resumo,
                   ui::Icon::Information, QMessageBox::Ok, QMessageBox::NoButton, this);
}

void TTabelasImpForm::done(int r)
{
    // Accepting, rejecting and closing a QDialog all end in done(), so the chosen table is
    // remembered however the form is left.
    IniFile(parametrosIni()).writeInteger(QStringLiteral("importacao"), QStringLiteral("tabela"), cb_tabela->currentIndex());
    QDialog::done(r);
}
