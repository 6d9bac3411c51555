#pragma once

// Test helper: records every message the seam shows and answers from a queue
// (default: the first button, or accepted input or choice with its default text).
#include <QList>
#include <QQueue>

#include "ui/Messages.h"

class MessageRecorder {
public:
    MessageRecorder()
    {
        ui::setHandler([this](const ui::Message &m) {
            shown << m;
            if (onShow)
                onShow(m);
            if (!answers.isEmpty())
                return answers.dequeue();
            ui::Answer a;
            a.text = m.kind == ui::Message::Input || m.kind == ui::Message::Choice ? m.value : QString();
            return a;
        });
    }
    ~MessageRecorder() { ui::setHandler(nullptr); }

    void answer(QMessageBox::StandardButton b) { ui::Answer a; a.button = b; answers.enqueue(a); }
    void answerText(const QString &text, bool accepted = true) { ui::Answer a; a.text = text; a.accepted = accepted; answers.enqueue(a); }

    QStringList texts() const
    {
        QStringList t;
        for (const auto &m : shown)
            t << m.text;
        return t;
    }
    const ui::Message &last() const { return shown.last(); }

    QList<ui::Message> shown;
    QQueue<ui::Answer> answers;
    std::function<void(const ui::Message &)> onShow;
};
