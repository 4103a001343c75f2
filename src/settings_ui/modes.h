#pragma once

#include "shell/command_ids.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <span>

class QAction;

namespace velto::app {
class Shell;
}

namespace velto::settings {

class LiveSettings;

// The three working modes. Switching one on withdraws its items, remembering
// each item's state; switching it off gives every item the state it had
// before, so an item whose feature is not there stays disabled.
// A mode read from the store at start-up waits for the end of start-up (at
// the latest the window's first show), when every command is bound and every
// panel is built, and is then switched on by the same code as a click: binding a command later
// would enable an item the mode withdrew, and a panel's own setting could show it again.
class Modes : public QObject {
    Q_OBJECT
public:
    enum class Mode { ReadOnly, Beginner, Programmer };

    Modes(app::Shell &shell, LiveSettings &live);

    // The items each mode withdraws, by object name.
    static std::span<const app::CommandId> disabledItems(Mode mode);
    static std::span<const app::CommandId> hiddenItems(Mode mode);
    static QString captionTag(Mode mode);

    // The end of start-up: the modes read from the store are switched on.
    void applyStored();

private:
    void switchMode(Mode mode, bool on);

    struct Saved {
        QPointer<QAction> action;
        bool state;
    };

    app::Shell &shell_;
    LiveSettings &live_;
    QHash<int, QList<Saved>> saved_;
    bool started_ = false;
    bool stored_[3] = {};
};

}  // namespace velto::settings
