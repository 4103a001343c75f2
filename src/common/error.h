#pragma once

#include <QString>

#include <stdexcept>

namespace velto {

// A failing step throws this with the text the user will read; it ends the
// command and reaches the program-wide error handler.
class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);

    const QString &message() const noexcept { return message_; }

private:
    QString message_;
};

// Ends a command without any report: not logged, not shown, and the
// listeners of the error handler never hear of it.
class SilentAbort : public std::exception {
public:
    const char *what() const noexcept override { return "silent abort"; }
};

// A system error number in words the user reads ("нет места на диске").
QString systemErrorText(int error);

// What a caught exception says to the user: its own message, for running out
// of memory a Russian one instead of the library's "std::bad_alloc", and for
// any other library exception a Russian text with the library's words after.
QString exceptionText(const std::exception &error);

}  // namespace velto
