#pragma once

// The document e-mail "Envio de E-mail": one message through one of the sender accounts
// (table EMAIL, shared by all companies), with the caller's current document rendered as a
// PDF and attached first, then the files the user adds. Copies are blind (envelope only).
//
// A list opens it like this (the document's row current in its data-module dataset):
//
//     ui::executar(EnvioEmailForm, this, [&](TEnvioEmailForm &f) {
//         f.tipo = QStringLiteral("venda");
//         f.sEdit2->setText(emailDoCliente);
//         f.sListBox1->addItem(segundoEmail);
//         f.sEdit4->setText(DM->VendasQuery->asString("NOMECLI"));
//         f.sEdit1->setText("Pedido de Venda nº " + DM->VendasQuery->asString("NVENDA"));
//     });
//
// The documents belong to the subsystems that print them: each registers, at start-up, how
// its current document becomes a PDF file (under the folders of arquivodocumentoemail):
//
//     registrardocumentoemail(QStringLiteral("venda"), [] {
//         const QString arquivo = arquivodocumentoemail("venda", DM->VendasQuery->asString("NVENDA"));
//         TRelVendaForm rel;  ...  rel.relatorio().exportPdf(arquivo);   // throws on failure
//         return arquivo;
//     });
//
// "boleto" attaches the slip file the bank-slip list has written (boleto::arquivoPdf()).
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <atomic>
#include <functional>

#include "Smtp.h"

namespace db { class Query; }

// Renders the caller's current document to its PDF file and answers the file's path;
// throws (std::exception) when it cannot. Registering an empty function removes the entry.
using RenderizarDocumento = std::function<QString()>;
void registrardocumentoemail(const QString &tipo, RenderizarDocumento renderizar);
bool documentoemailregistrado(const QString &tipo);
// The file of a document under the program's folder: "arquivos/anexos_pedidos/pedido_<n>.pdf"
// ("venda"), "anexos_orcamentos/orcamento_", "anexos_compras/pedido_", "anexos_cotacoes/cotacao_",
// "anexos_oss/os_", and for "boleto" the Boleto.pdf of the slips' folder (boleto::arquivoPdf).
// The number is kept to letters, digits, "-" and "_".
QString arquivodocumentoemail(const QString &tipo, const QString &numero = QString());

// The SMTP password of an account row, decrypted with the installation's key (Segredo.h);
// throws smtp::Error when it does not decrypt.
QString senhacontaemail(const db::Query &conta);
// The connection of an EMAIL row. The SMTP route: SSL and TLS give TLS from the start (port 25
// becomes 465), SSL alone STARTTLS, TLS without SSL is refused; the invoice-mail route
// ("tipoemail" = "1"): SSL gives TLS from the start, TLS gives STARTTLS, and any user name logs
// in. A login without TLS goes over STARTTLS. The certificate authority is this workstation's
// for the account (certificadoemail). Throws smtp::Error for a port that is no number
// and for a password that cannot be read.
smtp::Account contaemail(const db::Query &conta, bool rotacomponente);

// The certificate authority this workstation trusts for an account's server, for a server
// whose certificate a private authority signed: config.ini [email] "certificado_<IDEMAIL>", a
// PEM file; empty, the system's authorities. The server's certificate is checked either way.
QString certificadoemail(qint64 idemail);
bool gravarcertificadoemail(qint64 idemail, const QString &arquivo);

class TEnvioEmailForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnvioEmailForm(QWidget *parent = nullptr);
    ~TEnvioEmailForm() override;

    // The document to render and attach: "venda", "orcamento", "compra", "cotacao", "os",
    // "boleto"; anything else, nothing.
    QString tipo;

    QComboBox *DBLookupComboBox1;  // "Conta de E-mail (Remetente)": IDENTIFICA of DM->EmailQuery
    QLineEdit *sEdit4;             // "Destinatário"
    QLineEdit *sEdit2;             // "E-mail destinatário", lower case
    QLineEdit *sEdit1;             // "Assunto"
    QPlainTextEdit *sMemo1;        // "Mensagem"
    QListWidget *sListBox1;        // "Cópia para"
    QListWidget *sListBox2;        // "Anexos", full paths
    QPushButton *sSpeedButton1, *sSpeedButton2; // add and remove a copy
    QPushButton *sSpeedButton3, *sSpeedButton4; // add and remove an attachment
    QPushButton *sBitBtn1;         // "Enviar"
    QPushButton *sBitBtn2;         // "Fechar Janela"
    QStatusBar *sStatusBar1;
    QLabel *StatusPanel;           // the status bar's one panel

    void FormShow();
    void DBLookupComboBox1Exit();
    void sBitBtn1Click();
    void sSpeedButton1Click();
    void sSpeedButton2Click();
    void sSpeedButton3Click();
    void sSpeedButton4Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The document's file, empty for none; false when it cannot be attached (the user was told).
    bool anexardocumento(QString &arquivo);
    void aguardar(bool on);
    bool m_mostrado = false;
    bool m_enviando = false;
    bool m_fechando = false;
    bool m_cursor = false;
    std::atomic_bool m_abortar{false};
};

extern TEnvioEmailForm *EnvioEmailForm;
