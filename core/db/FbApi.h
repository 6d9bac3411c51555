#pragma once

// Internal to the database layer: the Firebird object API and its error conversion.
#include <firebird/Interface.h>
#include <ibase.h>

#include <utility>

#include "DbError.h"

namespace db {
class Database;
}

namespace db::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

// Status wrapper that throws Firebird::FbException; convert with toError().
using Status = Firebird::ThrowStatusWrapper;

DbError toError(const Firebird::IStatus *status);

// Runs f(status) and turns any Firebird failure into a DbError.
template<typename F>
auto call(F &&f)
{
    Status status(master()->getStatus());
    struct Dispose { Status &s; ~Dispose() { s.dispose(); } } dispose{status};
    try {
        return f(status);
    } catch (const Firebird::FbException &e) {
        throw toError(e.getStatus());
    }
}

// The same on a connection: an error that says the connection is gone marks it lost, so
// that the next operation attaches again. A request out of step with the server (what a
// broken connection can give first) has the connection looked at; when it is gone, the error
// says so. Answers the error to throw.
DbError noteLost(Database *database, const DbError &error);

template<typename F>
auto call(Database *database, F &&f)
{
    try {
        return call(std::forward<F>(f));
    } catch (const DbError &e) {
        throw noteLost(database, e);
    }
}

} // namespace db::fb
