/*
 * Describes the supplier search to the shared picker base: which FORNECEDORES columns are read and
 * shown, how typed text is matched, and where the chosen row goes. The constructor fills one
 * Config and hands it to configurar, while condicoes narrows the query to the company and leaves
 * out inactive suppliers. Targets are datasets being worked on or, for the tag cadprod in sparam,
 * two boxes of the product form. The service order's outsourced line is handled apart, in gravar,
 * because it is chosen by sparam and is not among the listed targets.
 */
#include "BuscaForne.h"

#include <QLineEdit>

#include "DM.h"
#include "ui/FormsAbertos.h"

TBuscaForneForm *BuscaForneForm = nullptr;

QList<ui::TipoPesquisa> tipospesquisaforne()
{
    using T = ui::TipoPesquisa;
    return {
        {QStringLiteral("Razão Social"), T::Contem, {QStringLiteral("RAZAO")}},
        {QStringLiteral("Nome Fantasia"), T::Contem, {QStringLiteral("FANTASIA")}},
        {QStringLiteral("Telefones"), T::ContemDigitado, {QStringLiteral("FONE1"), QStringLiteral("FONE2"), QStringLiteral("FONE3")}},
        {QStringLiteral("Endereço"), T::Contem, {QStringLiteral("ENDERECO")}},
        {QStringLiteral("Cidade"), T::Contem, {QStringLiteral("CIDADE")}},
        {QStringLiteral("UF"), T::Igual, {QStringLiteral("UF")}},
    };
}

TBuscaForneForm::TBuscaForneForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    using Campo = ui::FormBusca::Campo;
    Config c;
    c.titulo = QStringLiteral("Localizar Fornecedor");
    c.nome = QStringLiteral("BuscaForneForm");
    c.tabela = QStringLiteral("FORNECEDORES");
    c.selecao = QStringLiteral("TIPO, RAZAO, FANTASIA, CNPJCPF, COD, STATUS");
    c.colunas = {
        {QStringLiteral("TIPO"), QStringLiteral("Tipo")},
        {QStringLiteral("COD"), QStringLiteral("Código")},
        {QStringLiteral("RAZAO"), QStringLiteral("Razão Social")},
        {QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia")},
        {QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ / CPF")},
        {QStringLiteral("STATUS"), QStringLiteral("Bloqueado")},
    };
    c.larguras = {40, 60, 260, 160, 130, 70};
    c.colunaOrdem = 2;
    c.tipos = tipospesquisaforne();
    c.campoLetra = QStringLiteral("RAZAO");
    c.chaveVazia = QStringLiteral("RAZAO");
    // every target that applies receives the supplier
    c.todos = true;
    // Both payables datasets take the same pairs: IDFORNE gets the supplier's COD and FORNECEDOR
    // gets its RAZAO.
    const QList<Campo> pagar = {{QStringLiteral("IDFORNE"), QStringLiteral("COD")}, {QStringLiteral("FORNECEDOR"), QStringLiteral("RAZAO")}};
    c.destinos = {
        {[] { return DM->ContasPagQuery; }, pagar},
        {[] { return DM->ContasPagFixaQuery; }, pagar},
        // the purchase quotation shows the supplier in its own boxes
        {[] { return DM->CotacaoQuery; }, {},
         [](db::Dataset &, const db::Query &linha) {
             // The values go straight into the form's boxes and not into the dataset. With the
             // form closed nothing happens, and a box that is not found is skipped.
             QWidget *cotacao = ui::formaberto(QStringLiteral("TCotacaoForm"));
             if (!cotacao)
                 return;
             if (auto *e = cotacao->findChild<QLineEdit *>(QStringLiteral("sEdit1")))
                 e->setText(linha.asString(QStringLiteral("COD")));
             if (auto *e = cotacao->findChild<QLineEdit *>(QStringLiteral("sEdit2")))
                 e->setText(linha.asString(QStringLiteral("RAZAO")));
         }},
        {[] { return DM->FerramentasQuery; },
         {{QStringLiteral("IDFORNECEDOR"), QStringLiteral("COD")}, {QStringLiteral("FORNECEDOR"), QStringLiteral("RAZAO")}}},
    };
    c.etiquetas = {{QStringLiteral("cadprod"), QStringLiteral("TCadProdForm"),
                    {{QStringLiteral("sEdit2"), QStringLiteral("COD")}, {QStringLiteral("sEdit3"), QStringLiteral("RAZAO")}}}};
    configurar(c);
    resize(760, 420);
}

void TBuscaForneForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
    // inactive suppliers can never be picked
    c.adicionar(QStringLiteral("STATUS is null or STATUS <> 'Inativo'"));
}

bool TBuscaForneForm::gravar(const db::Query &linha)
{
    // The ordinary targets are handled first. With the tag os the result is true whatever the base
    // returned, since the supplier has then gone into the outsourced line.
    const bool gravou = ui::FormBusca::gravar(linha);
    if (sparam != QLatin1String("os"))
        return gravou;
    // the service order's current outsourced service
    db::Dataset *terc = DM_OS->OSServTercQuery;
    // Edit state is entered only when the line is not in it yet, so an insert or edit under way
    // simply goes on with the two values below.
    if (!terc->editing())
        terc->edit();
    terc->setValue(QStringLiteral("CODFORNECEDOR"), linha.value(QStringLiteral("COD")));
    terc->setValue(QStringLiteral("FORNECEDOR"), linha.value(QStringLiteral("RAZAO")));
    return true;
}
