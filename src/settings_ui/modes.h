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
class Modes : public QObject {
    Q_OBJECT
public:
    enum class Mode { ReadOnly, Beginner, Programmer };

    Modes(app::Shell &shell, LiveSettings &live);

    // The items each mode withdraws, by object name.
    static std::span<const app::CommandId> disabledItems(Mode mode);
    static std::span<const app::CommandId> hiddenItems(Mode mode);
    static QString captionTag(Mode mode);

private:
    void switchMode(Mode mode, bool on);

    struct Saved {
        QPointer<QAction> action;
        bool state;
    };

    app::Shell &shell_;
    LiveSettings &live_;
    QHash<int, QList<Saved>> saved_;
};

}  // namespace velto::settings
