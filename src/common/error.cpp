/*
 * Turns failures into the Russian text the user reads. Error carries its message as given,
 * systemErrorText maps the common error numbers to fixed phrases, and exceptionText picks the
 * words for any caught exception, checking for memory exhaustion first, then the program's own
 * Error, then anything else.
 */
#include "common/error.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace velto {

// The base class gets the UTF-8 form for what(), while message() returns the QString unchanged.
Error::Error(const QString &message)
    : std::runtime_error(message.toStdString()), message_(message) {}

QString systemErrorText(int error) {
    switch (error) {
        case 0:
            // A failure the system gave no number for.
            return QStringLiteral("причина неизвестна");
        case ENOENT:
            return QStringLiteral("файл или папка не существует");
        case EACCES:
        case EPERM:
            return QStringLiteral("нет прав доступа");
        case EISDIR:
            return QStringLiteral("это папка, а не файл");
        case ENOTDIR:
            return QStringLiteral("часть пути не является папкой");
        case ELOOP:
            return QStringLiteral("слишком много символических ссылок");
        case ENAMETOOLONG:
            return QStringLiteral("слишком длинное имя");
        case EIO:
            return QStringLiteral("ошибка ввода-вывода");
        case ENOSPC:
            return QStringLiteral("нет места на диске");
        case EFBIG:
            return QStringLiteral("превышен допустимый размер файла");
        case EDQUOT:
            return QStringLiteral("превышена дисковая квота");
        case EROFS:
            return QStringLiteral("файловая система доступна только для чтения");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("открыто слишком много файлов");
        case ENOMEM:
            return QStringLiteral("недостаточно памяти");
        case ETXTBSY:
        case EBUSY:
            return QStringLiteral("файл занят");
        default:
            // A number without its own phrase shows both the number and the C library's text,
            // which is decoded from the local 8-bit encoding, e.g. "системная ошибка 71 (...)".
            return QStringLiteral("системная ошибка %1 (%2)")
                .arg(error)
                .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// std::length_error is a logic_error, not a runtime_error, so neither memory check can catch an
// Error.
QString exceptionText(const std::exception &error) {
    // A size no container can hold is memory the program cannot have.
    if (dynamic_cast<const std::bad_alloc *>(&error) ||
        dynamic_cast<const std::length_error *>(&error))
        return QStringLiteral("недостаточно памяти");
    // Only after both memory checks does an Error's own message win; any other exception falls
    // through to the generic text.
    if (const auto *own = dynamic_cast<const Error *>(&error))
        return own->message();
    // The library's own words are English and name its internals: they
    // follow only as a detail for an error report.
    return QStringLiteral("внутренняя ошибка программы (%1)")
        .arg(QString::fromLocal8Bit(error.what()));
}

}  // namespace velto
