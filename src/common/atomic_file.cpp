#include "common/atomic_file.h"

#include "common/error.h"

#include <QSaveFile>

#include <cerrno>

namespace velto::files {

std::optional<WriteFailure> writeAtomically(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return WriteFailure{WriteFailure::Stage::Open, errno, file.errorString()};
    errno = 0;
    // commit() does not report a failed final flush (a full disk, a file size
    // limit): flush first, so that a short file is never put in place.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const int writeError = errno;
    if (!written || !file.commit()) {
        WriteFailure failure{WriteFailure::Stage::Write, writeError ? writeError : errno,
                             file.errorString()};
        file.cancelWriting();
        return failure;
    }
    return std::nullopt;
}

void writeAtomicallyOrThrow(const QString &path, const QByteArray &bytes, const QString &message) {
    if (const std::optional<WriteFailure> failure = writeAtomically(path, bytes))
        throw Error(message.arg(path, failure->reason));
}

}  // namespace velto::files
