#include "PedidoCompra.h"

#include <QDate>
#include <stdexcept>

#include "Faturamento.h"
#include "MovEstoque.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace compras {

namespace {

struct Pedido {
    qint64 id = 0;
    QString ncompra;
    int empresa = 0;
    QString situacao;
    QString codfornecedor;
    QString fornecedor;
    QString comprador;
    double vlprod = 0;
    QVariant idplanodeconta;
    QString planodeconta;
    QString centrocusto;
};

Pedido pedidocompraLer(db::Transaction *tra, qint64 idcompra)
{
    db::Query q(tra->database(), tra);
    q.setSQL(QStringLiteral("select * from COMPRAS where IDCOMPRA = :id"));
    q.setParam(QStringLiteral("id"), idcompra);
    q.open();
    if (q.isEmpty())
        throw std::runtime_error("Registro não localizado!");
    Pedido p;
    p.id = idcompra;
    p.ncompra = q.asString(QStringLiteral("NCOMPRA"));
    p.empresa = int(q.asInteger(QStringLiteral("EMPRESA")));
    p.situacao = q.asString(QStringLiteral("SITUACAO"));
    p.codfornecedor = q.asString(QStringLiteral("CODFORNECEDOR"));
    p.fornecedor = q.asString(QStringLiteral("FORNECEDOR"));
    p.comprador = q.asString(QStringLiteral("COMPRADOR"));
    p.vlprod = q.asFloat(QStringLiteral("VLPROD"));
    p.idplanodeconta = q.value(QStringLiteral("IDPLANODECONTA"));
    p.planodeconta = q.asString(QStringLiteral("PLANODECONTA"));
    p.centrocusto = q.asString(QStringLiteral("CENTROCUSTO"));
    return p;
}

QVariant pedidocompraOuNulo(const QString &texto)
{
    return texto.isEmpty() ? QVariant() : QVariant(texto);
}

} // namespace

double qtdeentrada(double qtde, const QVariant &fatconversao)
{
    const double f = fatconversao.toDouble();
    return fatconversao.isValid() && !fatconversao.isNull() && f != 0 ? qtde * f : qtde;
}

bool temprodutozero(db::Transaction *tra, const QString &ncompra, int empresa)
{
    return db::Query::scalar(tra,
                             QStringLiteral("select count(*) from ICOMPRA where NCOMPRA = :n and EMPRESA = :e and NPROD = '0'"),
                             {{QStringLiteral("n"), ncompra}, {QStringLiteral("e"), empresa}})
               .toLongLong()
           > 0;
}

QString confirmarentrega(db::Transaction *tra, qint64 idcompra)
{
    db::SavepointGuard sp(tra);
    const Pedido p = pedidocompraLer(tra, idcompra);
    db::Query::exec(tra,
                    QStringLiteral("update COMPRAS set SITUACAO = :s, DATAENTREGA = :d where IDCOMPRA = :id"),
                    {{QStringLiteral("s"), ENTREGUE}, {QStringLiteral("d"), QDate::currentDate()}, {QStringLiteral("id"), idcompra}});

    db::Query l(tra->database(), tra);
    l.setSQL(QStringLiteral("select * from ICOMPRA where NCOMPRA = :n and EMPRESA = :e order by IDICOMPRA"));
    l.setParam(QStringLiteral("n"), p.ncompra);
    l.setParam(QStringLiteral("e"), p.empresa);
    l.open();

    estoque::Movimento m;
    m.tipo = estoque::ENTRADA;
    m.historico = QStringLiteral("Pedido de Compra");
    m.empresa = p.empresa;
    m.numeropedido = p.ncompra;
    m.totalitens = p.vlprod;
    m.responsavel = p.comprador;
    m.vinculo = QStringLiteral("IDCOMPRA");
    m.idvinculo = idcompra;
    for (l.first(); !l.eof(); l.next()) {
        const double qtdeent = l.isNull(QStringLiteral("QTDEENT")) ? l.asFloat(QStringLiteral("QTDE"))
                                                                     : l.asFloat(QStringLiteral("QTDEENT"));
        m.itens << estoque::Item{l.asString(QStringLiteral("NPROD")), l.asString(QStringLiteral("DESCRICAO")), qtdeent,
                                 l.asFloat(QStringLiteral("VALORPROD")), l.asFloat(QStringLiteral("VALORTOTAL"))};
    }
    estoque::gravarmovimento(tra, m);
    const QString codigo = db::Query::scalar(tra, QStringLiteral("select first 1 CODIGO from PRODMOV where IDCOMPRA = :id "
                                                                 "and EMPRESA = :e order by IDPRODMOV desc"),
                                             {{QStringLiteral("id"), idcompra}, {QStringLiteral("e"), p.empresa}})
                               .toString();

    for (l.first(); !l.eof(); l.next()) {
        const QString nprod = l.asString(QStringLiteral("NPROD"));
        const int empresa = int(l.asInteger(QStringLiteral("EMPRESA")));
        const double valor = l.asFloat(QStringLiteral("VALORPROD"));
        db::Query::exec(tra,
                        QStringLiteral("update PRODUTOS set PRECOCOMPRA_OLD = PRECOCOMPRA, PRECOCOMPRA_IDCOMPRA = :id, "
                                       "PRECOCOMPRA = :v where EMPRESA = :e and NPROD = :n"),
                        {{QStringLiteral("id"), idcompra}, {QStringLiteral("v"), valor}, {QStringLiteral("e"), empresa},
                         {QStringLiteral("n"), nprod}});
        const qint64 alterados = db::Query::exec(
            tra,
            QStringLiteral("update PRODUTOSFORNE set PRECO = :v, DATAATUALIZA = current_date where IDEMPRESA = :e "
                           "and CODIGO = :n and IDFORNECEDOR = :f"),
            {{QStringLiteral("v"), valor}, {QStringLiteral("e"), empresa}, {QStringLiteral("n"), nprod},
             {QStringLiteral("f"), p.codfornecedor}});
        if (alterados == 0)
            db::Query::exec(
                tra,
                QStringLiteral("insert into PRODUTOSFORNE (IDPRODUTOSFORNE, IDPRODUTO, CODIGO, CODIGOFORNE, IDFORNECEDOR, "
                               "FORNECEDOR, PRECO, DATAATUALIZA, IDEMPRESA, IDCOMPRA) values (gen_id(GEN_PRODUTOSFORNE_ID, 1), "
                               "(select first 1 IDPRODUTO from PRODUTOS where NPROD = :n and EMPRESA = :e), :n, :cf, :f, "
                               ":fn, :v, :d, :e, :id)"),
                {{QStringLiteral("n"), nprod},
                 {QStringLiteral("e"), empresa},
                 {QStringLiteral("cf"), pedidocompraOuNulo(l.asString(QStringLiteral("CODFORNE")))},
                 {QStringLiteral("f"), p.codfornecedor},
                 {QStringLiteral("fn"), p.fornecedor},
                 {QStringLiteral("v"), valor},
                 {QStringLiteral("d"), QDate::currentDate()},
                 {QStringLiteral("id"), idcompra}});
    }
    sp.release();
    return codigo;
}

QString conferirparcelas(db::Transaction *tra, qint64 idcompra)
{
    const Pedido p = pedidocompraLer(tra, idcompra);
    db::Query f(tra->database(), tra);
    f.setSQL(QStringLiteral("select VALOR from FATCOMPRAS where NCOMPRA = :n and EMPRESA = :e order by IDFATCOMPRAS"));
    f.setParam(QStringLiteral("n"), p.ncompra);
    f.setParam(QStringLiteral("e"), p.empresa);
    f.open();
    QList<qint64> valores;
    for (f.first(); !f.eof(); f.next())
        valores << faturamento::centavos(f.asFloat(QStringLiteral("VALOR")));
    if (valores.isEmpty())
        return QString();
    const QVariant total = db::Query::scalar(tra, QStringLiteral("select VLTOTAL from COMPRAS where IDCOMPRA = :id"),
                                             {{QStringLiteral("id"), idcompra}});
    return faturamento::conferirplano(valores, faturamento::centavos(total.toDouble()));
}

int faturar(db::Transaction *tra, qint64 idcompra)
{
    db::SavepointGuard sp(tra);
    const Pedido p = pedidocompraLer(tra, idcompra);
    db::Query f(tra->database(), tra);
    f.setSQL(QStringLiteral("select * from FATCOMPRAS where NCOMPRA = :n and EMPRESA = :e order by IDFATCOMPRAS"));
    f.setParam(QStringLiteral("n"), p.ncompra);
    f.setParam(QStringLiteral("e"), p.empresa);
    f.open();
    const int total = f.recordCount();
    int n = 0;
    for (f.first(); !f.eof(); f.next()) {
        ++n;
        db::Query::exec(
            tra,
            QStringLiteral("insert into CONTASPAG (IDCONTAPAG, DATACAD, PARCELA, SITUACAO, ANEXOS, NOMECONTA, NDOC, DATAVENCTO, "
                           "VALOR, FORNEORFUNC, IDFORNE, FORNECEDOR, IDPLANOCONTA, GRUPO, CENTROCUSTO, EMPRESA, IDCOMPRA) "
                           "values (gen_id(GEN_CONTASPAG_ID, 1), :datacad, :parcela, 'a Pagar', 'Não', :nomeconta, :ndoc, "
                           ":vencto, :valor, 'Fornecedor', :idforne, :fornecedor, :idplano, :grupo, :cc, :e, :id)"),
            {{QStringLiteral("datacad"), QDate::currentDate()},
             {QStringLiteral("parcela"), QStringLiteral("%1/%2").arg(n, 2, 10, QLatin1Char('0')).arg(total, 2, 10, QLatin1Char('0'))},
             {QStringLiteral("nomeconta"), QStringLiteral("Pedido de Compra ") + p.ncompra},
             {QStringLiteral("ndoc"), p.ncompra},
             {QStringLiteral("vencto"), f.value(QStringLiteral("VENCTO"))},
             {QStringLiteral("valor"), f.value(QStringLiteral("VALOR"))},
             {QStringLiteral("idforne"), pedidocompraOuNulo(p.codfornecedor)},
             {QStringLiteral("fornecedor"), pedidocompraOuNulo(p.fornecedor)},
             {QStringLiteral("idplano"), p.idplanodeconta},
             {QStringLiteral("grupo"), pedidocompraOuNulo(p.planodeconta)},
             {QStringLiteral("cc"), pedidocompraOuNulo(p.centrocusto)},
             {QStringLiteral("e"), p.empresa},
             {QStringLiteral("id"), idcompra}});
    }
    db::Query::exec(tra, QStringLiteral("update COMPRAS set SITUACAO = :s, DATAENTREGA = :d where IDCOMPRA = :id"),
                    {{QStringLiteral("s"), FATURADO}, {QStringLiteral("d"), QDate::currentDate()}, {QStringLiteral("id"), idcompra}});
    sp.release();
    return n;
}

void desfazerentrega(db::Transaction *tra, qint64 idcompra, int empresa)
{
    db::SavepointGuard sp(tra);
    estoque::estornarmovimento(tra, QStringLiteral("IDCOMPRA"), idcompra, empresa);
    db::Query::exec(tra, QStringLiteral("delete from PRODUTOSFORNE where IDCOMPRA = :id and IDEMPRESA = :e"),
                    {{QStringLiteral("id"), idcompra}, {QStringLiteral("e"), empresa}});
    db::Query::exec(tra,
                    QStringLiteral("update PRODUTOS set PRECOCOMPRA = PRECOCOMPRA_OLD, PRECOCOMPRA_IDCOMPRA = null, "
                                   "PRECOCOMPRA_OLD = null where PRECOCOMPRA_IDCOMPRA = :id and EMPRESA = :e"),
                    {{QStringLiteral("id"), idcompra}, {QStringLiteral("e"), empresa}});
    sp.release();
}

void estornarentrega(db::Transaction *tra, qint64 idcompra)
{
    db::SavepointGuard sp(tra);
    const Pedido p = pedidocompraLer(tra, idcompra);
    desfazerentrega(tra, idcompra, p.empresa);
    db::Query::exec(tra, QStringLiteral("update COMPRAS set SITUACAO = :s, DATAENTREGA = null where IDCOMPRA = :id"),
                    {{QStringLiteral("s"), PENDENTE}, {QStringLiteral("id"), idcompra}});
    sp.release();
}

Financeiro financeiro(db::Transaction *tra, qint64 idcompra, int empresa)
{
    Financeiro f;
    f.contaspag = int(db::Query::scalar(tra, QStringLiteral("select count(*) from CONTASPAG where IDCOMPRA = :id and EMPRESA = :e"),
                                        {{QStringLiteral("id"), idcompra}, {QStringLiteral("e"), empresa}})
                          .toLongLong());
    f.movimentos = int(db::Query::scalar(tra, QStringLiteral("select count(*) from ICONTAS where IDCOMPRA = :id"),
                                         {{QStringLiteral("id"), idcompra}})
                           .toLongLong());
    return f;
}

void excluir(db::Transaction *tra, qint64 idcompra)
{
    db::SavepointGuard sp(tra);
    const Pedido p = pedidocompraLer(tra, idcompra);
    desfazerentrega(tra, idcompra, p.empresa);
    const QVariantMap chave = {{QStringLiteral("n"), p.ncompra}, {QStringLiteral("e"), p.empresa}};
    const QVariantMap id = {{QStringLiteral("id"), idcompra}, {QStringLiteral("e"), p.empresa}};
    db::Query::exec(tra, QStringLiteral("delete from FATCOMPRAS where NCOMPRA = :n and EMPRESA = :e"), chave);
    db::Query::exec(tra, QStringLiteral("delete from ICONTAS where IDCOMPRA = :id"), {{QStringLiteral("id"), idcompra}});
    db::Query::exec(tra, QStringLiteral("delete from ICOMPRA where NCOMPRA = :n and EMPRESA = :e"), chave);
    db::Query::exec(tra, QStringLiteral("delete from CONTASPAG where IDCOMPRA = :id and EMPRESA = :e"), id);
    db::Query::exec(tra, QStringLiteral("delete from COMPRAS where IDCOMPRA = :id"), {{QStringLiteral("id"), idcompra}});
    sp.release();
}

} // namespace compras
