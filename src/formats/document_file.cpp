#include "formats/document_file.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace velto::formats {

namespace {

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

QString causeOf(int error) {
    return systemErrorText(error);
}

[[noreturn]] void failOpen(const QString &path, const QString &cause) {
    throw Error(QStringLiteral("Не удалось открыть файл «%1»: %2.").arg(shown(path), cause));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

QByteArray readDocumentFile(const QString &path) {
    if (path.isEmpty())
        failOpen(path, QStringLiteral("имя файла не задано"));
    // Opened without blocking, so a FIFO cannot hold the program; the checks
    // run on the opened file itself, not on a name that may change meanwhile.
    const QByteArray native = QFile::encodeName(path);
    FileDescriptor fd(::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        failOpen(path, causeOf(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        failOpen(path, causeOf(errno));
    if (S_ISDIR(info.st_mode))
        failOpen(path, causeOf(EISDIR));
    if (!S_ISREG(info.st_mode))
        failOpen(path, QStringLiteral("это не обычный файл (канал, устройство или сокет)"));
    if (info.st_size > kMaxDocumentFileSize) {
        throw Error(QStringLiteral("Файл «%1» слишком велик для редактирования: %2 МБ, "
                                   "допустимо не более %3 МБ.")
                        .arg(shown(path))
                        .arg(info.st_size / (1024 * 1024))
                        .arg(kMaxDocumentFileSize / (1024 * 1024)));
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    QByteArray data;
    data.reserve(qsizetype(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw Error(QStringLiteral("Failed to Load Stream\nНе удалось прочитать файл «%1»: %2.")
                            .arg(shown(path), causeOf(errno)));
        }
        if (got == 0)
            break;
        if (data.size() + got > kMaxDocumentFileSize) {
            throw Error(QStringLiteral("Файл «%1» слишком велик для редактирования: "
                                       "допустимо не более %2 МБ.")
                            .arg(shown(path))
                            .arg(kMaxDocumentFileSize / (1024 * 1024)));
        }
        data.append(buffer, got);
    }
    return data;
}

void writeDocumentFile(const QString &path, const QByteArray &bytes, files::Links links) {
    if (path.isEmpty())
        throw Error(QStringLiteral("Не удалось сохранить файл: имя файла не задано."));
    QString target = path;
    const QFileInfo info(path);
    if (links == files::Links::Follow && info.isSymLink() && info.exists())
        target = info.canonicalFilePath();
    const QFileInfo targetInfo(target);
    // A link that is replaced needs no look at what it points to.
    const bool replacedLink = links == files::Links::Replace && info.isSymLink();
    if (!replacedLink && targetInfo.exists() && targetInfo.isDir())
        throw Error(QStringLiteral("Не удалось сохранить файл «%1»: %2.")
                        .arg(shown(path), causeOf(EISDIR)));
    if (!replacedLink && targetInfo.exists() && !targetInfo.isFile())
        throw Error(QStringLiteral("Не удалось сохранить файл «%1»: это не обычный файл.")
                        .arg(shown(path)));

    const std::optional<files::WriteFailure> failure = files::writeAtomically(target, bytes, links);
    if (!failure)
        return;
    if (failure->stage == files::WriteFailure::Stage::Open) {
        const QFileInfo folder(targetInfo.absolutePath());
        QString cause;
        if (!folder.exists())
            cause = QStringLiteral("папка «%1» не существует").arg(shown(folder.filePath()));
        else if (!folder.isWritable())
            cause = QStringLiteral("нет прав на запись в папку «%1»").arg(shown(folder.filePath()));
        else
            cause = failure->error ? causeOf(failure->error) : failure->reason;
        throw Error(QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(shown(path), cause));
    }
    const QString cause = failure->error ? causeOf(failure->error) : failure->reason;
    throw Error(QStringLiteral("Failed to Save Stream\nНе удалось записать файл «%1»: %2.")
                    .arg(shown(path), cause));
}

LoadedDocument loadDocument(const QString &path, QTextDocument &document, DocumentMode mode,
                            const QFont &baseFont, const QColor &baseColor) {
    const QByteArray data = readDocumentFile(path);
    LoadedDocument loaded;
    if (mode == DocumentMode::Rich && readRtf(data, document, baseFont, baseColor)) {
        loaded.readAs = DocumentMode::Rich;
        return loaded;
    }
    loaded.readAs = DocumentMode::Plain;
    setDocumentText(document, decodePlainText(data, &loaded.layout));
    return loaded;
}

QByteArray documentBytes(const QTextDocument &document, DocumentMode mode,
                         const PlainTextLayout &layout, const QFont &baseFont,
                         const QColor &baseColor) {
    if (mode == DocumentMode::Rich)
        return writeRtf(document, baseFont, baseColor);
    return encodePlainText(documentText(document), layout);
}

void saveDocument(const QString &path, const QTextDocument &document, DocumentMode mode,
                  const PlainTextLayout &layout, const QFont &baseFont, const QColor &baseColor) {
    writeDocumentFile(path, documentBytes(document, mode, layout, baseFont, baseColor));
}

}  // namespace velto::formats
