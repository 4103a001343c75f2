/*
 * Installs one helper, owned by the main window, that keeps the status bar's character, line and
 * word panels in step with the active sheet and serves the file-information command. Changes of
 * the followed document, a change of active sheet, and the word setting switching off each call
 * schedule; the zero-interval single-shot timer then runs update once. While the word setting is
 * on, the word panel is left as it stands.
 */
#include "app/statistics.h"

#include "editing/sheet_editor.h"
#include "settings/live_settings.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/message_box.h"
#include "shell/sheet.h"
#include "shell/shell.h"
#include "text/text_statistics.h"

#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QStorageInfo>
#include <QTimer>

namespace velto::app {

namespace {

using settings::Setting;

// Keeps panels 0 to 3 showing the active sheet's counts. It works only when
// the counts may have changed: an edit, a layout change, another sheet, the
// word setting switched off. One zero-time timer gathers a burst of such
// signals into one update.
class StatusStatistics : public QObject {
public:
    explicit StatusStatistics(Shell &shell) : QObject(&shell.window()), shell_(shell) {
        refresh_.setSingleShot(true);
        refresh_.setInterval(0);
        connect(&refresh_, &QTimer::timeout, this, guarded(this, &StatusStatistics::update));
        shell.followActiveSheet(this, guarded(this, &StatusStatistics::follow));
        settings::LiveValue *freeze = shell.settings().value(Setting::CheckBoxWord);
        connect(freeze, &settings::LiveValue::changed, this, [this](const QVariant &value) {
            if (!value.toBool())
                schedule();
        });
        shell.commandSurface().bind("miFileInfo", [this] { fileInformation(); });
    }

private:
    void follow(Sheet *sheet) {
        // Drops the previous document's connection, so changes in a sheet no longer active stop
        // scheduling updates.
        disconnect(watched_);
        // QPointer becomes null if the statistics object is destroyed, which update checks.
        statistics_ = sheet ? text::DocumentStatistics::of(sheet->editor()->document()) : nullptr;
        if (statistics_)
            watched_ = connect(statistics_, &text::DocumentStatistics::changed, this,
                               &StatusStatistics::schedule);
        schedule();
    }

    void schedule() {
        // A tick already pending covers this request too.
        if (!refresh_.isActive())
            refresh_.start();
    }

    void show(StatusPanelId id, const QString &text) {
        QLabel &panel = shell_.statusPanel(id);
        // Skips setText when the panel already shows this text.
        if (panel.text() != text)
            panel.setText(text);
    }

    void update() {
        if (!statistics_)
            return;
        const text::TextCounts counts = statistics_->counts();
        show(StatusPanelId::CharsWithoutBreaks,
             text::charsWithoutBreaksText(counts.charsWithoutBreaks));
        show(StatusPanelId::CharsWithBreaks, text::charsWithBreaksText(counts.charsWithBreaks));
        show(StatusPanelId::Lines, text::linesText(counts.lines));
        if (!shell_.settings().flag(Setting::CheckBoxWord))
            show(StatusPanelId::Words, text::wordsText(counts.words));
    }

    // "Информация о файле".
    void fileInformation() {
        Sheet *sheet = shell_.activeSheet();
        const QString path = sheet ? sheet->filePath() : QString();
        const QFileInfo info(path);
        // A sheet without a file, or whose path is missing or not a regular file, gets a warning
        // instead.
        if (path.isEmpty() || !info.isFile()) {
            serviceMessage(&shell_.window(), QStringLiteral("Файл не открыть!"),
                           MessageIcon::Warning);
            return;
        }
        // The counts are taken now, words included whatever the status bar
        // shows, and with the layout finished so the lines are exact.
        const text::TextCounts counts =
            text::DocumentStatistics::of(sheet->editor()->document())->exactCounts();
        text::FileFacts facts;
        facts.path = path;
        facts.size = info.size();
        facts.modified = info.lastModified();
        // The root path of the storage that holds the file.
        facts.mountPoint = QStorageInfo(path).rootPath();
        showMessage(&shell_.window(), {QStringLiteral("Velto"), text::fileReport(facts, counts),
                                       MessageIcon::None, MessageButtons::Ok});
    }

    Shell &shell_;
    QTimer refresh_;
    QPointer<text::DocumentStatistics> statistics_;
    QMetaObject::Connection watched_;
};

}  // namespace

void installStatistics(Shell &shell) {
    // The pointer is not kept; the window owns the helper.
    new StatusStatistics(shell);
}

}  // namespace velto::app
