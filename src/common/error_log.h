#pragma once

#include <QString>

namespace velto::app {

// "ErrorLog.txt": error messages only, newest first, each followed by an empty
// line; Windows-1251 with CR LF, as the program has always written it.
// The log keeps its newest entries up to 1 MB, whole entries only: the
// older ones go at the next write, so that the log never grows without
// bound nor makes an error slower to report as it grows.
class ErrorLog {
public:
    static constexpr qint64 kKeptBytes = 1024 * 1024;
    // How many of the newest entries the error window shows.
    static constexpr int kShownEntries = 200;

    static QString defaultPath();  // in the user folder

    explicit ErrorLog(QString path = defaultPath());

    const QString &path() const { return path_; }

    // The log as text (line ends as "\n"), its entries that the 1 MB keeps;
    // empty when there is none. Throws velto::Error when the file exists but
    // cannot be read.
    QString read() const;

    // Puts the message in front of the log and returns its newest entries as
    // they now stand, for the error window. Throws velto::Error when the file
    // cannot be read or written.
    QString add(const QString &message) const;

    // The first `count` entries of a log's text.
    static QString newestEntries(const QString &log, int count);

private:
    QString path_;
};

}  // namespace velto::app
