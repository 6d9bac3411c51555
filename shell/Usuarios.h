#pragma once

// Users who may log in: login, password (kept as a hash), hint, access level, employee
// and an optional limit to one company. The administrator (IDUSUARIO 1) is protected.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace db { class Query; }
namespace ui { class DBEdit; class DBGrid; }

class TUsuariosForm : public QDialog {
    Q_OBJECT
public:
    explicit TUsuariosForm(QWidget *parent = nullptr);

    ui::DBGrid *grid_usuarios;     // "Login", "Ultimo Acesso"
    QPushButton *bt_cadastrar;     // "Cadastrar"
    QPushButton *bt_alterar;       // "Alterar"
    QPushButton *bt_excluir;       // "Excluir"
    ui::DBEdit *ed_login;          // "Login"
    QLineEdit *ed_senha;           // "Senha": empty keeps the password of a saved user
    QLineEdit *ed_confirmasenha;   // "Confirmar Senha"
    ui::DBEdit *ed_dica;           // "Dica de Senha"
    QComboBox *cb_perfil;          // "Perfil de Acesso": the levels' names
    ui::DBEdit *ed_codfunc;        // "Funcionário": IDFUNC
    ui::DBEdit *ed_funcionario;    // FUNCIONARIO
    QCheckBox *ck_limitar;         // "Limitar a uma empresa"
    QComboBox *cb_empresa;         // "Empresa": RAZAO, keyed by IDEMPRESA
    QPushButton *bt_gravar;        // "Gravar"
    QPushButton *bt_cancelar;      // "Cancelar"

    db::Query *EmpresasQuery;

    void FormShow();
    void bt_cadastrarClick();
    void bt_alterarClick();
    void bt_excluirClick();
    void bt_gravarClick();
    void bt_cancelarClick();
    void ck_limitarClick();
    // Enter in the employee code: the picker when empty, else the employee of that code.
    void ed_codfuncEnter();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void carregarlinha();
    void navegando();
    bool m_mostrado = false;
};

extern TUsuariosForm *UsuariosForm;
