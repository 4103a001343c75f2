#pragma once

#include <QObject>
#include <QString>

#include <exception>

namespace velto::app {

// The one program-wide error handler. Every error that a command does not
// handle itself ends here: its message goes to the front of the error log and
// is broadcast to the listeners (the error window, the calculator).
class ErrorHandler : public QObject {
    Q_OBJECT
public:
    static ErrorHandler &instance();

    // Never throws and never loops: a log that cannot be written is reported
    // on the program's standard error output, and an error raised while the
    // listeners are being told is logged without telling them again.
    void report(const QString &message);

    // Reports the exception in flight (or the given one). A silent abort
    // ends the command without any report.
    void reportException(std::exception_ptr error);

    // The log's text after the last report (newest first).
    const QString &logText() const { return logText_; }

signals:
    // `message` is the new error; `logText` the whole log, newest first.
    void errorReported(const QString &message, const QString &logText);

private:
    ErrorHandler() = default;

    QString logText_;
    int depth_ = 0;
};

}  // namespace velto::app
