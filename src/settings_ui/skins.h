#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace velto::settings {

// A skin file (".asz") is a Qt style sheet. Its colours are tuned by two
// values: saturation (-100..100, -100 is grey, 100 doubles it) and hue
// offset (0..360 degrees). Colours are recognised as #rgb, #rrggbb,
// #aarrggbb, rgb(r, g, b) and rgba(r, g, b, a); named colours stay as written.
QString tuneSkinColours(const QString &styleSheet, int saturation, int hueOffset);

// The skin manager: which file is the skin, whether skinning is on, how its
// colours are tuned, and the nearest Qt effects of the options the skin pack
// had. While it is active, the application's style sheet is the tuned skin.
class SkinManager : public QObject {
    Q_OBJECT
public:
    explicit SkinManager(QObject *parent = nullptr);
    ~SkinManager() override;

    const QString &skinName() const { return skinName_; }
    void setSkinName(const QString &path);
    const QString &skinFolder() const { return skinFolder_; }
    void setSkinFolder(const QString &folder) { skinFolder_ = folder; }

    bool isActive() const { return active_; }
    void setActive(bool on);

    int saturation() const { return saturation_; }
    void setSaturation(int value);
    int hueOffset() const { return hue_; }
    void setHueOffset(int value);

    // The skin draws a frame inside every top-level window ("extended
    // borders"); `mainWindowFrame` false leaves the main window without it.
    bool extendedBorders() const { return borders_; }
    void setExtendedBorders(bool on);
    bool mainWindowFrame() const { return mainFrame_; }
    void setMainWindowFrame(bool on);
    void setMainWindow(QWidget *window) { mainWindow_ = window; }

    // Window animations: Qt's own menu, combo box, tool tip and tool box effects.
    void setAnimations(bool on);

    // The style sheet in force (empty while inactive or without a readable file).
    const QString &appliedStyleSheet() const { return applied_; }

    // The skins shipped with the program: the folder "skins" in the program folder.
    static QString shippedSkinsFolder();

signals:
    void applied();

private:
    void apply();

    QString skinName_;
    QString skinFolder_;
    QString loadedName_;
    QString loadedSheet_;
    QString applied_;
    QWidget *mainWindow_ = nullptr;
    bool active_ = false;
    bool borders_ = false;
    bool mainFrame_ = true;
    int saturation_ = 0;
    int hue_ = 0;
};

}  // namespace velto::settings
