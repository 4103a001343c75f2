#include "common/atomic_file.h"

#include "common/error.h"

#include <QFile>
#include <QRandomGenerator>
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

namespace {

// Beside the file, a name of fixed length whatever the file's own length.
QByteArray temporaryName(const QByteArray &folder) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = folder + ".velto-";
    for (int i = 0; i < 6; ++i)
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)];
    return name;
}

// The error numbers that say the file system makes no unnamed files.
bool noUnnamedFiles(int error) {
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

std::optional<WriteFailure> rewriteAtomically(const QByteArray &nativePath, const QByteArray &bytes,
                                              FileStamp *written) {
    const qsizetype slash = nativePath.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : nativePath.left(slash + 1);
    // The file keeps its permissions; a new one gets those any new file of
    // the user gets.
    mode_t mode = 0;
    struct stat existing {};
    if (::stat(nativePath.constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    // Named only from the moment it is complete, or from the start where the
    // file system cannot make a file without a name. An unnamed file is given
    // its name through /proc, as unprivileged programs must.
    QByteArray named;
    int fd = -1;
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                    0600);
        if (fd < 0 && !noUnnamedFiles(errno))
            return failure(WriteFailure::Stage::Open, errno);
    }
#endif
    if (fd < 0) {
        named = folder + ".velto-XXXXXX";
        fd = ::mkostemp(named.data(), O_CLOEXEC);
        if (fd < 0)
            return failure(WriteFailure::Stage::Open, errno);
    }
    const auto abandon = [&](int error) {
        ::close(fd);
        if (!named.isEmpty())
            ::unlink(named.constData());
        return failure(WriteFailure::Stage::Write, error);
    };
    if (const std::optional<int> error = writeAll(fd, bytes))
        return abandon(*error);
    ::fchmod(fd, mode);
    if (named.isEmpty()) {
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        for (int attempt = 0; named.isEmpty() && attempt < 64; ++attempt) {
            const QByteArray candidate = temporaryName(folder);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, candidate.constData(),
                         AT_SYMLINK_FOLLOW) == 0)
                named = candidate;
            else if (errno != EEXIST)
                return abandon(errno);
        }
        if (named.isEmpty())
            return abandon(EEXIST);
    }
    // Some file systems (NFS) report a failed write only here.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(named.constData());
        return failure(WriteFailure::Stage::Write, error);
    }
    // The rename keeps the file's modification time: the stamp taken now is
    // the one of the file at the name.
    const FileStamp stamp = stampOf(named);
    if (std::rename(named.constData(), nativePath.constData()) != 0) {
        const int error = errno;
        ::unlink(named.constData());
        return failure(WriteFailure::Stage::Write, error);
    }
    if (written)
        *written = stamp;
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
