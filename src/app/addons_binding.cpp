/*
 * Looks for the add-on library beside the executable, then in the user folder. It loads the first
 * copy it finds, calls its MainShow entry with the owner widget, and unloads it again.
 */
#include "app/addons_binding.h"

#include "common/folders.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>

namespace velto::app::addons {

QString libraryFileName() {
    return QStringLiteral("libTools.so");
}

QStringList searchFolders() {
    QStringList folders{QCoreApplication::applicationDirPath(), folders::userFolder()};
    // When both folders are the same path, this keeps the file from being checked twice.
    folders.removeDuplicates();
    return folders;
}

QString findLibrary() {
    for (const QString &folder : searchFolders()) {
        const QFileInfo file(folder + QLatin1Char('/') + libraryFileName());
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool callMainShow(QWidget *owner) {
    const QString path = findLibrary();
    if (path.isEmpty())
        return false;
    QLibrary library(path);
    if (!library.load())
        return false;
    using MainShowFunction = void (*)(QWidget *);
    auto mainShow = reinterpret_cast<MainShowFunction>(library.resolve("MainShow"));
    if (mainShow) {
        mainShow(owner);
        // Objects the library left for later deletion still need its code.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    library.unload();
    // A library that loads but lacks MainShow returns false, the same result as a missing file.
    return mainShow != nullptr;
}

}  // namespace velto::app::addons
