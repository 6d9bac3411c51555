#include "RascunhoNFe.h"

#include <stdexcept>

#include "Numeracao.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace rascunhonfe {

namespace {

QString rascunhoInsert(const QString &tabela, const QString &chave, const QVariantMap &colunas)
{
    QStringList params;
    for (const QString &c : colunas.keys())
        params << QLatin1Char(':') + c;
    return QStringLiteral("insert into %1 (%2, %3) values (:%2, %4)")
        .arg(tabela, chave, colunas.keys().join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

qint64 rascunhoChave(db::Transaction *tra, const char *gerador)
{
    return db::Query::scalar(tra, QStringLiteral("select gen_id(%1, 1) from RDB$DATABASE").arg(QLatin1String(gerador)))
        .toLongLong();
}

} // namespace

QStringList formaspagto()
{
    return {QString::fromUtf8(AVISTA), QStringLiteral("2 - Pagamento à prazo"), QStringLiteral("3 - Outros")};
}

Emitente emitente(db::Transaction *tra, qint64 idemitente)
{
    db::Query q(tra->database(), tra);
    q.setSQL(QStringLiteral("select IDNFEMITENTE, RAZAO, UF, CFINALIDADEIMP, CIMPRESSAO, EAN, CREDICMS "
                            "from NFEMITENTE where IDNFEMITENTE = :id"));
    q.setParam(QStringLiteral("id"), idemitente);
    q.open();
    if (idemitente <= 0 || q.isEmpty())
        throw std::runtime_error("Selecione o emitente da nota.");
    Emitente e;
    e.id = q.asInteger(QStringLiteral("IDNFEMITENTE"));
    e.razao = q.asString(QStringLiteral("RAZAO"));
    e.uf = q.asString(QStringLiteral("UF"));
    e.finalidade = q.asString(QStringLiteral("CFINALIDADEIMP"));
    e.impressao = q.asString(QStringLiteral("CIMPRESSAO"));
    e.ean = q.asInteger(QStringLiteral("EAN")) == 1;
    e.credicms = q.asFloat(QStringLiteral("CREDICMS"));
    return e;
}

Nota cabecalho(db::Transaction *tra, const Emitente &em, const QVariantMap &colunas)
{
    Numeracao doc(QStringLiteral("NOTAFISCAL"), QStringLiteral("NUMERO"));
    doc.escopo = QStringLiteral("IDNFEMITENTE");
    Nota nf;
    nf.numero = proximonumero(tra, doc, em.id);
    nf.idnf = rascunhoChave(tra, "GEN_NOTAFISCAL_ID");
    QVariantMap c = {{QStringLiteral("NUMERO"), nf.numero},
                     {QStringLiteral("SERIE"), 1},
                     {QStringLiteral("IDNFEMITENTE"), em.id},
                     {QStringLiteral("FINALIDADE"), em.finalidade},
                     {QStringLiteral("FORMADEEMISSAO"), em.impressao},
                     {QStringLiteral("TIPODESTI"), QStringLiteral("Cliente")},
                     {QStringLiteral("TIPONF"), QStringLiteral("1 - Saída")},
                     {QStringLiteral("STATUS"), QStringLiteral("Em Digitação")},
                     {QStringLiteral("TRANSPFRETE"), QStringLiteral("9 - Sem frete")},
                     {QStringLiteral("IDTRANSPORTADORA"), 0}};
    for (auto it = colunas.begin(); it != colunas.end(); ++it)
        c.insert(it.key(), it.value());
    nf.empresa = c.value(QStringLiteral("EMPRESA")).toInt();
    nf.cfop = c.value(QStringLiteral("CFOP")).toString();
    QVariantMap p = c;
    p.insert(QStringLiteral("IDNF"), nf.idnf);
    db::Query::exec(tra, rascunhoInsert(QStringLiteral("NOTAFISCAL"), QStringLiteral("IDNF"), c), p);
    return nf;
}

void produto(db::Transaction *tra, const Nota &nf, const Emitente &em, const Linha &l, int empresaProduto)
{
    db::Query p(tra->database(), tra);
    p.setSQL(QStringLiteral("select DESCRICAOGERAL, NCMSH, UNVENDA, CODBARRAS, ORIGEM, CSTICMS, ICMS, BCICMS, CSTIPI, "
                            "IPI, CNPJPROD, CSTPIS, ALIQ_PIS, CSTCOFINS, ALIQ_COFINS from PRODUTOS "
                            "where EMPRESA = :e and NPROD = :n"));
    p.setParam(QStringLiteral("e"), empresaProduto);
    p.setParam(QStringLiteral("n"), l.nprod);
    p.open();
    const bool existe = !p.isEmpty();
    const double total = l.valortotal;
    QVariantMap c = {{QStringLiteral("IDNF"), nf.idnf},
                     {QStringLiteral("EMPRESA"), nf.empresa},
                     {QStringLiteral("NPROD"), l.nprod},
                     {QStringLiteral("DESCRICAO"), l.descricao.left(200)},
                     {QStringLiteral("QTDE"), l.qtde},
                     {QStringLiteral("VALORPROD"), l.valorprod},
                     {QStringLiteral("VALORTOTAL"), total},
                     {QStringLiteral("PDESC"), l.pdesc},
                     {QStringLiteral("VDESC"), l.vdesc},
                     {QStringLiteral("CFOP"), nf.cfop}};
    QVariant info = l.infoadic;
    if (info.isNull() && existe)
        info = p.value(QStringLiteral("DESCRICAOGERAL"));
    c.insert(QStringLiteral("INFOADIC"), info.toString().left(500));
    if (existe) {
        c.insert(QStringLiteral("NCM"), p.value(QStringLiteral("NCMSH")));
        c.insert(QStringLiteral("UN"), p.value(QStringLiteral("UNVENDA")));
        if (em.ean)
            c.insert(QStringLiteral("EAN"), p.value(QStringLiteral("CODBARRAS")));
        c.insert(QStringLiteral("ORIGEM"), p.value(QStringLiteral("ORIGEM")));
        if (em.credicms != 0) {
            c.insert(QStringLiteral("PCREDSN"), em.credicms);
            c.insert(QStringLiteral("VCREDICMSSN"), total * em.credicms / 100.0);
        }
        const double icms = p.asFloat(QStringLiteral("ICMS"));
        const double basepct = p.asFloat(QStringLiteral("BCICMS"));
        const double bicms = total * basepct / 100.0;
        c.insert(QStringLiteral("CST"), p.value(QStringLiteral("CSTICMS")));
        c.insert(QStringLiteral("ICMS"), icms);
        c.insert(QStringLiteral("BICMS"), bicms);
        c.insert(QStringLiteral("VICMS"), bicms * icms / 100.0);
        // the base reduction as the layout's pRedBC: the part of the value left out of the base
        c.insert(QStringLiteral("BCICMSRED"), basepct > 0 && basepct < 100 ? 100.0 - basepct : 0.0);
        if (!p.asString(QStringLiteral("CSTIPI")).trimmed().isEmpty()) {
            const double ipi = p.asFloat(QStringLiteral("IPI"));
            c.insert(QStringLiteral("CSTIPI"), p.asString(QStringLiteral("CSTIPI")).left(2));
            c.insert(QStringLiteral("BIPI"), total);
            c.insert(QStringLiteral("IPI"), ipi);
            c.insert(QStringLiteral("VIPI"), total * ipi / 100.0);
            c.insert(QStringLiteral("CNPJPROD"), p.value(QStringLiteral("CNPJPROD")));
        }
        if (!p.asString(QStringLiteral("CSTPIS")).trimmed().isEmpty()) {
            const double a = p.asFloat(QStringLiteral("ALIQ_PIS"));
            c.insert(QStringLiteral("PISCST"), p.value(QStringLiteral("CSTPIS")));
            c.insert(QStringLiteral("PISBASE"), total);
            c.insert(QStringLiteral("PISALIQ"), a);
            c.insert(QStringLiteral("PISVL"), total * a / 100.0);
        }
        if (!p.asString(QStringLiteral("CSTCOFINS")).trimmed().isEmpty()) {
            const double a = p.asFloat(QStringLiteral("ALIQ_COFINS"));
            c.insert(QStringLiteral("COFCST"), p.value(QStringLiteral("CSTCOFINS")));
            c.insert(QStringLiteral("COFBASE"), total);
            c.insert(QStringLiteral("COFALIQ"), a);
            c.insert(QStringLiteral("COFVL"), total * a / 100.0);
        }
    }
    QVariantMap v = c;
    v.insert(QStringLiteral("IDNFPROD"), rascunhoChave(tra, "GEN_NFPROD_ID"));
    db::Query::exec(tra, rascunhoInsert(QStringLiteral("NFPROD"), QStringLiteral("IDNFPROD"), c), v);
}

void parcela(db::Transaction *tra, const Nota &nf, int posicao, const QDate &vencto, double valor)
{
    const QVariantMap c = {{QStringLiteral("IDNF"), nf.idnf},
                           {QStringLiteral("EMPRESA"), nf.empresa},
                           {QStringLiteral("NDUP"), nf.numero + QStringLiteral(" - ") + QString::number(posicao).rightJustified(2, QLatin1Char('0'))},
                           {QStringLiteral("VENCTO"), vencto},
                           {QStringLiteral("VALOR"), valor}};
    QVariantMap v = c;
    v.insert(QStringLiteral("IDNFFAT"), rascunhoChave(tra, "GEN_NFFAT_ID"));
    db::Query::exec(tra, rascunhoInsert(QStringLiteral("NFFAT"), QStringLiteral("IDNFFAT"), c), v);
}

} // namespace rascunhonfe
