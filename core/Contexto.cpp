/*
 * Answers the screens' questions about the login by forwarding them to one TSessao held in a
 * file-wide pointer, which each function tests before use.
 */
#include "Contexto.h"

#include "db/Query.h"

namespace {
TSessao *g_sessao = nullptr;

const db::Query *usuariologado()
{
    const db::Query *q = g_sessao ? g_sessao->acesso() : nullptr;
    // A query that is closed or has no rows counts as nobody logged in, so loginatual gives an
    // empty string and restringeempresa false.
    return q && q->active() && !q->isEmpty() ? q : nullptr;
}
} // namespace

void instalarsessao(TSessao *sessao)
{
    // Only the pointer is kept: the source must be removed with nullptr before it is destroyed.
    g_sessao = sessao;
}

int empresaatual()
{
    return g_sessao ? g_sessao->empresa() : 0;
}

QString nomeempresaatual()
{
    return g_sessao ? g_sessao->nomeempresa() : QString();
}

QString loginatual()
{
    const db::Query *q = usuariologado();
    return q ? q->asString(QStringLiteral("LOGIN")) : QString();
}

bool restringeempresa()
{
    const db::Query *q = usuariologado();
    return q && q->asInteger(QStringLiteral("RESTRINGEEMPR")) == 1;
}

db::Query *acessoatual()
{
    return g_sessao ? g_sessao->acesso() : nullptr;
}

bool permitidoatual(const QString &flag)
{
    return !g_sessao || g_sessao->permitido(flag);
}

bool telapermitidaatual(const QString &tela)
{
    return !g_sessao || g_sessao->telapermitida(tela);
}
