/*
 * Holds the main window's command table and the code that turns its rows into buttons, menus and
 * running screens. The table is built once; comando finds a row by control name and acaode leads a
 * repeated button to its original. montarribbon creates the controls and wires them by name to
 * executarcomando, which checks the user's right and then docks a frame, starts a program or opens
 * a form after preparartela has preset it. Rows are referred to by address, so the table must not
 * change after its first use.
 */
#include "Comandos.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

#include "DM.h"
#include "IniFile.h"
#include "NovosRegistros.h"
#include "OpcoesConfig.h"
#include "Principal.h"
#include "ui/Messages.h"
#include "ui/ScreenRegistry.h"

#ifndef BREVANT_VERSAO
// This has to be a string literal, because versaoarquivo pastes it into QStringLiteral at compile
// time.
#define BREVANT_VERSAO ""
#endif

namespace comandos {

namespace {

// The other builders end up here; fields not set keep the defaults of Comando. Only the pointers
// are stored, so the arguments must live as long as the table, as string literals do.
Comando botao(const char *controle, const char *local, const char *caption, Acao acao, const char *tela = nullptr,
              const char *titulo = nullptr)
{
    Comando c;
    c.controle = controle;
    c.local = local;
    c.caption = caption;
    c.acao = acao;
    c.tela = tela;
    c.titulo = titulo;
    return c;
}

// titulo is the heading handed to abrirframe and may differ from the button's caption: "a Receber"
// opens under "Contas a Receber".
Comando frame(const char *controle, const char *local, const char *caption, const char *tela, const char *titulo)
{
    return botao(controle, local, caption, Acao::Frame, tela, titulo);
}

// The preset selects what preparartela does to the form before use and, for some presets, which
// dataset executarcomando cancels if a row is left unsaved.
Comando modal(const char *controle, const char *local, const char *caption, const char *tela,
              Preset preset = Preset::Nenhum)
{
    Comando c = botao(controle, local, caption, Acao::Modal, tela);
    c.preset = preset;
    return c;
}

// Opened exactly like a modal form; the separate action is what makes preparartela fill in sEdit1
// and sEdit2.
Comando relatorio(const char *controle, const char *local, const char *caption, const char *tela)
{
    return botao(controle, local, caption, Acao::Relatorio, tela);
}

// A button that only drops down its entries. Those entries are rows of their own whose local is
// this button's controle.
Comando menu(const char *controle, const char *local, const char *caption)
{
    return botao(controle, local, caption, Acao::Menu);
}

// A heading inside a menu: it is disabled, and montarribbon connects no handler to it.
Comando titulo(const char *controle, const char *local, const char *caption)
{
    Comando c = botao(controle, local, caption, Acao::Titulo);
    c.habilitado = false;
    return c;
}

// The "-" is not displayed, since montarribbon adds a real separator. The name still matters: the
// access rules hide separators such as sep_fin_pag by it.
Comando separador(const char *controle, const char *local)
{
    return botao(controle, local, "-", Acao::Separador);
}

// Works on a copy, so it can wrap the result of another builder. The flag only greys the created
// control; executarcomando does not look at it, so a command called by name can still run.
Comando desabilitado(Comando c)
{
    c.habilitado = false;
    return c;
}

// A typed lookup list (TGrupoFinForm) of one code, under its caption.
Comando lista(const char *controle, const char *local, const char *caption, const char *codigo,
              const char *tituloLista)
{
    // codigo goes to the form's sLabel1 and to carregargrupofin, tituloLista to the window title.
    // For mi_bancos these are "BC" and "Bancos".
    Comando c = modal(controle, local, caption, "TGrupoFinForm", Preset::GrupoFin);
    c.codigo = codigo;
    c.titulo = tituloLista;
    return c;
}

// Both customer reports share one form. preparartela puts tituloRel into sEdit7 and variavel into
// the dialog property of that name, which tells the two apart.
Comando clivend(const char *controle, const char *local, const char *caption, Preset preset, const char *tituloRel,
                const char *variavel)
{
    Comando c = relatorio(controle, local, caption, "TGeraCliVendForm");
    c.preset = preset;
    c.titulo = tituloRel;
    c.codigo = variavel;
    return c;
}

// coluna names the settings column whose text replaces the caption. The owner is fixed to
// bt_os_imp because that is the menu whose opening triggers captionsosbranco.
Comando osbranco(const char *controle, const char *caption, const char *tela, const char *coluna,
                 Preset preset = Preset::Nenhum)
{
    Comando c = botao(controle, "bt_os_imp", caption, Acao::OSBranco, tela);
    c.codigo = coluna;
    c.preset = preset;
    return c;
}

// The caption stays null until montartabela copies it at its end. The action stays Nenhuma in the
// row itself, so code that needs the real one must go through acaode.
Comando repete(const char *controle, const char *local, const char *original)
{
    Comando c = botao(controle, local, nullptr, Acao::Nenhuma);
    c.repete = original;
    return c;
}

// Rows are created in this order, so it is also the order on screen. An owner must come before its
// entries: montarribbon looks up the button or submenu when it reaches the entry. Control names
// must be unique, because comando indexes by them.
QList<Comando> montartabela()
{
    QList<Comando> t = {
        // "Meu Menu": which of the repeated buttons show is set per user (montarmenu)
        botao("bt_meumenu_conf", "tb_meumenu_cad", "Configurar Menu", Acao::ConfigurarMenu, "TConfMeuMenuForm"),
        repete("bt_meumenu_cad_cli", "tb_meumenu_cad", "bt_cad_cli"),
        repete("bt_meumenu_cad_forne", "tb_meumenu_cad", "bt_cad_forne"),
        repete("bt_meumenu_cad_func", "tb_meumenu_cad", "bt_cad_func"),
        repete("bt_meumenu_cad_prod", "tb_meumenu_cad", "bt_cad_prod"),
        repete("bt_meumenu_cad_serv", "tb_meumenu_cad", "bt_cad_serv"),
        repete("bt_meumenu_fin_rec", "tb_meumenu_fin", "bt_fin_rec"),
        repete("bt_meumenu_fin_cheque", "tb_meumenu_fin", "bt_fin_cheque"),
        repete("bt_meumenu_fin_boleto", "tb_meumenu_fin", "bt_fin_boleto"),
        repete("bt_meumenu_fin_crediario", "tb_meumenu_fin", "bt_fin_crediario"),
        repete("bt_meumenu_fin_pag", "tb_meumenu_fin", "bt_fin_pag"),
        repete("bt_meumenu_fin_mov", "tb_meumenu_fin", "bt_fin_mov"),
        repete("bt_meumenu_fin_ent", "tb_meumenu_fin", "bt_fin_mov_ent"),
        repete("bt_meumenu_fin_sai", "tb_meumenu_fin", "bt_fin_mov_sai"),
        repete("bt_meumenu_com_venda", "tb_meumenu_com", "bt_com_venda"),
        repete("bt_meumenu_com_prevenda", "tb_meumenu_com", "bt_com_prevenda"),
        repete("bt_meumenu_com_troca", "tb_meumenu_com", "bt_com_troca"),
        repete("bt_meumenu_com_pdv", "tb_meumenu_com", "bt_com_pdv"),
        repete("bt_meumenu_com_orc", "tb_meumenu_com", "bt_com_orc"),
        repete("bt_meumenu_com_nfe", "tb_meumenu_com", "bt_com_nfe"),
        repete("bt_meumenu_com_compra", "tb_meumenu_com", "bt_com_compras"),
        repete("bt_meumenu_com_cotacao", "tb_meumenu_com", "bt_com_cotacao"),
        repete("bt_meumenu_os_agenda", "tb_meumenu_os", "bt_os_agenda"),
        repete("bt_meumenu_os_os", "tb_meumenu_os", "bt_os_os"),

        // "Cadastros"
        frame("bt_cad_cli", "tb_cad_geral", "Clientes", "TFrameCli", "Clientes"),
        frame("bt_cad_forne", "tb_cad_geral", "Fornecedores", "TFrameForne", "Fornecedores"),
        frame("bt_cad_func", "tb_cad_geral", "Funcionários", "TFrameFuncionarios", "Funcionários"),
        botao("bt_cad_prod", "tb_cad_prodserv", "Produtos", Acao::Produtos, "TFrameProdutos", "Produtos / Estoque"),
        titulo("mi_prod_titulo", "bt_cad_prod", ":: Produtos ::"),
        frame("mi_prod_listagem", "bt_cad_prod", "Listagem", "TFrameProdutos", "Produtos / Estoque"),
        frame("mi_prod_mov", "bt_cad_prod", "Movimentação de Estoque", "TFrameMovEstoque", "Movimentação de Estoque"),
        modal("mi_prod_consulta", "bt_cad_prod", "Consulta de Preço", "TConsultaProdForm"),
        frame("bt_cad_serv", "tb_cad_prodserv", "Serviços", "TFrameServicos", "Serviços"),
        modal("bt_cad_usuarios", "tb_cad_outros", "Usuários", "TUsuariosForm"),
        desabilitado(botao("bt_cad_unidades", "tb_cad_outros", "Unidades (Clientes)", Acao::Nenhuma)),
        modal("bt_cad_transp", "tb_cad_outros", "Transportadoras", "TCadTransportadoraForm"),
        frame("bt_cad_patrimonio", "tb_cad_outros", "Patrimônio", "TFramePatrimonio", "Patrimônio"),
        modal("bt_cad_nivelacesso", "tb_cad_outros", "Níveis de Acesso", "TNivelAcessoForm"),

        // "Financeiro"
        frame("bt_fin_rec", "tb_fin_contas", "a Receber", "TFrameRec", "Contas a Receber"),
        frame("bt_fin_cheque", "tb_fin_contas", "Cheque", "TFrameCheques", "Cheques Recebidos"),
        frame("bt_fin_boleto", "tb_fin_contas", "Boleto", "TFrameBoletos", "Boletos"),
        frame("bt_fin_crediario", "tb_fin_contas", "Crediário", "TFrameCrediario", "Crediário"),
        separador("sep_fin_pag", "tb_fin_contas"),
        frame("bt_fin_pag", "tb_fin_contas", "a Pagar", "TFramePag", "Contas a Pagar"),
        frame("bt_fin_mov", "tb_fin_mov", "Mov. Contas", "TFrameContas", "Mov. Contas"),
        modal("bt_fin_mov_ent", "tb_fin_mov", "[+] Entrada", "TCadIConta2Form", Preset::Entrada),
        modal("bt_fin_mov_sai", "tb_fin_mov", "[-] Saída", "TCadIContaForm", Preset::Saida),
        separador("sep_fin_transf", "tb_fin_mov"),
        modal("bt_fin_transf", "tb_fin_mov", "Transf.", "TTransfForm"),
        frame("bt_fin_demons", "tb_fin_outros", "Demonstrativo Financeiro", "TFramePrevCaixa",
              "Demonstrativo Financeiro"),
        modal("bt_fin_recibo", "tb_fin_outros", "Recibo Simples", "TReciboForm"),

        // "Comercial"
        modal("bt_com_venda", "tb_com_vendas", "Pedido de Venda [F4]", "TVendasForm"),
        modal("bt_com_prevenda", "tb_com_vendas", "Pré-Venda [F5]", "TPreVendaForm"),
        modal("bt_com_troca", "tb_com_vendas", "Troca / Devolução", "TTrocaForm"),
        [] {
            // never shown: F6 is its only way in
            Comando c = desabilitado(modal("bt_com_pdv", "tb_com_vendas", "PDV - Venda Rápida [F6]", "TPDVForm"));
            // The button is still created, so montarribbon can find it for the bt_com_pdv member.
            c.visivel = false;
            return c;
        }(),
        separador("sep_com_orc", "tb_com_vendas"),
        frame("bt_com_orc", "tb_com_vendas", "Orçamentos", "TFrameOrcamentos", "Orçamento"),
        botao("bt_com_nfe", "tb_com_vendas", "Nota Fiscal Eletrônica", Acao::Fiscora),
        frame("bt_com_compras", "tb_com_compras", "Pedido de Compra", "TFrameCompras", "Pedido de Compra"),
        frame("bt_com_cotacao", "tb_com_compras", "Cotações p/ Compra", "TFrameCotacao", "Cotação p/ Compra"),
        menu("bt_com_historicos", "tb_com_outros", "Históricos"),
        titulo("mi_hist_titulo", "bt_com_historicos", ":: Históricos ::"),
        frame("mi_hist_vendas", "bt_com_historicos", "Pedidos de Venda", "TFrameListaVendas", "Pedidos de Venda"),
        frame("mi_hist_prevenda", "bt_com_historicos", "Pré-venda", "TFramePreVenda", "Pré-Vendas"),
        frame("mi_hist_trocas", "bt_com_historicos", "Trocas", "TFrameTroca", "Troca/Devolução"),

        // "Ordem de Serviço / Produção"
        frame("bt_os_agenda", "tb_os_agenda", "Agenda", "TFrameAgenda", "Agenda"),
        botao("bt_os_os", "tb_os_os", "Gestão de OSs", Acao::GestaoOS, "TFrameOS", "Ordem de Serviço"),
        modal("bt_os_cad", "tb_os_os", "Abrir OS", "TCadOSForm", Preset::NovaOS),
        menu("bt_os_imp", "tb_os_os", "Impressão em Branco"),
        titulo("mi_osbranco_titulo", "bt_os_imp", ":: OS em Branco"),
        osbranco("mi_osbranco_1", "Modelo 01", "TRelOS1Form", "OS_MOD1_DESC"),
        osbranco("mi_osbranco_2", "Modelo 02", "TRelOS3Form", "OS_MOD2_DESC", Preset::ItensOS),
        osbranco("mi_osbranco_3", "Modelo 03", "TRelOS2Form", "OS_MOD3_DESC"),
        modal("bt_os_expweb", "tb_os_web", "Exportar OS p/ Web", "TOSWebForm"),
        desabilitado(modal("bt_os_impweb", "tb_os_web", "Importar OSs da Web", "TOSWebImpForm")),
        frame("AdvGlowButton34", "tb_os_producao", "Gestão de Produção", "TFrameProducao", "Produção"),
        frame("bt_os_recargas", "tb_os_outros", "Recarga de Carthuco", "TFrameRecarga", "Recargas"),

        // "Relatórios"
        menu("bt_rel_clifor", "tb_rel_cad", "Cliente / Fornecedor"),
        titulo("mi_rel_clientes", "bt_rel_clifor", ":: Clientes"),
        relatorio("mi_rel_1_1", "bt_rel_clifor", "1.1. Listagem", "TGeraRelCliForm"),
        relatorio("mi_rel_1_2", "bt_rel_clifor", "1.2. Aniversariantes", "TGeraRelAniForm"),
        clivend("mi_rel_1_3", "bt_rel_clifor", "1.3. Que compraram nos últimos x dias", Preset::CliCompram,
                "CLIENTES QUE COMPRARAM NOS ÚLTIMOS [x] DIAS", "compram"),
        clivend("mi_rel_1_4", "bt_rel_clifor", "1.4. Que NÃO compram a x dias", Preset::CliNaoCompram,
                "CLIENTES QUE NÃO COMPRAM A MAIS DE [x] DIAS", "naocompram"),
        relatorio("mi_rel_1_5", "bt_rel_clifor", "1.5. Contratos", "TGeraRelContrForm"),
        desabilitado(botao("mi_rel_1_6", "bt_rel_clifor", "1.6. Equipamentos", Acao::Nenhuma)),
        titulo("mi_rel_fornecedores", "bt_rel_clifor", ":: Fornecedores"),
        relatorio("mi_rel_1_7", "bt_rel_clifor", "1.7. Listagem", "TGeraRelForneForm"),
        menu("bt_rel_estoque", "tb_rel_cad", "Estoque"),
        titulo("mi_rel_estoque", "bt_rel_estoque", ":: Estoque"),
        relatorio("mi_rel_2_1", "bt_rel_estoque", "2.1. Estoque Atual", "TGeraRelEstoqueForm"),
        relatorio("mi_rel_2_2", "bt_rel_estoque", "2.2. Estoque Mínimo", "TGeraRelEstoqueMinForm"),
        relatorio("mi_rel_2_3", "bt_rel_estoque", "2.3. Tabela de Preço", "TGeraRelEstoqueTabelaForm"),
        relatorio("mi_rel_2_4", "bt_rel_estoque", "2.4. Nº de Serie", "TGeraRelEstoqueSerieForm"),
        relatorio("mi_rel_2_5", "bt_rel_estoque", "2.5. Movimentação do Estoque", "TGeraRelEstoqueMovForm"),
        relatorio("mi_rel_2_6", "bt_rel_estoque", "2.6. Registro de Inventário", "TGeraRelInventForm"),
        menu("bt_rel_outros", "tb_rel_cad", "Outros"),
        titulo("mi_rel_outros", "bt_rel_outros", ":: Outros"),
        relatorio("mi_rel_3_1", "bt_rel_outros", "3.1. Patrimônio", "TGeraRelFerraForm"),
        menu("bt_rel_rec", "tb_rel_fin", "a Receber / Recebidas"),
        titulo("mi_rel_rec", "bt_rel_rec", ":: a Receber / Recebidas"),
        relatorio("mi_rel_4_1", "bt_rel_rec", "4.1. Listagem", "TGeraRelContasReceberForm"),
        relatorio("mi_rel_4_2", "bt_rel_rec", "4.2. Agrupada por Plano de Conta", "TGeraRelContasReceber2Form"),
        relatorio("mi_rel_4_3", "bt_rel_rec", "4.3. Balancete", "TGeraRelBalanceteForm"),
        menu("bt_rel_pag", "tb_rel_fin", "a Pagar / Pagas"),
        titulo("mi_rel_pag", "bt_rel_pag", ":: a Pagar / Pagas"),
        relatorio("mi_rel_5_1", "bt_rel_pag", "5.1. Listagem", "TGeraRelContasPagarForm"),
        relatorio("mi_rel_5_2", "bt_rel_pag", "5.2. Agrupada por Plano de Conta", "TGeraRelContasPagar2Form"),
        relatorio("mi_rel_5_3", "bt_rel_pag", "5.3. Balancete", "TGeraRelBalanceteForm"),
        relatorio("bt_rel_movfin", "tb_rel_fin", "Mov. Financeira", "TRelContasForm"),
        menu("bt_rel_vendas", "tb_rel_com", "Vendas"),
        titulo("mi_rel_vendas", "bt_rel_vendas", ":: Vendas"),
        relatorio("mi_rel_7_1", "bt_rel_vendas", "7.1. Listagem", "TGeraRelVendasForm"),
        relatorio("mi_rel_7_2", "bt_rel_vendas", "7.2. Gráfico", "TGeraRelVendasGrForm"),
        relatorio("mi_rel_7_3", "bt_rel_vendas", "7.3. Produtos Vendidos", "TGeraRelProdVendForm"),
        desabilitado(botao("mi_rel_7_4", "bt_rel_vendas", "7.4. Produtos Vendidos (Gráfico)", Acao::Nenhuma)),
        desabilitado(relatorio("mi_rel_7_5", "bt_rel_vendas", "7.5. Produtos Vendidos (Preços Praticados)",
                               "TGeraRelProdVend2Form")),
        relatorio("mi_rel_7_6", "bt_rel_vendas", "7.6. Vendas x Lucro", "TGeraRelVendasLucroForm"),
        frame("mi_rel_7_7", "bt_rel_vendas", "7.7. Controle de Flex", "TFrameVendasFlex", "Controle de Flex (Vendas)"),
        relatorio("bt_rel_comissao", "tb_rel_com", "Comissão de Vendas", "TGeraRelComissaoForm"),
        menu("bt_rel_com_outros", "tb_rel_com", "Outros"),
        titulo("mi_rel_com_outros", "bt_rel_com_outros", ":: Outros"),
        relatorio("mi_rel_9_1", "bt_rel_com_outros", "9.1. Orçamentos", "TGeraRelOrcamentoForm"),
        menu("bt_rel_os", "tb_rel_os", "Ordens de Serviço"),
        titulo("mi_rel_os", "bt_rel_os", ":: Ordem de Serviço"),
        relatorio("mi_rel_10_1", "bt_rel_os", "10.1. Listagem", "TGeraRelOSsForm"),
        relatorio("mi_rel_10_2", "bt_rel_os", "10.2. Produtos", "TGeraRelOSsProdForm"),
        relatorio("bt_rel_comissaoos", "tb_rel_os", "Comissão de OSs", "TGeraRelComissaoOSForm"),

        // "Ferramentas"
        botao("AdvGlowButton36", "tb_fer_ferramentas", "Bate Papo", Acao::BatePapo),
        modal("AdvGlowButton4", "tb_fer_ferramentas", "Etiquetas", "TEtiquetasImpForm"),
        modal("AdvGlowButton37", "tb_fer_ferramentas", "Comandos SQL", "TSQLForm"),
        modal("AdvGlowButton2", "tb_fer_importacoes", "Configurar", "TTabelasImpConfigForm", Preset::Importacao),
        modal("AdvGlowButton1", "tb_fer_importacoes", "Importar", "TTabelasImpForm"),
        modal("AdvGlowButton3", "tb_fer_integracao", "PAF-ECF \n(Cupom)", "TPafEcfForm"),
        modal("AdvGlowButton5", "tb_fer_integracao", "Pedidos (Mobile)", "TVendasMobileForm"),

        // Application menu
        botao("mi_tab_cadastro", "MenuAplicacao", "Tabelas Cadastro", Acao::Submenu),
        lista("mi_bancos", "mi_tab_cadastro", "Bancos", "BC", "Bancos"),
        lista("mi_catcli", "mi_tab_cadastro", "Categoria de Clientes", "catc", "Categoria"),
        modal("mi_grupos", "mi_tab_cadastro", "Grupos de Produtos", "TGruposForm"),
        modal("mi_subgrupos", "mi_tab_cadastro", "Subgrupos de Produtos", "TSubgrupoForm"),
        lista("mi_marcas", "mi_tab_cadastro", "Marcas", "MARC", "Marcas"),
        lista("mi_locestoque", "mi_tab_cadastro", "Localização de Estoque", "LOCPR", "Localização de Estoque"),
        modal("mi_unidades", "mi_tab_cadastro", "Unidades de Medida", "TUnidadesForm"),
        modal("mi_gruposserv", "mi_tab_cadastro", "Grupos de Serviços", "TGruposServForm"),
        lista("mi_catcontratos", "mi_tab_cadastro", "Categoria de Contratos", "catcr", "Categoria de Contratos"),
        botao("mi_tab_financeiro", "MenuAplicacao", "Tabelas Financeiro", Acao::Submenu),
        modal("mi_planoconta", "mi_tab_financeiro", "Plano de Conta", "TPlanoContaForm"),
        lista("mi_centrocusto", "mi_tab_financeiro", "Centros de Custo / Departamentos", "CC", "Centros de Custo"),
        lista("mi_tipodoc", "mi_tab_financeiro", "Tipos de Documento", "TD", "Tipos de Documento"),
        modal("mi_contas", "mi_tab_financeiro", "Contas", "TCadContasForm"),
        modal("mi_especies", "mi_tab_financeiro", "Espécies / Formas de Pagto", "TGrupoEspecieForm"),
        modal("mi_condpagto", "mi_tab_financeiro", "Condições de Pagto", "TCondPagtoForm"),
        botao("mi_tab_os", "MenuAplicacao", "Tabelas Ordens de Serviço", Acao::Submenu),
        lista("mi_catagenda", "mi_tab_os", "Categoria (Agenda)", "catag", "Categoria (Agenda)"),
        modal("mi_situacaoos", "mi_tab_os", "Situação (OS)", "TCadSituacaoForm"),
        lista("mi_tipoatend", "mi_tab_os", "Tipo de Atendimento", "OSTP", "Tipo de Atendimento"),
        lista("mi_localatend", "mi_tab_os", "Local de Atendimento", "OSLC", "Local de Atendimento"),
        lista("mi_horas", "mi_tab_os", "Controle de Horas (Categoria)", "OSHRS", "Categoria de Horários"),
        lista("mi_modeloimp", "mi_tab_os", "Modelo Impressora (Recarga)", "RCIMP", "Modelo Impressora"),
        lista("mi_sitrecarga", "mi_tab_os", "Situação (Recarga)", "RCSIT", "Situações Recarga"),
        botao("mi_escrita", "MenuAplicacao", "Escrita Fiscal", Acao::Submenu),
        modal("mi_relst", "mi_escrita", "Relacionamento (ST / UF / NCM)", "TRelacionamentoSTForm"),
        modal("mi_cfop", "mi_escrita", "CFOP", "TCadCFOPForm"),
        modal("mi_config", "MenuAplicacao", "Configurações Gerais", "TConfigFinForm", Preset::ConfigGeral),
        botao("mi_administrativo", "MenuAplicacao", "Administrativo", Acao::Submenu),
        desabilitado(modal("mi_auditoria", "mi_administrativo", "Auditoria", "TAuditoriaForm")),
        modal("mi_manuttabelas", "mi_administrativo", "Manutenção de Tabelas", "TManutTabelasForm"),
    };
    // a repeated button takes the caption and the action of its original
    for (Comando &c : t) {
        if (!c.repete)
            continue;
        // A plain search over the local list is needed: comando() would call tabela() while its
        // static is still being initialised by this very function. Only the caption is copied
        // here; the action is resolved when the command runs.
        for (const Comando &o : t)
            if (qstrcmp(o.controle, c.repete) == 0) {
                c.caption = o.caption;
                break;
            }
    }
    return t;
}

} // namespace

// Built on the first call and kept until the program ends, so references and addresses of rows
// stay valid. comandopermitido relies on this when it compares two rows by address.
const QList<Comando> &tabela()
{
    static const QList<Comando> t = montartabela();
    return t;
}

// Returns null for a name that is not in the table, which callers use to tell a toolbar from a
// button holding a menu. The pointers lead into the static list of tabela().
const Comando *comando(const QString &controle)
{
    static const QHash<QString, const Comando *> indice = [] {
        QHash<QString, const Comando *> h;
        for (const Comando &c : tabela())
            h.insert(QString::fromLatin1(c.controle), &c);
        return h;
    }();
    return indice.value(controle, nullptr);
}

// For bt_meumenu_fin_ent this returns the row of bt_fin_mov_ent; a row that repeats nothing
// returns itself. One step is enough, since no original in the table is a repeat.
const Comando &acaode(const Comando &c)
{
    if (c.repete)
        if (const Comando *o = comando(QString::fromLatin1(c.repete)))
            return *o;
    return c;
}

QString versaoarquivo()
{
    return QStringLiteral(BREVANT_VERSAO);
}

} // namespace comandos

// ---------------------------------------------------------------- the main window's side

using comandos::Acao;
using comandos::Comando;
using comandos::Preset;

namespace {

// Captions and titles hold accented letters and are read as UTF-8, while control names are plain
// ASCII and use fromLatin1. A null pointer gives an empty string.
QString texto(const char *s)
{
    return QString::fromUtf8(s);
}

// The name of a command as the user knows it, for messages.
QString nomecomando(const Comando &c)
{
    // simplified() turns the line break of "PAF-ECF \n(Cupom)" into a single space, and the
    // pattern then drops a trailing key hint: "Pedido de Venda [F4]" becomes "Pedido de Venda".
    QString nome = texto(c.caption).simplified();
    nome.remove(QRegularExpression(QStringLiteral("\\s*\\[F\\d+\\]$")));
    const Comando *dono = comandos::comando(QString::fromLatin1(c.local));
    // An entry of a button's menu gets the button's name in front: mi_rel_1_1 gives "Cliente /
    // Fornecedor - 1.1. Listagem". Submenu owners are left out, so mi_bancos stays "Bancos". The
    // recursion ends at a toolbar, which is not in the table.
    if (dono && dono->acao != Acao::Submenu)
        nome = nomecomando(*dono) + QStringLiteral(" - ") + nome;
    return nome;
}

// Null when the form has no child of that type and name; callers test for it, so a form lacking
// the control is just left as it is.
template <class W>
W *controle(QDialog &d, const char *nome)
{
    return d.findChild<W *>(QString::fromLatin1(nome));
}

} // namespace

// Needs the toolbars and MenuAplicacao to exist already. A row's local decides where it goes:
// straight into the application menu, onto a toolbar, or into the menu of another control. It is
// meant to run once, since a second run would add the controls again.
void TPrincipalForm::montarribbon()
{
    // Gives the menu that belongs to a control, creating it on the first request. Application
    // submenus are already in m_menus and are found at once; null means there is neither a menu
    // nor a button of that name.
    auto criarmenu = [this](const QString &dono) -> QMenu * {
        if (QMenu *m = m_menus.value(dono))
            return m;
        auto *b = findChild<QToolButton *>(dono);
        if (!b)
            return nullptr;
        auto *m = new QMenu(this);
        // The prefix keeps the menu's name apart from the button's; a QMenu is a widget too, and
        // findChild by the control's name must keep returning the button.
        m->setObjectName(QStringLiteral("menu_") + dono);
        b->setMenu(m);
        const Comando *c = comandos::comando(dono);
        // A button that is only a menu opens it on any click. One with an action of its own, such
        // as bt_cad_prod, keeps the click for that action and gets a separate arrow for the menu.
        b->setPopupMode(c && c->acao == Acao::Menu ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
        m_menus.insert(dono, m);
        return m;
    };

    // Pass 0 creates the originals and their menus, pass 1 the repeated buttons. The "Meu Menu"
    // rows come first in the table, so in a single pass the menus they share would not exist yet.
    for (int passo = 0; passo < 2; ++passo) {
        for (const Comando &c : comandos::tabela()) {
            if (bool(c.repete) != (passo == 1))
                continue;
            const QString nome = QString::fromLatin1(c.controle);
            const QString local = QString::fromLatin1(c.local);
            if (local == QLatin1String("MenuAplicacao")) {
                if (c.acao == Acao::Submenu) {
                    QMenu *m = MenuAplicacao->addMenu(texto(c.caption));
                    m->setObjectName(nome);
                    // Registered under the row's own name, so the entries that follow find it
                    // through criarmenu(local).
                    m_menus.insert(nome, m);
                } else {
                    QAction *a = MenuAplicacao->addAction(texto(c.caption));
                    a->setObjectName(nome);
                    // The name is captured by value, because the loop variables are gone when the
                    // user clicks; the row is looked up again at that moment.
                    connect(a, &QAction::triggered, this, [this, nome] { executarcomando(nome); });
                }
                continue;
            }
            if (auto *barra = findChild<TRibbonToolbar *>(local)) {
                if (c.acao == Acao::Separador) {
                    // The separator carries the row's name so that an access rule can hide it
                    // together with its neighbours.
                    barra->addSeparator(nome);
                    continue;
                }
                QToolButton *b = barra->addButton(nome, texto(c.caption));
                b->setEnabled(c.habilitado);
                if (!c.visivel)
                    b->setVisible(false);
                connect(b, &QToolButton::clicked, this, [this, nome] { executarcomando(nome); });
                if (c.repete) {
                    // The repeated button shares the original's QMenu instead of getting a copy,
                    // so an entry hidden or disabled by the access rules is so in both places. The
                    // main window is the menu's parent; setMenu takes no ownership.
                    if (QMenu *m = m_menus.value(QString::fromLatin1(c.repete))) {
                        auto *original = findChild<QToolButton *>(QString::fromLatin1(c.repete));
                        b->setMenu(m);
                        b->setPopupMode(original->popupMode());
                    }
                } else if (c.acao == Acao::Menu) {
                    // Made here even before any entry is reached, so the button has its instant
                    // popup from the start. Buttons with their own action get a menu only when the
                    // first entry asks for one.
                    criarmenu(nome);
                }
                continue;
            }
            QMenu *m = criarmenu(local);
            // An entry whose owner was not created before it is a mistake in the table: builds
            // with assertions stop here, others skip the row.
            Q_ASSERT_X(m, "montarribbon", c.controle);
            if (!m)
                continue;
            QAction *a = c.acao == Acao::Separador ? m->addSeparator() : m->addAction(texto(c.caption));
            a->setObjectName(nome);
            a->setEnabled(c.habilitado);
            if (c.acao != Acao::Separador && c.acao != Acao::Titulo)
                connect(a, &QAction::triggered, this, [this, nome] { executarcomando(nome); });
        }
    }

    // These buttons come from the table rather than from the constructor's own code, so the
    // members can be set only after the loop, by name.
    bt_com_venda = findChild<QToolButton *>(QStringLiteral("bt_com_venda"));
    bt_com_prevenda = findChild<QToolButton *>(QStringLiteral("bt_com_prevenda"));
    bt_com_pdv = findChild<QToolButton *>(QStringLiteral("bt_com_pdv"));

    // The blank service-order forms take their captions from the company's settings.
    if (QMenu *m = m_menus.value(QStringLiteral("bt_os_imp")))
        connect(m, &QMenu::aboutToShow, this, &TPrincipalForm::captionsosbranco);
}

// Runs each time the blank-form menu is about to open, so the captions are looked up afresh then
// instead of once at start.
void TPrincipalForm::captionsosbranco()
{
    for (const Comando &c : comandos::tabela()) {
        if (c.acao != Acao::OSBranco)
            continue;
        QAction *a = findChild<QAction *>(QString::fromLatin1(c.controle));
        const QString coluna = QString::fromLatin1(c.codigo);
        // A setting of blanks counts as empty after trimming. The fallback comes from the table,
        // not from the action's current text, so clearing the setting brings "Modelo 01" back.
        const QString caption = opcoesconfig::texto(coluna).trimmed();
        // an entry without a caption of its own keeps the design's
        a->setText(caption.isEmpty() ? texto(c.caption) : caption);
    }
}

// The result says only whether the name is known. A command that is refused or fails to open still
// returns true.
bool TPrincipalForm::executarcomando(const QString &controle)
{
    const Comando *c = comandos::comando(controle);
    if (!c)
        return false;
    executarcomando(*c);
    return true;
}

void TPrincipalForm::naodisponivel(const Comando &c)
{
    ui::screenNotAvailable(nomecomando(c), this);
}

void TPrincipalForm::executarcomando(const Comando &comando)
{
    // From here c is the row that does the work and comando the one that was called. The right is
    // checked on comando, because comandopermitido then weighs both the repeated button and its
    // original.
    const Comando &c = comandos::acaode(comando);
    // These five kinds have nothing to run, so a click on a mere menu button must not raise the
    // permission message.
    const bool age = c.acao != Acao::Nenhuma && c.acao != Acao::Menu && c.acao != Acao::Titulo
                     && c.acao != Acao::Separador && c.acao != Acao::Submenu;
    // whatever started it (a button, a key, a hidden page, a call by name): the level decides
    if (age && !comandopermitido(comando)) {
        ui::error(ui::ERRO, QStringLiteral("Sem permissão de acesso."), this);
        return;
    }
    const QString tela = QString::fromLatin1(c.tela);
    // Shared by the three actions that dock a frame. An unknown screen name, or one registered as
    // another kind, ends in the not-available message.
    auto docar = [this, &c, &tela] {
        const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(tela);
        if (!s || s->kind != ui::ScreenRegistry::Kind::Frame) {
            naodisponivel(c);
            return;
        }
        const ui::ScreenRegistry::FrameFactory criar = s->frame;
        abrirframe(texto(c.titulo), criar);
    };
    const IniFile ini(configIniPath());
    switch (c.acao) {
    case Acao::Nenhuma:
    case Acao::Menu:
    case Acao::Titulo:
    case Acao::Separador:
    case Acao::Submenu:
        break;
    case Acao::Frame:
        docar();
        break;
    case Acao::Produtos:
        // The access rules tie CAD_PROD to the "Listagem" entry, not to this button, so its own
        // click is checked here. It needs exactly "1" in an existing field of the current access
        // row; anything else opens nothing, while the menu entries are judged separately.
        if (AcessoQuery->active() && AcessoQuery->recNo() >= 0 && AcessoQuery->hasField(QStringLiteral("CAD_PROD"))
            && AcessoQuery->value(QStringLiteral("CAD_PROD")).toString() == QLatin1String("1"))
            docar();
        break;
    case Acao::GestaoOS:
        // With moduloos set to "externo", the program named by moduloosdir is started in place of
        // the frame. An empty setting or a path that is no file starts nothing.
        if (ini.readString(QStringLiteral("geral"), QStringLiteral("moduloos")) != QLatin1String("externo")) {
            docar();
        } else {
            const QString programa = ini.readString(QStringLiteral("geral"), QStringLiteral("moduloosdir"));
            if (!programa.isEmpty() && QFileInfo(programa).isFile())
                ui::startProgram(programa, argumentosprograma());
        }
        break;
    case Acao::Fiscora: {
        // The path is relative to the application's folder. Unlike the chat program below, a
        // missing module is reported to the user, and the program receives the session arguments.
        const QString programa = QDir(appDir()).filePath(QStringLiteral("Modulos/Fiscora"));
        if (QFileInfo(programa).isFile())
            ui::startProgram(programa, argumentosprograma());
        else
            ui::messageBox(QStringLiteral("ERRO"), QStringLiteral("Módulo de Nota Fiscal não localizado."),
                           ui::Icon::Error, QMessageBox::Ok, QMessageBox::NoButton, this);
        break;
    }
    case Acao::BatePapo: {
        const QString programa = QDir(appDir()).filePath(QStringLiteral("tralva"));
        if (QFileInfo(programa).isFile())
            ui::startProgram(programa);
        break;
    }
    case Acao::OSBranco: {
        const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(tela);
        // These screens are registered as functions called with the main window, not as dialogs,
        // so they do not pass through preparartela.
        if (!s || s->kind != ui::ScreenRegistry::Kind::Action) {
            naodisponivel(c);
            break;
        }
        const ui::ScreenRegistry::Action acao = s->action;
        try {
            // Only "Modelo 02" has this preset. The items are reopened inside the try, so a
            // failing query is reported and the form is not started.
            if (c.preset == Preset::ItensOS) {
                DM_OS->ItensOSQuery->close();
                DM_OS->ItensOSQuery->open();
            }
            acao(this);
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message(), this);
        }
        break;
    }
    case Acao::Modal:
    case Acao::Relatorio:
    case Acao::ConfigurarMenu: {
        const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(tela);
        // The three actions open in the same way; reports differ only in what preparartela fills
        // in.
        if (!s || s->kind != ui::ScreenRegistry::Kind::Modal) {
            naodisponivel(c);
            break;
        }
        // the row a form was handed and left unsaved is not left pending
        db::Dataset *novo = nullptr;
        // These presets start a row in a dataset that outlives the form. The others leave novo
        // null, and nothing is cancelled after them.
        switch (c.preset) {
        case Preset::Entrada: novo = DM->ContasRecQuery; break;
        case Preset::Saida: novo = DM->ContasPagQuery; break;
        case Preset::NovaOS: novo = DM_OS->OSQuery; break;
        case Preset::Importacao: novo = DM->ImportaQuery; break;
        default: break;
        }
        try {
            // preparartela is handed the dialog as a callback, so its database errors also reach
            // the catch below. When the form is done, a dataset still in edit means the user did
            // not save; one that was saved is no longer editing and is left alone.
            ui::runModal(tela, [this, &c](QDialog &d) { preparartela(d, c); }, this);
            if (novo && novo->editing())
                novo->cancel();
        } catch (const db::DbError &e) {
            ui::error(QStringLiteral("ERRO"), e.message(), this);
        }
        break;
    }
    }
}

// The arguments are recognised by position. Without a current access row the user stays empty but
// keeps its place, so the text of sLabel1 and the version do not move up.
QStringList TPrincipalForm::argumentosprograma() const
{
    QString usuario;
    if (AcessoQuery->active() && AcessoQuery->recNo() >= 0)
        usuario = AcessoQuery->asString(QStringLiteral("IDUSUARIO"));
    return {QStringLiteral("-sc"), usuario, sLabel1->text(), comandos::versaoarquivo()};
}

// Works on finished forms by the object names of their controls, so renaming a control in a form
// silently drops its preset. Controls that a form lacks are skipped.
void TPrincipalForm::preparartela(QDialog &d, const Comando &c)
{
    // Comes before the presets, so the two customer reports get these values as well as their own.
    if (c.acao == Acao::Relatorio) {
        if (auto *e = controle<QLineEdit>(d, "sEdit1"))
            e->setText(sLabel1->text());
        if (auto *e = controle<QLineEdit>(d, "sEdit2"))
            e->setText(lb_nome_empresa->text());
    }
    // Used by both account entries: rereads the form's ContasQuery, then proposes the account of
    // CONTAPADRAOFAT in the edit and in the combo box.
    auto conta = [this, &d] {
        if (auto *q = controle<db::Query>(d, "ContasQuery")) {
            q->close();
            q->open();
        }
        const QVariant padrao = opcoesconfig::valor(QStringLiteral("CONTAPADRAOFAT"));
        if (auto *e = controle<QLineEdit>(d, "sEdit1"))
            e->setText(padrao.toString());
        if (auto *cb = controle<QComboBox>(d, "sDBLookupComboBox1")) {
            // The search stops at the first match: with item data 3, 7, 9 and a default of 7, i
            // ends as 1. Without a match it stays -1, which clears the selection. isValid()
            // matters because an invalid value converts to 0 and could match an item holding 0.
            int i = -1;
            for (int k = 0; k < cb->count() && i < 0 && padrao.isValid(); ++k)
                if (cb->itemData(k).toLongLong() == padrao.toLongLong())
                    i = k;
            cb->setCurrentIndex(i);
        }
    };
    switch (c.preset) {
    case Preset::Nenhum:
    case Preset::ItensOS:
        break;
    // One form serves all the lookup lists, so label, title and rows must all be set from the
    // command; the rows are loaded for the current company.
    case Preset::GrupoFin:
        if (auto *l = controle<QLabel>(d, "sLabel1"))
            l->setText(texto(c.codigo));
        d.setWindowTitle(texto(c.titulo));
        carregargrupofin(texto(c.codigo), empresa());
        break;
    // The row started in ContasRecQuery here is the one executarcomando cancels if the form leaves
    // it unsaved; Saida does the same with ContasPagQuery.
    case Preset::Entrada:
        conta();
        novacontareceber();
        break;
    case Preset::Saida:
        conta();
        novacontapagar();
        break;
    case Preset::NovaOS:
        novaordemservico(AcessoQuery, AberturaOS::Principal);
        break;
    case Preset::Importacao:
        prepararimportacao();
        break;
    case Preset::ConfigGeral:
        // The page is found by its visible caption, so renaming the "Geral" tab needs a change
        // here too. The return leaves both loops at the first match; without one the form keeps
        // its own starting page.
        for (QTabWidget *t : d.findChildren<QTabWidget *>())
            for (int i = 0; i < t->count(); ++i)
                if (t->tabText(i) == QLatin1String("Geral")) {
                    t->setCurrentIndex(i);
                    return;
                }
        break;
    case Preset::CliCompram:
    case Preset::CliNaoCompram:
        if (auto *e = controle<QLineEdit>(d, "sEdit7"))
            e->setText(texto(c.titulo));
        // A dynamic property, readable by the form without a member for it: "compram" or
        // "naocompram", as given in the table.
        d.setProperty("variavel", texto(c.codigo));
        // The report of customers who do not buy has no use for these three controls, so they are
        // hidden; the other one leaves them visible.
        if (c.preset == Preset::CliNaoCompram)
            for (const char *n : {"sLabel3", "sEdit3", "sEdit4"})
                if (auto *w = controle<QWidget>(d, n))
                    w->setVisible(false);
        break;
    }
}
