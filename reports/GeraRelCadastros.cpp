/*
 * Asks for the filters of the contract and supplier listings and previews them. Each constructor
 * gives the frame its titles and orderings and adds its fields; gerar() turns the filled ones into
 * conditions, creates the report form, opens the form's query through abrir() and then sets the
 * captions before the preview. The form lives in a unique_ptr inside gerar(), so every click
 * starts with a new one and an error frees it.
 */
#include "GeraRelCadastros.h"

#include "RelCadastros.h"
#include "VexaUtils.h"
#include "db/Query.h"
#include "ui/Maiusculas.h"
#include "ui/Pesquisa.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QLineEdit>

// ------------------------------------------------------------------ 1.5. Contratos

TGeraRelContrForm::TGeraRelContrForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelContrForm"), QStringLiteral("Relatório de Contratos"),
                            QStringLiteral("RELATÓRIO DE CONTRATOS DE CLIENTES"),
                            {QStringLiteral("Empresa"), QStringLiteral("Número"), QStringLiteral("Descritivo"),
                             QStringLiteral("Valor"), QStringLiteral("Dia de Vencto"), QStringLiteral("Inicio Vigencia"),
                             QStringLiteral("Vencimento")},
                            1})
{
    sComboBox1 = lista(QStringLiteral("por Status"), "sComboBox1",
                       {QStringLiteral("Todos"), QStringLiteral("Em Andamento"), QStringLiteral("Encerrado")}, 1);
    vencimento = periodo(QStringLiteral("por Vencimento"), "sDateEdit1", "sDateEdit2", QStringLiteral("até"));
    sCheckBox1 = new QCheckBox(QStringLiteral("Não visualizar valor da parcela"), gb_filtros);
    sCheckBox1->setObjectName(QStringLiteral("sCheckBox1"));
    filtro(QString(), sCheckBox1);
}

void TGeraRelContrForm::gerar()
{
    // Checked before anything is built, since a half-typed date already puts the range in force
    // and would reach the query as an invalid date.
    if (!validar(vencimento))
        return;
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("empresa"));
    condicaolista(c, QStringLiteral("status"), sComboBox1);
    condicaoperiodo(c, QStringLiteral("datavencto"), vencimento);
    auto rel = std::make_unique<TRelContrForm>(this);
    // The orderings follow the captions given in the constructor: preset 1, "Número", picks
    // "numero". The fixed where clause gives abrir() something to attach its conditions to and
    // drops rows without a number.
    abrir(*rel->CliContrQuery, QStringLiteral("select * from viclicontr where numero is not null"), c,
          {QStringLiteral("empresa, razao"), QStringLiteral("numero"), QStringLiteral("descritivo"),
           QStringLiteral("valor"), QStringLiteral("diavencto"), QStringLiteral("datainicio"),
           QStringLiteral("datavencto")});
    db::Query *q = rel->CliContrQuery;
    // Summed over the rows just opened, so the total obeys the same filters as the listing;
    // without rows it stays 0.
    double total = 0;
    const int cv = q->fieldIndex(QStringLiteral("VALOR"));
    for (int i = 0; i < q->recordCount(); ++i)
        total += q->valueAt(i, cv).toDouble();
    // The sum reads rows by index; this sets the current row to the first one for the preview.
    q->first();
    rel->setCaption(QStringLiteral("QRLabel12"), formatfloat(QStringLiteral("R$ #,##0.00"), total));
    rel->setCaption(QStringLiteral("QRTit"), sEdit7->text());
    // Has to be set before preview(), like the captions. The total in QRLabel12 is filled whether
    // or not the box is checked.
    rel->semvalor = sCheckBox1->isChecked();
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->preview(1);
}

// ------------------------------------------------------------------ 1.7. Fornecedores

TGeraRelForneForm::TGeraRelForneForm(QWidget *parent)
    : TGeraRelForm(parent, {QStringLiteral("TGeraRelForneForm"), QStringLiteral("Relatório de Fornecedores"),
                            QStringLiteral("RELATÓRIO DE FORNECEDORES"),
                            {QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Nome"),
                             QStringLiteral("Fantasia"), QStringLiteral("Cidade"), QStringLiteral("UF")},
                            2})
{
    sEdit3 = new QLineEdit(gb_filtros);
    sEdit3->setObjectName(QStringLiteral("sEdit3"));
    filtro(QStringLiteral("por Cidade"), sEdit3);
    sEdit4 = new QLineEdit(gb_filtros);
    sEdit4->setObjectName(QStringLiteral("sEdit4"));
    sEdit4->setMaxLength(2);
    sEdit4->setMaximumWidth(50);
    sEdit4->setValidator(new ui::Maiusculas(sEdit4));
    filtro(QStringLiteral("por UF"), sEdit4);
    // Preset 0 adds no condition, so suppliers of every status are listed unless the user narrows
    // it.
    sComboBox1 = lista(QStringLiteral("por Status"), "sComboBox1",
                       {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 0);
}

void TGeraRelForneForm::gerar()
{
    ui::Condicoes c;
    condicaoempresa(c, QStringLiteral("empresa"));
    condicaolista(c, QStringLiteral("status"), sComboBox1);
    // The state must match whole while the city may match in part: "SP" finds just SP, but "Camp"
    // also finds Campinas.
    if (!sEdit4->text().isEmpty())
        c.adicionar(QStringLiteral("uf = %1"), sEdit4->text());
    ui::TipoPesquisa{QString(), ui::TipoPesquisa::Contem, {QStringLiteral("cidade")}, {}}.aplicar(c, sEdit3->text());
    auto rel = std::make_unique<TRelForneForm>(this);
    // Choosing "Empresa" sorts by empresa and then razao, which keeps each company's suppliers
    // together by name. The preset 2 is "Nome", that is razao.
    abrir(*rel->ForneQuery,
          QStringLiteral("select idfornecedor, empresa, cod, razao, fantasia, cnpjcpf, cidade, uf, fone1 "
                         "from fornecedores where idfornecedor is not null"),
          c,
          {QStringLiteral("empresa, razao"), QStringLiteral("cod"), QStringLiteral("razao"),
           QStringLiteral("fantasia"), QStringLiteral("cidade"), QStringLiteral("uf")});
    rel->setCaption(QStringLiteral("qrl_empresa"), linhaempresa());
    rel->setCaption(QStringLiteral("QRTitRep3"), sEdit7->text());
    rel->preview(1);
}
