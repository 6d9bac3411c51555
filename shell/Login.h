#pragma once

// Login: company, user and password; a successful "Entrar" fills the login context of the
// main window (company, user and rights, the company's settings rows).
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>

#include "db/Query.h"

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget *parent = nullptr);

    QComboBox *cb_empresa;   // companies: RAZAO, keyed by IDEMPRESA
    QComboBox *cb_usuario;   // users: LOGIN, keyed by IDUSUARIO
    QLineEdit *ed_senha;     // typed letters become capitals
    QPushButton *bt_fechar;  // "Fechar Sistema"
    QPushButton *bt_entrar;  // "Entrar"
    QPushButton *bt_lembrete; // "Lembrete de Senha"

    // The lists behind the two drop-downs, in the drop-downs' order.
    db::Query *EmpresasQuery;
    db::Query *UsuariosQuery;

    void FormShow();
    void bt_entrarClick();
    void bt_fecharClick();
    void bt_lembreteClick();

    // The only ways out are "Entrar" and "Fechar Sistema".
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool escolhido(QComboBox *lista, const QString &mensagem);
    bool nivelexiste(const QVariant &perfil);
    bool m_mostrado = false;
    QPoint m_arrasto;
};

extern TLoginForm *LoginForm;
