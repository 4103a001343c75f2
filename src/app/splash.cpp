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
    picture->setPixmap(themedIcon("accessories-text-editor", QStringLiteral("V")).pixmap(96, 96));

    MainLabel1 = new QLabel(QStringLiteral("Загрузка..."), this);
    MainLabel1->setObjectName(QStringLiteral("MainLabel1"));
    QFont mainFont(QStringLiteral("Arial"));
    mainFont.setPixelSize(12);
    mainFont.setBold(true);
    MainLabel1->setFont(mainFont);
    MainLabel1->setStyleSheet(QStringLiteral("color: green;"));
    MainLabel1->setAlignment(Qt::AlignCenter);

    VersionL = new QLabel(QStringLiteral("Версия  Нет данных"), this);
    VersionL->setObjectName(QStringLiteral("VersionL"));
    QFont versionFont = VersionL->font();
    versionFont.setBold(true);
    VersionL->setFont(versionFont);
    VersionL->setStyleSheet(QStringLiteral("color: grey;"));
    VersionL->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picture, 1);
    layout->addWidget(MainLabel1);
    layout->addWidget(VersionL);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TSplash::setStatus(const QString &text) {
    MainLabel1->setText(text);
    MainLabel1->repaint();
}

void TSplash::setVersion(const QString &text) {
    VersionL->setText(text);
    VersionL->repaint();
}

}  // namespace velto::app
