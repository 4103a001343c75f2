/*
 * Holds the ten recent paths in a fixed-length QStringList seeded with the placeholder, and reads
 * or writes them as a CR LF text file.
 */
#include "settings/recent_list.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace velto::settings {

const QString RecentList::kPlaceholder = QStringLiteral("Недавний");

RecentList::RecentList() {
    for (int i = 0; i < kSize; ++i) entries_ << kPlaceholder;
}

void RecentList::add(const QString &path) {
    if (entries_.contains(path))
        return;
    // Prepending and then removing the last entry keeps the list at exactly kSize entries.
    entries_.prepend(path);
    entries_.removeLast();
}

void RecentList::load(const QString &file) {
    // Ten paths take a few kilobytes; a FIFO, a device or anything larger is
    // no list of ours and is passed over like an unreadable file.
    constexpr qint64 kMaxFileSize = 1024 * 1024;
    QByteArray bytes;
    if (files::readRegularFile(file, kMaxFileSize, bytes))
        return;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are decoded again from the start as Windows-1251.
    if (utf8.hasError()) {
        QStringDecoder cp1251("windows-1251");
        text = cp1251.decode(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Lines past the tenth are ignored, such as the empty piece after the final CR LF. A slot the
    // file lacks keeps its current entry.
    for (int i = 0; i < kSize && i < lines.size(); ++i) entries_[i] = lines[i];
}

void RecentList::save(const QString &file) const {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QByteArray bytes;
    for (const QString &entry : entries_) bytes += entry.toUtf8() + "\r\n";
    files::writeAtomicallyOrThrow(
        file, bytes, QStringLiteral("Не удалось записать список недавних документов «%1»: %2"));
}

}  // namespace velto::settings
