#pragma once

// Brevant's main window: the login context every screen reads (sLabel1, lb_nome_empresa,
// AcessoQuery), the ribbon, the home tab "Principal" and the tabs of the docked list frames.
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QHash>
#include <QToolButton>
#include <functional>

#include "db/Query.h"

class TPainelInicial;
class QFrame;
class QMenu;
namespace comandos { struct Comando; }

// A captioned toolbar of large buttons on a ribbon page. Hiding a button or the whole
// toolbar (caption included) is setVisible(false) on it.
class TRibbonToolbar : public QWidget {
    Q_OBJECT
public:
    TRibbonToolbar(const QString &caption, QWidget *parent = nullptr);
    QString caption() const { return m_caption->text(); }
    // A large button with the given caption and objectName, after the last one.
    QToolButton *addButton(const QString &objectName, const QString &caption);
    // A vertical line after the last button.
    QFrame *addSeparator(const QString &objectName);

private:
    QHBoxLayout *m_botoes;
    QLabel *m_caption;
};

class TPrincipalForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TPrincipalForm(QWidget *parent = nullptr);
    ~TPrincipalForm() override;

    // Ribbon pages, in their order.
    enum Pagina { MeuMenu, Cadastros, Financeiro, Comercial, OrdemServico, Relatorios, Ferramentas };

    QTabWidget *Ribbon;
    QToolButton *bt_menu;        // application menu
    QMenu *MenuAplicacao;

    TRibbonToolbar *tb_meumenu_cad, *tb_meumenu_fin, *tb_meumenu_com, *tb_meumenu_os;
    TRibbonToolbar *tb_cad_geral, *tb_cad_prodserv, *tb_cad_outros;
    TRibbonToolbar *tb_fin_contas, *tb_fin_mov, *tb_fin_outros;
    TRibbonToolbar *tb_com_vendas, *tb_com_compras, *tb_com_outros;
    TRibbonToolbar *tb_os_agenda, *tb_os_os, *tb_os_web, *tb_os_producao, *tb_os_outros;
    TRibbonToolbar *tb_rel_cad, *tb_rel_fin, *tb_rel_com, *tb_rel_os;
    TRibbonToolbar *tb_fer_ferramentas, *tb_fer_importacoes, *tb_fer_integracao;

    // Every button and menu entry of the ribbon is built from the table of commands
    // (Comandos.h) and found by its objectName; the keys use these three.
    QToolButton *bt_com_venda;    // "Pedido de Venda [F4]"
    QToolButton *bt_com_prevenda; // "Pré-Venda [F5]"
    QToolButton *bt_com_pdv;      // "PDV - Venda Rápida [F6]": never shown, F6 is its way in

    // Tabs of the home tab and the docked frames; the first, "Principal", never closes.
    QTabWidget *PageControl;
    QWidget *ts_principal;
    QLineEdit *sEdit1;            // "Empresa:": code - name
    QToolButton *bt_empresa;      // "F1": company switch
    QLabel *sLabel1;              // current company code (hidden)
    QLabel *lb_nome_empresa;      // current company name (hidden)
    TPainelInicial *PainelInicial;

    // Status bar panels: version, user, company.
    QLabel *StatusVersao;
    QLabel *StatusUsuario;
    QLabel *StatusEmpresa;

    // The logged-in user: USUARIOS, the employee's TECNICO and VENDEDOR, and the level's flags.
    db::Query *AcessoQuery;

    // Shows the login modally. False when the user chose "Fechar Sistema": the program ends.
    bool FormCreate();
    void FormShow();
    void FormKeyDown(QKeyEvent *event);
    void FormClose();

    // The current company code (the text of sLabel1).
    int empresa() const { return sLabel1->text().toInt(); }
    // An access flag of the user's level allows unless it holds 2 (empty allows).
    bool permitido(const QString &flag) const;

    // Login and company switch: the company part of the login context and its settings rows.
    void definirempresa(int idempresa, const QString &razao);
    // Login: reloads AcessoQuery for the user.
    void carregaracesso(const QVariant &idusuario);

    // Docks a list frame in a tab titled screen name + six blanks, or activates the tab of
    // that title when one is open. Answers the frame shown.
    QWidget *abrirframe(const QString &nome, const std::function<QWidget *()> &criar);
    // Opens a screen registered in ui::ScreenRegistry: docks a frame, or runs a modal screen
    // after preset has filled it. False when no screen has that name.
    bool abrirtela(const QString &nome, const std::function<void(QDialog &)> &preset = {});
    // Opens the company switch.
    void bt_empresaClick();

    // Runs the command of a control of the ribbon or the application menu, as its click
    // does (also for controls that are disabled or hidden). False when no command has that name.
    bool executarcomando(const QString &controle);
    void executarcomando(const comandos::Comando &c);
    // Rebuilds the "Meu Menu" page for the logged-in user from its MEUMENU row.
    void montarmenu();
    // Hides what the user's access level, the company's settings and the workstation's
    // config.ini switch off (only the "Meu Menu" buttons when soMeuMenu). A ribbon page it
    // hides is shut as well, so that no key or wheel moves onto it.
    void aplicaracesso(bool soMeuMenu = false);
    // Whether the user's level lets a command run: the rights of its own control, of the
    // button whose drop-down holds it, of its toolbar and of its ribbon page (for the entries
    // of the application menu, "Configurações"); a "Meu Menu" button needs those of the
    // command it repeats as well. Checked by every run of a command, whatever started it.
    bool comandopermitido(const comandos::Comando &c) const;
    // Whether a screen that commands of the ribbon open may open from elsewhere (a list's
    // menu, another screen): not when every such command sits on a page the level forbids.
    bool telapermitida(const QString &tela) const;
    // The start arguments of the outside programs: "-sc", user id, company code, file version.
    QStringList argumentosprograma() const;

    static QString titulotab(const QString &nome) { return nome + QStringLiteral("      "); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montarribbon();
    void captionsosbranco();
    void naodisponivel(const comandos::Comando &c);
    void preparartela(QDialog &d, const comandos::Comando &c);
    QHash<QString, QMenu *> m_menus;
    // Only "Relatórios" usable and the application menu shut, until the database is found connected.
    void travarribbon();
    void fechartab(int index);
    // The ribbon never shows a page it hid: back to the last page shown.
    void paginamudou(int index);
    int m_pagina = -1;
    bool m_mostrado = false;
    struct Tecla {
        const QEvent *evento = nullptr;
        quint64 instante = 0;
        QPointer<QWidget> receptor;
    } m_tecla;
};

extern TPrincipalForm *PrincipalForm;
