#pragma once

// The screens the main window opens by name. Core cannot reach the screens of the later
// subsystems directly, so each subsystem registers its screens (name -> factory) at
// start-up in brevant's main, before the main window is built:
//
//     ui::ScreenRegistry::registerFrame<TFrameCli>("TFrameCli", "Clientes");
//     ui::ScreenRegistry::registerModal<TVendasForm>("TVendasForm", VendasForm);
//
// A modal screen is a QDialog created for one run and freed afterwards; the caller may fill
// it before it runs (public fields that callers outside its subsystem set are Qt properties,
// published controls are found by objectName). A list frame is created without an owner and
// docked by the main window in a tab titled with the screen's title.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace ui {

class ScreenRegistry {
public:
    enum class Kind { Modal, Frame };
    using DialogFactory = std::function<QDialog *(QWidget *parent)>;
    using FrameFactory = std::function<QWidget *()>;

    struct Screen {
        QString name;      // the screen's class name: "TFrameCli", "TVendasForm"
        Kind kind = Kind::Modal;
        QString title;     // frames: the tab title without the trailing blanks ("Clientes")
        DialogFactory dialog;
        FrameFactory frame;
    };

    // Registering a name again replaces the earlier entry.
    static void registerModal(const QString &name, DialogFactory factory);
    static void registerFrame(const QString &name, const QString &title, FrameFactory factory);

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

// Creates the registered modal screen, lets preset fill it, runs it and frees it. Answers
// the dialog's result; QDialog::Rejected when no modal screen has that name.
int runModal(const QString &name, const std::function<void(QDialog &)> &preset = {}, QWidget *parent = nullptr);

} // namespace ui
