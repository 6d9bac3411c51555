#include "FbApi.h"
#include "Database.h"

#include <QByteArray>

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
    QString text = QString::fromUtf8(buf).trimmed();
    return DbError(text, codes, sqlcode);
}

} // namespace db::fb
