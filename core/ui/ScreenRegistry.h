#pragma once

// The screens the main window opens by name. Core cannot reach the screens of the later
// subsystems directly, so each subsystem registers its screens (name -> factory) at
// start-up in brevant's main, before the main window is built:
//
//     ui::ScreenRegistry::registerFrame<TFrameCli>("TFrameCli", "Clientes");
//     ui::ScreenRegistry::registerModal<TVendasForm>("TVendasForm", VendasForm);
//     ui::ScreenRegistry::registerAction("TRelOS1Form", [](QWidget *parent) { ... });
//
// A modal screen is a QDialog created for one run and freed afterwards; the caller may fill
// it before it runs (public fields that callers outside its subsystem set are Qt properties,
// published controls are found by objectName). A list frame is created without an owner and
// docked by the main window in a tab titled with the screen's title. An action is a screen
// that its own subsystem runs whole (the blank printed forms the main window previews).
//
// How a screen plugs into the main window: the ribbon, its menus and keys are one table of
// commands (core/Comandos.cpp) that names each screen by its class name. Registering a
// screen under that name is all it takes; until then its command tells the user that the
// screen is not available yet. Before a modal screen runs, its command fills what the
// screen's contract says, by objectName and property:
//   - report dialogs: QLineEdit "sEdit1" (company code) and "sEdit2" (company name); for
//     TGeraCliVendForm also "sEdit7" (title) and the property "variavel";
//   - TGrupoFinForm: QLabel "sLabel1" (list code), the window title, and DM->GrupoFinQuery
//     loaded with the list (carregargrupofin, core/NovosRegistros.h);
//   - TCadIConta2Form / TCadIContaForm: its db::Query "ContasQuery" reopened, QLineEdit
//     "sEdit1" and QComboBox "sDBLookupComboBox1" (item data = IDCONTA) on the default
//     account, and a new row of DM->ContasRecQuery / DM->ContasPagQuery in insert state;
//   - TCadOSForm: a new row of DM_OS->OSQuery in insert state (novaordemservico);
//   - TTabelasImpConfigForm: DM->ImportaQuery in edit or insert state;
//   - TConfigFinForm: its page control (the QTabWidget with a page "Geral") on "Geral".
// The blank service-order forms (actions "TRelOS1Form", "TRelOS3Form", "TRelOS2Form") create
// the printed form with its data closed, load CONFIG.LOGOREL into its logo picture(s) when
// that file exists, show the print preview and free the form.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

class ScreenRegistry {
public:
    enum class Kind { Modal, Frame, Action };
    using DialogFactory = std::function<QDialog *(QWidget *parent)>;
    using FrameFactory = std::function<QWidget *()>;
    using Action = std::function<void(QWidget *parent)>;

    struct Screen {
        QString name;      // the screen's class name: "TFrameCli", "TVendasForm"
        Kind kind = Kind::Modal;
        QString title;     // frames: the tab title without the trailing blanks ("Clientes")
        DialogFactory dialog;
        FrameFactory frame;
        Action action;
    };

    // Registering a name again replaces the earlier entry.
    static void registerModal(const QString &name, DialogFactory factory);
    static void registerFrame(const QString &name, const QString &title, FrameFactory factory);
    static void registerAction(const QString &name, Action action);

    // A form class F(QWidget *parent) whose global instance points at it while it lives.
    template <class F>
    static void registerModal(const QString &name, F *&instance)
    {
        F **global = &instance;
        registerModal(name, [global](QWidget *parent) -> QDialog * {
            auto *form = new F(parent);
            *global = form;
            QObject::connect(form, &QObject::destroyed, [global, form] {
                if (*global == form)
                    *global = nullptr;
            });
            return form;
        });
    }

    // A frame class F(QWidget *parent = nullptr).
    template <class F>
    static void registerFrame(const QString &name, const QString &title)
    {
        registerFrame(name, title, [] { return new F; });
    }

    static const Screen *find(const QString &name);
    static bool contains(const QString &name) { return find(name) != nullptr; }
    static QStringList names();
    static void remove(const QString &name);
};

// Whether the logged-in user may open the screen: a screen of a ribbon page the user's level
// forbids opens from nowhere else either. Says "Sem permissão de acesso." when not.
bool screenAllowed(const QString &name, QWidget *parent = nullptr);

// Creates the registered modal screen, lets preset fill it, runs it and frees it. Answers
// the dialog's result; QDialog::Rejected when no modal screen has that name or the user may
// not open it (screenAllowed).
int runModal(const QString &name, const std::function<void(QDialog &)> &preset = {}, QWidget *parent = nullptr);

// Tells the user that a screen (by the caption the user knows it by) is not available yet:
// what a command shows while the screen's subsystem has not registered it.
void screenNotAvailable(const QString &caption, QWidget *parent = nullptr);

} // namespace ui
