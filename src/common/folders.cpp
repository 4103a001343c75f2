#include "common/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace velto::folders {
namespace {

// The freedesktop base-directory rule: an absolute path in the variable wins,
// anything else (unset, empty, relative) falls back to the default below HOME.
QString xdgBase(const char *variable, const QString &fallbackBelowHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackBelowHome);
}

}  // namespace

QString programFolder() {
    QString dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString shared = QDir::cleanPath(dir + QStringLiteral("/../share/velto"));
    if (!QFileInfo::exists(dir + QStringLiteral("/help")) && QFileInfo(shared).isDir())
        return shared;
    return dir;
}

QString userFolder() {
    return xdgBase("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/Velto");
}

QString userFile(const QString &name) {
    return userFolder() + QLatin1Char('/') + name;
}

QString configFolder() {
    return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/Velto");
}

}  // namespace velto::folders
