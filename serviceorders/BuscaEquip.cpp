/*
 * Sets up a search window over the EQUIPCLI table by filling one Config and handing it to
 * ui::FormBusca, the base class. The constructor only describes the search; the company and
 * customer limits come from condicoes, and the first show starts the search. The caller therefore
 * has to set codcli before showing the form.
 */
#include "BuscaEquip.h"

#include <QComboBox>

#include "DM.h"
#include "ui/DBControls.h"

TBuscaEquipForm *BuscaEquipForm = nullptr;

TBuscaEquipForm::TBuscaEquipForm(QWidget *parent)
    : ui::FormBusca(parent)
{
    Config c;
    c.titulo = QStringLiteral("Localizar Equipamento");
    c.nome = QStringLiteral("BuscaEquipForm");
    c.tabela = QStringLiteral("EQUIPCLI");
    c.selecao = QStringLiteral("IDEQUIPCLI, IDCLIENTE, CODIGO, DESCRICAO, MARCA, NSERIE, VOLTAGEM, DATAGARANTIA, "
                               "STATUS, VALOR, ANOTA, EMPRESA");
    c.colunas = {
        {QStringLiteral("CODIGO"), QStringLiteral("Código")},
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
        {QStringLiteral("MARCA"), QStringLiteral("Marca")},
        {QStringLiteral("NSERIE"), QStringLiteral("Nº de Serie")},
        {QStringLiteral("VOLTAGEM"), QStringLiteral("Voltagem")},
        {QStringLiteral("DATAGARANTIA"), QStringLiteral("Garantia")},
        {QStringLiteral("STATUS"), QStringLiteral("Status")},
    };
    c.larguras = {70, 280, 110, 110, 70, 80, 80};
    c.ordemFixa = QStringLiteral("DESCRICAO");
    using T = ui::TipoPesquisa;
    c.tipos = {
        {QStringLiteral("Descrição"), T::Contem, {QStringLiteral("DESCRICAO")}, {}},
        {QStringLiteral("Código"), T::TerminaCom, {QStringLiteral("CODIGO")}, {}},
        {QStringLiteral("Nº de Serie"), T::Igual, {QStringLiteral("NSERIE")}, {}},
    };
    c.chaveVazia = QStringLiteral("IDEQUIPCLI");
    c.ficaSemLinha = true;
    // The target dataset is given as a lambda, so DM_OS is read when the lambda runs, not while
    // this constructor does. Each pair names the order's field first and the EQUIPCLI column
    // second: VOLTS takes its value from VOLTAGEM.
    c.destinos = {{[] { return DM_OS->OSQuery; },
                   {{QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO")},
                    {QStringLiteral("NSERIE"), QStringLiteral("NSERIE")},
                    {QStringLiteral("VOLTS"), QStringLiteral("VOLTAGEM")},
                    {QStringLiteral("MARCA"), QStringLiteral("MARCA")}}}};
    configurar(c);
    resize(860, 420);
}

void TBuscaEquipForm::condicoes(ui::Condicoes &c) const
{
    c.adicionar(QStringLiteral("EMPRESA = %1"), empresa());
    c.adicionar(QStringLiteral("CODCLI = %1"), codcli);
}

void TBuscaEquipForm::showEvent(QShowEvent *event)
{
    ui::FormBusca::showEvent(event);
    // Qt also sends show events when a window is shown again or restored, so the flag limits the
    // automatic search to the first one.
    if (m_pesquisou)
        return;
    m_pesquisou = true;
    pesquisar();
}
