/*
 * Runs the entry fields for products and services on a sales document and turns them into lines of
 * its two line datasets. A lookup by code or description fills the fields, typing recalculates the
 * total shown, and including either adds to a matching line or appends a new one. A change of a
 * line's amount goes through somar(), which moves the document's product or service total by the
 * difference, and m_doc.somatotal() follows. Lines change only while the document dataset is in
 * edit state, and an edit pending in the grid is posted first.
 */
#include "LinhasVenda.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "Contexto.h"
#include "DM.h"
#include "NumerosVenda.h"
#include "OpcoesConfig.h"
#include "Precos.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/DBControls.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace linhasvenda {

using namespace numerosvenda;

QString config(const char *campo)
{
    return opcoesconfig::texto(QString::fromLatin1(campo));
}

int casas()
{
    return casasprod(config("CASASDEC_PROD"));
}

Linhas::Linhas(Documento documento, Produto produto, Servico servico, QWidget *form)
    : m_doc(std::move(documento)), m_prod(produto), m_serv(servico), m_form(form)
{
    // Connects a widget signal to a method of this class. Actions that query or change data run
    // inside m_doc.executar, while recalculation on typing runs directly. m_form is the context
    // object, so the connections end with the form; the lambdas also hold this, so the Linhas
    // object must live as long as the widgets can still send signals.
    const auto ligar = [this](auto *origem, auto sinal, void (Linhas::*acao)(), bool protegido) {
        QObject::connect(origem, sinal, m_form, [this, acao, protegido] {
            if (protegido)
                m_doc.executar([this, acao] { (this->*acao)(); });
            else
                (this->*acao)();
        });
    };
    // textEdited fires for the user's typing but not for setText, so handlers that write results
    // into these same fields do not trigger each other. In the same way, activated fires for a
    // choice by the user and not for setCurrentIndex.
    ligar(m_prod.qtde, &QLineEdit::textEdited, &Linhas::calcularItem, false);
    ligar(m_prod.unitario, &QLineEdit::textEdited, &Linhas::calcularItem, false);
    ligar(m_prod.descp, &QLineEdit::textEdited, &Linhas::descontoPercentual, false);
    ligar(m_prod.descv, &QLineEdit::textEdited, &Linhas::descontoValor, false);
    ligar(m_serv.qtde, &QLineEdit::textEdited, &Linhas::calcularServico, false);
    ligar(m_serv.unitario, &QLineEdit::textEdited, &Linhas::calcularServico, false);
    ligar(m_prod.descricao, qOverload<int>(&QComboBox::activated), &Linhas::descricaoProduto, true);
    ligar(m_serv.descricao, qOverload<int>(&QComboBox::activated), &Linhas::descricaoServico, true);
    ligar(m_prod.incluir, &QPushButton::clicked, &Linhas::incluirProduto, true);
    ligar(m_prod.retirar, &QPushButton::clicked, &Linhas::retirarProduto, true);
    ligar(m_prod.localizar, &QPushButton::clicked, &Linhas::localizarProduto, true);
    ligar(m_serv.incluir, &QPushButton::clicked, &Linhas::incluirServico, true);
    ligar(m_serv.retirar, &QPushButton::clicked, &Linhas::retirarServico, true);
}

// Returns -1 when the document's TABELAPRECO leads to no price column. The field lookups then
// leave the unit price as it is, whereas a real price of 0 is written; codigoBarras turns -1 into
// 0.
double Linhas::preco(const db::Query &produto) const
{
    const QString coluna = precos::colunapreco(m_doc.doc->asString(QStringLiteral("TABELAPRECO")));
    return coluna.isEmpty() ? -1.0 : produto.asFloat(coluna);
}

double Linhas::precoServico(const db::Query &servico) const
{
    const QString tabela = m_doc.doc->asString(QStringLiteral("TABELAPRECOS"));
    // An unset table name must stop here, because it would equal a SERV_TAB setting that is empty
    // too and pick that column's price.
    if (tabela.isEmpty())
        return -1.0;
    const char *colunas[] = {"VALOR", "VALOR2", "VALOR3"};
    const char *nomes[] = {"SERV_TAB01", "SERV_TAB02", "SERV_TAB03"};
    // The first setting equal to the document's table decides the column: a match with SERV_TAB02
    // gives VALOR2. A name that matches none of the three gives -1, which callers take as no
    // price.
    for (int i = 0; i < 3; ++i)
        if (tabela == config(nomes[i]))
            return servico.asFloat(QString::fromLatin1(colunas[i]));
    return -1.0;
}

// ---------------------------------------------------------------- the product entry

entradaitem::Campos Linhas::campos() const
{
    return {m_prod.qtde, m_prod.unitario, m_prod.descp, m_prod.descv, m_prod.total, casas()};
}

void Linhas::calcularItem()
{
    entradaitem::calcular(campos());
}

void Linhas::descontoPercentual()
{
    entradaitem::descontopercentual(campos());
}

void Linhas::descontoValor()
{
    entradaitem::descontovalor(campos());
}

void Linhas::limparItem()
{
    entradaitem::limpar(campos(), m_prod.codigo, m_prod.descricao, m_prod.obs);
}

// Looks up an active product by the typed code and fills description and unit price. The code is
// matched as a pattern made by terminaem, with '!' as its escape character. When nothing matches,
// the code stays, the description is emptied and the price becomes zero.
void Linhas::codigoProduto()
{
    const QString cod = m_prod.codigo->text().trimmed();
    if (cod.isEmpty())
        return;
    db::Query p(DM->Database, DM->Transaction);
    p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and SITUACAO = 'Ativo' "
                            "and NPROD like :pcod escape '!'"));
    p.setParam(QStringLiteral("pempresa"), empresaatual());
    p.setParam(QStringLiteral("pcod"), terminaem(cod));
    p.open();
    if (p.isEmpty()) {
        m_prod.descricao->setCurrentIndex(-1);
        m_prod.descricao->setEditText(QString());
        m_prod.unitario->setText(fixo(0, casas()));
    } else {
        p.first();
        // The pattern may have matched a longer code, so the field is given the product's full
        // NPROD; incluirProduto later searches for exactly that text.
        m_prod.codigo->setText(p.asString(QStringLiteral("NPROD")));
        const int i = m_prod.descricao->findData(p.value(QStringLiteral("IDPRODUTO")));
        // A product missing from the list gives index -1, which can empty the edit text, so the
        // description is written after the index is set.
        m_prod.descricao->setCurrentIndex(i);
        if (i < 0)
            m_prod.descricao->setEditText(p.asString(QStringLiteral("DESCRICAO")));
        const double v = preco(p);
        if (v >= 0)
            m_prod.unitario->setText(fixo(v, casas()));
    }
    calcularItem();
}

void Linhas::descricaoProduto()
{
    const QString texto = m_prod.descricao->currentText();
    if (texto.isEmpty())
        return;
    // Text that is not in the list has no key, so the query asks for IDPRODUTO 0; when no row
    // comes back, the code is cleared and the price set to zero.
    const int i = m_prod.descricao->findText(texto);
    db::Query p(DM->Database, DM->Transaction);
    p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and IDPRODUTO = :pid"));
    p.setParam(QStringLiteral("pempresa"), empresaatual());
    p.setParam(QStringLiteral("pid"), i >= 0 ? m_prod.descricao->itemData(i) : QVariant(0));
    p.open();
    if (p.isEmpty()) {
        m_prod.codigo->clear();
        m_prod.unitario->setText(fixo(0, casas()));
    } else {
        m_prod.codigo->setText(p.asString(QStringLiteral("NPROD")));
        const double v = preco(p);
        if (v >= 0)
            m_prod.unitario->setText(fixo(v, casas()));
    }
    calcularItem();
}

// True when the quantity fits the stock, an equal amount included; otherwise it tells the user and
// returns false. The caller passes the quantity the whole line would have: with 4 on the line, 3
// more and 6 in stock, 7 is refused. simples only changes the look of the message.
bool Linhas::estoque(const QString &descricao, double qtde, double disponivel, bool simples)
{
    if (qtde <= disponivel)
        return true;
    const QString texto = descricao + QStringLiteral("\nQuantidade a retirar é maior que a quantidade em estoque.\n"
                                                     "Quantidade desse produto em estoque = ")
                          + curto(disponivel);
    if (simples)
        ui::messageBox(QApplication::applicationName(), texto, ui::Icon::None, QMessageBox::Ok, QMessageBox::NoButton,
                       m_form);
    else
        ui::warning(ui::ATENCAO, texto, m_form);
    return false;
}

// Moves the document's subtotal by a difference instead of adding up the lines again: 150.00 with
// a line going from 20.00 to 30.00 becomes 160.00. Rounding to cents at each step keeps small
// binary errors from piling up. The document must already be in edit state, which the public
// actions check first.
void Linhas::somar(bool produtos, double diferenca)
{
    const QString &campo = produtos ? m_doc.totalprodutos : m_doc.totalservicos;
    m_doc.doc->setValue(campo, centavos(m_doc.doc->asFloat(campo) + diferenca));
}

// Changes the quantity of the line on which the dataset stands, so callers locate it first; a
// negative qtde takes away. The old total is read before the edit, since somar() needs the
// difference: 2 at 10.00 plus 3 gives 5 and 50.00, and the subtotal rises by 30.00.
void Linhas::acrescentar(db::Dataset *l, double qtde, bool produtos)
{
    const QString unitario = produtos ? QStringLiteral("VALORPROD") : QStringLiteral("VALORSERV");
    const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
    const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
    l->edit();
    l->setValue(QStringLiteral("QTDE"), nova);
    l->setValue(QStringLiteral("VALORTOTAL"), centavos(nova * l->asFloat(unitario)));
    l->post();
    somar(produtos, l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
}

// Hands over the cell still open in the grid before asking whether the dataset is being edited, so
// that what was typed there is posted too. It must run before locate, append or remove, which
// would otherwise act with a line half edited.
void Linhas::gravarpendente(db::Dataset *l, ui::DBGrid *grade)
{
    grade->commitEditor();
    if (l->editing())
        l->post();
}

void Linhas::incluirProduto()
{
    db::Dataset *l = m_doc.produtos;
    if (!m_doc.doc->editing())
        return;
    const QString cod = m_prod.codigo->text().trimmed();
    const QString descricao = m_prod.descricao->currentText().trimmed();
    bool ok = false;
    // Rounding comes before the zero test, so 0.0004 counts as zero and adds nothing.
    const double qtde = arredondado(numero(m_prod.qtde->text(), &ok), 3);
    if (cod.isEmpty() || descricao.isEmpty() || !ok || qtde == 0)
        return;
    gravarpendente(l, m_prod.grade);
    db::Query p(DM->Database, DM->Transaction);
    p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and NPROD = :pcod"));
    p.setParam(QStringLiteral("pempresa"), empresaatual());
    p.setParam(QStringLiteral("pcod"), cod);
    p.open();
    // A code that is not found has a stock of 0 but does not stop the line; novalinha is then
    // called with an empty query and has to cope with it.
    const double disponivel = p.isEmpty() ? 0.0 : p.asFloat(QStringLiteral("QTDEDISP"));
    const bool conferir = m_doc.estoqueDigitado && m_doc.estoqueDigitado();
    // True means the caller must stop: the stock check is on and the total asked for exceeds it.
    // The focus goes back to the quantity, and the entry is cleared first if the document asks for
    // that.
    const auto recusado = [&](double total) {
        if (!conferir || estoque(descricao, total, disponivel, false))
            return false;
        if (m_doc.limparRecusado)
            limparItem();
        m_prod.qtde->setFocus();
        return true;
    };
    const QString obs = m_prod.obs->text();
    // Lines are joined only when code and note both agree, so one product with two different notes
    // keeps two lines. An empty note may be stored as null, which the second locate looks for. The
    // comparison afterwards, on trimmed text, has the last word on the row found.
    const bool achou = l->locate({QStringLiteral("NPROD"), QStringLiteral("OBS")}, {cod, obs})
                       || (obs.isEmpty() && l->locate({QStringLiteral("NPROD"), QStringLiteral("OBS")}, {cod, QVariant()}));
    if (achou && l->asString(QStringLiteral("NPROD")).trimmed() == cod
        && l->asString(QStringLiteral("OBS")).trimmed() == obs.trimmed()) {
        if (recusado(l->asFloat(QStringLiteral("QTDE")) + qtde))
            return;
        acrescentar(l, qtde, true);
    } else {
        if (recusado(qtde))
            return;
        const int n = casas();
        const double unit = arredondado(numero(m_prod.unitario->text()), n);
        const double descv = arredondado(numero(m_prod.descv->text()), n);
        // The total is worked out again from the entry fields rather than read from the one
        // displayed: 3 at 10.00 with a discount of 5.00 gives 25.00.
        const double total = centavos(qtde * unit - descv);
        l->append();
        l->setValue(QStringLiteral("NPROD"), cod);
        l->setValue(QStringLiteral("DESCRICAO"), descricao);
        l->setValue(QStringLiteral("QTDE"), qtde);
        l->setValue(QStringLiteral("DESCP"), centavos(numero(m_prod.descp->text())));
        l->setValue(QStringLiteral("DESCV"), descv);
        l->setValue(QStringLiteral("VALORPROD"), unit);
        l->setValue(QStringLiteral("VALORTOTAL"), total);
        l->setValue(QStringLiteral("OBS"), obs);
        // Called before post, while the new line is still open, so the document can set further
        // fields of its own on it.
        if (m_doc.novalinha)
            m_doc.novalinha(l, p, true);
        l->post();
        somar(true, total);
    }
    m_doc.somatotal();
    limparItem();
}

// Adds a product from the barcode field, optionally with a quantity before an asterisk: "3*789"
// means 3 of barcode 789, and "789" alone means 1. A prefix that is not a number shows an error
// and adds nothing.
void Linhas::codigoBarras()
{
    db::Dataset *l = m_doc.produtos;
    if (!m_doc.doc->editing())
        return;
    const QString texto = m_prod.barras->text();
    if (texto.trimmed().isEmpty())
        return;
    double qtde = 1;
    QString barras = texto.trimmed();
    const int estrela = texto.indexOf(QLatin1Char('*'));
    if (estrela >= 0) {
        bool ok = false;
        const QString antes = texto.left(estrela).trimmed();
        qtde = numero(antes, &ok);
        if (!ok) {
            ui::error(ui::ERRO, erronumero(antes), m_form);
            return;
        }
        barras = texto.mid(estrela + 1).trimmed();
    }
    gravarpendente(l, m_prod.grade);
    db::Query p(DM->Database, DM->Transaction);
    // the barcode is a pattern: its wildcards act as such
    p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and SITUACAO = 'Ativo' "
                            "and CODBARRAS like :pbarras"));
    p.setParam(QStringLiteral("pempresa"), empresaatual());
    p.setParam(QStringLiteral("pbarras"), barras);
    p.open();
    if (p.isEmpty()) {
        ui::information(ui::ATENCAO, QStringLiteral("Produto não localizado."), m_form);
        m_prod.barras->selectAll();
        return;
    }
    p.first();
    const QString cod = p.asString(QStringLiteral("NPROD"));
    const QString descricao = p.asString(QStringLiteral("DESCRICAO"));
    const double disponivel = p.asFloat(QStringLiteral("QTDEDISP"));
    const auto permitido = [&](double total) {
        return !m_doc.estoqueBarras || estoque(descricao, total, disponivel, true);
    };
    // The line is found by product code alone; unlike incluirProduto, a scan does not compare
    // notes, so it can add to a line that has one.
    if (l->locate(QStringLiteral("NPROD"), cod)) {
        if (permitido(l->asFloat(QStringLiteral("QTDE")) + qtde)) {
            acrescentar(l, qtde, true);
            m_doc.somatotal();
        }
    } else if (permitido(qtde)) {
        const double tabela = preco(p);
        const double unit = tabela >= 0 ? tabela : 0.0;
        const double total = centavos(unit * qtde);
        l->append();
        l->setValue(QStringLiteral("NPROD"), cod);
        l->setValue(QStringLiteral("DESCRICAO"), descricao);
        l->setValue(QStringLiteral("QTDE"), qtde);
        l->setValue(QStringLiteral("DESCP"), 0.0);
        l->setValue(QStringLiteral("DESCV"), 0.0);
        l->setValue(QStringLiteral("VALORPROD"), unit);
        l->setValue(QStringLiteral("VALORTOTAL"), total);
        if (m_doc.novalinha)
            m_doc.novalinha(l, p, true);
        l->post();
        somar(true, total);
        m_doc.somatotal();
    }
    // The text is left selected, after a refusal for stock as well, so the next scan replaces it.
    m_prod.barras->selectAll();
}

void Linhas::localizarProduto()
{
    m_prod.codigo->setFocus();
    if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Localizar Produto"), m_form);
        return;
    }
    // The function receives the search dialog and sets its "painel" property to true.
    ui::runModal(QStringLiteral("TBuscaProdForm"), [](QDialog &d) { d.setProperty("painel", true); }, m_form);
}

// ---------------------------------------------------------------- services

void Linhas::calcularServico()
{
    // Services have no discount, and their unit price uses two decimals whatever CASASDEC_PROD
    // says. The quantity is rounded to three, as incluirServico does, so the total displayed
    // follows the same inputs as the line.
    const double q = arredondado(numero(m_serv.qtde->text()), 3);
    const double u = centavos(numero(m_serv.unitario->text()));
    m_serv.total->setText(fixo(q * u, 2));
}

void Linhas::limparServico()
{
    m_serv.codigo->clear();
    m_serv.descricao->setCurrentIndex(-1);
    m_serv.descricao->setEditText(QString());
    // The note field is optional for services and may be null, here and in incluirServico.
    if (m_serv.obs)
        m_serv.obs->clear();
    m_serv.qtde->setText(QStringLiteral("1"));
    m_serv.unitario->setText(fixo(0, 2));
    m_serv.total->setText(fixo(0, 2));
}

// The service counterpart of codigoProduto: same pattern search and same rewriting of the full
// code, but without a filter on SITUACAO and with the price taken from precoServico.
void Linhas::codigoServico()
{
    const QString cod = m_serv.codigo->text().trimmed();
    if (cod.isEmpty())
        return;
    db::Query s(DM->Database, DM->Transaction);
    s.setSQL(QStringLiteral("select * from SERVICOS where EMPRESA = :pempresa and NSERVICO like :pcod escape '!'"));
    s.setParam(QStringLiteral("pempresa"), empresaatual());
    s.setParam(QStringLiteral("pcod"), terminaem(cod));
    s.open();
    if (s.isEmpty()) {
        m_serv.descricao->setCurrentIndex(-1);
        m_serv.descricao->setEditText(QString());
        m_serv.unitario->setText(fixo(0, 2));
    } else {
        s.first();
        m_serv.codigo->setText(s.asString(QStringLiteral("NSERVICO")));
        const int i = m_serv.descricao->findData(s.value(QStringLiteral("IDSERVICO")));
        m_serv.descricao->setCurrentIndex(i);
        if (i < 0)
            m_serv.descricao->setEditText(s.asString(QStringLiteral("DESCRICAO")));
        const double v = precoServico(s);
        if (v >= 0)
            m_serv.unitario->setText(fixo(v, 2));
    }
    calcularServico();
}

void Linhas::descricaoServico()
{
    const QString texto = m_serv.descricao->currentText();
    if (texto.isEmpty())
        return;
    const int i = m_serv.descricao->findText(texto);
    db::Query s(DM->Database, DM->Transaction);
    s.setSQL(QStringLiteral("select * from SERVICOS where EMPRESA = :pempresa and IDSERVICO = :pid"));
    s.setParam(QStringLiteral("pempresa"), empresaatual());
    s.setParam(QStringLiteral("pid"), i >= 0 ? m_serv.descricao->itemData(i) : QVariant(0));
    s.open();
    if (s.isEmpty()) {
        m_serv.codigo->clear();
        m_serv.unitario->setText(fixo(0, 2));
    } else {
        m_serv.codigo->setText(s.asString(QStringLiteral("NSERVICO")));
        const double v = precoServico(s);
        if (v >= 0)
            m_serv.unitario->setText(fixo(v, 2));
    }
    calcularServico();
}

void Linhas::incluirServico()
{
    db::Dataset *l = m_doc.servicos;
    if (!m_doc.doc->editing())
        return;
    const QString cod = m_serv.codigo->text().trimmed();
    const QString descricao = m_serv.descricao->currentText().trimmed();
    bool ok = false;
    const double qtde = arredondado(numero(m_serv.qtde->text(), &ok), 3);
    if (cod.isEmpty() || descricao.isEmpty() || !ok || qtde == 0)
        return;
    gravarpendente(l, m_serv.grade);
    // Only the code decides whether a service joins an existing line, which then keeps its own
    // price and note. No stock is checked.
    if (l->locate(QStringLiteral("NSERV"), cod)) {
        acrescentar(l, qtde, false);
    } else {
        // The service record is read just for novalinha; price and description of the line come
        // from the entry fields, so a price changed by hand is kept.
        db::Query s(DM->Database, DM->Transaction);
        s.setSQL(QStringLiteral("select first 1 * from SERVICOS where EMPRESA = :pempresa and NSERVICO = :pcod"));
        s.setParam(QStringLiteral("pempresa"), empresaatual());
        s.setParam(QStringLiteral("pcod"), cod);
        s.open();
        const double unit = centavos(numero(m_serv.unitario->text()));
        const double total = centavos(qtde * unit);
        l->append();
        l->setValue(QStringLiteral("NSERV"), cod);
        l->setValue(QStringLiteral("DESCRICAO"), descricao);
        l->setValue(QStringLiteral("QTDE"), qtde);
        l->setValue(QStringLiteral("VALORSERV"), unit);
        l->setValue(QStringLiteral("VALORTOTAL"), total);
        if (m_serv.obs)
            l->setValue(QStringLiteral("OBS"), m_serv.obs->text());
        if (m_doc.novalinha)
            m_doc.novalinha(l, s, false);
        l->post();
        somar(false, total);
    }
    m_doc.somatotal();
    limparServico();
}

// ---------------------------------------------------------------- removal

void Linhas::retirar(bool produtos)
{
    db::Dataset *l = produtos ? m_doc.produtos : m_doc.servicos;
    if (!m_doc.doc->editing() || !l->active() || l->recNo() < 0)
        return;
    gravarpendente(l, produtos ? m_prod.grade : m_serv.grade);
    // A line without a key value is left alone; the test comes after the pending edit is posted.
    if (l->keyField().isEmpty() || l->isNull(l->keyField()))
        return;
    QString texto = curto(l->asFloat(QStringLiteral("QTDE")));
    // texto goes in as the line's full quantity and comes back as what the user typed; confirming
    // it unchanged therefore removes the whole line. Cancelling changes nothing.
    if (!ui::inputBox(produtos ? QStringLiteral("Retirar produto") : QStringLiteral("Retirar serviço"),
                      QStringLiteral("Digite a qtde a retirar do %1: ").arg(m_doc.nome), texto, false, m_form))
        return;
    bool ok = false;
    const double retirar = numero(texto, &ok);
    if (!ok) {
        ui::error(ui::ERRO, erronumero(texto), m_form);
        return;
    }
    const double qtde = l->asFloat(QStringLiteral("QTDE"));
    // Asking for the whole quantity or more deletes the line, and its total is read first because
    // the dataset no longer stands on it afterwards. A smaller amount reduces it: taking 2 from 5
    // at 4.00 leaves 3 and 12.00, and the subtotal falls by 8.00.
    if (retirar >= qtde) {
        const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
        l->remove();
        somar(produtos, -antes);
    } else {
        acrescentar(l, -retirar, produtos);
    }
    m_doc.somatotal();
}

} // namespace linhasvenda
