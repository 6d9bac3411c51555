#include "BuscaProdAlvos.h"

#include <QHash>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QList>
#include <QPair>

#include "BuscaProd.h"
#include "CadMovEstoque.h"
#include "EtiquetasImp.h"
#include "TransfProd.h"
#include "Query.h"

namespace buscaprod {

namespace {

QHash<QString, Alvo> &buscaprodalvos_alvos()
{
    static QHash<QString, Alvo> alvos;
    return alvos;
}

QList<QPair<QString, Inclusao>> &buscaprodalvos_inclusoes()
{
    static QList<QPair<QString, Inclusao>> inclusoes;
    return inclusoes;
}

} // namespace

void registraralvo(const QString &svar, Alvo alvo)
{
    buscaprodalvos_alvos().insert(svar, std::move(alvo));
}

void removeralvo(const QString &svar)
{
    buscaprodalvos_alvos().remove(svar);
}

bool temalvo(const QString &svar)
{
    return buscaprodalvos_alvos().contains(svar);
}

bool chamaralvo(const QString &svar, const db::Query &produto, TBuscaProdForm &busca)
{
    // a copy: the target may register or remove targets
    const Alvo alvo = buscaprodalvos_alvos().value(svar);
    if (svar.isEmpty() || !alvo)
        return false;
    alvo(produto, busca);
    return true;
}

void registrarinclusao(const QString &nome, Inclusao inclusao)
{
    auto &l = buscaprodalvos_inclusoes();
    for (auto &i : l)
        if (i.first == nome) {
            i.second = std::move(inclusao);
            return;
        }
    l.append({nome, std::move(inclusao)});
}

void removerinclusao(const QString &nome)
{
    auto &l = buscaprodalvos_inclusoes();
    for (int i = 0; i < l.size(); ++i)
        if (l[i].first == nome) {
            l.removeAt(i);
            return;
        }
}

void chamarinclusoes(const db::Query &produto, double qtde, TBuscaProdForm &busca)
{
    const auto inclusoes = buscaprodalvos_inclusoes();
    for (const auto &i : inclusoes)
        if (i.second)
            i.second(produto, qtde, busca);
}

void registraralvoscadastros()
{
    // stock movement: barcode, code and description of the entry line
    registraralvo(QStringLiteral("movprod"), [](const db::Query &p, TBuscaProdForm &) {
        TCadMovEstoqueForm *f = CadMovEstoqueForm;
        if (!f)
            return;
        f->ed_codbarras->clear();
        f->ed_codigo->clear();
        f->ed_descricao->clear();
        f->ed_codbarras->setText(p.asString(QStringLiteral("CODBARRAS")));
        f->ed_codigo->setText(p.asString(QStringLiteral("NPROD")));
        f->ed_descricao->setText(p.asString(QStringLiteral("DESCRICAO")));
    });
    // transfer between companies: code and description on the grid row `linha` (counted from 1)
    registraralvo(QStringLiteral("transfprod"), [](const db::Query &p, TBuscaProdForm &busca) {
        TTransfProdForm *f = TransfProdForm;
        const int linha = busca.linha - 1;
        if (!f || linha < 0 || linha >= f->AdvStringGrid1->rowCount())
            return;
        f->AdvStringGrid1->setItem(linha, 1, new QTableWidgetItem(p.asString(QStringLiteral("NPROD"))));
        f->AdvStringGrid1->setItem(linha, 2, new QTableWidgetItem(p.asString(QStringLiteral("DESCRICAO"))));
    });
    // label printing
    registraralvo(QStringLiteral("etq"), [](const db::Query &p, TBuscaProdForm &) {
        TEtiquetasImpForm *f = EtiquetasImpForm;
        if (!f)
            return;
        f->tx_codigo->setText(p.asString(QStringLiteral("NPROD")));
        f->tx_referencia->setText(p.asString(QStringLiteral("REFORIGI")));
        f->tx_descricao->setText(p.asString(QStringLiteral("DESCRICAO")));
        f->tx_codbarras->setText(p.asString(QStringLiteral("CODBARRAS")));
        f->ed_preco1->setValue(p.asFloat(QStringLiteral("PRECOVENDA")));
        f->ed_preco2->setValue(p.asFloat(QStringLiteral("PRECOVENDA2")));
        f->ed_preco3->setValue(p.asFloat(QStringLiteral("PRECOVENDA3")));
    });
}

} // namespace buscaprod
