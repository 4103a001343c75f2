#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace velto::app {

// The object name of every menu, item, toolbar button and popup menu of the
// command surface, in the order the surface builds them.
inline constexpr std::array<std::string_view, 223> kCommandNames{{
    "miFile", "miNewDocument", "miOpen", "miOpenInternet", "miSave", "miSaveAs", "miFileInfo",
    "N192", "miSendMail", "miSendArchive", "miSendFolder", "miRecent", "N97", "N98", "N186",
    "N99", "miExit", "miEdit", "N75", "N76", "N78", "N79", "N80", "N81", "N82", "N83", "N84",
    "miFindIn", "miFindText", "miFindFile", "miGoogle", "N3", "N61", "N62", "N63", "N64", "N65",
    "N66", "N67", "N69", "N70", "N155", "N71", "N72", "XP1", "N74", "miFormat", "N40", "N50",
    "N51", "N52", "N41", "N42", "N44", "N43", "N46", "miWordWrap", "N59", "N60", "miWordCount",
    "miCountWords", "miNoCountWords", "N48", "N138", "OEMAnsi1", "AnsiOEM1", "DosWin1",
    "WinDos1", "Utf8Unicode1", "UnicodeUtf81", "UTF8Ansi1", "UTF8Ansi2", "UCS41",
    "UnicodeUCS41", "N7", "N145", "HTML1", "Other1", "C1", "C2", "N146", "N147", "miExtra",
    "N19", "miModules", "N29", "N28", "miOnline", "miOle", "miNumbix", "N200", "N21",
    "miPlugins", "miMainAddons", "miFonts", "miCalculator", "miPanels", "miSheetNames",
    "miRuler", "miFormatPanel", "miGoTo", "N32", "N22", "N26", "miLayoutRu", "miLayoutEn",
    "miAboutMenu", "N8", "N9", "miChanges", "miCheckUpdates", "miReportError", "miAuthors",
    "miAbout", "miVersionStatus", "N117", "N118", "N119", "N120", "N121", "miPopupScrollUp",
    "miPopupScrollDown", "miPopupStyle", "miPopupAlign", "N133", "N134", "N135",
    "miPopupSupport", "N157", "N159", "N158", "N92", "N1100", "N1105", "miDotted", "N1104",
    "N1101", "N1102", "N1103", "N202", "N197", "N219", "N220", "N68", "N137", "N182", "N212",
    "N214", "miRenameSheet", "miProtect", "miUnprotect", "miLockSheet", "miCopyPath",
    "miFileProperties", "miHideRuler", "MainPopup", "ShriftStylePopup", "TextStylePopup",
    "PopupLineMenu", "MenuColorToolbar", "StringNumPopup", "TabPopUp", "StatusBarMenu",
    "PanelHidePopup", "N53", "N54", "N55", "N56", "N58", "N151", "N152", "N153", "N154", "N126",
    "N127", "N128", "N129", "N130", "N132", "N160", "N161", "N163", "N162", "N102", "N103",
    "N104", "N105", "N106", "N108", "N109", "N110", "N112", "N111", "ToolButton1",
    "ToolButton2", "ToolButton3", "ToolButton4", "ToolButton5", "ToolButton6", "ToolButton7",
    "ToolButton8", "ToolButton9", "ToolButton25", "ToolButton10", "ToolButton11",
    "ToolButton12", "ToolButton13", "ToolButton14", "ToolButton15", "ToolButton16",
    "ToolButton17", "ToolButton18", "ToolButton19", "acReopenAction1", "acReopenAction2",
    "acReopenAction3", "acReopenAction4", "acReopenAction5", "acReopenAction6",
    "acReopenAction7", "acReopenAction8", "acReopenAction9", "acReopenAction10",
}};

// A command of the surface, named by its object name. The name is checked
// while compiling: a misspelt command does not build, instead of failing the
// first time a user picks it.
class CommandId {
public:
    consteval CommandId(const char *name) : name_(name) {
        if (!isKnown(name))
            throw "no menu item, button or popup has this name";
    }

    // No command: a separator in a table of commands.
    consteval CommandId(std::nullptr_t) : name_(nullptr) {}

    // The n-th entry of the recent documents (0 to 9).
    static CommandId recent(int index);

    bool isNull() const { return name_ == nullptr; }
    const char *name() const { return name_; }
    QString toString() const { return QString::fromLatin1(name_); }
    operator QString() const { return toString(); }

private:
    static consteval bool isKnown(std::string_view name) {
        for (std::string_view known : kCommandNames)
            if (known == name)
                return true;
        return false;
    }

    const char *name_;
};

// Several commands bound to one handler: `for (CommandId c : Commands{"N78", "ToolButton6"})`.
using Commands = std::initializer_list<CommandId>;

}  // namespace velto::app
