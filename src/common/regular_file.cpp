/*
 * Reads a regular file into memory through a raw descriptor, with a byte limit. Every entry point
 * ends in readUpTo, which opens without blocking, checks the type and size on the open descriptor,
 * then reads in 64 KiB pieces until end of file or the limit. describe turns each failure kind
 * into the Russian reason.
 */
#include "common/regular_file.h"

#include "common/error.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>

namespace velto::files {

namespace {

// Closes the descriptor on every return path of readUpTo; copying is deleted so that no descriptor
// is closed twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

namespace {

// With `cut`, a larger file gives its first `maxBytes` bytes instead of a
// failure.
std::optional<ReadFailure> readUpTo(const QByteArray &nativePath, qint64 maxBytes,
                                    QByteArray &bytes, bool cut) {
    // The output is emptied first, so it is empty on every failure.
    bytes.clear();
    // O_NONBLOCK stops opening a FIFO that has no writer from waiting.
    Descriptor fd(::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        const int error = errno;
        // Only ENOENT counts as Missing; every other open error is Open with its number.
        return ReadFailure{error == ENOENT ? ReadFailure::Kind::Missing : ReadFailure::Kind::Open,
                           error};
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return ReadFailure{ReadFailure::Kind::Open, errno};
    // The type is judged on the descriptor that will be read, so a name swapped after the open
    // cannot change the result.
    if (!S_ISREG(info.st_mode))
        return ReadFailure{ReadFailure::Kind::NotRegular, 0, S_ISDIR(info.st_mode)};
    // Without cut, a file already over the limit fails here, before any read.
    if (info.st_size > maxBytes && !cut)
        return ReadFailure{ReadFailure::Kind::TooLarge};
    // Reads return to blocking mode; a failed F_GETFL leaves the flags as they are.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    QByteArray data;
    // The reserve is capped at the limit, so a huge file under cut does not reserve its full size.
    data.reserve(qsizetype(std::min<qint64>(info.st_size, maxBytes)));
    char buffer[1 << 16];
    for (;;) {
        // With cut, each read asks for at most what the limit still allows: with a limit of
        // 100000, reads ask for 65536, then 34464, then 0, which ends the loop.
        const size_t wanted =
            cut ? size_t(std::min<qint64>(qint64(sizeof buffer), maxBytes - data.size()))
                : sizeof buffer;
        if (wanted == 0)
            break;
        const ssize_t got = ::read(fd.get(), buffer, wanted);
        if (got < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR)
                continue;
            return ReadFailure{ReadFailure::Kind::Read, errno};
        }
        if (got == 0)
            break;
        // Without cut, this catches a file that grew past the limit after the fstat.
        if (data.size() + got > maxBytes)
            return ReadFailure{ReadFailure::Kind::TooLarge};
        data.append(buffer, got);
    }
    bytes = std::move(data);
    return std::nullopt;
}

}  // namespace

std::optional<ReadFailure> readRegularFile(const QString &path, qint64 maxBytes,
                                           QByteArray &bytes) {
    // QFile::encodeName gives the bytes the file system expects for the QString name.
    return readUpTo(QFile::encodeName(path), maxBytes, bytes, false);
}

std::optional<ReadFailure> readRegularFile(const QByteArray &nativePath, qint64 maxBytes,
                                           QByteArray &bytes) {
    return readUpTo(nativePath, maxBytes, bytes, false);
}

std::optional<ReadFailure> readRegularFileStart(const QString &path, qint64 maxBytes,
                                                QByteArray &bytes) {
    return readUpTo(QFile::encodeName(path), maxBytes, bytes, true);
}

QString describe(const ReadFailure &failure, qint64 maxBytes) {
    switch (failure.kind) {
        case ReadFailure::Kind::Missing:
            return QStringLiteral("файл не существует");
        case ReadFailure::Kind::NotRegular:
            return failure.isFolder
                       ? QStringLiteral("это папка, а не файл")
                       : QStringLiteral("это не обычный файл (канал, устройство или сокет)");
        case ReadFailure::Kind::TooLarge:
            // The limit is shown in whole megabytes: 10485760 shows as 10.
            return QStringLiteral("файл больше %1 МБ").arg(maxBytes / (1024 * 1024));
        case ReadFailure::Kind::Open:
        case ReadFailure::Kind::Read:
            break;
    }
    // Open and Read failures carry an errno, which systemErrorText puts into words.
    return systemErrorText(failure.error);
}

}  // namespace velto::files
