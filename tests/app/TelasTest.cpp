// The program's screens as brevant registers them, on real database files: every list frame,
// every command of the main window and every entry of every list's menus.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include "AmbienteLogin.h"
#include "Comandos.h"
#include "DialogoModal.h"
#include "MessageRecorder.h"
#include "Principal.h"
#include "TelasCadastros.h"
#include "TelasShell.h"
#include "TelasFinanceiro.h"
#include "TelasOS.h"
#include "TelasRelatorios.h"
#include "TelasVendas.h"
#include "ui/FrameLista.h"
#include "ui/ScreenRegistry.h"

using namespace ambiente;
using comandos::Acao;
using comandos::Comando;

namespace {

// Searched for as a substring of each message shown, so it must follow the wording of that
// message: the menu test only checks that it is absent.
const QString INDISPONIVEL = QStringLiteral("não está disponível");

// Closes every modal dialog a command opens (and what that dialog opens in turn).
class FechaModais {
public:
    FechaModais()
    {
        // The timer fires inside the event loop that a dialog's exec() runs, so it gets control
        // while the call that opened the dialog is still blocked. Each tick handles the one active
        // modal; a dialog opened underneath or afterwards is met by a later tick.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d)
                return;
            abertos << d->objectName();
            d->done(QDialog::Rejected);
            // a document in progress closes after its "Cancelar"
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (d->isVisible() && b->isEnabled() && b->text().startsWith("Cancelar"))
                    b->click();
            // A dialog may override done() and stay open while something in it is unfinished. Once
            // the cancel buttons were clicked, a second done() can succeed where the first did
            // not.
            if (d->isVisible())
                d->done(QDialog::Rejected);
            // Last resort: hiding a QDialog also ends its exec(), so the blocked test goes on even
            // if done() was refused twice.
            if (d->isVisible())
                d->hide();
        });
        m_timer.start(20);
    }
    QStringList abertos;

private:
    QTimer m_timer;
};

// Runs the real main window on a test login. The screens go into a registry shared by the whole
// process, so SetUp fills it and TearDown empties it for each test. Members are destroyed in
// reverse order, which lets the login environment outlive the recorder and the window.
class Telas : public testing::Test {
protected:
    AmbienteLogin amb;
    MessageRecorder mensagens;
    std::unique_ptr<TPrincipalForm> principal;

    void SetUp() override
    {
        registrarShellTelas();
        registrarCadastrosTelas();
        registrarOSTelas();
        registrarVendasTelas();
        registrarFinanceiroTelas();
        registrarRelatoriosTelas();
        principal = std::make_unique<TPrincipalForm>();
        principal->carregaracesso(ADMIN);
        // Company 1 is also the EMPRESA of the client row that the menu test inserts.
        principal->definirempresa(1, "MINHA EMPRESA");
        // questions take their first button (yes), inputs, files and choices are cancelled
        mensagens.onShow = [this](const ui::Message &) {
            // One answer is queued for each message as it is shown, since the number of boxes a
            // command opens is not known beforehand.
            ui::Answer a;
            a.accepted = false;
            mensagens.answers.enqueue(a);
        };
    }
    void TearDown() override
    {
        // The main window goes first, while the screens it may refer to are still registered.
        principal.reset();
        for (const QString &n : ui::ScreenRegistry::names())
            ui::ScreenRegistry::remove(n);
    }

    // Every registered list frame, created and laid out as a tab shows it.
    std::vector<std::pair<QString, std::unique_ptr<QWidget>>> listas()
    {
        // The caller owns the frames through the unique_ptrs, so clearing or replacing the vector
        // destroys them.
        std::vector<std::pair<QString, std::unique_ptr<QWidget>>> l;
        for (const QString &nome : ui::ScreenRegistry::names()) {
            const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(nome);
            if (s->kind != ui::ScreenRegistry::Kind::Frame)
                continue;
            std::unique_ptr<QWidget> w(s->frame());
            // A fixed size keeps the column widths independent of the frame's default size.
            w->resize(1400, 700);
            w->show();
            // Delivers the pending show, resize and layout events; before that the header sections
            // may not have their final widths.
            QApplication::processEvents();
            l.emplace_back(nome, std::move(w));
        }
        return l;
    }

    // Headings the header cuts: "Número da OS" shown as "Número da O...".
    static QStringList cortados(const QWidget *tela)
    {
        // Returns the headings that do not fit, with their width, so that a failed comparison with
        // an empty list names them. With a text of 80 px and a margin of 4, a section needs 88 px:
        // 87 is reported, 88 is not.
        QStringList cortes;
        for (const QHeaderView *h : tela->findChildren<QHeaderView *>()) {
            // isVisibleTo asks whether the header would show if the screen were shown, so the
            // check also works while the screen itself is hidden.
            if (h->orientation() != Qt::Horizontal || !h->isVisibleTo(tela) || !h->model())
                continue;
            // Qt can draw a heading in bold while its column is highlighted, so the width is
            // measured for that form.
            QFont negrito = h->font();
            negrito.setBold(true);
            const int margens = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int c = 0; c < h->count(); ++c) {
                const QString t = h->model()->headerData(c, Qt::Horizontal).toString();
                if (h->isSectionHidden(c) || t.trimmed().isEmpty())
                    continue;
                if (h->sectionSize(c) < QFontMetrics(negrito).horizontalAdvance(t) + margens)
                    cortes << QStringLiteral("%1 (%2 px)").arg(t).arg(h->sectionSize(c));
            }
        }
        return cortes;
    }
};

TEST_F(Telas, NoColumnOfAnyListIsNarrowerThanItsHeading)
{
    auto frames = listas();
    // Without a minimum count the loop below would pass on an empty registry.
    ASSERT_GE(frames.size(), 20u);
    for (auto &[nome, w] : frames) {
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(cortados(w.get()), QStringList()) << "as designed";
        if (auto *f = qobject_cast<ui::FrameLista *>(w.get())) {
            // A search fills the table again, which is a second chance for the columns to change
            // width.
            f->pesquisar();
            EXPECT_EQ(cortados(w.get()), QStringList()) << "after a search";
        }
        // the user drags every column narrow
        for (QHeaderView *h : w->findChildren<QHeaderView *>())
            if (h->orientation() == Qt::Horizontal)
                for (int c = 0; c < h->count(); ++c)
                    h->resizeSection(c, 4);
        // The sections were asked to take 4 px, so this passes only if something raises them back
        // to their heading.
        EXPECT_EQ(cortados(w.get()), QStringList()) << "dragged narrow";
    }
    // a width kept in tabelas.ini narrower than the heading is raised to it
    for (auto &[nome, w] : frames)
        w.reset();
    // The first set of frames was destroyed just above, so the new ones start from what was stored
    // and not from live widths.
    frames = listas();
    for (auto &[nome, w] : frames)
        EXPECT_EQ(cortados(w.get()), QStringList()) << nome.toStdString() << ": restored";
}

TEST_F(Telas, EveryDateFieldOfEveryScreenIsTheOneDateEditor)
{
    // a mask or a spin box makes "17012027" typed after a click land where the click did
    auto fora = [](QWidget *tela) {
        QStringList l;
        // Qt writes minutes as "mm" and months as "MM", and contains() is case-sensitive here:
        // "dd/MM/yyyy" is reported, "dd/MM/yyyy hh:mm" is not. The search also finds QDateEdit,
        // which derives from QDateTimeEdit.
        for (QDateTimeEdit *d : tela->findChildren<QDateTimeEdit *>())
            if (!d->displayFormat().contains(QLatin1String("mm"))) // a date with its time stays
                l << d->objectName();
        // The middle group between two slashes marks a date: "99/99/9999" is reported, while a
        // mask with a single slash such as "99.999.999/9999-99" passes.
        for (QLineEdit *e : tela->findChildren<QLineEdit *>())
            if (e->inputMask().contains(QLatin1String("/99/")) || e->inputMask().contains(QLatin1String("/00/")))
                l << e->objectName();
        return l;
    };
    int telas = 0;
    for (const QString &nome : ui::ScreenRegistry::names()) {
        const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(nome);
        std::unique_ptr<QWidget> w;
        if (s->kind == ui::ScreenRegistry::Kind::Frame)
            w.reset(s->frame());
        else if (s->kind == ui::ScreenRegistry::Kind::Modal)
            w.reset(s->dialog(principal.get()));
        // Screens of the Action kind run a function and have no widget to inspect.
        if (!w)
            continue;
        ++telas;
        EXPECT_EQ(fora(w.get()).join(QStringLiteral(", ")).toStdString(), "") << nome.toStdString();
    }
    // Guards against passing because few or no screens were created.
    EXPECT_GT(telas, 100);
}

TEST_F(Telas, EveryCommandReachesAScreenOfItsKind)
{
    for (const Comando &c : comandos::tabela()) {
        // The action and its screen come from the entry that acaode resolves, while the control
        // name and the enabled state are those of the command itself.
        const Comando &a = comandos::acaode(c);
        if (!a.tela || !c.habilitado) // a disabled entry cannot be pressed
            continue;
        SCOPED_TRACE(c.controle);
        const ui::ScreenRegistry::Screen *s = ui::ScreenRegistry::find(QString::fromLatin1(a.tela));
        // Must be an ASSERT, as the pointer is dereferenced right after it.
        ASSERT_NE(s, nullptr) << a.tela << " is not registered";
        switch (a.acao) {
        case Acao::Frame:
        case Acao::Produtos:
        case Acao::GestaoOS:
            EXPECT_EQ(s->kind, ui::ScreenRegistry::Kind::Frame);
            break;
        case Acao::OSBranco:
            EXPECT_EQ(s->kind, ui::ScreenRegistry::Kind::Action);
            break;
        // Whatever has no case above is expected to open a modal dialog, so a new action that
        // opens a frame or runs a function needs its own case.
        default:
            EXPECT_EQ(s->kind, ui::ScreenRegistry::Kind::Modal);
            break;
        }
    }
}

TEST_F(Telas, NoEntryOfAnyListMenuSaysItsScreenIsNotAvailable)
{
    // a row in each list's table, so that the row commands act on it
    auto exec = [](const QString &sql) { db::Query::exec(DM->Transaction, sql); };
    exec("insert into CLIENTES (IDCLIENTE, COD, RAZAO, EMAIL1, EMAIL2, EMPRESA) "
         "values (1, '0001', 'MARIA DA SILVA', 'maria@exemplo.com.br', 'compras@exemplo.com.br', 1)");
    // Commits the row but keeps the transaction usable for the queries that follow.
    DM->Transaction->commitRetaining();

    auto frames = listas();
    for (auto &[nome, w] : frames) {
        SCOPED_TRACE(nome.toStdString());
        // Null for a frame that is not a FrameLista: it gets no search, but its menus are still
        // run.
        auto *f = qobject_cast<ui::FrameLista *>(w.get());
        if (f)
            f->pesquisar();
        for (QMenu *m : w->findChildren<QMenu *>()) {
            for (QAction *a : m->actions()) {
                // An action that only opens a submenu has nothing to run itself; findChildren is
                // recursive and also returns menus nested deeper under the frame.
                if (a->isSeparator() || !a->isEnabled() || a->menu() || a->text().isEmpty())
                    continue;
                // a heading ("Outros", "Exportar") is a disabled entry; the others run
                SCOPED_TRACE(a->text().toStdString());
                // Leaves only the messages of this entry to be checked.
                mensagens.shown.clear();
                // Has to exist before trigger(), which does not return while a modal dialog is
                // open, and lives until the events left by the entry have run.
                FechaModais fecha;
                a->trigger();
                QApplication::processEvents();
                for (const ui::Message &msg : mensagens.shown)
                    EXPECT_FALSE(msg.text.contains(INDISPONIVEL)) << msg.text.toStdString();
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // One style on every platform, because the header margin and the section widths measured above
    // depend on it.
    QApplication::setStyle("Fusion");
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    ::testing::InitGoogleTest(&argc, argv);
    vigiarModais();
    return RUN_ALL_TESTS();
}
