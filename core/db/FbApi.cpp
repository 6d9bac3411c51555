#include "FbApi.h"
#include "Database.h"

#include <QByteArray>
#include <QStringDecoder>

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

DbError toError(const Firebird::IStatus *status)
{
    QList<qint64> codes;
    const intptr_t *v = status->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t arg = *v++;
        const intptr_t val = *v++;
        if (arg == isc_arg_gds)
            codes << qint64(val);
        else if (arg == isc_arg_cstring)
            ++v; // length, pointer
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
    if (engine.isRowInUse())
        return DbError(QStringLiteral("Este registro está sendo alterado em outro terminal. "
                                      "Aguarde a gravação dele e tente novamente."),
                       codes, sqlcode, text);
    return engine;
}

} // namespace db::fb
