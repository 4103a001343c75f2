#include "shell/application.h"

#include "shell/error_handler.h"
#include "shell/message_box.h"
#include "store/settings_store.h"

#include <QProxyStyle>
#include <QStyleFactory>

namespace velto::app {

namespace {

// The desktop's own style, with the menu bar reachable by the keyboard: Alt
// pressed and released alone highlights the first menu, as F10 opens it.
class KeyboardMenuStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Velto"));
    // The proxy keeps the style that Qt chose for this desktop.
    setStyle(new KeyboardMenuStyle(QStyleFactory::create(style()->name())));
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
    store::Store::setNoticeHandler(
        [](const QString &message) { serviceMessage(nullptr, message, MessageIcon::Warning); });
}

}  // namespace velto::app
