/*
 * Tests LiveSettings, the in-memory copy of the stored settings. The tests cover what load gives
 * on an empty profile and which loaded values emit changed (acting like a click) rather than only
 * updated. They also check the order in which each Owner's rows are read and written, the bounds
 * that integers are held to, and what save and saveOne write. Each test gets an empty profile by
 * pointing XDG_CONFIG_HOME at a fresh temporary folder. It then seeds the store through store()
 * before creating the LiveSettings under test, because values are read only when load is called.
 * Recorder captures signal order across all settings, so whole sequences can be compared.
 */
#include "settings/catalogue.h"
#include "settings/live_settings.h"
#include "store/settings_store.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace velto::settings;
using velto::store::Group;

namespace {

// Every change action and every value update, in the order they happened.
struct Recorder {
    // Names as settingName gives them, for example "setup\\Check8", of the settings whose changed
    // signal fired, in firing order.
    QStringList changed;
    // Every value that takes a new stored value shows up here, flags included, as
    // settingsDialogLoadOrder expects; integers and texts appear only here, never in changed.
    QStringList updated;

    // Connects to every setting from 0 to settingCount - 1. The lambdas keep this, so a Recorder
    // must stay alive while its LiveSettings can emit; each test declares it right after the
    // LiveSettings and both end together.
    explicit Recorder(LiveSettings &live) {
        for (int i = 0; i < settingCount; ++i) {
            const QString name = settingName(Setting(i));
            QObject::connect(live.value(Setting(i)), &LiveValue::changed,
                             [this, name] { changed << name; });
            QObject::connect(live.value(Setting(i)), &LiveValue::updated,
                             [this, name] { updated << name; });
        }
    }
};

// Writes one text value through its own Group, before the LiveSettings under test is created,
// because load reads the store only when called.
void store(const QString &section, const QString &name, const QString &text) {
    Group g;
    g.writeString(section, name, text);
}

}  // namespace

class TestLiveSettings : public QObject {
    Q_OBJECT

private:
    // Profile folder of the running test; replacing it in init destroys the previous
    // QTemporaryDir, which removes its folder by default.
    std::unique_ptr<QTemporaryDir> dir_;

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        // The store is looked up under XDG_CONFIG_HOME, so every test starts from an empty store.
        qputenv("XDG_CONFIG_HOME", dir_->path().toUtf8());
    }

    // With nothing stored, loading every owner moves no value, so no changed signal fires.
    // Everything holds its design value: among the setup flags only Check21 is on, every
    // constructor flag is on, and the ruler's first-line marker holds no value at all.
    void freshProfileHasDesignValues() {
        LiveSettings live;
        Recorder rec(live);
        for (Owner owner : {Owner::MainWindow, Owner::PictureEditor, Owner::SettingsDialog,
                            Owner::ToolbarConstructor, Owner::Tips, Owner::Launcher})
            live.load(owner);
        QVERIFY(rec.changed.isEmpty());
        for (int n = 1; n <= 38; ++n) QCOMPARE(live.flag(setupCheck(n)), n == 21);
        for (int n = 1; n <= 20; ++n) QVERIFY(live.flag(constCheck(n)));
        QCOMPARE(live.text(Setting::AutoSaveInterval), QString("7"));
        QCOMPARE(live.integer(Setting::ComboBoxBidiMod), -1);
        QCOMPARE(live.text(Setting::LauncherRunDllString), QString("RUNDLL.EXE"));
        QVERIFY(!live.flag(Setting::TipsHideAtStart));
        QVERIFY(!live.value(Setting::FormatTrackFirst)->isSet());
    }

    // A loaded flag acts like a click only when it differs; integers and
    // texts take their value without acting.
    void loadingActsOnlyOnDifferingFlags() {
        store("setup", "Check8", "1");
        store("setup", "Check21", "1");  // equal to the design value
        store("setup", "Check2", "0");
        store("setup", "Check3", "yes");  // unreadable: keeps the current value
        store("setup", "track1", "50");
        store("setup", "PathRes", "/tmp/x");
        LiveSettings live;
        Recorder rec(live);
        // The spy also captures the argument of changed, which is the new flag value, true here.
        QSignalSpy check8(live.value(setupCheck(8)), &LiveValue::changed);
        live.load(Owner::SettingsDialog);
        // Only Check8 differs from its design value: Check21 and Check2 equal theirs, and Check3
        // cannot be read, so exactly one action runs.
        QCOMPARE(rec.changed, QStringList{"setup\\Check8"});
        QCOMPARE(check8.size(), 1);
        QCOMPARE(check8.first().first().toBool(), true);
        QCOMPARE(live.integer(Setting::Track1), 50);
        QCOMPARE(live.text(Setting::PathRes), QString("/tmp/x"));
        // The integer took its stored value and emitted updated, but not changed.
        QVERIFY(rec.updated.contains("setup\\track1"));

        // Loading again finds everything equal and runs nothing.
        rec.changed.clear();
        live.load(Owner::SettingsDialog);
        QVERIFY(rec.changed.isEmpty());

        // A stored "0" for the ruler flag acts, since its design value is on.
        store("setup", "Check21", "0");
        live.load(Owner::SettingsDialog);
        QCOMPARE(rec.changed, QStringList{"setup\\Check21"});
    }

    void userChangesActButAreNotStored() {
        LiveSettings live;
        // Setting the same value twice emits changed once. Neither set is stored, since no save
        // runs, so a second LiveSettings reads the design values back.
        QSignalSpy spy(live.value(Setting::Track2), &LiveValue::changed);
        live.value(Setting::Track2)->set(200);
        live.value(Setting::Track2)->set(200);
        QCOMPARE(spy.size(), 1);
        live.value(setupCheck(5))->set(true);
        LiveSettings afterRestart;
        afterRestart.load(Owner::SettingsDialog);
        QCOMPARE(afterRestart.integer(Setting::Track2), 0);
        QCOMPARE(afterRestart.flag(setupCheck(5)), false);
    }

    // The dialog's rows are read in a fixed order: skin file, then Check1 to Check38,
    // CheckBoxWord, the two sliders, the direction list, PathRes and the interval.
    // ComboBoxStringEmpty1 is missing from the expected list because its value does not move.
    void settingsDialogLoadOrder() {
        store("setup", "SkNameText", "/skins/a.asz");
        store("setup", "Check1", "1");
        store("setup", "Check38", "1");
        store("setup", "CheckBoxWord", "1");
        store("setup", "track1", "5");
        store("setup", "track2", "6");
        store("setup", "ComboBoxBidiMod", "1");
        store("setup", "ComboBoxStringEmpty1", "-1");  // its list has no items: stays -1
        store("setup", "PathRes", "p");
        store("setup", "AutoSaveInterval", "3");
        LiveSettings live;
        Recorder rec(live);
        live.load(Owner::SettingsDialog);
        const QStringList expected{
            "setup\\SkNameText",      "setup\\Check1",  "setup\\Check38",
            "setup\\CheckBoxWord",    "setup\\track1",  "setup\\track2",
            "setup\\ComboBoxBidiMod", "setup\\PathRes", "setup\\AutoSaveInterval"};
        QCOMPARE(rec.updated, expected);
        // The stored spelling "ComboBoxBidiMod" reaches the same setting that the bounds test
        // stores as "ComboBoxbidiMod".
        QCOMPARE(live.integer(Setting::ComboBoxBidiMod), 1);
    }

    void rulerMarkersLoadFirstRightLeft() {
        store("setup", "FormatTrackFirst", "10");
        store("setup", "FormatTrackLeft", "20");
        store("setup", "FormatTrackRight", "300");
        LiveSettings live;
        Recorder rec(live);
        live.load(Owner::MainWindow);
        // The markers are read first, right, left, whatever order they were stored in; Right still
        // holds 300 after Left is read.
        QCOMPARE(rec.updated, (QStringList{"setup\\FormatTrackFirst", "setup\\FormatTrackRight",
                                           "setup\\FormatTrackLeft"}));
        QCOMPARE(live.integer(Setting::FormatTrackRight), 300);
    }

    // Each row stores one integer and gives the value the setting must hold after load. Sliders
    // clamp: track1 to -100..100, so 500 gives 100 and -101 gives -100; track2 to 0..360, so -1
    // gives 0 and 360 stays. A list index outside its items falls back to -1 instead of clamping:
    // 7 on the direction list, and 3 on the list with no items.
    void integersKeepTheirControlsBounds_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("live");

        QTest::newRow("brightness above") << "track1"
                                          << "500" << int(Setting::Track1) << 100;
        QTest::newRow("brightness below") << "track1"
                                          << "-101" << int(Setting::Track1) << -100;
        QTest::newRow("hue below") << "track2"
                                   << "-1" << int(Setting::Track2) << 0;
        QTest::newRow("hue inside") << "track2"
                                    << "360" << int(Setting::Track2) << 360;
        QTest::newRow("direction unknown") << "ComboBoxbidiMod"
                                           << "7" << int(Setting::ComboBoxBidiMod) << -1;
        QTest::newRow("direction right to left") << "ComboBoxbidiMod"
                                                 << "0" << int(Setting::ComboBoxBidiMod) << 0;
        QTest::newRow("empty list") << "ComboBoxStringEmpty1"
                                    << "3" << int(Setting::ComboBoxStringEmpty1) << -1;
    }

    // A fresh LiveSettings per row, created after the single stored value; init has already
    // emptied the profile.
    void integersKeepTheirControlsBounds() {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        QFETCH(int, setting);
        QFETCH(int, live);
        store("setup", name, stored);
        LiveSettings settings;
        settings.load(Owner::SettingsDialog);
        QCOMPARE(settings.integer(Setting(setting)), live);
    }

    // "PlugSet1" feeds the first constructor box just before "Check1" does.
    void plugSetLoadsIntoTheFirstBox_data() {
        // A null QString marks a value left unstored. Traced loads: "0" alone turns the design-on
        // box off (one action); a Check1 of "1" then turns it back on (two); nothing stored leaves
        // it on with none.
        QTest::addColumn<QString>("plugSet");
        QTest::addColumn<QString>("check1");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("actions");

        QTest::newRow("only PlugSet1") << "0" << QString() << false << 1;
        QTest::newRow("Check1 wins") << "0"
                                     << "1" << true << 2;
        QTest::newRow("neither") << QString() << QString() << true << 0;
    }

    void plugSetLoadsIntoTheFirstBox() {
        QFETCH(QString, plugSet);
        QFETCH(QString, check1);
        QFETCH(bool, result);
        QFETCH(int, actions);
        // isNull, not isEmpty, tells "not stored" apart here.
        if (!plugSet.isNull())
            store("const", "PlugSet1", plugSet);
        if (!check1.isNull())
            store("const", "Check1", check1);
        LiveSettings live;
        QSignalSpy spy(live.value(constCheck(1)), &LiveValue::changed);
        live.load(Owner::ToolbarConstructor);
        QCOMPARE(live.flag(constCheck(1)), result);
        QCOMPARE(spy.size(), actions);
    }

    // Save writes every row of the owner, changed or not: the design interval "7" is written,
    // while SkNameText, set here, is not among the setup rows. The constructor owner writes its 20
    // flags but never PlugSet1.
    void savingWritesTheOwnersRowsInOrder() {
        LiveSettings live;
        live.value(Setting::ComboBoxBidiMod)->set(1);
        live.value(Setting::SkNameText)->set("/skins/b.asz");
        live.value(setupCheck(7))->set(true);
        live.save(Owner::SettingsDialog);
        live.save(Owner::ToolbarConstructor);

        Group g;
        QStringList expected;
        for (int n = 1; n <= 38; ++n) expected << QString("Check%1").arg(n);
        expected << "CheckBoxWord"
                 << "ComboBoxBidiMod"
                 << "ComboBoxStringEmpty1"
                 << "track1"
                 << "track2"
                 << "PathRes"
                 << "AutoSaveInterval";
        QCOMPARE(g.valueNames("Velto\\setup"), expected);
        QCOMPARE(g.readString("setup", "Check7", ""), QString("1"));
        QCOMPARE(g.readString("setup", "ComboBoxbidiMod", ""), QString("1"));
        QCOMPARE(g.readString("setup", "AutoSaveInterval", ""), QString("7"));
        QCOMPARE(g.valueNames("Velto\\const").size(), 20);
        QVERIFY(!g.valueExists("const", "PlugSet1"));
    }

    // saveOne writes that single row; the Check3 change stays unstored.
    void skinFileIsWrittenOnItsOwn() {
        LiveSettings live;
        live.value(Setting::SkNameText)->set("/skins/c.asz");
        live.value(setupCheck(3))->set(true);
        live.saveOne(Setting::SkNameText);
        Group g;
        QCOMPARE(g.valueNames("Velto\\setup"), QStringList{"SkNameText"});
        QCOMPARE(g.readString("setup", "SkNameText", ""), QString("/skins/c.asz"));
    }

    // While the three markers hold no value, saving the main window does not even create the setup
    // key; once they are set, they are written like other integers.
    void rulerMarkersAreWrittenOnlyOnceKnown() {
        LiveSettings live;
        live.save(Owner::MainWindow);
        {
            Group g;
            QVERIFY(!g.keyExists("Velto\\setup"));
        }
        live.value(Setting::FormatTrackFirst)->set(12);
        live.value(Setting::FormatTrackLeft)->set(24);
        live.value(Setting::FormatTrackRight)->set(480);
        live.save(Owner::MainWindow);
        Group g;
        QCOMPARE(g.readInteger("setup", "FormatTrackRight", 0), 480);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication; nothing here needs widgets.
QTEST_GUILESS_MAIN(TestLiveSettings)
#include "test_live_settings.moc"
