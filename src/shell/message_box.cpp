/*
 * Shows the program's modal message boxes, or hands them to a test hook when one is set.
 * showMessage maps the Message's icon and buttons onto a QMessageBox, runs it, and turns the
 * pressed button back into an Answer. serviceMessage fills in the program's caption.
 */
#include "shell/message_box.h"

#include "shell/window_frames.h"

#include <QMessageBox>

namespace velto::app {

namespace {

// A function-local static, so the hook exists before its first use and setMessageHook and
// showMessage share the same one.
MessageHook &hook() {
    static MessageHook h;
    return h;
}

}  // namespace

void setMessageHook(MessageHook h) {
    hook() = std::move(h);
}

Answer showMessage(QWidget *parent, const Message &message) {
    // An empty std::function falls through to the real box; a set hook receives every message
    // instead.
    if (hook())
        return hook()(message);

    // Over the window the user is in, and above the program's always-on-top
    // windows (the sheets dialog): a box under one could be neither seen nor
    // raised, while the program waits for its answer.
    QMessageBox box(windowOverUser(parent));
    keepAboveProgramWindows(box);
    box.setWindowTitle(message.caption);
    box.setText(message.text);
    switch (message.icon) {
        case MessageIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MessageIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        case MessageIcon::Warning:
            box.setIcon(QMessageBox::Warning);
            break;
        case MessageIcon::Error:
            box.setIcon(QMessageBox::Critical);
            break;
        case MessageIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
    }
    switch (message.buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            // Escape answers No here, and Cancel in the three-button case below.
            box.setEscapeButton(QMessageBox::No);
            break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setEscapeButton(QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Cancel:
            return Answer::Cancel;
        default:
            // Any other result, such as a box closed without a button, maps by button set: Cancel
            // for Yes/No/Cancel, No for Yes/No, otherwise Ok.
            return message.buttons == MessageButtons::YesNoCancel ? Answer::Cancel
                   : message.buttons == MessageButtons::YesNo     ? Answer::No
                                                                  : Answer::Ok;
    }
}

Answer serviceMessage(QWidget *parent, const QString &text, MessageIcon icon,
                      MessageButtons buttons) {
    return showMessage(parent, {kServiceCaption, text, icon, buttons});
}

}  // namespace velto::app
