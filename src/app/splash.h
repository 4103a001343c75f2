#pragma once

#include <QWidget>

class QLabel;

namespace velto::app {

// The start-up window. No event loop runs while it is up, so every change
// of its texts is painted at once.
class TSplash : public QWidget {
    Q_OBJECT
public:
    TSplash();

    void setStatus(const QString &text);
    void setVersion(const QString &text);

    QLabel *mainLabel() const { return statusLabel_; }
    QLabel *versionLabel() const { return versionLabel_; }

private:
    QLabel *statusLabel_;
    QLabel *versionLabel_;
};

}  // namespace velto::app
