// Users and access levels on real database files, driven through their screens: the
// protected administrator, passwords kept as hashes, a new user who logs in, levels whose
// every right is set and whose users follow a rename.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "AmbienteLogin.h"
#include "DialogoModal.h"
#include "Login.h"
#include "MessageRecorder.h"
#include "NivelAcesso.h"
#include "Principal.h"
#include "Senha.h"
#include "Usuarios.h"
#include "Widgets.h"
#include "ui/DBControls.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;

namespace {

class Cadastro : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    void SetUp() override
    {
        principal.carregaracesso(ADMIN);
        principal.definirempresa(1, "MINHA EMPRESA");
    }

    static void clicar(QWidget *pai, const char *nome) { QTest::mouseClick(filho<QPushButton>(pai, nome), Qt::LeftButton); }
    static void digitar(QWidget *pai, const char *nome, const QString &texto)
    {
        // as the user does: select what is there, erase it, type
        auto *e = filho<QLineEdit>(pai, nome);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, texto);
    }
    // Selects the grid row whose first column shows the text.
    static void escolher(ui::DBGrid *grade, const QString &texto)
    {
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            if (grade->model()->index(r, 0).data().toString() == texto) {
                grade->selectRow(r);
                return;
            }
        ADD_FAILURE() << "no row " << texto.toStdString();
    }

    QVariant usuario(const QString &login, const char *campo)
    {
        return db::Query::scalar(DM->Transaction, QString("select %1 from USUARIOS where LOGIN = :l").arg(campo),
                                 {{"l", login}});
    }

    bool logar(const QString &usuario, const QString &empresa, const QString &senha)
    {
        TLoginForm login(&principal);
        login.show();
        login.cb_empresa->setCurrentIndex(login.cb_empresa->findText(empresa));
        login.cb_usuario->setCurrentIndex(login.cb_usuario->findText(usuario));
        QTest::keyClicks(login.ed_senha, senha);
        QTest::mouseClick(login.bt_entrar, Qt::LeftButton);
        return login.result() == QDialog::Accepted;
    }
};

using Usuarios = Cadastro;

TEST_F(Usuarios, ANewUserSavedHereLogsInWithThePasswordTypedTwiceAndOnlyItsHashIsStored)
{
    {
        TUsuariosForm form(&principal);
        form.show();
        EXPECT_EQ(form.windowTitle(), "Cadastro de Usuários");
        EXPECT_FALSE(form.ed_login->isEnabled());
        clicar(&form, "bt_cadastrar");
        EXPECT_FALSE(form.ck_limitar->isChecked());
        EXPECT_FALSE(form.cb_empresa->isEnabled());
        EXPECT_EQ(form.focusWidget(), form.ed_login);
        digitar(&form, "ed_login", "maria");
        EXPECT_EQ(form.ed_login->text(), "MARIA") << "typed letters become capitals";
        digitar(&form, "ed_senha", "flor9");
        digitar(&form, "ed_confirmasenha", "FLOR8");
        digitar(&form, "ed_dica", "planta");
        form.cb_perfil->setCurrentIndex(form.cb_perfil->findText("VENDAS"));

        clicar(&form, "bt_gravar");
        ASSERT_EQ(mensagens.shown.size(), 1) << "the two passwords differ";
        EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
        EXPECT_TRUE(DM->UsuariosQuery->editing());
        EXPECT_FALSE(usuario("MARIA", "IDUSUARIO").isValid());

        digitar(&form, "ed_senha", "flor9");
        digitar(&form, "ed_confirmasenha", "flor9");
        clicar(&form, "bt_gravar");
        EXPECT_EQ(mensagens.shown.size(), 1) << mensagens.texts().join('|').toStdString();
        EXPECT_FALSE(DM->UsuariosQuery->editing());
        EXPECT_TRUE(form.bt_cadastrar->isEnabled());
    }
    const QString senha = usuario("MARIA", "SENHA").toString();
    EXPECT_NE(senha, "FLOR9");
    EXPECT_TRUE(senha.startsWith("$argon2id$"));
    EXPECT_TRUE(conferesenha("FLOR9", senha));
    EXPECT_EQ(usuario("MARIA", "RESTRINGEEMPR").toInt(), 2);
    EXPECT_EQ(usuario("MARIA", "PERFILACESSO").toString(), "VENDAS");
    EXPECT_EQ(usuario("MARIA", "DICA").toString(), "planta");

    // no column of any user holds a password as typed
    db::Query todos(DM->Database, DM->Transaction);
    todos.setSQL("select * from USUARIOS");
    todos.open();
    for (todos.first(); !todos.eof(); todos.next())
        for (const QString &f : todos.fieldNames())
            for (const char *digitada : {"FLOR9", SENHA_ADMIN, SENHA_CAIXA, SENHA_OUTROS})
                EXPECT_NE(todos.asString(f), digitada) << f.toStdString();

    EXPECT_FALSE(logar("MARIA", "OUTRA LTDA", "FLOR8"));
    EXPECT_TRUE(logar("MARIA", "OUTRA LTDA", "FLOR9"));

    // changing the hint without typing a password keeps it; typing one replaces it
    {
        TUsuariosForm form(&principal);
        form.show();
        escolher(form.grid_usuarios, "MARIA");
        clicar(&form, "bt_alterar");
        EXPECT_TRUE(form.ed_senha->text().isEmpty()) << "the stored hash is never shown";
        digitar(&form, "ed_dica", "outra dica");
        clicar(&form, "bt_gravar");
        EXPECT_EQ(usuario("MARIA", "SENHA").toString(), senha);
        clicar(&form, "bt_alterar");
        digitar(&form, "ed_senha", "NOVA");
        digitar(&form, "ed_confirmasenha", "NOVA");
        clicar(&form, "bt_gravar");
    }
    EXPECT_TRUE(conferesenha("NOVA", usuario("MARIA", "SENHA").toString()));
    EXPECT_TRUE(logar("MARIA", "MINHA EMPRESA", "NOVA"));
}

TEST_F(Usuarios, TheAdministratorCanBeEditedButNeverDeletedRenamedOrLimited)
{
    TUsuariosForm form(&principal);
    form.show();
    escolher(form.grid_usuarios, "ADMIN");
    clicar(&form, "bt_excluir");
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, "Usuário ADMIN não pode ser excluido.");
    EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
    EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
    EXPECT_EQ(usuario("ADMIN", "IDUSUARIO").toInt(), 1);

    clicar(&form, "bt_alterar");
    EXPECT_FALSE(form.ed_login->isEnabled());
    EXPECT_FALSE(form.ck_limitar->isEnabled());
    EXPECT_FALSE(form.cb_empresa->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{form.ed_senha, form.ed_confirmasenha, form.ed_dica,
                                                        form.cb_perfil, form.ed_codfunc, form.bt_gravar})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_EQ(form.focusWidget(), form.ed_senha);
    digitar(&form, "ed_dica", "nova dica");
    clicar(&form, "bt_gravar");
    EXPECT_EQ(usuario("ADMIN", "DICA").toString(), "nova dica");
    EXPECT_TRUE(conferesenha(SENHA_ADMIN, usuario("ADMIN", "SENHA").toString()));
    EXPECT_EQ(mensagens.shown.size(), 1);
}

TEST_F(Usuarios, GravarRefusesWhatWouldLockOutOrConfuseTheLogin)
{
    TUsuariosForm form(&principal);
    form.show();
    escolher(form.grid_usuarios, "CAIXA");
    clicar(&form, "bt_alterar");
    ASSERT_TRUE(DM->UsuariosQuery->editing());
    EXPECT_EQ(DM->UsuariosQuery->asString("LOGIN"), "CAIXA");

    // an empty login: nothing happens
    digitar(&form, "ed_login", "");
    clicar(&form, "bt_gravar");
    EXPECT_TRUE(mensagens.shown.isEmpty());
    EXPECT_TRUE(DM->UsuariosQuery->editing());

    const struct {
        const char *login;
        const char *perfil;
        bool limitar;
        int empresa;
        const char *mensagem;
    } casos[] = {
        {"ADMIN", "VENDAS", false, -1, "Já existe um usuário com o login \"ADMIN\"."},
        {"CAIXA", "GERENTE ANTIGO", false, -1, "Escolha um perfil de acesso cadastrado para o usuário."},
        {"CAIXA", "", false, -1, "Escolha um perfil de acesso cadastrado para o usuário."},
        {"CAIXA", "VENDAS", true, -1, "Escolha a empresa a que o usuário fica limitado."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.mensagem);
        mensagens.shown.clear();
        digitar(&form, "ed_login", c.login);
        form.cb_perfil->setEditText(c.perfil);
        if (form.ck_limitar->isChecked() != c.limitar)
            form.ck_limitar->click();
        EXPECT_EQ(form.cb_empresa->isEnabled(), c.limitar);
        form.cb_empresa->setCurrentIndex(c.empresa);
        clicar(&form, "bt_gravar");
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().text, c.mensagem);
        EXPECT_TRUE(DM->UsuariosQuery->editing());
    }
    // limited to OUTRA LTDA
    mensagens.shown.clear();
    form.cb_empresa->setCurrentIndex(form.cb_empresa->findText("OUTRA LTDA"));
    clicar(&form, "bt_gravar");
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(usuario("CAIXA", "RESTRINGEEMPR").toInt(), 1);
    EXPECT_EQ(usuario("CAIXA", "EMPRESA").toInt(), 3);
    // unticked: free again, the company stays stored
    clicar(&form, "bt_alterar");
    form.ck_limitar->click();
    EXPECT_FALSE(form.cb_empresa->isEnabled());
    clicar(&form, "bt_gravar");
    EXPECT_EQ(usuario("CAIXA", "RESTRINGEEMPR").toInt(), 2);
    EXPECT_EQ(usuario("CAIXA", "EMPRESA").toInt(), 3);
}

TEST_F(Usuarios, TheEmployeeCodeLooksUpTheCurrentCompanyOrOpensThePicker)
{
    db::Query::exec(DM->Transaction, "insert into FUNCIONARIOS (IDFUNCIONARIO, NOME, EMPRESA) values (11, 'ANA', 1)");
    TUsuariosForm form(&principal);
    form.show();
    escolher(form.grid_usuarios, "LIVRE");
    clicar(&form, "bt_alterar");
    const struct {
        const char *codigo;
        const char *nome;
    } casos[] = {{"11", "ANA"}, {"10", ""} /* another company's */, {"99", ""}};
    for (const auto &c : casos) {
        digitar(&form, "ed_codfunc", c.codigo);
        QTest::keyClick(form.ed_codfunc, Qt::Key_Return);
        EXPECT_EQ(form.ed_funcionario->text(), c.nome) << c.codigo;
        EXPECT_EQ(form.ed_codfunc->text(), c.codigo);
    }
    EXPECT_TRUE(mensagens.shown.isEmpty());

    // empty: the employee picker, which writes into the user being edited
    digitar(&form, "ed_codfunc", "");
    QTest::keyClick(form.ed_codfunc, Qt::Key_Return);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_TRUE(mensagens.last().text.contains("Localizar Funcionário"));
    ui::ScreenRegistry::registerModal("TBuscaFuncForm", [](QWidget *p) { return new QDialog(p); });
    DialogoModal picker([](QDialog &) {
        DM->UsuariosQuery->setValue("IDFUNC", 11);
        DM->UsuariosQuery->setValue("FUNCIONARIO", "ANA");
    });
    QTest::keyClick(form.ed_codfunc, Qt::Key_Return);
    EXPECT_TRUE(picker.abriu());
    ui::ScreenRegistry::remove("TBuscaFuncForm");
    EXPECT_EQ(form.ed_codfunc->text(), "11");
    EXPECT_EQ(form.ed_funcionario->text(), "ANA");
    clicar(&form, "bt_gravar");
    EXPECT_EQ(usuario("LIVRE", "IDFUNC").toInt(), 11);
    EXPECT_EQ(usuario("LIVRE", "FUNCIONARIO").toString(), "ANA");
}

TEST_F(Usuarios, DeletingAUserAsksAndTakesItsMenuRowAlong)
{
    db::Query::exec(DM->Transaction, "insert into MEUMENU (IDMEUMENU, IDUSUARIO, FIN_REC) values (1, 7, 1)");
    db::Query::exec(DM->Transaction, "insert into MEUMENU (IDMEUMENU, IDUSUARIO, FIN_REC) values (2, 1, 1)");
    TUsuariosForm form(&principal);
    form.show();
    escolher(form.grid_usuarios, "LIVRE");
    mensagens.answer(QMessageBox::No);
    clicar(&form, "bt_excluir");
    EXPECT_EQ(mensagens.last().text, "Deseja excluir o registro selecionado?\nLIVRE");
    EXPECT_EQ(mensagens.last().title, "Excluir");
    EXPECT_TRUE(usuario("LIVRE", "IDUSUARIO").isValid());
    mensagens.answer(QMessageBox::Yes);
    clicar(&form, "bt_excluir");
    EXPECT_FALSE(usuario("LIVRE", "IDUSUARIO").isValid());
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from MEUMENU where IDUSUARIO = 7").toInt(), 0);
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from MEUMENU where IDUSUARIO = 1").toInt(), 1);
}

// Access levels
using Niveis = Cadastro;

TEST_F(Niveis, TheScreenShowsEveryFlagOnItsPageAndANewLevelStoresEachOneAsTicked)
{
    TNivelAcessoForm form(&principal);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Níveis de Acesso");

    // one box per flag column, on its page
    db::Query colunas(DM->Database, DM->Transaction);
    colunas.setSQL("select trim(rdb$field_name) as NOME from rdb$relation_fields where rdb$relation_name = "
                   "'NIVELACESSO' and rdb$field_name not in ('IDNIVEL', 'DESCRICAO')");
    colunas.open();
    QStringList esperadas, vistas;
    for (colunas.first(); !colunas.eof(); colunas.next())
        esperadas << colunas.asString("NOME");
    QStringList paginas;
    for (int i = 0; i < form.pc_flags->count(); ++i) {
        const auto caixas = form.pc_flags->widget(i)->findChildren<QCheckBox *>();
        paginas << QString("%1:%2").arg(form.pc_flags->tabText(i)).arg(caixas.size());
        for (auto *c : caixas)
            vistas << c->objectName();
    }
    esperadas.sort();
    vistas.sort();
    EXPECT_EQ(vistas, esperadas);
    EXPECT_EQ(vistas.size(), 119);
    EXPECT_EQ(paginas, QStringList({"Geral:9", "Cadastros:34", "Financeiro:32", "Comercial:20", "Ordem de Serviço:24"}));
    EXPECT_EQ(form.flags.value("CAD_NIVELACESSO")->text(), "Niveis de Acesso");
    EXPECT_EQ(form.flags.value("ABA_OS")->text(), "Menu Ordem de Serviço / Produção");

    // browse: boxes off; a level whose flags were never set shows them allowed
    EXPECT_FALSE(form.flags.value("CAD_CLI")->isEnabled());
    escolher(form.grid_niveis, "VENDAS");
    EXPECT_TRUE(form.flags.value("CAD_CLI")->isChecked());
    escolher(form.grid_niveis, "SEM PEDIDO");
    EXPECT_FALSE(form.flags.value("COM_VENDAS_CAD")->isChecked());
    EXPECT_TRUE(form.flags.value("COM_VENDAS")->isChecked());

    clicar(&form, "bt_cadastrar");
    EXPECT_TRUE(form.flags.value("CAD_CLI")->isEnabled());
    EXPECT_FALSE(form.bt_cadastrar->isEnabled());
    for (QCheckBox *c : std::as_const(form.flags))
        EXPECT_FALSE(c->isChecked()) << c->objectName().toStdString();
    // no description: nothing happens
    clicar(&form, "bt_gravar");
    EXPECT_TRUE(DM->NivelAcessoQuery->editing());
    digitar(&form, "ed_descricao", "BALCAO");
    form.flags.value("CAD_CLI")->click();
    form.flags.value("COM_VENDAS")->click();
    clicar(&form, "bt_gravar");
    EXPECT_FALSE(DM->NivelAcessoQuery->editing());
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();

    db::Query nivel(DM->Database, DM->Transaction);
    nivel.setSQL("select * from NIVELACESSO where DESCRICAO = 'BALCAO'");
    nivel.open();
    ASSERT_EQ(nivel.recordCount(), 1);
    QStringList permitidas, vazias;
    for (const QString &f : esperadas) {
        if (nivel.isNull(f))
            vazias << f;
        else if (nivel.value(f).toInt() == 1)
            permitidas << f;
        else
            EXPECT_EQ(nivel.value(f).toInt(), 2) << f.toStdString();
    }
    EXPECT_EQ(vazias, QStringList()) << "every right is set";
    EXPECT_EQ(permitidas, QStringList({"CAD_CLI", "COM_VENDAS"}));

    // a second level of the same name is refused
    clicar(&form, "bt_cadastrar");
    digitar(&form, "ed_descricao", "BALCAO");
    clicar(&form, "bt_gravar");
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, "Já existe um nível de acesso com a descrição \"BALCAO\".");
    clicar(&form, "bt_cancelar");
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from NIVELACESSO").toInt(), 5);
}

TEST_F(Niveis, ARenamedLevelKeepsItsUsersAndALevelInUseCannotBeDeleted)
{
    {
        TNivelAcessoForm form(&principal);
        form.show();
        escolher(form.grid_niveis, "SEM PEDIDO");
        clicar(&form, "bt_alterar");
        EXPECT_EQ(form.focusWidget(), form.ed_descricao);
        digitar(&form, "ed_descricao", "BALCAO SEM PEDIDO");
        form.flags.value("COM_TROCA_CAD")->click();
        clicar(&form, "bt_gravar");
    }
    EXPECT_EQ(usuario("SEMPEDIDO", "PERFILACESSO").toString(), "BALCAO SEM PEDIDO");
    // the user logs in with the renamed level's rights
    ASSERT_TRUE(logar("SEMPEDIDO", "MINHA EMPRESA", SENHA_OUTROS));
    EXPECT_FALSE(principal.permitido("COM_VENDAS_CAD"));
    EXPECT_FALSE(principal.permitido("COM_TROCA_CAD"));
    EXPECT_TRUE(principal.permitido("COM_VENDAS"));

    TNivelAcessoForm form(&principal);
    form.show();
    escolher(form.grid_niveis, "BALCAO SEM PEDIDO");
    mensagens.shown.clear();
    clicar(&form, "bt_excluir");
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text,
              "O nível de acesso \"BALCAO SEM PEDIDO\" não pode ser excluído: 1 usuário(s) o utilizam. Altere o "
              "perfil de acesso desses usuários antes de excluí-lo.");
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from NIVELACESSO where DESCRICAO = 'BALCAO SEM PEDIDO'")
                  .toInt(),
              1);

    // a level nobody names: asked, then deleted
    db::Query::exec(DM->Transaction, "update USUARIOS set PERFILACESSO = 'VENDAS' where PERFILACESSO = 'SEM COMERCIAL'");
    escolher(form.grid_niveis, "SEM COMERCIAL");
    mensagens.shown.clear();
    mensagens.answer(QMessageBox::Yes);
    clicar(&form, "bt_excluir");
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().text, "Deseja excluir o registro selecionado?\nSEM COMERCIAL");
    EXPECT_EQ(mensagens.last().title, "Excluir");
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from NIVELACESSO where DESCRICAO = 'SEM COMERCIAL'")
                  .toInt(),
              0);

    // closing while editing drops the change
    escolher(form.grid_niveis, "VENDAS");
    clicar(&form, "bt_alterar");
    digitar(&form, "ed_descricao", "VENDAS 2");
    form.close();
    EXPECT_FALSE(DM->NivelAcessoQuery->editing());
    EXPECT_EQ(db::Query::scalar(DM->Transaction, "select count(*) from NIVELACESSO where DESCRICAO = 'VENDAS'").toInt(), 1);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
