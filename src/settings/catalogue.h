#pragma once

#include <QString>
#include <QVariant>

#include <span>

namespace velto::settings {

// Every live setting of the program. The stored names, types and design
// defaults are in the catalogue (catalogue.cpp), nowhere else.
enum class Setting : int {
    // section "setup", owner: the settings dialog
    SetupCheck1,
    SetupCheck38 = SetupCheck1 + 37,
    CheckBoxWord,
    ComboBoxBidiMod,
    ComboBoxStringEmpty1,
    Track1,
    Track2,
    PathRes,
    AutoSaveInterval,
    SkNameText,
    // section "setup", owner: the main window's ruler
    FormatTrackFirst,
    FormatTrackLeft,
    FormatTrackRight,
    // section "const", owner: the toolbar constructor
    ConstCheck1,
    ConstCheck20 = ConstCheck1 + 19,
    // section "imagesetup", owner: the picture editor
    ImageCheck1,
    ImageCheck5 = ImageCheck1 + 4,
    // section "sov", owner: the tips window
    TipsHideAtStart,
    // section "Laucher", owner: the program launcher
    LauncherRemember,
    LauncherRunDllString,
    Count
};

constexpr int settingCount = static_cast<int>(Setting::Count);

constexpr Setting setupCheck(int n) {
    return Setting(int(Setting::SetupCheck1) + n - 1);
}
constexpr Setting constCheck(int n) {
    return Setting(int(Setting::ConstCheck1) + n - 1);
}
constexpr Setting imageCheck(int n) {
    return Setting(int(Setting::ImageCheck1) + n - 1);
}

enum class Kind { Flag, Integer, Text };

// The windows that own stored values; each loads its values when it is
// created and saves them with its own command (or at the moments noted).
enum class Owner { MainWindow, PictureEditor, SettingsDialog, ToolbarConstructor, Tips, Launcher };

// Whom a row's value is written by.
enum class Writer {
    OwnerSave,  // the owner's save command (the main window's: at its close)
    OnItsOwn,   // at its own moment, by the code that changes it (the skin file)
    Never,      // read only
};

// One row of the catalogue: one stored value.
struct Row {
    Owner owner;
    QString section;
    QString name;      // the name written
    QString readName;  // the name read (the same but for one historic spelling)
    Kind kind;
    Setting target;  // the live value it feeds
    int loadRank;    // within an owner, rows load by rank, then in table order
    Writer writer;
};

// The design default of a live value, and its bounds for integers (a value
// outside them is clamped, or, for lists, becomes "no item": -1).
struct LiveDefault {
    Kind kind;
    QVariant value;  // invalid where the owner provides it (ruler markers)
    int minimum = 0;
    int maximum = 0;
    bool outsideIsNone = false;
};

// The table of every stored value, in the order the save commands write.
std::span<const Row> catalogue();

const LiveDefault &liveDefault(Setting setting);

// A readable name for messages and tests: "setup\Check8".
QString settingName(Setting setting);

}  // namespace velto::settings
