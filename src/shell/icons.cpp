#include "shell/icons.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardPaths>

namespace velto::app {

namespace {

const QString kLightTheme = QStringLiteral("breeze");
const QString kDarkTheme = QStringLiteral("breeze-dark");

// The theme the desktop chose (or ours where it chose none), restored when a
// dark skin is switched off.
QString &desktopTheme() {
    static QString theme;
    return theme;
}

}  // namespace

void ensureIconTheme() {
    if (!desktopTheme().isEmpty())
        return;
    QString theme = QIcon::themeName();
    // "hicolor" is only the theme every theme inherits: it has no action icons.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        theme = kLightTheme;
    desktopTheme() = theme;
    // Some platforms (offscreen among them) search no system folder at all.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory))
        if (!paths.contains(folder) && !paths.contains(folder + QLatin1Char('/')))
            paths << folder;
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(kLightTheme);
}

bool isDarkStyleSheet(const QString &styleSheet) {
    static const QRegularExpression background(
        QStringLiteral(R"(background(?:-color)?\s*:\s*(#[0-9a-fA-F]{3,8}|[a-zA-Z]+))"));
    const QRegularExpressionMatch match = background.match(styleSheet);
    if (!match.hasMatch())
        return false;
    const QColor colour = QColor::fromString(match.captured(1));
    return colour.isValid() && colour.lightness() < 128;
}

void matchIconsToStyleSheet(const QString &styleSheet) {
    ensureIconTheme();
    // Icons made from the theme follow a change of theme by themselves.
    QIcon::setThemeName(isDarkStyleSheet(styleSheet) ? kDarkTheme : desktopTheme());
}

QIcon themedIcon(const char *themeName, const QString &glyph) {
    ensureIconTheme();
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
