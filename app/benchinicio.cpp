// brevant-bench-inicio: the start-up cases of brevant-bench, in a process of their own.
//   brevant-bench-inicio login BANCO    starts as "brevant -sc" does and ends when the login shows
//   brevant-bench-inicio upgrade BANCO  runs the upgrade check on the database
// Prints the seconds the case took and the process's peak memory in KiB.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "DM.h"
#include "IniFile.h"
#include "Principal.h"
#include "TelasCadastros.h"
#include "TelasShell.h"
#include "TelasFinanceiro.h"
#include "TelasOS.h"
#include "TelasRelatorios.h"
#include "TelasVendas.h"
#include "Upgrade.h"
#include "db/Database.h"
#include "ui/Translations.h"

namespace {

QElapsedTimer g_relogio;

qint64 picoKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void relatar(qint64 nanos)
{
    std::printf("%.4f %lld\n", double(nanos) / 1e9, static_cast<long long>(picoKiB()));
    std::fflush(stdout);
}

// Ends the start-up as soon as the login is on the screen.
struct AoMostrarOLogin : QObject {
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show && o->objectName() == QLatin1String("LoginForm") && !m_visto) {
            m_visto = true;
            relatar(g_relogio.nsecsElapsed());
            // "Fechar Sistema" once the login runs its own loop
            auto *dialogo = qobject_cast<QDialog *>(o);
            auto *fechar = new QTimer(dialogo);
            QObject::connect(fechar, &QTimer::timeout, dialogo, [dialogo] {
                if (auto *b = dialogo->findChild<QPushButton *>(QStringLiteral("bt_fechar")))
                    b->click();
            });
            fechar->start(20);
        }
        return false;
    }
    bool m_visto = false;
};

} // namespace

int main(int argc, char **argv)
{
    g_relogio.start();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("Uso: brevant-bench-inicio login|upgrade BANCO\n", stderr);
        return 2;
    }
    QTemporaryDir pasta;
    setAppDir(pasta.path());
    IniFile(configIniPath()).writeString(QStringLiteral("geral"), QStringLiteral("base"), args[2]);

    if (args[1] == QLatin1String("upgrade")) {
        db::Database d;
        d.setDatabaseName(args[2]);
        d.connect();
        QElapsedTimer t;
        t.start();
        executarpassos(d.defaultTransaction());
        relatar(t.nsecsElapsed());
        d.disconnect();
        return 0;
    }

    // what brevant's main does, with "-sc"
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ui::installQtTranslations();
    AoMostrarOLogin filtro;
    app.installEventFilter(&filtro);
    DM = new TDM(&app);
    if (!DM->DataModuleCreate({args[0], QStringLiteral("-sc")}))
        return 1;
    DM_OS = new TDM_OS(DM, &app);
    registrarShellTelas();
    registrarCadastrosTelas();
    registrarOSTelas();
    registrarVendasTelas();
    registrarFinanceiroTelas();
    registrarRelatoriosTelas();
    PrincipalForm = new TPrincipalForm;
    PrincipalForm->FormCreate();
    PrincipalForm->FormClose();
    delete PrincipalForm;
    return 0;
}
