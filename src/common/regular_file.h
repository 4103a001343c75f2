#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velto::files {

// Why a file could not be read whole: it does not exist, could not be opened
// or read (`error` is the system's error number), is no regular file (a
// folder, a FIFO, a device, a socket), or holds more than the reader allows.
struct ReadFailure {
    enum class Kind { Missing, Open, NotRegular, TooLarge, Read } kind;
    int error = 0;
    bool isFolder = false;  // for NotRegular
};

// Reads the whole of a regular file of at most `maxBytes` bytes into `bytes`.
// A FIFO or a device never holds the caller: the file is opened without
// blocking and checked on the open descriptor, and reading stops at the limit
// even when the file grows meanwhile. Nothing is returned on success.
std::optional<ReadFailure> readRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes);
// The same for a name given as the file system's own bytes: a name that is
// no valid UTF-8 (from a command line) cannot pass through QString unchanged.
std::optional<ReadFailure> readRegularFile(const QByteArray &nativePath, qint64 maxBytes,
                                           QByteArray &bytes);

// The first `maxBytes` bytes of a regular file, or all of a smaller one; the
// same checks, never TooLarge.
std::optional<ReadFailure> readRegularFileStart(const QString &path, qint64 maxBytes,
                                                QByteArray &bytes);

// The reason in Russian, for a message such as "Не удалось прочитать ...: %1".
QString describe(const ReadFailure &failure, qint64 maxBytes);

}  // namespace velto::files
