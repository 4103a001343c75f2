#include "common/atomic_file.h"

#include "common/error.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>

namespace velto::files {

namespace {

// The temporary file is renamed over the name itself: rename() replaces a
// link there instead of following it, so no link planted at the name can
// send the bytes elsewhere.
std::optional<WriteFailure> replaceName(const QString &path, const QByteArray &bytes) {
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.velto-XXXXXX"));
    errno = 0;
    if (!file.open())
        return WriteFailure{WriteFailure::Stage::Open, errno, file.errorString()};
    errno = 0;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const int writeError = errno;
    if (!written)
        return WriteFailure{WriteFailure::Stage::Write, writeError, file.errorString()};
    // A new file gets the permissions any new file of the user gets.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(file.handle(), 0666 & ~mask);
    errno = 0;
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return WriteFailure{WriteFailure::Stage::Write, errno, file.errorString()};
    file.setAutoRemove(false);
    return std::nullopt;
}

}  // namespace

std::optional<WriteFailure> writeAtomically(const QString &path, const QByteArray &bytes,
                                            Links links) {
    if (links == Links::Replace)
        return replaceName(path, bytes);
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
        throw Error(
            message.arg(path, failure->error ? systemErrorText(failure->error) : failure->reason));
}

}  // namespace velto::files
