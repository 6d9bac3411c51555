// The access gating of the main window: what the user's access level, the company's
// settings and the workstation's config.ini switch off. It only takes things away.
#include <QAction>
#include <QTabWidget>

#include "Comandos.h"
#include "DM.h"
#include "IniFile.h"
#include "OpcoesConfig.h"
#include "Principal.h"

namespace {

enum class Fonte {
    Nivel,  // every flag listed is 2 in the user's access level
    Config, // the CONFIG column of the company chosen at login is 2
    Ini,    // config.ini "geral" "moduloos" is exactly "externo"
};

enum class Efeito { Ocultar, Desabilitar };

struct Regra {
    Fonte fonte;
    const char *condicao; // flags or the CONFIG column, blank-separated
    const char *alvos;    // controls, toolbars, menu entries or ribbon pages (pg_*)
    Efeito efeito = Efeito::Ocultar;
};

// In the order they apply.
const Regra regras[] = {
    {Fonte::Config, "USACREDIARIO", "bt_fin_crediario"},
    {Fonte::Config, "USABOLETO", "bt_fin_boleto"},

    {Fonte::Nivel, "CAD_CLI", "bt_meumenu_cad_cli bt_cad_cli"},
    {Fonte::Nivel, "CAD_FORNE", "bt_meumenu_cad_forne bt_cad_forne"},
    {Fonte::Nivel, "CAD_FUNC", "bt_meumenu_cad_func bt_cad_func"},
    {Fonte::Nivel, "CAD_CLI CAD_FORNE CAD_FUNC", "tb_cad_geral"},
    {Fonte::Nivel, "CAD_TRANSP", "bt_cad_transp"},
    {Fonte::Nivel, "CAD_USUARIOS", "bt_cad_usuarios"},
    {Fonte::Nivel, "CAD_UNIDADES_CLI", "bt_cad_unidades"},
    {Fonte::Nivel, "CAD_PATRIMONIO", "bt_cad_patrimonio"},
    {Fonte::Nivel, "CAD_NIVELACESSO", "bt_cad_nivelacesso"},
    {Fonte::Nivel, "CAD_TRANSP CAD_USUARIOS CAD_UNIDADES_CLI CAD_PATRIMONIO CAD_NIVELACESSO", "tb_cad_outros"},
    {Fonte::Nivel, "CAD_PROD", "mi_prod_listagem"},
    {Fonte::Nivel, "CAD_PROD_MOV", "mi_prod_mov"},
    {Fonte::Nivel, "CAD_PROD_CONSULTAPRECO", "mi_prod_consulta"},
    {Fonte::Nivel, "CAD_SERV", "bt_cad_serv bt_meumenu_cad_serv"},
    {Fonte::Nivel, "CAD_PROD CAD_PROD_MOV CAD_PROD_CONSULTAPRECO CAD_SERV", "tb_cad_prodserv"},
    {Fonte::Nivel, "FIN_REC", "bt_meumenu_fin_rec bt_fin_rec"},
    {Fonte::Nivel, "FIN_PAG", "bt_meumenu_fin_pag bt_fin_pag sep_fin_pag"},
    {Fonte::Nivel, "FIN_REC FIN_PAG", "lb_visualizar cb_visualizar"},
    {Fonte::Nivel, "FIN_CRED", "bt_meumenu_fin_crediario bt_fin_crediario"},
    {Fonte::Nivel, "FIN_BOLETO", "bt_meumenu_fin_boleto bt_fin_boleto"},
    {Fonte::Nivel, "FIN_CHEQUE", "bt_meumenu_fin_cheque bt_fin_cheque"},
    {Fonte::Nivel, "FIN_REC FIN_PAG FIN_CRED FIN_BOLETO FIN_CHEQUE", "tb_fin_contas"},
    {Fonte::Nivel, "FIN_TRANSF", "bt_fin_transf sep_fin_transf"},
    {Fonte::Nivel, "FIN_DEMONS", "bt_fin_demons"},
    {Fonte::Nivel, "FIN_MOV", "bt_fin_mov bt_meumenu_fin_mov"},
    {Fonte::Nivel, "FIN_MOV_ENT", "bt_fin_mov_ent bt_meumenu_fin_ent"},
    {Fonte::Nivel, "FIN_MOV_SAI", "bt_fin_mov_sai bt_meumenu_fin_sai"},
    {Fonte::Nivel, "FIN_TRANSF FIN_MOV FIN_MOV_ENT FIN_MOV_SAI", "tb_fin_mov"},
    {Fonte::Nivel, "COM_VENDAS_CAD", "bt_meumenu_com_venda bt_com_venda"},
    {Fonte::Nivel, "COM_PREVENDA_CAD", "bt_meumenu_com_prevenda bt_com_prevenda"},
    {Fonte::Nivel, "COM_TROCA_CAD", "bt_meumenu_com_troca bt_com_troca"},
    {Fonte::Nivel, "COM_VENDAS", "mi_hist_vendas"},
    {Fonte::Nivel, "COM_PREVENDA", "mi_hist_prevenda"},
    {Fonte::Nivel, "COM_TROCA", "mi_hist_trocas"},
    {Fonte::Nivel, "COM_VENDAS COM_PREVENDA COM_TROCA", "tb_com_outros"},
    {Fonte::Nivel, "COM_ORC", "bt_meumenu_com_orc bt_com_orc sep_com_orc"},
    {Fonte::Nivel, "COM_COMPRAS", "bt_meumenu_com_compra bt_com_compras"},
    {Fonte::Nivel, "COM_COTACAO", "bt_meumenu_com_cotacao bt_com_cotacao"},
    {Fonte::Nivel, "COM_COMPRAS COM_COTACAO", "tb_com_compras"},
    {Fonte::Nivel, "OS_AGENDA", "bt_meumenu_os_agenda bt_os_agenda tb_os_agenda"},
    {Fonte::Nivel, "OS_OS", "bt_os_os bt_meumenu_os_os tb_os_os"},
    {Fonte::Nivel, "OS_OS_CAD", "bt_os_cad"},
    {Fonte::Nivel, "OS_OS_IMP", "bt_os_imp"},
    {Fonte::Nivel, "OS_OS_WEB", "bt_os_expweb bt_os_impweb tb_os_web"},
    {Fonte::Nivel, "OS_RECA", "bt_os_recargas tb_os_outros"},
    {Fonte::Nivel, "OUT_CONFIG", "bt_menu", Efeito::Desabilitar},
    {Fonte::Nivel, "ABA_CADASTROS", "pg_cadastros"},
    {Fonte::Nivel, "ABA_FINANCEIRO", "pg_financeiro"},
    {Fonte::Nivel, "ABA_COMERCIAL", "pg_comercial"},
    {Fonte::Nivel, "ABA_OS", "pg_os"},
    {Fonte::Nivel, "ABA_RELATORIOS", "pg_relatorios"},
    {Fonte::Nivel, "ABA_FERRAMENTAS", "pg_ferramentas"},
    {Fonte::Nivel, "MEUMENU_CONF", "bt_meumenu_conf", Efeito::Desabilitar},

    {Fonte::Ini, "externo", "pg_os tb_rel_os"},
};

QStringList lista(const char *s)
{
    return QString::fromLatin1(s).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Every flag of the rule is 2 in the user's level.
bool nivelnega(const Regra &r, const TPrincipalForm &p)
{
    if (r.fonte != Fonte::Nivel)
        return false;
    for (const QString &flag : lista(r.condicao))
        if (p.permitido(flag))
            return false;
    return true;
}

// The controls whose hiding takes the command away: its own, the button or application-menu
// entry that holds it, the toolbar and the ribbon page; for the application menu its button.
// The last one is the command's page.
QStringList cadeia(const comandos::Comando &comando, const TPrincipalForm &p)
{
    QStringList r;
    for (const comandos::Comando *c = &comando; c;) {
        r << QString::fromLatin1(c->controle);
        const QString local = QString::fromLatin1(c->local);
        if (local == QLatin1String("MenuAplicacao")) {
            r << p.bt_menu->objectName();
            break;
        }
        c = comandos::comando(local);
        if (!c) {
            r << local;
            if (auto *barra = p.findChild<TRibbonToolbar *>(local); barra && barra->parentWidget())
                r << barra->parentWidget()->objectName();
        }
    }
    return r;
}

// What the level denies of the given controls.
bool negados(const QStringList &alvos, const TPrincipalForm &p)
{
    for (const Regra &r : regras)
        if (nivelnega(r, p))
            for (const QString &alvo : lista(r.alvos))
                if (alvos.contains(alvo))
                    return true;
    return false;
}

} // namespace

bool TPrincipalForm::comandopermitido(const comandos::Comando &c) const
{
    if (negados(cadeia(c, *this), *this))
        return false;
    const comandos::Comando &original = comandos::acaode(c);
    return &original == &c || !negados(cadeia(original, *this), *this);
}

bool TPrincipalForm::telapermitida(const QString &tela) const
{
    bool aberta = false;
    for (const comandos::Comando &c : comandos::tabela()) {
        if (c.repete || !c.tela || tela != QLatin1String(c.tela))
            continue;
        aberta = true;
        if (!negados({cadeia(c, *this).constLast()}, *this))
            return true;
    }
    return !aberta;
}

void TPrincipalForm::aplicaracesso(bool soMeuMenu)
{
    const QString moduloos = IniFile(configIniPath()).readString(QStringLiteral("geral"), QStringLiteral("moduloos"));
    auto nega = [&](const Regra &r) {
        const QStringList condicao = lista(r.condicao);
        switch (r.fonte) {
        case Fonte::Ini:
            return moduloos == condicao.value(0);
        case Fonte::Config:
            return opcoesconfig::valor(condicao.value(0)).toString() == QLatin1String("2");
        case Fonte::Nivel:
            return nivelnega(r, *this);
        }
        return false;
    };

    for (const Regra &r : regras) {
        if (!nega(r))
            continue;
        for (const QString &alvo : lista(r.alvos)) {
            if (soMeuMenu && !alvo.startsWith(QLatin1String("bt_meumenu_")))
                continue;
            int pagina = -1;
            for (int i = 0; i < Ribbon->count() && pagina < 0; ++i)
                if (Ribbon->widget(i)->objectName() == alvo)
                    pagina = i;
            if (pagina >= 0) {
                // a hidden tab that is still enabled is where Ctrl+Tab and the wheel go; a page
                // a setting hides (not a right) is left enabled, and the ribbon turns back from it
                Ribbon->setTabVisible(pagina, false);
                if (r.fonte == Fonte::Nivel)
                    Ribbon->setTabEnabled(pagina, false);
            } else if (QWidget *w = findChild<QWidget *>(alvo)) {
                if (r.efeito == Efeito::Desabilitar)
                    w->setEnabled(false);
                else
                    w->setVisible(false);
            } else if (QAction *a = findChild<QAction *>(alvo)) {
                if (r.efeito == Efeito::Desabilitar)
                    a->setEnabled(false);
                else
                    a->setVisible(false);
            }
        }
    }
    // a "Meu Menu" button of a command the level denies elsewhere (its page, its toolbar)
    for (const comandos::Comando &c : comandos::tabela())
        if (c.repete && !comandopermitido(c))
            if (QWidget *b = findChild<QWidget *>(QString::fromLatin1(c.controle)))
                b->setVisible(false);
}
