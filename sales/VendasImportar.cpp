// The sales order's imports (pre-sale, quotation, NF-e file) and its invoice draft.
#include "Vendas.h"

#include <QFile>
#include <QTime>

#include "Contexto.h"
#include "DM.h"
#include "ImportaNFe.h"
#include "NovosRegistros.h"
#include "Numeracao.h"
#include "NumerosVenda.h"
#include "RascunhoNFe.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "ui/Messages.h"


namespace vendasimportar {

// Starts a sales order from one of three sources, a pre-sale, a quotation or an NF-e file, and
// turns a saved order into an invoice draft. The pre-sale and quotation paths share one route:
// find the source row, open a new order with its header columns, copy its lines, then show the
// items tab. The file path parses the XML before touching the order, then finds or creates the
// customer and posts the lines. All three fill the form's shared datasets in DM, and the header
// must be in edit state before any value is set. The invoice draft reads those same datasets but
// writes through a transaction of its own.
QString sodigitos(const QString &s)
{
    // Strips just the three separators, so "12.345.678/0001-95" becomes "12345678000195"; letters
    // and spaces pass through unchanged.
    QString r;
    for (const QChar c : s)
        if (c != QLatin1Char('-') && c != QLatin1Char('.') && c != QLatin1Char('/'))
            r += c;
    return r;
}

// The SQL twin of sodigitos, with %1 as the column name. A stored document is compared with its
// separators removed on both sides, so the two must strip the same characters or matching rows
// will be missed.
const QString semSeparadores = QStringLiteral("replace(replace(replace(%1, '-', ''), '.', ''), '/', '')");

QString formapagto(const QString &indPag)
{
    // Maps the file's payment indicator to the text stored in NF_FORMAPAGTO. The texts count from
    // 1 while the indicator counts from 0, so "1" gives "2 - Pagamento à prazo". geranfe later
    // compares the stored text with rascunhonfe::AVISTA, so a change of wording here affects which
    // drafts get instalments.
    if (indPag == QLatin1String("0"))
        return QStringLiteral("1 - Pagamento à vista");
    if (indPag == QLatin1String("1"))
        return QStringLiteral("2 - Pagamento à prazo");
    if (indPag == QLatin1String("2"))
        return QStringLiteral("3 - Outros");
    // An absent or unlisted indicator leaves the payment form empty instead of guessing one.
    return QString();
}

const QString erroXml = QStringLiteral(
    "Erro a importar o pedido de compra via XML, tente fechar a tela e refazer o processo. Se o erro persistir "
    "entre em contato com a Vexa Vadedizi.");

} // namespace vendasimportar

// A new order in the edit state, its header copied from a pre-sale or quotation (order
// column, source column), with the settings' chart account and status.
void TVendasForm::novopedidoimportado(const db::Query &origem, std::initializer_list<std::pair<const char *, const char *>> colunas)
{
    db::Dataset *q = DM->VendasQuery;
    // The line datasets are reopened for number 0 before the header is replaced, so the lines
    // imported next are appended to them and not to those of the order last shown.
    abrirlinhas(QStringLiteral("0"));
    q->close();
    // The header query is reopened with number "0", which holds no wildcard, so the like acts as
    // an equality test. The dataset has to be open before append can add the new row.
    q->setSQL(QStringLiteral("select * from VENDAS where EMPRESA = :pempresa and NVENDA like :pnvenda escape '!'"));
    q->setParam(QStringLiteral("pempresa"), empresaatual());
    q->setParam(QStringLiteral("pnvenda"), QStringLiteral("0"));
    q->open();
    modo_edicao();
    lb_estornado->hide();
    q->append();
    // Each pair is order column first, source column second. The values move as variants, so a
    // null in the source stays a null in the order.
    for (const auto &[venda, fonte] : colunas)
        q->setValue(QString::fromLatin1(venda), origem.value(QString::fromLatin1(fonte)));
    // An empty setting is skipped because toLongLong would turn it into account 0.
    if (!config("V_PLANOCONTA").isEmpty())
        q->setValue(QStringLiteral("IDPLANOCONTA"), config("V_PLANOCONTA").toLongLong());
    q->setValue(QStringLiteral("STATUS"), config("V_STATUS"));
}

// The code typed in "Importar:", or empty while an order is being edited.
QString TVendasForm::codigoimportacao() const
{
    // Upper case lets a card code typed as "f12" pass the 'F' test in importaprevenda. An empty
    // result makes both callers return without doing anything, which protects an order already
    // being edited.
    return m_editando ? QString() : sEdit2->text().trimmed().toUpper();
}

// Product lines of a pre-sale or quotation, with the product's current purchase and cost prices.
void TVendasForm::importarlinhas(const QString &tabprod, const QString &tabserv, const QString &chave,
                                 const QString &numero, int empresa)
{
    db::Query l(DM->Database, doc.transacao());
    // %1 is the line table and %2 its key column; the sort column is "ID" plus the table name, so
    // IPREVENDA sorts by IDIPREVENDA and keeps the source's order. The left join keeps a line
    // whose product is no longer registered, with no prices from PRODUTOS.
    l.setSQL(QStringLiteral("select l.NPROD, l.DESCRICAO, l.QTDE, l.DESCP, l.DESCV, l.VALORPROD, l.VALORTOTAL, l.OBS, "
                            "p.PRECOCOMPRA, p.PRECOCUSTO from %1 l left join PRODUTOS p on p.EMPRESA = l.EMPRESA "
                            "and p.NPROD = l.NPROD where l.EMPRESA = :e and l.%2 = :n order by l.ID%1")
                 .arg(tabprod, chave));
    l.setParam(QStringLiteral("e"), empresa);
    l.setParam(QStringLiteral("n"), numero);
    l.open();
    db::Dataset *ip = DM->IVendasQuery;
    for (l.first(); !l.eof(); l.next()) {
        ip->append();
        // These columns have the same name in source and order lines, so one list serves both
        // sides. A column added here must also be in the select above.
        for (const char *c : {"NPROD", "DESCRICAO", "QTDE", "DESCP", "DESCV", "VALORPROD", "VALORTOTAL", "OBS"})
            ip->setValue(QString::fromLatin1(c), l.value(QString::fromLatin1(c)));
        // The cost figures come from the product as it is now, while the selling price and
        // discounts above stay as they were agreed in the source.
        ip->setValue(QStringLiteral("PRECOCOMPRA"), l.asFloat(QStringLiteral("PRECOCOMPRA")));
        ip->setValue(QStringLiteral("PRECOCUSTO"), l.asFloat(QStringLiteral("PRECOCUSTO")));
        gravarlinha(ip);
    }
    // Services live in a table of their own and carry no purchase or cost price, so no product
    // join is needed.
    db::Query s(DM->Database, doc.transacao());
    s.setSQL(QStringLiteral("select NSERV, DESCRICAO, QTDE, VALORSERV, VALORTOTAL, OBS from %1 "
                            "where EMPRESA = :e and %2 = :n order by ID%1")
                 .arg(tabserv, chave));
    s.setParam(QStringLiteral("e"), empresa);
    s.setParam(QStringLiteral("n"), numero);
    s.open();
    db::Dataset *is = DM->IVendas2Query;
    for (s.first(); !s.eof(); s.next()) {
        is->append();
        for (const char *c : {"NSERV", "DESCRICAO", "QTDE", "VALORSERV", "VALORTOTAL", "OBS"})
            is->setValue(QString::fromLatin1(c), s.value(QString::fromLatin1(c)));
        gravarlinha(is);
    }
}

void TVendasForm::mostraritensimportados()
{
    // m_tabela has to match the imported order's price table. DBComboBox1Exit compares against it,
    // and a stale value would make leaving the field look like a table change and offer to reprice
    // lines that were just imported.
    m_tabela = DM->VendasQuery->asString(QStringLiteral("TABELAPRECO"));
    lb_tabela->setText(m_tabela);
    PageControl1->setCurrentWidget(ts_itens);
    grid_prod->setFocus();
    limpaparcelas();
}

void TVendasForm::importaprevenda()
{
    const QString codigo = codigoimportacao();
    if (codigo.isEmpty())
        return;
    // The code is captured by value, so the work inside executar does not depend on the edit box
    // keeping its text.
    executar([this, codigo] {
        db::Query p(DM->Database, DM->Transaction);
        // The first letter picks the search: "F123" looks for card 123, and anything else is
        // matched against the pre-sale's CODIGO. A card can appear on several pre-sales, hence the
        // descending order with first 1.
        if (codigo.startsWith(QLatin1Char('F'))) {
            // a card number: the latest pre-sale of that card
            p.setSQL(QStringLiteral("select first 1 * from PREVENDA where EMPRESA = :e and FICHA = :f "
                                    "order by IDPREVENDA desc"));
            p.setParam(QStringLiteral("f"), codigo.mid(1));
        } else {
            // The pattern comes from terminaem and uses '!' as its escape character, so the escape
            // clause has to stay in step with it. Several codes may match; the one with the lowest
            // IDPREVENDA is taken.
            p.setSQL(QStringLiteral("select first 1 * from PREVENDA where EMPRESA = :e and CODIGO like :c escape '!' "
                                    "order by IDPREVENDA"));
            p.setParam(QStringLiteral("c"), numerosvenda::terminaem(codigo));
        }
        // Set after the branch because both statements use :e, and setQL has to come before the
        // parameters are bound.
        p.setParam(QStringLiteral("e"), empresaatual());
        p.open();
        // Nothing found means leaving before novopedidoimportado, so the order on screen is not
        // replaced.
        if (p.isEmpty())
            return;
        novopedidoimportado(p, {{"DATAVENDA", "DATA"},
                                {"HORAVENDA", "HORA"},
                                {"EMPRESA", "EMPRESA"},
                                {"TABELAPRECO", "TABELAPRECO"},
                                {"TABELAPRECOS", "TABELAPRECOS"},
                                {"FORMAPAGTO", "FORMAPAGTO"},
                                {"IDCLIENTE", "IDCLIENTE"},
                                {"NOMECLI", "NOMECLIENTE"},
                                {"IDVENDEDOR", "IDVENDEDOR"},
                                {"VENDEDOR", "NOMEVENDEDOR"},
                                {"TOTALVENDA", "TOTAL"},
                                {"TOTALDESC", "TOTALDESC"},
                                {"TOTALDESCP", "TOTALDESCP"},
                                {"TOTALACR", "TOTALACRE"},
                                {"TOTALACRP", "TOTALACREP"},
                                {"TOTALPROD", "TOTALPRODUTOS"},
                                {"TOTALSERV", "TOTALSERV"},
                                {"TOTALSUB", "TOTALSUB"}});
        // The column list above brings no freight, IPI or ICMS-ST from the pre-sale, so the new
        // order gets explicit zeros instead of nulls.
        for (const char *c : {"TOTALFRETE", "TOTALIPI", "TOTALICMSST"})
            DM->VendasQuery->setValue(QString::fromLatin1(c), 0.0);
        // The lines are looked up by the CODIGO of the row found, not by the typed text, which may
        // be a card number or just part of a code.
        importarlinhas(QStringLiteral("IPREVENDA"), QStringLiteral("IPREVENDA2"), QStringLiteral("NPREVENDA"),
                       p.asString(QStringLiteral("CODIGO")), p.asInteger(QStringLiteral("EMPRESA")));
        carrega_condicoes(true);
        mostraritensimportados();
    });
}

void TVendasForm::importaorcamento()
{
    const QString codigo = codigoimportacao();
    if (codigo.isEmpty())
        return;
    executar([this, codigo] {
        db::Query o(DM->Database, DM->Transaction);
        o.setSQL(QStringLiteral("select first 1 * from ORCAMENTO where EMPRESA = :e and NORCAMENTO like :c escape '!' "
                                "order by IDORCAMENTO"));
        o.setParam(QStringLiteral("e"), empresaatual());
        o.setParam(QStringLiteral("c"), numerosvenda::terminaem(codigo));
        o.open();
        // As with a pre-sale, an unknown number leaves the screen as it was.
        if (o.isEmpty())
            return;
        novopedidoimportado(o, {{"EMPRESA", "EMPRESA"},     {"TABELAPRECO", "TABELAPRECO"}, {"TABELAPRECOS", "TABELAPRECOS"},
                                {"IDCLIENTE", "IDCLIENTE"}, {"NOMECLI", "NOMECLI"},         {"IDVENDEDOR", "IDVENDEDOR"},
                                {"VENDEDOR", "VENDEDOR"},   {"TOTALDESC", "DESCONTO"},      {"TOTALDESCP", "PDESC"},
                                {"TOTALACR", "ACRESCIMO"},  {"TOTALACRP", "PACRE"},         {"TOTALFRETE", "VLFRETE"},
                                {"TOTALIPI", "VLIPI"},      {"TOTALICMSST", "VICMSST"},     {"TOTALPROD", "VALORPROD"},
                                {"TOTALSERV", "VALORSERV"}, {"TOTALVENDA", "VALORTOTAL3"}});
        db::Dataset *q = DM->VendasQuery;
        // A quotation becomes a sale dated now; its own date is not carried over, unlike a
        // pre-sale's DATA and HORA.
        q->setValue(QStringLiteral("DATAVENDA"), agora().date());
        q->setValue(QStringLiteral("HORAVENDA"), agora().time().toString(QStringLiteral("hh:mm")));
        // The subtotal is built here from products plus services, for example 100.00 + 50.00 =
        // 150.00, before discount, surcharge, freight and taxes.
        q->setValue(QStringLiteral("TOTALSUB"), o.asFloat(QStringLiteral("VALORPROD")) + o.asFloat(QStringLiteral("VALORSERV")));
        // The full number from the row, needed for the exact matches on the lines and in the
        // approval update, since the typed code went through a like pattern.
        const QString norcamento = o.asString(QStringLiteral("NORCAMENTO"));
        importarlinhas(QStringLiteral("IORCAMENTO"), QStringLiteral("IORCAMENTO2"), QStringLiteral("NORCAMENTO"),
                       norcamento, o.asInteger(QStringLiteral("EMPRESA")));
        mostraritensimportados();
        // Asked after the lines are in place, so answering No keeps the import and leaves the
        // quotation's status alone. An already approved quotation raises no question, and No is
        // the default button.
        if (o.asString(QStringLiteral("STATUS")) != QLatin1String("Aprovado")
            && ui::messageBox(ui::ATENCAO, QStringLiteral("Deseja alterar o status do orçamento para APROVADO ?"),
                              ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
                   == QMessageBox::Yes) {
            // the approval commits on its own, apart from the order being typed (an error
            // rolls it back with the transaction)
            db::Transaction t(DM->Database);
            db::Query::exec(&t,
                            QStringLiteral("update ORCAMENTO set STATUS = 'Aprovado' where EMPRESA = :e and NORCAMENTO = :n"),
                            {{QStringLiteral("e"), o.value(QStringLiteral("EMPRESA"))}, {QStringLiteral("n"), norcamento}});
            t.commit();
        }
    });
}

void TVendasForm::mi_importarnfeClick()
{
    if (m_editando)
        return;
    const QString arquivo =
        ui::openFileName(QStringLiteral("Localizar"), QStringLiteral("Nota Fiscal Eletrônica (*.xml)"), QString(), this);
    if (arquivo.isEmpty())
        return;
    // Declared outside the try so that the parsed note outlives it. Reading and parsing form a
    // separate first stage: an unreadable or invalid file is reported and returns before any order
    // has been started.
    nfe::Nota nota;
    try {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error(f.errorString().toStdString());
        nota = nfe::ler(f.readAll());
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, vendasimportar::erroXml + QStringLiteral("\n\n") + QString::fromStdString(e.what()), this);
        return;
    }
    try {
        importaxml(nota);
    } catch (const std::exception &e) {
        ui::error(ui::ERRO, vendasimportar::erroXml + QStringLiteral("\n\n") + Documento::texto(e), this);
    }
}

void TVendasForm::importaxml(const nfe::Nota &n)
{
    // The handler is expected to put a new order in edit state; the test below checks that it did,
    // and without it the setValue calls would have no row to write to.
    sBitBtn2Click();
    db::Dataset *q = DM->VendasQuery;
    if (!m_editando || !q->editing())
        return;
    const int empresa = empresaatual();
    // Without a valid issue date in the file, the order keeps the date it already has.
    if (n.dEmi.isValid())
        q->setValue(QStringLiteral("DATAVENDA"), n.dEmi);
    q->setValue(QStringLiteral("HORAVENDA"), n.hSaiEnt);
    // The order belongs to the company in use, and the customer, product lines and carrier below
    // are tied to that same company.
    q->setValue(QStringLiteral("EMPRESA"), empresa);
    q->setValue(QStringLiteral("NF_NATOP"), n.natOp);
    q->setValue(QStringLiteral("NF_FORMAPAGTO"), vendasimportar::formapagto(n.indPag));

    // the customer by its CNPJ/CPF, or a new one; it lives in the order's unit of work
    db::Transaction *tra = doc.transacao();
    const nfe::Destinatario &d = n.dest;
    // a recipient abroad keeps its foreign id in the document's place, compared as written
    const QString documento = d.estrangeiro ? d.idEstrangeiro : vendasimportar::sodigitos(d.cnpjcpf);
    db::Query c(DM->Database, tra);
    c.setSQL(QStringLiteral("select first 1 COD, RAZAO from CLIENTES where EMPRESA = :e and ")
             + (d.estrangeiro ? QStringLiteral("trim(CNPJCPF)") : vendasimportar::semSeparadores.arg(QStringLiteral("CNPJCPF")))
             + QStringLiteral(" = :doc order by IDCLIENTE"));
    c.setParam(QStringLiteral("e"), empresa);
    c.setParam(QStringLiteral("doc"), documento);
    if (!documento.isEmpty()) // a recipient without a document never takes another customer's row
        c.open();
    // An unopened query means there was no document to search by. That case goes the same way as
    // no match and registers a new customer.
    if (c.active() && !c.isEmpty()) {
        // The order's IDCLIENTE holds the customer's COD, not the key of CLIENTES; the new
        // customer branch follows the same rule.
        q->setValue(QStringLiteral("IDCLIENTE"), c.value(QStringLiteral("COD")));
        q->setValue(QStringLiteral("NOMECLI"), c.value(QStringLiteral("RAZAO")));
    } else {
        // The number is drawn in the order's transaction, the same one that inserts the row, so
        // the code and the customer stand or fall together.
        const QString cod = proximonumero(tra, {QStringLiteral("CLIENTES"), QStringLiteral("COD"), 4}, empresa);
        // A CPF has 11 digits and a CNPJ 14, so the length alone separates person from company.
        const bool fisica = d.cnpjcpf.size() == 11;
        // a recipient abroad is neither person nor company by the Brazilian document
        const QVariant tipo = d.estrangeiro ? QVariant() : QVariant(fisica ? QStringLiteral("F") : QStringLiteral("J"));
        const bool juridica = !d.estrangeiro && !fisica;
        // Each key is both a column of CLIENTES and the name of its parameter, so an entry added
        // here reaches the insert without further change. State registration and SUFRAMA are
        // filled for companies and null otherwise, and an empty city code gives null instead of 0.
        // PAISCOD passes through a number to drop leading zeros: "01058" is stored as "1058".
        QVariantMap v = {{QStringLiteral("COD"), cod},
                         {QStringLiteral("BLOQUEADO"), QStringLiteral("Ativo")},
                         {QStringLiteral("EMPRESA"), empresa},
                         {QStringLiteral("TIPO"), tipo},
                         {QStringLiteral("RAZAO"), d.xNome},
                         {QStringLiteral("FANTASIA"), d.xNome},
                         {QStringLiteral("CNPJCPF"), d.estrangeiro ? d.idEstrangeiro : d.cnpjcpf},
                         {QStringLiteral("IE"), juridica ? QVariant(d.IE) : QVariant()},
                         {QStringLiteral("SUFRAMA"), juridica ? QVariant(d.ISUF) : QVariant()},
                         {QStringLiteral("ENDERECO"), d.xLgr},
                         {QStringLiteral("NUMERO"), d.nro},
                         {QStringLiteral("COMPLEMENTO"), d.xCpl},
                         {QStringLiteral("BAIRRO"), d.xBairro},
                         {QStringLiteral("IDCIDADE"), d.cMun.isEmpty() ? QVariant() : QVariant(d.cMun.toLongLong())},
                         {QStringLiteral("CIDADE"), d.xMun},
                         {QStringLiteral("UF"), d.UF},
                         {QStringLiteral("CEP"), d.CEP},
                         {QStringLiteral("FONE1"), d.fone},
                         {QStringLiteral("PAIS"), d.xPais},
                         {QStringLiteral("PAISCOD"), d.cPais.isEmpty() ? QString() : QString::number(d.cPais.toLongLong())},
                         {QStringLiteral("EMAIL1"), d.email},
                         {QStringLiteral("DATACAD"), agora().date()}};
        // QVariantMap returns its keys in sorted order on each call, so the column list and the
        // placeholder list line up pair by pair.
        QStringList params;
        for (const QString &k : v.keys())
            params << QLatin1Char(':') + k;
        db::Query::exec(tra,
                        QStringLiteral("insert into CLIENTES (IDCLIENTE, %1) values (gen_id(GEN_CLIENTES_ID, 1), %2)")
                            .arg(v.keys().join(QStringLiteral(", ")), params.join(QStringLiteral(", "))),
                        v);
        q->setValue(QStringLiteral("IDCLIENTE"), cod);
        q->setValue(QStringLiteral("NOMECLI"), d.xNome);
    }

    db::Dataset *ip = DM->IVendasQuery;
    // Codes, descriptions and amounts are taken as the file gives them; no product is looked up or
    // registered here.
    for (const nfe::Item &i : n.itens) {
        ip->append();
        ip->setValue(QStringLiteral("NPROD"), i.cProd);
        ip->setValue(QStringLiteral("DESCRICAO"), i.xProd);
        ip->setValue(QStringLiteral("QTDE"), i.qCom);
        ip->setValue(QStringLiteral("VALORPROD"), i.vUnCom);
        ip->setValue(QStringLiteral("VALORTOTAL"), i.vProd);
        ip->setValue(QStringLiteral("DESCV"), i.vDesc);
        // The file gives the discount as an amount and the line also needs a percentage. With 10
        // units at 5.00 and a discount of 5.00, bruto is 50.00 and DESCP is 10. A zero gross value
        // gives 0 instead of a division by zero.
        const double bruto = i.vUnCom * i.qCom;
        ip->setValue(QStringLiteral("DESCP"), i.vDesc != 0 && bruto != 0 ? i.vDesc / bruto * 100.0 : 0.0);
        ip->setValue(QStringLiteral("EMPRESA"), empresa);
        gravarlinha(ip);
    }

    // The header totals are the file's own figures, set after the lines are posted and not summed
    // from them. Products and subtotal are equal because this import adds no service lines.
    q->setValue(QStringLiteral("TOTALPROD"), n.vProd);
    q->setValue(QStringLiteral("TOTALSUB"), n.vProd);
    q->setValue(QStringLiteral("TOTALFRETE"), n.vFrete);
    q->setValue(QStringLiteral("TOTALDESC"), n.vDesc);
    q->setValue(QStringLiteral("TOTALICMSST"), n.vST);
    q->setValue(QStringLiteral("TOTALIPI"), n.vIPI);
    q->setValue(QStringLiteral("TOTALVENDA"), n.vNF);
    if (!n.transportadora.isEmpty()) {
        const QVariant t = db::Query::scalar(
            tra,
            QStringLiteral("select first 1 IDTRANSPORTADOR from TRANSPORTADOR where EMPRESA = :e and ")
                + vendasimportar::semSeparadores.arg(QStringLiteral("CNPJ")) + QStringLiteral(" = :doc"),
            {{QStringLiteral("e"), empresa}, {QStringLiteral("doc"), vendasimportar::sodigitos(n.transportadora)}});
        // A carrier that is not registered leaves NF_TRANSP untouched; unlike the customer, it is
        // not created.
        if (t.isValid() && !t.isNull())
            q->setValue(QStringLiteral("NF_TRANSP"), t);
    }
}

void TVendasForm::geranfe()
{
    db::Dataset *q = DM->VendasQuery;
    // A draft needs a saved order: a closed dataset, no current row or a null IDVENDA ends here
    // without a message.
    if (!q->active() || q->recNo() < 0 || q->isNull(QStringLiteral("IDVENDA")))
        return;
    // Header, products and instalments share this transaction, so a failure in any of them leaves
    // no partial draft.
    db::Transaction tra(DM->Database);
    try {
        QVariant idem = q->value(QStringLiteral("IDNFEMITENTE"));
        // The order's own emitter wins; the one selected on the page is used when the order has
        // none.
        if (idem.isNull() || !idem.isValid())
            idem = cb_emitente->currentData(); // the emitter the page shows
        const rascunhonfe::Emitente em = rascunhonfe::emitente(&tra, idem.toLongLong());
        const int empresa = q->asInteger(QStringLiteral("EMPRESA"));
        const QString nvenda = q->asString(QStringLiteral("NVENDA"));
        const QString forma = q->asString(QStringLiteral("NF_FORMAPAGTO"));
        const auto v = [q](const char *c) { return q->value(QString::fromLatin1(c)); };
        const rascunhonfe::Nota nf = rascunhonfe::cabecalho(
            &tra, em,
            {{QStringLiteral("EMPRESA"), empresa},
             {QStringLiteral("CODCLI"), v("IDCLIENTE")},
             {QStringLiteral("NOMECLI"), v("NOMECLI")},
             {QStringLiteral("DATAEMI"), agora().date()},
             {QStringLiteral("DATASAI"), v("DATAVENDA")},
             {QStringLiteral("HORASAI"), v("HORAVENDA")},
             {QStringLiteral("IDTRANSPORTADORA"), v("NF_TRANSP")},
             {QStringLiteral("NATUREZAOP"), q->asString(QStringLiteral("NF_NATOP")).left(100)},
             {QStringLiteral("CFOP"), v("NF_CFOP")},
             {QStringLiteral("INFOCOMPLEMENTARES"), v("NF_OBS")},
             {QStringLiteral("TRANSPQTDE"), v("NF_QTDE")},
             {QStringLiteral("TRANSPESPECIE"), q->asString(QStringLiteral("NF_ESPECIE")).left(40)},
             {QStringLiteral("TRANSPPESOB"), v("NF_PESOB")},
             {QStringLiteral("TRANSPPESOL"), v("NF_PESOL")},
             {QStringLiteral("FORMAPAGTO"), forma},
             {QStringLiteral("NPEDIDO"), nvenda},
             {QStringLiteral("TOTALPROD"), v("TOTALPROD")},
             {QStringLiteral("TOTALNOTA"), v("TOTALVENDA")}});
        db::Dataset *ip = DM->IVendasQuery;
        // valueAt reads by row number, so the grid's current line does not move. Just the product
        // lines are read; services do not enter the draft.
        for (int r = 0; r < ip->recordCount(); ++r) {
            rascunhonfe::Linha l;
            l.nprod = ip->valueAt(r, QStringLiteral("NPROD")).toString();
            l.descricao = ip->valueAt(r, QStringLiteral("DESCRICAO")).toString();
            l.qtde = ip->valueAt(r, QStringLiteral("QTDE")).toDouble();
            l.valorprod = ip->valueAt(r, QStringLiteral("VALORPROD")).toDouble();
            // The gross amount is recomputed because the stored VALORTOTAL may already be net. For
            // 3 units at 20.00 with 6.00 off, valortotal is 60.00 and the 6.00 travels separately
            // in vdesc.
            l.valortotal = l.qtde * l.valorprod; // before the line's discount
            l.pdesc = ip->valueAt(r, QStringLiteral("DESCP")).toDouble();
            l.vdesc = ip->valueAt(r, QStringLiteral("DESCV")).toDouble();
            rascunhonfe::produto(&tra, nf, em, l, empresa);
        }
        // A cash sale gets no instalments. Otherwise they are read from the order's receivables
        // and numbered from 1 by due date, with IDFATVENDAS settling equal dates.
        if (forma != QString::fromUtf8(rascunhonfe::AVISTA)) {
            db::Query f(DM->Database, &tra);
            f.setSQL(QStringLiteral("select VENCTO, VALOR from FATVENDAS where EMPRESA = :e and NVENDA = :n "
                                    "order by VENCTO, IDFATVENDAS"));
            f.setParam(QStringLiteral("e"), empresa);
            f.setParam(QStringLiteral("n"), nvenda);
            f.open();
            int i = 0;
            for (f.first(); !f.eof(); f.next())
                rascunhonfe::parcela(&tra, nf, ++i, f.asDate(QStringLiteral("VENCTO")), f.asFloat(QStringLiteral("VALOR")));
        }
        tra.commit();
    } catch (const std::exception &e) {
        // The rollback comes before the message box, so the transaction is not held open while the
        // user reads it, and is skipped when the transaction is no longer active.
        if (tra.inTransaction())
            tra.rollback();
        ui::error(ui::ERRO, Documento::texto(e), this);
        return;
    }
    ui::information(QStringLiteral("Sucesso"), QStringLiteral("NFe gerada com sucesso"), this);
}
