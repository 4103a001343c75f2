#pragma once

#include "shell/message_box.h"

#include <QList>
#include <QStringList>

// Answers the program's message boxes from a script instead of a person and
// records what they said. With nothing scripted a box is answered "Ok".
struct Messages {
    QList<velto::app::Answer> answers;
    QList<velto::app::Message> shown;

    Messages() {
        velto::app::setMessageHook([this](const velto::app::Message &m) {
            shown << m;
            return answers.isEmpty() ? velto::app::Answer::Ok : answers.takeFirst();
        });
    }
    ~Messages() { velto::app::setMessageHook({}); }
    Messages(const Messages &) = delete;
    Messages &operator=(const Messages &) = delete;

    QStringList texts() const {
        QStringList t;
        for (const velto::app::Message &m : shown) t << m.text;
        return t;
    }
};
