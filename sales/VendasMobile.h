#pragma once

// "Integração com Pedidos Mobile": the exchange with the outside mobile-orders service, a
// MySQL database shared by many businesses (remote tables tb_empresas, tb_usuarios,
// tb_clientes, tb_produtos, tb_vendas, tb_ivendas, tb_ivendas_flex). The business's rows
// there are those of its tenant, the cod_controle of the tb_empresas row with the company's
// access code (CONFIG.V_MOBILE_ACESSO) and the current company.
//
// "Exportar Agora" sends the price-table names and, as ticked, the users, customers and
// products; "Importar Agora" brings in the customers and orders taken on the devices, with
// their lines and flex lines. The connection comes from config2.ini (remoto::parametrosmobile).
//
// The import is one unit: every remote row is read first, the local rows are written inside a
// savepoint, the remote rows are marked taken inside a remote transaction, then the local
// transaction commits and after it the remote one. On any error before the local commit the
// local rows are undone and no remote row is marked.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "MySqlRemoto.h"

class TVendasMobileForm : public QDialog {
    Q_OBJECT
public:
    explicit TVendasMobileForm(QWidget *parent = nullptr);
    ~TVendasMobileForm() override;

    QPushButton *bt_exportar;  // "Exportar Agora"
    QCheckBox *ck_clientes;    // "Tabela de Clientes"
    QCheckBox *ck_produtos;    // "Tabela de Produtos"
    QCheckBox *ck_usuarios;    // "Tabela de Usuários"
    QPushButton *bt_importar;  // "Importar Agora"
    QPlainTextEdit *memo_datas; // last export, last import
    QLabel *lb_status;

    void FormShow();
    void bt_exportarClick();
    void bt_importarClick();

    // The connection of the form's runs (tests point it elsewhere before a run).
    remoto::Conexao &conexao() { return *m_conexao; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Prepares the connection and finds the tenant; 0 when the run stops (messages shown).
    qint64 verificarempresa();
    void exportar(qint64 controle);
    void importar(qint64 controle);
    void definirlinha(int linha, const QString &texto);

    std::unique_ptr<remoto::Conexao> m_conexao;
    bool m_mostrado = false;
};

extern TVendasMobileForm *VendasMobileForm;
