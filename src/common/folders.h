#pragma once

#include <QString>

namespace velto::folders {

// Read-only resources (help, skins): the executable's folder, or
// ../share/velto beside it for installed builds.
QString programFolder();

// Everything the program writes: $XDG_DATA_HOME/Velto (default
// ~/.local/share/Velto). Created on demand by the callers that write.
QString userFolder();

// A file in the user folder.
QString userFile(const QString &name);

// $XDG_CONFIG_HOME/Velto (default ~/.config/Velto): the settings store's home.
QString configFolder();

}  // namespace velto::folders
