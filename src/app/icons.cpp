/*
 * Returns the theme's icon when the desktop theme has one. Otherwise it draws the glyph bold at 16
 * pixels, centred on a transparent 22 by 22 pixmap in a fixed colour.
 */
#include "app/icons.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace velto::app {

QIcon themedIcon(const char *themeName, const QString &glyph) {
    QIcon themed = QIcon::fromTheme(QString::fromLatin1(themeName));
    if (!themed.isNull())
        return themed;
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x30, 0x50, 0x80));
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pixmap.rect(), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

}  // namespace velto::app
