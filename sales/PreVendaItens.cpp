// The product and service lines of the pre-sale: entry, look-ups, merging, the stock check
// and removal.
#include <QApplication>
#include <QComboBox>

#include "Contexto.h"
#include "DM.h"
#include "EntradaItem.h"
#include "NumerosVenda.h"
#include "Precos.h"
#include "PreVenda.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace prevendaitens {

db::Dataset *p()
{
    return DM->PreVendaQuery;
}

} // namespace prevendaitens

double TPreVendaForm::preco(const db::Query &produto) const
{
    const QString coluna = precos::colunapreco(prevendaitens::p()->asString(QStringLiteral("TABELAPRECO")));
    return coluna.isEmpty() ? -1.0 : produto.asFloat(coluna);
}

double TPreVendaForm::precoserv(const db::Query &servico) const
{
    const QString tabela = prevendaitens::p()->asString(QStringLiteral("TABELAPRECOS"));
    if (tabela.isEmpty())
        return -1.0;
    const char *colunas[] = {"VALOR", "VALOR2", "VALOR3"};
    const char *nomes[] = {"SERV_TAB01", "SERV_TAB02", "SERV_TAB03"};
    for (int i = 0; i < 3; ++i)
        if (tabela == config(nomes[i]))
            return servico.asFloat(QString::fromLatin1(colunas[i]));
    return -1.0;
}

void TPreVendaForm::calcula_item()
{
    entradaitem::calcular(campositem());
}

void TPreVendaForm::descpChange()
{
    entradaitem::descontopercentual(campositem());
}

void TPreVendaForm::descvChange()
{
    entradaitem::descontovalor(campositem());
}

void TPreVendaForm::resetaitem()
{
    entradaitem::limpar(campositem(), ed_codprod, cb_descprod, ed_obs);
}

entradaitem::Campos TPreVendaForm::campositem() const
{
    return {ed_qtde, ed_unitario, ed_descp, ed_descv, ed_totalitem, casas()};
}

void TPreVendaForm::ed_codprodEnter()
{
    executar([this] {
        const QString cod = ed_codprod->text().trimmed();
        if (cod.isEmpty())
            return;
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and SITUACAO = 'Ativo' "
                                "and NPROD like :pcod escape '!'"));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pcod"), numerosvenda::terminaem(cod));
        p.open();
        if (p.isEmpty()) {
            cb_descprod->setCurrentIndex(-1);
            cb_descprod->setEditText(QString());
            ed_unitario->setText(numerosvenda::fixo(0, casas()));
        } else {
            p.first();
            ed_codprod->setText(p.asString(QStringLiteral("NPROD")));
            const int i = cb_descprod->findData(p.value(QStringLiteral("IDPRODUTO")));
            cb_descprod->setCurrentIndex(i);
            if (i < 0)
                cb_descprod->setEditText(p.asString(QStringLiteral("DESCRICAO")));
            const double v = preco(p);
            if (v >= 0)
                ed_unitario->setText(numerosvenda::fixo(v, casas()));
        }
        calcula_item();
    });
}

void TPreVendaForm::cb_descprodChange()
{
    executar([this] {
        const QString texto = cb_descprod->currentText();
        if (texto.isEmpty())
            return;
        const int i = cb_descprod->findText(texto);
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select * from PRODUTOS where EMPRESA = :pempresa and IDPRODUTO = :pid"));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pid"), i >= 0 ? cb_descprod->itemData(i) : QVariant(0));
        p.open();
        if (p.isEmpty()) {
            ed_codprod->clear();
            ed_unitario->setText(numerosvenda::fixo(0, casas()));
        } else {
            ed_codprod->setText(p.asString(QStringLiteral("NPROD")));
            const double v = preco(p);
            if (v >= 0)
                ed_unitario->setText(numerosvenda::fixo(v, casas()));
        }
        calcula_item();
    });
}

bool TPreVendaForm::estoque(const QString &descricao, double qtde, double disponivel, bool simples)
{
    if (qtde <= disponivel)
        return true;
    const QString texto = descricao + QStringLiteral("\nQuantidade a retirar é maior que a quantidade em estoque.\n"
                                                     "Quantidade desse produto em estoque = ")
                          + numerosvenda::curto(disponivel);
    if (simples)
        ui::messageBox(QApplication::applicationName(), texto, ui::Icon::None, QMessageBox::Ok, QMessageBox::NoButton,
                       this);
    else
        ui::warning(ui::ATENCAO, texto, this);
    return false;
}

void TPreVendaForm::somaprodutos(double diferenca)
{
    db::Dataset *q = prevendaitens::p();
    q->setValue(QStringLiteral("TOTALPRODUTOS"),
                numerosvenda::centavos(q->asFloat(QStringLiteral("TOTALPRODUTOS")) + diferenca));
}

void TPreVendaForm::somaservicos(double diferenca)
{
    db::Dataset *q = prevendaitens::p();
    q->setValue(QStringLiteral("TOTALSERV"), numerosvenda::centavos(q->asFloat(QStringLiteral("TOTALSERV")) + diferenca));
}

void TPreVendaForm::bt_prod_incluirClick()
{
    executar([this] {
        db::Dataset *l = DM->IPreVendaQuery;
        if (!prevendaitens::p()->editing())
            return;
        const QString cod = ed_codprod->text().trimmed();
        const QString descricao = cb_descprod->currentText().trimmed();
        bool ok = false;
        const double qtde = numerosvenda::arredondado(numerosvenda::numero(ed_qtde->text(), &ok), 3);
        if (cod.isEmpty() || descricao.isEmpty() || !ok || qtde == 0)
            return;
        const double disponivel =
            db::Query::scalar(DM->Transaction,
                              QStringLiteral("select first 1 QTDEDISP from PRODUTOS where EMPRESA = :pempresa "
                                             "and NPROD = :pcod"),
                              {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("pcod"), cod}})
                .toDouble();
        const QString obs = ed_obs->text();
        const bool achou = l->locate({QStringLiteral("NPROD"), QStringLiteral("OBS")}, {cod, obs})
                           || (obs.isEmpty() && l->locate({QStringLiteral("NPROD"), QStringLiteral("OBS")}, {cod, QVariant()}));
        if (achou && l->asString(QStringLiteral("NPROD")).trimmed() == cod
            && l->asString(QStringLiteral("OBS")).trimmed() == obs.trimmed()) {
            const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
            if (!estoque(descricao, nova, disponivel, false)) {
                resetaitem();
                ed_qtde->setFocus();
                return;
            }
            const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), numerosvenda::centavos(nova * l->asFloat(QStringLiteral("VALORPROD"))));
            l->post();
            somaprodutos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
        } else {
            if (!estoque(descricao, qtde, disponivel, false)) {
                resetaitem();
                ed_qtde->setFocus();
                return;
            }
            const int n = casas();
            const double unit = numerosvenda::arredondado(numerosvenda::numero(ed_unitario->text()), n);
            const double descv = numerosvenda::arredondado(numerosvenda::numero(ed_descv->text()), n);
            const double total = numerosvenda::centavos(qtde * unit - descv);
            l->append();
            l->setValue(QStringLiteral("NPREVENDA"), QString());
            l->setValue(QStringLiteral("NPROD"), cod);
            l->setValue(QStringLiteral("OBS"), obs);
            l->setValue(QStringLiteral("DESCRICAO"), descricao);
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("DESCP"), numerosvenda::centavos(numerosvenda::numero(ed_descp->text())));
            l->setValue(QStringLiteral("DESCV"), descv);
            l->setValue(QStringLiteral("VALORPROD"), unit);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            l->post();
            somaprodutos(total);
        }
        somatotal();
        resetaitem();
    });
}

void TPreVendaForm::ed_codbarrasEnter()
{
    executar([this] {
        db::Dataset *l = DM->IPreVendaQuery;
        if (!prevendaitens::p()->editing())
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
            qtde = numerosvenda::numero(antes, &ok);
            if (!ok) {
                ui::error(ui::ERRO, numerosvenda::erronumero(antes), this);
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
        const QString descricao = p.asString(QStringLiteral("DESCRICAO"));
        const double disponivel = p.asFloat(QStringLiteral("QTDEDISP"));
        if (l->locate(QStringLiteral("NPROD"), cod)) {
            const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
            if (estoque(descricao, nova, disponivel, true)) {
                const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
                l->edit();
                l->setValue(QStringLiteral("QTDE"), nova);
                l->setValue(QStringLiteral("VALORTOTAL"),
                            numerosvenda::centavos(nova * l->asFloat(QStringLiteral("VALORPROD"))));
                l->post();
                somaprodutos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
                somatotal();
            }
        } else if (estoque(descricao, qtde, disponivel, true)) {
            const double tabela = preco(p);
            const double total = tabela >= 0 ? numerosvenda::centavos(tabela * qtde) : 0.0;
            l->append();
            l->setValue(QStringLiteral("NPREVENDA"), QString());
            l->setValue(QStringLiteral("NPROD"), cod);
            l->setValue(QStringLiteral("DESCRICAO"), descricao);
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("DESCP"), 0.0);
            l->setValue(QStringLiteral("DESCV"), 0.0);
            if (tabela >= 0)
                l->setValue(QStringLiteral("VALORPROD"), tabela);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            l->post();
            somaprodutos(total);
            somatotal();
        }
        ed_codbarras->selectAll();
    });
}

void TPreVendaForm::retirar(db::Dataset *l, const QString &unitario, const QString &titulo, bool produtos)
{
    executar([&] {
        if (!prevendaitens::p()->editing() || !l->active() || l->recNo() < 0 || l->isNull(l->keyField()))
            return;
        QString texto = numerosvenda::curto(l->asFloat(QStringLiteral("QTDE")));
        if (!ui::inputBox(titulo, QStringLiteral("Digite a qtde a retirar do pedido: "), texto, false, this))
            return;
        bool ok = false;
        const double retirar = numerosvenda::numero(texto, &ok);
        if (!ok) {
            ui::error(ui::ERRO, numerosvenda::erronumero(texto), this);
            return;
        }
        const auto somar = [&](double d) { produtos ? somaprodutos(d) : somaservicos(d); };
        const double qtde = l->asFloat(QStringLiteral("QTDE"));
        const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
        if (retirar >= qtde) {
            l->remove();
            somar(-antes);
        } else {
            const double nova = qtde - retirar;
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), numerosvenda::centavos(nova * l->asFloat(unitario)));
            l->post();
            somar(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
        }
        somatotal();
    });
}

void TPreVendaForm::bt_prod_retClick()
{
    retirar(DM->IPreVendaQuery, QStringLiteral("VALORPROD"), QStringLiteral("Retirar produto"), true);
}

void TPreVendaForm::bt_serv_retClick()
{
    retirar(DM->IPrevenda2Query, QStringLiteral("VALORSERV"), QStringLiteral("Retirar serviço"), false);
}

void TPreVendaForm::bt_prod_locClick()
{
    executar([this] {
        ed_codprod->setFocus();
        if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
            ui::screenNotAvailable(QStringLiteral("Localizar Produto"), this);
            return;
        }
        // the picker's add panel adds the lines itself and runs somatotal of the open pre-sale
        ui::runModal(QStringLiteral("TBuscaProdForm"), [](QDialog &d) { d.setProperty("painel", true); }, this);
    });
}

void TPreVendaForm::calcula_servico()
{
    const double q = numerosvenda::arredondado(numerosvenda::numero(ed_qtdeserv->text()), 3);
    const double u = numerosvenda::centavos(numerosvenda::numero(ed_unitserv->text()));
    ed_totalservitem->setText(numerosvenda::fixo(q * u, 2));
}

void TPreVendaForm::resetaservico()
{
    ed_codserv->clear();
    cb_descserv->setCurrentIndex(-1);
    cb_descserv->setEditText(QString());
    ed_obsserv->clear();
    ed_qtdeserv->setText(QStringLiteral("1"));
    ed_unitserv->setText(numerosvenda::fixo(0, 2));
    ed_totalservitem->setText(numerosvenda::fixo(0, 2));
}

void TPreVendaForm::ed_codservEnter()
{
    executar([this] {
        const QString cod = ed_codserv->text().trimmed();
        if (cod.isEmpty())
            return;
        db::Query s(DM->Database, DM->Transaction);
        s.setSQL(QStringLiteral("select * from SERVICOS where EMPRESA = :pempresa and NSERVICO like :pcod escape '!'"));
        s.setParam(QStringLiteral("pempresa"), empresaatual());
        s.setParam(QStringLiteral("pcod"), numerosvenda::terminaem(cod));
        s.open();
        if (s.isEmpty()) {
            cb_descserv->setCurrentIndex(-1);
            cb_descserv->setEditText(QString());
            ed_unitserv->setText(numerosvenda::fixo(0, 2));
        } else {
            s.first();
            ed_codserv->setText(s.asString(QStringLiteral("NSERVICO")));
            const int i = cb_descserv->findData(s.value(QStringLiteral("IDSERVICO")));
            cb_descserv->setCurrentIndex(i);
            if (i < 0)
                cb_descserv->setEditText(s.asString(QStringLiteral("DESCRICAO")));
            const double v = precoserv(s);
            ed_unitserv->setText(numerosvenda::fixo(v >= 0 ? v : 0.0, 2));
        }
        calcula_servico();
    });
}

void TPreVendaForm::cb_descservChange()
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
            ed_unitserv->setText(numerosvenda::fixo(0, 2));
        } else {
            ed_codserv->setText(s.asString(QStringLiteral("NSERVICO")));
            const double v = precoserv(s);
            if (v >= 0)
                ed_unitserv->setText(numerosvenda::fixo(v, 2));
        }
        calcula_servico();
    });
}

void TPreVendaForm::bt_serv_incluirClick()
{
    executar([this] {
        db::Dataset *l = DM->IPrevenda2Query;
        if (!prevendaitens::p()->editing())
            return;
        const QString cod = ed_codserv->text().trimmed();
        const QString descricao = cb_descserv->currentText().trimmed();
        bool ok = false;
        const double qtde = numerosvenda::arredondado(numerosvenda::numero(ed_qtdeserv->text(), &ok), 3);
        if (cod.isEmpty() || descricao.isEmpty() || !ok || qtde == 0)
            return;
        if (l->locate(QStringLiteral("NSERV"), cod)) {
            const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
            const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), numerosvenda::centavos(nova * l->asFloat(QStringLiteral("VALORSERV"))));
            l->post();
            somaservicos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
        } else {
            const double unit = numerosvenda::centavos(numerosvenda::numero(ed_unitserv->text()));
            const double total = numerosvenda::centavos(qtde * unit);
            l->append();
            l->setValue(QStringLiteral("NPREVENDA"), QString());
            l->setValue(QStringLiteral("NSERV"), cod);
            l->setValue(QStringLiteral("OBS"), ed_obsserv->text());
            l->setValue(QStringLiteral("DESCRICAO"), descricao);
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("VALORSERV"), unit);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            l->post();
            somaservicos(total);
        }
        somatotal();
        resetaservico();
    });
}
