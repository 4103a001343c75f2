#pragma once

#include <QIcon>
#include <QString>

namespace velto::app {

// The desktop theme's icon of that name; where the theme has none, a small
// picture of the glyph, so that every button still shows something.
QIcon themedIcon(const char *themeName, const QString &glyph);

}  // namespace velto::app
