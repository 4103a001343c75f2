/*
 * Tests the settings windows as the running program builds them: the setup dialog with its 38
 * boxes, the toolbar constructor with 20, and the import and export window. start() creates all of
 * them, in start-up order, over one LiveSettings and the main window. Most tests click a box or
 * button, then check an effect on the main window, the store, the message service or the file
 * dialog hook. Files and Messages stand in for the file dialogs and messages, so nothing waits on
 * a user. init gives each test an empty profile, and cleanup tears down the window before the
 * settings it was built from and clears the application's style sheet; tests that restart call
 * cleanup and start themselves.
 */
#include "app/main_panel.h"
#include "app/main_window.h"
#include "app/sheets.h"
#include "app/tips.h"
#include "common/error.h"
#include "editing/sheet_editor.h"
#include "program/composition.h"
#include "settings/live_settings.h"
#include "settings_ui/file_dialogs.h"
#include "settings_ui/import_export.h"
#include "settings_ui/modes.h"
#include "settings_ui/settings_windows.h"
#include "settings_ui/setup_dialog.h"
#include "settings_ui/skins.h"
#include "settings_ui/toolbar_constructor.h"
#include "settings_ui/window_settings.h"
#include "shell/application.h"
#include "shell/command_surface.h"
#include "shell/error_handler.h"
#include "shell/icons.h"
#include "shell/message_box.h"
#include "shell/ruler.h"
#include "shell/sheet.h"
#include "store/settings_store.h"

#include "support/messages.h"
#include "support/profile.h"

#include <QtTest/qtestspontaneevent.h>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace velto;
using app::Answer;
using app::Message;
using settings::constCheck;
using settings::Setting;
using settings::setupCheck;
using settings::TSetup;
using store::Group;

namespace {

// Chooses files for the file dialogs and records what they asked.
struct Files {
    // Paths handed to successive dialogs, first one first. Once the list runs out a dialog gets an
    // empty string, which the windows take as a cancelled choice, as
    // cancelledExportClosesTheWindow shows.
    QStringList answers;
    // Every request in order, so tests can check each dialog's title and filter.
    QList<settings::FileDialogRequest> asked;

    Files() {
        // The hook lambda keeps this and the destructor removes the hook, so a Files must live
        // exactly as long as the dialogs it answers.
        settings::setFileDialogHook([this](const settings::FileDialogRequest &r) {
            asked << r;
            return answers.isEmpty() ? QString() : answers.takeFirst();
        });
    }
    ~Files() { settings::setFileDialogHook({}); }
};

// Writes one stored value through its own Group; tests call it before start(), which reads the
// store at load.
void storeValue(const QString &section, const QString &name, const QString &text) {
    Group g;
    g.writeString(section, name, text);
}

// Names of the values under the setup key in stored order, or none when the key does not exist;
// tests use an empty list to mean "nothing was saved".
QStringList setupValueNames() {
    Group g;
    QStringList names;
    if (const auto *key = g.tree().find("HKEY_CURRENT_USER\\Velto\\setup"))
        for (const auto &v : key->values()) names << v.name;
    return names;
}

// The items disabled after a start-up: those of features that have not landed
// yet, and those that the program keeps disabled by its own rules.
const QStringList kNotYetLanded{
    // printing and preview
    "N97", "N98", "N99", "N186", "ToolButton18",
    // program launcher, help, change list, OLE container
    "N146", "N147", "N8", "miChanges", "miOle",
    // advanced search, file comparison, calculators
    "ToolButton13", "miFindFile", "N200", "miCalculator", "miNumbix",
    // picture editor, temporary files, archive
    "N29", "N22", "miSendArchive",
    // network: add-ons, updates, mail, online browser
    "N21", "miCheckUpdates", "miReportError", "miSendMail", "miOnline", "miOpenInternet",
    // the tray's picture editor, and its online item, which does nothing
    "miTrayGraph", "miTrayOnline",
    // by rule: deleting the only sheet, the word-count menu nothing enables,
    // the two UCS-4 conversions that cannot be chosen
    "ToolButton4", "miWordCount", "miCountWords", "miNoCountWords", "UCS41", "UnicodeUCS41"};

// Items that read-only mode (box 1) must disable; modes() also checks that each gets back its
// earlier state when the mode goes off.
const QStringList kReadOnlyDisabled{
    "N75",          "N76",          "N78",         "N80",         "N81",         "N82",
    "N61",          "N62",          "N65",         "N71",         "N72",         "N40",
    "N41",          "N42",          "N43",         "N44",         "N46",         "N48",
    "N29",          "N28",          "ToolButton6", "ToolButton8", "ToolButton9", "ToolButton25",
    "ToolButton10", "ToolButton11", "ToolButton14"};
// Items that beginner mode (box 2) must hide; the programmer mode (box 3) neither disables nor
// hides any of the listed items.
const QStringList kBeginnerHidden{"ToolButton13", "ToolButton14", "N98", "N99", "N192", "N62",
                                  "N65",          "N43",          "N44", "N48", "N138", "N22",
                                  "N21",          "N26",          "N28", "N200"};

}  // namespace

class TestSettingsWindows : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir_;
    // The windows are built on these settings, so cleanup resets form_ first and live_ after it.
    std::unique_ptr<settings::LiveSettings> live_;
    std::unique_ptr<app::TForm1> form_;
    // Set by start() and cleared by cleanup together with the window.
    settings::SettingsWindows *windows_ = nullptr;

    app::TForm1 &form() { return *form_; }
    settings::LiveSettings &live() { return *live_; }
    TSetup &setup() { return *windows_->setup(); }
    settings::TConstructor1 &constructor() { return *windows_->constructor(); }
    settings::TImportExport &importExport() { return *windows_->importExport(); }
    // actionNamed throws Error for a name that has no action, which everyLandedCommandIsEnabled
    // relies on to find popup menus.
    QAction *action(const QString &name) { return form_->commands()->actionNamed(name); }
    QCheckBox *box(int n) { return setup().checkBox(n); }
    template <typename T>
    T *child(QWidget *parent, const char *name) {
        // A missing child ends the whole run, since every later step would use a null pointer.
        T *w = parent->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qFatal("no child %s", name);
        return w;
    }
    QPushButton *button(QWidget *parent, const char *name) {
        return child<QPushButton>(parent, name);
    }

    // The windows as the program creates them at start-up.
    void start(const std::function<void()> &commandLineLoad = {}) {
        // Same order as the program's start-up: settings, main window, settings windows installed
        // on both, then the picture editor's values loaded. The setup dialog is created next,
        // given commandLineLoad, followed by the constructor, the tips, the import window and the
        // end of start-up. Stored values act during these steps, before anything is shown.
        live_ = std::make_unique<settings::LiveSettings>();
        program::EditorWindow built = program::buildEditorWindow(*live_);
        windows_ = program::installSettingsWindows(built, *live_);
        form_ = std::move(built.window);
        live_->load(settings::Owner::PictureEditor);
        windows_->createSetup(commandLineLoad);
        windows_->createConstructor();
        app::installTips(*form_);
        windows_->createImportExport();
        windows_->completeStartUp();
    }

    // A close request as the window manager sends it (its close button).
    bool windowManagerClose() {
        QCloseEvent event;
        // Marks the event spontaneous, so the window takes it as a request from the window manager
        // rather than a close() from code. The result tells whether the window agreed to close.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(&form(), &event);
        return event.isAccepted();
    }

    // Turns an effect name into a check on the window; a name outside this list ends the run.
    bool effect(const QString &name) {
        if (name == "on top")
            return form().windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        if (name == "no close button")
            return !form().windowFlags().testFlag(Qt::WindowCloseButtonHint);
        if (name == "no snapping")
            return !windows_->windowSettings().snapping();
        if (name == "maximised")
            return form().windowState().testFlag(Qt::WindowMaximized);
        if (name == "button tabs")
            return form().pageControl()->tabBar()->property("veltoTabStyle").toString() ==
                       "buttons" &&
                   !form().pageControl()->tabBar()->drawBase();
        if (name == "no tab close buttons")
            return !form().pageControl()->tabsClosable();
        if (name == "toolbar hidden")
            return form().commands()->toolBar()->isHidden();
        if (name == "ruler hidden")
            return form().ruler().isHidden();
        if (name == "formatting panel hidden")
            return form().formattingPanel().isHidden();
        if (name == "status bar hidden")
            return form().statusBar()->isHidden();
        // The colour theme counts only when the toolbar, the status bar and the window itself all
        // paint their window colour as 192, 220, 192.
        if (name == "money green") {
            for (QWidget *w :
                 {static_cast<QWidget *>(form().commands()->toolBar()),
                  static_cast<QWidget *>(form().statusBar()), static_cast<QWidget *>(&form())})
                if (w->palette().color(QPalette::Window) != QColor(192, 220, 192))
                    return false;
            return true;
        }
        if (name == "no animations")
            return !QApplication::isEffectEnabled(Qt::UI_AnimateMenu) &&
                   !QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
        qFatal("unknown effect");
    }

private slots:
    // After a full start-up every command whose feature exists is enabled,
    // and exactly the commands of features still to come are disabled, so
    // nothing pretends to work and nothing is forgotten. The command names
    // are those the surface was built from.
    void everyLandedCommandIsEnabled() {
        start();
        for (std::string_view name : app::kCommandNames) {
            const QString n = QString::fromLatin1(name.data(), qsizetype(name.size()));
            QAction *a = nullptr;
            // Popup menus have no action, so action() throws for them; such a name must then be
            // found as a menu.
            try {
                a = action(n);
            } catch (const Error &) {
                QVERIFY2(form().commands()->menuNamed(n), qPrintable(n));  // a popup menu
                continue;
            }
            QVERIFY2(a, qPrintable(n));
        }
        QStringList disabled;
        for (QAction *a : form().commands()->actions()) {
            // The reverse check: no action exists whose name is missing from the list the surface
            // was built from.
            QVERIFY2(std::find(app::kCommandNames.begin(), app::kCommandNames.end(),
                               a->objectName().toStdString()) != app::kCommandNames.end(),
                     qPrintable(a->objectName()));
            // A hidden item (no font viewer, no add-ons library, a mode's
            // menu) offers nothing; Qt reports it disabled as well.
            if (a->isVisible() && !a->isEnabled())
                disabled << a->objectName();
        }
        // Sorting both lists keeps the compare independent of the order in which actions were
        // created.
        disabled.sort();
        QStringList expected = kNotYetLanded;
        expected.sort();
        QCOMPARE(disabled, expected);
    }

    void init() { dir_ = temporaryProfile(); }

    // Window first, then the settings it was built on. The style sheet belongs to the whole
    // application and would otherwise carry a skin into the next test.
    void cleanup() {
        form_.reset();
        live_.reset();
        windows_ = nullptr;
        qApp->setStyleSheet(QString());
    }

    void freshProfileIsInDesignState() {
        start();
        // Only the ruler's box starts checked, and checked means the ruler is hidden.
        for (int n = 1; n <= 38; ++n) QCOMPARE(box(n)->isChecked(), n == 21);
        QVERIFY(form().ruler().isHidden());
        QVERIFY(!form().formattingPanel().isHidden());
        QCOMPARE(child<QLineEdit>(&setup(), "AutoSaveInterval")->text(), QString("7"));
        QCOMPARE(child<QComboBox>(&setup(), "ComboBoxBidiMod")->currentIndex(), -1);
        // Box 18 is disabled from start-up even with nothing stored.
        QVERIFY(!box(18)->isEnabled());
        for (int n = 1; n <= 20; ++n) {
            QVERIFY(constructor().checkBox(n)->isChecked());
            QVERIFY(form().commands()->actions().size() > 0);
        }
        for (const char *b :
             {"ToolButton1", "ToolButton9", "ToolButton25", "ToolButton17", "ToolButton19"})
            QVERIFY2(action(b)->isVisible(), b);
        QCOMPARE(form().windowTitle(), QString("Текстовый редактор Velto"));
        // N7 belongs to the programmer mode and shows only while that mode is on, as modes()
        // checks.
        QVERIFY(!action("N7")->isVisible());
        for (const char *c : {"N19", "N48", "ToolButton17"}) QVERIFY2(action(c)->isEnabled(), c);
        QVERIFY(child<QPushButton>(&form().formattingPanel(), "sBitBtn6")->isEnabled());
        QVERIFY(!setup().isVisible());
        // Six pages in this order, matching the TSetup page numbers that showOnPage and
        // showCommands use.
        QCOMPARE(setup().pages()->count(), 6);
        QStringList pages;
        for (int i = 0; i < 6; ++i) pages << setup().pages()->tabText(i);
        QCOMPARE(pages, QStringList({"Общие", "Интерфейс", "Интеграция", "Автозамена",
                                     "Автосохранение", "Форматирование +"}));
        // No skin has been chosen, so the application has no style sheet.
        QCOMPARE(qApp->styleSheet(), QString());
    }

    // One row per box whose click shows on the main window, paired with the effect that the click
    // must produce.
    void changeActions_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("effect");
        QTest::newRow("4 stay on top") << 4 << "on top";
        QTest::newRow("7 close button") << 7 << "no close button";
        QTest::newRow("10 snapping") << 10 << "no snapping";
        QTest::newRow("11 maximised") << 11 << "maximised";
        QTest::newRow("15 tab buttons") << 15 << "button tabs";
        QTest::newRow("19 tab close buttons") << 19 << "no tab close buttons";
        QTest::newRow("20 toolbar") << 20 << "toolbar hidden";
        QTest::newRow("22 formatting panel") << 22 << "formatting panel hidden";
        QTest::newRow("23 status bar") << 23 << "status bar hidden";
        QTest::newRow("37 colour theme") << 37 << "money green";
        QTest::newRow("38 animations") << 38 << "no animations";
    }

    // A click on the box acts at once, and a second click undoes it.
    void changeActions() {
        QFETCH(int, n);
        QFETCH(QString, effect);
        start();
        form().show();
        setup().showOnPage(TSetup::General);
        if (n != 38)  // the animations start as the platform has them
            QVERIFY(!this->effect(effect));
        box(n)->click();
        QVERIFY(box(n)->isChecked());
        // The click reaches the LiveSettings value as well as the window.
        QVERIFY(live().flag(setupCheck(n)));
        QVERIFY(this->effect(effect));
        // A box that changes the window's frame leaves the window on screen.
        QVERIFY(form().isVisible());
        box(n)->click();
        QVERIFY(!this->effect(effect));
        QVERIFY(form().isVisible());
    }

    // The ruler's box starts checked: its effect shows when it is unchecked.
    void rulerBox() {
        start();
        box(21)->click();
        QVERIFY(!form().ruler().isHidden());
        box(21)->click();
        QVERIFY(form().ruler().isHidden());
    }

    // Stored values act at start-up exactly like clicks.
    void storedValuesActAtStart_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("effect");
        QTest::newRow("4") << 4 << "on top";
        QTest::newRow("15") << 15 << "button tabs";
        QTest::newRow("20") << 20 << "toolbar hidden";
        QTest::newRow("37") << 37 << "money green";
    }

    void storedValuesActAtStart() {
        QFETCH(int, n);
        QFETCH(QString, effect);
        // Builds the stored name from the box number, for example "Check4".
        storeValue("setup", QStringLiteral("Check%1").arg(n), "1");
        start();
        QVERIFY(box(n)->isChecked());
        QVERIFY(this->effect(effect));
    }

    // Even while tabs are closable, the first tab, index 0, gets no close button on either side.
    void tabCloseButtonsSpareTheMainSheet() {
        start();
        form().mainPanel();
        box(19)->click();
        box(19)->click();
        QVERIFY(form().pageControl()->tabsClosable());
        QVERIFY(!form().pageControl()->tabBar()->tabButton(0, QTabBar::RightSide));
        QVERIFY(!form().pageControl()->tabBar()->tabButton(0, QTabBar::LeftSide));
    }

    // Where the window manager still offers a close button, closing with it
    // while closing is forbidden asks like "Выход" does, once.
    void closeRequestAsksWhileForbidden_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("closed");
        QTest::newRow("no") << Answer::No << false;
        QTest::newRow("yes") << Answer::Yes << true;
    }

    void closeRequestAsksWhileForbidden() {
        QFETCH(Answer, answer);
        QFETCH(bool, closed);
        start();
        // Box 7 takes the close button away, which forbids closing without asking.
        box(7)->click();
        form().show();
        // Waits until the window is on screen, so the close event reaches a shown window.
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        Messages m;
        m.answers << answer;
        // The queued answer decides: No keeps the window open, Yes lets it close.
        QCOMPARE(windowManagerClose(), closed);
        // Exactly one question, in the message service's warning style.
        QCOMPARE(m.texts(), QStringList{"Вы уверены что хотите выйти ???"});
        QCOMPARE(m.shown[0].caption, QString("Velto Message Service"));
        QCOMPARE(m.shown[0].icon, app::MessageIcon::Warning);
    }

    void exitCommandAsksOnce() {
        start();
        box(7)->click();
        form().show();
        Messages m;
        m.answers << Answer::Yes;
        // The command's own question is the only message shown, even though the window then
        // closes.
        form().exitCommand();
        QCOMPARE(m.shown.size(), 1);
        QVERIFY(!form().isVisible());
    }

    void closeRequestWithoutCheck7AsksNothing() {
        start();
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        Messages m;
        // Without box 7 the close is accepted at once and nothing is asked.
        QVERIFY(windowManagerClose());
        QVERIFY(m.shown.isEmpty());
    }

    void snapping_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("expected");
        const QRect area(0, 0, 1000, 800);
        Q_UNUSED(area);
        // The area is 1000 by 800. A frame edge up to 15 pixels from an area edge moves onto it;
        // 16 stays. Near right: 690 + 300 = 990, 10 short of 1000, so x becomes 700. Near bottom:
        // 612 + 200 = 812, 12 past 800, so y becomes 600. A frame 12 pixels past the left edge
        // comes back to 0.
        QTest::newRow("near left and top") << QRect(10, 15, 300, 200) << QPoint(0, 0);
        QTest::newRow("16 pixels stays") << QRect(16, 100, 300, 200) << QPoint(16, 100);
        QTest::newRow("near right") << QRect(690, 100, 300, 200) << QPoint(700, 100);
        QTest::newRow("near bottom") << QRect(100, 612, 300, 200) << QPoint(100, 600);
        QTest::newRow("middle") << QRect(300, 300, 300, 200) << QPoint(300, 300);
        QTest::newRow("beyond left") << QRect(-12, 300, 300, 200) << QPoint(0, 300);
    }

    void snapping() {
        QFETCH(QRect, frame);
        QFETCH(QPoint, expected);
        // snappedPosition takes the window frame and the available area and returns the new
        // top-left corner.
        QCOMPARE(settings::snappedPosition(frame, QRect(0, 0, 1000, 800)), expected);
    }

    void snapsAfterAMoveUnlessSwitchedOff_data() {
        QTest::addColumn<bool>("check10");
        QTest::addColumn<bool>("snapped");
        QTest::newRow("snapping") << false << true;
        QTest::newRow("switched off") << true << false;
    }

    void snapsAfterAMoveUnlessSwitchedOff() {
        QFETCH(bool, check10);
        QFETCH(bool, snapped);
        start();
        if (check10)
            box(10)->click();
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        const QRect area = form().screen()->availableGeometry();
        // Moves 9 and 12 pixels off the corner, within the distance the data above show to snap;
        // snapNow then applies snapping to where the window is.
        form().move(area.topLeft() + QPoint(9, 12));
        windows_->windowSettings().snapNow();
        // With box 10 checked the window stays where it was moved.
        QCOMPARE(form().frameGeometry().topLeft() == area.topLeft(), snapped);
    }

    void everyControlHasAnAccessibleName() {
        start();
        for (QWidget *window :
             {static_cast<QWidget *>(&setup()), static_cast<QWidget *>(&constructor()),
              static_cast<QWidget *>(&importExport())}) {
            for (QWidget *w : window->findChildren<QWidget *>()) {
                // Unnamed widgets and Qt's own (named qt_...) are left out. Only buttons, line
                // edits, lists and sliders must carry an accessible name.
                if (w->objectName().isEmpty() || w->objectName().startsWith("qt_"))
                    continue;
                if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                    qobject_cast<QComboBox *>(w) || qobject_cast<QSlider *>(w))
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
            }
        }
    }

    // ------------------------------------------------------------------ modes

    void modes_data() {
        // Each mode's box, the caption prefix it adds, and the items it must disable and hide;
        // read-only mode also hides N138.
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("disabled");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("read-only")
            << 1 << "[Режим \"Только чтение\"]" << kReadOnlyDisabled << QStringList{"N138"};
        QTest::newRow("beginner") << 2 << "[Режим \"Новичок\"]" << QStringList{} << kBeginnerHidden;
        QTest::newRow("programmer")
            << 3 << "[Режим \"Программист\"]" << QStringList{} << QStringList{};
    }

    void modes() {
        QFETCH(int, n);
        QFETCH(QString, tag);
        QFETCH(QStringList, disabled);
        QFETCH(QStringList, hidden);
        start();
        box(21)->click();  // the ruler shows, so that hiding it can be seen
        QHash<QString, bool> enabledBefore;
        // Recorded before the mode goes on, since switching it off must give back exactly these
        // states.
        for (const QString &name : disabled) enabledBefore.insert(name, action(name)->isEnabled());

        box(n)->click();
        QCOMPARE(form().windowTitle(), tag + "Текстовый редактор Velto");
        // While a mode is on, the boxes of the other two modes are disabled.
        for (int other = 1; other <= 3; ++other) QCOMPARE(box(other)->isEnabled(), other == n);
        for (const QString &name : disabled) QVERIFY2(!action(name)->isEnabled(), qPrintable(name));
        for (const QString &name : hidden) QVERIFY2(!action(name)->isVisible(), qPrintable(name));
        // Read-only and beginner modes hide the ruler and the formatting panel; the programmer
        // mode hides neither.
        QCOMPARE(form().ruler().isHidden(), n != 3);
        QCOMPARE(form().formattingPanel().isHidden(), n != 3);
        QCOMPARE(action("N7")->isVisible(), n == 3);

        // Off: the caption is the plain one, every item as it was before.
        live().value(setupCheck(22))->set(true);
        // Check22 has just been set on, which by itself hides the formatting panel, and the first
        // click left Check21 unchecked.
        box(n)->click();
        QCOMPARE(form().windowTitle(), QString("Текстовый редактор Velto"));
        for (int other = 1; other <= 3; ++other) QVERIFY(box(other)->isEnabled());
        for (const QString &name : disabled)
            QCOMPARE(action(name)->isEnabled(), enabledBefore.value(name));
        for (const QString &name : hidden) QVERIFY2(action(name)->isVisible(), qPrintable(name));
        QVERIFY(!action("N7")->isVisible());
        if (n != 3) {
            // Both panels show, whatever Check21 and Check22 say.
            QVERIFY(!form().ruler().isHidden());
            QVERIFY(!form().formattingPanel().isHidden());
        }
    }

    // An item whose feature has not landed stays disabled after a mode.
    void modeOffRestoresItemsDisabledBefore() {
        start();
        // N61 is disabled by hand before the mode, and read-only mode disables it as well.
        action("N61")->setEnabled(false);  // as an item whose command has not landed
        QVERIFY(action("N75")->isEnabled());
        // Enabled explicitly, so its state before the mode is known.
        action("N75")->setEnabled(true);
        box(1)->click();
        // While the mode is on, both are disabled.
        QVERIFY(!action("N61")->isEnabled());
        QVERIFY(!action("N75")->isEnabled());
        box(1)->click();
        QVERIFY(!action("N61")->isEnabled());
        QVERIFY(action("N75")->isEnabled());
        // N48, also on the read-only list, was enabled before and is enabled again.
        QVERIFY(action("N48")->isEnabled());
    }

    // A button the toolbar constructor hides stays hidden after the beginner mode.
    void beginnerOffKeepsTheConstructorsChoice() {
        start();
        // Constructor box 14 hides ToolButton13, which beginner mode hides as well. ToolButton14,
        // hidden only by the mode, must come back when the mode goes off.
        constructor().checkBox(14)->click();
        QVERIFY(!action("ToolButton13")->isVisible());
        box(2)->click();
        box(2)->click();
        QVERIFY(!action("ToolButton13")->isVisible());
        QVERIFY(action("ToolButton14")->isVisible());
    }

    void modeCaptionKeepsAProtectionNoteUntilOff() {
        start();
        // A caption with a suffix set from outside: the mode puts its prefix in front and keeps
        // the suffix, while switching off gives the plain caption without it.
        form().setWindowTitle("Текстовый редактор Velto [защищен]");
        box(1)->click();
        QCOMPARE(form().windowTitle(),
                 QString("[Режим \"Только чтение\"]Текстовый редактор Velto [защищен]"));
        box(1)->click();
        QCOMPARE(form().windowTitle(), QString("Текстовый редактор Velto"));
    }

    void storedModeActsBeforeTheFirstShow() {
        // A stored Check1 switches read-only mode on during load, before the window is ever shown.
        storeValue("setup", "Check1", "1");
        start();
        QVERIFY(!form().isVisible());
        QCOMPARE(form().windowTitle(),
                 QString("[Режим \"Только чтение\"]Текстовый редактор Velto"));
        QVERIFY(!action("N75")->isEnabled());
        QVERIFY(!box(2)->isEnabled());
        QVERIFY(!box(3)->isEnabled());
    }

    // What a mode changes: every item's state, both panels, the caption.
    QStringList modeState() {
        // Item lines come first and are sorted; the ruler, panel and caption lines always come
        // last, so callers can cut those three off with mid.
        QStringList state;
        for (QAction *a : form().commands()->actions())
            state << QStringLiteral("%1 visible=%2 enabled=%3")
                         .arg(a->objectName())
                         .arg(a->isVisible())
                         .arg(a->isEnabled());
        state.sort();
        state
            << QStringLiteral("ruler hidden=%1").arg(form().ruler().isHidden())
            << QStringLiteral("formatting panel hidden=%1").arg(form().formattingPanel().isHidden())
            << form().windowTitle();
        return state;
    }

    // A mode stored and read at start-up leaves every item as the same mode
    // switched on by a click, and switching it off gives every item back.
    void storedModeEqualsTheClickedMode_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("rulerShown");  // the ruler's own setting
        QTest::newRow("read-only") << 1 << false;
        QTest::newRow("read-only, ruler shown") << 1 << true;
        QTest::newRow("beginner") << 2 << false;
        QTest::newRow("beginner, ruler shown") << 2 << true;
        QTest::newRow("programmer") << 3 << false;
    }
    void storedModeEqualsTheClickedMode() {
        QFETCH(int, n);
        QFETCH(bool, rulerShown);
        start();
        // Unchecking box 21 shows the ruler.
        if (rulerShown)
            box(21)->click();
        form().show();
        const QStringList fresh = modeState();
        box(n)->click();
        const QStringList clicked = modeState();
        box(n)->click();
        const QStringList unclicked = modeState();
        // Tears down this start, so the second half starts again from the store alone.
        cleanup();

        // Stores what the clicks above did: the mode's box on, and Check21 off when the ruler was
        // shown.
        storeValue("setup", QStringLiteral("Check%1").arg(n), "1");
        if (rulerShown)
            storeValue("setup", "Check21", "0");
        start();
        form().show();
        QCOMPARE(modeState(), clicked);
        box(n)->click();
        QCOMPARE(modeState(), unclicked);
        // Off gives back every item; only the panels show whatever their
        // own settings say.
        QCOMPARE(unclicked.mid(0, unclicked.size() - 3), fresh.mid(0, fresh.size() - 3));
    }

    // ------------------------------------------------------------------ saving

    void saveWritesEveryValueInOrder() {
        start();
        setup().showOnPage(TSetup::General);
        // Box 5 and direction item 1 are changed before sButton1 saves and closes the dialog.
        box(5)->click();
        child<QComboBox>(&setup(), "ComboBoxBidiMod")->setCurrentIndex(1);
        button(&setup(), "sButton1")->click();
        QVERIFY(!setup().isVisible());
        QStringList expected;
        // Every setup row is written in this order, unchanged ones included, such as Check21 and
        // the interval "7"; the skin file name is not among them.
        for (int n = 1; n <= 38; ++n) expected << QStringLiteral("Check%1").arg(n);
        expected << "CheckBoxWord"
                 << "ComboBoxBidiMod"
                 << "ComboBoxStringEmpty1"
                 << "track1"
                 << "track2"
                 << "PathRes"
                 << "AutoSaveInterval";
        QCOMPARE(setupValueNames(), expected);
        Group g;
        QCOMPARE(g.readString("setup", "Check5", "?"), QString("1"));
        QCOMPARE(g.readString("setup", "Check21", "?"), QString("1"));
        // Read back under the other capitalisation, which the store finds as well.
        QCOMPARE(g.readString("setup", "ComboBoxbidiMod", "?"), QString("1"));
        QCOMPARE(g.readString("setup", "AutoSaveInterval", "?"), QString("7"));
    }

    void directionStoredUnderEitherSpellingAppliesAtStart() {
        storeValue("setup", "ComboBoxBidiMod", "1");
        start();
        QCOMPARE(child<QComboBox>(&setup(), "ComboBoxBidiMod")->currentIndex(), 1);
        // The stored direction reaches both the list and the active sheet's editor.
        QCOMPARE(form().sheetManager()->activeSheet()->editor()->BiDiMode(), 1);
    }

    // The interval counts tens of seconds: "3" gives 30000 ms and "214748" gives 2147480000, the
    // largest that fits an int. "214749" would give 2147490000, past 2147483647, so that save
    // fails, as does an empty field. "0" saves but stops the timer. Failed rows keep the 70000 set
    // beforehand.
    void saveIntervalConversion_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("timerInterval");
        QTest::addColumn<bool>("timerActive");
        QTest::newRow("empty") << "" << false << 70000 << true;
        QTest::newRow("too large for the timer") << "214749" << false << 70000 << true;
        QTest::newRow("largest") << "214748" << true << 2147480000 << true;
        QTest::newRow("three") << "3" << true << 30000 << true;
        QTest::newRow("zero never fires") << "0" << true << 70000 << false;
    }

    void saveIntervalConversion() {
        QFETCH(QString, interval);
        QFETCH(bool, saved);
        QFETCH(int, timerInterval);
        QFETCH(bool, timerActive);
        start();
        // Uses the window's timer named AutoSaveTimer when there is one, otherwise adds one under
        // that name, so the check runs either way.
        auto *timer = form().findChild<QTimer *>("AutoSaveTimer");
        if (!timer) {
            timer = new QTimer(&form());
            timer->setObjectName("AutoSaveTimer");
        }
        // A known interval that a failed save must leave in place.
        timer->setInterval(70000);
        timer->start();
        setup().showOnPage(TSetup::AutoSave);
        child<QLineEdit>(&setup(), "AutoSaveInterval")->setText(interval);
        QSignalSpy errors(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        button(&setup(), "sButton1")->click();
        // A successful save reports no error and closes the dialog. A failure reports through the
        // error handler, keeps the dialog open and writes no setup row.
        QCOMPARE(errors.isEmpty(), saved);
        QCOMPARE(setup().isVisible(), !saved);
        QCOMPARE(setupValueNames().isEmpty(), !saved);
        QCOMPARE(timer->isActive(), timerActive);
        if (timerActive)
            QCOMPARE(timer->interval(), timerInterval);
    }

    void intervalTakesOnlyDigits() {
        start();
        setup().showOnPage(TSetup::AutoSave);
        auto *edit = child<QLineEdit>(&setup(), "AutoSaveInterval");
        edit->clear();
        // Letters, signs and spaces are dropped as they are typed, leaving "123".
        QTest::keyClicks(edit, "1a2-b 3");
        QCOMPARE(edit->text(), QString("123"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Each edit reaches the live value at once, without a save.
        QCOMPARE(live().text(Setting::AutoSaveInterval), QString("12"));
    }

    void cancelWritesNothingAndKeepsEffects() {
        start();
        setup().showOnPage(TSetup::Interface);
        // sButton2 cancels: the box's effect stays, but nothing is written.
        box(15)->click();
        button(&setup(), "sButton2")->click();
        QVERIFY(!setup().isVisible());
        QVERIFY(effect("button tabs"));
        QVERIFY(setupValueNames().isEmpty());
        // Reopened without a page, the dialog shows the page it was last on.
        setup().showOnPage();
        QVERIFY(box(15)->isChecked());
        QCOMPARE(setup().pages()->currentIndex(), int(TSetup::Interface));
    }

    void showCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("page");
        QTest::newRow("N19") << "N19" << int(TSetup::General);
        QTest::newRow("N48") << "N48" << int(TSetup::FormattingPlus);
        QTest::newRow("ToolButton17") << "ToolButton17" << int(TSetup::AutoReplace);
    }

    void showCommands() {
        QFETCH(QString, command);
        QFETCH(int, page);
        start();
        // Starts on the auto-replace page; each command then opens the dialog on its own page.
        setup().pages()->setCurrentIndex(TSetup::AutoReplace);
        action(command)->trigger();
        QVERIFY(setup().isVisible());
        QCOMPARE(setup().pages()->currentIndex(), page);
    }

    // --------------------------------------------------------------- messages

    void pageAndButtonMessages_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("check16");
        QTest::addColumn<QString>("text");
        // Box 16 switches the integration page's warning off. The "!" buttons next to boxes 6 and
        // 7 each show their own warning.
        QTest::newRow("integration page") << "page" << false
                                          << "Внимание!!! \r\nНекоторые функции на этой вкладке "
                                             "могут не работать если вы не администратор!";
        QTest::newRow("integration page, warning off") << "page" << true << "";
        QTest::newRow("! of Check6")
            << "sButton11" << false
            << "Внимание!Эта опция может НЕ работать если вы не администратор!";
        QTest::newRow("! of Check7")
            << "sButton13" << false
            << "Внимание!Эта опция может НЕ работать если включена тема Velto!";
    }

    void pageAndButtonMessages() {
        QFETCH(QString, what);
        QFETCH(bool, check16);
        QFETCH(QString, text);
        start();
        if (check16)
            box(16)->click();
        setup().showOnPage(TSetup::General);
        Messages m;
        // Just switching to the integration page is enough to show its warning.
        if (what == "page")
            setup().pages()->setCurrentIndex(TSetup::Integration);
        else
            button(&setup(), what.toLatin1().constData())->click();
        // An empty expected text means no message at all.
        QCOMPARE(m.texts(), text.isEmpty() ? QStringList{} : QStringList{text});
        if (!text.isEmpty()) {
            QCOMPARE(m.shown[0].caption, QString("Velto Message Service"));
            QCOMPARE(m.shown[0].icon, app::MessageIcon::Warning);
        }
    }

    // ---------------------------------------------------------------- direction

    void direction_data() {
        // The editor starts in the other direction, so each way of choosing shows; sButton14
        // always sets left-to-right, 0.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("mode");
        QTest::newRow("item 0 sets left-to-right") << "item0" << 1 << 0;
        QTest::newRow("item 1 sets right-to-left") << "item1" << 0 << 1;
        QTest::newRow("the button sets left-to-right") << "button" << 1 << 0;
    }

    void direction() {
        QFETCH(QString, how);
        QFETCH(int, start);
        QFETCH(int, mode);
        this->start();
        editing::SheetEditor *editor = form().sheetManager()->activeSheet()->editor();
        editor->setBiDiMode(start);
        auto *list = child<QComboBox>(&setup(), "ComboBoxBidiMod");
        if (how == "button") {
            button(&setup(), "sButton14")->click();
        } else {
            const int index = how == "item0" ? 0 : 1;
            list->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so
            // the test emits it as a choice would.
            emit list->activated(index);
        }
        QCOMPARE(editor->BiDiMode(), mode);
    }

    // ---------------------------------------------------------------- reset

    void resetSetsTheFixedState() {
        start();
        // Sets boxes 1, 5, 37 and 38 on and box 21 off, then box 21 on again, and changes other
        // kinds of values as well, all before the reset.
        for (int n : {1, 5, 21, 37, 38}) live().value(setupCheck(n))->set(n != 21);
        live().value(setupCheck(21))->set(true);
        live().value(Setting::CheckBoxWord)->set(true);
        live().value(Setting::Track1)->set(40);
        live().value(Setting::AutoSaveInterval)->set("12");
        // Box 1 is on, so read-only mode has disabled box 2.
        QVERIFY(!box(2)->isEnabled());
        {
            Group g;  // the file as it stands before the reset
        }
        // The store file's bytes before the reset, to show afterwards that the reset writes
        // nothing.
        QFile file(store::Store::defaultPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        // sButton5 resets: among boxes 1 to 36 only box 8 ends on, boxes 37 and 38 are on, and the
        // word box, slider and interval keep their values.
        button(&setup(), "sButton5")->click();
        for (int n = 1; n <= 36; ++n) QCOMPARE(box(n)->isChecked(), n == 8);
        QVERIFY(box(37)->isChecked());
        QVERIFY(box(38)->isChecked());
        QVERIFY(live().flag(Setting::CheckBoxWord));
        QCOMPARE(live().integer(Setting::Track1), 40);
        QCOMPARE(live().text(Setting::AutoSaveInterval), QString("12"));
        // The change actions ran: the mode is off and the ruler shows.
        QCOMPARE(form().windowTitle(), QString("Текстовый редактор Velto"));
        QVERIFY(box(2)->isEnabled());
        QVERIFY(!form().ruler().isHidden());
        QVERIFY(QFile::exists(store::Store::defaultPath()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The reset left the store file byte for byte as it was.
        QCOMPARE(file.readAll(), before);
    }

    // ----------------------------------------------------------------- skins

    void tuneColours_data() {
        // Hue turns colours round the colour circle: 120 takes pure red to pure green and 240 to
        // blue, while 360 comes full circle and leaves the text as it was. Saturation -100 turns
        // red into grey 128, 128, 128. Named colours and greys, which have no hue, are left alone.
        // A changed short hex colour comes out in six digits, an unchanged one keeps its spelling,
        // and alpha is kept.
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("saturation");
        QTest::addColumn<int>("hue");
        QTest::addColumn<QString>("expected");
        QTest::newRow("untouched") << "a { color: #ff0000; }" << 0 << 0 << "a { color: #ff0000; }";
        QTest::newRow("hue 120") << "a { color: #ff0000; }" << 0 << 120 << "a { color: #00ff00; }";
        QTest::newRow("hue 360 is none")
            << "a { color: #f00; }" << 0 << 360 << "a { color: #f00; }";
        QTest::newRow("grey") << "a { color: rgb(255, 0, 0); }" << -100 << 0
                              << "a { color: rgb(128, 128, 128); }";
        QTest::newRow("short hex")
            << "b { background: #f00 }" << 0 << 240 << "b { background: #0000ff }";
        QTest::newRow("alpha kept") << "c { color: rgba(255, 0, 0, 50%) }" << 0 << 120
                                    << "c { color: rgba(0, 255, 0, 50%) }";
        QTest::newRow("names stay") << "d { color: red; }" << -100 << 90 << "d { color: red; }";
        QTest::newRow("grey has no hue")
            << "e { color: #808080; }" << 50 << 90 << "e { color: #808080; }";
    }

    void tuneColours() {
        QFETCH(QString, sheet);
        QFETCH(int, saturation);
        QFETCH(int, hue);
        QFETCH(QString, expected);
        // Arguments are the sheet, the saturation and the hue, in that order.
        QCOMPARE(settings::tuneSkinColours(sheet, saturation, hue), expected);
    }

    void skinWithoutNameAsksAndSwitchesOn() {
        start();
        Messages m;
        // Box 12 without a skin file asks for one with a plain message. Skinning is still switched
        // on, but there is no style sheet until a file is chosen.
        box(12)->click();
        QCOMPARE(m.texts(), QStringList{"Нажмите кнопку справа и выберите файл темы!"});
        QCOMPARE(m.shown[0].icon, app::MessageIcon::None);
        QVERIFY(windows_->skins().isActive());
        QCOMPARE(qApp->styleSheet(), QString());
    }

    void chosenSkinIsStoredAtOnceAndTuned() {
        start();
        Files files;
        const QString skin = QStringLiteral(SKINS_FOLDER) + "/Velto.asz";
        files.answers << skin;
        setup().showOnPage(TSetup::Interface);
        // sButton7 opens the skin file dialog; the chosen path is stored at once, without
        // sButton1.
        button(&setup(), "sButton7")->click();
        QCOMPARE(files.asked.size(), 1);
        QCOMPARE(files.asked[0].title, QString("Выбор скина для программы Velto"));
        QCOMPARE(files.asked[0].filter, QString("Файлы скинов Velto(*.asz)"));
        {
            Group g;
            QCOMPARE(g.readString("setup", "SkNameText", "?"), skin);
        }
        QCOMPARE(child<QLineEdit>(&setup(), "SkinNameEditText")->text(), skin);
        // Skinning is off: nothing changes on screen yet.
        QCOMPARE(qApp->styleSheet(), QString());
        // With box 12 on and both sliders at 0, the style sheet is the file's text unchanged.
        box(12)->click();
        QFile file(skin);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString original = QString::fromUtf8(file.readAll());
        QCOMPARE(qApp->styleSheet(), original);
        // sTrackBar2 sets the hue and sTrackBar1 the saturation. Each move tunes the original text
        // again, never the text already tuned.
        child<QSlider>(&setup(), "sTrackBar2")->setValue(180);
        QCOMPARE(qApp->styleSheet(), settings::tuneSkinColours(original, 0, 180));
        QVERIFY(qApp->styleSheet() != original);
        child<QSlider>(&setup(), "sTrackBar1")->setValue(-100);
        QCOMPARE(qApp->styleSheet(), settings::tuneSkinColours(original, -100, 180));
        // Box 13 adds a border rule to the sheet and box 14 a rule taking the main window's border
        // away; box 12 off clears the whole sheet.
        box(13)->click();
        QVERIFY(qApp->styleSheet().contains("QMainWindow, QDialog { border: 3px solid"));
        box(14)->click();
        QVERIFY(qApp->styleSheet().contains("QMainWindow#Form1 { border: none; }"));
        box(12)->click();
        QCOMPARE(qApp->styleSheet(), QString());
    }

    void storedSkinAppliesAtStart() {
        const QString skin = QStringLiteral(SKINS_FOLDER) + "/Graphite.asz";
        storeValue("setup", "SkNameText", skin);
        storeValue("setup", "Check12", "1");
        storeValue("setup", "track2", "90");
        Messages m;
        start();
        // A stored skin file applies without any message.
        QVERIFY(m.shown.isEmpty());
        QFile file(skin);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The stored hue of 90 is tuned in at start-up.
        QCOMPARE(qApp->styleSheet(),
                 settings::tuneSkinColours(QString::fromUtf8(file.readAll()), 0, 90));
        // A dark skin gets light icons.
        QCOMPARE(QIcon::themeName(), QString("breeze-dark"));
    }

    // Every shipped .asz file must be a style sheet that mentions QWidget and has balanced braces.
    // Graphite.asz is the only one taken as dark.
    void shippedSkinsAreStyleSheets() {
        const QDir folder(QStringLiteral(SKINS_FOLDER));
        const QStringList skins = folder.entryList({"*.asz"});
        QVERIFY(skins.contains("Velto.asz"));
        QVERIFY(skins.size() >= 2);
        for (const QString &name : skins) {
            QFile f(folder.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString sheet = QString::fromUtf8(f.readAll());
            QVERIFY2(sheet.contains("QWidget") && sheet.count('{') == sheet.count('}'),
                     qPrintable(name));
            QCOMPARE(app::isDarkStyleSheet(sheet), name == QLatin1String("Graphite.asz"));
        }
    }

    // Every shipped skin, with tabs or with buttons for tabs, paints each
    // text at a contrast of at least 4.5:1 against what lies behind it. The
    // painted pixels are measured: the commonest colour of a text's area is
    // its background, the colour farthest from it in brightness its text.
    static double luminance(QRgb rgb) {
        // The sRGB channel curve: values up to 0.03928 are scaled linearly, larger ones follow a
        // power of 2.4.
        const auto channel = [](int v) {
            const double c = v / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        // Weights green most and blue least; white gives 1, black 0.
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
               0.0722 * channel(qBlue(rgb));
    }
    static double contrast(QRgb a, QRgb b) {
        const double la = luminance(a), lb = luminance(b);
        // Lighter over darker, each plus 0.05: black on white gives 1.05 / 0.05 = 21, two equal
        // colours give 1.
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }
    static double textContrast(const QImage &image) {
        QHash<QRgb, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
        // The most frequent colour is taken as background; on a tie, the first colour the hash
        // yields wins.
        QRgb background = 0;
        int most = -1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most) {
                most = it.value();
                background = it.key();
            }
        // Best contrast of any colour in the area against the background; an area of one colour
        // gives 1.
        double best = 1.0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, contrast(it.key(), background));
        return best;
    }

    void shippedSkinsKeepTextsReadable_data() {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<bool>("buttonTabs");
        // Two rows per skin file: ordinary tabs, and buttons for tabs (box 15).
        const QStringList skins = QDir(QStringLiteral(SKINS_FOLDER)).entryList({"*.asz"});
        QVERIFY(!skins.isEmpty());
        for (const QString &name : skins)
            for (bool buttons : {false, true})
                QTest::addRow("%s%s", qPrintable(name), buttons ? ", buttons for tabs" : "")
                    << QDir(QStringLiteral(SKINS_FOLDER)).filePath(name) << buttons;
    }
    void shippedSkinsKeepTextsReadable() {
        QFETCH(QString, skin);
        QFETCH(bool, buttonTabs);
        storeValue("setup", "SkNameText", skin);
        storeValue("setup", "Check12", "1");
        storeValue("setup", "Check15", buttonTabs ? "1" : "0");
        start();
        QVERIFY(!qApp->styleSheet().isEmpty());
        // Fills the name field, creates a sheet from the dialog and puts text in status panel 2,
        // so that every kind of text measured below is painted.
        form().mainPanel()->nameEdit()->setText("Письмо");
        form().sheetManager()->createFromDialog();
        form().statusPanel(2)->setText("Строки 12");
        form().show();
        setup().showOnPage(TSetup::General);
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
        // Lets pending paints finish before grabbing.
        QApplication::processEvents();

        // Taken from the window, as the screen shows them: a widget of its
        // own may paint no background at all.
        const auto shot = [](QWidget *w, const QRect &r) {
            // Grabs from the top-level window at the widget's place, so whatever lies behind the
            // widget is in the image too.
            return w->window()->grab(QRect(w->mapTo(w->window(), r.topLeft()), r.size())).toImage();
        };
        QList<std::pair<QString, QImage>> texts;
        QTabBar *tabs = form().pageControl()->tabBar();
        for (int i = 0; i < tabs->count(); ++i) {
            // Trims each tab's frame and, when a close button is there, stops 2 pixels short of
            // it, so only the label and its background remain.
            QRect area = tabs->tabRect(i).adjusted(6, 5, -6, -5);
            if (const QWidget *close = tabs->tabButton(i, QTabBar::RightSide))
                area.setRight(close->geometry().left() - 2);
            texts.append({tabs->tabText(i), shot(tabs, area)});
        }
        QLabel *panel = form().statusPanel(2);
        texts.append({panel->text(), shot(panel, panel->contentsRect())});
        QPushButton *save = button(&setup(), "sButton1");
        texts.append({save->text(), shot(save, save->rect().adjusted(5, 5, -5, -5))});
        QCheckBox *check = box(7);
        // Skips the first 20 pixels of the check box, where its indicator is drawn.
        texts.append({check->text(), shot(check, check->rect().adjusted(20, 0, 0, 0))});
        // Each text needs at least 4.5:1; a failure prints the text and its ratio.
        for (const auto &[text, image] : texts)
            QVERIFY2(textContrast(image) >= 4.5,
                     qPrintable(QStringLiteral("«%1»: %2:1").arg(text).arg(textContrast(image))));
    }

    // ------------------------------------------------------ toolbar constructor

    void constructorLoadRule_data() {
        // An empty string means not stored. A PlugSet1 of "0" hides the first button unless a
        // stored Check1, read after it, says otherwise.
        QTest::addColumn<QString>("plugSet1");
        QTest::addColumn<QString>("check1");
        QTest::addColumn<bool>("visible");
        QTest::newRow("nothing stored") << ""
                                        << "" << true;
        QTest::newRow("PlugSet1 0 alone hides") << "0"
                                                << "" << false;
        QTest::newRow("Check1 wins over PlugSet1") << "0"
                                                   << "1" << true;
        QTest::newRow("Check1 0") << ""
                                  << "0" << false;
    }

    void constructorLoadRule() {
        QFETCH(QString, plugSet1);
        QFETCH(QString, check1);
        QFETCH(bool, visible);
        if (!plugSet1.isEmpty())
            storeValue("const", "PlugSet1", plugSet1);
        if (!check1.isEmpty())
            storeValue("const", "Check1", check1);
        start();
        QCOMPARE(constructor().checkBox(1)->isChecked(), visible);
        // ToolButton1 follows the first box.
        QCOMPARE(action("ToolButton1")->isVisible(), visible);
    }

    void constructorBoxes() {
        start();
        QCOMPARE(constructor().windowTitle(), QString("Коструктор панели инструментов"));
        // Box texts and tooltips are compared exactly as the window gives them.
        QCOMPARE(constructor().checkBox(3)->text(), QString("Показывать \"Сохранить  файл\""));
        QCOMPARE(constructor().checkBox(3)->toolTip(),
                 QString("Показывать/Скрывать кнопку \"Сохранить файл\""));
        QCOMPARE(constructor().checkBox(16)->text(), QString("Показывать \"Прокрутить вниз \""));
        QCOMPARE(constructor().checkBox(16)->toolTip(),
                 QString("Показывать/Скрывать кнопку \"Прокрутить вниз\""));
        // A stored Check10 of "0" hides ToolButton25 at the next start.
        storeValue("const", "Check10", "0");
        cleanup();
        start();
        QVERIFY(!action("ToolButton25")->isVisible());
    }

    void constructorCancelAndSave() {
        start();
        setup().showOnPage(TSetup::General);
        // sButton4 opens the constructor in place of the setup dialog.
        button(&setup(), "sButton4")->click();
        QVERIFY(constructor().isVisible());
        QVERIFY(!setup().isVisible());
        constructor().checkBox(20)->click();
        // Box 20 hides ToolButton19 at once, before any save.
        QVERIFY(!action("ToolButton19")->isVisible());
        // Cancel closes the window; the hidden button stays hidden and no const key is written.
        button(&constructor(), "sButton2")->click();
        QVERIFY(!constructor().isVisible());
        QVERIFY(!setup().isVisible());  // it does not come back by itself
        QVERIFY(!action("ToolButton19")->isVisible());
        {
            Group g;
            QVERIFY(!g.keyExists("Velto\\const"));
        }
        // sBitBtn6 on the formatting panel opens the constructor on its own.
        child<QPushButton>(&form().formattingPanel(), "sBitBtn6")->click();
        QVERIFY(constructor().isVisible());
        button(&constructor(), "sButton1")->click();
        QVERIFY(!constructor().isVisible());
        QVERIFY(!setup().isVisible());  // opened from the panel, not from the settings
        Group g;
        QStringList names;
        for (const auto &v : g.tree().find("HKEY_CURRENT_USER\\Velto\\const")->values())
            names << v.name + "=" + v.text;
        QStringList expected;
        // Saving writes all 20 rows in order as "0" or "1"; only box 20 is off.
        for (int n = 1; n <= 20; ++n)
            expected << QStringLiteral("Check%1=%2").arg(n).arg(n == 20 ? 0 : 1);
        QCOMPARE(names, expected);

        // Saved after being opened from the settings, it gives way to them.
        button(&setup(), "sButton4")->click();
        button(&constructor(), "sButton1")->click();
        QVERIFY(!constructor().isVisible());
        QVERIFY(setup().isVisible());
        // Its caption fits its width.
        QVERIFY(constructor().width() >
                constructor().fontMetrics().horizontalAdvance(constructor().windowTitle()));
    }

    // ------------------------------------------------------------ import, export

    void exportNames_data() {
        // The export appends ".reg" to the chosen name whatever it already ends with, as the
        // second row shows.
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("backup") << "backup"
                                << "backup.reg";
        QTest::newRow("backup.reg") << "backup.reg"
                                    << "backup.reg.reg";
    }

    void exportNames() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        start();
        storeValue("setup", "Check4", "1");
        Files files;
        files.answers << dir_->filePath(chosen);
        setup().showOnPage(TSetup::General);
        // sButton6 swaps the setup dialog for the import and export window, whose sButton1
        // exports.
        button(&setup(), "sButton6")->click();
        QVERIFY(importExport().isVisible());
        QVERIFY(!setup().isVisible());
        button(&importExport(), "sButton1")->click();
        QCOMPARE(files.asked[0].title, QString("Сохранить настройки"));
        QCOMPARE(files.asked[0].filter, QString("Файлы реестра(*.reg)"));
        QVERIFY(QFile::exists(dir_->filePath(written)));
        QFile f(dir_->filePath(written));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file begins with the UTF-16LE byte order mark followed by "Win" in UTF-16LE.
        QVERIFY(
            f.readAll().startsWith("\xFF\xFE"
                                   "W\0i\0n\0"));
        // After exporting, the window closes and the setup dialog comes back.
        QVERIFY(!importExport().isVisible());
        QVERIFY(setup().isVisible());
    }

    void cancelledExportClosesTheWindow() {
        start();
        Files files;
        // No answer is queued, so the dialog returns empty and no file is written.
        setup().showOnPage();
        button(&setup(), "sButton6")->click();
        button(&importExport(), "sButton1")->click();
        QVERIFY(!importExport().isVisible());
        QVERIFY(setup().isVisible());
        QCOMPARE(QDir(dir_->path()).entryList({"*.reg"}), QStringList{});
    }

    void exportAsksBeforeOverwriting_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("no") << Answer::No << false;
        QTest::newRow("yes") << Answer::Yes << true;
    }

    void exportAsksBeforeOverwriting() {
        QFETCH(Answer, answer);
        QFETCH(bool, replaced);
        start();
        const QString path = dir_->filePath("old.reg");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        Files files;
        // "old" becomes "old.reg", which exists, so a yes/no question comes first; only Yes
        // replaces "keep me".
        files.answers << dir_->filePath("old");
        Messages m;
        m.answers << answer;
        importExport().exportCommand();
        QCOMPARE(m.shown.size(), 1);
        QCOMPARE(m.shown[0].buttons, app::MessageButtons::YesNo);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll() != "keep me", replaced);
    }

    void importAsksThenMerges_data() {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QString>("value");
        QTest::newRow("no") << Answer::No << "0";
        QTest::newRow("yes") << Answer::Yes << "1";
    }

    void importAsksThenMerges() {
        QFETCH(Answer, answer);
        QFETCH(QString, value);
        start();
        // The stored "0" that the imported "1" replaces only on Yes.
        storeValue("setup", "Check11", "0");
        const QString path = dir_->filePath("in.reg");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // A version 5 file written as plain bytes, with one value below the root and one under
            // a key whose name only starts like the root's.
            f.write(
                "Windows Registry Editor Version 5.00\r\n\r\n"
                "[HKEY_CURRENT_USER\\Velto\\setup]\r\n\"Check11\"=\"1\"\r\n\r\n"
                "[HKEY_CURRENT_USER\\VeltoX]\r\n\"Check11\"=\"1\"\r\n");
        }
        Files files;
        files.answers << path;
        // sButton3 puts the chosen file in the window's file field; sButton4 imports it.
        button(&importExport(), "sButton3")->click();
        QCOMPARE(importExport().fileEdit()->text(), path);
        QCOMPARE(files.asked[0].title, QString("Импортировать настройки"));
        Messages m;
        m.answers << answer;
        button(&importExport(), "sButton4")->click();
        QVERIFY(m.shown.size() >= 1);
        QCOMPARE(m.shown[0].buttons, app::MessageButtons::YesNo);
        Group g;
        QCOMPARE(g.readString("setup", "Check11", "?"), value);
        QVERIFY(!g.keyExists("VeltoX"));
        if (answer == Answer::Yes) {
            // On Yes a second message follows and names what was skipped.
            QCOMPARE(m.shown.size(), 2);
            QVERIFY(m.shown[1].text.contains("HKEY_CURRENT_USER\\VeltoX"));
        }
        // Imported values take effect at the next start only.
        QVERIFY(!live().flag(setupCheck(11)));
    }

    void importWithoutFileSaysSo() {
        start();
        Messages m;
        // With no file chosen, sButton4 only shows this message.
        button(&importExport(), "sButton4")->click();
        QCOMPARE(m.texts(), QStringList{"Файл не указан!"});
        QCOMPARE(m.shown[0].icon, app::MessageIcon::Information);
        QCOMPARE(m.shown[0].caption, QString("Velto Message Service"));
    }

    // ------------------------------------------------------------ as a user would

    void savedChoicesComeBackAtTheNextStart() {
        start();
        // N19 opens the setup dialog. The choices below are saved with sButton1 and with the
        // constructor's save, then the program starts again.
        action("N19")->trigger();
        box(15)->click();
        box(20)->click();
        setup().pages()->setCurrentIndex(TSetup::AutoSave);
        auto *interval = child<QLineEdit>(&setup(), "AutoSaveInterval");
        interval->clear();
        QTest::keyClicks(interval, "3");
        button(&setup(), "sButton1")->click();
        child<QPushButton>(&form().formattingPanel(), "sBitBtn6")->click();
        // Constructor box 19 hides ToolButton18, while ToolButton19 stays shown.
        constructor().checkBox(19)->click();
        button(&constructor(), "sButton1")->click();
        cleanup();

        start();
        QVERIFY(box(15)->isChecked());
        QVERIFY(effect("button tabs"));
        QVERIFY(effect("toolbar hidden"));
        QCOMPARE(child<QLineEdit>(&setup(), "AutoSaveInterval")->text(), QString("3"));
        QVERIFY(!constructor().checkBox(19)->isChecked());
        QVERIFY(!action("ToolButton18")->isVisible());
        QVERIFY(action("ToolButton19")->isVisible());
    }

    void settingsMoveToAnotherProfile() {
        storeValue("setup", "Check37", "1");
        storeValue("const", "Check13", "0");
        start();
        // No suffix here: the export writes "moved.reg", which the import below picks.
        const QString file = dir_->filePath("moved");
        {
            Files files;
            files.answers << file;
            action("N19")->trigger();
            button(&setup(), "sButton6")->click();
            button(&importExport(), "sButton1")->click();
        }
        cleanup();

        // A second profile, with nothing stored in it.
        qputenv("XDG_CONFIG_HOME", dir_->filePath("other-config").toUtf8());
        start();
        QVERIFY(!effect("money green"));
        {
            Files files;
            files.answers << file + ".reg";
            Messages m;
            m.answers << Answer::Yes;
            action("N19")->trigger();
            button(&setup(), "sButton6")->click();
            button(&importExport(), "sButton3")->click();
            button(&importExport(), "sButton4")->click();
            // Two messages: the import's question and the one shown after it.
            QCOMPARE(m.shown.size(), 2);
        }
        QVERIFY(!effect("money green"));  // only at the next start
        cleanup();

        start();
        QVERIFY(effect("money green"));
        // The stored Check13 of "0" moved with the file and hides ToolButton12.
        QVERIFY(!action("ToolButton12")->isVisible());
    }

    // ------------------------------------------------------------ command line

    void commandLineLoadFailureStillLoadsTheSettings() {
        storeValue("setup", "Check20", "1");
        QSignalSpy errors(&app::ErrorHandler::instance(), &app::ErrorHandler::errorReported);
        bool loaded = false;
        // The load given to start() throws. Start-up reports it once through the error handler and
        // still loads and applies the stored Check20.
        start([&] {
            loaded = true;
            throw Error(QStringLiteral("Не удалось открыть файл"));
        });
        QVERIFY(loaded);
        QCOMPARE(errors.size(), 1);
        QVERIFY(box(20)->isChecked());
        QVERIFY(effect("toolbar hidden"));
    }
};

int main(int argc, char **argv) {
    // Runs the tests under the program's own application class, so every window lives under the
    // same application type as in the program.
    app::Application application(argc, argv);
    TestSettingsWindows test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_settings_windows.moc"
