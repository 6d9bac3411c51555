#pragma once

// Every command of the main window: the ribbon buttons, their drop-down menus, the
// application menu and the keys. One table (Comandos.cpp) gives each command its control,
// where it sits, its caption and its action; the main window builds its ribbon from it and
// runs every command through one dispatcher. Screens are named by their class name and
// opened through ui::ScreenRegistry (see its header for how a screen plugs in).
#include <QList>
#include <QString>

namespace comandos {

enum class Acao {
    Nenhuma,        // shown, no action
    Menu,           // drop-down button: shows its menu
    Titulo,         // ":: ..." entry of a menu, disabled
    Separador,      // "-" in a menu, a line in a toolbar
    Submenu,        // application-menu entry holding sub-entries
    Frame,          // docks the list frame `tela` in a tab titled `titulo`
    Modal,          // runs the modal screen `tela`
    Relatorio,      // report dialog: its company fields preset
    Produtos,       // the product list, only while the user's CAD_PROD is 1
    GestaoOS,       // the service-order list, or the external service-order program
    Fiscora,        // the electronic-invoice program
    BatePapo,       // the chat client
    ConfigurarMenu, // the user-menu configuration
    OSBranco,       // a blank printed service-order form
};

// What a command fills before its screen runs.
enum class Preset { Nenhum, GrupoFin, Entrada, Saida, NovaOS, Importacao, ConfigGeral, CliCompram, CliNaoCompram,
                    ItensOS };

struct Comando {
    const char *controle;        // objectName of the button or menu entry
    const char *local;           // toolbar, the control whose drop-down holds it, "MenuAplicacao" or
                                 // an application-menu entry
    const char *caption;
    Acao acao = Acao::Nenhuma;
    const char *tela = nullptr;  // registry name: the screen's class name
    const char *titulo = nullptr; // frames: tab title; lookup lists and reports: the caption or title set
    Preset preset = Preset::Nenhum;
    const char *codigo = nullptr; // lookup lists: the list code; reports: "variavel"; blank forms: the
                                  // CONFIG column of the entry's caption
    bool habilitado = true;
    bool visivel = true;
    const char *repete = nullptr; // "Meu Menu": the control whose caption and action it repeats
};

// The table, in the order the controls are built.
const QList<Comando> &tabela();
// The command of a control; null when none.
const Comando *comando(const QString &controle);
// The command whose action a control runs ("Meu Menu" buttons run the command they repeat).
const Comando &acaode(const Comando &c);

// Brevant's file version, handed to the outside programs.
QString versaoarquivo();

} // namespace comandos
