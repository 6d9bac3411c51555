/*
 * Builds the shared datasets on one connection and its default transaction, then opens that
 * connection at start-up. The table lists of the header are expanded several times with different
 * macros, so one list line yields the member, its creation and its catalogue entry. Datasets that
 * need more than a plain select get their own text, refresh, calculated field or format in the
 * constructors. DataModuleCreate comes after construction: it sets path and password, connects,
 * and only then upgrades the schema. TDM_OS borrows the connection of the TDM it is given, so that
 * one must be built first.
 */
#include "DM.h"

#include <QDir>
#include <QFileInfo>

#include "IniFile.h"
#include "Upgrade.h"
#include "ui/Messages.h"

TDM *DM = nullptr;
TDM_OS *DM_OS = nullptr;

namespace {

// Makes one updatable dataset from a list line. The object name it sets is what dataset() later
// searches for, and the owner decides which module lists the dataset and deletes it.
db::Dataset *tableDataset(QObject *owner, db::Database *database, const DatasetEntry &e)
{
    auto *ds = new db::Dataset(database, database->defaultTransaction(), owner);
    ds->setObjectName(QString::fromLatin1(e.name));
    const QString table = QString::fromLatin1(e.table);
    ds->setSQL(QStringLiteral("select * from ") + table);
    // The table name gives the generator name: CLIENTES leads to GEN_CLIENTES_ID. Entries marked
    // false, such as CIDADES, pass an empty name instead.
    ds->setUpdateTable(table, QString::fromLatin1(e.key),
                       e.generator ? QStringLiteral("GEN_%1_ID").arg(table) : QString());
    return ds;
}

QList<db::Dataset *> childDatasets(const QObject *owner)
{
    // Only direct children count, so a dataset owned by some deeper object does not appear in the
    // module's list.
    return owner->findChildren<db::Dataset *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

const QList<DatasetEntry> &TDM::catalogue()
{
    // The macro turns each list line into four values, the first three as text. The list is built
    // on the first call and shared by later ones, so the returned reference stays valid.
    static const QList<DatasetEntry> entries = {
#define BREVANT_ENTRY(n, t, k, g) {#n, #t, #k, g},
        BREVANT_DM_TABLES(BREVANT_ENTRY)
#undef BREVANT_ENTRY
    };
    return entries;
}

const QList<DatasetEntry> &TDM_OS::catalogue()
{
    static const QList<DatasetEntry> entries = {
#define BREVANT_ENTRY(n, t, k, g) {#n, #t, #k, g},
        BREVANT_DM_OS_TABLES(BREVANT_ENTRY)
#undef BREVANT_ENTRY
    };
    return entries;
}

QString TDM::selecaoCrediario()
{
    // Both "first 1" subselects use the same filter and order, so the due date and the value come
    // from the same instalment; change them together. With instalments 1 (paid), 2 and 3 (both 'a
    // Receber'), COUNT is 3 and the date and value are those of 2. With none open, both are null.
    // COUNT is quoted because it is a function name in SQL.
    return QStringLiteral(R"(CREDIARIO.*,
  (select count(*) from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO) as "COUNT",
  (select first 1 R.DATAVENCTO from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO
    and R.SITUACAO = 'a Receber' order by R.IDCONTAREC) as DATAVENCTO,
  (select first 1 R.VALOR from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO
    and R.SITUACAO = 'a Receber' order by R.IDCONTAREC) as VALOR)");
}

QString TDM::sqlCrediario()
{
    return QStringLiteral("select ") + selecaoCrediario() + QStringLiteral("\nfrom CREDIARIO");
}

TDM::TDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    // The connection comes first: every dataset below takes it and its default transaction as
    // arguments.
    Database = new db::Database(this);
    Database->setObjectName(QStringLiteral("Database"));
    Transaction = Database->defaultTransaction();
    Transaction->setObjectName(QStringLiteral("Transaction"));

// Member and object name come from the same list entry, so dataset("CliQuery") finds the object
// that the member CliQuery points to.
#define BREVANT_CREATE(n, t, k, g) n = tableDataset(this, Database, {#n, #t, #k, g});
    BREVANT_DM_TABLES(BREVANT_CREATE)
#undef BREVANT_CREATE

    auto plain = [this](const char *name, const QString &sql) {
        // Unlike tableDataset, this names no update table, key or generator.
        auto *ds = new db::Dataset(Database, Transaction, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSQL(sql);
        return ds;
    };
    // The latest history row of each cheque gives HIST_STATUS and HIST_DATA. Undated rows sort
    // last and the highest CODIGO wins among equal dates. The two subselects must keep the same
    // order, or status and date could come from different rows.
    ContasRecChequeQuery = plain("ContasRecChequeQuery", QStringLiteral(R"(select CONTASREC.*,
  (select first 1 H.STATUS from HISTORICOCHEQUES H where H.IDCHEQUE = CONTASREC.IDCONTAREC
    order by H.DATA desc nulls last, H.CODIGO desc) as HIST_STATUS,
  (select first 1 H.DATA from HISTORICOCHEQUES H where H.IDCHEQUE = CONTASREC.IDCONTAREC
    order by H.DATA desc nulls last, H.CODIGO desc) as HIST_DATA
from CONTASREC
where exists (select 1 from GRUPOFIN G where G.TIPO = 'ES' and G.DESCRICAO = CONTASREC.ESPECIE
  and G.EMPRESA = CONTASREC.EMPRESA and G.TIPO2 in ('Cheque (a Prazo)', 'Cheque (a Vista)')))"));
    // The left join keeps receivables that have no boleto yet, with the B columns null.
    // B.IDCONTAREC is renamed because CONTASREC.* already brings a column of that name.
    ContasRecBoletosQuery = plain("ContasRecBoletosQuery", QStringLiteral(R"(select CONTASREC.*,
  B.IDBOLETO, B.IDCONTAREC as IDCONTAREC1, B.ESPECIE2, B.NOSSONUMERO, B.NOSSONUMERODIG, B.MORADIARIAP,
  B.MORADIARIA, B.MULTA, B.INSTRUCAO, B.DATAPAGTO, B.SITUACAO2, B.ACEITE, B.DATAGERA, B.HISTORICO,
  B.NOSSONUMCOMPLETO, B.DEMONSTRATIVO
from CONTASREC
left join CONTASREC_BOLETOS B on B.IDCONTAREC = CONTASREC.IDCONTAREC
where exists (select 1 from GRUPOFIN G where G.TIPO = 'ES' and G.DESCRICAO = CONTASREC.ESPECIE
  and G.EMPRESA = CONTASREC.EMPRESA and G.TIPO2 = 'Boleto (a Prazo)'))"));
    // The home panel's grids: the narrow field sets, until the panel sets its own text.
    ContasRecDiaQuery = plain("ContasRecDiaQuery",
                              QStringLiteral("select IDCONTAREC, SITUACAO, DATACAD, DATAVENCTO, VALOR, CLIENTE, GRUPO, "
                                             "ESPECIE, EMPRESA from CONTASREC"));
    ContasPagDiaQuery = plain("ContasPagDiaQuery",
                              QStringLiteral("select IDCONTAPAG, SITUACAO, DATACAD, DATAVENCTO, VALOR, FORNECEDOR, GRUPO, "
                                             "ESPECIE, EMPRESA from CONTASPAG"));
    // These start with an empty text, so a caller has to set one before opening them.
    AuxQuery1 = plain("AuxQuery1", QString());
    AuxQuery2 = plain("AuxQuery2", QString());
    AuxQuery3 = plain("AuxQuery3", QString());
    AuxQuery4 = plain("AuxQuery4", QString());
    AuxQuery5 = plain("AuxQuery5", QString());
    LimiteRegQuery = plain("LimiteRegQuery", QString());

    // Customers with their number of contracts; the refresh recounts them.
    const QString totContratos = QStringLiteral(
        "(select count(*) from CONTRATOSCLI K where K.IDCLIENTE = CLIENTES.IDCLIENTE) as TOTCONTRATOS");
    CliQuery->setSQL(QStringLiteral("select CLIENTES.*, %1 from CLIENTES").arg(totContratos));
    // The refresh repeats the column list of the main select, so a row read again by its key still
    // carries TOTCONTRATOS.
    CliQuery->setRefreshSQL(
        QStringLiteral("select CLIENTES.*, %1 from CLIENTES where CLIENTES.IDCLIENTE = :IDCLIENTE").arg(totContratos));

    // Days overdue of an open receivable, counted to today on every fetch.
    ContasRecQuery->addCalcField(QStringLiteral("DIAS_ATRAZO"), db::FieldType::Integer, [](const db::Query &q) {
        // The text of a dataset can be replaced by one without these columns; the count is then 0
        // instead of a read of a missing field.
        if (!q.hasField(QStringLiteral("DATAVENCTO")) || !q.hasField(QStringLiteral("SITUACAO")))
            return QVariant(qint64(0));
        const QDate vencto = q.asDate(QStringLiteral("DATAVENCTO"));
        const QDate hoje = QDate::currentDate();
        // Due on 10 March and still 'a Receber' on 15 March gives 5. Due today, due later, without
        // a date or in any other situation gives 0.
        if (vencto.isValid() && vencto < hoje && q.asString(QStringLiteral("SITUACAO")) == QLatin1String("a Receber"))
            return QVariant(qint64(vencto.daysTo(hoje)));
        return QVariant(qint64(0));
    });

    // Store-credit plans that have instalments: their count, and due date and value of the
    // first open one.
    const QString crediario = sqlCrediario();
    CrediarioQuery->setSQL(crediario + QStringLiteral(
        "\nwhere exists (select 1 from CONTASREC R where R.IDCREDIARIO = CREDIARIO.IDCREDIARIO)"));
    // The refresh goes by key alone, without the condition on instalments, so it still finds a
    // plan whose last instalment was deleted while the plan was on screen.
    CrediarioQuery->setRefreshSQL(crediario + QStringLiteral("\nwhere CREDIARIO.IDCREDIARIO = :IDCREDIARIO"));

    // Display settings and edit masks carried by the fields.
    for (const char *f : {"TOTALVENDA", "TOTALDESC", "TOTALFRETE", "TOTALIPI", "TOTALICMSST"})
        VendasQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
    ContasRecQuery->setEditMask(QStringLiteral("PARCELA"), QStringLiteral("99/99;1;_"));
    ContasPagQuery->setEditMask(QStringLiteral("PARCELA"), QStringLiteral("99/99;1;_"));
    // Besides the keys, the NCM code is the one required field.
    connect(TabelaNCMQuery, &db::Query::opened, this, [this] {
        if (db::FieldDef *f = TabelaNCMQuery->fieldDef(QStringLiteral("NCM")))
            f->required = true;
    });
}

TDM::~TDM()
{
    // The global is cleared only when it points to this object, so destroying a second TDM leaves
    // the active one reachable. The datasets are children and go afterwards, with the QObject
    // base.
    if (DM == this)
        DM = nullptr;
}

QString TDM::databasePassword()
{
    // The file is read on each call, so a changed setting counts from the next call on.
    return IniFile(configIniPath()).readString(QStringLiteral("geral"), QStringLiteral("senhabd"));
}

bool TDM::avisarconfigaberto(QWidget *parent)
{
    const QFileInfo arquivo(configIniPath());
    // Either read bit is enough to warn: mode 640 warns, 600 does not. A missing file gives no
    // warning.
    if (!arquivo.exists() || !(arquivo.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)))
        return false;
    ui::warning(QStringLiteral("ATENÇÃO"),
                QStringLiteral("O arquivo %1 pode ser lido por outros usuários deste computador, e ele guarda a "
                               "senha do banco de dados e a chave das senhas gravadas.\nRestrinja-o ao seu usuário "
                               "(chmod 600 %1).")
                    .arg(QDir::toNativeSeparators(arquivo.absoluteFilePath())),
                parent);
    return true;
}

// Answers false only when the connection fails. The quiet and the normal start differ just in the
// message shown for that failure.
bool TDM::DataModuleCreate(const QStringList &arguments)
{
    avisarconfigaberto();
    const IniFile ini(configIniPath());
    // the configured path always replaces whatever was set before, also when empty
    Database->setDatabaseName(ini.readString(QStringLiteral("geral"), QStringLiteral("base")));
    // Path and password must both be set before connect() below uses them.
    Database->setPassword(databasePassword());
    if (!inicioSilencioso(arguments)) {
        try {
            if (!Database->connected())
                Database->connect();
        } catch (const db::DbError &) {
            ui::messageBox(QStringLiteral("ATENÇÃO"),
                           QStringLiteral("Não foi possível realizar a comunicação com o banco de dados. Verifique as "
                                          "configurações ou entre em contato com o suporte da Vexa Vadedizi."),
                           ui::Icon::Error);
            return false;
        }
    } else {
        try {
            if (!Database->connected())
                Database->connect();
        } catch (const db::DbError &e) {
            // quiet start: the driver's own text, then the program ends
            ui::error(QStringLiteral("ERRO"), e.message());
            return false;
        }
    }
    try {
        // The upgrade works through the shared transaction, so it can only run once the connection
        // is open.
        atualizarbanco(Transaction, arguments);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message());
    }
    return true;
}

db::Dataset *TDM::dataset(const QString &name) const
{
    // Gives nullptr for an unknown name. It also finds the datasets made by plain(), which
    // catalogue() does not list.
    return findChild<db::Dataset *>(name, Qt::FindDirectChildrenOnly);
}

QList<db::Dataset *> TDM::datasets() const
{
    return childDatasets(this);
}

// The datasets belong to this object but run on dm's connection and default transaction, so dm
// must outlive it. For the same reason dm->datasets() does not list them.
TDM_OS::TDM_OS(TDM *dm, QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM_OS"));
#define BREVANT_CREATE(n, t, k, g) n = tableDataset(this, dm->Database, {#n, #t, #k, g});
    BREVANT_DM_OS_TABLES(BREVANT_CREATE)
#undef BREVANT_CREATE
    for (const char *f : {"VALOR", "VALORTOTAL"}) {
        OSProdQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
        OSServQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
        OSServTercQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
    }
    OSHorasQuery->setDisplayFormat(QStringLiteral("VALORHORA"), QStringLiteral("currency"));
    OSHorasQuery->setDisplayFormat(QStringLiteral("VALORTOT"), QStringLiteral("currency"));
    OSQuery->setEditMask(QStringLiteral("HORAINI"), QStringLiteral("!99:99;1; "));
    OSQuery->setEditMask(QStringLiteral("HORAFIN"), QStringLiteral("!99:99;1; "));
}

db::Dataset *TDM_OS::dataset(const QString &name) const
{
    return findChild<db::Dataset *>(name, Qt::FindDirectChildrenOnly);
}

QList<db::Dataset *> TDM_OS::datasets() const
{
    return childDatasets(this);
}
