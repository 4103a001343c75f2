#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QStackedWidget;

namespace velto::app {

// A small window that shows what the clipboard holds, text or picture, and
// follows every change of it while it is open.
class ClipboardViewer : public QWidget {
    Q_OBJECT
public:
    explicit ClipboardViewer(QWidget *parent = nullptr);

    // What the window shows: "text", "picture" or "empty".
    QString shownKind() const;
    QString shownText() const;
    QImage shownPicture() const;

public slots:
    void refresh();

private:
    QStackedWidget *pages_;
    QPlainTextEdit *text_;
    QScrollArea *pictureArea_;
    QLabel *picture_;
    QLabel *empty_;
};

}  // namespace velto::app
