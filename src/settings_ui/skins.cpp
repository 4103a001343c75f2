/*
 * Tunes and applies skin style sheets. tuneSkinColours rewrites each hex, rgb or rgba colour in a
 * sheet through tune, which turns the HSL hue by the offset and scales the saturation. SkinManager
 * keeps the skin path, the active flag, the tuning values and the border options, and their
 * setters call apply. apply reads the file only when the path changes, adds the border rules and
 * tunes the colours. It sets the application's style sheet and emits applied only when the result
 * differs from the sheet applied last.
 */
#include "settings_ui/skins.h"

#include "common/folders.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace velto::settings {

namespace {

// Example: hue offset 90 on a hue of 0.9 gives fmod(0.9 + 0.25 + 1, 1) = 0.15; the added 1 keeps
// the sum positive for a negative offset. Saturation 50 multiplies s by 1.5, clamped to 1, and
// -100 gives 0, which is grey.
QColor tune(const QColor &colour, int saturation, int hueOffset) {
    if (saturation == 0 && hueOffset % 360 == 0)
        return colour;
    float h = 0, s = 0, l = 0, a = 0;
    colour.getHslF(&h, &s, &l, &a);
    if (h >= 0)  // achromatic colours have no hue to turn
        h = std::fmod(h + float(hueOffset % 360) / 360.0f + 1.0f, 1.0f);
    else
        h = 0;
    s = std::clamp(s * (1.0f + float(saturation) / 100.0f), 0.0f, 1.0f);
    return QColor::fromHslF(h, s, l, a);
}

QString hexOf(const QColor &c, bool withAlpha) {
    return withAlpha ? c.name(QColor::HexArgb) : c.name(QColor::HexRgb);
}

}  // namespace

QString tuneSkinColours(const QString &styleSheet, int saturation, int hueOffset) {
    if (saturation == 0 && hueOffset % 360 == 0)
        return styleSheet;
    // Eight hex digits are tried before six and then three, and the trailing \b rejects a run such
    // as #1234 instead of reading #123 from it. Groups 3 to 5 are the channels and group 6 is an
    // alpha, which is kept as written.
    static const QRegularExpression colourPattern(QStringLiteral(
        R"(#([0-9a-fA-F]{8}|[0-9a-fA-F]{6}|[0-9a-fA-F]{3})\b|)"
        R"(\b(rgba?)\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(?:,\s*([0-9.]+%?)\s*)?\))"));
    QString out;
    out.reserve(styleSheet.size());
    qsizetype last = 0;
    auto it = colourPattern.globalMatch(styleSheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Text between matches is copied unchanged.
        out += QStringView(styleSheet).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        if (!m.captured(1).isEmpty()) {
            const QString hex = m.captured(1);
            // Qt reads eight digits as #aarrggbb, so the alpha is kept; a three-digit colour comes
            // back as six digits.
            const QColor c(QLatin1Char('#') + hex);
            out += c.isValid() ? hexOf(tune(c, saturation, hueOffset), hex.size() == 8)
                               : m.captured(0);
            continue;
        }
        // A channel above 255 is clamped, so 300 becomes 255. A percentage channel does not match
        // the pattern and stays as written.
        const int r = std::min(m.captured(3).toInt(), 255);
        const int g = std::min(m.captured(4).toInt(), 255);
        const int b = std::min(m.captured(5).toInt(), 255);
        const QColor c = tune(QColor(r, g, b), saturation, hueOffset);
        out +=
            m.captured(2) + QStringLiteral("(%1, %2, %3").arg(c.red()).arg(c.green()).arg(c.blue());
        if (!m.captured(6).isEmpty())
            out += QStringLiteral(", ") + m.captured(6);
        out += QLatin1Char(')');
    }
    // The tail after the last colour.
    out += QStringView(styleSheet).mid(last);
    return out;
}

SkinManager::SkinManager(QObject *parent) : QObject(parent) {}

SkinManager::~SkinManager() {
    // The application's sheet is cleared only if this manager set a non-empty one.
    if (!applied_.isEmpty() && qApp)
        qApp->setStyleSheet(QString());
}

QString SkinManager::shippedSkinsFolder() {
    return QDir(folders::programFolder()).filePath(QStringLiteral("skins"));
}

void SkinManager::setSkinName(const QString &path) {
    if (path == skinName_)
        return;
    skinName_ = path;
    apply();
}

void SkinManager::setActive(bool on) {
    active_ = on;
    apply();
}

void SkinManager::setSaturation(int value) {
    saturation_ = std::clamp(value, -100, 100);
    apply();
}

void SkinManager::setHueOffset(int value) {
    hue_ = std::clamp(value, 0, 360);
    apply();
}

void SkinManager::setExtendedBorders(bool on) {
    borders_ = on;
    apply();
}

void SkinManager::setMainWindowFrame(bool on) {
    mainFrame_ = on;
    apply();
}

void SkinManager::setAnimations(bool on) {
    // These effects are independent of the style sheet, so no apply follows.
    for (Qt::UIEffect effect :
         {Qt::UI_General, Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo,
          Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip, Qt::UI_AnimateToolBox})
        QApplication::setEffectEnabled(effect, on);
}

void SkinManager::apply() {
    QString sheet;
    if (active_ && !skinName_.isEmpty()) {
        // The file is read again only when another file becomes the skin.
        if (loadedName_ != skinName_) {
            loadedName_ = skinName_;
            // An unreadable file leaves an empty sheet. Because loadedName_ is already set, it is
            // not read again until the path changes.
            loadedSheet_.clear();
            QFile file(skinName_);
            if (file.open(QIODevice::ReadOnly))
                loadedSheet_ = QString::fromUtf8(file.readAll());
        }
        if (!loadedSheet_.isEmpty()) {
            sheet = loadedSheet_;
            if (borders_) {
                sheet += QStringLiteral(
                    "\nQMainWindow, QDialog { border: 3px solid palette(highlight); }\n");
                // The selector needs an object name, so without one the main window keeps the
                // frame.
                if (!mainFrame_ && mainWindow_ && !mainWindow_->objectName().isEmpty())
                    sheet += QStringLiteral("QMainWindow#%1 { border: none; }\n")
                                 .arg(mainWindow_->objectName());
            }
            sheet = tuneSkinColours(sheet, saturation_, hue_);
        }
    }
    // An unchanged result skips setStyleSheet, the repaint and the signal.
    if (sheet == applied_)
        return;
    applied_ = sheet;
    if (qApp)
        qApp->setStyleSheet(sheet);
    if (mainWindow_)
        mainWindow_->update();
    emit applied();
}

}  // namespace velto::settings
