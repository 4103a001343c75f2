#pragma once

#include "shell/shell.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QPushButton;

namespace velto::settings {
class LiveSettings;
}

namespace velto::editing {
class SheetEditor;
}

namespace velto::app {

class CommandSurface;
class Dialogs;
class Documents;
class Ruler;
class SheetManager;
class TMainPanel;
class TSplash;

// The main window: the frame (menus, toolbar, panels, sheets, status bar) and
// the state the other windows share. The commands themselves live with their
// subsystems, which bind them into the command surface.
class TForm1 : public QMainWindow, public Shell {
    Q_OBJECT
public:
    TForm1(settings::LiveSettings *live, TSplash *splash = nullptr);
    ~TForm1() override;

    CommandSurface *commands() const { return surface_; }
    SheetManager *sheetManager() const { return sheets_; }
    Documents *documents() const { return documents_; }
    TMainPanel *mainPanel() const { return mainPanel_; }
    settings::LiveSettings *liveSettings() const { return live_; }
    Ruler *ruler() const { return ruler_; }
    QWidget *formattingPanel() const { return formattingPanel_; }
    QTabWidget *pageControl() const { return pageControl_; }
    QLabel *statusPanel(int index) const { return panels_[index]; }
    // The formatting panel's font list, size box and toolbar-constructor button.
    QComboBox *fontList() const { return fontList_; }
    QSpinBox *fontSizeBox() const { return fontSizeBox_; }
    QPushButton *constructorButton() const { return constructorButton_; }
    bool firstShowDone() const { return firstShowDone_; }

    // The standard dialogs every window of this one opens; tests answer them
    // by setting their own.
    Dialogs &dialogs() const { return *dialogs_; }
    void setDialogs(std::unique_ptr<Dialogs> dialogs);

    // What subsystems use of this window.
    QWidget *window() override { return this; }
    CommandSurface &commandSurface() override { return *surface_; }
    settings::LiveSettings &settings() override { return *live_; }
    Dialogs &standardDialogs() override { return *dialogs_; }
    editing::SheetEditor &activeEditor() override;

    // The settings dialog's "Сохранить настройки", which the panel commands
    // press; until the dialog exists they write the settings themselves.
    void setSettingsSaveCommand(std::function<void()> save) { saveSettings_ = std::move(save); }

    // "Выход": asks first when closing is forbidden (Check7).
    void exitCommand();
    // The add-ons: loads the library, shows its window modally, unloads it.
    void callAddons();

    static const QString kCaption;
    static const QString kVersion;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildPanels();
    void buildStatusBar();
    void bindCommands();
    void placeRulerMarkers();
    void closeSteps();
    void setRulerVisible(bool visible, bool storeIt);
    void setFormattingPanelVisible(bool visible, bool storeIt);
    void pressSettingsSave();
    void refreshCommand();
    void selectAllCommand();

    settings::LiveSettings *live_;
    CommandSurface *surface_ = nullptr;
    SheetManager *sheets_ = nullptr;
    Documents *documents_ = nullptr;
    TMainPanel *mainPanel_ = nullptr;
    QWidget *formattingPanel_ = nullptr;
    QComboBox *fontList_ = nullptr;
    QSpinBox *fontSizeBox_ = nullptr;
    Ruler *ruler_ = nullptr;
    QTabWidget *pageControl_ = nullptr;
    QLabel *panels_[5] = {};
    QPushButton *constructorButton_ = nullptr;
    bool firstShowDone_ = false;
    bool closing_ = false;
    std::function<void()> saveSettings_;
    std::unique_ptr<Dialogs> dialogs_;
};

}  // namespace velto::app
