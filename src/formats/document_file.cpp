#include "formats/document_file.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/regular_file.h"
#include "formats/rtf_reader.h"
#include "formats/rtf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextDocument>

#include <cerrno>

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

}  // namespace

QByteArray readDocumentFile(const QString &path) {
    if (path.isEmpty())
        failOpen(path, QStringLiteral("имя файла не задано"));
    // Opened without blocking, so a FIFO cannot hold the program; the checks
    // run on the opened file itself, not on a name that may change meanwhile.
    QByteArray data;
    const std::optional<files::ReadFailure> failure =
        files::readRegularFile(path, kMaxDocumentFileSize, data);
    if (!failure)
        return data;
    switch (failure->kind) {
        case files::ReadFailure::Kind::Missing:
        case files::ReadFailure::Kind::Open:
            failOpen(path, causeOf(failure->error));
        case files::ReadFailure::Kind::NotRegular:
            failOpen(path,
                     failure->isFolder
                         ? causeOf(EISDIR)
                         : QStringLiteral("это не обычный файл (канал, устройство или сокет)"));
        case files::ReadFailure::Kind::TooLarge:
            throw Error(QStringLiteral("Файл «%1» слишком велик для редактирования: %2 МБ, "
                                       "допустимо не более %3 МБ.")
                            .arg(shown(path))
                            .arg(QFileInfo(path).size() / (1024 * 1024))
                            .arg(kMaxDocumentFileSize / (1024 * 1024)));
        case files::ReadFailure::Kind::Read:
            break;
    }
    throw Error(QStringLiteral("Failed to Load Stream\nНе удалось прочитать файл «%1»: %2.")
                    .arg(shown(path), causeOf(failure->error)));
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
