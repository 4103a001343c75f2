/*
 * Wraps event delivery so that an exception thrown by any event handler goes to the error handler
 * instead of ending the program. It also routes the settings store's failures to that handler and
 * its notices to a warning message box.
 */
#include "app/application.h"

#include "app/error_handler.h"
#include "app/message_box.h"
#include "settings/store/settings_store.h"

namespace velto::app {

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Velto"));
}

bool Application::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorHandler::instance().reportException(std::current_exception());
    }
    return false;
}

void installErrorCore() {
    store::Store::setFailureReporter(
        [](const QString &message) { ErrorHandler::instance().report(message); });
    store::Store::setNoticeHandler([](const QString &message) {
        serviceMessage(nullptr, message, MessageIcon::Warning);
    });
}

}  // namespace velto::app
