#pragma once

#include <QApplication>

namespace velto::app {

// The program's application object. Commands guard themselves; this is only
// the backstop for an error that escapes an event handler anyway.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Connects the parts that report errors on their own (the settings store's
// background writes, its notice about a damaged file) to the error handler.
void installErrorCore();

}  // namespace velto::app
