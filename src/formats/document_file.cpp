/*
 * Reads, writes, loads and saves editor documents on disk, throwing a velto::Error with a Russian
 * message that names the file and the cause when a step fails. Each QString overload rejects an
 * empty name, converts the name with QFile::encodeName and passes it on to the native-byte
 * overload, which does the work. Loading reads the whole file through readDocumentFile, then tries
 * RTF in rich mode and falls back to plain text. Saving builds the bytes with documentBytes and
 * hands them to writeDocumentFile, which replaces or rewrites the target atomically.
 */
#include "formats/document_file.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/file_stamp.h"
#include "common/regular_file.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace velto::formats {

namespace {

QString shown(const QString &path) {
    return QDir::toNativeSeparators(path);
}

QString causeOf(int error) {
    return systemErrorText(error);
}

// Every open failure shares this wording; being noreturn, it ends the switch cases below without a
// break.
[[noreturn]] void failOpen(const QString &path, const QString &cause) {
    throw Error(QStringLiteral("Не удалось открыть файл «%1»: %2.").arg(shown(path), cause));
}

}  // namespace

QByteArray readDocumentFile(const QString &path) {
    if (path.isEmpty())
        failOpen(path, QStringLiteral("имя файла не задано"));
    // encodeName gives the name in the file system's own byte encoding, so both overloads meet on
    // the same bytes.
    return readDocumentFile(QFile::encodeName(path));
}

QByteArray readDocumentFile(const QByteArray &nativePath) {
    // The readable form is only for messages; it is computed first so that even the empty-name
    // message can show it.
    const QString path = files::readableName(nativePath);
    if (nativePath.isEmpty())
        failOpen(path, QStringLiteral("имя файла не задано"));
    // Opened without blocking, so a FIFO cannot hold the program; the checks
    // run on the opened file itself, not on a name that may change meanwhile.
    QByteArray data;
    // Success is an empty optional with `data` filled; on failure the kind selects the message
    // below.
    const std::optional<files::ReadFailure> failure =
        files::readRegularFile(nativePath, kMaxDocumentFileSize, data);
    if (!failure)
        return data;
    switch (failure->kind) {
        case files::ReadFailure::Kind::Missing:
        case files::ReadFailure::Kind::Open:
            // failOpen throws, so Missing and Open cannot fall through into NotRegular.
            failOpen(path, causeOf(failure->error));
        case files::ReadFailure::Kind::NotRegular:
            // A folder reports the system text for EISDIR; pipes, devices and sockets get their
            // own wording.
            failOpen(path,
                     failure->isFolder
                         ? causeOf(EISDIR)
                         : QStringLiteral("это не обычный файл (канал, устройство или сокет)"));
        // The size shown comes from a fresh stamp of the name and is rounded down to whole
        // megabytes: a 700,000,000-byte file reports 667 MB against the 512 MB limit.
        case files::ReadFailure::Kind::TooLarge:
            throw Error(QStringLiteral("Файл «%1» слишком велик для редактирования: %2 МБ, "
                                       "допустимо не более %3 МБ.")
                            .arg(shown(path))
                            .arg(files::stampOf(nativePath).size / (1024 * 1024))
                            .arg(kMaxDocumentFileSize / (1024 * 1024)));
        case files::ReadFailure::Kind::Read:
            break;
    }
    // Only Read failures reach this line; the message has an English first line, then the Russian
    // text.
    throw Error(QStringLiteral("Failed to Load Stream\nНе удалось прочитать файл «%1»: %2.")
                    .arg(shown(path), causeOf(failure->error)));
}

void writeDocumentFile(const QString &path, const QByteArray &bytes, files::Links links) {
    if (path.isEmpty())
        throw Error(QStringLiteral("Не удалось сохранить файл: имя файла не задано."));
    writeDocumentFile(QFile::encodeName(path), bytes, links);
}

void writeDocumentFile(const QByteArray &nativePath, const QByteArray &bytes, files::Links links,
                       files::FileStamp *written) {
    if (nativePath.isEmpty())
        throw Error(QStringLiteral("Не удалось сохранить файл: имя файла не задано."));
    const QString path = files::readableName(nativePath);
    // lstat looks at the path itself, so only it can tell that the path is a symbolic link.
    struct stat linkInfo {};
    const bool isLink =
        ::lstat(nativePath.constData(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
    struct stat info {};
    // stat follows links, so `exists` is false for a link whose target is missing, and `info` then
    // describes the link's target.
    const bool exists = ::stat(nativePath.constData(), &info) == 0;
    QByteArray target = nativePath;
    // Only a link whose target exists is resolved; if realpath fails, the write goes to the given
    // name.
    if (links == files::Links::Follow && isLink && exists) {
        if (char *real = ::realpath(nativePath.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    // A link that is replaced needs no look at what it points to.
    const bool replacedLink = links == files::Links::Replace && isLink;
    // The type checks use the followed file, so a link to a folder or device is refused before
    // anything is written.
    if (!replacedLink && exists && S_ISDIR(info.st_mode))
        throw Error(QStringLiteral("Не удалось сохранить файл «%1»: %2.")
                        .arg(shown(path), causeOf(EISDIR)));
    if (!replacedLink && exists && !S_ISREG(info.st_mode))
        throw Error(QStringLiteral("Не удалось сохранить файл «%1»: это не обычный файл.")
                        .arg(shown(path)));

    // Only the rewrite path receives `written`; with Links::Replace the stamp pointer is left
    // untouched.
    const std::optional<files::WriteFailure> failure =
        links == files::Links::Replace ? files::replaceAtomically(target, bytes)
                                       : files::rewriteAtomically(target, bytes, written);
    if (!failure)
        return;
    // When the file could not even be opened, the folder is examined to name a more specific
    // cause.
    if (failure->stage == files::WriteFailure::Stage::Open) {
        // The folder is "." for a bare name and "/" for a file in the root: "/a.rtf" gives left(1)
        // = "/", "docs/a.rtf" gives "docs".
        const qsizetype slash = target.lastIndexOf('/');
        const QByteArray folder =
            slash < 0 ? QByteArray(".") : target.left(std::max<qsizetype>(slash, 1));
        const QString folderShown = QFileInfo(files::readableName(target)).absolutePath();
        struct stat folderInfo {};
        QString cause;
        // Causes are tried in order: missing folder, then no write permission, then the failure's
        // own errno text or reason.
        if (::stat(folder.constData(), &folderInfo) != 0)
            cause = QStringLiteral("папка «%1» не существует").arg(shown(folderShown));
        else if (::access(folder.constData(), W_OK) != 0)
            cause = QStringLiteral("нет прав на запись в папку «%1»").arg(shown(folderShown));
        else
            cause = failure->error ? causeOf(failure->error) : failure->reason;
        throw Error(QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(shown(path), cause));
    }
    // An errno of zero means the failure carries only a textual reason.
    const QString cause = failure->error ? causeOf(failure->error) : failure->reason;
    throw Error(QStringLiteral("Failed to Save Stream\nНе удалось записать файл «%1»: %2.")
                    .arg(shown(path), cause));
}

LoadedDocument loadDocument(const QString &path, QTextDocument &document, DocumentMode mode,
                            const QFont &baseFont, const QColor &baseColor) {
    if (path.isEmpty())
        failOpen(path, QStringLiteral("имя файла не задано"));
    return loadDocument(QFile::encodeName(path), document, mode, baseFont, baseColor);
}

LoadedDocument loadDocument(const QByteArray &nativePath, QTextDocument &document,
                            DocumentMode mode, const QFont &baseFont, const QColor &baseColor) {
    // A read failure throws here, before the document is touched, so the document keeps its old
    // contents.
    const QByteArray data = readDocumentFile(nativePath);
    LoadedDocument loaded;
    // When readRtf returns false the data is not RTF and is read as plain text; `layout` is only
    // filled on that path.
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
    // Rich mode ignores `layout`; plain mode ignores the font and colour.
    if (mode == DocumentMode::Rich)
        return writeRtf(document, baseFont, baseColor);
    return encodePlainText(documentText(document), layout);
}

void saveDocument(const QString &path, const QTextDocument &document, DocumentMode mode,
                  const PlainTextLayout &layout, const QFont &baseFont, const QColor &baseColor) {
    // Links are followed by default and no stamp is reported.
    writeDocumentFile(path, documentBytes(document, mode, layout, baseFont, baseColor));
}

void saveDocument(const QByteArray &nativePath, const QTextDocument &document, DocumentMode mode,
                  const PlainTextLayout &layout, const QFont &baseFont, const QColor &baseColor,
                  files::FileStamp *written) {
    writeDocumentFile(nativePath, documentBytes(document, mode, layout, baseFont, baseColor),
                      files::Links::Follow, written);
}

}  // namespace velto::formats
