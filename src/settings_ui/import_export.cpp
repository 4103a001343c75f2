/*
 * Builds the tool window for exporting and importing settings and carries out its three commands.
 * The buttons reach exportCommand, chooseFileCommand and importCommand through app::guarded;
 * Cancel rejects directly. Export asks for a file name, confirms any overwrite, writes through
 * transfer::exportTo, and closes the window. Import reads the path in the edit and builds an
 * ImportPlan. It asks before merging the plan into a store group, then reports how many values
 * were added and what was skipped. Import only writes the store; the running program's live values
 * are not touched here.
 */
#include "settings_ui/import_export.h"

#include "settings/settings_transfer.h"
#include "settings_ui/file_dialogs.h"
#include "shell/command_guard.h"
#include "shell/message_box.h"
#include "shell/window_frames.h"
#include "store/settings_store.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto::settings {

namespace {

const QString kFilter = QStringLiteral("Файлы реестра(*.reg)");

// Sets the object name, and an accessible name taken from the caption with its trailing padding
// trimmed.
QPushButton *button(const char *name, const QString &caption, QWidget *parent) {
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(caption.trimmed());
    return b;
}

}  // namespace

TImportExport::TImportExport(QWidget *mainWindow)
    : QDialog(mainWindow, app::frameFlags(app::Frame::Tool)) {
    setObjectName(QStringLiteral("ImportExport"));
    setWindowTitle(QStringLiteral("Импорт/Экспорт настроек "));
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    auto *importGroup = new QGroupBox(QStringLiteral("Импорт"), this);
    auto *i = new QVBoxLayout(importGroup);
    auto *label = new QLabel(
        QStringLiteral("Укажите файл реестра из которого следует импортировать настройки:"),
        importGroup);
    i->addWidget(label);
    auto *row = new QHBoxLayout;
    importPathEdit_ = new QLineEdit(importGroup);
    importPathEdit_->setObjectName(QStringLiteral("Edit1"));
    importPathEdit_->setAccessibleName(QStringLiteral("Файл реестра"));
    label->setBuddy(importPathEdit_);
    row->addWidget(importPathEdit_, 1);
    QPushButton *choose = button("sButton3", QStringLiteral("Выбрать файл   "), importGroup);
    row->addWidget(choose);
    i->addLayout(row);
    QPushButton *doImport = button("sButton4", QStringLiteral("Импортировать    "), importGroup);
    i->addWidget(doImport, 0, Qt::AlignRight);
    layout->addWidget(importGroup);

    auto *exportGroup = new QGroupBox(QStringLiteral("Экспорт"), this);
    auto *e = new QHBoxLayout(exportGroup);
    QPushButton *doExport =
        button("sButton1", QStringLiteral("Сохранить настройки     "), exportGroup);
    QPushButton *cancel = button("sButton2", QStringLiteral("Отмена "), exportGroup);
    e->addWidget(doExport);
    e->addWidget(cancel);
    layout->addWidget(exportGroup);

    connect(choose, &QPushButton::clicked, this,
            app::guarded(this, &TImportExport::chooseFileCommand));
    connect(doImport, &QPushButton::clicked, this,
            app::guarded(this, &TImportExport::importCommand));
    connect(doExport, &QPushButton::clicked, this,
            app::guarded(this, &TImportExport::exportCommand));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    app::fixWindowSize(*this, QSize(482, 212));
}

void TImportExport::exportCommand() {
    FileDialogRequest request;
    request.mode = FileDialogRequest::Mode::Save;
    request.title = QStringLiteral("Сохранить настройки");
    request.filter = kFilter;
    const QString chosen = runFileDialog(this, request);
    // Cancelling the file dialog closes the whole window, not only the dialog.
    if (chosen.isEmpty()) {
        reject();
        return;
    }
    // The extension is always added, even to a name that has it already.
    const QString path = chosen + QStringLiteral(".reg");
    // The check is made on the path with .reg added, so choosing backup asks about backup.reg.
    // Declining also closes the window.
    if (QFileInfo::exists(path) &&
        app::serviceMessage(
            nullptr, QStringLiteral("Файл \"%1\" уже существует.\r\nЗаменить его?").arg(path),
            app::MessageIcon::Question, app::MessageButtons::YesNo) != app::Answer::Yes) {
        reject();
        return;
    }
    // A failed write throws velto::Error out of the command, and the window is then not accepted.
    transfer::exportTo(path);
    accept();
}

void TImportExport::chooseFileCommand() {
    FileDialogRequest request;
    request.title = QStringLiteral("Импортировать настройки");
    request.filter = kFilter;
    // The dialog opens at whatever the edit holds, whether a folder or a file.
    request.initialPath = importPathEdit_->text();
    const QString path = runFileDialog(this, request);
    // A cancelled choice leaves the edit as it was.
    if (!path.isEmpty())
        importPathEdit_->setText(path);
}

void TImportExport::importCommand() {
    const QString path = importPathEdit_->text();
    if (path.isEmpty()) {
        app::serviceMessage(nullptr, QStringLiteral("Файл не указан!"),
                            app::MessageIcon::Information);
        return;
    }
    // Reading or parsing failures throw here, before the user is asked anything.
    const transfer::ImportPlan plan = transfer::readImportFile(path);
    const QString question =
        QStringLiteral(
            "Добавить настройки из файла \"%1\" в раздел %2?\r\n"
            "Значения с теми же именами будут заменены. Настройки вступят в силу "
            "при следующем запуске Velto.")
            .arg(path, transfer::kRootKey);
    // Declining leaves the store unchanged; the plan is simply dropped.
    if (app::serviceMessage(nullptr, question, app::MessageIcon::Warning,
                            app::MessageButtons::YesNo) != app::Answer::Yes)
        return;
    {
        // The merge runs in its own scope, so the group is released and ended before the report is
        // shown.
        store::Group group;
        transfer::merge(plan, group);
        group.release();
    }
    QString report = QStringLiteral(
                         "Настройки из файла \"%1\" добавлены (значений: %2). Они "
                         "вступят в силу при следующем запуске Velto.")
                         .arg(path)
                         .arg(plan.values.size());
    if (!plan.skipped.isEmpty()) {
        // A long list would make the box taller than the screen.
        constexpr int kShown = 15;
        QStringList lines = plan.skipped.mid(0, kShown);
        // Example: 20 skipped entries show the first 15, then a line saying 5 more.
        if (plan.skipped.size() > kShown)
            lines << QStringLiteral("… и ещё %1").arg(plan.skipped.size() - kShown);
        report += QStringLiteral("\r\n\r\nПропущено (вне %1, не текст или удаление):\r\n%2")
                      .arg(transfer::kRootKey, lines.join(QStringLiteral("\r\n")));
    }
    app::serviceMessage(
        nullptr, report,
        plan.skipped.isEmpty() ? app::MessageIcon::Information : app::MessageIcon::Warning);
}

}  // namespace velto::settings
