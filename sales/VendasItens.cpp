// The product and service lines of the sales order: the stock rule of its entry, and
// repricing when the price table changes.
#include <QApplication>

#include "Contexto.h"
#include "DM.h"
#include "LinhasVenda.h"
#include "NumerosVenda.h"
#include "OpcoesConfig.h"
#include "Precos.h"
#include "Vendas.h"
#include "db/Query.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

// Sets the order's rules for its product and service lines and reprices the products when the
// price table changes. The rules are handed to the base form, which calls them back as lines are
// entered. Repricing compares the order's table with m_tabela, the last one accepted, and posts
// through gravarlinha, as the imports do.
void TVendasForm::montarlinhas()
{
    linhasvenda::Linhas::Documento d;
    d.totalprodutos = QStringLiteral("TOTALPROD");
    d.totalservicos = QStringLiteral("TOTALSERV");
    d.nome = QStringLiteral("pedido");
    // a typed line within the stock only where negative stock is not allowed; a barcode always
    d.estoqueDigitado = [this] {
        return !opcoesconfig::sim(QStringLiteral("EST_PERMNEGATIVO"), config("EST_PERMNEGATIVO"));
    };
    d.estoqueBarras = true;
    // the product's purchase and cost prices and its table price stay with the line
    d.novalinha = [this](db::Dataset *l, const db::Query &p, bool produto) {
        if (!produto)
            return;
        l->setValue(QStringLiteral("PRECOCOMPRA"), p.isEmpty() ? 0.0 : p.asFloat(QStringLiteral("PRECOCOMPRA")));
        l->setValue(QStringLiteral("PRECOCUSTO"), p.isEmpty() ? 0.0 : p.asFloat(QStringLiteral("PRECOCUSTO")));
        // -1 marks a missing product. A negative price leaves PRECOVENDA unset, while a price of 0
        // is stored.
        const double tabela = p.isEmpty() ? -1.0 : m_linhas->preco(p);
        if (tabela >= 0)
            l->setValue(QStringLiteral("PRECOVENDA"), tabela);
    };
    TFormVenda::montarlinhas(std::move(d));
}

void TVendasForm::gravarlinha(db::Dataset *ds)
{
    // The one place where both product and service lines are posted.
    ds->post();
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
        // With no lines there is nothing to ask, and the new table is simply accepted.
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
                // edit and setValue work on the current row, so the dataset has to move along with
                // the loop.
                l->setRecNo(r);
                p.close();
                p.setParam(QStringLiteral("pempresa"), empresaatual());
                p.setParam(QStringLiteral("pcod"), l->asString(QStringLiteral("NPROD")));
                p.open();
                // A line whose product is missing, or a table with no price column, keeps its
                // values but still counts in the sum below.
                if (!p.isEmpty() && !coluna.isEmpty()) {
                    const double unit = p.asFloat(coluna);
                    const double qtde = l->asFloat(QStringLiteral("QTDE"));
                    // The percentage is kept and the amount follows the new price: 3 units at
                    // 20.00 with 10% give 6.00 off and a total of 54.00.
                    const double descv = l->asFloat(QStringLiteral("DESCP")) / 100.0 * qtde * unit;
                    l->edit();
                    l->setValue(QStringLiteral("VALORPROD"), unit);
                    l->setValue(QStringLiteral("PRECOVENDA"), unit);
                    l->setValue(QStringLiteral("DESCV"), descv);
                    l->setValue(QStringLiteral("VALORTOTAL"), numerosvenda::centavos(qtde * unit - descv));
                    gravarlinha(l);
                }
                soma += l->asFloat(QStringLiteral("VALORTOTAL"));
            }
            q->setValue(QStringLiteral("TOTALPROD"), numerosvenda::centavos(soma));
            // Runs after TOTALPROD is set, so the order total can take in the new product sum.
            somatotal();
        }
        // Also reached when the answer is No, so the same change is not asked about again.
        m_tabela = tabela;
        lb_tabela->setText(tabela);
    });
}
