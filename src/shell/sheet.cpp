/*
 * Builds a tab page around a SheetEditor and keeps the sheet's file path and state. The
 * constructor fills the page with the editor and sets it up by origin. The path setters keep the
 * readable and native forms together, and modification state lives in the editor's document.
 */
#include "shell/sheet.h"

#include "common/file_stamp.h"
#include "editing/sheet_editor.h"

#include <QFile>
#include <QTextDocument>
#include <QVBoxLayout>

namespace velto::app {

Sheet::Sheet(Origin origin, bool borderless, QWidget *parent)
    : QWidget(parent), editor_(new editing::SheetEditor(this)), origin_(origin) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    editor_->setMaxLength(editing::SheetEditor::kMaxLength);
    if (origin == Origin::Main) {
        editor_->setBackgroundColor(Qt::white);
        editor_->setFrameShape(QFrame::NoFrame);
    } else if (borderless) {
        editor_->setFrameShape(QFrame::NoFrame);
    }
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The document's own modified flag drives modifiedChanged, so the signal follows the same flag
    // isModified reads.
    connect(editor_->document(), &QTextDocument::modificationChanged, this,
            &Sheet::modifiedChanged);
}

void Sheet::setFilePath(const QString &path) {
    setNativeFilePath(QFile::encodeName(path));
}

void Sheet::setNativeFilePath(const QByteArray &nativePath) {
    // An unchanged path emits nothing, so filePathChanged fires only on real changes.
    if (nativePath == nativeFilePath_)
        return;
    nativeFilePath_ = nativePath;
    filePath_ = files::readableName(nativePath);
    emit filePathChanged(filePath_);
}

bool Sheet::isModified() const {
    return editor_->document()->isModified();
}

void Sheet::setModified(bool modified) {
    editor_->document()->setModified(modified);
}

bool Sheet::isEmpty() const {
    return editor_->isEmpty();
}

void Sheet::lock() {
    locked_ = true;
    editor_->setEnabled(false);
}

}  // namespace velto::app
