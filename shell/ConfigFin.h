#pragma once

// Settings dialog "Configurações": the CONFIG row of the current company (DM.ConfigQuery,
// created when missing), the company's ITENSOS row, the e-mail accounts (EMAIL, shared by
// all companies) and the main window's background colour of this workstation (config.ini
// "geral"/"corfundo"). Everything the dialog changes, the e-mail rows included, stays
// inside a savepoint until "Gravar" commits it; "Cancelar" or closing undoes it.
//
// Every control bound to a column has the column's name as objectName.
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <memory>

#include "db/Dataset.h"
#include "db/Transaction.h"
#include "ui/DBControls.h"
#include "LookupPlanoConta.h"

class TConfigFinForm : public QDialog {
    Q_OBJECT
public:
    explicit TConfigFinForm(QWidget *parent = nullptr);
    ~TConfigFinForm() override;

    // Pages, in the order of the list at the left.
    enum Pagina { Geral, Impressos, Financeiro, Estoque, Servicos, Emails, PedidoVenda, Orcamento, OrdemServico,
                  OSImpressao, IntegracaoWeb, Recargas };
    QListWidget *lista_paginas;   // the tabs down the left side
    QStackedWidget *paginas;
    QPushButton *bt_gravar;       // "Gravar"
    QPushButton *bt_cancelar;     // "Cancelar"

    // Secrets typed in masked fields: empty means unchanged. The manager password is kept
    // as its hash, the web-export and SMTP passwords encrypted (core/Segredo.h).
    QLineEdit *ed_senhamaster;    // objectName "SENHAMASTER"
    QLineEdit *ed_oswsenha;       // objectName "OSWSENHA"
    QLineEdit *ed_senhaemail;     // objectName "SENHA"
    // The certificate authority this workstation trusts for the shown e-mail account's server
    // (config.ini [email] "certificado_<IDEMAIL>", written by "Gravar"); enabled once the
    // account is saved.
    QLineEdit *ed_emailcertificado; // objectName "email_certificado"

    // Connection of the web export kept per workstation (config.ini "ordemservico"):
    // "osweb_tls" and "osweb_certificado".
    QComboBox *cb_oswtls;         // objectName "osweb_tls"
    QLineEdit *ed_oswcertificado; // objectName "osweb_certificado"

    // The mobile-orders connection of this workstation (config2.ini, remoto::parametrosmobile);
    // written by "Gravar" when changed. The password field is empty: empty keeps the stored one.
    QLineEdit *ed_mobhost;        // objectName "mobile_host"
    QLineEdit *ed_mobporta;       // objectName "mobile_porta"
    QLineEdit *ed_mobbanco;       // objectName "mobile_banco"
    QLineEdit *ed_mobusuario;     // objectName "mobile_usuario"
    QLineEdit *ed_mobsenha;       // objectName "mobile_senha"
    QComboBox *cb_mobtls;         // objectName "mobile_tls"
    QLineEdit *ed_mobcertificado; // objectName "mobile_certificado"

    // "Cor de Fundo - Tela Inicial"
    QListWidget *lb_cores;
    QPushButton *bt_alterarcor;   // "Alterar Cor"
    QPushButton *bt_transparente; // "Transparente"

    ui::DBNavigator *nav_email;
    ui::DBRadioGroup *rg_esttabelas;  // EST_QTDETABPRECOS
    ui::DBRadioGroup *rg_servtabelas; // SERV_QTDETABPRECOS
    ui::DBComboBox *cb_especie;       // V_ESPECIE
    ui::DBComboBox *cb_condpagto;     // V_CONDPAGTODESC
    ui::DBEdit *ed_codcli;            // V_CODCLI
    TLookupPlanoConta *lk_tarifaboleto; // PLANODECONTA_TARIFABOLETO

    // Accounts of the company ("Conta Padrão para Faturamento") and the e-mail accounts
    // offered to the web export.
    db::Query *ContasQuery;
    db::Query *EmailsQuery;

    // The control bound to a column (CONFIG, ITENSOS or EMAIL), null when none.
    QWidget *campo(const QString &coluna) const;

    void FormShow();
    void bt_gravarClick();
    void reject() override;

    void cb_especieChange();
    void cb_condpagtoChange();
    void ed_codcliEnter();
    void lk_tarifaboletoEnter();
    void rg_esttabelasClick();
    void rg_servtabelasClick();
    void ck_camposorcamentoClick();
    void ck_campososClick();
    void ed_casasdecExit();
    void bt_alterarcorClick();
    void bt_transparenteClick();

private:
    QWidget *criarGeral();
    QWidget *criarImpressos();
    QWidget *criarFinanceiro();
    QWidget *criarEstoque();
    QWidget *criarServicos();
    QWidget *criarEmails();
    QWidget *criarPedidoVenda();
    QWidget *criarOrcamento();
    QWidget *criarOrdemServico();
    QWidget *criarOSImpressao();
    QWidget *criarIntegracaoWeb();
    QWidget *criarRecargas();

    void carregarlistas();
    void carregarconexoes();
    bool gravarconexoes();
    void carregarcondicoes(const QString &condicao);
    void atualizarsenhaemail();
    void atualizarcertificadoemail();
    void mostrarsenha(QLineEdit *edit, const QVariant &guardada);
    void mudarcor(const QString &texto);
    void abrirtela(const QString &classe, const QString &titulo, const std::function<void(QDialog &)> &preset);

    std::unique_ptr<db::SavepointGuard> m_savepoint;
    std::function<void(db::Dataset &)> m_beforePostEmail;
    bool m_senhaemailalterada = false;
    int m_linhasenhaemail = -1;
    QHash<qint64, QString> m_certificadosemail; // typed per account, until "Gravar"
    qint64 m_idcertificadoemail = 0;            // the account the field shows
    QString m_corfundo;      // corfundo as the dialog found it
    bool m_coralterada = false;
    bool m_fechando = false;
    QString m_mobileoriginal; // the mobile connection as loaded, to write config2.ini only when changed
};

extern TConfigFinForm *ConfigFinForm;
