#pragma once

#include "shell/file_chooser.h"

#include <QList>

#include <optional>

// Chooses files from a script instead of a dialog, and records what was asked.
// With nothing scripted it cancels.
class FakeChooser : public velto::app::FileChooser {
public:
    struct Log {
        QList<std::optional<velto::app::FileChoice>> answers;
        QList<velto::app::FileDialogRequest> requests;
    };

    explicit FakeChooser(Log *log) : log_(log) {}

    std::optional<velto::app::FileChoice> openFile(QWidget *,
                                                   const velto::app::FileDialogRequest &r) override {
        return next(r);
    }
    std::optional<velto::app::FileChoice> saveFile(QWidget *,
                                                   const velto::app::FileDialogRequest &r) override {
        return next(r);
    }

private:
    std::optional<velto::app::FileChoice> next(const velto::app::FileDialogRequest &r) {
        log_->requests << r;
        return log_->answers.isEmpty() ? std::nullopt : log_->answers.takeFirst();
    }

    Log *log_;
};
