/*
 * Formats a time in the locale's long format after cutting out each run of zone letters "t" and
 * the spaces around it.
 */
#include "common/date_time.h"

#include <QRegularExpression>

namespace velto {

QString longTimeText(const QLocale &locale, const QTime &time) {
    QString format = locale.timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    format.replace(zone, QStringLiteral(" "));
    // A zone at either end leaves a stray space ("HH:mm:ss t" becomes "HH:mm:ss "), which the trim
    // removes.
    return locale.toString(time, format.trimmed());
}

}  // namespace velto
