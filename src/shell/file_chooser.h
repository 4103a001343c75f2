#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace velto::app {

// One type of a file dialog: the text the user reads and the patterns it
// matches ("*.rtf;*.doc").
struct FileType {
    QString description;
    QString patterns;
};

struct FileDialogRequest {
    QString title;
    QList<FileType> types;
    int typeIndex = 1;  // 1-based, as the dialogs count their types
    QString fileName;   // proposed name (save dialogs)
};

struct FileChoice {
    QString path;
    int typeIndex = 1;
};

// The file dialogs behind a seam, so that tests choose files without a
// dialog on the screen.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    virtual std::optional<FileChoice> openFile(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual std::optional<FileChoice> saveFile(QWidget *parent, const FileDialogRequest &request) = 0;
};

// Qt's file dialogs. Types become name filters built from their patterns, so
// that every listed pattern really filters.
class DialogFileChooser : public FileChooser {
public:
    std::optional<FileChoice> openFile(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<FileChoice> saveFile(QWidget *parent, const FileDialogRequest &request) override;
};

// "Файлы документов(*.rtf,*.doc) (*.rtf *.doc *.docx *.docm)"
QString nameFilter(const FileType &type);

}  // namespace velto::app
