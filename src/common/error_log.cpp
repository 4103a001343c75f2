#include "common/error_log.h"

#include "common/atomic_file.h"
#include "common/error.h"
#include "common/folders.h"
#include "common/regular_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace velto::app {

namespace {

QString withNewlines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

QString ErrorLog::defaultPath() {
    return folders::userFile(QStringLiteral("ErrorLog.txt"));
}

ErrorLog::ErrorLog(QString path) : path_(std::move(path)) {}

namespace {

// The bytes an entry text takes in the file, where each line ends in CR LF.
qint64 fileBytes(QStringView text) {
    return text.size() + text.count(QLatin1Char('\n'));
}

// The longest start of `entries` (newest first, an empty line after each)
// that ends with a whole entry and takes at most `budget` bytes in the file;
// all of it when it is whole and fits.
QString wholeEntriesWithin(const QString &entries, qint64 budget, bool complete) {
    if (complete && fileBytes(entries) <= budget)
        return entries;
    qsizetype kept = 0;
    for (qsizetype from = 0;;) {
        const qsizetype blank = entries.indexOf(QStringLiteral("\n\n"), from);
        if (blank < 0 || fileBytes(QStringView(entries).left(blank + 1)) > budget)
            break;
        kept = blank + 1;  // the entry with its own line end
        from = blank + 2;
    }
    return entries.left(kept);
}

}  // namespace

QString ErrorLog::read() const {
    // Only the newest part is ever kept, so only that is read: an error
    // costs the same whatever an older program left in the file.
    QByteArray bytes;
    if (const std::optional<files::ReadFailure> failure =
            files::readRegularFileStart(path_, kKeptBytes + 1, bytes)) {
        if (failure->kind == files::ReadFailure::Kind::Missing)
            return {};
        throw Error(QStringLiteral("Не удалось прочитать журнал ошибок «%1»: %2")
                        .arg(path_, files::describe(*failure, kKeptBytes)));
    }
    const bool complete = bytes.size() <= kKeptBytes;
    QStringDecoder decoder("windows-1251");
    return wholeEntriesWithin(withNewlines(decoder.decode(bytes)), kKeptBytes, complete);
}

QString ErrorLog::add(const QString &message) const {
    // The new entry, an empty line, then the older ones that still fit.
    QString text = withNewlines(message);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QString older = read();
    if (!older.isEmpty())
        text +=
            QLatin1Char('\n') + wholeEntriesWithin(older, kKeptBytes - fileBytes(text) - 2, true);

    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(crlf);

    QDir().mkpath(QFileInfo(path_).absolutePath());
    files::writeAtomicallyOrThrow(path_, bytes,
                                  QStringLiteral("Не удалось записать журнал ошибок «%1»: %2"));
    return newestEntries(text, kShownEntries);
}

QString ErrorLog::newestEntries(const QString &log, int count) {
    qsizetype from = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype blank = log.indexOf(QStringLiteral("\n\n"), from);
        if (blank < 0)
            return log;
        from = blank + 2;
    }
    return log.left(from - 1);
}

}  // namespace velto::app
