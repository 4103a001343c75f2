#pragma once

// The pixels of an image painted in the editor's underline colour
// (magenta), as a mask by column and row and as a count.

#include <QColor>
#include <QImage>
#include <QList>

inline bool isUnderlineColour(const QColor &c) {
    return c.red() > 200 && c.green() < 90 && c.blue() > 200;
}

inline QList<QList<bool>> underlineMask(const QImage &image) {
    QList<QList<bool>> mask(image.width(), QList<bool>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask[x][y] = isUnderlineColour(image.pixelColor(x, y));
    return mask;
}

inline int underlinePixelCount(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) count += isUnderlineColour(image.pixelColor(x, y));
    return count;
}
