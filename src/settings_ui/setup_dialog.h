#pragma once

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace velto::app {
class Shell;
}

namespace velto::settings {

class LiveSettings;
class SkinManager;

// The settings dialog: the live values of the section "setup" bound to its
// controls, the save and cancel commands, the reset, the skin choice and
// the page messages. Created once, hidden; closing only hides it.
class TSetup : public QDialog {
    Q_OBJECT
public:
    enum Page { General, Interface, Integration, AutoReplace, AutoSave, FormattingPlus };

    TSetup(app::Shell &shell, LiveSettings &live, SkinManager &skins,
           std::function<void(int milliseconds)> setAutoSaveInterval);

    // The creation steps at start-up: the command-line file (by the given
    // load, whose failure is reported and does not stop the rest), the skin
    // file, the stored values, the skin tuning and the text direction.
    void create(const std::function<void()> &commandLineLoad = {});

    // Shows the dialog on `page`, or on the page it showed last.
    void showOnPage(int page = -1);

    // "Сохранить настройки": the auto-save interval first (a text that is no
    // usable interval throws and nothing is written), then every value, then
    // the dialog closes.
    void saveCommand();
    // "Сбросить настройки": the boxes back to the fixed state; nothing written.
    void resetCommand();
    // "Выбрать скин".
    void chooseSkinCommand();

    QTabWidget *pages() const { return pages_; }
    QCheckBox *checkBox(int n) const { return boxes_[size_t(n)]; }

    // The auto-save interval in milliseconds for an interval text; throws
    // velto::Error for a text that is not a number of minutes the timer holds.
    static int autoSaveMilliseconds(const QString &text);

signals:
    void constructorRequested();
    void transferRequested();

private:
    QWidget *buildGeneralPage();
    QWidget *buildInterfacePage();
    QWidget *buildIntegrationPage();
    QWidget *buildAutoReplacePage();
    QWidget *buildAutoSavePage();
    QWidget *buildFormattingPage();
    QCheckBox *box(int n, const QString &caption, QWidget *parent);
    void applyDirection(int index);
    void choosePathRes();

    app::Shell &shell_;
    std::function<void(int milliseconds)> setAutoSaveInterval_;
    LiveSettings &live_;
    SkinManager &skins_;
    QTabWidget *pages_ = nullptr;
    std::array<QCheckBox *, 39> boxes_{};
    QCheckBox *wordCountBox_ = nullptr;
    QComboBox *readingOrderBox_ = nullptr;
    QComboBox *emptyListBox_ = nullptr;
    QSlider *saturationSlider_ = nullptr;
    QSlider *hueSlider_ = nullptr;
    QLineEdit *skinNameEdit_ = nullptr;
    QLineEdit *backupFolderEdit_ = nullptr;
    QLineEdit *autoSaveIntervalEdit_ = nullptr;
    bool positioned_ = false;
};

}  // namespace velto::settings
