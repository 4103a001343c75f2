#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace velto::settings {
class LiveSettings;
}

namespace velto::app {

// The error window: shown on each error unless the user switched it off
// (Check8), listing the whole log, newest first. Created once and reused.
class TExceptBox : public QDialog {
    Q_OBJECT
public:
    TExceptBox(settings::LiveSettings *live, QWidget *parent = nullptr);

    QPlainTextEdit *errorText() const { return errorText_; }

    // "Закрыть приложение": closes the program through the main window's
    // usual questions; a Cancel there keeps it running.
    void setCloseApplication(std::function<void()> close) { closeApplication_ = std::move(close); }

    // The address behind the link to the beta versions.
    static QString betaArchiveUrl();

    void showError(const QString &logText);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    settings::LiveSettings *live_;
    QPlainTextEdit *errorText_;
    QPushButton *continueButton_;
    QPushButton *reportButton_;
    QPushButton *closeButton_;
    std::function<void()> closeApplication_;
};

}  // namespace velto::app
