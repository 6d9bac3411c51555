// The product and service lines of the quotation: entry, look-ups, merging, removal, editing
// in the grids, the IPI and ICMS-ST estimate and the profit.
#include <QApplication>
#include <QComboBox>
#include <QDate>

#include "CadOrcamento.h"
#include "CadProd.h"
#include "Contexto.h"
#include "DM.h"
#include "LinhasVenda.h"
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

void TCadOrcamentoForm::montarlinhas()
{
    linhasvenda::Linhas::Documento d;
    d.totalprodutos = QStringLiteral("VALORPROD");
    d.totalservicos = QStringLiteral("VALORSERV");
    d.nome = QStringLiteral("orçamento");
    // the unit of the line; the product's note replaces the observation when the setting says so
    d.novalinha = [](db::Dataset *l, const db::Query &r, bool produto) {
        if (r.isEmpty())
            return;
        if (!produto) {
            l->setValue(QStringLiteral("UN"), r.value(QStringLiteral("UNIDADE")));
            return;
        }
        l->setValue(QStringLiteral("UN"), r.value(QStringLiteral("UNVENDA")));
        const QString anota = r.asString(QStringLiteral("ANOTA"));
        if (linhasvenda::config("O_INFOPROD") == QLatin1String("S") && !anota.isEmpty())
            l->setValue(QStringLiteral("OBS"), anota);
    };
    TFormVenda::montarlinhas(std::move(d));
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
            novoproduto(p); // as the register's own new product
        } catch (...) {
            p->cancel();
            throw;
        }
        ui::runModal(QStringLiteral("TCadProdForm"), {}, this);
        if (p->editing())
            p->cancel();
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

void TCadOrcamentoForm::porproduto(const char *colunas,
                                   const std::function<void(db::Dataset *, const db::Query &)> &acao)
{
    db::Dataset *l = DM->IOrcamentoQuery;
    grid_prod->commitEditor();
    if (l->editing())
        l->post();
    db::Query p(DM->Database, DM->Transaction);
    p.setSQL(QStringLiteral("select first 1 %1 from PRODUTOS where EMPRESA = :pempresa and NPROD = :pcod")
                 .arg(QString::fromLatin1(colunas)));
    const int atual = l->recNo();
    for (int i = 0; i < l->recordCount(); ++i) {
        l->setRecNo(i);
        p.close();
        p.setParam(QStringLiteral("pempresa"), empresaatual());
        p.setParam(QStringLiteral("pcod"), l->asString(QStringLiteral("NPROD")));
        p.open();
        acao(l, p);
    }
    if (atual >= 0 && atual < l->recordCount())
        l->setRecNo(atual);
}

void TCadOrcamentoForm::bt_impostosClick()
{
    executar([this] {
        db::Dataset *q = cadorcamentoitens::o();
        if (!q->editing())
            return;
        double ipis = 0, sts = 0;
        porproduto("IPI, NCMSH", [&](db::Dataset *l, const db::Query &p) {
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
        });
        q->setValue(QStringLiteral("VLIPI"), numerosvenda::centavos(ipis));
        q->setValue(QStringLiteral("VICMSST"), numerosvenda::centavos(sts));
        soma();
    });
}

void TCadOrcamentoForm::bt_lucroClick()
{
    executar([this] {
        db::Dataset *q = cadorcamentoitens::o();
        if (!q->editing())
            return;
        double custo = 0;
        porproduto("PRECOCUSTO", [&](db::Dataset *l, const db::Query &p) {
            if (!p.isEmpty() && !p.isNull(QStringLiteral("PRECOCUSTO")))
                custo += l->asFloat(QStringLiteral("QTDE")) * p.asFloat(QStringLiteral("PRECOCUSTO"));
        });
        custo = numerosvenda::centavos(custo);
        const double lucro = numerosvenda::centavos(q->asFloat(QStringLiteral("VALORPROD")) - custo);
        q->setValue(QStringLiteral("VLPRODCUSTO"), custo);
        q->setValue(QStringLiteral("VLPRODLUCRO"), lucro);
        if (custo != 0)
            q->setValue(QStringLiteral("VLPRODLUCROP"), lucro / custo * 100.0);
    });
}
