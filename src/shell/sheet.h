#pragma once

#include "formats/plain_text.h"

#include <QString>
#include <QWidget>

namespace velto::editing {
class SheetEditor;
}

namespace velto::app {

// One tab page: the sheet editor filling it and the sheet's own state. A
// sheet's file is its own; no other sheet can show or save it.
class Sheet : public QWidget {
    Q_OBJECT
public:
    // How the sheet came to be; it decides how its editor is set up.
    enum class Origin { Main, Dialog, Open };

    Sheet(Origin origin, bool borderless, QWidget *parent = nullptr);

    editing::SheetEditor *editor() const { return editor_; }
    Origin origin() const { return origin_; }

    // Set only by a successful load or save. The path as the user reads it;
    // the file system's own bytes are the native path, which is what opens
    // and saves use: a name whose bytes are no UTF-8 cannot pass through text
    // unchanged.
    const QString &filePath() const { return filePath_; }
    const QByteArray &nativeFilePath() const { return nativeFilePath_; }
    void setFilePath(const QString &path);
    void setNativeFilePath(const QByteArray &nativePath);

    // The text or its formatting changed since the last load or save.
    bool isModified() const;
    void setModified(bool modified);
    bool isEmpty() const;

    bool isLocked() const { return locked_; }
    void lock();

    // How the sheet's file was read: a file read as RTF is written back as
    // RTF; a plain-text file keeps its encoding, byte order mark and line ends.
    bool readAsRich() const { return readAsRich_; }
    void setReadAsRich(bool rich) { readAsRich_ = rich; }
    const formats::PlainTextLayout &plainLayout() const { return plainLayout_; }
    void setPlainLayout(const formats::PlainTextLayout &layout) { plainLayout_ = layout; }

signals:
    void filePathChanged(const QString &path);
    void modifiedChanged(bool modified);

private:
    editing::SheetEditor *editor_;
    Origin origin_;
    QString filePath_;
    QByteArray nativeFilePath_;
    bool locked_ = false;
    bool readAsRich_ = false;
    formats::PlainTextLayout plainLayout_;
};

}  // namespace velto::app
