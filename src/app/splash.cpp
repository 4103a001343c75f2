/*
 * Builds a fixed-size, frameless white start-up window with an icon above a bold green status line
 * and a grey version line, centred on the primary screen. setStatus and setVersion repaint their
 * label at once, since setText alone only schedules a paint.
 */
#include "app/splash.h"

#include "shell/icons.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace velto::app {

TSplash::TSplash() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Splash"));
    setFixedSize(188, 234);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *picture = new QLabel(this);
    picture->setAlignment(Qt::AlignCenter);
    // The icon is drawn at 96 by 96 pixels and takes the space the labels leave.
    picture->setPixmap(themedIcon("accessories-text-editor", QStringLiteral("V")).pixmap(96, 96));

    statusLabel_ = new QLabel(QStringLiteral("Загрузка..."), this);
    statusLabel_->setObjectName(QStringLiteral("MainLabel1"));
    QFont mainFont(QStringLiteral("Arial"));
    mainFont.setPixelSize(12);
    mainFont.setBold(true);
    statusLabel_->setFont(mainFont);
    statusLabel_->setStyleSheet(QStringLiteral("color: green;"));
    statusLabel_->setAlignment(Qt::AlignCenter);

    versionLabel_ = new QLabel(QStringLiteral("Версия  Нет данных"), this);
    versionLabel_->setObjectName(QStringLiteral("VersionL"));
    QFont versionFont = versionLabel_->font();
    versionFont.setBold(true);
    versionLabel_->setFont(versionFont);
    versionLabel_->setStyleSheet(QStringLiteral("color: grey;"));
    versionLabel_->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture, 1);
    layout->addWidget(statusLabel_);
    layout->addWidget(versionLabel_);

    // Without a primary screen the window stays where the system puts it. On a 1920x1080 screen
    // the centre is (959, 539) and the window's is (93, 116), so its top-left lands at (866, 423).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplash::setStatus(const QString &text) {
    statusLabel_->setText(text);
    // repaint paints now instead of waiting for an event loop.
    statusLabel_->repaint();
}

void TSplash::setVersion(const QString &text) {
    versionLabel_->setText(text);
    versionLabel_->repaint();
}

}  // namespace velto::app
