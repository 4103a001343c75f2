#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace velto::app {

// The add-ons library is loaded for each use and unloaded right after: its
// window lives only while MainShow runs.
namespace addons {

QString libraryFileName();  // "libTools.so"

// Where the library is looked for, in order: the program folder, then the
// user folder (where only verified downloads are ever placed).
QStringList searchFolders();

// The first existing library file, or empty.
QString findLibrary();

// Loads the library, calls MainShow(owner) and unloads it. False when the
// library or its export is missing; nothing is reported then.
bool callMainShow(QWidget *owner);

}  // namespace addons

}  // namespace velto::app
