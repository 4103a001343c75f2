#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace velto::app {

// Shows a file's properties: the file manager's own window when it offers
// one over D-Bus, else a small window of the program's.
void showFileProperties(QWidget *parent, const QString &path);

// Lets tests see the request instead of a window.
void setFilePropertiesHook(std::function<void(const QString &path)> hook);

}  // namespace velto::app
