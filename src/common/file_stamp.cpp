/*
 * Reads a file's identity (device, inode), size and modification time through stat or fstat, and
 * turns file-system name bytes into readable text. A failed stat gives the all-default stamp, so
 * two missing files compare equal.
 */
#include "common/file_stamp.h"

#include <QStringDecoder>

#include <sys/stat.h>

namespace velto::files {

namespace {

FileStamp stampFrom(const struct stat &info) {
    // The time goes into one nanosecond count: 5 s and 20 ns give 5000000020.
    return FileStamp{true, quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size),
                     qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

FileStamp stampOf(const QByteArray &nativePath) {
    struct stat info {};
    // An empty name counts as missing and never reaches stat.
    if (nativePath.isEmpty() || ::stat(nativePath.constData(), &info) != 0)
        return FileStamp{};
    return stampFrom(info);
}

FileStamp stampOfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return FileStamp{};
    return stampFrom(info);
}

bool isRegularFile(const QByteArray &nativePath) {
    struct stat info {};
    return !nativePath.isEmpty() && ::stat(nativePath.constData(), &info) == 0 &&
           S_ISREG(info.st_mode);
}

QString readableName(const QByteArray &nativePath) {
    QString text;
    const qsizetype size = nativePath.size();
    for (qsizetype i = 0; i < size;) {
        const auto lead = static_cast<unsigned char>(nativePath[i]);
        // In UTF-8, bytes 0x80–0xC1 are continuation bytes or overlong leads, and bytes 0xF5 and
        // above lie beyond Unicode, so such a byte starts nothing (length 0).
        const qsizetype length = lead < 0x80   ? 1
                                 : lead < 0xC2 ? 0
                                 : lead < 0xE0 ? 2
                                 : lead < 0xF0 ? 3
                                 : lead < 0xF5 ? 4
                                               : 0;
        if (length > 0 && i + length <= size) {
            // Each character gets a fresh stateless decoder, so a bad sequence cannot affect the
            // characters after it; hasError catches bad continuation bytes after a valid lead.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString character = utf8.decode(QByteArrayView(nativePath).sliced(i, length));
            if (!utf8.hasError()) {
                text += character;
                i += length;
                continue;
            }
        }
        // Only bytes of 0x80 and above get here, so the escape always has two hex digits; a lead
        // 0xE0 with one byte left gives "\xE0", and the next byte is judged on its own.
        text += QStringLiteral("\\x%1").arg(QString::number(lead, 16).toUpper());
        ++i;
    }
    return text;
}

}  // namespace velto::files
