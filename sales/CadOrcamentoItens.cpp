// The product and service lines of the quotation: entry, look-ups, merging, removal, editing
// in the grids, the IPI and ICMS-ST estimate and the profit.
#include <QApplication>
#include <QComboBox>
#include <QDate>

#include "CadOrcamento.h"
#include "Contexto.h"
#include "DM.h"
#include "EntradaItem.h"
#include "NumerosVenda.h"
#include "Precos.h"
#include "db/Dataset.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

namespace cadorcamentoitens {

db::Dataset *o()
{
    return DM->OrcamentosQuery;
}

} // namespace cadorcamentoitens

double TCadOrcamentoForm::preco(const db::Query &produto) const
{
    const QString coluna = precos::colunapreco(cadorcamentoitens::o()->asString(QStringLiteral("TABELAPRECO")));
    return coluna.isEmpty() ? -1.0 : produto.asFloat(coluna);
}

double TCadOrcamentoForm::precoserv(const db::Query &servico) const
{
    const QString tabela = cadorcamentoitens::o()->asString(QStringLiteral("TABELAPRECOS"));
    if (tabela.isEmpty())
        return -1.0;
    const char *colunas[] = {"VALOR", "VALOR2", "VALOR3"};
    const char *nomes[] = {"SERV_TAB01", "SERV_TAB02", "SERV_TAB03"};
    for (int i = 0; i < 3; ++i)
        if (tabela == config(nomes[i]))
            return servico.asFloat(QString::fromLatin1(colunas[i]));
    return -1.0;
}

// ---------------------------------------------------------------- the product entry

void TCadOrcamentoForm::calcula_item()
{
    entradaitem::calcular(campositem());
}

void TCadOrcamentoForm::descpChange()
{
    entradaitem::descontopercentual(campositem());
}

void TCadOrcamentoForm::descvChange()
{
    entradaitem::descontovalor(campositem());
}

void TCadOrcamentoForm::resetaitem()
{
    entradaitem::limpar(campositem(), ed_codprod, cb_descprod, ed_obs);
}

entradaitem::Campos TCadOrcamentoForm::campositem() const
{
    return {ed_qtde, ed_unitario, ed_descp, ed_descv, ed_total, casas()};
}

void TCadOrcamentoForm::ed_codprodEnter()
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

void TCadOrcamentoForm::cb_descprodChange()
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

void TCadOrcamentoForm::somaprodutos(double diferenca)
{
    db::Dataset *q = cadorcamentoitens::o();
    q->setValue(QStringLiteral("VALORPROD"), numerosvenda::centavos(q->asFloat(QStringLiteral("VALORPROD")) + diferenca));
}

void TCadOrcamentoForm::somaservicos(double diferenca)
{
    db::Dataset *q = cadorcamentoitens::o();
    q->setValue(QStringLiteral("VALORSERV"), numerosvenda::centavos(q->asFloat(QStringLiteral("VALORSERV")) + diferenca));
}

void TCadOrcamentoForm::bt_prod_incluirClick()
{
    executar([this] {
        db::Dataset *l = DM->IOrcamentoQuery;
        if (!cadorcamentoitens::o()->editing())
            return;
        const QString cod = ed_codprod->text().trimmed();
        const QString descricao = cb_descprod->currentText().trimmed();
        bool ok = false;
        const double qtde = numerosvenda::arredondado(numerosvenda::numero(ed_qtde->text(), &ok), 3);
        if (cod.isEmpty() || descricao.isEmpty() || !ok || qtde == 0)
            return;
        grid_prod->commitEditor();
        if (l->editing())
            l->post();
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select NPROD, ANOTA, IPI, UNVENDA from PRODUTOS where EMPRESA = :pempresa "
                                "and NPROD = :pcod"));
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pcod"), cod);
        p.open();
        const QString digitada = ed_obs->text();
        const QString anota = p.isEmpty() ? QString() : p.asString(QStringLiteral("ANOTA"));
        const QString obs = config("O_INFOPROD") == QLatin1String("S") && !anota.isEmpty() ? anota : digitada;
        const bool achou = l->locate({QStringLiteral("NPROD"), QStringLiteral("OBS")}, {cod, digitada})
                           || (digitada.isEmpty()
                               && l->locate({QStringLiteral("NPROD"), QStringLiteral("OBS")}, {cod, QVariant()}));
        if (achou && l->asString(QStringLiteral("NPROD")).trimmed() == cod
            && l->asString(QStringLiteral("OBS")).trimmed() == digitada.trimmed()) {
            const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
            const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), numerosvenda::centavos(nova * l->asFloat(QStringLiteral("VALORPROD"))));
            l->post();
            somaprodutos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
        } else {
            const int n = casas();
            const double unit = numerosvenda::arredondado(numerosvenda::numero(ed_unitario->text()), n);
            const double descv = numerosvenda::arredondado(numerosvenda::numero(ed_descv->text()), n);
            const double total = numerosvenda::centavos(qtde * unit - descv);
            l->append();
            l->setValue(QStringLiteral("NPROD"), cod);
            l->setValue(QStringLiteral("DESCRICAO"), descricao);
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("DESCP"), numerosvenda::centavos(numerosvenda::numero(ed_descp->text())));
            l->setValue(QStringLiteral("DESCV"), descv);
            l->setValue(QStringLiteral("VALORPROD"), unit);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            l->setValue(QStringLiteral("OBS"), obs);
            if (!p.isEmpty())
                l->setValue(QStringLiteral("UN"), p.value(QStringLiteral("UNVENDA")));
            l->post();
            somaprodutos(total);
        }
        soma();
        resetaitem();
    });
}

void TCadOrcamentoForm::ed_codbarrasEnter()
{
    executar([this] {
        db::Dataset *l = DM->IOrcamentoQuery;
        if (!cadorcamentoitens::o()->editing())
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
        grid_prod->commitEditor();
        if (l->editing())
            l->post();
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
        if (l->locate(QStringLiteral("NPROD"), cod)) {
            const double antes = l->asFloat(QStringLiteral("VALORTOTAL"));
            const double nova = l->asFloat(QStringLiteral("QTDE")) + qtde;
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), numerosvenda::centavos(nova * l->asFloat(QStringLiteral("VALORPROD"))));
            l->post();
            somaprodutos(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
        } else {
            const double tabela = preco(p);
            const double total = tabela >= 0 ? numerosvenda::centavos(tabela * qtde) : 0.0;
            l->append();
            l->setValue(QStringLiteral("NPROD"), cod);
            l->setValue(QStringLiteral("DESCRICAO"), p.value(QStringLiteral("DESCRICAO")));
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("DESCP"), 0.0);
            l->setValue(QStringLiteral("DESCV"), 0.0);
            l->setValue(QStringLiteral("UN"), p.value(QStringLiteral("UNVENDA")));
            if (config("O_INFOPROD") == QLatin1String("S"))
                l->setValue(QStringLiteral("OBS"), p.value(QStringLiteral("ANOTA")));
            if (tabela >= 0)
                l->setValue(QStringLiteral("VALORPROD"), tabela);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            l->post();
            somaprodutos(total);
        }
        soma();
        ed_codbarras->selectAll();
    });
}

void TCadOrcamentoForm::retirar(db::Dataset *l, const QString &unitario, const QString &titulo, bool produtos)
{
    executar([&] {
        if (!cadorcamentoitens::o()->editing() || !l->active() || l->recNo() < 0)
            return;
        (produtos ? grid_prod : grid_serv)->commitEditor();
        if (l->editing())
            l->post();
        if (l->keyField().isEmpty() || l->isNull(l->keyField()))
            return;
        QString texto = numerosvenda::curto(l->asFloat(QStringLiteral("QTDE")));
        if (!ui::inputBox(titulo, QStringLiteral("Digite a qtde a retirar do orçamento: "), texto, false, this))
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
            soma();
        } else {
            const double nova = qtde - retirar;
            l->edit();
            l->setValue(QStringLiteral("QTDE"), nova);
            l->setValue(QStringLiteral("VALORTOTAL"), numerosvenda::centavos(nova * l->asFloat(unitario)));
            l->post();
            somar(l->asFloat(QStringLiteral("VALORTOTAL")) - antes);
            soma();
        }
    });
}

void TCadOrcamentoForm::bt_prod_retClick()
{
    retirar(DM->IOrcamentoQuery, QStringLiteral("VALORPROD"), QStringLiteral("Retirar produto"), true);
}

void TCadOrcamentoForm::bt_serv_retClick()
{
    retirar(DM->IOrcamento2Query, QStringLiteral("VALORSERV"), QStringLiteral("Retirar serviço"), false);
}

void TCadOrcamentoForm::bt_prod_locClick()
{
    executar([this] {
        ed_codprod->setFocus();
        if (!ui::ScreenRegistry::contains(QStringLiteral("TBuscaProdForm"))) {
            ui::screenNotAvailable(QStringLiteral("Localizar Produto"), this);
            return;
        }
        // the picker's add panel adds the lines itself and runs soma of the open quotation
        ui::runModal(QStringLiteral("TBuscaProdForm"), [](QDialog &d) { d.setProperty("painel", true); }, this);
    });
}

void TCadOrcamentoForm::bt_prod_cadClick()
{
    if (!permitidoatual(QStringLiteral("CAD_PROD_CAD"))) {
        ui::error(ui::ERRO, QStringLiteral("Sem permissão de acesso."), this);
        return;
    }
    if (!ui::ScreenRegistry::contains(QStringLiteral("TCadProdForm"))) {
        ui::screenNotAvailable(QStringLiteral("Cadastro de Produtos"), this);
        return;
    }
    executar([this] {
        db::Dataset *p = DM->ProdQuery;
        if (!p->active()) {
            p->setSQL(QStringLiteral("select * from PRODUTOS where IDPRODUTO = 0"));
            p->clearParams();
            p->open();
        }
        if (p->recNo() >= 0 && !p->isNull(QStringLiteral("IDPRODUTO")))
            p->append();
        else
            p->insert();
        try {
            p->setValue(QStringLiteral("QTDEDISP"), 0.0);
            p->setValue(QStringLiteral("QTDEMIN"), 0.0);
            p->setValue(QStringLiteral("DATACAD"), QDate::currentDate());
            p->setValue(QStringLiteral("CONTROLAESTOQUE"), QStringLiteral("Sim"));
            p->setValue(QStringLiteral("CONTROLASERIAL"), QStringLiteral("Não"));
            p->setValue(QStringLiteral("PRODPROP"), QStringLiteral("Não"));
            p->setValue(QStringLiteral("SITUACAO"), QStringLiteral("Ativo"));
            p->setValue(QStringLiteral("CLASSE"), QStringLiteral("Mercadoria para Revenda"));
            p->setValue(QStringLiteral("PLUCRO"), config("EST_TAB01MG").toDouble());
            p->setValue(QStringLiteral("PLUCRO2"), config("EST_TAB02MG").toDouble());
            p->setValue(QStringLiteral("PLUCRO3"), config("EST_TAB03MG").toDouble());
            p->setValue(QStringLiteral("EMPRESA"), empresaatual());
            p->setValue(QStringLiteral("ORIGEM"), QStringLiteral("0 - Nacional, exceto as indicadas nos códigos 3 a 5"));
            p->setValue(QStringLiteral("PRODUCAOESCOLHA"), QStringLiteral("N"));
        } catch (...) {
            p->cancel();
            throw;
        }
        ui::runModal(QStringLiteral("TCadProdForm"), {}, this);
        if (p->editing())
            p->cancel();
    });
}

// ---------------------------------------------------------------- services

void TCadOrcamentoForm::calcula_servico()
{
    const double q = numerosvenda::arredondado(numerosvenda::numero(ed_qtdeserv->text()), 3);
    const double u = numerosvenda::centavos(numerosvenda::numero(ed_unitserv->text()));
    ed_totalserv_item->setText(numerosvenda::fixo(q * u, 2));
}

void TCadOrcamentoForm::resetaservico()
{
    ed_codserv->clear();
    cb_descserv->setCurrentIndex(-1);
    cb_descserv->setEditText(QString());
    ed_qtdeserv->setText(QStringLiteral("1"));
    ed_unitserv->setText(numerosvenda::fixo(0, 2));
    ed_totalserv_item->setText(numerosvenda::fixo(0, 2));
}

void TCadOrcamentoForm::ed_codservEnter()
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
            if (v >= 0)
                ed_unitserv->setText(numerosvenda::fixo(v, 2));
        }
        calcula_servico();
    });
}

void TCadOrcamentoForm::cb_descservChange()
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

void TCadOrcamentoForm::bt_serv_incluirClick()
{
    executar([this] {
        db::Dataset *l = DM->IOrcamento2Query;
        if (!cadorcamentoitens::o()->editing())
            return;
        const QString cod = ed_codserv->text().trimmed();
        const QString descricao = cb_descserv->currentText().trimmed();
        bool ok = false;
        const double qtde = numerosvenda::arredondado(numerosvenda::numero(ed_qtdeserv->text(), &ok), 3);
        if (cod.isEmpty() || descricao.isEmpty() || !ok || qtde == 0)
            return;
        grid_serv->commitEditor();
        if (l->editing())
            l->post();
        const QVariant un = db::Query::scalar(
            DM->Transaction,
            QStringLiteral("select first 1 UNIDADE from SERVICOS where EMPRESA = :pempresa and NSERVICO = :pcod"),
            {{QStringLiteral("pempresa"), empresaatual()}, {QStringLiteral("pcod"), cod}});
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
            l->setValue(QStringLiteral("NSERV"), cod);
            l->setValue(QStringLiteral("DESCRICAO"), descricao);
            l->setValue(QStringLiteral("QTDE"), qtde);
            l->setValue(QStringLiteral("VALORSERV"), unit);
            l->setValue(QStringLiteral("VALORTOTAL"), total);
            l->setValue(QStringLiteral("UN"), un);
            l->post();
            somaservicos(total);
        }
        soma();
        resetaservico();
    });
}

// ---------------------------------------------------------------- grids

void TCadOrcamentoForm::linhaAlterada(db::Dataset *l, const QString &unitario, const QString &campo)
{
    if (campo != QLatin1String("QTDE") && campo != unitario)
        return;
    executar([&] {
        if (!l->editing())
            return;
        // the line discount is not applied again
        l->setValue(QStringLiteral("VALORTOTAL"),
                    numerosvenda::centavos(l->asFloat(QStringLiteral("QTDE")) * l->asFloat(unitario)));
    });
}

// ---------------------------------------------------------------- taxes and profit

double TCadOrcamentoForm::calc_icmsst(const QString &ncm, double valor)
{
    db::Query r(DM->Database, DM->Transaction);
    r.setSQL(QStringLiteral("select first 1 P.IPI, R.ALIQORI, R.ALIQDESTI, R.MVA from PRODUTOS P "
                            "join RELACIONAMENTOST R on R.NCM = P.NCMSH "
                            "where P.EMPRESA = :pempresa and P.NCMSH = :pncm and R.UF = :puf"));
    r.setParam(QStringLiteral("pempresa"), empresaatual());
    r.setParam(QStringLiteral("pncm"), ncm);
    r.setParam(QStringLiteral("puf"), cadorcamentoitens::o()->asString(QStringLiteral("CLI_UF")));
    r.open();
    if (r.isEmpty())
        return 0.0;
    const double p = r.asFloat(QStringLiteral("IPI")), o = r.asFloat(QStringLiteral("ALIQORI")),
                 d = r.asFloat(QStringLiteral("ALIQDESTI")), m = r.asFloat(QStringLiteral("MVA"));
    const double base = valor + valor * p / 100.0;
    return base * (1 + m / 100.0) * d / 100.0 - valor * o / 100.0;
}

void TCadOrcamentoForm::bt_impostosClick()
{
    executar([this] {
        db::Dataset *q = cadorcamentoitens::o();
        db::Dataset *l = DM->IOrcamentoQuery;
        if (!q->editing())
            return;
        grid_prod->commitEditor();
        if (l->editing())
            l->post();
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select first 1 IPI, NCMSH from PRODUTOS where EMPRESA = :pempresa and NPROD = :pcod"));
        double ipis = 0, sts = 0;
        for (int i = 0; i < l->recordCount(); ++i) {
            l->setRecNo(i);
            p.close();
            p.setParam(QStringLiteral("pempresa"), empresaatual());
            p.setParam(QStringLiteral("pcod"), l->asString(QStringLiteral("NPROD")));
            p.open();
            const double taxa = p.isEmpty() ? 0.0 : p.asFloat(QStringLiteral("IPI"));
            const QString ncm = p.isEmpty() ? QString() : p.asString(QStringLiteral("NCMSH"));
            const double base = l->asFloat(QStringLiteral("VALORPROD")) * l->asFloat(QStringLiteral("QTDE"));
            const double ipi = base * taxa / 100.0;
            const double st = calc_icmsst(ncm, base);
            l->edit();
            l->setValue(QStringLiteral("IPI"), ipi);
            l->setValue(QStringLiteral("ICMSST"), st);
            l->setValue(QStringLiteral("VIPI"), base + ipi + st);
            l->post();
            ipis += ipi;
            sts += st;
        }
        q->setValue(QStringLiteral("VLIPI"), numerosvenda::centavos(ipis));
        q->setValue(QStringLiteral("VICMSST"), numerosvenda::centavos(sts));
        soma();
    });
}

void TCadOrcamentoForm::bt_lucroClick()
{
    executar([this] {
        db::Dataset *q = cadorcamentoitens::o();
        db::Dataset *l = DM->IOrcamentoQuery;
        if (!q->editing())
            return;
        grid_prod->commitEditor();
        if (l->editing())
            l->post();
        db::Query p(DM->Database, DM->Transaction);
        p.setSQL(QStringLiteral("select first 1 PRECOCUSTO from PRODUTOS where EMPRESA = :pempresa and NPROD = :pcod"));
        double custo = 0;
        for (int i = 0; i < l->recordCount(); ++i) {
            p.close();
            p.setParam(QStringLiteral("pempresa"), empresaatual());
            p.setParam(QStringLiteral("pcod"), l->valueAt(i, QStringLiteral("NPROD")));
            p.open();
            if (!p.isEmpty() && !p.isNull(QStringLiteral("PRECOCUSTO")))
                custo += l->valueAt(i, QStringLiteral("QTDE")).toDouble() * p.asFloat(QStringLiteral("PRECOCUSTO"));
        }
        custo = numerosvenda::centavos(custo);
        const double lucro = numerosvenda::centavos(q->asFloat(QStringLiteral("VALORPROD")) - custo);
        q->setValue(QStringLiteral("VLPRODCUSTO"), custo);
        q->setValue(QStringLiteral("VLPRODLUCRO"), lucro);
        if (custo != 0)
            q->setValue(QStringLiteral("VLPRODLUCROP"), lucro / custo * 100.0);
    });
}
