/*
 * Runs the settings windows' file dialogs through one function, which a test hook can take over.
 */
#include "settings_ui/file_dialogs.h"

#include <QFileDialog>

namespace velto::settings {

namespace {
FileDialogHook &hook() {
    // A function-local static, so the hook exists before its first use; an empty function means no
    // hook is set.
    static FileDialogHook h;
    return h;
}
}  // namespace

void setFileDialogHook(FileDialogHook h) {
    hook() = std::move(h);
}

QString runFileDialog(QWidget *parent, const FileDialogRequest &request) {
    if (hook())
        return hook()(request);
    QFileDialog dialog(parent, request.title, request.initialPath, request.filter);
    dialog.setAcceptMode(request.mode == FileDialogRequest::Mode::Save ? QFileDialog::AcceptSave
                                                                       : QFileDialog::AcceptOpen);
    // Open mode accepts only existing files; save mode accepts any name.
    dialog.setFileMode(request.mode == FileDialogRequest::Mode::Save ? QFileDialog::AnyFile
                                                                     : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    // A cancelled dialog, or one accepted with no file selected, gives an empty path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace velto::settings
