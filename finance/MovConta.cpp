/*
 * Books rows in ICONTAS and reads money figures back from them. lancarmovimento turns a filled
 * MovConta into one insert, with small helpers mapping empty text, absent links and false flags to
 * NULL; saldoconta and totaisperiodo sum the signed VALOR column, and descricaoestorno builds the
 * text for a reversed row. Queries run in the transaction the caller passes.
 */
#include "MovConta.h"

#include <QLocale>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

#include "Contexto.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace {

// Folds a valid but null variant into an invalid one, so both reach the insert alike. A zero
// passes through unchanged.
QVariant movcontaLink(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? v : QVariant();
}

// False is stored as NULL, not 0, so a query for unset flags has to test for NULL.
QVariant movcontaFlag(bool on)
{
    return on ? QVariant(1) : QVariant();
}

QVariant movcontaTexto(const QString &s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

} // namespace

qint64 lancarmovimento(db::Transaction *transacao, const MovConta &m)
{
    const QString usuario = m.usuario.isEmpty() ? loginatual() : m.usuario;
    const QVariantMap p{
        {QStringLiteral("idconta"), m.idconta},
        {QStringLiteral("data"), m.data.isValid() ? QVariant(m.data) : QVariant()},
        {QStringLiteral("descricao"), movcontaTexto(m.descricao)},
        {QStringLiteral("grupo"), movcontaTexto(m.grupo)},
        {QStringLiteral("idplanoconta"), movcontaLink(m.idplanoconta)},
        {QStringLiteral("valor"), arredondarvalor(m.valor)},
        {QStringLiteral("usuario"), movcontaTexto(usuario)},
        {QStringLiteral("cliforne"), movcontaTexto(m.cliforne)},
        {QStringLiteral("formapagto"), movcontaTexto(m.formapagto)},
        {QStringLiteral("obs"), movcontaTexto(m.obsfaturamento)},
        {QStringLiteral("ndoc"), movcontaTexto(m.ndoc)},
        {QStringLiteral("historicoimp"), movcontaTexto(m.historicoimp)},
        {QStringLiteral("idcontarec"), movcontaLink(m.idcontarec)},
        {QStringLiteral("idcontapag"), movcontaLink(m.idcontapag)},
        {QStringLiteral("idvenda"), movcontaLink(m.idvenda)},
        {QStringLiteral("idos"), movcontaLink(m.idos)},
        {QStringLiteral("idcompra"), movcontaLink(m.idcompra)},
        {QStringLiteral("idrecarga"), movcontaLink(m.idrecarga)},
        {QStringLiteral("idtroca"), movcontaLink(m.idtroca)},
        {QStringLiteral("flag1"), movcontaFlag(m.flag1)},
        {QStringLiteral("associada"), movcontaFlag(m.associada)},
        {QStringLiteral("conciliada"), movcontaFlag(m.conciliada)},
    };
    // The generator supplies the key inside the insert and returning hands it back, so the id of
    // this very row is known without a second query.
    return db::Query::scalar(
               transacao,
               QStringLiteral(
                   "insert into ICONTAS (IDICONTA, IDCONTA, DATA, DESCRICAO, GRUPO, IDPLANOCONTA, VALOR, USUARIO, "
                   "CLIFORNE, FORMAPAGTO, OBSFATURAMENTO, NDOC, HISTORICOIMP, IDCONTAREC, IDCONTAPAG, IDVENDA, IDOS, "
                   "IDCOMPRA, IDRECARGA, IDTROCA, FLAG1, ASSOCIADA, CONCILIADA) values (gen_id(GEN_ICONTAS_ID, 1), :idconta, "
                   ":data, :descricao, :grupo, :idplanoconta, :valor, :usuario, :cliforne, :formapagto, :obs, :ndoc, "
                   ":historicoimp, :idcontarec, :idcontapag, :idvenda, :idos, :idcompra, :idrecarga, :idtroca, :flag1, "
                   ":associada, :conciliada) returning IDICONTA"),
               p)
        .toLongLong();
}

double saldoconta(db::Transaction *transacao, qint64 idconta)
{
    const QVariant v = db::Query::scalar(
        transacao, QStringLiteral("select sum(VALOR) from ICONTAS where IDCONTA = :idconta"),
        {{QStringLiteral("idconta"), idconta}});
    return arredondarvalor(v.toDouble());
}

TotaisPeriodo totaisperiodo(db::Transaction *transacao, qint64 idconta, const QDate &inicio, const QDate &fim)
{
    db::Query q(transacao->database(), transacao);
    // Zero and NULL values match neither case and add nothing to either sum. A row with a NULL
    // DATA fails the between test, though saldoconta counts it.
    q.setSQL(QStringLiteral("select sum(case when VALOR > 0 then VALOR end) as ENTRADAS, "
                            "sum(case when VALOR < 0 then VALOR end) as SAIDAS from ICONTAS "
                            "where IDCONTA = :idconta and DATA between :inicio and :fim"));
    q.setParam(QStringLiteral("idconta"), idconta);
    q.setParam(QStringLiteral("inicio"), inicio);
    q.setParam(QStringLiteral("fim"), fim);
    q.open();
    TotaisPeriodo t;
    t.entradas = arredondarvalor(q.asFloat(QStringLiteral("ENTRADAS")));
    t.saidas = arredondarvalor(q.asFloat(QStringLiteral("SAIDAS")));
    // Adding the two rounded parts keeps the total in agreement with them: 100.50 and -30.25 give
    // 70.25.
    t.total = arredondarvalor(t.entradas + t.saidas);
    return t;
}

QString descricaoestorno(const QString &descricao, double valor)
{
    constexpr int tamanho = 150;
    const QString inicio = QStringLiteral("[ESTORNO] ");
    const QString fim = QStringLiteral(" / ") + formatarvalor(valor);
    // When fim is 11 characters long, 150 - (10 + 11) leaves 129 for the old description. The
    // floor of 0 matters because left() returns the whole string for a negative length.
    return inicio + descricao.left(qMax(0, tamanho - int(inicio.size() + fim.size()))) + fim;
}
