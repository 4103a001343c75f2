/*
 * Shows the clipboard's current content on one of three stacked pages: text, picture or an empty
 * notice. refresh() picks the page. It runs once at construction and again on every clipboard
 * change. shownKind(), shownText() and shownPicture() read back what it chose.
 */
#include "app/clipboard_viewer.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velto::app {

ClipboardViewer::ClipboardViewer(QWidget *parent)
    : QWidget(parent, Qt::Window),
      pages_(new QStackedWidget(this)),
      text_(new QPlainTextEdit),
      pictureArea_(new QScrollArea),
      picture_(new QLabel),
      empty_(new QLabel(QStringLiteral("Буфер обмена пуст"))) {
    setObjectName(QStringLiteral("ClipboardViewer"));
    setWindowTitle(QStringLiteral("Буфер обмена"));
    resize(420, 300);

    text_->setReadOnly(true);
    text_->setAccessibleName(QStringLiteral("Текст в буфере обмена"));
    picture_->setAccessibleName(QStringLiteral("Изображение в буфере обмена"));
    pictureArea_->setAccessibleName(QStringLiteral("Изображение в буфере обмена"));
    pictureArea_->setWidget(picture_);
    pictureArea_->setAlignment(Qt::AlignCenter);
    empty_->setAlignment(Qt::AlignCenter);
    pages_->addWidget(text_);
    pages_->addWidget(pictureArea_);
    pages_->addWidget(empty_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pages_);

    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &ClipboardViewer::refresh);
    refresh();
}

void ClipboardViewer::refresh() {
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    // When the clipboard offers both, the picture wins. An image that converts to null falls
    // through to the text check.
    if (data && data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            picture_->setPixmap(QPixmap::fromImage(image));
            picture_->adjustSize();
            pages_->setCurrentWidget(pictureArea_);
            // Clearing the page that is not shown keeps shownText() and shownPicture() empty for
            // whatever the window is not showing.
            text_->clear();
            return;
        }
    }
    if (data && data->hasText()) {
        text_->setPlainText(data->text());
        pages_->setCurrentWidget(text_);
        picture_->clear();
        return;
    }
    // Reached with no data, or with data that is neither a usable picture nor text; both content
    // pages are cleared.
    text_->clear();
    picture_->clear();
    pages_->setCurrentWidget(empty_);
}

QString ClipboardViewer::shownKind() const {
    if (pages_->currentWidget() == text_)
        return QStringLiteral("text");
    if (pages_->currentWidget() == pictureArea_)
        return QStringLiteral("picture");
    return QStringLiteral("empty");
}

QString ClipboardViewer::shownText() const {
    return text_->toPlainText();
}

QImage ClipboardViewer::shownPicture() const {
    // After picture_ is cleared its pixmap is null, so this returns a null image whenever the
    // picture page is not shown.
    return picture_->pixmap().toImage();
}

}  // namespace velto::app
