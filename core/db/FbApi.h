#pragma once

// Internal to the database layer: the Firebird object API and its error conversion.
#include <firebird/Interface.h>
#include <ibase.h>

#include "DbError.h"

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

} // namespace db::fb
