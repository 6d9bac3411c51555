#pragma once

// Test helper: acts on the next modal dialog once exec() has shown it, from inside its event
// loop; a dialog the action leaves open is closed. abriu() tells whether one was shown.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// The dialog a DialogoModal is acting on right now: it is answered, however long the action
// waits for something inside it.
inline QPointer<QWidget> &dialogoemacao()
{
    static QPointer<QWidget> d;
    return d;
}

class DialogoModal {
public:
    explicit DialogoModal(std::function<void(QDialog &)> acao)
        : m_acao(std::move(acao))
    {
        m_relogio.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d) {
                if (m_relogio.elapsed() > 10000)
                    m_timer.stop();
                return;
            }
            m_timer.stop();
            m_abriu = true;
            m_titulo = d->windowTitle();
            m_nome = d->objectName();
            const QPointer<QWidget> anterior = dialogoemacao();
            dialogoemacao() = d;
            m_acao(*d);
            dialogoemacao() = anterior;
            if (d->isVisible())
                d->done(QDialog::Rejected);
        });
        m_timer.start(10);
    }

    bool abriu() const { return m_abriu; }
    QString titulo() const { return m_titulo; }
    QString nome() const { return m_nome; }

private:
    std::function<void(QDialog &)> m_acao;
    QTimer m_timer;
    QElapsedTimer m_relogio;
    bool m_abriu = false;
    QString m_titulo, m_nome;
};

// A modal dialog no test answers would block the test program: one left open for five
// seconds fails the running test and is closed. Started once by the test program's main.
inline void vigiarModais()
{
    static QTimer vigia;
    static QPointer<QWidget> aberto;
    static QElapsedTimer desde;
    QObject::connect(&vigia, &QTimer::timeout, [] {
        QWidget *m = QApplication::activeModalWidget();
        if (m != aberto || (m && m == dialogoemacao())) {
            aberto = m;
            desde.start();
        } else if (m && desde.elapsed() > 5000) {
            ADD_FAILURE() << "modal dialog left open: " << m->objectName().toStdString() << " \""
                          << m->windowTitle().toStdString() << "\"";
            if (auto *d = qobject_cast<QDialog *>(m))
                d->done(QDialog::Rejected);
            else
                m->close();
        }
    });
    vigia.start(500);
}
