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

namespace {

QByteArray folderOf(const QByteArray &nativePath) {
    const qsizetype slash = nativePath.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : nativePath.left(slash);
}

std::optional<int> writeAll(int fd, const QByteArray &bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done,
                                      size_t(std::min<qsizetype>(bytes.size() - done, 1 << 30)));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return wrote < 0 ? errno : EIO;
        done += wrote;
    }
    // The bytes are on the disk before the name points at them, so that a
    // crash leaves the old file or the whole new one. A file system that
    // cannot sync (EINVAL) has nothing more to say.
    if (::fsync(fd) != 0 && errno != EINVAL)
        return errno;
    // A new file gets the permissions any new file of the user gets.
    const mode_t mask = umask(0);
    umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return std::nullopt;
}

// Gives the unnamed file open at `fd` the name `nativePath`, which must be
// free. Through /proc first; without /proc, AT_EMPTY_PATH, which needs a
// capability most users lack. Returns the error of the last attempt.
int linkUnnamed(int fd, const QByteArray &nativePath) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, nativePath.constData(), AT_SYMLINK_FOLLOW) ==
        0)
        return 0;
    if (errno == EEXIST)
        return EEXIST;
    if (::linkat(fd, "", AT_FDCWD, nativePath.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    return errno;
}

// The file has no name until it is whole: a process killed while writing
// leaves nothing behind. It is linked at the name itself when the name is
// free; otherwise at the fixed temporary name and renamed over the file
// (rename replaces a link there, never follows it). Empty when the file
// system has no unnamed files or they cannot be linked.
std::optional<std::optional<WriteFailure>> replaceThroughUnnamed(const QByteArray &nativePath,
                                                                 const QByteArray &bytes) {
    const int fd = ::open(folderOf(nativePath).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    if (const std::optional<int> error = writeAll(fd, bytes)) {
        ::close(fd);
        return failure(WriteFailure::Stage::Write, *error);
    }
    int linked = linkUnnamed(fd, nativePath);
    if (linked == EEXIST) {
        const QByteArray temporary = temporaryNameFor(nativePath);
        linked = linkUnnamed(fd, temporary);
        if (linked == 0 && std::rename(temporary.constData(), nativePath.constData()) != 0) {
            const int error = errno;
            ::unlink(temporary.constData());
            ::close(fd);
            return failure(WriteFailure::Stage::Write, error);
        }
    }
    ::close(fd);
    if (linked == ENOENT || linked == EPERM || linked == EOPNOTSUPP || linked == EINVAL)
        return std::nullopt;
    if (linked != 0)
        return failure(WriteFailure::Stage::Write, linked);
    return std::optional<WriteFailure>();
}

std::optional<WriteFailure> replaceThroughNamed(const QByteArray &nativePath,
                                                const QByteArray &bytes) {
    const QByteArray temporary = temporaryNameFor(nativePath);
    const int fd =
        ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return failure(WriteFailure::Stage::Open, errno);
    if (const std::optional<int> error = writeAll(fd, bytes)) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failure(WriteFailure::Stage::Write, *error);
    }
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

}  // namespace

// A hash of the file's own name: the same for every write of one file, so
// that the next write finds what a killed one left, and of one length for
// any name, so that a name at the system's limit still has its temporary.
QByteArray temporaryNameFor(const QByteArray &nativePath) {
    const qsizetype slash = nativePath.lastIndexOf('/');
    quint64 hash = 14695981039346656037ull;
    for (qsizetype i = slash + 1; i < nativePath.size(); ++i) {
        hash ^= static_cast<unsigned char>(nativePath[i]);
        hash *= 1099511628211ull;
    }
    return nativePath.left(slash + 1) + ".velto-" +
           QByteArray::number(hash, 16).rightJustified(16, '0');
}

std::optional<WriteFailure> replaceAtomically(const QByteArray &nativePath, const QByteArray &bytes,
                                              TemporaryFile temporary) {
    // Whatever a write of this file killed between naming its temporary file
    // and the rename left behind goes first.
    ::unlink(temporaryNameFor(nativePath).constData());
    if (temporary == TemporaryFile::Unnamed) {
        if (std::optional<std::optional<WriteFailure>> result =
                replaceThroughUnnamed(nativePath, bytes))
            return *result;
    }
    return replaceThroughNamed(nativePath, bytes);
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
