// Login on real database files: the checks in their order, the login context it leaves in the
// main window, the remembered choice of the workstation.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "AmbienteLogin.h"
#include "DialogoModal.h"
#include "Login.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "Widgets.h"

using namespace ambiente;

namespace {

// Drives the login dialog with simulated keys and clicks against a database and a config.ini, then
// reads the outcome from the recorded messages, the main window with its queries, and the stored
// values. The fixture tests share one environment, one recorder and one main window, built anew
// for each test; a typical one opens a TLoginForm on that window, calls entrar and checks what
// changed. Two tests instead lock or replace config.ini to see how the login copes. The last test
// does without the fixture and sets up the global data modules by hand around a database that
// brevant-newdb has just created.
const QString SEM_PERMISSAO = QStringLiteral("Usuário sem permissão pra acessar a empresa selecionada.");
const QString SENHA_INCORRETA = QStringLiteral("Senha incorreta.");
const QString SEM_NIVEL = QStringLiteral("O nível de acesso deste usuário não está cadastrado. Peça ao administrador "
                                         "do sistema que defina um nível de acesso válido para o usuário.");

class Login : public testing::Test {
protected:
    // Declaration order matters: members are built from top to bottom and destroyed in reverse, so
    // the main window goes first, then the recorder, and the environment they ran in goes last.
    AmbienteLogin amb;
    MessageRecorder mensagens;
    TPrincipalForm principal;

    // Picks the company and the user by their shown texts, types the password and presses "Entrar".
    static void entrar(QDialog &login, const QString &empresa, const QString &usuario, const QString &senha)
    {
        // An empty company or user leaves the choice the dialog came up with. A text that is not
        // in the list makes findText return -1, which clears the selection.
        auto *cbEmpresa = filho<QComboBox>(&login, "cb_empresa");
        auto *cbUsuario = filho<QComboBox>(&login, "cb_usuario");
        if (!empresa.isEmpty())
            cbEmpresa->setCurrentIndex(cbEmpresa->findText(empresa));
        if (!usuario.isEmpty())
            cbUsuario->setCurrentIndex(cbUsuario->findText(usuario));
        auto *edSenha = filho<QLineEdit>(&login, "ed_senha");
        // Some tests call this again on the same dialog, and without the clear the new password
        // would be appended to the old one.
        edSenha->clear();
        // Key events go through the edit's own handling of typed characters, so its turning to
        // capitals takes part in the test.
        QTest::keyClicks(edSenha, senha);
        // The click is handled before mouseClick returns, so callers can read the result and the
        // messages right away.
        QTest::mouseClick(filho<QPushButton>(&login, "bt_entrar"), Qt::LeftButton);
    }

    QVariant ultimoacesso(int idusuario) const
    {
        // The tests read an invalid value as "has not logged in yet". This uses the program's own
        // transaction, so a stamp seen here may still be uncommitted; proof of the commit needs a
        // second connection.
        return db::Query::scalar(DM->Transaction, "select ULTIMOACESSO from USUARIOS where IDUSUARIO = :id",
                                 {{"id", idusuario}});
    }
};

TEST_F(Login, TheChecksRunInTheirOrderAndAFailedOneWritesNothing)
{
    // Pairs of cases differ in one input to pin the order. ORFAO with a wrong password gets
    // SENHA_INCORRETA and with the right one SEM_NIVEL, so the level is looked at only once the
    // password has passed.
    const struct {
        const char *empresa;
        const char *usuario;
        const char *senha;
        QString mensagem;
    } casos[] = {
        // the company check comes first, whatever the password
        {"MINHA EMPRESA", "CAIXA", "errada", SEM_PERMISSAO},
        {"MINHA EMPRESA", "CAIXA", "caixa1", SEM_PERMISSAO},
        {"FILIAL NORTE", "CAIXA", "errada", SENHA_INCORRETA},
        {"OUTRA LTDA", "ADMIN", "SEGREDOX", SENHA_INCORRETA},
        {"OUTRA LTDA", "ADMIN", "", SENHA_INCORRETA},
        // the edit types capitals only: a password stored in lower case never matches
        {"MINHA EMPRESA", "MINUSCULA", "abc", SENHA_INCORRETA},
        // a level that does not exist, or none at all, is refused after the password
        {"MINHA EMPRESA", "ORFAO", "errada", SENHA_INCORRETA},
        {"MINHA EMPRESA", "ORFAO", SENHA_OUTROS, SEM_NIVEL},
        {"MINHA EMPRESA", "SEMNIVEL", SENHA_OUTROS, SEM_NIVEL},
    };
    // One dialog serves all the cases, so each refusal must also leave it usable for the next
    // attempt.
    TLoginForm login(&principal);
    login.show();
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.usuario) + " / " + c.empresa + " / " + c.senha);
        // Cleared on each pass so that the count below is of this attempt alone.
        mensagens.shown.clear();
        entrar(login, c.empresa, c.usuario, c.senha);
        // An ASSERT, because last() needs a list with at least one message.
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().text, c.mensagem);
        EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
        EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
        EXPECT_TRUE(login.isVisible());
        EXPECT_NE(login.result(), QDialog::Accepted);
        // every choice is kept
        EXPECT_EQ(filho<QComboBox>(&login, "cb_usuario")->currentText(), c.usuario);
        EXPECT_EQ(filho<QComboBox>(&login, "cb_empresa")->currentText(), c.empresa);
    }
    // Looked at once after all the attempts: a single write by one of them would show here.
    EXPECT_TRUE(amb.ini().readString("GERAL", "login_usuario").isEmpty());
    EXPECT_TRUE(amb.ini().readString("GERAL", "login_empresa").isEmpty());
    for (int u : {ADMIN, CAIXA, ORFAO, SEMNIVEL, MINUSCULA})
        EXPECT_FALSE(ultimoacesso(u).isValid()) << u;
    // The main window must look as it does with nobody logged in: company 1, no name after the
    // user label, and no access rights loaded.
    EXPECT_EQ(principal.sLabel1->text(), "1");
    EXPECT_EQ(principal.StatusUsuario->text(), "Usuário:");
    EXPECT_FALSE(principal.AcessoQuery->active());
}

TEST_F(Login, AUserNotLimitedToACompanyEntersAnyCompany)
{
    // Here the user comes before the company, the reverse of the table in the test above. CAIXA is
    // the counterpart to the two free users: it is refused for MINHA EMPRESA above but enters
    // FILIAL NORTE, its own company.
    const struct {
        const char *usuario;
        const char *empresa;
    } casos[] = {{"ADMIN", "OUTRA LTDA"}, {"LIVRE", "FILIAL NORTE"}, {"CAIXA", "FILIAL NORTE"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.usuario);
        // A login that succeeds closes its dialog, so each case opens a new one. The main window
        // is shared, so its company name must replace the one left by the case before.
        TLoginForm login(&principal);
        login.show();
        // The std::string makes this a comparison of the text; two const char pointers would be
        // compared by address.
        entrar(login, c.empresa, c.usuario, c.usuario == std::string("ADMIN") ? SENHA_ADMIN
                                              : c.usuario == std::string("CAIXA") ? SENHA_CAIXA
                                                                                   : SENHA_OUTROS);
        EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(principal.lb_nome_empresa->text(), c.empresa);
    }
}

TEST_F(Login, ASuccessfulLoginFillsTheContextRemembersTheChoiceAndStampsTheLastAccess)
{
    // Taken just before and just after the login, these two times bracket the stamp checked at the
    // end.
    const QDateTime antes = QDateTime::currentDateTime();
    TLoginForm login(&principal);
    login.show();
    entrar(login, "FILIAL NORTE", "ADMIN", "segredo"); // typed in lower case, read as capitals
    const QDateTime depois = QDateTime::currentDateTime();
    ASSERT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(login.result(), QDialog::Accepted);

    // The file keeps the ids and not the shown texts: ADMIN is user 1 and FILIAL NORTE is company
    // 2.
    EXPECT_EQ(amb.ini().readString("GERAL", "login_usuario"), "1");
    EXPECT_EQ(amb.ini().readString("GERAL", "login_empresa"), "2");
    EXPECT_EQ(amb.ini().readString("geral", "base"), amb.banco()) << "the other keys stay";

    EXPECT_EQ(filho<QLabel>(&principal, "sLabel1")->text(), "2");
    EXPECT_EQ(filho<QLabel>(&principal, "lb_nome_empresa")->text(), "FILIAL NORTE");
    EXPECT_EQ(filho<QLineEdit>(&principal, "sEdit1")->text(), "2 - FILIAL NORTE");
    EXPECT_EQ(filho<QLabel>(&principal, "StatusEmpresa")->text(), "2 - FILIAL NORTE");
    EXPECT_EQ(filho<QLabel>(&principal, "StatusUsuario")->text(), "Usuário: ADMIN");
    EXPECT_TRUE(filho<QToolButton>(&principal, "bt_empresa")->isEnabled());

    // The single row carries both the user's id and the description and flags of the access level.
    auto *acesso = filho<db::Query>(&principal, "AcessoQuery");
    ASSERT_EQ(acesso->recordCount(), 1);
    EXPECT_EQ(acesso->asInteger("IDUSUARIO"), 1);
    EXPECT_EQ(acesso->asString("DESCRICAO"), "ADMINISTRADOR");
    EXPECT_EQ(acesso->asInteger("ABA_COMERCIAL"), 1);
    EXPECT_EQ(acesso->asInteger("OS_RECA_RECIBO"), 1);

    // The settings queries must have moved to the chosen company, so the rows expected are those
    // of company 2.
    ASSERT_TRUE(DM->ConfigQuery->active());
    ASSERT_EQ(DM->ConfigQuery->recordCount(), 1);
    EXPECT_EQ(DM->ConfigQuery->asInteger("EMPRESA"), 2);
    EXPECT_EQ(DM->ConfigQuery->asString("CAB1"), "Cabeçalho 2");
    ASSERT_EQ(DM->ConfigCliQuery->recordCount(), 1);
    EXPECT_EQ(DM->ConfigCliQuery->asString("CAMPO1"), "Campo da 2");

    // committed: another workstation reads it
    auto outra = amb.outraEstacao();
    const QString stamp = db::Query::scalar(outra->defaultTransaction(),
                                            "select ULTIMOACESSO from USUARIOS where IDUSUARIO = 1")
                              .toString();
    outra->disconnect();
    // dd/MM/yyyy takes 10 characters, the separator 3 and hh:mm 5, which makes 18. Seconds or
    // padding would change the length.
    ASSERT_EQ(stamp.size(), 18) << stamp.toStdString();
    const QDateTime lido = QDateTime::fromString(stamp, "dd/MM/yyyy - hh:mm");
    ASSERT_TRUE(lido.isValid()) << stamp.toStdString();
    // The stamp has no seconds, so it reads back as the start of its minute. For a login at
    // 10:15:42.5 it gives 10:15:00, and the bound is 43 seconds earlier, 10:14:59.5. The extra
    // second is for the milliseconds: without it the bound would be 10:15:00.5 and a right stamp
    // would fail.
    EXPECT_GE(lido, antes.addSecs(-antes.time().second() - 1));
    // Dropping the seconds can only move the time back, so the upper bound needs no allowance.
    EXPECT_LE(lido, depois);
    // The stamp must land on the row of the user who logged in and on no other.
    EXPECT_FALSE(ultimoacesso(CAIXA).isValid());
}

// A company whose notes hold more than 8,191 characters (the cap of a UTF8 connection) logs
// in and reads them whole; a user's row held by another program gives a message in Portuguese.
TEST_F(Login, ALongCompanyNoteIsReadWholeAndARowInUseIsToldInPortuguese)
{
    // This makes 9,000 characters, and 18,001 bytes in UTF-8: 8,999 times two plus three for the
    // euro sign. The different last character shows that the tail arrived too.
    const QString nota = QString(8999, QChar(u'ç')) + QStringLiteral("€");
    db::Query::exec(DM->Transaction, "update CONFIG set O_ANOTA = :n where EMPRESA = 3", {{"n", nota}});
    // Makes the note permanent while the transaction stays open for the login that follows.
    DM->Transaction->commitRetaining();
    {
        // The block destroys this dialog before the second login begins on the same main window.
        TLoginForm login(&principal);
        login.show();
        entrar(login, "OUTRA LTDA", "ADMIN", SENHA_ADMIN);
        ASSERT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_EQ(DM->ConfigQuery->asString("O_ANOTA"), nota);
    }

    auto outra = amb.outraEstacao();
    // Left uncommitted on purpose: the open change holds row 1, the very row the login has to
    // stamp with the last access.
    db::Query::exec(outra->defaultTransaction(), "update USUARIOS set DICA = 'x' where IDUSUARIO = 1");
    TLoginForm login(&principal);
    login.show();
    entrar(login, "MINHA EMPRESA", "ADMIN", SENHA_ADMIN);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_TRUE(mensagens.last().text.contains("outro terminal")) << mensagens.last().text.toStdString();
    // The English word from the database's own error text must not reach the user.
    EXPECT_FALSE(mensagens.last().text.contains("conflict")) << mensagens.last().text.toStdString();
    EXPECT_NE(login.result(), QDialog::Accepted);
    // Lets go of the row and drops the change to DICA.
    outra->defaultTransaction()->rollback();
}

TEST_F(Login, ARestrictedUserLosesTheCompanySwitchAndReadsTheEmployeeAndEmptyFlags)
{
    TLoginForm login(&principal);
    login.show();
    entrar(login, "FILIAL NORTE", "CAIXA", SENHA_CAIXA);
    ASSERT_EQ(login.result(), QDialog::Accepted);
    // ADMIN entering the same company keeps this button enabled, so it is the user and not the
    // company that decides.
    EXPECT_FALSE(filho<QToolButton>(&principal, "bt_empresa")->isEnabled());
    EXPECT_EQ(principal.AcessoQuery->asString("TECNICO"), "Sim");
    EXPECT_EQ(principal.AcessoQuery->asString("VENDEDOR"), "Não");
    EXPECT_EQ(principal.AcessoQuery->asString("DESCRICAO"), "VENDAS");
    // a flag the level never set is empty, and empty allows
    EXPECT_TRUE(principal.AcessoQuery->isNull("COM_VENDAS_CAD"));
    EXPECT_TRUE(principal.permitido("COM_VENDAS_CAD"));
}

TEST_F(Login, TheNextStartPreselectsTheLastUserAndCompany)
{
    {
        // This login has to finish before the second dialog opens, because it leaves the choice
        // that one preselects.
        TLoginForm login(&principal);
        login.show();
        // nothing remembered yet: the first user by login and the lowest company code
        EXPECT_EQ(filho<QComboBox>(&login, "cb_usuario")->currentText(), "ADMIN");
        EXPECT_EQ(filho<QComboBox>(&login, "cb_empresa")->currentText(), "MINHA EMPRESA");
        entrar(login, "OUTRA LTDA", "LIVRE", SENHA_OUTROS);
        ASSERT_EQ(login.result(), QDialog::Accepted);
    }
    TLoginForm login(&principal);
    login.show();
    auto *usuarios = filho<QComboBox>(&login, "cb_usuario");
    auto *empresas = filho<QComboBox>(&login, "cb_empresa");
    EXPECT_EQ(usuarios->currentText(), "LIVRE");
    EXPECT_EQ(empresas->currentText(), "OUTRA LTDA");
    // lists in their order: users by login, companies by code
    QStringList logins, razoes;
    // Preselecting moves only the current index: LIVRE is current and still third in its list. The
    // companies follow codes 1, 2 and 3, which is not alphabetical order.
    for (int i = 0; i < usuarios->count(); ++i)
        logins << usuarios->itemText(i);
    for (int i = 0; i < empresas->count(); ++i)
        razoes << empresas->itemText(i);
    EXPECT_EQ(logins, QStringList({"ADMIN", "CAIXA", "LIVRE", "MINUSCULA", "ORFAO", "SEMCOMERCIAL", "SEMNIVEL",
                                   "SEMPEDIDO"}));
    EXPECT_EQ(razoes, QStringList({"MINHA EMPRESA", "FILIAL NORTE", "OUTRA LTDA"}));
    EXPECT_EQ(login.focusWidget(), login.ed_senha);

    // the user just logged in is preselected; typing the password and Enter is all it takes
    QTest::keyClicks(login.ed_senha, "123");
    EXPECT_EQ(login.ed_senha->echoMode(), QLineEdit::Password);
    // Return in the password field must do what a click on "Entrar" does.
    QTest::keyClick(login.ed_senha, Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(mensagens.shown.isEmpty());
}

TEST_F(Login, ARememberedValueThatMatchesNoRowShowsTheFirstRowAndEntrarUsesIt)
{
    // The two values are handled apart: no user has id 99, so the list falls back to its first
    // row, while company 2 exists and is still preselected.
    amb.ini().writeString("GERAL", "login_usuario", "99");
    amb.ini().writeString("GERAL", "login_empresa", "2");
    TLoginForm login(&principal);
    login.show();
    EXPECT_EQ(login.cb_usuario->currentText(), "ADMIN");
    EXPECT_EQ(login.cb_empresa->currentText(), "FILIAL NORTE");
    QTest::keyClicks(login.ed_senha, SENHA_ADMIN);
    QTest::keyClick(login.ed_senha, Qt::Key_Return);
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    // The successful login replaces the useless 99 with the id of the user who really entered.
    EXPECT_EQ(amb.ini().readString("GERAL", "login_usuario"), "1");
    EXPECT_EQ(principal.StatusUsuario->text(), "Usuário: ADMIN");
}

TEST_F(Login, AListThatIsReallyEmptyIsAskedFor)
{
    const struct {
        const char *tabela;
        const char *mensagem;
    } casos[] = {{"EMPRESA", "Selecione a empresa."}, {"USUARIOS", "Selecione o usuário."}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tabela);
        mensagens.shown.clear();
        // Each pass deletes under its own savepoint, because the second case needs the companies
        // back to get as far as the missing user. Declared before the dialog, the guard outlives
        // it.
        db::SavepointGuard vazia(DM->Transaction);
        // A query parameter can stand for a value but not for a table name, so the name is put
        // into the text.
        db::Query::exec(DM->Transaction, QStringLiteral("delete from %1").arg(c.tabela));
        // Built after the delete, so that its lists are loaded from the empty table.
        TLoginForm login(&principal);
        login.show();
        QTest::keyClicks(login.ed_senha, SENHA_ADMIN);
        QTest::keyClick(login.ed_senha, Qt::Key_Return);
        ASSERT_EQ(mensagens.shown.size(), 1);
        EXPECT_EQ(mensagens.last().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
        EXPECT_TRUE(login.isVisible());
        EXPECT_FALSE(ultimoacesso(ADMIN).isValid());
    }
}

TEST_F(Login, AConfigIniThatCannotBeWrittenIsToldAndTheLoginGoesOn)
{
    QTemporaryDir outra;
    // Opening a folder for writing fails for root as well, whom a read-only file would not stop.
    ASSERT_TRUE(QDir(outra.path()).mkdir("config.ini")); // a folder where the file should be
    // The database is already open, so the move affects only where config.ini is looked for.
    setAppDir(outra.path());
    TLoginForm login(&principal);
    login.show();
    entrar(login, "MINHA EMPRESA", "ADMIN", SENHA_ADMIN);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "ATENÇÃO");
    EXPECT_TRUE(mensagens.last().text.startsWith("Não foi possível gravar a empresa e o usuário deste acesso"));
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(principal.sEdit1->text(), "1 - MINHA EMPRESA");
    // The stamp lives in the database, so it is written although the file could not be.
    EXPECT_TRUE(ultimoacesso(ADMIN).isValid());
}

// A file the system refuses to change, even to root (the immutable attribute); not active
// where the file system or the user's rights do not allow setting it.
class Imutavel {
public:
    // Reading rights are enough for the attribute calls. If the file cannot be opened, the
    // descriptor is negative, no attribute is touched and ativo() stays false.
    explicit Imutavel(const QString &arquivo)
        : m_fd(::open(QFile::encodeName(arquivo).constData(), O_RDONLY))
    {
        m_ativo = m_fd >= 0 && mudar(true);
    }
    ~Imutavel()
    {
        // The attribute has to go while the descriptor is still open; an immutable file cannot be
        // deleted, so its folder could not be removed either. It is cleared only if this object
        // set it.
        if (m_ativo)
            mudar(false);
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ativo() const { return m_ativo; }

private:
    // Reads the current flags first and changes one bit, so the file's other attributes survive:
    // 0x80000 becomes 0x80010 when locking and 0x80000 again when unlocking. False means that the
    // flags could not be read or set.
    bool mudar(bool ligar)
    {
        int flags = 0;
        if (ioctl(m_fd, FS_IOC_GETFLAGS, &flags) != 0)
            return false;
        flags = ligar ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        return ioctl(m_fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    // Owned by the object and kept open for its whole life, because unlocking uses it again.
    int m_fd;
    bool m_ativo = false;
};

TEST_F(Login, AConfigIniThatCannotBeWrittenIsToldOnlyWhenTheRememberedChoiceChanges)
{
    // Users and companies are remembered by id, so this stands for ADMIN in MINHA EMPRESA.
    amb.ini().writeString("GERAL", "login_usuario", "1");
    amb.ini().writeString("GERAL", "login_empresa", "1");
    // Read before the lock; the lambda closes the file again before the attribute is set.
    const QByteArray antes = [&] { QFile f(configIniPath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // A local object, so the lock is gone before the fixture is torn down.
    Imutavel travado(configIniPath());
    if (!travado.ativo())
        GTEST_SKIP() << "the immutable attribute cannot be set here";
    const struct {
        const char *empresa;
        // The first case equals what is stored, so no write is tried. Company 2 differs, and the
        // failed write gives one message. The file still says 1 after that, so going back to MINHA
        // EMPRESA is silent again.
        int avisos;
    } casos[] = {{"MINHA EMPRESA", 0}, {"FILIAL NORTE", 1}, {"MINHA EMPRESA", 0}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.empresa);
        mensagens.shown.clear();
        TLoginForm login(&principal);
        login.show();
        entrar(login, c.empresa, "ADMIN", SENHA_ADMIN);
        EXPECT_EQ(login.result(), QDialog::Accepted);
        ASSERT_EQ(mensagens.shown.size(), c.avisos) << mensagens.texts().join('|').toStdString();
        if (c.avisos) {
            EXPECT_TRUE(mensagens.last().text.startsWith("Não foi possível gravar a empresa e o usuário"));
        }
        EXPECT_EQ(principal.lb_nome_empresa->text(), c.empresa);
    }
    QFile f(configIniPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
}

TEST_F(Login, LembreteDeSenhaShowsTheChosenUsersHint)
{
    TLoginForm login(&principal);
    login.show();
    // The dialog comes up on ADMIN, so choosing CAIXA shows that the hint follows the current
    // choice and needs no password.
    login.cb_usuario->setCurrentIndex(login.cb_usuario->findText("CAIXA"));
    QTest::mouseClick(filho<QPushButton>(&login, "bt_lembrete"), Qt::LeftButton);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "Dica de Senha");
    EXPECT_EQ(mensagens.last().text, "nome do gato");
    EXPECT_EQ(mensagens.last().icon, ui::Icon::Information);
    EXPECT_TRUE(login.isVisible());
}

TEST_F(Login, OnlyEntrarAndFecharSistemaCloseTheDialog)
{
    TLoginForm login(&principal);
    login.show();
    // Escape rejects an ordinary QDialog, and close() goes through the close event instead, so
    // each way out is tried separately.
    QTest::keyClick(&login, Qt::Key_Escape);
    EXPECT_TRUE(login.isVisible());
    QTest::keyClick(&login, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(login.isVisible());
    login.close();
    EXPECT_TRUE(login.isVisible());
    QTest::mouseClick(filho<QPushButton>(&login, "bt_fechar"), Qt::LeftButton);
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(login.result(), QDialog::Rejected);
    EXPECT_TRUE(mensagens.shown.isEmpty());
}

TEST_F(Login, FormCreateShowsTheLoginModallyAndFecharSistemaEndsWithNothingWritten)
{
    // FormCreate does not return until the dialog closes, so the action on the dialog has to be in
    // place before the call.
    DialogoModal fechar([](QDialog &d) {
        EXPECT_EQ(LoginForm, &d) << "the global instance points at the running form";
        QTest::mouseClick(filho<QPushButton>(&d, "bt_fechar"), Qt::LeftButton);
    });
    EXPECT_FALSE(principal.FormCreate());
    EXPECT_TRUE(fechar.abriu());
    EXPECT_EQ(fechar.nome(), "LoginForm");
    // Once the dialog is gone, the global must not keep pointing at it.
    EXPECT_EQ(LoginForm, nullptr);
    EXPECT_TRUE(amb.ini().readString("GERAL", "login_usuario").isEmpty());
    EXPECT_FALSE(ultimoacesso(ADMIN).isValid());

    // The same main window can start again after a cancelled login, this time with the true
    // result.
    DialogoModal entrarAdmin([](QDialog &d) { entrar(d, "MINHA EMPRESA", "ADMIN", SENHA_ADMIN); });
    EXPECT_TRUE(principal.FormCreate());
    EXPECT_TRUE(entrarAdmin.abriu());
    EXPECT_EQ(principal.sEdit1->text(), "1 - MINHA EMPRESA");
    EXPECT_TRUE(ultimoacesso(ADMIN).isValid());
}

// First use: a database fresh from brevant-newdb and nothing remembered on the workstation.
TEST(PrimeiroUso, ANewDatabaseEntersWithThePasswordAndEnterAlone)
{
    QTemporaryDir pasta;
    const QString banco = QDir(pasta.path()).filePath("brevant.fdb");
    QProcess novo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password is given in lower case and typed that way below, where the edit turns it into
    // capitals; the login passes only if the new database accepts those.
    env.insert("BREVANT_ADMIN_PASSWORD", "primeira");
    novo.setProcessEnvironment(env);
    novo.start(QDir(qEnvironmentVariable("BREVANT_BIN_DIR")).filePath("brevant-newdb"), {banco});
    // Up to two minutes, because building a whole database can outlast the 30-second default.
    ASSERT_TRUE(novo.waitForFinished(120000));
    ASSERT_EQ(novo.exitCode(), 0) << novo.readAllStandardError().toStdString();

    setAppDir(pasta.path());
    IniFile(configIniPath()).writeString("geral", "base", banco);
    MessageRecorder mensagens;
    // The order counts: the database is named before it is connected, and DM_OS is built on DM.
    DM = new TDM;
    DM->Database->setDatabaseName(banco);
    DM->Database->connect();
    DM_OS = new TDM_OS(DM);
    {
        // The block destroys the windows before the data modules they use are deleted.
        TPrincipalForm principal;
        TLoginForm login(&principal);
        login.show();
        EXPECT_EQ(login.cb_empresa->currentText(), "MINHA EMPRESA");
        EXPECT_EQ(login.cb_usuario->currentText(), "ADMIN");
        // An ASSERT, because the keys below go to whichever widget has the focus.
        ASSERT_EQ(login.focusWidget(), login.ed_senha);
        QTest::keyClicks(login.focusWidget(), "primeira");
        QTest::keyClick(login.focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join('|').toStdString();
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_EQ(principal.sEdit1->text(), "1 - MINHA EMPRESA");
        EXPECT_EQ(principal.StatusUsuario->text(), "Usuário: ADMIN");
        EXPECT_EQ(IniFile(configIniPath()).readString("GERAL", "login_empresa"), "1");
    }
    // Undone in reverse: DM_OS goes before the DM it was built on, and the globals are reset so
    // that nothing keeps a dangling pointer.
    delete DM_OS;
    DM_OS = nullptr;
    DM->Database->disconnect();
    delete DM;
    DM = nullptr;
    // The folder is deleted when the test ends, so the program's path must no longer lead into it.
    setAppDir(QString());
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the tests run, since Qt allows no widget without it.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
