#include "Contexto.h"

#include "Principal.h"

int empresaatual()
{
    return PrincipalForm ? PrincipalForm->empresa() : 0;
}

QString nomeempresaatual()
{
    return PrincipalForm ? PrincipalForm->lb_nome_empresa->text() : QString();
}

QString loginatual()
{
    if (!PrincipalForm || !PrincipalForm->AcessoQuery->active() || PrincipalForm->AcessoQuery->isEmpty())
        return QString();
    return PrincipalForm->AcessoQuery->asString(QStringLiteral("LOGIN"));
}

bool restringeempresa()
{
    if (!PrincipalForm || !PrincipalForm->AcessoQuery->active() || PrincipalForm->AcessoQuery->isEmpty())
        return false;
    return PrincipalForm->AcessoQuery->asInteger(QStringLiteral("RESTRINGEEMPR")) == 1;
}
