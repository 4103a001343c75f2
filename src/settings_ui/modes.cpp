/*
 * Switches the three working modes on and off over the main window's command actions. The
 * constructor listens to setup checks 1 to 3. Until start-up ends, their values only land in
 * stored_. applyStored, run by the window's first show or by completeStartUp, then switches on the
 * modes that are set. switchMode withdraws a mode's listed actions and keeps each one's prior
 * state in saved_ under the mode's number. Switching off gives those states back and clears the
 * list, and the caption carries the mode's tag while the mode is on.
 */
#include "settings_ui/modes.h"

#include "settings/live_settings.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/ruler.h"
#include "shell/shell.h"

#include <QAction>

#include <algorithm>

namespace velto::settings {

namespace {

// The programmer's menu, shown only in that mode.
constexpr app::CommandId kProgrammerMenu = "N7";

}  // namespace

Modes::Modes(app::Shell &shell, LiveSettings &live)
    : QObject(&shell.window()), shell_(shell), live_(live) {
    // Index i of this array pairs with setup check i + 1 and with stored_[i]; applyStored walks
    // the same order.
    const Mode modes[] = {Mode::ReadOnly, Mode::Beginner, Mode::Programmer};
    for (int i = 0; i < 3; ++i) {
        const Mode mode = modes[i];
        connect(live_.value(setupCheck(i + 1)), &LiveValue::changed, this,
                app::guarded([this, i, mode](const QVariant &v) {
                    // Before start-up ends, an action may still be unbound or a panel not yet
                    // built, so the value is only remembered; the last value before start-up wins.
                    if (started_)
                        switchMode(mode, v.toBool());
                    else
                        stored_[i] = v.toBool();
                }));
    }
    // Whichever of this show step and completeStartUp runs first switches the stored modes on; the
    // other then finds started_ set.
    shell_.addShowStep([this] { applyStored(); });
}

void Modes::applyStored() {
    // Makes every call after the first do nothing; from here on, a check's change goes straight to
    // switchMode.
    if (started_)
        return;
    started_ = true;
    const Mode modes[] = {Mode::ReadOnly, Mode::Beginner, Mode::Programmer};
    for (int i = 0; i < 3; ++i)
        if (stored_[i])
            switchMode(modes[i], true);
}

// Each list is a static array, so the returned span stays valid; a mode with nothing to withdraw
// gets an empty span.
std::span<const app::CommandId> Modes::disabledItems(Mode mode) {
    static constexpr app::CommandId readOnly[] = {
        "N75",          "N76",          "N78",         "N80",         "N81",         "N82",
        "N61",          "N62",          "N65",         "N71",         "N72",         "N40",
        "N41",          "N42",          "N43",         "N44",         "N46",         "N48",
        "N29",          "N28",          "ToolButton6", "ToolButton8", "ToolButton9", "ToolButton25",
        "ToolButton10", "ToolButton11", "ToolButton14"};
    if (mode == Mode::ReadOnly)
        return readOnly;
    return {};
}

// No id is in both lists of one mode, because switching off tells the two kinds apart only by
// whether an id is in the disabled list.
std::span<const app::CommandId> Modes::hiddenItems(Mode mode) {
    static constexpr app::CommandId readOnly[] = {"N138"};
    static constexpr app::CommandId beginner[] = {
        "ToolButton13", "ToolButton14", "N98",  "N99", "N192", "N62", "N65", "N43",
        "N44",          "N48",          "N138", "N22", "N21",  "N26", "N28", "N200"};
    switch (mode) {
        case Mode::ReadOnly:
            return readOnly;
        case Mode::Beginner:
            return beginner;
        case Mode::Programmer:
            return {};
    }
    return {};
}

QString Modes::captionTag(Mode mode) {
    switch (mode) {
        case Mode::ReadOnly:
            return QStringLiteral("[Режим \"Только чтение\"]");
        case Mode::Beginner:
            return QStringLiteral("[Режим \"Новичок\"]");
        case Mode::Programmer:
            return QStringLiteral("[Режим \"Программист\"]");
    }
    return {};
}

void Modes::switchMode(Mode mode, bool on) {
    app::CommandSurface &commands = shell_.commandSurface();
    QList<Saved> &saved = saved_[int(mode)];
    if (on) {
        // A mode switched on twice keeps the states from before the first time.
        const bool first = saved.isEmpty();
        for (app::CommandId name : disabledItems(mode)) {
            QAction *a = commands.action(name);
            if (first)
                saved.append({a, a->isEnabled()});
            a->setEnabled(false);
        }
        for (app::CommandId name : hiddenItems(mode)) {
            QAction *a = commands.action(name);
            if (first)
                saved.append({a, a->isVisible()});
            a->setVisible(false);
        }
        // Programmer has no lists, so it only shows its own menu and leaves the ruler and the
        // formatting panel as they are.
        if (mode == Mode::Programmer) {
            commands.action(kProgrammerMenu)->setVisible(true);
        } else {
            shell_.ruler().hide();
            shell_.formattingPanel().hide();
        }
        // The tag goes in front of whatever caption is current, so the caption reads as the tag
        // followed by the previous caption.
        shell_.window().setWindowTitle(captionTag(mode) + shell_.window().windowTitle());
        return;
    }

    const std::span<const app::CommandId> disabled = disabledItems(mode);
    const auto is = [](const QAction *action, app::CommandId id) {
        return action->objectName() == QLatin1String(id.name());
    };
    for (const Saved &s : saved) {
        // The QPointer is null once its action has been destroyed, and such an entry is skipped.
        if (!s.action)
            continue;
        // An item from the disabled list gets its enabled state back; every other saved entry came
        // from the hidden list and gets its visibility back.
        if (std::any_of(disabled.begin(), disabled.end(),
                        [&](app::CommandId id) { return is(s.action, id); }))
            s.action->setEnabled(s.state);
        else if (is(s.action, "ToolButton13"))  // the toolbar constructor's choice wins
            s.action->setVisible(live_.flag(constCheck(14)));
        else if (is(s.action, "ToolButton14"))
            s.action->setVisible(live_.flag(constCheck(15)));
        else
            s.action->setVisible(s.state);
    }
    saved.clear();
    if (mode == Mode::Programmer) {
        commands.action(kProgrammerMenu)->setVisible(false);
    } else {
        shell_.ruler().show();
        shell_.formattingPanel().show();
    }
    // The whole caption is reset to the plain program caption rather than having just this mode's
    // tag removed.
    shell_.window().setWindowTitle(app::kProgramCaption);
}

}  // namespace velto::settings
