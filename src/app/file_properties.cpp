/*
 * Shows a file's properties in the first of three ways that works: a hook set by
 * setFilePropertiesHook, then the desktop file manager's ShowItemProperties call on the D-Bus
 * session bus, then a message box built from QFileInfo.
 */
#include "app/file_properties.h"

#include "shell/message_box.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

namespace velto::app {

namespace {

// A function-local static, so the hook exists before its first use and stays set until it is
// replaced. An empty function means there is no hook.
std::function<void(const QString &)> &hook() {
    static std::function<void(const QString &)> h;
    return h;
}

bool askFileManager(const QString &path) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItemProperties"));
    // The method takes a list of file URLs and a startup id, passed empty. The call blocks for at
    // most 3000 ms, and an error reply or a timeout counts as failure, so the program's own window
    // is shown instead.
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

QString describe(const QFileInfo &info) {
    const QLocale locale;
    QString text = QStringLiteral("Имя: %1\nПапка: %2\n").arg(info.fileName(), info.absolutePath());
    // A missing file gets only its name, its folder and a not-found line.
    if (!info.exists())
        return text + QStringLiteral("Файл не найден.");
    text += QStringLiteral("Размер: %1 байт\n").arg(info.size());
    text += QStringLiteral("Изменён: %1\n")
                .arg(locale.toString(info.lastModified(), QLocale::LongFormat));
    text += QStringLiteral("Владелец: %1\n").arg(info.owner());
    text +=
        QStringLiteral("Права: %1%2%3")
            .arg(info.isReadable() ? QStringLiteral("чтение ") : QString(),
                 info.permission(QFileDevice::WriteOwner) ? QStringLiteral("запись ") : QString(),
                 info.isExecutable() ? QStringLiteral("выполнение") : QString());
    return text;
}

}  // namespace

void setFilePropertiesHook(std::function<void(const QString &)> h) {
    hook() = std::move(h);
}

void showFileProperties(QWidget *parent, const QString &path) {
    if (hook()) {
        hook()(path);
        return;
    }
    if (askFileManager(path))
        return;
    showMessage(parent, {QStringLiteral("Свойства файла"), describe(QFileInfo(path)),
                         MessageIcon::Information, MessageButtons::Ok});
}

}  // namespace velto::app
