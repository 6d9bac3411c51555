#pragma once

// "OS Web - Exportação": posts chosen service orders of the current company to the web
// database that the business's site reads (tables ordemservico, itensos, histsit, keyed by
// nordem), or removes them from it, and stamps the local orders (VAR_OSWEB, WEBDATAPOST,
// WEBDATAATUALIZA). The connection (a MySQL connection of its own) is the company's CONFIG
// OSWHOST, OSPORTA, OSWUSUARIO, OSWSENHA (encrypted, core/Segredo.h) and OSWBANCODADOS, with
// the workstation's TLS choice of config.ini "ordemservico" ("osweb_tls", "osweb_certificado").
//
// A caller may fill the list of order numbers before showing it: adicionar(), or the property
// "ordens" (the service-order list hands its ticked orders so).
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "MySqlRemoto.h"

namespace osweb {

// The web connection of the current company; throws remoto::Erro when the stored password
// cannot be read under this installation's key.
remoto::Parametros parametros();

} // namespace osweb

class TOSWebForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QStringList ordens READ numeros WRITE definirordens)
public:
    explicit TOSWebForm(QWidget *parent = nullptr);
    ~TOSWebForm() override;

    QLineEdit *ed_os;            // "Adicionar OS:"
    QPushButton *bt_adicionar;   // "Adicionar"
    QPushButton *bt_removerlista; // "Remover" (from the list)
    QListWidget *lb_ordens;      // the numbers to send
    QCheckBox *ck_produtos;      // "Produtos / Peças"
    QCheckBox *ck_servicos;      // "Serviços"
    QCheckBox *ck_historico;     // "Histórico de Situações"
    QPushButton *bt_postar;      // "Postar / Atualizar"
    QPushButton *bt_remover;     // "Remover" (from the web)

    void adicionar(const QString &nordem);
    QStringList numeros() const;
    void definirordens(const QStringList &ordens);

    void FormShow();
    void bt_adicionarClick();
    void bt_removerlistaClick();
    void bt_postarClick();
    void bt_removerClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int r) override;

private:
    void exporta_produtos(qint64 idordem, const QString &nordem);
    void exporta_servicos(qint64 idordem, const QString &nordem);
    void exporta_historico(qint64 idordem, const QString &nordem);

    std::unique_ptr<remoto::Conexao> m_conexao;
    bool m_mostrado = false;
};

extern TOSWebForm *OSWebForm;
