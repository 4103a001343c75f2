#pragma once

#include <QLocale>
#include <QTime>

namespace velto {

// The locale's long time form without the time zone Qt adds to it: the
// program shows local times, where a zone name is noise ("14:03:07").
QString longTimeText(const QLocale &locale, const QTime &time);

}  // namespace velto
