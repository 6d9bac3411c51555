/*
 * Sets up the customer picker: the constructor fills a Config with the query, the grid, the search
 * types and the target of each document, and configurar() passes it to ui::FormBusca. A target
 * pairs a dataset with a list of field copies and, for some, a function for what a plain copy
 * cannot express. condicoes() restricts which customers are listed, and corLinha() colours the
 * rows by their status.
 */
#include "BuscaCli.h"

#include "DM.h"

TBuscaCliForm *BuscaCliForm = nullptr;

namespace buscacli {

using Campo = ui::FormBusca::Campo;

// The customer as the sales order, pre-sale and other documents keep it.
QList<Campo> codigoNome(const QString &nome)
{
    // The code goes to IDCLIENTE in each document that uses this list, but the name column
    // differs, as in CLIENTE for receivables and NOMECLI for sales, so the caller passes it.
    return {{QStringLiteral("IDCLIENTE"), QStringLiteral("COD")}, {nome, QStringLiteral("RAZAO")}};
}

// Service orders and refills: the requester only when it is still empty.
void solicitante(db::Dataset &alvo, const db::Query &linha)
{
    if (alvo.asString(QStringLiteral("SOLICITANTE")).isEmpty())
        alvo.setValue(QStringLiteral("SOLICITANTE"), linha.value(QStringLiteral("CONTATO")));
}

} // namespace buscacli
using namespace buscacli;

TBuscaCliForm::TBuscaCliForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    Config c;
    c.titulo = QStringLiteral("Localizar Cliente");
    c.nome = QStringLiteral("BuscaCliForm");
    c.tabela = QStringLiteral("CLIENTES");
    // Has to contain each column that the grid, the targets below and corLinha() read from the
    // row. A new field copy needs its source column added here as well.
    c.selecao = QStringLiteral("TIPO, RAZAO, FANTASIA, CNPJCPF, COD, BLOQUEADO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, "
                               "FONE1, EMAIL1, CEP, CONTATO, ESPECIE, CONDPAGTO, CONDPAGTODESC");
    c.colunas = {
        {QStringLiteral("TIPO"), QStringLiteral("Tipo")},
        {QStringLiteral("COD"), QStringLiteral("Código")},
        {QStringLiteral("RAZAO"), QStringLiteral("Razão Social")},
        {QStringLiteral("FANTASIA"), QStringLiteral("Nome Fantasia")},
        {QStringLiteral("CNPJCPF"), QStringLiteral("CNPJ / CPF")},
        {QStringLiteral("ENDERECO"), QStringLiteral("Endereço")},
        {QStringLiteral("BLOQUEADO"), QStringLiteral("Bloqueado")},
    };
    // One width per column, in the same order as the seven columns above.
    c.larguras = {40, 60, 230, 150, 120, 200, 70};
    c.colunaOrdem = 2;
    using T = ui::TipoPesquisa;
    // A type may search several columns: "Telefones" covers three numbers, although only FONE1 is
    // in the selection.
    c.tipos = {
        {QStringLiteral("Razão Social"), T::Contem, {QStringLiteral("RAZAO")}},
        {QStringLiteral("Nome Fantasia"), T::Contem, {QStringLiteral("FANTASIA")}},
        {QStringLiteral("Telefones"), T::ContemDigitado, {QStringLiteral("FONE1"), QStringLiteral("FONE2"), QStringLiteral("FONE3")}},
        {QStringLiteral("Endereço"), T::Contem, {QStringLiteral("ENDERECO")}},
        {QStringLiteral("Cidade"), T::Contem, {QStringLiteral("CIDADE")}},
        {QStringLiteral("UF"), T::Igual, {QStringLiteral("UF")}},
        {QStringLiteral("Contatos"), T::Contem, {QStringLiteral("CONTATO")}},
        {QStringLiteral("CPF/CNPJ"), T::Digitos, {QStringLiteral("CNPJCPF")},
         {QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/")}},
    };
    c.chaveGrade = QStringLiteral("CLIENTES_BUSCA");
    c.limite = true;
    c.campoLetra = QStringLiteral("RAZAO");
    c.chaveVazia = QStringLiteral("COD");
    // Each dataset is reached through a lambda, so DM and DM_OS are read when the target is needed
    // and not while this form is being built.
    c.destinos = {
        {[] { return DM->ContasRecQuery; }, codigoNome(QStringLiteral("CLIENTE"))},
        {[] { return DM->CrediarioQuery; }, codigoNome(QStringLiteral("NOMECLIENTE"))},
        {[] { return DM->VendasQuery; }, codigoNome(QStringLiteral("NOMECLI")),
         [](db::Dataset &vendas, const db::Query &linha) {
             // A customer without ESPECIE leaves the payment fields of the sale as they are.
             // Otherwise form, code and description of the payment terms are replaced together, so
             // that they stay consistent.
             if (linha.asString(QStringLiteral("ESPECIE")).isEmpty())
                 return;
             vendas.setValue(QStringLiteral("FORMAPAGTO"), linha.value(QStringLiteral("ESPECIE")));
             vendas.setValue(QStringLiteral("CONDPAGTOCOD"), linha.value(QStringLiteral("CONDPAGTO")));
             vendas.setValue(QStringLiteral("CONDPAGTO"), linha.value(QStringLiteral("CONDPAGTODESC")));
         }},
        {[] { return DM->PreVendaQuery; }, codigoNome(QStringLiteral("NOMECLIENTE"))},
        {[] { return DM->OrcamentosQuery; },
         codigoNome(QStringLiteral("NOMECLI"))
             + QList<Campo>{{QStringLiteral("CLI_CPF"), QStringLiteral("CNPJCPF")},
                            {QStringLiteral("CLI_ENDERECO"), QStringLiteral("ENDERECO")},
                            {QStringLiteral("CLI_NUMERO"), QStringLiteral("NUMERO")},
                            {QStringLiteral("CLI_BAIRRO"), QStringLiteral("BAIRRO")},
                            {QStringLiteral("CLI_CIDADE"), QStringLiteral("CIDADE")},
                            {QStringLiteral("CLI_UF"), QStringLiteral("UF")},
                            {QStringLiteral("CLI_FONE"), QStringLiteral("FONE1")},
                            {QStringLiteral("CLI_EMAIL"), QStringLiteral("EMAIL1")},
                            {QStringLiteral("CLI_CEP"), QStringLiteral("CEP")}}},
        {[] { return DM->AgendaQuery; }, codigoNome(QStringLiteral("NOMECLI"))},
        {[] { return DM_OS->OSQuery; }, codigoNome(QStringLiteral("NOMECLIENTE")), solicitante},
        {[] { return DM_OS->RecargaQuery; }, codigoNome(QStringLiteral("NOMECLIENTE")), solicitante},
        {[] { return DM->ConfigQuery; },
         {{QStringLiteral("V_CODCLI"), QStringLiteral("COD")}, {QStringLiteral("V_NOMECLI"), QStringLiteral("RAZAO")}}},
    };
    // For the tag "osmulti" the values go to named edits of a form and not to a dataset.
    c.etiquetas = {{QStringLiteral("osmulti"), QStringLiteral("TCadOSMultiForm"),
                    {{QStringLiteral("sEdit1"), QStringLiteral("COD")},
                     {QStringLiteral("sEdit2"), QStringLiteral("RAZAO")},
                     {QStringLiteral("sEdit7"), QStringLiteral("CONTATO")}}}};
    // Comes after the last change to c, so that the base class receives the complete description.
    configurar(c);
    resize(760, 420);
}

// The test for null is needed because in SQL a null status compared with <> gives unknown, which
// would hide customers without a status. Those marked "Bloqueado" stay in the list, and the second
// condition keeps it to the company returned by empresa().
void TBuscaCliForm::condicoes(ui::Condicoes &c) const
{
    // inactive customers can never be picked
    c.adicionar(QStringLiteral("BLOQUEADO is null or BLOQUEADO <> 'Inativo'"));
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
}

// Takes the status from the given row and not from the current one, since the grid colours many
// rows while the cursor stays on one.
QColor TBuscaCliForm::corLinha(int row) const
{
    const QString status = BuscaQuery->valueAt(row, QStringLiteral("BLOQUEADO")).toString();
    if (status == QLatin1String("Bloqueado"))
        return Qt::red;
    if (status == QLatin1String("Ativo"))
        return Qt::black;
    if (status == QLatin1String("Inativo"))
        return QColor(128, 128, 128);
    // An invalid QColor means that no colour is chosen here, as for a customer whose status is
    // empty.
    return {};
}
