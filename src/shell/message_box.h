#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velto::app {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct Message {
    QString caption;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
};

// The caption of the program's own message boxes.
inline const QString kServiceCaption = QStringLiteral("Velto Message Service");

// Shows a modal message box and returns the answer. Closing the box without
// a button counts as Cancel where there is one, otherwise as No (or Ok).
Answer showMessage(QWidget *parent, const Message &message);

// The program's message box: caption "Velto Message Service".
Answer serviceMessage(QWidget *parent, const QString &text, MessageIcon icon,
                      MessageButtons buttons = MessageButtons::Ok);

// Lets tests answer message boxes without a person: while set, every message
// goes to the hook instead of the screen.
using MessageHook = std::function<Answer(const Message &)>;
void setMessageHook(MessageHook hook);

}  // namespace velto::app
