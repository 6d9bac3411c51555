#include "DM.h"

#include "IniFile.h"
#include "Upgrade.h"
#include "ui/Messages.h"

TDM *DM = nullptr;
TDM_OS *DM_OS = nullptr;

namespace {

db::Dataset *tableDataset(QObject *owner, db::Database *database, const DatasetEntry &e)
{
    auto *ds = new db::Dataset(database, database->defaultTransaction(), owner);
    ds->setObjectName(QString::fromLatin1(e.name));
    const QString table = QString::fromLatin1(e.table);
    ds->setSQL(QStringLiteral("select * from ") + table);
    ds->setUpdateTable(table, QString::fromLatin1(e.key),
                       e.generator ? QStringLiteral("GEN_%1_ID").arg(table) : QString());
    return ds;
}

QList<db::Dataset *> childDatasets(const QObject *owner)
{
    return owner->findChildren<db::Dataset *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

const QList<DatasetEntry> &TDM::catalogue()
{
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

TDM::TDM(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("DM"));
    Database = new db::Database(this);
    Database->setObjectName(QStringLiteral("Database"));
    Transaction = Database->defaultTransaction();
    Transaction->setObjectName(QStringLiteral("Transaction"));

#define BREVANT_CREATE(n, t, k, g) n = tableDataset(this, Database, {#n, #t, #k, g});
    BREVANT_DM_TABLES(BREVANT_CREATE)
#undef BREVANT_CREATE

    auto plain = [this](const char *name, const QString &sql) {
        auto *ds = new db::Dataset(Database, Transaction, this);
        ds->setObjectName(QString::fromLatin1(name));
        ds->setSQL(sql);
        return ds;
    };
    ContasRecChequeQuery = plain("ContasRecChequeQuery", QString());
    ContasRecBoletosQuery = plain("ContasRecBoletosQuery", QString());
    ContasRecDiaQuery = plain("ContasRecDiaQuery", QStringLiteral("select * from CONTASREC"));
    ContasPagDiaQuery = plain("ContasPagDiaQuery", QStringLiteral("select * from CONTASPAG"));
    AuxQuery1 = plain("AuxQuery1", QString());
    AuxQuery2 = plain("AuxQuery2", QString());
    AuxQuery3 = plain("AuxQuery3", QString());
    AuxQuery4 = plain("AuxQuery4", QString());
    AuxQuery5 = plain("AuxQuery5", QString());
    LimiteRegQuery = plain("LimiteRegQuery", QString());

    // Display settings and edit masks carried by the fields.
    for (const char *f : {"TOTALVENDA", "TOTALDESC", "TOTALFRETE", "TOTALIPI", "TOTALICMSST"})
        VendasQuery->setDisplayFormat(QString::fromLatin1(f), QStringLiteral("currency"));
    ContasRecQuery->setEditMask(QStringLiteral("PARCELA"), QStringLiteral("99/99;1;_"));
    ContasPagQuery->setEditMask(QStringLiteral("PARCELA"), QStringLiteral("99/99;1;_"));
}

TDM::~TDM()
{
    if (DM == this)
        DM = nullptr;
}

QString TDM::databasePassword()
{
    return IniFile(configIniPath()).readString(QStringLiteral("geral"), QStringLiteral("senhabd"));
}

bool TDM::DataModuleCreate(const QStringList &arguments)
{
    const IniFile ini(configIniPath());
    // the configured path always replaces whatever was set before, also when empty
    Database->setDatabaseName(ini.readString(QStringLiteral("geral"), QStringLiteral("base")));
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
        atualizarbanco(Transaction, arguments);
    } catch (const db::DbError &e) {
        ui::error(QStringLiteral("ERRO"), e.message());
    }
    return true;
}

db::Dataset *TDM::dataset(const QString &name) const
{
    return findChild<db::Dataset *>(name, Qt::FindDirectChildrenOnly);
}

QList<db::Dataset *> TDM::datasets() const
{
    return childDatasets(this);
}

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
