#pragma once

// A date typed the way a shop types it: "17/01/2027", "17/01/27", "17012027", "170127"
// (also with "." or "-" between the parts). A two-digit year falls within 80 years before
// and 19 years after the current one. Anything else, an impossible date or an empty text
// gives an invalid QDate.
#include <QDate>
#include <QString>

namespace db {

QDate lerdata(const QString &texto);

} // namespace db
