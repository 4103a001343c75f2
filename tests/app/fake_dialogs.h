/*
 * Lets tests drive every standard dialog of the window without showing one. Each request is
 * appended to a shared Log, and the next scripted answer of its kind is taken off the front of its
 * queue. The two file dialogs share one answer queue. Fonts and colours each have their own queue
 * and also record the value the dialog opened with.
 */
#pragma once

#include "shell/dialogs.h"

#include <QList>

#include <optional>

// Answers the standard dialogs from a script instead of showing them, and
// records what they were opened with. With nothing scripted a dialog is
// cancelled.
class FakeDialogs : public velto::app::Dialogs {
public:
    // The fake holds only this log's address, so the test keeps it alive and can script answers
    // and read requests between calls.
    struct Log {
        QList<std::optional<velto::app::FileChoice>> answers;
        QList<velto::app::FileDialogRequest> requests;
        QList<std::optional<QFont>> fonts;
        QList<std::optional<QColor>> colors;
        QList<QFont> fontShown;
        QList<QColor> colorShown;
    };

    explicit FakeDialogs(Log *log) : log_(log) {}

    std::optional<velto::app::FileChoice> openFile(
        QWidget *, const velto::app::FileDialogRequest &r) override {
        return next(r);
    }
    std::optional<velto::app::FileChoice> saveFile(
        QWidget *, const velto::app::FileDialogRequest &r) override {
        return next(r);
    }
    std::optional<QFont> font(QWidget *, const QFont &initial) override {
        log_->fontShown << initial;
        return log_->fonts.isEmpty() ? std::nullopt : log_->fonts.takeFirst();
    }
    std::optional<QColor> color(QWidget *, const QColor &initial) override {
        log_->colorShown << initial;
        return log_->colors.isEmpty() ? std::nullopt : log_->colors.takeFirst();
    }

private:
    // Both file dialogs come here, so one queue of answers serves opens and saves in the order
    // they are asked.
    std::optional<velto::app::FileChoice> next(const velto::app::FileDialogRequest &r) {
        log_->requests << r;
        return log_->answers.isEmpty() ? std::nullopt : log_->answers.takeFirst();
    }

    Log *log_;
};
