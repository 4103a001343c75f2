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

QString ErrorLog::read() const {
    // Far more than years of messages; a log that is no regular file (a
    // folder, a FIFO) is named as such instead of holding the report.
    constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
    QByteArray bytes;
    if (const std::optional<files::ReadFailure> failure =
            files::readRegularFile(path_, kMaxFileSize, bytes)) {
        if (failure->kind == files::ReadFailure::Kind::Missing)
            return {};
        throw Error(QStringLiteral("Не удалось прочитать журнал ошибок «%1»: %2")
                        .arg(path_, files::describe(*failure, kMaxFileSize)));
    }
    QStringDecoder decoder("windows-1251");
    return withNewlines(decoder.decode(bytes));
}

QString ErrorLog::add(const QString &message) const {
    // The new entry, an empty line, then everything older.
    QString text = withNewlines(message);
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    const QString older = read();
    if (!older.isEmpty())
        text += QLatin1Char('\n') + older;

    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(crlf);

    QDir().mkpath(QFileInfo(path_).absolutePath());
    files::writeAtomicallyOrThrow(path_, bytes,
                                  QStringLiteral("Не удалось записать журнал ошибок «%1»: %2"));
    return text;
}

}  // namespace velto::app
