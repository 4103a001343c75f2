#include "app/statistics.h"

#include "app/main_window.h"
#include "app/sheet.h"
#include "app/sheets.h"
#include "editing/sheet_editor.h"
#include "settings/live_settings.h"
#include "shell/command_guard.h"
#include "shell/command_surface.h"
#include "shell/message_box.h"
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
    explicit StatusStatistics(TForm1 &form) : QObject(&form), form_(form) {
        refresh_.setSingleShot(true);
        refresh_.setInterval(0);
        connect(&refresh_, &QTimer::timeout, this, guarded(this, &StatusStatistics::update));
        connect(form.sheetManager(), &SheetManager::activeSheetChanged, this,
                guarded(this, &StatusStatistics::follow));
        settings::LiveValue *freeze = form.liveSettings()->value(Setting::CheckBoxWord);
        connect(freeze, &settings::LiveValue::changed, this, [this](const QVariant &value) {
            if (!value.toBool())
                schedule();
        });
        form.commands()->bind("miFileInfo", [this] { fileInformation(); });
    }

private:
    void follow(Sheet *sheet) {
        disconnect(watched_);
        statistics_ = sheet ? DocumentStatistics::of(sheet->editor()->document()) : nullptr;
        if (statistics_)
            watched_ = connect(statistics_, &DocumentStatistics::changed, this,
                               &StatusStatistics::schedule);
        schedule();
    }

    void schedule() {
        if (!refresh_.isActive())
            refresh_.start();
    }

    static void show(QLabel *panel, const QString &text) {
        if (panel->text() != text)
            panel->setText(text);
    }

    void update() {
        if (!statistics_)
            return;
        const TextCounts counts = statistics_->counts();
        show(form_.statusPanel(0), charsWithoutBreaksText(counts.charsWithoutBreaks));
        show(form_.statusPanel(1), charsWithBreaksText(counts.charsWithBreaks));
        show(form_.statusPanel(2), linesText(counts.lines));
        if (!form_.liveSettings()->flag(Setting::CheckBoxWord))
            show(form_.statusPanel(3), wordsText(counts.words));
    }

    // "Информация о файле".
    void fileInformation() {
        Sheet *sheet = form_.sheetManager()->activeSheet();
        const QString path = sheet ? sheet->filePath() : QString();
        const QFileInfo info(path);
        if (path.isEmpty() || !info.isFile()) {
            serviceMessage(&form_, QStringLiteral("Файл не открыть!"), MessageIcon::Warning);
            return;
        }
        // The counts are taken now, words included whatever the status bar
        // shows, and with the layout finished so the lines are exact.
        const TextCounts counts =
            DocumentStatistics::of(sheet->editor()->document())->exactCounts();
        FileFacts facts;
        facts.path = path;
        facts.size = info.size();
        facts.modified = info.lastModified();
        facts.mountPoint = QStorageInfo(path).rootPath();
        showMessage(&form_, {QStringLiteral("Velto"), fileReport(facts, counts), MessageIcon::None,
                             MessageButtons::Ok});
    }

    TForm1 &form_;
    QTimer refresh_;
    QPointer<DocumentStatistics> statistics_;
    QMetaObject::Connection watched_;
};

}  // namespace

void installStatistics(TForm1 &form) {
    new StatusStatistics(form);
}

}  // namespace velto::app
