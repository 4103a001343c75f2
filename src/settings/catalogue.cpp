/*
 * Holds the table of stored settings and their start values. Each catalogue row gives the owner
 * that reads it, its section and name, the name it is read under, its kind, the setting it fills,
 * a rank and a writer. The defaults give each setting a kind, a start value and a range. Both
 * tables are built on first use into function-local statics. settingName looks a setting up in the
 * catalogue to form its stored path.
 */
#include "settings/catalogue.h"

#include <array>
#include <climits>
#include <vector>

namespace velto::settings {

namespace {

std::vector<Row> buildCatalogue() {
    std::vector<Row> rows;
    // A row given no read name is read under the name it is written under; ComboBoxBidiMod is the
    // only row here that is given a different one.
    auto add = [&](Owner owner, const QString &section, const QString &name, Kind kind,
                   Setting target, int rank, Writer writer, QString readName = {}) {
        rows.push_back(Row{owner, section, name, readName.isEmpty() ? name : readName, kind, target,
                           rank, writer});
    };
    const QString setup = QStringLiteral("setup");
    const Owner dialog = Owner::SettingsDialog;

    // "setup": the settings dialog loads the skin file first, then the flags,
    // then the rest; its save command writes in this table's order.
    for (int n = 1; n <= 38; ++n)
        add(dialog, setup, QStringLiteral("Check%1").arg(n), Kind::Flag, setupCheck(n), 1,
            Writer::OwnerSave);
    add(dialog, setup, QStringLiteral("CheckBoxWord"), Kind::Flag, Setting::CheckBoxWord, 2,
        Writer::OwnerSave);
    // Read under an older spelling; names compare without regard to case, so
    // both find the same value.
    add(dialog, setup, QStringLiteral("ComboBoxBidiMod"), Kind::Integer, Setting::ComboBoxBidiMod,
        5, Writer::OwnerSave, QStringLiteral("ComboBoxbidiMod"));
    add(dialog, setup, QStringLiteral("ComboBoxStringEmpty1"), Kind::Integer,
        Setting::ComboBoxStringEmpty1, 6, Writer::OwnerSave);
    // The ranks don't follow the table's order. The dialog's rows run skin name 0, flags 1,
    // CheckBoxWord 2, track1 3, track2 4, the two lists 5 and 6, PathRes 7 and AutoSaveInterval 8.
    add(dialog, setup, QStringLiteral("track1"), Kind::Integer, Setting::Track1, 3,
        Writer::OwnerSave);
    add(dialog, setup, QStringLiteral("track2"), Kind::Integer, Setting::Track2, 4,
        Writer::OwnerSave);
    add(dialog, setup, QStringLiteral("PathRes"), Kind::Text, Setting::PathRes, 7,
        Writer::OwnerSave);
    add(dialog, setup, QStringLiteral("AutoSaveInterval"), Kind::Text, Setting::AutoSaveInterval, 8,
        Writer::OwnerSave);
    add(dialog, setup, QStringLiteral("SkNameText"), Kind::Text, Setting::SkNameText, 0,
        Writer::OnItsOwn);

    // The ruler markers: read when the main window is created, written at its close.
    add(Owner::MainWindow, setup, QStringLiteral("FormatTrackFirst"), Kind::Integer,
        Setting::FormatTrackFirst, 0, Writer::OwnerSave);
    // The markers' ranks run First 0, Right 1, Left 2, unlike their table order.
    add(Owner::MainWindow, setup, QStringLiteral("FormatTrackLeft"), Kind::Integer,
        Setting::FormatTrackLeft, 2, Writer::OwnerSave);
    add(Owner::MainWindow, setup, QStringLiteral("FormatTrackRight"), Kind::Integer,
        Setting::FormatTrackRight, 1, Writer::OwnerSave);

    // "const": the toolbar constructor. "PlugSet1" is read into the first
    // box just before "Check1" and never written.
    const QString constSection = QStringLiteral("const");
    for (int n = 1; n <= 20; ++n)
        add(Owner::ToolbarConstructor, constSection, QStringLiteral("Check%1").arg(n), Kind::Flag,
            constCheck(n), 1, Writer::OwnerSave);
    // PlugSet1 and this section's Check1 fill the same box, constCheck(1). Because settingName
    // skips Never rows, only Check1 names that box.
    add(Owner::ToolbarConstructor, constSection, QStringLiteral("PlugSet1"), Kind::Flag,
        constCheck(1), 0, Writer::Never);

    for (int n = 1; n <= 5; ++n)
        add(Owner::PictureEditor, QStringLiteral("imagesetup"), QStringLiteral("Check%1").arg(n),
            Kind::Flag, imageCheck(n), 0, Writer::OwnerSave);

    add(Owner::Tips, QStringLiteral("sov"), QStringLiteral("Check1"), Kind::Flag,
        Setting::TipsHideAtStart, 0, Writer::OwnerSave);

    add(Owner::Launcher, QStringLiteral("Laucher"), QStringLiteral("Check1"), Kind::Flag,
        Setting::LauncherRemember, 0, Writer::OwnerSave);
    add(Owner::Launcher, QStringLiteral("Laucher"), QStringLiteral("RunDllString"), Kind::Text,
        Setting::LauncherRunDllString, 0, Writer::OwnerSave);
    return rows;
}

std::array<LiveDefault, settingCount> buildDefaults() {
    std::array<LiveDefault, settingCount> d;
    auto flag = [](bool on) { return LiveDefault{Kind::Flag, on, 0, 1, false}; };
    // Every setting first becomes an unticked flag with range 0 to 1. Any setting not overridden
    // below, such as the tips and launcher flags, keeps that default.
    for (int i = 0; i < settingCount; ++i) d[i] = flag(false);
    // The ruler starts hidden; every toolbar button starts visible.
    d[int(setupCheck(21))] = flag(true);
    for (int n = 1; n <= 20; ++n) d[int(constCheck(n))] = flag(true);
    // The bidi list starts at -1 within -1 to 1. The tracks below each start at 0, with Track1 in
    // -100 to 100 and Track2 in 0 to 360.
    d[int(Setting::ComboBoxBidiMod)] = {Kind::Integer, -1, -1, 1, true};
    d[int(Setting::ComboBoxStringEmpty1)] = {Kind::Integer, -1, -1, -1,
                                             true};  // a list with no items
    d[int(Setting::Track1)] = {Kind::Integer, 0, -100, 100, false};
    d[int(Setting::Track2)] = {Kind::Integer, 0, 0, 360, false};
    d[int(Setting::PathRes)] = {Kind::Text, QString()};
    d[int(Setting::AutoSaveInterval)] = {Kind::Text, QStringLiteral("7")};
    d[int(Setting::SkNameText)] = {Kind::Text, QString()};
    for (Setting marker :
         {Setting::FormatTrackFirst, Setting::FormatTrackLeft, Setting::FormatTrackRight})
        d[int(marker)] = {Kind::Integer, QVariant(), INT_MIN, INT_MAX, false};
    d[int(Setting::LauncherRunDllString)] = {Kind::Text, QStringLiteral("RUNDLL.EXE")};
    return d;
}

}  // namespace

std::span<const Row> catalogue() {
    // Built on the first call only. The span stays valid for the rest of the program because it
    // views a static vector.
    static const std::vector<Row> rows = buildCatalogue();
    return rows;
}

const LiveDefault &liveDefault(Setting setting) {
    static const std::array<LiveDefault, settingCount> defaults = buildDefaults();
    // Indexes by the setting's value without a check, so the setting must be below settingCount.
    return defaults[static_cast<size_t>(setting)];
}

QString settingName(Setting setting) {
    // Returns the first written row's section and name joined by a backslash, for example
    // "setup\ComboBoxBidiMod", which uses the written name and not the read spelling. A setting
    // whose rows are all Never, or that has no row, gets an empty string.
    for (const Row &row : catalogue())
        if (row.target == setting && row.writer != Writer::Never)
            return row.section + QLatin1Char('\\') + row.name;
    return {};
}

}  // namespace velto::settings
