#pragma once

// The login context as the screens read it: the current company (code and name), the
// user's row of USUARIOS with the flags of the access level, and what those flags allow.
// The main window installs itself as the source when it is created and leaves when it
// ends; with no source installed (a screen opened on its own, a test) the company is 0,
// no one is logged in and every flag allows.
#include <QString>

namespace db { class Query; }

class TSessao {
public:
    virtual ~TSessao() = default;
    virtual int empresa() const = 0;
    virtual QString nomeempresa() const = 0;
    // The user's row of USUARIOS, the employee's TECNICO and VENDEDOR and the level's flags.
    virtual db::Query *acesso() const = 0;
    // An access flag of the user's level allows unless it holds 2 (empty allows).
    virtual bool permitido(const QString &flag) const = 0;
    // Whether the user's level lets a screen open, from wherever it is asked for.
    virtual bool telapermitida(const QString &tela) const { return true; }
};

// Installs the source of the login context; nullptr removes it.
void instalarsessao(TSessao *sessao);

int empresaatual();
QString nomeempresaatual();
QString loginatual();
// True when the user is restricted to the current company (USUARIOS.RESTRINGEEMPR = 1).
bool restringeempresa();
// The logged-in user's access row, or nullptr when there is no login context.
db::Query *acessoatual();
// What permitido() of the login context answers; true with no login context.
bool permitidoatual(const QString &flag);
// What telapermitida() of the login context answers; true with no login context.
bool telapermitidaatual(const QString &tela);
