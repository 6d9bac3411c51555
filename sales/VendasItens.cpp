// The product and service lines of the sales order: entry, look-ups, merging, the stock
// check, removal and repricing.
#include <QApplication>
#include <QLocale>
#include <cmath>

#include "Contexto.h"
#include "DM.h"
#include "OpcoesConfig.h"
#include "Precos.h"
#include "Vendas.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace vendasitens {

QLocale br()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// A number typed with the decimal comma ("1.234,5", "2,5", "3").
double numero(const QString &texto, bool *ok = nullptr)
{
    QString s = texto.trimmed();
    s.remove(QStringLiteral("R$")).remove(QLatin1Char(' '));
    if (s.contains(QLatin1Char(','))) {
        s.remove(QLatin1Char('.'));
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool certo = false;
    const double v = s.isEmpty() ? 0.0 : s.toDouble(&certo);
    if (ok)
        *ok = certo;
    return certo ? v : 0.0;
}

QString curto(double v)
{
    return br().toString(v, 'g', QLocale::FloatingPointShortest).remove(br().groupSeparator());
}

QString fixo(double v, int casas)
{
    return br().toString(v, 'f', casas).remove(br().groupSeparator());
}

double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

QString erronumero(const QString &texto)
{
    return QStringLiteral("\"%1\" não é um número válido.").arg(texto);
}

int casasprod(const QString &c)
{
    const int n = c.toInt();
    return n > 0 && n <= 6 ? n : 2;
}

} // namespace vendasitens

using vendasitens::casasprod;
using vendasitens::numero;

double TVendasForm::preco(const db::Query &produto) const
{
    const QString coluna = precos::colunapreco(DM->VendasQuery->asString(QStringLiteral("TABELAPRECO")));
    return coluna.isEmpty() ? -1.0 : produto.asFloat(coluna);
}

double TVendasForm::precoserv(const db::Query &servico) const
{
    const QString tabela = DM->VendasQuery->asString(QStringLiteral("TABELAPRECOS"));
    if (tabela.isEmpty())
        return -1.0;
    const char *colunas[] = {"VALOR", "VALOR2", "VALOR3"};
    for (int i = 0; i < 3; ++i)
        if (tabela == config(i == 0 ? "SERV_TAB01" : i == 1 ? "SERV_TAB02" : "SERV_TAB03"))
            return servico.asFloat(QString::fromLatin1(colunas[i]));
    return -1.0;
}

// ---------------------------------------------------------------- the product entry

void TVendasForm::calcula_item()
{
    const double q = numero(ed_qtde->text()), u = numero(ed_unitario->text()), d = numero(ed_descv->text());
    ed_total->setText(vendasitens::fixo(q * u - d, 2));
}

void TVendasForm::descpChange()
{
    double p = numero(ed_descp->text());
    if (p > 100) {
        p = 100;
        ed_descp->setText(QStringLiteral("100"));
    }
    const double q = numero(ed_qtde->text()), u = numero(ed_unitario->text());
    ed_descv->setText(vendasitens::fixo(q * u * p / 100.0, casasprod(config("CASASDEC_PROD"))));
    calcula_item();
}

void TVendasForm::descvChange()
{
    const double base = numero(ed_unitario->text()) * numero(ed_qtde->text());
    // nothing to take a percentage of
    const double p = base != 0 ? numero(ed_descv->text()) / base * 100.0 : 0.0;
    ed_descp->setText(vendasitens::fixo(p, 2));
    calcula_item();
}

void TVendasForm::resetaitem()
{
    ed_codprod->clear();
    cb_descprod->setCurrentIndex(-1);
    cb_descprod->setEditText(QString());
    ed_obs->clear();
    ed_qtde->setText(QStringLiteral("1"));
    const int casas = casasprod(config("CASASDEC_PROD"));
    ed_unitario->setText(vendasitens::fixo(0, casas));
    ed_total->setText(vendasitens::fixo(0, 2));
    ed_descp->setText(vendasitens::fixo(0, 2));
    ed_descv->setText(vendasitens::fixo(0, casas));
}

void TVendasForm::ed_codprodEnter()
{
    executar([this] {
        const QString cod = ed_codprod->text().trimmed();
        if (cod.isEmpty())
            return;
        QString padrao = cod;
        padrao.replace(QLatin1Char('!'), QStringLiteral("!!"))
            .replace(QLatin1Char('%'), QStringLiteral("!%"))
            .replace(QLatin1Char('_'), QStringLiteral("!_"));
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and SITUACAO = 'Ativo' "
                                "and NPROD like :pcod escape '!'"));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pcod"), QStringLiteral("%") + padrao);
        p.open();
        const int casas = casasprod(config("CASASDEC_PROD"));
        if (p.isEmpty()) {
            cb_descprod->setCurrentIndex(-1);
            cb_descprod->setEditText(QString());
            ed_unitario->setText(vendasitens::fixo(0, casas));
        } else {
            p.first();
            ed_codprod->setText(p.asString(QStringLiteral("NPROD")));
            const int i = cb_descprod->findData(p.value(QStringLiteral("IDPRODUTO")));
            cb_descprod->setCurrentIndex(i);
            if (i < 0)
                cb_descprod->setEditText(p.asString(QStringLiteral("DESCRICAO")));
            const double v = preco(p);
            if (v >= 0)
                ed_unitario->setText(vendasitens::fixo(v, casas));
        }
        calcula_item();
    });
}

void TVendasForm::cb_descprodChange()
{
    executar([this] {
        const QString texto = cb_descprod->currentText();
        if (texto.isEmpty())
            return;
        const int i = cb_descprod->findText(texto);
        const QVariant id = i >= 0 ? cb_descprod->itemData(i) : QVariant(0);
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and IDPRODUTO = :pid"));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pid"), id);
        p.open();
        const int casas = casasprod(config("CASASDEC_PROD"));
        if (p.isEmpty()) {
            ed_codprod->clear();
            ed_unitario->setText(vendasitens::fixo(0, casas));
        } else {
            ed_codprod->setText(p.asString(QStringLiteral("NPROD")));
            const double v = preco(p);
            if (v >= 0)
                ed_unitario->setText(vendasitens::fixo(v, casas));
        }
        calcula_item();
    });
}

bool TVendasForm::estoque(const QString &descricao, double qtde, double disponivel, bool simples)
{
    if (qtde <= disponivel)
        return true;
    const QString texto = descricao + QStringLiteral("\nQuantidade a retirar é maior que a quantidade em estoque.\n"
                                                     "Quantidade desse produto em estoque = ")
                          + vendasitens::curto(disponivel);
    if (simples)
        ui::messageBox(QApplication::applicationName(), texto, ui::Icon::None, QMessageBox::Ok, QMessageBox::NoButton,
                       this);
    else
        ui::warning(ui::ATENCAO, texto, this);
    return false;
}

void TVendasForm::somaprodutos(double diferenca)
{
    db::Dataset *q = DM->VendasQuery;
    q->setValue(QStringLiteral("TOTALPROD"), vendasitens::cents(q->asFloat(QStringLiteral("TOTALPROD")) + diferenca));
}

void TVendasForm::somaservicos(double diferenca)
{
    db::Dataset *q = DM->VendasQuery;
    q->setValue(QStringLiteral("TOTALSERV"), vendasitens::cents(q->asFloat(QStringLiteral("TOTALSERV")) + diferenca));
}

void TVendasForm::gravarlinha(db::Dataset *ds)
{
    ds->post();
}

void TVendasForm::bt_prod_incluirClick()
{
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        db::Dataset *l = DM->IVendasQuery;
        if (!q->editing())
            return;
        const QString cod = ed_codprod->text().trimmed();
        const QString descricao = cb_descprod->currentText().trimmed();
        bool ok = false;
        const double qtde = numero(ed_qtde->text(), &ok);
        if (cod.isEmpty() || descricao.isEmpty() || !ok || qtde == 0)
            return;
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and NPROD = :pcod"));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pcod"), cod);
        p.open();
        const double disponivel = p.asFloat(QStringLiteral("QTDEDISP"));
        const bool limita = !opcoesconfig::sim(QStringLiteral("EST_PERMNEGATIVO"), config("EST_PERMNEGATIVO"));
        const QString obs = ed_obs->text();
        if (l->locate({QStringLiteral("NPROD"), QStringLiteral("OBS")}, {cod, obs})
            || (obs.isEmpty() && l->locate({QStringLiteral("NPROD"), QStringLiteral("OBS")}, {cod, QVariant()}))) {
            const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
            if (limita && !estoque(p.asString(QStringLiteral("DESCRICAO")), nova, disponivel, false)) {
                ed_qtde->setFocus();
                return;
            }
            const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), vendasitens::cents(nova * l->asFloat(QStringLiteral("VALORPROD"))));
            gravarlinha(l);
            somaprodutos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
        } else {
            if (limita && !estoque(p.asString(QStringLiteral("DESCRICAO")), qtde, disponivel, false)) {
                ed_qtde->setFocus();
                return;
            }
            const double unit = numero(ed_unitario->text());
            const double descv = numero(ed_descv->text());
            const double total = vendasitens::cents(qtde * unit - descv);
            const double tabela = p.isEmpty() ? -1.0 : preco(p);
            l->append();
            l->setValue(QStringLiteral("NPROD"), cod);
            l->setValue(QStringLiteral("DESCRICAO"), descricao);
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("DESCP"), numero(ed_descp->text()));
            l->setValue(QStringLiteral("DESCV"), descv);
            l->setValue(QStringLiteral("VALORPROD"), unit);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            l->setValue(QStringLiteral("OBS"), obs);
            l->setValue(QStringLiteral("PRECOCOMPRA"), p.asFloat(QStringLiteral("PRECOCOMPRA")));
            l->setValue(QStringLiteral("PRECOCUSTO"), p.asFloat(QStringLiteral("PRECOCUSTO")));
            if (tabela >= 0)
                l->setValue(QStringLiteral("PRECOVENDA"), tabela);
            gravarlinha(l);
            somaprodutos(total);
        }
        somatotal();
        resetaitem();
    });
}

void TVendasForm::ed_codbarrasEnter()
{
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        db::Dataset *l = DM->IVendasQuery;
        if (!q->editing())
            return;
        const QString texto = ed_codbarras->text();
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
                ui::error(ui::ERRO, vendasitens::erronumero(antes), this);
                return;
            }
            barras = texto.mid(estrela + 1).trimmed();
        }
        db::Query p(DM->Database, DM->Transaction);
        // the barcode is a pattern: its wildcards act as such
        p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and SITUACAO = 'Ativo' "
                                "and CODBARRAS like :pbarras"));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pbarras"), barras);
        p.open();
        if (p.isEmpty()) {
            ui::information(ui::ATENCAO, QStringLiteral("Produto não localizado."), this);
            ed_codbarras->selectAll();
            return;
        }
        p.first();
        const QString cod = p.asString(QStringLiteral("NPROD"));
        const double disponivel = p.asFloat(QStringLiteral("QTDEDISP"));
        if (l->locate(QStringLiteral("NPROD"), cod)) {
            const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
            if (estoque(p.asString(QStringLiteral("DESCRICAO")), nova, disponivel, true)) {
                const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
                l->edit();
                l->setValue(QStringLiteral("QTDE"), nova);
                l->setValue(QStringLiteral("VALORTOTAL"),
                            vendasitens::cents(nova * l->asFloat(QStringLiteral("VALORPROD"))));
                gravarlinha(l);
                somaprodutos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
                somatotal();
            }
        } else if (estoque(p.asString(QStringLiteral("DESCRICAO")), qtde, disponivel, true)) {
            const double tabela = preco(p);
            const double unit = tabela >= 0 ? tabela : 0.0;
            const double total = vendasitens::cents(unit * qtde);
            l->append();
            l->setValue(QStringLiteral("NPROD"), cod);
            l->setValue(QStringLiteral("DESCRICAO"), p.value(QStringLiteral("DESCRICAO")));
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("DESCP"), 0.0);
            l->setValue(QStringLiteral("DESCV"), 0.0);
            l->setValue(QStringLiteral("PRECOCOMPRA"), p.asFloat(QStringLiteral("PRECOCOMPRA")));
            l->setValue(QStringLiteral("PRECOCUSTO"), p.asFloat(QStringLiteral("PRECOCUSTO")));
            l->setValue(QStringLiteral("VALORPROD"), unit);
            l->setValue(QStringLiteral("PRECOVENDA"), unit);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            gravarlinha(l);
            somaprodutos(total);
            somatotal();
        }
        ed_codbarras->selectAll();
    });
}

void TVendasForm::bt_prod_retClick()
{
    executar([this] {
        db::Dataset *l = DM->IVendasQuery;
        if (!DM->VendasQuery->editing() || !l->active() || l->recNo() < 0)
            return;
        QString texto = vendasitens::curto(l->asFloat(QStringLiteral("QTDE")));
        if (!ui::inputBox(QStringLiteral("Retirar produto"), QStringLiteral("Digite a qtde a retirar do pedido: "),
                          texto, false, this))
            return;
        bool ok = false;
        const double retirar = numero(texto, &ok);
        if (!ok) {
            ui::error(ui::ERRO, vendasitens::erronumero(texto), this);
            return;
        }
        const double qtde = l->asFloat(QStringLiteral("QTDE"));
        const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
        if (retirar >= qtde) {
            somaprodutos(-antes);
            somatotal();
            l->remove();
        } else {
            const double nova = qtde - retirar;
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), vendasitens::cents(nova * l->asFloat(QStringLiteral("VALORPROD"))));
            gravarlinha(l);
            somaprodutos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
            somatotal();
        }
    });
}

void TVendasForm::bt_prod_locClick()
{
    executar([this] {
        ed_codprod->setFocus();
        if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
            ui::screenNotAvailable(QStringLiteral("Localizar Produto"), this);
            return;
        }
        // the picker's add panel adds the lines itself and runs somatotal of the open order
        ui::runModal(
            QStringLiteral("TBuscaProdForm"), [](QDialog &d) { d.setProperty("painel", true); },
            this);
    });
}

void TVendasForm::DBComboBox1Exit()
{
    executar([this] {
        db::Dataset *q = DM->VendasQuery;
        if (!q->editing())
            return;
        const QString tabela = q->asString(QStringLiteral("TABELAPRECO"));
        if (tabela == m_tabela)
            return;
        db::Dataset *l = DM->IVendasQuery;
        if (l->recordCount() > 0
            && ui::messageBox(ui::ATENCAO,
                              QStringLiteral("A tabela de preço foi alterada, deseja alterar os produtos já inclusos "
                                             "no pedido?"),
                              ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, this)
                   == QMessageBox::Yes) {
            const QString coluna = precos::colunapreco(tabela);
            db::Query p(DM->Database, DM->Transaction);
            p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and NPROD = :pcod"));
            double soma = 0;
            for (int r = 0; r < l->recordCount(); ++r) {
                l->setRecNo(r);
                p.close();
                p.setParam(QStringLiteral("pempresa"), empresaatual());
                p.setParam(QStringLiteral("pcod"), l->asString(QStringLiteral("NPROD")));
                p.open();
                if (!p.isEmpty() && !coluna.isEmpty()) {
                    const double unit = p.asFloat(coluna);
                    const double qtde = l->asFloat(QStringLiteral("QTDE"));
                    const double descv = l->asFloat(QStringLiteral("DESCP")) / 100.0 * qtde * unit;
                    l->edit();
                    l->setValue(QStringLiteral("VALORPROD"), unit);
                    l->setValue(QStringLiteral("PRECOVENDA"), unit);
                    l->setValue(QStringLiteral("DESCV"), descv);
                    l->setValue(QStringLiteral("VALORTOTAL"), vendasitens::cents(qtde * unit - descv));
                    gravarlinha(l);
                }
                soma += l->asFloat(QStringLiteral("VALORTOTAL"));
            }
            q->setValue(QStringLiteral("TOTALPROD"), vendasitens::cents(soma));
            somatotal();
        }
        m_tabela = tabela;
        lb_tabela->setText(tabela);
    });
}

// ---------------------------------------------------------------- services

void TVendasForm::calcula_servico()
{
    ed_totalserv_item->setText(vendasitens::fixo(numero(ed_qtdeserv->text()) * numero(ed_unitserv->text()), 2));
}

void TVendasForm::resetaservico()
{
    ed_codserv->clear();
    cb_descserv->setCurrentIndex(-1);
    cb_descserv->setEditText(QString());
    ed_obsserv->clear();
    ed_qtdeserv->setText(QStringLiteral("1"));
    ed_unitserv->setText(vendasitens::fixo(0, 2));
    ed_totalserv_item->setText(vendasitens::fixo(0, 2));
}

void TVendasForm::ed_codservEnter()
{
    executar([this] {
        const QString cod = ed_codserv->text().trimmed();
        if (cod.isEmpty())
            return;
        QString padrao = cod;
        padrao.replace(QLatin1Char('!'), QStringLiteral("!!"))
            .replace(QLatin1Char('%'), QStringLiteral("!%"))
            .replace(QLatin1Char('_'), QStringLiteral("!_"));
        db::Query s(DM->Database, DM->Transaction);
        s.setSQL(QStringLiteral("select * from SERVICOS where EMPRESA = :pempresa and NSERVICO like :pcod escape '!'"));
        s.setParam(QStringLiteral("pempresa"), empresaatual());
        s.setParam(QStringLiteral("pcod"), QStringLiteral("%") + padrao);
        s.open();
        if (s.isEmpty()) {
            cb_descserv->setCurrentIndex(-1);
            cb_descserv->setEditText(QString());
            ed_unitserv->setText(vendasitens::fixo(0, 2));
        } else {
            s.first();
            ed_codserv->setText(s.asString(QStringLiteral("NSERVICO")));
            const int i = cb_descserv->findData(s.value(QStringLiteral("IDSERVICO")));
            cb_descserv->setCurrentIndex(i);
            if (i < 0)
                cb_descserv->setEditText(s.asString(QStringLiteral("DESCRICAO")));
            const double v = precoserv(s);
            if (v >= 0)
                ed_unitserv->setText(vendasitens::fixo(v, 2));
        }
        calcula_servico();
    });
}

void TVendasForm::cb_descservChange()
{
    executar([this] {
        const QString texto = cb_descserv->currentText();
        if (texto.isEmpty())
            return;
        const int i = cb_descserv->findText(texto);
        db::Query s(DM->Database, DM->Transaction);
        s.setSQL(QStringLiteral("select * from SERVICOS where EMPRESA = :pempresa and IDSERVICO = :pid"));
        s.setParam(QStringLiteral("pempresa"), empresaatual());
        s.setParam(QStringLiteral("pid"), i >= 0 ? cb_descserv->itemData(i) : QVariant(0));
        s.open();
        if (s.isEmpty()) {
            ed_codserv->clear();
            ed_unitserv->setText(vendasitens::fixo(0, 2));
        } else {
            ed_codserv->setText(s.asString(QStringLiteral("NSERVICO")));
            const double v = precoserv(s);
            if (v >= 0)
                ed_unitserv->setText(vendasitens::fixo(v, 2));
        }
        calcula_servico();
    });
}

void TVendasForm::bt_serv_incluirClick()
{
    executar([this] {
        db::Dataset *l = DM->IVendas2Query;
        if (!DM->VendasQuery->editing())
            return;
        const QString cod = ed_codserv->text().trimmed();
        const QString descricao = cb_descserv->currentText().trimmed();
        bool ok = false;
        const double qtde = numero(ed_qtdeserv->text(), &ok);
        if (cod.isEmpty() || descricao.isEmpty() || !ok || qtde == 0)
            return;
        if (l->locate(QStringLiteral("NSERV"), cod)) {
            const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
            const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), vendasitens::cents(nova * l->asFloat(QStringLiteral("VALORSERV"))));
            gravarlinha(l);
            somaservicos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
        } else {
            const double unit = numero(ed_unitserv->text());
            const double total = vendasitens::cents(qtde * unit);
            l->append();
            l->setValue(QStringLiteral("NSERV"), cod);
            l->setValue(QStringLiteral("DESCRICAO"), descricao);
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("VALORSERV"), unit);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            l->setValue(QStringLiteral("OBS"), ed_obsserv->text());
            gravarlinha(l);
            somaservicos(total);
        }
        somatotal();
        resetaservico();
    });
}

void TVendasForm::bt_serv_retClick()
{
    executar([this] {
        db::Dataset *l = DM->IVendas2Query;
        if (!DM->VendasQuery->editing() || !l->active() || l->recNo() < 0)
            return;
        QString texto = vendasitens::curto(l->asFloat(QStringLiteral("QTDE")));
        if (!ui::inputBox(QStringLiteral("Retirar serviço"), QStringLiteral("Digite a qtde a retirar do pedido: "),
                          texto, false, this))
            return;
        bool ok = false;
        const double retirar = numero(texto, &ok);
        if (!ok) {
            ui::error(ui::ERRO, vendasitens::erronumero(texto), this);
            return;
        }
        const double qtde = l->asFloat(QStringLiteral("QTDE"));
        const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
        if (retirar >= qtde) {
            somaservicos(-antes);
            somatotal();
            l->remove();
        } else {
            const double nova = qtde - retirar;
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), vendasitens::cents(nova * l->asFloat(QStringLiteral("VALORSERV"))));
            gravarlinha(l);
            somaservicos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
            somatotal();
        }
    });
}
