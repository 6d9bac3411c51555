/*
 * Gives tests database rows and settings for the service screens. The two insert helpers run in
 * the transaction they are given and issue no commit, so the caller commits when another
 * transaction must see the rows. The settings helper instead works on DM->Transaction, commits,
 * and then reselects company 1.
 */
#pragma once

// Test helper for the service screens: services and service groups written straight into the
// database, and the company's service settings.
#include "Clientes.h"

struct Servico {
    QString cod;
    QString descricao;
    double valor = 0, valor2 = 0, valor3 = 0;
    QString grupo = {};
    int empresa = 1;
};

inline void gravarservico(db::Transaction *tr, const Servico &s)
{
    // The id comes from the generator, so callers refer to a service by its code. An empty grupo
    // is stored as NULL rather than as an empty string.
    db::Query::exec(tr,
                    "insert into SERVICOS (IDSERVICO, NSERVICO, DESCRICAO, VALOR, VALOR2, VALOR3, UNIDADE, GRUPO, EMPRESA) "
                    "values (gen_id(GEN_SERVICOS_ID, 1), :cod, :descricao, :v1, :v2, :v3, 'UN', :grupo, :empresa)",
                    {{"cod", s.cod}, {"descricao", s.descricao}, {"v1", s.valor}, {"v2", s.valor2}, {"v3", s.valor3},
                     {"grupo", s.grupo.isEmpty() ? QVariant() : QVariant(s.grupo)}, {"empresa", s.empresa}});
}

inline void gravargrupo(db::Transaction *tr, const QString &codigo, const QString &descricao, int empresa = 1)
{
    db::Query::exec(tr,
                    "insert into GRUPOSSERV (IDGRUPO, CODIGO, DESCRICAO, EMPRESA) "
                    "values (gen_id(GEN_GRUPOSSERV_ID, 1), :c, :d, :e)",
                    {{"c", codigo}, {"d", descricao}, {"e", empresa}});
}

inline const char *UMA_TABELA = "Trabalhar com 01 tabela de preço";
inline const char *DUAS_TABELAS = "Trabalhar com 02 tabelas de preço";
inline const char *TRES_TABELAS = "Trabalhar com 03 tabelas de preço";

// The service settings of company 1, reloaded as a company switch does.
inline void configurarservicos(AmbienteClientes &amb, const QString &quantas, const QVariant &digitos = 4,
                               const QStringList &nomes = {"BALCAO", "ATACADO", "CONTRATO"})
{
    // QStringList::value() yields a null string past the end, so a list with one name is accepted
    // and leaves the other two names empty.
    db::Query::exec(DM->Transaction,
                    "update CONFIG set SERV_QTDETABPRECOS = :q, SERV_QTDEDIGCODPROD = :d, SERV_TAB01 = :t1, "
                    "SERV_TAB02 = :t2, SERV_TAB03 = :t3 where EMPRESA = 1",
                    {{"q", quantas}, {"d", digitos}, {"t1", nomes.value(0)}, {"t2", nomes.value(1)}, {"t3", nomes.value(2)}});
    // The commit comes before the company is set, so the reload finds the new values even from
    // another transaction.
    DM->Transaction->commitRetaining();
    amb.principal.definirempresa(1, "MINHA EMPRESA");
}
