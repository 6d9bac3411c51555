/*
 * Turns the XML of a Brazilian electronic invoice (NF-e) into a pending purchase. ler parses the
 * bytes into a tree of No nodes and copies the wanted elements into a Nota without touching the
 * database; a file that cannot be used raises std::runtime_error. importar then writes that Nota
 * under one savepoint: the supplier, found or registered, the purchase header, its items and its
 * instalments, in that order because later rows use the numbers obtained earlier. The commit is
 * left to the caller.
 */
#include "ImportaNFe.h"

#include <QDateTime>
#include <QHash>
#include <QXmlStreamReader>
#include <memory>
#include <stdexcept>
#include <vector>

#include "Numeracao.h"
#include "PedidoCompra.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "db/Transaction.h"

namespace nfe {

namespace {

// No invoice nests its elements deeper than this (the signature included).
constexpr std::size_t PROFUNDIDADE_MAXIMA = 64;

// A small element tree of the parts of the file that are read.
struct No {
    QString nome;
    QString texto;
    std::vector<std::unique_ptr<No>> filhos;

    No() = default;
    No(const No &) = delete;
    No &operator=(const No &) = delete;
    // frees the descendants one by one, not by recursion
    ~No()
    {
        // Once its children have been moved to this list, a node has none left when its own
        // destructor runs, so the call depth stays constant however deep the tree is.
        std::vector<std::unique_ptr<No>> soltar = std::move(filhos);
        while (!soltar.empty()) {
            std::unique_ptr<No> n = std::move(soltar.back());
            soltar.pop_back();
            for (auto &f : n->filhos)
                soltar.push_back(std::move(f));
            // The moved pointers are null by now; emptying the vector leaves nothing for n's
            // destructor to walk.
            n->filhos.clear();
        }
    }

    // Looks at direct children only and returns the first in file order, or null. The node stays
    // owned by the tree, so the pointer is valid only while the tree lives.
    const No *filho(const QString &n) const
    {
        for (const auto &f : filhos)
            if (f->nome == n)
                return f.get();
        return nullptr;
    }
    // For elements that repeat, such as det and dup; file order is kept, and no match gives an
    // empty list.
    QList<const No *> todos(const QString &n) const
    {
        QList<const No *> r;
        for (const auto &f : filhos)
            if (f->nome == n)
                r << f.get();
        return r;
    }
    // The text of a descendant by a path of names ("enderEmit/xLgr"); empty when absent.
    QString t(const QString &caminho) const
    {
        const No *n = this;
        for (const QString &parte : caminho.split(QLatin1Char('/'))) {
            n = n ? n->filho(parte) : nullptr;
            if (!n)
                return QString();
        }
        return n->texto.trimmed();
    }
    // Expects a decimal point whatever the system locale: "12.50" gives 12.5. An absent element or
    // text that is not a number gives 0.
    double d(const QString &caminho) const { return t(caminho).toDouble(); }
    // The first descendant of that name, depth first.
    const No *procurar(const QString &n) const
    {
        // Each child is tested before its own descendants, and those before the next sibling. The
        // recursion goes as deep as the tree, which PROFUNDIDADE_MAXIMA bounds.
        for (const auto &f : filhos) {
            if (f->nome == n)
                return f.get();
            if (const No *r = f->procurar(n))
                return r;
        }
        return nullptr;
    }
};

// raiz is a nameless node above the document element, and pilha holds the path of open elements
// with raiz at the bottom. Each start element pushes a node and each end element pops one.
std::unique_ptr<No> importanfeArvore(const QByteArray &xml)
{
    QXmlStreamReader r(xml);
    auto raiz = std::make_unique<No>();
    std::vector<No *> pilha{raiz.get()};
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            // raiz counts as one entry, so a size of 65 means 64 elements are open and the next
            // would be the 65th level.
            if (pilha.size() > PROFUNDIDADE_MAXIMA)
                throw std::runtime_error("O arquivo não contém uma Nota Fiscal Eletrônica.");
            auto n = std::make_unique<No>();
            // name() is the local name without a namespace prefix, so all lookups ignore prefixes.
            n->nome = r.name().toString();
            // The raw pointer is taken before ownership moves into the parent. It stays valid when
            // filhos grows, since only the unique_ptr moves and not the node.
            No *p = n.get();
            pilha.back()->filhos.push_back(std::move(n));
            pilha.push_back(p);
        } else if (r.isEndElement()) {
            // The reader reports a mismatched end tag as an error and not as an end element, so
            // raiz is never popped.
            pilha.pop_back();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            // Appended because the reader may deliver one element's text in several pieces. Pieces
            // of pure whitespace, such as indentation, are skipped.
            pilha.back()->texto += r.text().toString();
        }
    }
    // An error also makes atEnd true, so the loop may have stopped early; the partial tree is
    // discarded by the throw.
    if (r.hasError())
        throw std::runtime_error(QStringLiteral("O arquivo não é um XML válido (linha %1: %2).")
                                     .arg(r.lineNumber())
                                     .arg(r.errorString())
                                     .toStdString());
    return raiz;
}

// Only the first ten characters count: "2014-01-10T10:30:00-03:00" gives 2014-01-10 as written,
// with no time zone conversion. Empty or malformed text gives an invalid date, which importar
// stores as null.
QDate importanfeData(const QString &texto)
{
    return QDate::fromString(texto.left(10), Qt::ISODate);
}

// Empty text is stored as null, not as an empty string.
QVariant importanfeTexto(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// "001" as the number it is ("1"); empty stays empty.
QString importanfeDecimal(const QString &t)
{
    // Text that is not a whole number, such as "A1", is returned unchanged.
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    return ok ? QString::number(n) : t;
}

// SQL expression that strips the separators from a column; %1 takes the column name. A stored
// "12.345/6-7" compares as "1234567". Only the column side is stripped, so the value compared with
// it must already be bare.
const QString importanfeSemSeparadores =
    QStringLiteral("replace(replace(replace(%1, '-', ''), '.', ''), '/', '')");

} // namespace

// Reads everything it can and leaves absent parts empty or zero; only infNFe with its ide and emit
// children is required.
Nota ler(const QByteArray &xml)
{
    const std::unique_ptr<No> raiz = importanfeArvore(xml);
    // Searched at any depth, because infNFe may sit under NFe alone or under an outer wrapper that
    // also carries the protocol.
    const No *inf = raiz->procurar(QStringLiteral("infNFe"));
    if (!inf || !inf->filho(QStringLiteral("ide")) || !inf->filho(QStringLiteral("emit")))
        throw std::runtime_error("O arquivo não contém uma Nota Fiscal Eletrônica.");
    Nota n;
    n.nNF = inf->t(QStringLiteral("ide/nNF"));
    n.serie = inf->t(QStringLiteral("ide/serie"));
    n.mod = inf->t(QStringLiteral("ide/mod"));
    n.natOp = inf->t(QStringLiteral("ide/natOp"));
    // The plain date is tried first, then the date with time; if neither can be read, dEmi stays
    // invalid.
    n.dEmi = importanfeData(inf->t(QStringLiteral("ide/dEmi")));
    if (!n.dEmi.isValid())
        n.dEmi = importanfeData(inf->t(QStringLiteral("ide/dhEmi")));
    // hSaiEnt "10:30:00" (older layouts) or dhSaiEnt "2014-01-10T10:30:00-03:00"
    QString saida = inf->t(QStringLiteral("ide/hSaiEnt"));
    if (saida.isEmpty()) {
        const QString dh = inf->t(QStringLiteral("ide/dhSaiEnt"));
        const qsizetype t = dh.indexOf(QLatin1Char('T'));
        if (t >= 0)
            saida = dh.mid(t + 1);
    }
    // Keeps hours and minutes: the text after the "T", "10:30:00-03:00", becomes "10:30". With
    // neither element present the result is empty.
    n.hSaiEnt = saida.left(5);
    n.indPag = inf->t(QStringLiteral("ide/indPag"));
    if (n.indPag.isEmpty()) // layout 4.00: the indicator moved to pag/detPag
        if (const No *pag = inf->filho(QStringLiteral("pag")))
            if (const No *ind = pag->procurar(QStringLiteral("indPag")))
                n.indPag = ind->texto.trimmed();
    // The recipient is optional; without dest, n.dest keeps its initial values.
    if (const No *d = inf->filho(QStringLiteral("dest"))) {
        Destinatario &de = n.dest;
        de.cnpjcpf = d->t(QStringLiteral("CNPJ"));
        if (de.cnpjcpf.isEmpty())
            de.cnpjcpf = d->t(QStringLiteral("CPF"));
        // The presence of idEstrangeiro is enough to mark a foreign recipient, as the element may
        // be empty. It is looked at only when there is neither CNPJ nor CPF.
        if (de.cnpjcpf.isEmpty() && d->filho(QStringLiteral("idEstrangeiro"))) {
            de.estrangeiro = true;
            de.idEstrangeiro = d->t(QStringLiteral("idEstrangeiro"));
        }
        de.xNome = d->t(QStringLiteral("xNome"));
        de.IE = d->t(QStringLiteral("IE"));
        de.ISUF = d->t(QStringLiteral("ISUF"));
        de.email = d->t(QStringLiteral("email"));
        de.xLgr = d->t(QStringLiteral("enderDest/xLgr"));
        de.nro = d->t(QStringLiteral("enderDest/nro"));
        de.xCpl = d->t(QStringLiteral("enderDest/xCpl"));
        de.xBairro = d->t(QStringLiteral("enderDest/xBairro"));
        de.cMun = d->t(QStringLiteral("enderDest/cMun"));
        de.xMun = d->t(QStringLiteral("enderDest/xMun"));
        de.UF = d->t(QStringLiteral("enderDest/UF"));
        de.CEP = d->t(QStringLiteral("enderDest/CEP"));
        de.cPais = d->t(QStringLiteral("enderDest/cPais"));
        de.xPais = d->t(QStringLiteral("enderDest/xPais"));
        de.fone = d->t(QStringLiteral("enderDest/fone"));
    }
    // Cannot be null here, since the check at the top already required emit.
    const No *emi = inf->filho(QStringLiteral("emit"));
    n.cnpjcpf = emi->t(QStringLiteral("CNPJ"));
    if (n.cnpjcpf.isEmpty())
        n.cnpjcpf = emi->t(QStringLiteral("CPF"));
    n.xNome = emi->t(QStringLiteral("xNome"));
    n.xFant = emi->t(QStringLiteral("xFant"));
    n.IE = emi->t(QStringLiteral("IE"));
    n.IM = emi->t(QStringLiteral("IM"));
    n.xLgr = emi->t(QStringLiteral("enderEmit/xLgr"));
    n.nro = emi->t(QStringLiteral("enderEmit/nro"));
    n.xCpl = emi->t(QStringLiteral("enderEmit/xCpl"));
    n.xBairro = emi->t(QStringLiteral("enderEmit/xBairro"));
    n.cMun = emi->t(QStringLiteral("enderEmit/cMun"));
    n.xMun = emi->t(QStringLiteral("enderEmit/xMun"));
    n.UF = emi->t(QStringLiteral("enderEmit/UF"));
    n.CEP = emi->t(QStringLiteral("enderEmit/CEP"));
    n.cPais = emi->t(QStringLiteral("enderEmit/cPais"));
    n.xPais = emi->t(QStringLiteral("enderEmit/xPais"));
    n.fone = emi->t(QStringLiteral("enderEmit/fone"));
    // One Item per det, in file order.
    for (const No *det : inf->todos(QStringLiteral("det"))) {
        Item i;
        i.cProd = det->t(QStringLiteral("prod/cProd"));
        i.xProd = det->t(QStringLiteral("prod/xProd"));
        i.NCM = det->t(QStringLiteral("prod/NCM"));
        i.uCom = det->t(QStringLiteral("prod/uCom"));
        i.qCom = det->d(QStringLiteral("prod/qCom"));
        i.vUnCom = det->d(QStringLiteral("prod/vUnCom"));
        i.vProd = det->d(QStringLiteral("prod/vProd"));
        i.vDesc = det->d(QStringLiteral("prod/vDesc"));
        // The IPI amounts sit in a group nested inside IPI, so they are searched at any depth.
        // Without imposto or IPI the two fields keep their initial values.
        if (const No *ipi = det->filho(QStringLiteral("imposto")) ? det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("IPI"))
                                                                  : nullptr) {
            if (const No *bc = ipi->procurar(QStringLiteral("vBC")))
                i.ipiBC = bc->texto.trimmed().toDouble();
            if (const No *v = ipi->procurar(QStringLiteral("vIPI")))
                i.vIPI = v->texto.trimmed().toDouble();
        }
        // The element under ICMS is named after the tax situation, for instance ICMS10 or ICMS70,
        // so no fixed path reaches vICMSST; procurar finds it under whichever is present.
        if (const No *icms = det->filho(QStringLiteral("imposto")) ? det->filho(QStringLiteral("imposto"))->filho(QStringLiteral("ICMS"))
                                                                   : nullptr)
            if (const No *st = icms->procurar(QStringLiteral("vICMSST")))
                i.vICMSST = st->texto.trimmed().toDouble();
        n.itens << i;
    }
    const QString tot = QStringLiteral("total/ICMSTot/");
    // These totals are taken as the invoice states them and are not recomputed from the items.
    n.vProd = inf->d(tot + QStringLiteral("vProd"));
    n.vDesc = inf->d(tot + QStringLiteral("vDesc"));
    n.vFrete = inf->d(tot + QStringLiteral("vFrete"));
    n.vSeg = inf->d(tot + QStringLiteral("vSeg"));
    n.vOutro = inf->d(tot + QStringLiteral("vOutro"));
    n.vII = inf->d(tot + QStringLiteral("vII"));
    n.vST = inf->d(tot + QStringLiteral("vST"));
    n.vIPI = inf->d(tot + QStringLiteral("vIPI"));
    n.vNF = inf->d(tot + QStringLiteral("vNF"));
    n.modFrete = inf->t(QStringLiteral("transp/modFrete"));
    n.transportadora = inf->t(QStringLiteral("transp/transporta/CNPJ"));
    if (n.transportadora.isEmpty())
        n.transportadora = inf->t(QStringLiteral("transp/transporta/CPF"));
    // An invoice without cobr simply has no instalments. The braces fill Duplicata by position:
    // number, due date, value.
    if (const No *cobr = inf->filho(QStringLiteral("cobr")))
        for (const No *dup : cobr->todos(QStringLiteral("dup")))
            n.duplicatas << Duplicata{dup->t(QStringLiteral("nDup")), importanfeData(dup->t(QStringLiteral("dVenc"))),
                                      dup->d(QStringLiteral("vDup"))};
    return n;
}

// Any code other than these four, an empty one included, gives an empty string, which importar
// stores as null.
QString freteporconta(const QString &modFrete)
{
    static const QHash<QString, QString> modos = {{QStringLiteral("0"), QStringLiteral("Emitente")},
                                                  {QStringLiteral("1"), QStringLiteral("Destinatário")},
                                                  {QStringLiteral("2"), QStringLiteral("Terceiros")},
                                                  {QStringLiteral("9"), QStringLiteral("Sem Frete")}};
    return modos.value(modFrete.trimmed());
}

// Writes the invoice into the caller's transaction and returns the new IDCOMPRA. A database error
// leaves through an exception, before the savepoint is released.
qint64 importar(db::Transaction *tra, const Nota &n, int empresa)
{
    // Has to come before the first number is drawn and the first row written, so that the whole
    // import lies within it.
    db::SavepointGuard sp(tra);
    const QString ncompra = proximonumero(tra, Numeracao(QStringLiteral("COMPRAS"), QStringLiteral("NCOMPRA")), empresa);

    // supplier: by its digits, or registered now
    db::Query f(tra->database(), tra);
    // If several suppliers share the document, the one with the lowest IDFORNECEDOR is used.
    f.setSQL(QStringLiteral("select first 1 IDFORNECEDOR, COD, RAZAO from FORNECEDORES where EMPRESA = :e and %1 = :doc "
                            "order by IDFORNECEDOR")
                 .arg(importanfeSemSeparadores.arg(QStringLiteral("CNPJCPF"))));
    f.setParam(QStringLiteral("e"), empresa);
    f.setParam(QStringLiteral("doc"), n.cnpjcpf);
    f.open();
    qint64 idforne = 0;
    QString cod, razao;
    // An invoice without a document must not match a supplier whose document is blank, so that
    // case goes to the registration branch.
    if (!n.cnpjcpf.isEmpty() && !f.isEmpty()) {
        // A registered supplier keeps its own stored name; the purchase takes razao from here and
        // not from the invoice.
        idforne = f.asInteger(QStringLiteral("IDFORNECEDOR"));
        cod = f.asString(QStringLiteral("COD"));
        razao = f.asString(QStringLiteral("RAZAO"));
    } else {
        // RDB$DATABASE serves as a one-row table. Firebird generators work outside transaction
        // control, so an import that is undone leaves a gap in the ids.
        idforne = db::Query::scalar(tra, QStringLiteral("select gen_id(GEN_FORNECEDORES_ID, 1) from RDB$DATABASE")).toLongLong();
        cod = proximonumero(tra, Numeracao(QStringLiteral("FORNECEDORES"), QStringLiteral("COD"), 4), empresa);
        razao = n.xNome;
        // Registers the supplier from the invoice's emit data. Absent texts become null, and the
        // city code goes in as a number, or as null when it is missing.
        db::Query::exec(
            tra,
            QStringLiteral("insert into FORNECEDORES (IDFORNECEDOR, COD, STATUS, EMPRESA, TIPO, RAZAO, FANTASIA, IE, IM, CNPJCPF, "
                           "ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, IDCIDADE, CIDADE, UF, CEP, FONE1, PAIS, PAISCOD, DATACAD) "
                           "values (:id, :cod, 'Ativo', :e, 'J', :razao, :fantasia, :ie, :im, :doc, :ender, :nro, :cpl, :bairro, "
                           ":idcidade, :cidade, :uf, :cep, :fone, :pais, :paiscod, :datacad)"),
            {{QStringLiteral("id"), idforne},
             {QStringLiteral("cod"), cod},
             {QStringLiteral("e"), empresa},
             {QStringLiteral("razao"), importanfeTexto(n.xNome)},
             {QStringLiteral("fantasia"), importanfeTexto(n.xFant)},
             {QStringLiteral("ie"), importanfeTexto(n.IE)},
             {QStringLiteral("im"), importanfeTexto(n.IM)},
             {QStringLiteral("doc"), importanfeTexto(n.cnpjcpf)},
             {QStringLiteral("ender"), importanfeTexto(n.xLgr)},
             {QStringLiteral("nro"), importanfeTexto(n.nro)},
             {QStringLiteral("cpl"), importanfeTexto(n.xCpl)},
             {QStringLiteral("bairro"), importanfeTexto(n.xBairro)},
             {QStringLiteral("idcidade"), n.cMun.isEmpty() ? QVariant() : QVariant(n.cMun.toLongLong())},
             {QStringLiteral("cidade"), importanfeTexto(n.xMun)},
             {QStringLiteral("uf"), importanfeTexto(n.UF)},
             {QStringLiteral("cep"), importanfeTexto(n.CEP)},
             {QStringLiteral("fone"), importanfeTexto(n.fone)},
             {QStringLiteral("pais"), importanfeTexto(n.xPais)},
             {QStringLiteral("paiscod"), importanfeTexto(importanfeDecimal(n.cPais))},
             {QStringLiteral("datacad"), QDateTime::currentDateTime()}});
    }

    // carrier: only an invoice that names one matches one
    QVariant idtransp;
    // Unlike the supplier, a carrier is not registered here. When the invoice names none, idtransp
    // stays a null variant and the column is null.
    if (!n.transportadora.isEmpty())
        idtransp = db::Query::scalar(tra,
                                     QStringLiteral("select first 1 IDTRANSPORTADOR from TRANSPORTADOR where EMPRESA = :e and "
                                                    "%1 = :doc order by IDTRANSPORTADOR")
                                         .arg(importanfeSemSeparadores.arg(QStringLiteral("CNPJ"))),
                                     {{QStringLiteral("e"), empresa}, {QStringLiteral("doc"), n.transportadora}});

    // The id is drawn before the insert because the instalments and the return value need it.
    const qint64 idcompra = db::Query::scalar(tra, QStringLiteral("select gen_id(GEN_COMPRAS_ID, 1) from RDB$DATABASE")).toLongLong();
    const QString frete = freteporconta(n.modFrete);
    QString nf = n.nNF;
    // Short numbers are padded to six digits: "123" becomes "000123", while longer ones stay as
    // they are. An empty number is left alone, so it is stored as null and not as "000000".
    if (!nf.isEmpty() && nf.size() < 6)
        nf = nf.rightJustified(6, QLatin1Char('0'));
    // Creates the header as PENDENTE with today as the order date; the invoice's issue date goes
    // separately into NFDATA, as null when it could not be read.
    db::Query::exec(
        tra,
        QStringLiteral("insert into COMPRAS (IDCOMPRA, NCOMPRA, DATAPEDIDO, SITUACAO, EMPRESA, NFENTRADA, NFSERIE, NFMODELO, "
                       "NFDATA, IDFORNECEDOR, CODFORNECEDOR, FORNECEDOR, VLPROD, DESCONTO, VLFRETE, VLSEGURO, VLOUTRO, VLII, "
                       "ICMSST, IPI, VLTOTAL, FRETEPORCONTA, IDTRANSPORTADORA) values (:id, :n, :hoje, :s, :e, :nf, :serie, "
                       ":mod, :demi, :idf, :cod, :razao, :vprod, :vdesc, :vfrete, :vseg, :voutro, :vii, :vst, :vipi, :vnf, "
                       ":frete, :idtransp)"),
        {{QStringLiteral("id"), idcompra},
         {QStringLiteral("n"), ncompra},
         {QStringLiteral("hoje"), QDate::currentDate()},
         {QStringLiteral("s"), compras::PENDENTE},
         {QStringLiteral("e"), empresa},
         {QStringLiteral("nf"), importanfeTexto(nf)},
         {QStringLiteral("serie"), importanfeTexto(importanfeDecimal(n.serie))},
         {QStringLiteral("mod"), importanfeTexto(importanfeDecimal(n.mod))},
         {QStringLiteral("demi"), n.dEmi.isValid() ? QVariant(n.dEmi) : QVariant()},
         {QStringLiteral("idf"), idforne},
         {QStringLiteral("cod"), cod},
         {QStringLiteral("razao"), importanfeTexto(razao)},
         {QStringLiteral("vprod"), n.vProd},
         {QStringLiteral("vdesc"), n.vDesc},
         {QStringLiteral("vfrete"), n.vFrete},
         {QStringLiteral("vseg"), n.vSeg},
         {QStringLiteral("voutro"), n.vOutro},
         {QStringLiteral("vii"), n.vII},
         {QStringLiteral("vst"), n.vST},
         {QStringLiteral("vipi"), n.vIPI},
         {QStringLiteral("vnf"), n.vNF},
         {QStringLiteral("frete"), importanfeTexto(frete)},
         {QStringLiteral("idtransp"), idtransp}});

    db::Query p(tra->database(), tra);
    // Finds the company's own product by the supplier's product code. The link is compared with
    // cod, the supplier's code, and not with idforne. The left join still returns a link whose
    // product is missing, with null product fields, and the lowest IDPRODUTOSFORNE wins among
    // duplicates.
    p.setSQL(QStringLiteral("select first 1 f.CODIGO, p.DESCRICAO, p.UNVENDA, p.FATCONVERSAO from PRODUTOSFORNE f left join "
                            "PRODUTOS p on p.IDPRODUTO = f.IDPRODUTO where f.IDEMPRESA = :e and f.IDFORNECEDOR = :cod and "
                            "f.CODIGOFORNE = :cprod order by f.IDPRODUTOSFORNE"));
    for (const Item &i : n.itens) {
        // The same query serves all items, so the previous result is closed before the parameters
        // change.
        p.close();
        p.setParam(QStringLiteral("e"), empresa);
        p.setParam(QStringLiteral("cod"), cod);
        p.setParam(QStringLiteral("cprod"), i.cProd);
        p.open();
        const bool achou = !p.isEmpty();
        // The unit is cut to three characters: "CAIXA" becomes "CAI".
        const QString un = i.uCom.left(3).trimmed();
        const QString unvenda = achou ? p.asString(QStringLiteral("UNVENDA")) : QString();
        // With a linked product the item takes its code, description, sale unit and converted
        // quantity. Otherwise NPROD is "0", the invoice's own description is used, and quantity
        // and unit pass unchanged. A found product with a null description or an empty sale unit
        // also falls back to the invoice's. IPI is null unless its base is above zero, and ICMSST
        // unless its value is. The item refers to its purchase by NCOMPRA and EMPRESA.
        db::Query::exec(
            tra,
            QStringLiteral("insert into ICOMPRA (IDICOMPRA, NPROD, DESCRICAO, CODFORNE, QTDE, VALORPROD, VALORTOTAL, UN, UNENT, "
                           "QTDEENT, NCM, IPI, ICMSST, EMPRESA, NCOMPRA) values (gen_id(GEN_ICOMPRA_ID, 1), :nprod, :descr, "
                           ":cprod, :qtde, :vun, :vprod, :un, :unent, :qtdeent, :ncm, :ipi, :icmsst, :e, :n)"),
            {{QStringLiteral("nprod"), achou ? p.asString(QStringLiteral("CODIGO")) : QStringLiteral("0")},
             {QStringLiteral("descr"), achou && !p.isNull(QStringLiteral("DESCRICAO")) ? p.value(QStringLiteral("DESCRICAO"))
                                                                                       : importanfeTexto(i.xProd.left(300))},
             {QStringLiteral("cprod"), importanfeTexto(i.cProd.left(30))},
             {QStringLiteral("qtde"), i.qCom},
             {QStringLiteral("vun"), i.vUnCom},
             {QStringLiteral("vprod"), i.vProd},
             {QStringLiteral("un"), importanfeTexto(un)},
             {QStringLiteral("unent"), importanfeTexto(unvenda.isEmpty() ? un : unvenda)},
             {QStringLiteral("qtdeent"), achou ? compras::qtdeentrada(i.qCom, p.value(QStringLiteral("FATCONVERSAO"))) : i.qCom},
             {QStringLiteral("ncm"), importanfeTexto(i.NCM.left(10))},
             {QStringLiteral("ipi"), i.ipiBC > 0 ? QVariant(i.vIPI) : QVariant()},
             {QStringLiteral("icmsst"), i.vICMSST > 0 ? QVariant(i.vICMSST) : QVariant()},
             {QStringLiteral("e"), empresa},
             {QStringLiteral("n"), ncompra}});
    }

    // Each instalment carries both IDCOMPRA and NCOMPRA; an unreadable due date is stored as null.
    for (const Duplicata &d : n.duplicatas)
        db::Query::exec(tra,
                        QStringLiteral("insert into FATCOMPRAS (IDFATCOMPRAS, NUMERO, VENCTO, VALOR, IDCOMPRA, NCOMPRA, EMPRESA) "
                                       "values (gen_id(GEN_FATCOMPRAS_ID, 1), :numero, :vencto, :valor, :id, :n, :e)"),
                        {{QStringLiteral("numero"), removerzerosesquerda(d.nDup)},
                         {QStringLiteral("vencto"), d.dVenc.isValid() ? QVariant(d.dVenc) : QVariant()},
                         {QStringLiteral("valor"), d.vDup},
                         {QStringLiteral("id"), idcompra},
                         {QStringLiteral("n"), ncompra},
                         {QStringLiteral("e"), empresa}});
    // Reached only when every insert above has succeeded.
    sp.release();
    return idcompra;
}

} // namespace nfe
