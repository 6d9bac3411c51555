/*
 * Builds the filter forms of four printed listings (stock movements, serial numbers, inventory
 * register, assets) and runs them. The constructors only create and fill the filter widgets; each
 * gerar() later reads those widgets into a ui::Condicoes, which carries both the SQL text and its
 * values to the query of a newly made report form. Movements, serial numbers and assets go through
 * abrir() with a list of orderings, while the inventory writes its own SQL. Where a total is
 * printed, it is summed over the rows already read, and the query is put back on its first row
 * before the preview.
 */
#include "GeraRelEstoqueMov.h"

#include "DM.h"
#include "NovosRegistros.h"
#include "RelEstoqueMov.h"
#include "RelInvent.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Pesquisa.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace gerarelestoquemov {

// "coluna like text" when the list holds a text (no wildcard added).
void como(ui::Condicoes &c, const QString &coluna, const QComboBox *lista)
{
    // An empty text adds no condition, so the filter is off. Without a wildcard the column has to
    // match the whole text, unless the text itself holds a % or _.
    if (!lista->currentText().isEmpty())
        c.adicionar(coluna + QStringLiteral(" like %1"), lista->currentText());
}

// The position is the radio button's id and the text is what gerar() compares with the column
// classe. Entry 0 means no filter, so it has to stay first, and rewording any other entry changes
// which rows are found.
const QStringList CLASSES = {QStringLiteral("Todas"), QStringLiteral("Mercadoria para Revenda"),
                             QStringLiteral("Matéria-Prima"), QStringLiteral("Produto Acabado"),
                             QStringLiteral("Material de Uso e Consumo")};

} // namespace gerarelestoquemov

// ------------------------------------------------------------------ 2.5. Movimentação do Estoque

TGeraRelEstoqueMovForm::TGeraRelEstoqueMovForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelEstoqueMovForm"), QStringLiteral("Relatório de Movimentação"),
                            QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE ESTOQUE"),
                            {QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                             QStringLiteral("Grupo"), QStringLiteral("Tipo"), QStringLiteral("Data Movimentação")},
                            5})
{
    // Creation order matters for the radio box: radios() hands it back through g, and it is then
    // moved into gb_filtros and added as a row of its own with an empty label.
    sComboBox4 = gerarel::listavazia(gb_filtros, "sComboBox4");
    gerarel::preenchergrupos(sComboBox4);
    filtro(QStringLiteral("Grupo"), sComboBox4);
    sComboBox2 = gerarel::listavazia(gb_filtros, "sComboBox2");
    gerarel::preenchergrupofin(sComboBox2, QStringLiteral("LOCPR"));
    filtro(QStringLiteral("Localização"), sComboBox2);
    QGroupBox *g = nullptr;
    sRadioGroup1 = radios(QStringLiteral("Classe"), "sRadioGroup1", gerarelestoquemov::CLASSES, 0, &g);
    g->setParent(gb_filtros);
    filtro(QString(), g);
    sEdit3 = new QLineEdit(gb_filtros);
    sEdit3->setObjectName(QStringLiteral("sEdit3"));
    sEdit3->setMaximumWidth(160);
    filtro(QStringLiteral("Código"), sEdit3);
    datas = periodo(QStringLiteral("por Data de Movimentação"), "sDateEdit1", "sDateEdit2");
    // Both ends start on the same day, so a period left untouched spans a single day.
    const QDate hoje = agora().date();
    datas.definir(hoje, hoje);
    sComboBox1 = lista(QStringLiteral("por Tipo"), "sComboBox1",
                       {QStringLiteral("Entrada / Saída"), QStringLiteral("Entrada"), QStringLiteral("Saída")}, 0);
}

// Turns the filters into conditions, reads the movements, totals both directions in memory and
// previews. An invalid period ends the run before the button or any query is touched.
void TGeraRelEstoqueMovForm::gerar()
{
    if (!validar(datas))
        return;
    // "Gerar" stays off for the whole run, whatever its end
    struct Ocupado {
        // The destructor turns the button on again on a normal end and when an exception leaves
        // gerar(). Being declared before rel, it is destroyed after it, so the button comes back
        // once the report form is gone.
        QPushButton *b;
        ~Ocupado() { b->setEnabled(true); }
    } ocupado{sBitBtn1};
    sBitBtn1->setEnabled(false);

    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("empresa"));
    // checkedId() is 0 for "Todas" and -1 when nothing is checked; both skip the filter. Above 0 a
    // button is surely checked, so checkedButton() can be dereferenced.
    if (sRadioGroup1->checkedId() > 0)
        c.adicionar(QStringLiteral("classe = %1"), sRadioGroup1->checkedButton()->text());
    gerarelestoquemov::como(c, QStringLiteral("grupo"), sComboBox4);
    gerarelestoquemov::como(c, QStringLiteral("localiza"), sComboBox2);
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::TerminaCom, {QStringLiteral("nprod")}, {}}.aplicar(c, sEdit3->text());
    // Index 0, "Entrada / Saída", adds no condition and lets both directions through. The other
    // two texts are compared with the column tipo as they are shown.
    if (sComboBox1->currentIndex() > 0)
        c.adicionar(QStringLiteral("tipo like %1"), sComboBox1->currentText());
    condicaoperiodo(c, QStringLiteral("data"), datas);

    // The unique_ptr destroys the report form when gerar() ends, although the form also has this
    // one as parent. q below comes from that form and must not be kept any longer.
    auto rel = std::make_unique<TRelEstoqueMovForm>(this);
    // The base text already has a where clause, so further conditions can be joined to it. The six
    // orderings stand in the same sequence as the six captions given to the constructor, "Empresa"
    // to "Data Movimentação"; change both lists together.
    abrir(*rel->IMovEstQuery, QStringLiteral("select * from viprodmov where idiprodmov is not null"), c,
          {QStringLiteral("empresa, descricao"), QStringLiteral("nprod"), QStringLiteral("descricao"),
           QStringLiteral("grupo"), QStringLiteral("tipo"), QStringLiteral("data")});
    db::Query *q = rel->IMovEstQuery;
    // A row counts only when its type is exactly one of the two words; any other type is listed
    // but added to neither sum. Rows of Entrada 100, Saída 30 and Entrada 50 give entradas 150 and
    // saidas 30. A null value adds 0.
    double entradas = 0, saidas = 0;
    const int ct = q->fieldIndex(QStringLiteral("TIPO"));
    const int cv = q->fieldIndex(QStringLiteral("VALORTOTAL"));
    for (int i = 0; i < q->recordCount(); ++i) {
        const QString tipo = q->valueAt(i, ct).toString();
        if (tipo == QLatin1String("Entrada"))
            entradas += q->valueAt(i, cv).toDouble();
        else if (tipo == QStringLiteral("Saída"))
            saidas += q->valueAt(i, cv).toDouble();
    }
    q->first();
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    // With no period in force the caption is set to an empty text, so the line shows no range.
    rel->setCaption(QStringLiteral("QRTitRep2"), datas.emvigor() ? QStringLiteral("Por data de movimentação: ") +
                                                                       datas.de->text() + QStringLiteral(" à ") +
                                                                       datas.ate->text()
                                                                 : QString());
    rel->setCaption(QStringLiteral("qrlblTSAI"), formatfloat(QStringLiteral("R$ #,##0.00"), saidas));
    rel->setCaption(QStringLiteral("qrlblTENT"), formatfloat(QStringLiteral("R$ #,##0.00"), entradas));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->preview(1);
}

// ------------------------------------------------------------------ 2.4. Nº de Serie

TGeraRelEstoqueSerieForm::TGeraRelEstoqueSerieForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelEstoqueSerieForm"),
                            QStringLiteral("Relatório de Estoque - Nº de Serie"),
                            QStringLiteral("RELATÓRIO DE ESTOQUE - Nº DE SERIE"),
                            {QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                             QStringLiteral("Grupo"), QStringLiteral("Localização"), QStringLiteral("Marca"),
                             QStringLiteral("Nº de Serie")},
                            2})
{
    sComboBox4 = gerarel::listavazia(gb_filtros, "sComboBox4");
    gerarel::preenchergrupos(sComboBox4);
    filtro(QStringLiteral("Grupo"), sComboBox4);
    sComboBox1 = gerarel::listavazia(gb_filtros, "sComboBox1");
    gerarel::preenchergrupofin(sComboBox1, QStringLiteral("MARC"));
    filtro(QStringLiteral("Marca"), sComboBox1);
    sComboBox2 = gerarel::listavazia(gb_filtros, "sComboBox2");
    gerarel::preenchergrupofin(sComboBox2, QStringLiteral("LOCPR"));
    filtro(QStringLiteral("Localização"), sComboBox2);
    sComboBox3 = lista(QStringLiteral("por Status"), "sComboBox3",
                       {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 1);
    sEdit3 = new QLineEdit(gb_filtros);
    sEdit3->setObjectName(QStringLiteral("sEdit3"));
    filtro(QStringLiteral("Código"), sEdit3);
    sEdit4 = new QLineEdit(gb_filtros);
    sEdit4->setObjectName(QStringLiteral("sEdit4"));
    filtro(QStringLiteral("Serial"), sEdit4);
}

// Same path as the movements form, but without a period or totals, so the rows go to the preview
// as they were read.
void TGeraRelEstoqueSerieForm::gerar()
{
    ui::Condicoes c;
    // The columns carry the alias v because the query joins a second table; a bare name found in
    // both, as idprodmov is, would be ambiguous.
    condicaoempresa(c, QStringLiteral("v.empresa"));
    gerarelestoquemov::como(c, QStringLiteral("v.grupo"), sComboBox4);
    gerarelestoquemov::como(c, QStringLiteral("v.marca"), sComboBox1);
    gerarelestoquemov::como(c, QStringLiteral("v.localiza"), sComboBox2);
    condicaolista(c, QStringLiteral("v.situacao"), sComboBox3);
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::TerminaCom, {QStringLiteral("v.codigo")}, {}}.aplicar(c, sEdit3->text());
    // The serial is compared as typed: without a % it has to match whole, and with one the user
    // widens the search.
    if (!sEdit4->text().isEmpty())
        c.adicionar(QStringLiteral("v.serial like %1"), sEdit4->text());
    auto rel = std::make_unique<TRelEstoqueSerieForm>(this);
    // The left join keeps serial numbers that have no matching movement; their historico and
    // numeropedido come out null. The seven orderings follow the constructor's seven captions,
    // position by position.
    abrir(*rel->ProdSerieQuery,
          QStringLiteral("select v.*, m.historico, m.numeropedido from viprodserie v "
                         "left join prodmov m on m.idprodmov = v.idprodmov where v.codigo is not null"),
          c,
          {QStringLiteral("v.empresa, v.descricao"), QStringLiteral("v.codigo"), QStringLiteral("v.descricao"),
           QStringLiteral("v.grupo"), QStringLiteral("v.localiza"), QStringLiteral("v.marca"),
           QStringLiteral("v.serial")});
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    rel->preview(2);
}

// ------------------------------------------------------------------ 2.6. Registro de Inventário

TGeraRelInventForm::TGeraRelInventForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelInventForm"), QStringLiteral("Registro de Inventário"), QString(),
                            {}, 0})
{
    sComboBox4 = gerarel::listavazia(gb_filtros, "sComboBox4");
    gerarel::preenchergrupos(sComboBox4);
    filtro(QStringLiteral("Grupo"), sComboBox4);
    sCheckBox1 = new QCheckBox(QStringLiteral("Visualizar somente com qtde em estoque"), gb_filtros);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    filtro(QString(), sCheckBox1);
}

// The constructor gives the base no ordering captions, so this form does not use abrir(): it joins
// the conditions, passes their values and opens the query itself.
void TGeraRelInventForm::gerar()
{
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("empresa"));
    if (sCheckBox1->isChecked())
        c.adicionar(QStringLiteral("qtdedisp > 0"));
    gerarelestoquemov::como(c, QStringLiteral("grupo"), sComboBox4);
    auto rel = std::make_unique<TRelInvetarioForm>(this);
    // always by description
    db::Query *q = rel->IBQuery1;
    q->close();
    // Only active products are listed, whatever the filters. The " and " is added just when there
    // is a condition, since a dangling one would break the statement. With the stock box as sole
    // condition the filter reads situacao = 'Ativo' and qtdedisp > 0.
    q->setSQL(QStringLiteral("select nprod, descricao, uncompra, ncmsh, qtdedisp, precocompra from produtos "
                             "where situacao = 'Ativo'") +
              (c.vazia() ? QString() : QStringLiteral(" and ") + c.sql()) + QStringLiteral(" order by descricao"));
    // Old parameters are dropped after the new text is set and before the new values go in; the
    // values have to be there when the query opens.
    q->clearParams();
    c.passar(*q);
    q->open();
    // Quantity times purchase price, summed over the rows: 10 at 2.50 and 4 at 5.00 give 45.00. A
    // null in either field makes that row count 0, and a negative quantity, possible while the box
    // is unticked, lowers the total.
    double total = 0;
    const int cq = q->fieldIndex(QStringLiteral("QTDEDISP"));
    const int cp = q->fieldIndex(QStringLiteral("PRECOCOMPRA"));
    for (int i = 0; i < q->recordCount(); ++i)
        total += q->valueAt(i, cq).toDouble() * q->valueAt(i, cp).toDouble();
    q->first();
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRLabel2"), formatfloat(QStringLiteral("R$ #,##0.00"), total));
    // The date is that of the run, because the quantities are the ones produtos holds now; no
    // earlier position is computed.
    rel->setCaption(QStringLiteral("QRLabel7"), QStringLiteral("ESTOQUE EXISTENTE EM: ") +
                                                    agora().date().toString(QStringLiteral("dd/MM/yyyy")));
    rel->preview(1);
}

// ------------------------------------------------------------------ 3.1. Patrimônio

TGeraRelFerraForm::TGeraRelFerraForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelFerraForm"), QStringLiteral("Relatório de Patrimônio"),
                            QStringLiteral("RELATÓRIO DE PATRIMÔNIO"),
                            {QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"),
                             QStringLiteral("Departamento"), QStringLiteral("Localização Int."),
                             QStringLiteral("Localização Ext."), QStringLiteral("Valor"), QStringLiteral("Funcionário")},
                            2})
{
    sComboBox2 = gerarel::listavazia(gb_filtros, "sComboBox2");
    gerarel::preenchergrupofin(sComboBox2, QStringLiteral("CC"));
    filtro(QStringLiteral("Centro de Custo / Departamento"), sComboBox2);
    sComboBox1 = lista(QStringLiteral("por Status"), "sComboBox1",
                       {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 1);
    sEdit3 = new QLineEdit(gb_filtros);
    sEdit3->setObjectName(QStringLiteral("sEdit3"));
    // The position selects the column searched in gerar(): index 1 is the employee, anything else
    // the description. Keep the two in step when adding an entry.
    sComboBox3 = new QComboBox(gb_filtros);
    sComboBox3->setObjectName(QStringLiteral("sComboBox3"));
    sComboBox3->addItems({QStringLiteral("por Descrição"), QStringLiteral("por Funcionário")});
    filtro(QStringLiteral("Pesquisa"), sEdit3, sComboBox3);
}

void TGeraRelFerraForm::gerar()
{
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("empresa"));
    condicaolista(c, QStringLiteral("status"), sComboBox1);
    gerarelestoquemov::como(c, QStringLiteral("departamento"), sComboBox2);
    // One text field serves two searches, so the column is chosen here from the list beside it.
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem,
                     {sComboBox3->currentIndex() == 1 ? QStringLiteral("funcionario") : QStringLiteral("descricao")},
                     {}}
        .aplicar(c, sEdit3->text());
    auto rel = std::make_unique<TRelFerraForm>(this);
    // Eight orderings for the constructor's eight captions, in the same sequence.
    abrir(*rel->FerramentasQuery, QStringLiteral("select * from ferramentas where idferramenta is not null"), c,
          {QStringLiteral("empresa, descricao"), QStringLiteral("codigo"), QStringLiteral("descricao"),
           QStringLiteral("departamento"), QStringLiteral("localizaint"), QStringLiteral("localizaext"),
           QStringLiteral("valor"), QStringLiteral("funcionario")});
    // the rows already read: each asset's value once, whatever its quantity
    db::Query *q = rel->FerramentasQuery;
    double total = 0;
    const int cv = q->fieldIndex(QStringLiteral("VALOR"));
    for (int i = 0; i < q->recordCount(); ++i)
        total += q->valueAt(i, cv).toDouble();
    q->first();
    rel->setCaption(QStringLiteral("QRLabel7"), formatfloat(QStringLiteral("R$ #,##0.00"), total));
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep1"), sEdit7->text());
    rel->preview(1);
}
