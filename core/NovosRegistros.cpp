#include "NovosRegistros.h"

#include "DM.h"

namespace {

std::function<QDateTime()> &relogio()
{
    static std::function<QDateTime()> r;
    return r;
}

QVariant config(const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    db::Dataset *c = DM->ConfigQuery;
    if (!c->active() || c->recNo() < 0 || !c->hasField(nome))
        return QVariant();
    return c->value(nome);
}

QVariant acessoValor(const db::Query *acesso, const char *campo)
{
    const QString nome = QString::fromLatin1(campo);
    if (!acesso || !acesso->active() || acesso->recNo() < 0 || !acesso->hasField(nome))
        return QVariant();
    return acesso->value(nome);
}

void abrirsefechado(db::Dataset *ds)
{
    if (!ds->active())
        ds->open();
}

} // namespace

QDateTime agora()
{
    return relogio() ? relogio()() : QDateTime::currentDateTime();
}

void definirrelogio(std::function<QDateTime()> r)
{
    relogio() = std::move(r);
}

QString nprotocolo(const QString &padrao, const QDateTime &quando)
{
    if (padrao == QLatin1String("DD.MM.AAAA.HH.MM"))
        return quando.toString(QStringLiteral("ddMMyyyyhhmm"));
    if (padrao == QLatin1String("AAAA.MM.DD.HH.MM"))
        return quando.toString(QStringLiteral("yyyyMMddhhmm"));
    return QString();
}

void novaordemservico(const db::Query *acesso)
{
    const QDateTime momento = agora();
    const QDate hoje = momento.date();
    db::Dataset *os = DM_OS->OSQuery;
    abrirsefechado(os);
    os->append();
    try {
        const qint64 prazo = config("OS_PRAZOPADRAO").toLongLong();
        os->setValue(QStringLiteral("DATACADASTRO"), hoje);
        os->setValue(QStringLiteral("DATACAD"), hoje);
        os->setValue(QStringLiteral("SITUACAO"), config("OS_SITUACAO_CAD"));
        os->setValue(QStringLiteral("DATAPENTREGADIAS"), config("OS_PRAZOPADRAO"));
        os->setValue(QStringLiteral("DATAPENTREGA"), hoje.addDays(prazo));
        const QString protocolo = nprotocolo(config("OS_PADRAOPROTOCOLO").toString(), momento);
        if (!protocolo.isEmpty())
            os->setValue(QStringLiteral("NPROTOCOLO"), protocolo);
        os->setValue(QStringLiteral("TABELAPRECO"), config("OS_TABELAVENDA"));
        os->setValue(QStringLiteral("TABELAPRECOS"), config("OS_TABELASERVICO"));
        os->setValue(QStringLiteral("IDPLANODECONTA"), config("OS_PLANOCONTA"));
        os->setValue(QStringLiteral("USUARIOCAD"), acessoValor(acesso, "LOGIN"));
        if (acessoValor(acesso, "TECNICO").toString() == QLatin1String("Sim")) {
            os->setValue(QStringLiteral("IDTECNICO"), acessoValor(acesso, "IDFUNC"));
            os->setValue(QStringLiteral("TECNICO"), acessoValor(acesso, "FUNCIONARIO"));
        }
        if (acessoValor(acesso, "VENDEDOR").toString() == QLatin1String("Sim")) {
            os->setValue(QStringLiteral("IDVENDEDOR"), acessoValor(acesso, "IDFUNC"));
            os->setValue(QStringLiteral("VENDEDOR"), acessoValor(acesso, "FUNCIONARIO"));
        }
        os->setValue(QStringLiteral("PRIORIDADE"), QStringLiteral("Normal"));
        for (const char *v : {"VLPECAS", "VLSERVICOS", "VLDESLOCAMENTO", "VLDESCONTO", "VLACRESCIMO", "VLTOTAL",
                              "VLSALDO"})
            os->setValue(QString::fromLatin1(v), 0.0);
        os->setValue(QStringLiteral("HORAINI"), momento.toString(QStringLiteral("hh:mm")));

        const struct {
            db::Dataset *ds;
            const char *tabela;
        } filhos[] = {{DM_OS->OSProdQuery, "OSPROD"},
                      {DM_OS->OSServQuery, "OSSERV"},
                      {DM_OS->OSServTercQuery, "OSSERVTERC"},
                      {DM_OS->OSHorasQuery, "OSHORAS"}};
        for (const auto &f : filhos) {
            f.ds->close();
            f.ds->setSQL(QStringLiteral("select * from %1 where IDORDEM = :idordem").arg(QLatin1String(f.tabela)));
            f.ds->setParam(QStringLiteral("idordem"), 0);
            f.ds->open();
        }
    } catch (...) {
        os->cancel();
        throw;
    }
}

namespace {

void novaconta(db::Dataset *ds, const QList<QPair<const char *, QVariant>> &valores)
{
    abrirsefechado(ds);
    ds->append();
    try {
        ds->setValue(QStringLiteral("DATACAD"), agora().date());
        ds->setValue(QStringLiteral("PARCELA"), QStringLiteral("XX/XX"));
        for (const auto &v : valores)
            ds->setValue(QString::fromLatin1(v.first), v.second);
    } catch (...) {
        ds->cancel();
        throw;
    }
}

} // namespace

void novacontareceber()
{
    novaconta(DM->ContasRecQuery, {{"IDCREDIARIO", 0}});
}

void novacontapagar()
{
    novaconta(DM->ContasPagQuery,
              {{"ANEXOS", QStringLiteral("Não")}, {"FORNEORFUNC", QStringLiteral("Fornecedor")}});
}

void prepararimportacao()
{
    db::Dataset *q = DM->ImportaQuery;
    q->close();
    q->open();
    if (q->recNo() >= 0 && q->asInteger(QStringLiteral("IDIMPORTACAO")) != 0)
        q->edit();
    else
        q->append();
}

void carregargrupofin(const QString &tipo, int empresa)
{
    db::Dataset *q = DM->GrupoFinQuery;
    q->close();
    q->setSQL(QStringLiteral("select * from GRUPOFIN where TIPO = :tipo and EMPRESA = :pempresa order by DESCRICAO"));
    q->setParam(QStringLiteral("tipo"), tipo);
    q->setParam(QStringLiteral("pempresa"), empresa);
    q->open();
}
