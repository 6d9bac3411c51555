#include "FbApi.h"
#include "Database.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringList>

#include <cerrno>

#include "Ansi.h"

namespace db::fb {

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = [] {
        Database::prepareEngine();
        return Firebird::fb_get_master_interface();
    }();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider *provider()
{
    static Firebird::IProvider *p = master()->getDispatcher();
    return p;
}

DbError noteLost(Database *database, const DbError &error)
{
    if (!database)
        return error;
    if (error.isConnectionLost()) {
        database->markLost();
        return error;
    }
    if (error.hasCode(isc_req_sync) && database->attachment() && !database->lost()) {
        try {
            call([&](Status &st) { database->attachment()->ping(&st); return 0; });
        } catch (const DbError &gone) {
            if (gone.isConnectionLost()) {
                database->markLost();
                return gone;
            }
        }
    }
    return error;
}

namespace {

// The engine's text stays in the error's detail; what a person reads is said in Portuguese
// for the faults a workstation meets in use. Empty: the engine's text as it stands.
QString emPortugues(const DbError &e, int sistema, const QString &arquivo)
{
    const QString doarquivo = arquivo.isEmpty() ? QStringLiteral("O arquivo do banco de dados")
                                                : QStringLiteral("O arquivo do banco de dados %1").arg(arquivo);
    const QString t = e.message();
    if (e.isRowInUse())
        return QStringLiteral("Este registro está sendo alterado em outro terminal. "
                              "Aguarde a gravação dele e tente novamente.");
    if (e.hasCode(isc_lock_timeout))
        return QStringLiteral("Outro terminal está usando este registro há tempo demais. "
                              "Aguarde um instante e tente novamente.");
    if (e.isConnectionLost())
        return QStringLiteral("A conexão com o banco de dados foi perdida (o servidor parou ou a rede caiu). "
                              "O que está na tela continua nela: tente de novo, e o programa se conecta outra vez.");
    if (sistema == ENOSPC || t.contains(QLatin1String("No space left on device"), Qt::CaseInsensitive))
        return QStringLiteral("Não há espaço livre no disco do banco de dados: nada foi gravado. "
                              "Libere espaço no disco e tente de novo.");
    if (e.hasCode(isc_read_only_database) || sistema == EROFS
        || t.contains(QLatin1String("Read-only file system"), Qt::CaseInsensitive))
        return QStringLiteral("O banco de dados está somente para leitura: nada pode ser gravado nele. "
                              "Verifique as permissões do arquivo do banco de dados.");
    if (e.hasCode(isc_io_error) || e.hasCode(isc_io_open_err)) {
        if (sistema == ENOENT)
            return doarquivo + QStringLiteral(" não foi encontrado. "
                                              "Verifique o caminho do banco de dados nas configurações (config.ini).");
        if (sistema == EACCES || sistema == EPERM)
            return doarquivo + QStringLiteral(" não pode ser usado: falta permissão. "
                                              "Verifique as permissões do arquivo e da sua pasta.");
    }
    return QString();
}

} // namespace

DbError toError(const Firebird::IStatus *status)
{
    QList<qint64> codes;
    int sistema = 0; // the operating system's error number, when the engine gives one
    qint64 holder = 0; // the transaction that holds a row in use
    QStringList textos;
    const intptr_t *v = status->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t arg = *v++;
        if (arg == isc_arg_cstring) {
            v += 2; // length, pointer
            continue;
        }
        const intptr_t val = *v++;
        // an I/O error names the operation, then the file
        if (arg == isc_arg_string && !codes.isEmpty() && codes.last() == isc_io_error && val)
            textos << QString::fromUtf8(reinterpret_cast<const char *>(val));
        if (arg == isc_arg_gds)
            codes << qint64(val);
        else if (arg == isc_arg_unix && sistema == 0)
            sistema = int(val);
        else if (arg == isc_arg_number && !codes.isEmpty() && codes.last() == isc_concurrent_transaction)
            holder = qint64(val);
    }
    char buf[4096];
    util()->formatStatus(buf, sizeof buf, const_cast<Firebird::IStatus *>(status));
    const int sqlcode = int(isc_sqlcode(reinterpret_cast<const ISC_STATUS *>(status->getErrors())));
    // values quoted in the text come in the connection's code page
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(buf, qsizetype(strlen(buf))));
    if (utf8.hasError())
        text = deansi(QByteArrayView(buf, qsizetype(strlen(buf))));
    text = text.trimmed();
    const DbError engine(text, codes, sqlcode);
    const QString dito = emPortugues(engine, sistema, textos.value(1));
    DbError erro = dito.isEmpty() ? engine : DbError(dito, codes, sqlcode, text);
    erro.setHolder(holder);
    return erro;
}

} // namespace db::fb
