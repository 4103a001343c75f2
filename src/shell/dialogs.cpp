/*
 * Wraps Qt's standard file, font and colour dialogs. Each method makes a modal dialog over the
 * window that windowOverUser picks and keeps it above the program's windows. It returns nullopt
 * when the dialog is not accepted. Opening and saving share run, which turns file types into name
 * filters through nameFilter and counts types from 1 in both directions.
 */
#include "shell/dialogs.h"
#include "shell/window_frames.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>

namespace velto::app {

// For {"Text", "*.txt; *.*"}, the patterns trim to "*.txt" and "*", giving "Text (*.txt *)". Empty
// pieces are dropped.
QString nameFilter(const FileType &type) {
    QStringList patterns;
    for (const QString &p : type.patterns.split(QLatin1Char(';'))) {
        const QString trimmed = p.trimmed();
        // "*.*" means every file where it comes from; here it would hide
        // every name without a dot (Makefile, README, most scripts).
        if (trimmed == QLatin1String("*.*"))
            patterns << QStringLiteral("*");
        else if (!trimmed.isEmpty())
            patterns << trimmed;
    }
    return type.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

namespace {

std::optional<FileChoice> run(QWidget *parent, const FileDialogRequest &request, bool save) {
    QFileDialog dialog(windowOverUser(parent), request.title);
    keepAboveProgramWindows(dialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open accepts only an existing file; save accepts any name.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const FileType &t : request.types) filters << nameFilter(t);
    dialog.setNameFilters(filters);
    // An index outside 1..size leaves the dialog's own default filter selected.
    if (request.typeIndex >= 1 && request.typeIndex <= filters.size())
        dialog.selectNameFilter(filters[request.typeIndex - 1]);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // indexOf gives -1 when the chosen filter is not in the list, so the returned typeIndex is
    // then 0.
    return FileChoice{dialog.selectedFiles().first(),
                      static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

}  // namespace

std::optional<FileChoice> StandardDialogs::openFile(QWidget *parent,
                                                    const FileDialogRequest &request) {
    return run(parent, request, false);
}

std::optional<FileChoice> StandardDialogs::saveFile(QWidget *parent,
                                                    const FileDialogRequest &request) {
    return run(parent, request, true);
}

std::optional<QFont> StandardDialogs::font(QWidget *parent, const QFont &initial) {
    QFontDialog dialog(initial, windowOverUser(parent));
    keepAboveProgramWindows(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QFont font = dialog.selectedFont();
    // The dialog reports what was asked for; the pitch is the face's own.
    font.setFixedPitch(QFontInfo(font).fixedPitch());
    return font;
}

std::optional<QColor> StandardDialogs::color(QWidget *parent, const QColor &initial) {
    QColorDialog dialog(initial, windowOverUser(parent));
    keepAboveProgramWindows(dialog);
    // An invalid colour counts as a cancel, so callers only ever get a valid one.
    if (dialog.exec() != QDialog::Accepted || !dialog.selectedColor().isValid())
        return std::nullopt;
    return dialog.selectedColor();
}

}  // namespace velto::app
