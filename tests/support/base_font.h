#pragma once

#include <QColor>
#include <QFont>
#include <QString>

// The base font and colour the documents of the format tests are read and
// written with, as the editor's sheets have them.
inline const QFont &baseFont() {
    static const QFont font(QStringLiteral("Arial"), 10);
    return font;
}
inline const QColor baseColor(Qt::black);
