#pragma once

// The application object of the programs on the shared database. No exception leaves an
// event handler: what escapes one is caught here, at the boundary of every event, and told
// to the user in Portuguese (a database error by the layer's own words, the engine's text
// in the details). The screen stays as it was, with what was typed; after a lost
// connection, the next action attaches again.
#include <QApplication>
#include <exception>

class QWidget;

namespace ui {

class Aplicacao : public QApplication {
    Q_OBJECT
public:
    Aplicacao(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The message of an error that reached the boundary (also for screens that catch and show
// errors themselves).
void mostrarfalha(const std::exception &e, QWidget *parent = nullptr);

} // namespace ui
