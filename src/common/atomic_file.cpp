#include "common/atomic_file.h"

#include "common/error.h"

#include <QFile>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace velto::files {

namespace {

// Qt's own error strings are English; the user reads the system's cause.
WriteFailure failure(WriteFailure::Stage stage, int error) {
    return WriteFailure{stage, error, systemErrorText(error)};
}

}  // namespace

// The temporary file is renamed over the name itself: rename() replaces a
// link there instead of following it, so no link planted at the name can
// send the bytes elsewhere.
std::optional<WriteFailure> replaceAtomically(const QByteArray &nativePath,
                                              const QByteArray &bytes) {
    const qsizetype slash = nativePath.lastIndexOf('/');
    QByteArray temporary = slash < 0 ? QByteArray() : nativePath.left(slash + 1);
    temporary += ".velto-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(WriteFailure::Stage::Open, errno);
    const auto abandon = [&](int error) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(WriteFailure::Stage::Write, error);
    };
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done,
                                      size_t(std::min<qsizetype>(bytes.size() - done, 1 << 30)));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return abandon(wrote < 0 ? errno : EIO);
        done += wrote;
    }
    // The bytes are on the disk before the name points at them, so that a
    // crash leaves the old file or the whole new one. A file system that
    // cannot sync (EINVAL) has nothing more to say.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return abandon(errno);
    // A new file gets the permissions any new file of the user gets.
    const mode_t mask = umask(0);
    umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    // Some file systems (NFS) report a failed write only here.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(WriteFailure::Stage::Write, error);
    }
    if (std::rename(temporary.constData(), nativePath.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.constData());
        return failure(WriteFailure::Stage::Write, error);
    }
    return std::nullopt;
}

std::optional<WriteFailure> writeAtomically(const QString &path, const QByteArray &bytes,
                                            Links links) {
    if (links == Links::Replace)
        return replaceAtomically(QFile::encodeName(path), bytes);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failure(WriteFailure::Stage::Open, errno);
    errno = 0;
    // commit() does not report a failed final flush (a full disk, a file size
    // limit): flush first, so that a short file is never put in place.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const int writeError = errno;
    if (!written || !file.commit()) {
        const WriteFailure result =
            failure(WriteFailure::Stage::Write, writeError ? writeError : errno);
        file.cancelWriting();
        return result;
    }
    return std::nullopt;
}

void writeAtomicallyOrThrow(const QString &path, const QByteArray &bytes, const QString &message) {
    if (const std::optional<WriteFailure> failure = writeAtomically(path, bytes))
        throw Error(message.arg(path, failure->reason));
}

}  // namespace velto::files
