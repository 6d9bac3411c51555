/*
 * Tests how the program starts, through TDM::DataModuleCreate() with different arguments and
 * config.ini files. Each start test points the application folder at a temporary one, records the
 * messages shown and checks the return value and, in most cases, the connection. The application
 * folder, DM and DM_OS are global state, so a test has to set them up before the start and release
 * them in order afterwards.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include "DM.h"
#include "IniFile.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "TestDb.h"
#include "Upgrade.h"

namespace {

const char *connectionMessage =
    "Não foi possível realizar a comunicação com o banco de dados. Verifique as configurações ou entre em "
    "contato com o suporte da Vexa Vadedizi.";

// A program folder with its own config.ini.
struct ProgramDir {
    QTemporaryDir dir;
    explicit ProgramDir(const QString &base, const QString &section = "geral")
    {
        // The folder is set before configIniPath() is asked for, so that the file is written in
        // the temporary folder.
        setAppDir(dir.path());
        IniFile(configIniPath()).writeString(section, "base", base);
    }
    // Runs before dir is deleted, so the application folder does not go on pointing at a removed
    // path.
    ~ProgramDir() { setAppDir(QString()); }
};

// Counts the splash screens shown while it lives.
struct SplashCount : QObject {
    int shown = 0;
    // A filter on the application object sees the events of the other objects too, so the splash
    // is counted without a pointer to it. Returning false below lets the events go on.
    SplashCount() { qApp->installEventFilter(this); }
    ~SplashCount() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == "SplashForm")
            ++shown;
        return false;
    }
};

} // namespace

TEST(Startup, OnlyTheFirstArgumentTrimmedAndInLowerCaseIsTheQuietSwitch)
{
    // Spaces and tabs around the switch are ignored, but its case counts: " -sc " is quiet and
    // "-SC" is not. A switch in second place has no effect.
    const struct {
        QStringList args;
        bool quiet;
    } cases[] = {
        {{"brevant", "-sc"}, true},
        {{"brevant", " -sc "}, true},
        {{"brevant", "\t-sc"}, true},
        {{"brevant", "-SC"}, false},
        {{"brevant", "-Sc"}, false},
        {{"brevant", "x", "-sc"}, false},
        {{"brevant"}, false},
        {{"brevant", "-scx"}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(inicioSilencioso(c.args), c.quiet) << c.args.join('|').toStdString();
}

TEST(Startup, AnEmptyBaseShowsTheConnectionMessageAndEndsWithNoLaterStep)
{
    for (const QString &section : {QString("geral"), QString("GERAL")}) {
        ProgramDir program("", section);
        MessageRecorder rec;
        TDM dm;
        SplashCount splash;
        EXPECT_FALSE(dm.DataModuleCreate({"brevant"}));
        EXPECT_EQ(splash.shown, 0) << "no splash, no upgrade";
        // Asserted rather than expected, because the checks that follow read the last message and
        // need one to exist.
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.last().title, "ATENÇÃO");
        EXPECT_EQ(rec.last().text, connectionMessage);
        EXPECT_EQ(rec.last().icon, ui::Icon::Error);
        EXPECT_FALSE(dm.Database->connected());
    }
}

TEST(Startup, AMissingConfigFileCountsAsAnEmptyBase)
{
    QTemporaryDir dir;
    setAppDir(dir.path());
    MessageRecorder rec;
    TDM dm;
    EXPECT_FALSE(dm.DataModuleCreate({"brevant", "-SC"}));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.last().text, connectionMessage);
    setAppDir(QString());
}

TEST(Startup, QuietStartWithAFailingConnectionShowsTheDriversTextAndEnds)
{
    ProgramDir program("/nao/existe/banco.fdb");
    MessageRecorder rec;
    TDM dm;
    EXPECT_FALSE(dm.DataModuleCreate({"brevant", " -sc"}));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.last().title, "ERRO");
    // The path is set but cannot be opened, so the quiet start must pass on the driver's own text
    // instead of the fixed message.
    EXPECT_NE(rec.last().text, connectionMessage);
    EXPECT_FALSE(rec.last().text.isEmpty());
}

TEST(Startup, QuietStartConnectsWithoutSplashOrUpgradeAndClosingTheMainWindowDisconnects)
{
    auto t = TestDb::empty(); // no schema at all: an upgrade step would create tables
    ProgramDir program(t->path());
    MessageRecorder rec;
    DM = new TDM;
    SplashCount splash;
    ASSERT_TRUE(DM->DataModuleCreate({"brevant", "-sc"}));
    EXPECT_EQ(splash.shown, 0);
    EXPECT_TRUE(rec.shown.isEmpty());
    EXPECT_TRUE(DM->Database->connected());
    // Counts the tables and views that do not belong to the system; zero shows that no upgrade
    // step ran.
    EXPECT_FALSE(db::Query::scalar(DM->Transaction,
                                   "select count(*) from rdb$relations where rdb$system_flag = 0")
                     .toLongLong());
    DM_OS = new TDM_OS(DM);

    auto *w = new TPrincipalForm;
    EXPECT_EQ(w->windowTitle(), "Vexa Vadedizi");
    w->show();
    w->close();
    EXPECT_FALSE(DM->Database->connected());
    delete w;
    delete DM_OS;
    DM_OS = nullptr;
    delete DM;
}

// config.ini keeps the database password: the program writes it for its owner alone, and a
// start on a file others can read says so before it goes on.
TEST(Startup, AConfigFileOtherUsersCanReadIsWarnedAboutAndTheStartGoesOn)
{
    auto t = TestDb::empty();
    ProgramDir program(t->path());
    QFile ini(configIniPath());
    // Qt also reports the rights of the current user, which repeat the owner's here. They are
    // masked out so that the comparison is about owner, group and others.
    EXPECT_EQ(ini.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    ASSERT_TRUE(ini.setPermissions(ini.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    {
        MessageRecorder rec;
        TDM dm;
        EXPECT_TRUE(dm.DataModuleCreate({"brevant", "-sc"}));
        ASSERT_EQ(rec.shown.size(), 1);
        EXPECT_EQ(rec.last().title, "ATENÇÃO");
        EXPECT_EQ(rec.last().icon, ui::Icon::Warning);
        EXPECT_TRUE(rec.last().text.contains(configIniPath())) << rec.last().text.toStdString();
        EXPECT_TRUE(dm.Database->connected());
        dm.Database->disconnect();
    }
    // a write by the program closes it again, and the next start is quiet
    IniFile(configIniPath()).writeString("geral", "login_usuario", "ADMIN");
    EXPECT_FALSE(ini.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    MessageRecorder rec;
    TDM dm;
    EXPECT_TRUE(dm.DataModuleCreate({"brevant", "-sc"}));
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join('|').toStdString();
    dm.Database->disconnect();
}

int main(int argc, char **argv)
{
    // A full QApplication is needed, since the main window is a widget and SplashCount installs
    // its filter on qApp.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
