#include "settings_ui/modes.h"

#include "settings/live_settings.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/ruler.h"
#include "shell/shell.h"

#include <QAction>

namespace velto::settings {

namespace {

QStringList names(std::initializer_list<const char *> list) {
    QStringList out;
    for (const char *n : list) out << QString::fromLatin1(n);
    return out;
}

}  // namespace

Modes::Modes(app::Shell &shell, LiveSettings &live)
    : QObject(&shell.window()), shell_(shell), live_(live) {
    const Mode modes[] = {Mode::ReadOnly, Mode::Beginner, Mode::Programmer};
    for (int i = 0; i < 3; ++i) {
        const Mode mode = modes[i];
        connect(live_.value(setupCheck(i + 1)), &LiveValue::changed, this,
                app::guarded([this, mode](const QVariant &v) { switchMode(mode, v.toBool()); }));
    }
}

QStringList Modes::disabledItems(Mode mode) {
    if (mode == Mode::ReadOnly)
        return names({"N75",          "N76",         "N78",         "N80",          "N81",
                      "N82",          "N61",         "N62",         "N65",          "N71",
                      "N72",          "N40",         "N41",         "N42",          "N43",
                      "N44",          "N46",         "N48",         "N29",          "N28",
                      "ToolButton6",  "ToolButton8", "ToolButton9", "ToolButton25", "ToolButton10",
                      "ToolButton11", "ToolButton14"});
    return {};
}

QStringList Modes::hiddenItems(Mode mode) {
    switch (mode) {
        case Mode::ReadOnly:
            return names({"N138"});
        case Mode::Beginner:
            return names({"ToolButton13", "ToolButton14", "N98", "N99", "N192", "N62", "N65", "N43",
                          "N44", "N48", "N138", "N22", "N21", "N26", "N28", "N200"});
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
        for (const QString &name : disabledItems(mode)) {
            QAction *a = commands.action(name);
            if (first)
                saved.append({a, a->isEnabled()});
            a->setEnabled(false);
        }
        for (const QString &name : hiddenItems(mode)) {
            QAction *a = commands.action(name);
            if (first)
                saved.append({a, a->isVisible()});
            a->setVisible(false);
        }
        if (mode == Mode::Programmer) {
            commands.action(QStringLiteral("N7"))->setVisible(true);
        } else {
            shell_.ruler().hide();
            shell_.formattingPanel().hide();
        }
        shell_.window().setWindowTitle(captionTag(mode) + shell_.window().windowTitle());
        return;
    }

    const QStringList disabled = disabledItems(mode);
    for (const Saved &s : saved) {
        if (!s.action)
            continue;
        const QString name = s.action->objectName();
        if (disabled.contains(name))
            s.action->setEnabled(s.state);
        else if (name == QLatin1String("ToolButton13"))  // the toolbar constructor's choice wins
            s.action->setVisible(live_.flag(constCheck(14)));
        else if (name == QLatin1String("ToolButton14"))
            s.action->setVisible(live_.flag(constCheck(15)));
        else
            s.action->setVisible(s.state);
    }
    saved.clear();
    if (mode == Mode::Programmer) {
        commands.action(QStringLiteral("N7"))->setVisible(false);
    } else {
        shell_.ruler().show();
        shell_.formattingPanel().show();
    }
    shell_.window().setWindowTitle(app::kProgramCaption);
}

}  // namespace velto::settings
