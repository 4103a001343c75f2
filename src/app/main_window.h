#pragma once

#include "shell/shell.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <vector>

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
    // Builds the frame and binds the window's own commands; the subsystems
    // are installed by whoever builds the window, then completeStartUp().
    explicit TForm1(settings::LiveSettings *live);
    ~TForm1() override;

    CommandSurface *commands() const { return surface_; }
    SheetManager *sheetManager() const { return sheets_; }
    TMainPanel *mainPanel() const { return mainPanel_; }
    QTabWidget *pageControl() const { return pageControl_; }
    QLabel *statusPanel(int index) const { return panels_[index]; }
    bool firstShowDone() const { return firstShowDone_; }

    // The steps of start-up after the subsystems are installed: the ruler
    // markers, the font list, the add-on items, the main sheet.
    void completeStartUp(TSplash *splash = nullptr);

    // The standard dialogs every window of this one opens; tests answer them
    // by setting their own.
    Dialogs &dialogs() const { return *dialogs_; }
    void setDialogs(std::unique_ptr<Dialogs> dialogs);

    // What subsystems use of this window.
    QMainWindow &window() override { return *this; }
    CommandSurface &commandSurface() override { return *surface_; }
    settings::LiveSettings &settings() override { return *live_; }
    Dialogs &standardDialogs() override { return *dialogs_; }
    Sheet *activeSheet() override;
    void followActiveSheet(QObject *receiver, std::function<void(Sheet *)> react) override;
    QLabel &statusPanel(StatusPanelId panel) override { return *panels_[int(panel)]; }
    QTabWidget &sheetTabs() override { return *pageControl_; }
    Ruler &ruler() override { return *ruler_; }
    QWidget &formattingPanel() override { return *formattingPanel_; }
    QComboBox &fontList() override { return *fontList_; }
    QSpinBox &fontSizeBox() override { return *fontSizeBox_; }
    QPushButton &constructorButton() override { return *constructorButton_; }
    void addShowStep(std::function<void()> step) override { showSteps_.push_back(std::move(step)); }
    void addCloseStep(std::function<void()> step) override {
        closeSteps_.push_back(std::move(step));
    }

    // The settings dialog's "Сохранить настройки", which the panel commands
    // press; until the dialog exists they write the settings themselves.
    void setSettingsSaveCommand(std::function<void()> save) { saveSettings_ = std::move(save); }

    // "Выход": asks first when closing is forbidden (Check7).
    void exitCommand();
    // The add-ons: loads the library, shows its window modally, unloads it.
    void callAddons();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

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
    std::vector<std::function<void()>> showSteps_;
    std::vector<std::function<void()>> closeSteps_;
    std::unique_ptr<Dialogs> dialogs_;
};

}  // namespace velto::app
