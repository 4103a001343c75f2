#pragma once

#include <QColor>
#include <QFont>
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

// The standard dialogs behind one seam that the main window holds, so that
// tests answer them without a dialog on the screen. Each returns the choice,
// or nothing on Cancel.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual std::optional<FileChoice> openFile(QWidget *parent,
                                               const FileDialogRequest &request) = 0;
    virtual std::optional<FileChoice> saveFile(QWidget *parent,
                                               const FileDialogRequest &request) = 0;
    virtual std::optional<QFont> font(QWidget *parent, const QFont &initial) = 0;
    virtual std::optional<QColor> color(QWidget *parent, const QColor &initial) = 0;
};

// Qt's dialogs. File types become name filters built from their patterns, so
// that every listed pattern really filters.
class StandardDialogs : public Dialogs {
public:
    std::optional<FileChoice> openFile(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<FileChoice> saveFile(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<QFont> font(QWidget *parent, const QFont &initial) override;
    std::optional<QColor> color(QWidget *parent, const QColor &initial) override;
};

// "Файлы документов(*.rtf,*.doc) (*.rtf *.doc *.docx *.docm)"
QString nameFilter(const FileType &type);

}  // namespace velto::app
