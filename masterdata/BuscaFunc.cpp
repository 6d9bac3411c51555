/*
 * Sets up the employee search over FUNCIONARIOS and maps the picked row onto many callers. The
 * small builders in the namespace produce the field pairs and form tags that the constructor
 * collects in one Config for configurar. Most dataset targets are plain pairs of id and name; the
 * service order and the refill use functions instead, because the field depends on tipo. The same
 * tipo also narrows the search in condicoes, so it has to be set before searching and still hold
 * the same role when the row is written.
 */
#include "BuscaFunc.h"

#include "DM.h"

TBuscaFuncForm *BuscaFuncForm = nullptr;

namespace buscafunc {

using Campo = ui::FormBusca::Campo;

// A pair reads target field first, source column second: idNome("IDVENDEDOR", "VENDEDOR") puts the
// employee's IDFUNCIONARIO into IDVENDEDOR and NOME into VENDEDOR.
QList<Campo> idNome(const char *id, const char *nome)
{
    return {{QString::fromLatin1(id), QStringLiteral("IDFUNCIONARIO")}, {QString::fromLatin1(nome), QStringLiteral("NOME")}};
}

// A payable keeps the payee's code as text, a supplier's COD or an employee's id.
QList<Campo> favorecido()
{
    // The source column stays empty because the function supplies the value: an IDFUNCIONARIO of
    // 12 reaches IDFORNE as the text 12.
    return {{QStringLiteral("IDFORNE"), QString(),
             [](const db::Query &l) { return QVariant(l.value(QStringLiteral("IDFUNCIONARIO")).toString()); }},
            {QStringLiteral("FORNECEDOR"), QStringLiteral("NOME")}};
}

// Sets the same two values as idNome, but at once. The caller must already have the target in
// insert or edit state; nothing is opened or posted here.
void escrever(db::Dataset &alvo, const db::Query &linha, const char *id, const char *nome)
{
    alvo.setValue(QString::fromLatin1(id), linha.value(QStringLiteral("IDFUNCIONARIO")));
    alvo.setValue(QString::fromLatin1(nome), linha.value(QStringLiteral("NOME")));
}

// The employee's key of the report dialogs and forms reached through `variavel`.
ui::FormBusca::Etiqueta chave(const char *valor, const char *form, const char *codigo, const char *nome)
{
    // Here the left side of a pair is the object name of a control on the form, not a field name,
    // so renaming that control means changing its entry too.
    return {QString::fromLatin1(valor), QString::fromLatin1(form),
            {{QString::fromLatin1(codigo), QStringLiteral("IDFUNCIONARIO")}, {QString::fromLatin1(nome), QStringLiteral("NOME")}}};
}

} // namespace buscafunc

TBuscaFuncForm::TBuscaFuncForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    using namespace buscafunc;
    Config c;
    c.titulo = QStringLiteral("Localizar Funcionário");
    c.nome = QStringLiteral("BuscaFuncForm");
    c.tabela = QStringLiteral("FUNCIONARIOS");
    c.selecao = QStringLiteral("IDFUNCIONARIO, NOME, CARGO");
    c.colunas = {{QStringLiteral("IDFUNCIONARIO"), QStringLiteral("Código")},
                 {QStringLiteral("NOME"), QStringLiteral("Nome")},
                 {QStringLiteral("CARGO"), QStringLiteral("Departamento")}};
    c.larguras = {60, 300, 150};
    c.ordemFixa = QStringLiteral("NOME");
    c.texto = {QString(), ui::TipoPesquisa::Contem, {QStringLiteral("NOME")}};
    c.limite = true;
    c.chaveVazia = QStringLiteral("IDFUNCIONARIO");
    c.ficaSemLinha = true;
    c.etiquetaSoSemDataset = true;
    c.destinos = {
        {[] { return DM->VendasQuery; }, idNome("IDVENDEDOR", "VENDEDOR")},
        {[] { return DM->PreVendaQuery; }, idNome("IDVENDEDOR", "NOMEVENDEDOR")},
        {[] { return DM->OrcamentosQuery; }, idNome("IDVENDEDOR", "VENDEDOR")},
        {[] { return DM->ComprasQuery; }, idNome("IDCOMPRADOR", "COMPRADOR")},
        {[] { return DM->CotacaoQuery; }, idNome("IDFUNCIONARIO", "FUNCIONARIO")},
        {[] { return DM->CliQuery; }, idNome("IDVENDEDOR", "NOMEVENDEDOR")},
        {[] { return DM->TrocaQuery; }, idNome("IDVENDEDOR", "VENDEDOR")},
        {[] { return DM->FerramentasQuery; }, idNome("IDFUNCIONARIO", "FUNCIONARIO")},
        {[] { return DM->AgendaQuery; }, idNome("IDFUNCIONARIO", "FUNCIONARIO")},
        // the service order: the field by tipo; any other tipo writes nothing
        {[] { return DM_OS->OSQuery; }, {},
         [this](db::Dataset &os, const db::Query &linha) {
             // The function captures the form, so tipo is read when a row is picked and not when
             // the picker is built. The caller may therefore set it after construction.
             switch (tipo) {
             case 1: escrever(os, linha, "IDVENDEDOR", "VENDEDOR"); break;
             case 2: escrever(os, linha, "IDTECNICO", "TECNICO"); break;
             case 3:
             case 4: {
                 // Roles 3 and 4 write to the hours row, a dataset of its own. The order being in
                 // edit state says nothing about that row, so it is put into edit here first.
                 db::Dataset *horas = DM_OS->OSHorasQuery;
                 if (!horas->editing())
                     horas->edit();
                 if (tipo == 3)
                     escrever(*horas, linha, "IDTECNICO", "TECNICO");
                 else
                     escrever(*horas, linha, "IDTECNICO2", "TECNICO2");
                 break;
             }
             default: break;
             }
         }},
        {[] { return DM_OS->RecargaQuery; }, {},
         [this](db::Dataset &recarga, const db::Query &linha) {
             // A refill knows two roles; with any other tipo it is left unchanged.
             if (tipo == 1)
                 escrever(recarga, linha, "IDVENDEDOR", "VENDEDOR");
             else if (tipo == 2)
                 escrever(recarga, linha, "IDTECNICO", "TECNICO");
         }},
        {[] { return DM->ContasPagQuery; }, favorecido()},
        {[] { return DM->ContasPagFixaQuery; }, favorecido()},
        {[] { return DM->UsuariosQuery; }, idNome("IDFUNC", "FUNCIONARIO")},
    };
    // One form can own two tags: relos fills tx_id_func and tx_nome_func of TGeraRelOSsForm, while
    // relos2 fills the second pair of boxes on the same form.
    c.etiquetas = {
        chave("relcli", "TGeraRelCliForm", "sEdit3", "sEdit4"),
        chave("relclivend", "TGeraCliVendForm", "sEdit3", "sEdit4"),
        chave("relvenda", "TGeraRelVendasForm", "sEdit5", "sEdit6"),
        chave("relprodvend", "TGeraRelProdVendForm", "sEdit5", "sEdit6"),
        chave("relvendlucro", "TGeraRelVendasLucroForm", "sEdit5", "sEdit6"),
        chave("relcomivenda", "TGeraRelComissaoForm", "tx_id_func", "tx_nome_func"),
        chave("relorcamento", "TGeraRelOrcamentoForm", "tx_id_func", "tx_nome_func"),
        chave("relos", "TGeraRelOSsForm", "tx_id_func", "tx_nome_func"),
        chave("relos2", "TGeraRelOSsForm", "tx_id_func2", "tx_nome_func2"),
        chave("relcomios", "TGeraRelComissaoOSForm", "tx_id_func", "tx_nome_func"),
        chave("relcomios2", "TGeraRelComissaoOSForm", "tx_id_func2", "tx_nome_func2"),
        chave("osmulti", "TCadOSMultiForm", "sEdit3", "sEdit4"),
        chave("osmulti2", "TCadOSMultiForm", "sEdit5", "sEdit6"),
        chave("osmulticr", "TCadOSMultiContratosForm", "sEdit3", "sEdit4"),
        chave("osmulti2cr", "TCadOSMultiContratosForm", "sEdit5", "sEdit6"),
        chave("transfprod", "TTransfProdForm", "tx_id_func", "tx_nome_func"),
    };
    configurar(c);
    // The search is fixed to NOME by c.texto, so there is no kind of search to choose.
    cb_pesquisa->hide();
    resize(560, 400);
}

void TBuscaFuncForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
    // a sales order being edited wants a salesman; a service order the role of tipo
    if (DM->VendasQuery->editing())
        c.adicionar(QStringLiteral("VENDEDOR = 'Sim'"));
    // The role filters add up with the one for sales above. A tipo of 3 or 4 adds no filter here,
    // so an hours row can be given an employee who is not marked as technician.
    if (DM_OS->OSQuery->editing()) {
        if (tipo == 1)
            c.adicionar(QStringLiteral("VENDEDOR = 'Sim'"));
        else if (tipo == 2)
            c.adicionar(QStringLiteral("TECNICO = 'Sim'"));
    }
}

void TBuscaFuncForm::condicoesLista(ui::Condicoes &c) const
{
    // inactive employees are counted under the cap but never listed
    c.adicionar(QStringLiteral("STATUS is null or STATUS <> 'Inativo'"));
}
