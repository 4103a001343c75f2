#pragma once

#include <QString>

namespace velto::app {

// "ErrorLog.txt": error messages only, newest first, each followed by an empty
// line; Windows-1251 with CR LF, as the program has always written it.
class ErrorLog {
public:
    static QString defaultPath();  // in the user folder

    explicit ErrorLog(QString path = defaultPath());

    const QString &path() const { return path_; }

    // The whole log as text (line ends as "\n"); empty when there is none.
    // Throws velto::Error when the file exists but cannot be read.
    QString read() const;

    // Puts the message in front of the log and returns the log's text as it
    // now stands. Throws velto::Error when the file cannot be read or written.
    QString add(const QString &message) const;

private:
    QString path_;
};

}  // namespace velto::app
