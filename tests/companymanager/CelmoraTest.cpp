// Celmora on real database files: the company list, its edit dialog, the delete question,
// the SQL console on Celmora's own connection, and Celmora beside Brevant on one file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include "DbError.h"
#include "DM.h"
#include "IniFile.h"
#include "Login.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "SQLForm.h"
#include "TestDb.h"
#include "Transaction.h"
#include "companymanager/Cad.h"
#include "companymanager/Principal.h"
#include "ui/DBControls.h"

using celmora::TCadForm;
using celmora::TPrincipalForm;
using db::Query;

namespace {

const QString LISTA_DO_LOGIN = QStringLiteral("select idempresa, razao from empresa order by idempresa");

// Runs `acao` on the modal dialog of type T as soon as it is shown (inside its exec()).
template<typename T>
void quandoAbrir(std::function<void(T *)> acao)
{
    auto *timer = new QTimer;
    auto *relogio = new QElapsedTimer;
    relogio->start();
    QObject::connect(timer, &QTimer::timeout, [timer, relogio, acao] {
        T *d = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!d && relogio->elapsed() < 10000)
            return;
        timer->stop();
        timer->deleteLater();
        delete relogio;
        if (d)
            acao(d);
        else
            ADD_FAILURE() << "the dialog did not open";
    });
    timer->start(10);
}

// The schema with two companies (one with every column filled) and GEN_EMPRESA_ID at 40,
// built once; each test gets a copy in a program folder with its own config.ini.
class Celmora : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_modelo = TestDb::withSchema([](db::Transaction *tr) {
            Query::exec(tr, QString::fromUtf8(
                                "insert into EMPRESA (IDEMPRESA, RAZAO, CNPJ, NOMEFANTASIA, IE, FONE, CEP, ENDERECO, NUMERO, "
                                "BAIRRO, CODCIDADE, CIDADE, UF, CERTCAMINHO, EMSG, SERIENFE, CONT_NOME) values (1, "
                                "'Matriz Comércio Ltda', '12.345.678/0001-95', 'Matriz', '123', '1133334444', 1310100, "
                                "'Av. Paulista', '1000', 'Bela Vista', 3550308, 'São Paulo', 'SP', '/cert/a.pfx', "
                                "'Obrigado', 1, 'Contador')"));
            Query::exec(tr, QStringLiteral("insert into EMPRESA (IDEMPRESA, RAZAO, CNPJ) values (2, 'Filial Norte', '22')"));
            Query::exec(tr, QStringLiteral("set generator GEN_EMPRESA_ID to 40"));
        }).release();
    }

    static void TearDownTestSuite()
    {
        delete s_modelo;
        s_modelo = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("empresas.fdb"));
        ASSERT_TRUE(QFile::copy(s_modelo->path(), m_path));
        setAppDir(m_dir.path());
        IniFile(configIniPath()).writeString(QStringLiteral("geral"), QStringLiteral("base"), m_path);
    }

    void TearDown() override
    {
        form.reset();
        setAppDir(QString());
    }

    // Celmora's main window, shown (its start-up connects and lists the companies).
    void abrir()
    {
        form = std::make_unique<TPrincipalForm>();
        form->show();
        grade = form->findChild<ui::DBGrid *>(QStringLiteral("sDBGrid1"));
        ASSERT_TRUE(grade);
    }

    // Another workstation on the same file.
    std::unique_ptr<db::Database> outraEstacao() const
    {
        auto d = std::make_unique<db::Database>();
        d->setDatabaseName(m_path);
        d->connect();
        return d;
    }

    QPushButton *botao(const char *nome) const { return form->findChild<QPushButton *>(QString::fromLatin1(nome)); }
    static QPushButton *botao(QWidget *w, const char *nome) { return w->findChild<QPushButton *>(QString::fromLatin1(nome)); }
    static ui::DBEdit *campo(QWidget *w, const char *nome) { return w->findChild<ui::DBEdit *>(QString::fromLatin1(nome)); }

    static void digitar(ui::DBEdit *e, const QString &texto)
    {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        // key by key, accented letters included, as typed
        for (const QChar c : texto) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(e, &press);
            QApplication::sendEvent(e, &release);
        }
    }

    // The row of EMPRESA as the database holds it, seen from another attachment.
    QVariantMap linha(int idempresa) const
    {
        auto d = outraEstacao();
        Query q(d.get(), d->defaultTransaction());
        q.setSQL(QStringLiteral("select * from EMPRESA where IDEMPRESA = :id"));
        q.setParam(QStringLiteral("id"), idempresa);
        q.open();
        QVariantMap m;
        if (!q.isEmpty())
            for (const QString &f : q.fieldNames())
                m.insert(f, q.value(f));
        return m;
    }

    QStringList listaNaGrade() const
    {
        QStringList l;
        for (int r = 0; r < grade->model()->rowCount(); ++r)
            l << grade->model()->index(r, 0).data().toString() + QLatin1Char('|')
                     + grade->model()->index(r, 1).data().toString();
        return l;
    }

    MessageRecorder mensagens;
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<TPrincipalForm> form;
    ui::DBGrid *grade = nullptr;
    static inline TestDb *s_modelo = nullptr;
};

TEST_F(Celmora, JanelaPrincipalListaAsEmpresas)
{
    abrir();
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(form->windowTitle(), "Gerenciamento de Empresas");
    EXPECT_EQ(form->findChild<QLabel *>(QStringLiteral("sLabel1"))->text(), "Lista de Empresas");
    ASSERT_EQ(grade->model()->columnCount(), 3);
    EXPECT_EQ(grade->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código"));
    EXPECT_EQ(grade->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Razão Social"));
    EXPECT_EQ(grade->model()->headerData(2, Qt::Horizontal).toString(), "CNPJ");
    EXPECT_EQ(listaNaGrade().size(), 2);
    EXPECT_TRUE(listaNaGrade().contains(QString::fromUtf8("1|Matriz Comércio Ltda")));
    EXPECT_TRUE(listaNaGrade().contains(QStringLiteral("2|Filial Norte")));
    EXPECT_EQ(grade->selectionBehavior(), QAbstractItemView::SelectRows);

    EXPECT_EQ(botao("sBitBtn2")->text(), "Cadastrar");
    EXPECT_EQ(botao("sBitBtn3")->text(), "Alterar");
    EXPECT_EQ(botao("sBitBtn4")->text(), "Excluir");
    EXPECT_EQ(botao("sBitBtn1")->text(), "Fechar");
    auto *outros = form->findChild<QToolButton *>(QStringLiteral("sSpeedButton1"));
    ASSERT_TRUE(outros && outros->menu());
    EXPECT_EQ(outros->text(), "Outros");
    const QList<QAction *> itens = outros->menu()->actions();
    ASSERT_EQ(itens.size(), 2);
    EXPECT_EQ(itens[0]->text(), ":: Outros");
    EXPECT_FALSE(itens[0]->isEnabled());
    EXPECT_EQ(itens[1]->text(), "Comandos SQL");
    EXPECT_EQ(itens[1]->objectName(), "ComandosSQL1");
}

// A company added with only its name: the next code of GEN_EMPRESA_ID, the other columns
// empty, saved at once.
TEST_F(Celmora, CadastrarSoComONomeTomaOProximoCodigoDoGerador)
{
    abrir();
    bool dialogoCerto = false;
    quandoAbrir<TCadForm>([&](TCadForm *d) {
        dialogoCerto = d->windowTitle() == "Cadastro" && campo(d, "sDBEdit1")->text().isEmpty()
                       && botao(d, "sBitBtn1")->text() == "Gravar" && botao(d, "sBitBtn2")->text() == "Cancelar";
        EXPECT_EQ(form->EmpresaQuery->state(), db::DatasetState::Insert);
        digitar(campo(d, "sDBEdit1"), QString::fromUtf8("Nova Indústria"));
        QTest::mouseClick(botao(d, "sBitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    EXPECT_TRUE(dialogoCerto);
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(form->EmpresaQuery->state(), db::DatasetState::Browse);
    EXPECT_EQ(listaNaGrade().last(), QString::fromUtf8("41|Nova Indústria"));

    // committed: another workstation sees it
    const QVariantMap nova = linha(41);
    ASSERT_FALSE(nova.isEmpty());
    EXPECT_EQ(nova.value("RAZAO").toString(), QString::fromUtf8("Nova Indústria"));
    for (auto it = nova.begin(); it != nova.end(); ++it)
        if (it.key() != "IDEMPRESA" && it.key() != "RAZAO") {
            EXPECT_FALSE(it.value().isValid()) << it.key().toStdString();
        }

    // the next one follows the generator, also after another workstation took a code
    auto outra = outraEstacao();
    Query::scalar(outra->defaultTransaction(), QStringLiteral("select gen_id(GEN_EMPRESA_ID, 1) from rdb$database"));
    quandoAbrir<TCadForm>([&](TCadForm *d) {
        digitar(campo(d, "sDBEdit1"), QStringLiteral("Outra"));
        digitar(campo(d, "sDBEdit2"), QStringLiteral("99.999.999/0001-99"));
        digitar(campo(d, "sDBEdit3"), QStringLiteral("Fantasia"));
        QTest::mouseClick(botao(d, "sBitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    const QVariantMap outraEmpresa = linha(43);
    EXPECT_EQ(outraEmpresa.value("RAZAO").toString(), "Outra");
    EXPECT_EQ(outraEmpresa.value("CNPJ").toString(), "99.999.999/0001-99");
    EXPECT_EQ(outraEmpresa.value("NOMEFANTASIA").toString(), "Fantasia");
}

// Changing the name writes the name: every other column stays as the table holds it, also
// one that another workstation changed after Celmora read the list.
TEST_F(Celmora, AlterarONomeMantemAsOutrasColunas)
{
    abrir();
    const QVariantMap antes = linha(1);
    auto outra = outraEstacao();
    Query::exec(outra->defaultTransaction(), QStringLiteral("update EMPRESA set ENDERECO = 'Rua Nova' where IDEMPRESA = 1"));
    outra->defaultTransaction()->commitRetaining();

    ASSERT_TRUE(form->EmpresaQuery->locate(QStringLiteral("IDEMPRESA"), 1));
    quandoAbrir<TCadForm>([&](TCadForm *d) {
        EXPECT_EQ(campo(d, "sDBEdit1")->text(), QString::fromUtf8("Matriz Comércio Ltda"));
        EXPECT_EQ(campo(d, "sDBEdit2")->text(), "12.345.678/0001-95");
        EXPECT_EQ(campo(d, "sDBEdit3")->text(), "Matriz");
        digitar(campo(d, "sDBEdit1"), QStringLiteral("Matriz Renomeada"));
        QTest::mouseClick(botao(d, "sBitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(botao("sBitBtn3"), Qt::LeftButton);
    EXPECT_TRUE(mensagens.shown.isEmpty()) << mensagens.texts().join(" | ").toStdString();

    QVariantMap esperado = antes;
    esperado["RAZAO"] = QStringLiteral("Matriz Renomeada");
    esperado["ENDERECO"] = QStringLiteral("Rua Nova");
    EXPECT_EQ(linha(1), esperado);
    EXPECT_TRUE(listaNaGrade().contains(QStringLiteral("1|Matriz Renomeada")));
}

TEST_F(Celmora, AlterarEExcluirComListaVaziaNaoFazemNada)
{
    {
        auto outra = outraEstacao();
        Query::exec(outra->defaultTransaction(), QStringLiteral("delete from EMPRESA"));
        outra->defaultTransaction()->commit();
        outra->disconnect();
    }
    abrir();
    ASSERT_EQ(grade->model()->rowCount(), 0);
    int dialogos = 0;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            ++dialogos;
            m->close();
        }
    });
    vigia.start(10);
    QTest::mouseClick(botao("sBitBtn3"), Qt::LeftButton);
    QTest::mouseClick(botao("sBitBtn4"), Qt::LeftButton);
    QTest::qWait(50);
    vigia.stop();
    EXPECT_EQ(dialogos, 0);
    EXPECT_TRUE(mensagens.shown.isEmpty());
    EXPECT_EQ(form->EmpresaQuery->state(), db::DatasetState::Browse);

    // on the empty list "Cadastrar" starts the first row
    quandoAbrir<TCadForm>([&](TCadForm *d) {
        digitar(campo(d, "sDBEdit1"), QStringLiteral("Primeira"));
        QTest::mouseClick(botao(d, "sBitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    EXPECT_EQ(listaNaGrade(), QStringList{"41|Primeira"});
}

// Leaving the dialog without "Gravar" (button or close box) discards the new row or the change.
TEST_F(Celmora, SairDoDialogoSemGravarDescarta)
{
    abrir();
    const QStringList lista = listaNaGrade();
    const std::function<void(TCadForm *)> saidas[] = {
        [](TCadForm *d) { QTest::mouseClick(botao(d, "sBitBtn2"), Qt::LeftButton); },
        [](TCadForm *d) { d->close(); },
        [](TCadForm *d) { QTest::keyClick(d, Qt::Key_Escape); },
    };
    for (const auto &sair : saidas) {
        quandoAbrir<TCadForm>([&](TCadForm *d) {
            digitar(campo(d, "sDBEdit1"), QStringLiteral("Descartada"));
            sair(d);
        });
        QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
        EXPECT_EQ(form->EmpresaQuery->state(), db::DatasetState::Browse);
        EXPECT_EQ(listaNaGrade(), lista);

        ASSERT_TRUE(form->EmpresaQuery->locate(QStringLiteral("IDEMPRESA"), 2));
        quandoAbrir<TCadForm>([&](TCadForm *d) {
            digitar(campo(d, "sDBEdit1"), QStringLiteral("Alterada"));
            sair(d);
        });
        QTest::mouseClick(botao("sBitBtn3"), Qt::LeftButton);
        EXPECT_EQ(form->EmpresaQuery->state(), db::DatasetState::Browse);
        EXPECT_EQ(listaNaGrade(), lista);
    }
    form->Transaction->commitRetaining();
    auto outra = outraEstacao();
    EXPECT_EQ(Query::scalar(outra->defaultTransaction(), QStringLiteral("select count(*) from EMPRESA")).toLongLong(), 2);
    EXPECT_EQ(linha(2).value("RAZAO").toString(), "Filial Norte");
    // no generator value was spent on the discarded rows
    EXPECT_EQ(Query::scalar(outra->defaultTransaction(), QStringLiteral("select gen_id(GEN_EMPRESA_ID, 0) from rdb$database"))
                  .toLongLong(),
              40);
}

// A save the database refuses shows its message and keeps the dialog open with the row as
// typed; "Cancelar" then discards it.
TEST_F(Celmora, GravarRecusadoMantemODialogoAberto)
{
    abrir();
    auto outra = outraEstacao();
    Query::exec(outra->defaultTransaction(), QStringLiteral("update EMPRESA set FONE = '1' where IDEMPRESA = 2"));
    // not committed: the row is held by the other workstation

    ASSERT_TRUE(form->EmpresaQuery->locate(QStringLiteral("IDEMPRESA"), 2));
    bool abertoDepoisDoErro = false;
    quandoAbrir<TCadForm>([&](TCadForm *d) {
        digitar(campo(d, "sDBEdit1"), QStringLiteral("Em conflito"));
        QTest::mouseClick(botao(d, "sBitBtn1"), Qt::LeftButton);
        abertoDepoisDoErro = d->isVisible() && form->EmpresaQuery->state() == db::DatasetState::Edit
                             && campo(d, "sDBEdit1")->text() == "Em conflito";
        QTest::mouseClick(botao(d, "sBitBtn2"), Qt::LeftButton);
    });
    QTest::mouseClick(botao("sBitBtn3"), Qt::LeftButton);
    EXPECT_TRUE(abertoDepoisDoErro);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().icon, ui::Icon::Error);
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("sendo alterado em outro terminal")))
        << mensagens.last().text.toStdString();
    EXPECT_EQ(form->EmpresaQuery->state(), db::DatasetState::Browse);
    EXPECT_TRUE(listaNaGrade().contains(QStringLiteral("2|Filial Norte")));
    outra->defaultTransaction()->rollback();
}

TEST_F(Celmora, ExcluirPerguntaComONomeEExcluiSoComSim)
{
    abrir();
    ASSERT_TRUE(form->EmpresaQuery->locate(QStringLiteral("IDEMPRESA"), 2));
    mensagens.answer(QMessageBox::No);
    QTest::mouseClick(botao("sBitBtn4"), Qt::LeftButton);
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "Excluir");
    EXPECT_EQ(mensagens.last().text, "Deseja excluir a empresa selecionada?\nFilial Norte");
    EXPECT_EQ(mensagens.last().icon, ui::Icon::Warning);
    EXPECT_EQ(mensagens.last().buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_FALSE(linha(2).isEmpty());

    // business rows of the company do not stop the delete
    Query::exec(form->Transaction, QStringLiteral("insert into CLIENTES (IDCLIENTE, EMPRESA, RAZAO) values (1, 2, 'Cli')"));
    mensagens.answer(QMessageBox::Yes);
    QTest::mouseClick(botao("sBitBtn4"), Qt::LeftButton);
    EXPECT_EQ(mensagens.shown.size(), 2);
    EXPECT_TRUE(linha(2).isEmpty());
    EXPECT_EQ(listaNaGrade().size(), 1);
    auto outra = outraEstacao();
    EXPECT_EQ(Query::scalar(outra->defaultTransaction(), QStringLiteral("select count(*) from CLIENTES where EMPRESA = 2"))
                  .toLongLong(),
              1);
}

// "Comandos SQL" opens the console on Celmora's own connection; selects read in a read-only
// transaction of the console's own.
TEST_F(Celmora, ComandosSQLNaConexaoDoCelmora)
{
    abrir();
    bool mesmaConexao = false;
    QString contagem;
    quandoAbrir<TSQLForm>([&](TSQLForm *s) {
        mesmaConexao = s->IBQuery1->database() == form->Database && s->IBQuery1->transaction() != form->Transaction
                       && s->IBQuery1->transaction()->database() == form->Database
                       && s->IBQuery1->transaction()->readOnly();
        auto *editor = s->findChild<QPlainTextEdit *>(QStringLiteral("AdvMemo1"));
        editor->setPlainText(QStringLiteral("insert into EMPRESA (IDEMPRESA, RAZAO) values (50, 'Via SQL')"));
        QTest::mouseClick(botao(s, "sBitBtn1"), Qt::LeftButton);
        editor->setPlainText(QStringLiteral("select count(*) as TOTAL from EMPRESA"));
        QTest::mouseClick(botao(s, "sBitBtn1"), Qt::LeftButton);
        contagem = s->DBAdvGrid1->model()->index(0, 0).data().toString();
        QTest::mouseClick(botao(s, "sBitBtn3"), Qt::LeftButton);
    });
    form->ComandosSQL1->trigger();
    EXPECT_TRUE(mesmaConexao);
    EXPECT_EQ(contagem, "3");
    EXPECT_EQ(mensagens.texts(), QStringList{"Comando SQL Executado com Sucesso !!!"});
    // committed at once, and kept when Celmora's own transaction is undone
    EXPECT_EQ(linha(50).value("RAZAO").toString(), "Via SQL");
    form->Transaction->rollbackRetaining();
    EXPECT_EQ(linha(50).value("RAZAO").toString(), "Via SQL");
}

// A database that cannot be reached: the driver's message, an empty list, and the buttons
// report instead of failing.
TEST_F(Celmora, BancoInacessivelMostraAMensagemDoDriver)
{
    IniFile(configIniPath()).writeString(QStringLiteral("geral"), QStringLiteral("base"),
                                         m_dir.filePath(QStringLiteral("naoexiste.fdb")));
    abrir();
    ASSERT_EQ(mensagens.shown.size(), 1);
    EXPECT_EQ(mensagens.last().title, "ERRO");
    EXPECT_TRUE(mensagens.last().text.contains(QStringLiteral("naoexiste.fdb"))) << mensagens.last().text.toStdString();
    EXPECT_EQ(grade->model()->rowCount(), 0);
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);
    EXPECT_EQ(mensagens.shown.size(), 2);
    QTest::mouseClick(botao("sBitBtn3"), Qt::LeftButton);
    QTest::mouseClick(botao("sBitBtn4"), Qt::LeftButton);
    EXPECT_EQ(mensagens.shown.size(), 2);
}

// Celmora beside Brevant on one embedded file: a company saved in Celmora is in the login's
// company list of a program started afterwards; a real celmora process runs while another
// attachment holds the file.
TEST_F(Celmora, LadoALadoComOBrevantNoMesmoArquivo)
{
    auto brevant = outraEstacao(); // Brevant running on the same file the whole time
    Query naLista(brevant.get(), brevant->defaultTransaction());
    naLista.setSQL(LISTA_DO_LOGIN);
    naLista.open();
    ASSERT_EQ(naLista.recordCount(), 2);

    abrir();
    quandoAbrir<TCadForm>([&](TCadForm *d) {
        digitar(campo(d, "sDBEdit1"), QStringLiteral("Empresa Lado a Lado"));
        QTest::mouseClick(botao(d, "sBitBtn1"), Qt::LeftButton);
    });
    QTest::mouseClick(botao("sBitBtn2"), Qt::LeftButton);

    // Brevant started again: its login lists the new company
    QProcess proximo;
    proximo.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--lista-login"), m_path});
    ASSERT_TRUE(proximo.waitForFinished(60000));
    EXPECT_EQ(proximo.exitCode(), 0) << proximo.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(proximo.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QString::fromUtf8("1|Matriz Comércio Ltda"), "2|Filial Norte", "41|Empresa Lado a Lado"}));
    form.reset(); // Celmora closes

    // the real program in its own folder, while this process holds the file
    const QString binDir = qEnvironmentVariable("BREVANT_BIN_DIR");
    ASSERT_FALSE(binDir.isEmpty());
    QTemporaryDir pasta;
    const QString programa = QDir(pasta.path()).filePath(QStringLiteral("celmora"));
    ASSERT_TRUE(QFile::copy(QDir(binDir).filePath(QStringLiteral("celmora")), programa));
    QFile::setPermissions(programa, QFile::permissions(programa) | QFileDevice::ExeOwner);
    IniFile(QDir(pasta.path()).filePath(QStringLiteral("config.ini")))
        .writeString(QStringLiteral("GERAL"), QStringLiteral("base"), m_path);
    QProcess celmora;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    celmora.setProcessEnvironment(env);
    celmora.start(programa, {});
    ASSERT_TRUE(celmora.waitForStarted());

    // Celmora's attachment with its company list prepared shows in the monitoring tables
    const QString monitor = QStringLiteral(
        "select count(*) from MON$ATTACHMENTS a join MON$STATEMENTS s on s.MON$ATTACHMENT_ID = a.MON$ATTACHMENT_ID "
        "where a.MON$ATTACHMENT_ID <> current_connection "
        "and cast(substring(s.MON$SQL_TEXT from 1 for 60) as varchar(60)) = 'select * from EMPRESA'");
    qint64 visto = 0;
    QElapsedTimer relogio;
    relogio.start();
    // a bound for a loaded machine, not a time the start must meet
    while (visto == 0 && relogio.elapsed() < 180000 && celmora.state() == QProcess::Running) {
        brevant->defaultTransaction()->commit(); // a new monitoring snapshot
        visto = Query::scalar(brevant->defaultTransaction(), monitor).toLongLong();
        if (!visto)
            QTest::qWait(100);
    }
    EXPECT_EQ(visto, 1) << celmora.readAllStandardError().toStdString();
    EXPECT_EQ(celmora.state(), QProcess::Running) << celmora.readAllStandardError().toStdString();

    // both write while the other holds the file
    Query::exec(brevant->defaultTransaction(), QStringLiteral("update EMPRESA set FONE = '5' where IDEMPRESA = 1"));
    brevant->defaultTransaction()->commitRetaining();
    celmora.kill(); // ended at once, without its normal close
    ASSERT_TRUE(celmora.waitForFinished(30000));
    EXPECT_EQ(linha(1).value("FONE").toString(), "5");
}

// The child half: Brevant started after Celmora saved; its login lists the companies.
int listaLogin(const QString &path)
{
    try {
        QTemporaryDir pasta; // a program folder with no remembered choice
        setAppDir(pasta.path());
        DM = new TDM;
        DM->Database->setDatabaseName(path);
        DM->Database->connect();
        TLoginForm login;
        login.FormShow();
        for (int i = 0; i < login.cb_empresa->count(); ++i)
            printf("%s|%s\n", login.cb_empresa->itemData(i).toString().toUtf8().constData(),
                   login.cb_empresa->itemText(i).toUtf8().constData());
        DM->Database->disconnect();
        return 0;
    } catch (const db::DbError &e) {
        fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (argc == 3 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--lista-login"))
        return listaLogin(QString::fromLocal8Bit(argv[2]));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
